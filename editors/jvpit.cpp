// jvpit.cpp — the Pitch editor: tuning, random pitch, key follow and pitch envelope of one tone.
#include "editors/jvpit.h"

#include "editors/seldlg.h"

// Random pitch depth in cents.
// clang-format off
const char* const Pit_text1[16] = {
    "0",   "5",   "10",  "20",  "30",  "40",  "50",  "70",
    "100", "200", "300", "400", "500", "600", "800", "1200",
};
// clang-format on
// Pitch key follow.
// clang-format off
const char* const Pit_text2[16] = {
    "-100", "-70", "-50", "-30", "-10", "0",   "10",  "20",
    "30",   "40",  "50",  "70",  "100", "120", "150", "200",
};
// clang-format on
// Envelope time key follow and velocity times.
// clang-format off
const char* const Pit_text3[15] = {
    "-100", "-70", "-50", "-40", "-30", "-20", "-10", "0",
    "10",   "20",  "30",  "40",  "50",  "70",  "100",
};
// clang-format on

// The window's order, not the offsets' order.
// clang-format off
const tone_scroller Pit_scrollers[PIT_NSCROLLERS] = {
    {56, 1, 16, 112},  // 100 coarse tune, -48..48
    {57, 1, 14, 114},  // 102 fine tune, -50..50
    {58, 1, 0, 15},    // 104 random pitch depth
    {64, 1, 52, 76},   // 106 envelope depth, -12..12
    {59, 1, 0, 15},    // 108 pitch key follow
    {63, 1, 0, 14},    // 110 envelope time key follow
    {60, 1, 1, 127},   // 112 envelope velocity sensitivity
    {61, 1, 0, 14},    // 114 envelope velocity time 1
    {62, 1, 0, 14},    // 116 envelope velocity time 4
    {65, 1, 0, 127},   // 118 envelope time 1
    {67, 1, 0, 127},   // 120 envelope time 2
    {69, 1, 0, 127},   // 122 envelope time 3
    {71, 1, 0, 127},   // 124 envelope time 4
    {66, 1, 1, 127},   // 126 envelope level 1
    {68, 1, 1, 127},   // 128 envelope level 2
    {70, 1, 1, 127},   // 130 envelope level 3
    {72, 1, 1, 127},   // 132 envelope level 4
};
// clang-format on

// Text rule of each bar, by record.
// clang-format off
static const value_text Pit_rules[] = {
    VT_RULE(VT_CENTRED),    VT_RULE(VT_CENTRED),    VT_TABLE_OF(Pit_text1),  // 100-104
    VT_RULE(VT_CENTRED),    VT_TABLE_OF(Pit_text2), VT_TABLE_OF(Pit_text3),  // 106-110
    VT_RULE(VT_CENTRED),    VT_TABLE_OF(Pit_text3), VT_TABLE_OF(Pit_text3),  // 112-116
    VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),       // 118-122 times
    VT_RULE(VT_PLAIN),      VT_RULE(VT_CENTRED),    VT_RULE(VT_CENTRED),     // 124-128
    VT_RULE(VT_CENTRED),    VT_RULE(VT_CENTRED),                             // 130-132 levels
};
static_assert(sizeof Pit_rules / sizeof Pit_rules[0] == PIT_NSCROLLERS, "one rule per bar");
// clang-format on

void pit_load_text(char* buf, size_t size, int id, int value)
{
    rule_text(buf, size, Pit_rules, PIT_NSCROLLERS, tone_record(id, PIT_NSCROLLERS), value);
}

void init_pit_dlg(HWND dlg, const dlg_bearings* tone)
{
    tone_init_scrollers(dlg, tone, Pit_scrollers, PIT_NSCROLLERS, pit_load_text);
    // No buttons here: the first bar takes the focus.
    SetFocus(GetDlgItem(dlg, TONE_BAR_FIRST));
}

int do_pit_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_hscroll(dlg, code, thumb, bar, tone, Pit_scrollers, PIT_NSCROLLERS, pit_load_text);
}

int do_pit_vscroll(HWND, int, int, HWND, const dlg_bearings*) { return 0; }

INT_PTR PITDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        set_editor_bearings(dlg, lp);
        if (editor_bearings(dlg) != nullptr)
            init_pit_dlg(dlg, editor_bearings(dlg));
        return FALSE;  // the focus is set already
    case WM_HSCROLL:
        return do_pit_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_VSCROLL:
        return do_pit_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_NCDESTROY:
        undo_edit(dlg, ED_PITCH);
        return FALSE;
    }
    return FALSE;  // WM_COMMAND too: the window has no command controls
}
