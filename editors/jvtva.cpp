// jvtva.cpp — the TVA editor: tone delay, key follow, velocity and envelope of one tone.
#include "editors/jvtva.h"

#include "editors/seldlg.h"

// Key follow and velocity time steps; uneven at both ends.
// clang-format off
const char* const Tva_text1[15] = {
    "-100", "-70", "-50", "-40", "-30", "-20", "-10", "0",
    "10",   "20",  "30",  "40",  "50",  "70",  "100",
};
// clang-format on

// clang-format off
const tone_scroller Tva_scrollers[TVA_NSCROLLERS] = {
    {98, 2, 0, 128},   // 100 tone delay time, nibble pair; 128 is key-off
    {93, 1, 0, 14},    // 102 level key follow
    {96, 1, 0, 14},    // 104 pan key follow
    {104, 1, 0, 14},   // 106 envelope time key follow
    {100, 1, 0, 6},    // 108 velocity curve
    {101, 1, 1, 127},  // 110 velocity sensitivity
    {102, 1, 0, 14},   // 112 velocity time 1
    {103, 1, 0, 14},   // 114 velocity time 4
    {105, 1, 0, 127},  // 116 envelope time 1
    {106, 1, 0, 127},  // 118 envelope level 1
    {107, 1, 0, 127},  // 120 envelope time 2
    {108, 1, 0, 127},  // 122 envelope level 2
    {109, 1, 0, 127},  // 124 envelope time 3
    {110, 1, 0, 127},  // 126 envelope level 3
    {111, 1, 0, 127},  // 128 envelope time 4
};
// clang-format on

// Text rule of each bar, by record.
// clang-format off
static const value_text Tva_rules[] = {
    VT_RULE(VT_KEYOFF),      VT_TABLE_OF(Tva_text1), VT_TABLE_OF(Tva_text1),
    VT_TABLE_OF(Tva_text1),  VT_RULE(VT_ONE_BASED),  VT_RULE(VT_CENTRED),
    VT_TABLE_OF(Tva_text1),  VT_TABLE_OF(Tva_text1), VT_RULE(VT_PLAIN),
    VT_RULE(VT_PLAIN),       VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),
    VT_RULE(VT_PLAIN),       VT_RULE(VT_PLAIN),      VT_RULE(VT_PLAIN),
};
// clang-format on
static_assert(sizeof Tva_rules / sizeof Tva_rules[0] == TVA_NSCROLLERS, "one rule per bar");

void tva_load_text(char* buf, size_t size, int id, int value)
{
    rule_text(buf, size, Tva_rules, TVA_NSCROLLERS, tone_record(id, TVA_NSCROLLERS), value);
}

void init_tva_dlg(HWND dlg, const dlg_bearings* tone)
{
    radio_init(dlg, IDC_TVA_NORMAL, 3, tone->memloc[TVA_DELAY_MODE]);
    tone_init_scrollers(dlg, tone, Tva_scrollers, TVA_NSCROLLERS, tva_load_text);
    // The checked mode button takes the focus. With none checked, the first
    // control the Tab key reaches does, so the keyboard is never left stranded.
    HWND focus = checked_button(dlg, IDC_TVA_NORMAL, IDC_TVA_PLAYMATE);
    SetFocus(focus ? focus : GetNextDlgTabItem(dlg, 0, FALSE));
}

int do_tva_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_hscroll(dlg, code, thumb, bar, tone, Tva_scrollers, TVA_NSCROLLERS, tva_load_text);
}

int do_tva_vscroll(HWND, int, int, HWND, const dlg_bearings*) { return 0; }

INT_PTR TVADLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        set_editor_bearings(dlg, lp);
        if (editor_bearings(dlg) != nullptr)
            init_tva_dlg(dlg, editor_bearings(dlg));
        return FALSE;  // the focus is set already
    case WM_COMMAND: {
        int id = LOWORD(wp);
        dlg_bearings* tone = editor_bearings(dlg);
        if (tone == nullptr || id < IDC_TVA_NORMAL || id > IDC_TVA_PLAYMATE)
            return FALSE;
        tone_radio_clicked(tone, TVA_DELAY_MODE, id - IDC_TVA_NORMAL);
        return TRUE;
    }
    case WM_HSCROLL:
        return do_tva_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_VSCROLL:
        return do_tva_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_NCDESTROY:
        undo_edit(dlg, ED_TVA);
        return FALSE;
    }
    return FALSE;
}
