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

#define BAR(key, id, text)                                     \
    {                                                          \
        BLOCK_TONE, key, CTL_BAR, id, 0, id##_TEXT, 1, 0, text \
    }
// The window's order, not the offsets' order.
// clang-format off
constexpr control_row Pit_controls[PIT_NCONTROLS] = {
    BAR(TP_COARSE_TUNE, IDC_PIT_COARSE, VT_RULE(VT_CENTRED)),
    BAR(TP_FINE_TUNE, IDC_PIT_FINE, VT_RULE(VT_CENTRED)),
    BAR(TP_RANDOM_PITCH, IDC_PIT_RANDOM, VT_TABLE_OF(Pit_text1)),
    BAR(TP_PENV_DEPTH, IDC_PIT_ENV_DEPTH, VT_RULE(VT_CENTRED)),
    BAR(TP_PITCH_KEY_FOLLOW, IDC_PIT_KEY_FOLLOW, VT_TABLE_OF(Pit_text2)),
    BAR(TP_PENV_TIME_KEY_FOLLOW, IDC_PIT_TIME_KF, VT_TABLE_OF(Pit_text3)),
    BAR(TP_PENV_VELOCITY_SENS, IDC_PIT_VEL_SENS, VT_RULE(VT_CENTRED)),
    BAR(TP_PENV_VELOCITY_T1, IDC_PIT_VEL_T1, VT_TABLE_OF(Pit_text3)),
    BAR(TP_PENV_VELOCITY_T4, IDC_PIT_VEL_T4, VT_TABLE_OF(Pit_text3)),
    BAR(TP_PENV_T1, IDC_PIT_T1, VT_RULE(VT_PLAIN)),
    BAR(TP_PENV_T2, IDC_PIT_T2, VT_RULE(VT_PLAIN)),
    BAR(TP_PENV_T3, IDC_PIT_T3, VT_RULE(VT_PLAIN)),
    BAR(TP_PENV_T4, IDC_PIT_T4, VT_RULE(VT_PLAIN)),
    BAR(TP_PENV_L1, IDC_PIT_L1, VT_RULE(VT_CENTRED)),
    BAR(TP_PENV_L2, IDC_PIT_L2, VT_RULE(VT_CENTRED)),
    BAR(TP_PENV_L3, IDC_PIT_L3, VT_RULE(VT_CENTRED)),
    BAR(TP_PENV_L4, IDC_PIT_L4, VT_RULE(VT_CENTRED)),
};
// clang-format on
#undef BAR
static_assert(controls_match(Pit_controls, Pit_ids),
              "each template control has its row, each row its control");

void pit_load_text(char* buf, size_t size, int id, int value)
{
    control_text(buf, size, Pit_controls, PIT_NCONTROLS, id, value);
}

void init_pit_dlg(HWND dlg, const dlg_bearings* tone)
{
    tone_init_controls(dlg, tone, Pit_controls, PIT_NCONTROLS, pit_load_text);
    // No buttons here: the first bar takes the focus.
    SetFocus(GetDlgItem(dlg, Pit_controls[0].id));
}

int do_pit_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_controls_hscroll(dlg, code, thumb, bar, tone, Pit_controls, PIT_NCONTROLS,
                                 pit_load_text);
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
