// jvtvf.cpp — the TVF editor: filter mode, cutoff, resonance, velocity and envelope of one tone.
#include "editors/jvtvf.h"

#include "editors/seldlg.h"

// Cutoff key follow.
// clang-format off
const char* const Tvf_text1[16] = {
    "-100", "-70", "-50", "-30", "-10", "0",   "10",  "20",
    "30",   "40",  "50",  "70",  "100", "120", "150", "200",
};
// clang-format on
// Time key follow and velocity times.
// clang-format off
const char* const Tvf_text2[15] = {
    "-100", "-70", "-50", "-40", "-30", "-20", "-10", "0",
    "10",   "20",  "30",  "40",  "50",  "70",  "100",
};
// clang-format on

// The window's order, not the offsets' order.
// clang-format off
const tone_scroller Tvf_scrollers[TVF_NSCROLLERS] = {
    {83, 1, 1, 127},  // 100 envelope depth
    {82, 1, 0, 14},   // 102 time key follow
    {74, 1, 0, 127},  // 104 cutoff frequency
    {77, 1, 0, 15},   // 106 cutoff key follow
    {75, 1, 0, 127},  // 108 resonance
    {78, 1, 0, 6},    // 110 velocity curve
    {79, 1, 1, 127},  // 112 velocity sensitivity
    {80, 1, 0, 14},   // 114 velocity time 1
    {81, 1, 0, 14},   // 116 velocity time 4
    {84, 1, 0, 127},  // 118 envelope time 1
    {85, 1, 0, 127},  // 120 envelope level 1
    {86, 1, 0, 127},  // 122 envelope time 2
    {87, 1, 0, 127},  // 124 envelope level 2
    {88, 1, 0, 127},  // 126 envelope time 3
    {89, 1, 0, 127},  // 128 envelope level 3
    {90, 1, 0, 127},  // 130 envelope time 4
    {91, 1, 0, 127},  // 132 envelope level 4
};
// clang-format on

// Text rule of each bar, by record.
// clang-format off
static const value_text Tvf_rules[] = {
    VT_RULE(VT_CENTRED),    VT_TABLE_OF(Tvf_text2), VT_RULE(VT_PLAIN),
    VT_TABLE_OF(Tvf_text1), VT_RULE(VT_PLAIN),      VT_RULE(VT_ONE_BASED),
    VT_RULE(VT_CENTRED),    VT_TABLE_OF(Tvf_text2), VT_TABLE_OF(Tvf_text2),
    VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),
    VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),
    VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),
};
// clang-format on
static_assert(sizeof Tvf_rules / sizeof Tvf_rules[0] == TVF_NSCROLLERS, "one rule per bar");

void load_text(char* buf, size_t size, int id, int value)
{
    rule_text(buf, size, Tvf_rules, TVF_NSCROLLERS, tone_record(id, TVF_NSCROLLERS), value);
}

void init_tvf_dlg(HWND dlg, const dlg_bearings* tone)
{
    radio_init(dlg, IDC_TVF_OFF, 3, tone->memloc[TVF_FILTER_MODE]);
    radio_pair_init(dlg, IDC_TVF_SOFT, tone->memloc[TVF_RESO_MODE]);
    tone_init_scrollers(dlg, tone, Tvf_scrollers, TVF_NSCROLLERS, load_text);
    // The checked filter mode button takes the focus. With none checked, the first
    // control the Tab key reaches does, so the keyboard is never left stranded.
    HWND focus = checked_button(dlg, IDC_TVF_OFF, IDC_TVF_HIPASS);
    SetFocus(focus ? focus : GetNextDlgTabItem(dlg, 0, FALSE));
}

int do_tvf_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_hscroll(dlg, code, thumb, bar, tone, Tvf_scrollers, TVF_NSCROLLERS, load_text);
}

int do_tvf_vscroll(HWND, int, int, HWND, const dlg_bearings*) { return 0; }

INT_PTR TVFDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        set_editor_bearings(dlg, lp);
        if (editor_bearings(dlg) != nullptr)
            init_tvf_dlg(dlg, editor_bearings(dlg));
        return FALSE;  // the focus is set already
    case WM_COMMAND: {
        int id = LOWORD(wp);
        dlg_bearings* tone = editor_bearings(dlg);
        if (tone == nullptr)
            return FALSE;
        if (id >= IDC_TVF_OFF && id <= IDC_TVF_HIPASS)
            tone_radio_clicked(tone, TVF_FILTER_MODE, id - IDC_TVF_OFF);
        else if (id == IDC_TVF_SOFT || id == IDC_TVF_HARD)
            tone_radio_clicked(tone, TVF_RESO_MODE, id - IDC_TVF_SOFT);
        else
            return FALSE;
        return TRUE;
    }
    case WM_HSCROLL:
        return do_tvf_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_VSCROLL:
        return do_tvf_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_NCDESTROY:
        undo_edit(dlg, ED_TVF);
        return FALSE;
    }
    return FALSE;
}
