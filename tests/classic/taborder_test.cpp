// taborder_test.cpp — Tab and Shift+Tab in every dialog visit the template's tab
// stops in template order, skipping hidden and disabled controls, entering a
// radio group at its checked button, and wrapping at the ends.
#include <strings.h>

#include <algorithm>
#include <set>

#include "classic_fixture.h"
#include "editors/comfort.h"

using namespace classic;

namespace {

bool is_radio(const DLG_ITEM& it)
{
    int type = (int)(it.style & 0x0F);
    return strcasecmp(it.cls, "BUTTON") == 0 &&
           (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON);
}

// What the Tab key must visit, read from the template and what the dialog shows.
std::vector<int> tab_stops(HWND dlg, const DLG_TEMPLATE& t)
{
    std::vector<HWND> kids(512);
    int n = UiControls(dlg, kids.data(), (int)kids.size());
    EXPECT_EQ(n, t.count) << "one control per template item";
    std::vector<int> out;
    for (int i = 0; i < t.count && i < n; i++) {
        const DLG_ITEM& it = t.items[i];
        if (!(it.style & WS_TABSTOP) || !IsWindowVisible(kids[i]) || !IsWindowEnabled(kids[i]))
            continue;
        int id = it.id;
        if (is_radio(it)) {
            int first = i, last = i + 1;
            while (first > 0 && !(t.items[first].style & WS_GROUP))
                first--;
            while (last < t.count && !(t.items[last].style & WS_GROUP))
                last++;
            for (int j = first; j < last; j++)
                if (is_radio(t.items[j]) && IsDlgButtonChecked(dlg, t.items[j].id) == BST_CHECKED)
                    id = t.items[j].id;
        }
        out.push_back(id);
    }
    return out;
}

// Presses the key n times and lists where the focus went each time.
std::vector<int> visit(HWND dlg, UINT mods, size_t n)
{
    std::vector<int> ids;
    for (size_t i = 0; i < n; i++) {
        EXPECT_TRUE(UiKeyEx(dlg, VK_TAB, mods, UIKEY_TAP));
        ids.push_back(focus_id());
    }
    return ids;
}

std::vector<int> rotated(const std::vector<int>& v, size_t from, bool back)
{
    std::vector<int> out;
    size_t n = v.size();
    for (size_t k = 1; k <= n; k++)
        out.push_back(back ? v[(from + n - k) % n] : v[(from + k) % n]);
    return out;
}

class TabOrder : public ClassicTest, public ::testing::WithParamInterface<Dialog> {};

TEST_P(TabOrder, VisitsTheTemplatesTabStopsInOrderBothWays)
{
    const Dialog& d = GetParam();
    const DLG_TEMPLATE* t = find_template(d.name);
    ASSERT_NE(t, nullptr);
    with_dialog(d, [&](HWND dlg) {
        std::vector<int> stops = tab_stops(dlg, *t);
        ASSERT_FALSE(stops.empty());
        // One Tab puts the focus on a stop; from there the cycle must follow.
        ASSERT_TRUE(UiKeyEx(dlg, VK_TAB, 0, UIKEY_TAP));
        auto at = std::find(stops.begin(), stops.end(), focus_id());
        ASSERT_NE(at, stops.end()) << "focus on " << focus_id();
        size_t start = (size_t)(at - stops.begin());
        EXPECT_EQ(visit(dlg, 0, stops.size()), rotated(stops, start, false));
        EXPECT_EQ(visit(dlg, MOD_SHIFT, stops.size()), rotated(stops, start, true));
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, TabOrder, ::testing::ValuesIn(Dialogs),
                         [](const ::testing::TestParamInfo<Dialog>& i) {
                             return std::string(i.param.name);
                         });

// What the dialogs' Parts say: the Expressivity bars are no tab stops, the LFO
// editor's are, in window order; the mixer's 45 bars all are.
TEST_F(ClassicTest, TabReachesTheBarsTheTemplatesMarkAndSkipsHiddenOnes)
{
    JVType = JV80;  // re-damper and output-bus controls hidden
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        std::set<int> seen;
        for (int i = 0; i < 200; i++) {
            UiKeyEx(mixer, VK_TAB, 0, UIKEY_TAP);
            seen.insert(focus_id());
        }
        std::string all;
        for (int id : seen)
            all += std::to_string(id) + " ";
        for (int bar = 401; bar <= 445; bar++)
            EXPECT_TRUE(seen.count(bar)) << bar << " in " << all;
        for (int hidden : {667, 668, 669, 670, 675, 679})
            EXPECT_FALSE(seen.count(hidden)) << hidden;

        HWND xpr = open_editor(mixer, 2, ED_XPR);
        activate(xpr);
        std::vector<int> xs = visit(xpr, 0, 13);
        // The lists, and the Play button every editor window has below its own area.
        for (int id : xs)
            EXPECT_TRUE((id >= 124 && id <= 135) || id == IDC_PLAY) << id;
        EXPECT_EQ(std::count(xs.begin(), xs.end(), IDC_PLAY), 1);

        HWND lfo = open_editor(mixer, 2, ED_LFO);
        activate(lfo);
        SetFocus(GetDlgItem(lfo, 100));
        std::vector<int> want = {102, 156, 130, 104, 106, 108, 110,      112, 114,
                                 157, 136, 116, 118, 120, 122, IDC_PLAY, 100};
        EXPECT_EQ(visit(lfo, 0, want.size()), want);
    });
}

}  // namespace
