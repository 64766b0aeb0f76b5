// control_table_test.cpp — every parameter control of the mixer and the tone
// editors, pinned as the user meets it: which controls each model hides, what
// each bar's range is, and for every bar at its minimum, middle and maximum, every
// radio button and check box clicked, every list's first, middle and last entry
// chosen, the exact data sets that went out and the texts that changed (so the
// text's control ID too). The table is tests/fixtures/control_table.txt; a
// redesign of how the program holds its parameters must leave it as it is.
// (KESTRO_CONTROL_TABLE_WRITE=path writes the table the program shows now.)
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "editors/jvlfo.h"
#include "editors/jvpit.h"
#include "editors/jvtva.h"
#include "editors/jvtvf.h"
#include "editors/jvxpr.h"
#include "mixer_fixture.h"

namespace mx {
namespace {

const int kTone = 3;  // its block is 00 08 2A 00: tone and block digits differ

struct Window {
    const char* name;
    const DLG_TEMPLATE* tpl;
    int kind;  // an editor kind, or -1 for the mixer
};
const Window Windows[] = {
    {"mixer", &Jvmixer_template, -1}, {"TVA", &Jvtva_template, ED_TVA},
    {"TVF", &Jvtvf_template, ED_TVF}, {"Pitch", &Jvpit_template, ED_PITCH},
    {"LFO", &Jvlfo_template, ED_LFO}, {"Expressivity", &Jvxpr_template, ED_XPR},
};

bool is_class(const DLG_ITEM& it, const char* cls) { return std::string(it.cls) == cls; }

bool is_toggle(const DLG_ITEM& it)
{
    DWORD type = it.style & 0x0F;
    return is_class(it, "BUTTON") && (type == BS_AUTORADIOBUTTON || type == BS_AUTOCHECKBOX);
}

std::map<int, std::string> texts(HWND dlg, const DLG_TEMPLATE& t)
{
    std::map<int, std::string> m;
    for (int i = 0; i < t.count; i++)
        if (is_class(t.items[i], "STATIC") && t.items[i].id > 0)
            m[t.items[i].id] = harness::text(dlg, t.items[i].id);
    return m;
}

// One user action: what went out and which texts changed to what.
void act(std::ostringstream& o, HWND dlg, const DLG_TEMPLATE& t, const char* what,
         const std::function<bool()>& f)
{
    std::map<int, std::string> before = texts(dlg, t);
    harness::settle();
    harness::sent_long();
    bool done = f();
    harness::settle();
    o << "    " << what << (done ? "" : " (refused)") << ":";
    for (const Bytes& m : harness::sent_long())
        o << " [" << harness::hex(m) << "]";
    for (const auto& [id, now] : texts(dlg, t))
        if (before[id] != now)
            o << " " << id << "=\"" << now << "\"";
    o << "\n";
}

std::string pin_controls(HWND dlg, const DLG_TEMPLATE& t)
{
    std::ostringstream o;
    for (int i = 0; i < t.count; i++) {
        const DLG_ITEM& it = t.items[i];
        if (is_class(it, "SCROLLBAR")) {
            int lo = 0, hi = 0;
            GetScrollRange(GetDlgItem(dlg, it.id), SB_CTL, &lo, &hi);
            o << "  " << it.id << " bar " << lo << ".." << hi << " shown "
              << harness::thumb(dlg, it.id) << "\n";
            int mid = (lo + hi) / 2;
            act(o, dlg, t, "top", [&] { return UiScroll(dlg, it.id, SB_TOP, 0) != 0; });
            act(o, dlg, t, "middle",
                [&] { return UiScroll(dlg, it.id, SB_THUMBPOSITION, mid) != 0; });
            act(o, dlg, t, "bottom", [&] { return UiScroll(dlg, it.id, SB_BOTTOM, 0) != 0; });
        } else if (is_toggle(it)) {
            o << "  " << it.id << " button \"" << it.text << "\" checked "
              << harness::checked(dlg, it.id) << "\n";
            act(o, dlg, t, "click", [&] { return UiClick(dlg, it.id) != 0; });
            o << "    checked " << harness::checked(dlg, it.id) << "\n";
        } else if (is_class(it, "COMBOBOX")) {
            int n = (int)SendDlgItemMessage(dlg, it.id, CB_GETCOUNT, 0, 0);
            o << "  " << it.id << " list of " << n << " at "
              << (int)SendDlgItemMessage(dlg, it.id, CB_GETCURSEL, 0, 0) << "\n";
            for (int k : {0, n / 2, n - 1})
                act(o, dlg, t, ("choose " + std::to_string(k)).c_str(),
                    [&] { return UiComboSelect(dlg, it.id, k) != 0; });
        }
    }
    return o.str();
}

std::string hidden(HWND dlg, const DLG_TEMPLATE& t)
{
    std::ostringstream o;
    for (int i = 0; i < t.count; i++)
        if (t.items[i].id > 0 && !IsWindowVisible(GetDlgItem(dlg, t.items[i].id)))
            o << " " << t.items[i].id;
    return o.str();
}

class ControlTable : public MixerTest {
protected:
    // Runs body on the window open for tone kTone (the mixer: in its own loop).
    static void on_window(const Window& w, const std::function<void(HWND)>& body)
    {
        if (w.kind < 0) {
            in_mixer(body);
            return;
        }
        do_edit(App_hwnd, IDC_EDIT_FIRST + 6 * (kTone - 1) + w.kind);
        harness::settle();
        HWND dlg = Voice_dialogs[w.kind][kTone - 1].hwnd;
        ASSERT_TRUE(IsWindow(dlg)) << w.name;
        body(dlg);
        DestroyWindow(dlg);
        harness::settle();
    }
};

TEST_F(ControlTable, EveryParameterControlAgreesWithThePinnedTable)
{
    std::ostringstream got;
    const struct {
        short type;
        const char* name;
    } models[] = {{JV80, "JV-80"}, {JV880, "JV-880"}, {JV90, "JV-90"}, {JV1000, "JV-1000"}};
    for (const Window& w : Windows) {
        got << w.name << "\n";
        for (const auto& m : models) {
            JVType = m.type;
            on_window(w, [&](HWND dlg) {
                got << "  hidden on " << m.name << ":" << hidden(dlg, *w.tpl) << "\n";
            });
        }
        // Every control reachable: the model that has them all.
        JVType = JV1000;
        reset_default_patch();
        on_window(w, [&](HWND dlg) { got << pin_controls(dlg, *w.tpl); });
    }

    const std::string path = std::string(KESTRO_FIXTURES) + "/control_table.txt";
    if (const char* out = std::getenv("KESTRO_CONTROL_TABLE_WRITE")) {
        std::ofstream(out) << got.str();
        GTEST_SKIP() << "written to " << out;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    std::stringstream want;
    want << in.rdbuf();
    // Line by line, so that a difference names its control.
    std::istringstream a(got.str()), b(want.str());
    std::string la, lb, where;
    int line = 0;
    while (true) {
        bool ga = (bool)std::getline(a, la), gb = (bool)std::getline(b, lb);
        if (!ga && !gb)
            break;
        line++;
        if (!la.empty() && la[0] != ' ')
            where = la;
        else if (la.size() > 2 && la[2] != ' ' && la.rfind("  hidden", 0) != 0)
            where = la;
        ASSERT_EQ(la, lb) << "line " << line << ", at " << where;
    }
}

}  // namespace
}  // namespace mx
