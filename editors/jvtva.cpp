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

#define BAR(key, id, text)                                     \
    {                                                          \
        BLOCK_TONE, key, CTL_BAR, id, 0, id##_TEXT, 1, 0, text \
    }
// clang-format off
constexpr control_row Tva_controls[TVA_NCONTROLS] = {
    {BLOCK_TONE, TP_DELAY_MODE, CTL_RADIO, IDC_TVA_NORMAL, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    BAR(TP_DELAY_TIME, IDC_TVA_DELAY_TIME, VT_RULE(VT_KEYOFF)),
    BAR(TP_LEVEL_KEY_FOLLOW, IDC_TVA_LEVEL_KF, VT_TABLE_OF(Tva_text1)),
    BAR(TP_PAN_KEY_FOLLOW, IDC_TVA_PAN_KF, VT_TABLE_OF(Tva_text1)),
    BAR(TP_TVA_TIME_KEY_FOLLOW, IDC_TVA_TIME_KF, VT_TABLE_OF(Tva_text1)),
    BAR(TP_TVA_VELOCITY_CURVE, IDC_TVA_VEL_CURVE, VT_RULE(VT_ONE_BASED)),
    BAR(TP_TVA_VELOCITY_SENS, IDC_TVA_VEL_SENS, VT_RULE(VT_CENTRED)),
    BAR(TP_TVA_VELOCITY_T1, IDC_TVA_VEL_T1, VT_TABLE_OF(Tva_text1)),
    BAR(TP_TVA_VELOCITY_T4, IDC_TVA_VEL_T4, VT_TABLE_OF(Tva_text1)),
    BAR(TP_TVA_T1, IDC_TVA_T1, VT_RULE(VT_PLAIN)),
    BAR(TP_TVA_L1, IDC_TVA_L1, VT_RULE(VT_PLAIN)),
    BAR(TP_TVA_T2, IDC_TVA_T2, VT_RULE(VT_PLAIN)),
    BAR(TP_TVA_L2, IDC_TVA_L2, VT_RULE(VT_PLAIN)),
    BAR(TP_TVA_T3, IDC_TVA_T3, VT_RULE(VT_PLAIN)),
    BAR(TP_TVA_L3, IDC_TVA_L3, VT_RULE(VT_PLAIN)),
    BAR(TP_TVA_T4, IDC_TVA_T4, VT_RULE(VT_PLAIN)),
};
// clang-format on
#undef BAR
// Checked while compiling, so a control added to the template without a row, or a row without its
// control, stops the build.
static_assert(controls_match(Tva_controls, Tva_ids),
              "each template control has its row, each row its control");

// Binds the TVA rows to control_text in the form the shared tone helpers take as a callback, so
// the bar's id alone picks the wording. With Tva_text1, value 7 reads "0" and value 14 reads
// "100".
void tva_load_text(char* buf, size_t size, int id, int value)
{
    control_text(buf, size, Tva_controls, TVA_NCONTROLS, id, value);
}

// Reads the tone's bytes, so tone must not be null; the dialog procedure tests that before it
// calls.
void init_tva_dlg(HWND dlg, const dlg_bearings* tone)
{
    // Goes first, because the focus search below reads the button states that filling the controls
    // sets.
    tone_init_controls(dlg, tone, Tva_controls, TVA_NCONTROLS, tva_load_text);
    // The checked mode button takes the focus. With none checked, the first
    // control the Tab key reaches does, so the keyboard is never left stranded.
    HWND focus = first_checked(dlg, Tva_controls, TVA_NCONTROLS);
    SetFocus(focus ? focus : GetNextDlgTabItem(dlg, 0, FALSE));
}

int do_tva_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_controls_hscroll(dlg, code, thumb, bar, tone, Tva_controls, TVA_NCONTROLS,
                                 tva_load_text);
}

// Returns 0, which tells the dialog manager that the message was not handled. The arguments are
// unnamed because none is used.
int do_tva_vscroll(HWND, int, int, HWND, const dlg_bearings*) { return 0; }

INT_PTR TVADLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        set_editor_bearings(dlg, lp);
        // Without bearings there is no tone to read, so the controls stay as the template made
        // them.
        if (editor_bearings(dlg) != nullptr)
            init_tva_dlg(dlg, editor_bearings(dlg));
        return FALSE;  // the focus is set already
    case WM_COMMAND: {
        int id = LOWORD(wp);
        dlg_bearings* tone = editor_bearings(dlg);
        return tone_controls_command(dlg, id, HIWORD(wp), tone, Tva_controls, TVA_NCONTROLS);
    }
    case WM_HSCROLL:
        // The three scroll helpers unpack wp and lp here, so the handler works with a code, a
        // position and a bar window and not with message packing.
        return do_tva_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_VSCROLL:
        return do_tva_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_CLOSE:
        // Destroys the window directly, as suits a modeless dialog. WM_NCDESTROY then arrives
        // before DestroyWindow returns.
        DestroyWindow(dlg);
        return TRUE;
    case WM_NCDESTROY:
        // Done here and not in WM_CLOSE, so it also runs when the window goes without a close
        // message, for example when its owner is destroyed.
        undo_edit(dlg, ED_TVA);
        return FALSE;
    }
    return FALSE;
}
