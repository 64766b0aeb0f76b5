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

#define BAR(key, id, text)                                     \
    {                                                          \
        BLOCK_TONE, key, CTL_BAR, id, 0, id##_TEXT, 1, 0, text \
    }
// The window's order, not the offsets' order.
// clang-format off
constexpr control_row Tvf_controls[TVF_NCONTROLS] = {
    {BLOCK_TONE, TP_FILTER_MODE, CTL_RADIO, IDC_TVF_OFF, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_TONE, TP_RESONANCE_MODE, CTL_PAIR, IDC_TVF_SOFT, IDC_TVF_HARD, 0, 1, 0,
     VT_RULE(VT_PLAIN)},
    BAR(TP_TVF_ENV_DEPTH, IDC_TVF_ENV_DEPTH, VT_RULE(VT_CENTRED)),
    BAR(TP_TVF_TIME_KEY_FOLLOW, IDC_TVF_TIME_KF, VT_TABLE_OF(Tvf_text2)),
    BAR(TP_CUTOFF, IDC_TVF_CUTOFF, VT_RULE(VT_PLAIN)),
    BAR(TP_CUTOFF_KEY_FOLLOW, IDC_TVF_CUTOFF_KF, VT_TABLE_OF(Tvf_text1)),
    BAR(TP_RESONANCE, IDC_TVF_RESONANCE, VT_RULE(VT_PLAIN)),
    BAR(TP_TVF_VELOCITY_CURVE, IDC_TVF_VEL_CURVE, VT_RULE(VT_ONE_BASED)),
    BAR(TP_TVF_VELOCITY_SENS, IDC_TVF_VEL_SENS, VT_RULE(VT_CENTRED)),
    BAR(TP_TVF_VELOCITY_T1, IDC_TVF_VEL_T1, VT_TABLE_OF(Tvf_text2)),
    BAR(TP_TVF_VELOCITY_T4, IDC_TVF_VEL_T4, VT_TABLE_OF(Tvf_text2)),
    BAR(TP_TVF_T1, IDC_TVF_T1, VT_RULE(VT_PLAIN)),
    BAR(TP_TVF_L1, IDC_TVF_L1, VT_RULE(VT_PLAIN)),
    BAR(TP_TVF_T2, IDC_TVF_T2, VT_RULE(VT_PLAIN)),
    BAR(TP_TVF_L2, IDC_TVF_L2, VT_RULE(VT_PLAIN)),
    BAR(TP_TVF_T3, IDC_TVF_T3, VT_RULE(VT_PLAIN)),
    BAR(TP_TVF_L3, IDC_TVF_L3, VT_RULE(VT_PLAIN)),
    BAR(TP_TVF_T4, IDC_TVF_T4, VT_RULE(VT_PLAIN)),
    BAR(TP_TVF_L4, IDC_TVF_L4, VT_RULE(VT_PLAIN)),
};
// clang-format on
#undef BAR
// A compile-time check: the IDs listed for the template and the rows above must agree, so change
// both together.
static_assert(controls_match(Tvf_controls, Tvf_ids),
              "each template control has its row, each row its control");

// The callback that gives the tone helpers the wording of each TVF bar. The two tables differ in
// steps, so the id matters: value 5 reads "0" from Tvf_text1 but "-20" from Tvf_text2. It has
// external linkage under a general name, so a second non-static function with this name and these
// parameters would clash at link time.
void load_text(char* buf, size_t size, int id, int value)
{
    control_text(buf, size, Tvf_controls, TVF_NCONTROLS, id, value);
}

// Needs a tone that is not null, since the bars take their positions from its bytes.
void init_tvf_dlg(HWND dlg, const dlg_bearings* tone)
{
    // The buttons must be set before the search for a checked one below.
    tone_init_controls(dlg, tone, Tvf_controls, TVF_NCONTROLS, load_text);
    // The checked filter mode button takes the focus. With none checked, the first
    // control the Tab key reaches does, so the keyboard is never left stranded.
    HWND focus = checked_button(dlg, IDC_TVF_OFF, IDC_TVF_HIPASS);
    // Only the filter mode buttons were searched, so a checked Soft or Hard button does not take
    // the focus by being checked.
    SetFocus(focus ? focus : GetNextDlgTabItem(dlg, 0, FALSE));
}

int do_tvf_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_controls_hscroll(dlg, code, thumb, bar, tone, Tvf_controls, TVF_NCONTROLS,
                                 load_text);
}

// Consumes nothing: 0 reports the message as not handled.
int do_tvf_vscroll(HWND, int, int, HWND, const dlg_bearings*) { return 0; }

INT_PTR TVFDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        set_editor_bearings(dlg, lp);
        // A window opened without bearings skips the filling, which would otherwise read through a
        // null pointer.
        if (editor_bearings(dlg) != nullptr)
            init_tvf_dlg(dlg, editor_bearings(dlg));
        return FALSE;  // the focus is set already
    case WM_COMMAND: {
        // The low word of wp is the control's id and the high word its notification code. The
        // shared helper gets both with the TVF rows and finds what to write from them.
        int id = LOWORD(wp);
        dlg_bearings* tone = editor_bearings(dlg);
        return tone_controls_command(dlg, id, HIWORD(wp), tone, Tvf_controls, TVF_NCONTROLS);
    }
    case WM_HSCROLL:
        // The bearings are fetched again for each message, because the procedure keeps no state of
        // its own between calls.
        return do_tvf_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_VSCROLL:
        return do_tvf_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_CLOSE:
        // Leads to WM_NCDESTROY below, where the edit is ended.
        DestroyWindow(dlg);
        return TRUE;
    case WM_NCDESTROY:
        // The last message a window receives, so this runs once on each way out, whether the user
        // closed the window or its owner was destroyed.
        undo_edit(dlg, ED_TVF);
        return FALSE;
    }
    return FALSE;
}
