// editor_fixture.h — the program started as WINMAIN starts it, on the capture
// driver, with helpers to open a tone's editor and act on it as the user does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "config/wavenames.h"
#include "editors/seldlg.h"
#include "jv/jvmem.h"
#include "platform/uitest.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "support/harness.h"
#include "support/started.h"

namespace ed {

using Bytes = std::vector<uint8_t>;

// ------------------------------------------------------------ expected messages
using harness::param_bytes;
using harness::roland_sum;
// A data set for device 10h at tone `tone`'s block (00 08 27+tone 00) + offset.
inline Bytes tone_set(int tone, int offset, const Bytes& data)
{
    return harness::data_set(7 + tone, offset, data);
}
inline std::string hexs(const std::vector<Bytes>& ms) { return harness::hex_lines(ms); }

// ------------------------------------------------------------ value-text rules
enum Rule { PLAIN, CENTRED, ONE_BASED, KEY_OFF, TABLE };

struct Texts {
    const char* const* t;
    int n;
};

// Key follow and time steps (15), key follow of cutoff and pitch (16), random pitch (16).
inline const char* const K15[15] = {"-100", "-70", "-50", "-40", "-30", "-20", "-10", "0",
                                    "10",   "20",  "30",  "40",  "50",  "70",  "100"};
inline const char* const K16[16] = {"-100", "-70", "-50", "-30", "-10", "0",   "10",  "20",
                                    "30",   "40",  "50",  "70",  "100", "120", "150", "200"};
inline const char* const R16[16] = {"0",   "5",   "10",  "20",  "30",  "40",  "50",  "70",
                                    "100", "200", "300", "400", "500", "600", "800", "1200"};

inline std::string expected_text(Rule r, const char* const* table, int n, int v)
{
    switch (r) {
    case CENTRED:
        return std::to_string(v - 64);
    case ONE_BASED:
        return std::to_string(v + 1);
    case KEY_OFF:
        return v >= 128 ? "Key-Off" : std::to_string(v);
    case TABLE:
        return table[v % n];
    case PLAIN:
    default:
        return std::to_string(v);
    }
}

// A parameterised case's name from its `what` text, for ctest's list.
template <class T>
std::string named(const ::testing::TestParamInfo<T>& i)
{
    std::string n;
    for (const char* p = i.param.what; *p; p++) {
        char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            n += c;
        else if (c == '-')
            n += "minus";
        else if (!n.empty() && n.back() != '_')
            n += '_';
    }
    while (!n.empty() && n.back() == '_')
        n.pop_back();
    return n + "_" + std::to_string(i.index);
}

// ------------------------------------------------------------ the fixture
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        started_ = harness::start_program();
        ASSERT_TRUE(started_);
        reset_default_patch();
        JVType = JV880;
        harness::begin_clean();
    }
    void TearDown() override { harness::stop_program(started_); }

    static unsigned char* tone_mem(int tone) { return Default_patch.pbuf[tone].memloc; }

    // Opens tone `tone`'s editor of `kind` as the mixer's button does.
    static HWND open(int tone, int kind)
    {
        do_edit(App_hwnd, IDC_EDIT_FIRST + 6 * (tone - 1) + kind);
        harness::settle();
        return Voice_dialogs[kind][tone - 1].hwnd;
    }

    // What an editor shows: the harness's text, title, checked and thumb (where
    // the thumb is shown, as the user sees it).
    static std::string text(HWND dlg, int id) { return harness::text(dlg, id); }
    static std::string title(HWND w) { return harness::title(w); }
    static int thumb(HWND dlg, int id) { return harness::thumb(dlg, id); }
    static bool checked(HWND dlg, int id) { return harness::checked(dlg, id); }

    // The user's actions; each returns when the dialog has handled it.
    // A whole user action: the code, then SB_ENDSCROLL; a thumb code drags the thumb
    // to `pos` (SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL).
    static void scroll(HWND dlg, int id, int code, int pos = 0)
    {
        EXPECT_TRUE(UiScroll(dlg, id, code, pos)) << "bar " << id;
    }
    // One scroll message on its own, as the bar sends it in the middle of an action.
    static void scroll_message(HWND dlg, int id, int code, int pos = 0)
    {
        SendMessage(dlg, WM_HSCROLL, MAKELONG(code, pos), (LPARAM)GetDlgItem(dlg, id));
    }
    static void click(HWND dlg, int id) { EXPECT_TRUE(UiClick(dlg, id)) << "button " << id; }
    static void choose(HWND dlg, int id, int index)
    {
        EXPECT_TRUE(UiComboSelect(dlg, id, index)) << "list " << id;
    }

    // The long messages sent since the last call.
    static std::vector<Bytes> sent() { return harness::sent_long(); }

private:
    bool started_ = false;
};

}  // namespace ed
