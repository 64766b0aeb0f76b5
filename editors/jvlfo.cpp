// jvlfo.cpp — the LFO editor: rate, delay, synchro, waveform, offset, fade and depths of both LFOs.
#include "editors/jvlfo.h"

#include "editors/seldlg.h"

#define BAR(key, id, text)                                     \
    {                                                          \
        BLOCK_TONE, key, CTL_BAR, id, 0, id##_TEXT, 1, 0, text \
    }
// The window lists TVA depth above TVF depth; the block holds TVF first. The
// radio groups come in the window's order, which is also the order the focus
// looks for a checked button.
// clang-format off
constexpr control_row Lfo_controls[LFO_NCONTROLS] = {
    // LFO 1
    {BLOCK_TONE, TP_LFO1_WAVE, CTL_RADIO, IDC_LFO1_WAVE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_TONE, TP_LFO1_OFFSET, CTL_RADIO, IDC_LFO1_OFFSET, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_TONE, TP_LFO1_FADE_MODE, CTL_RADIO, IDC_LFO1_FADE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_TONE, TP_LFO1_SYNC, CTL_CHECK, IDC_LFO1_SYNC, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    BAR(TP_LFO1_RATE, IDC_LFO1_RATE, VT_RULE(VT_PLAIN)),
    BAR(TP_LFO1_DELAY, IDC_LFO1_DELAY, VT_RULE(VT_KEYOFF)),
    BAR(TP_LFO1_FADE_TIME, IDC_LFO1_FADE_TIME, VT_RULE(VT_PLAIN)),
    BAR(TP_LFO1_PITCH_DEPTH, IDC_LFO1_PITCH_DEPTH, VT_RULE(VT_CENTRED)),
    BAR(TP_LFO1_TVA_DEPTH, IDC_LFO1_TVA_DEPTH, VT_RULE(VT_CENTRED)),
    BAR(TP_LFO1_TVF_DEPTH, IDC_LFO1_TVF_DEPTH, VT_RULE(VT_CENTRED)),
    // LFO 2
    {BLOCK_TONE, TP_LFO2_WAVE, CTL_RADIO, IDC_LFO2_WAVE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_TONE, TP_LFO2_OFFSET, CTL_RADIO, IDC_LFO2_OFFSET, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_TONE, TP_LFO2_FADE_MODE, CTL_RADIO, IDC_LFO2_FADE, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    {BLOCK_TONE, TP_LFO2_SYNC, CTL_CHECK, IDC_LFO2_SYNC, 0, 0, 1, 0, VT_RULE(VT_PLAIN)},
    BAR(TP_LFO2_RATE, IDC_LFO2_RATE, VT_RULE(VT_PLAIN)),
    BAR(TP_LFO2_DELAY, IDC_LFO2_DELAY, VT_RULE(VT_KEYOFF)),
    BAR(TP_LFO2_FADE_TIME, IDC_LFO2_FADE_TIME, VT_RULE(VT_PLAIN)),
    BAR(TP_LFO2_PITCH_DEPTH, IDC_LFO2_PITCH_DEPTH, VT_RULE(VT_CENTRED)),
    BAR(TP_LFO2_TVA_DEPTH, IDC_LFO2_TVA_DEPTH, VT_RULE(VT_CENTRED)),
    BAR(TP_LFO2_TVF_DEPTH, IDC_LFO2_TVF_DEPTH, VT_RULE(VT_CENTRED)),
};
// clang-format on
#undef BAR
static_assert(controls_match(Lfo_controls, Lfo_ids),
              "each template control has its row, each row its control");

void lfo_load_text(char* buf, size_t size, int id, int value)
{
    control_text(buf, size, Lfo_controls, LFO_NCONTROLS, id, value);
}

void init_lfo_dlg(HWND dlg, const dlg_bearings* tone)
{
    tone_init_controls(dlg, tone, Lfo_controls, LFO_NCONTROLS, lfo_load_text);
    // The first checked button takes the focus, else the first bar.
    HWND b = first_checked(dlg, Lfo_controls, LFO_NCONTROLS);
    SetFocus(b ? b : GetDlgItem(dlg, IDC_LFO1_RATE));
}

int do_lfo_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_controls_hscroll(dlg, code, thumb, bar, tone, Lfo_controls, LFO_NCONTROLS,
                                 lfo_load_text);
}

int do_lfo_vscroll(HWND, int, int, HWND, const dlg_bearings*) { return 0; }

INT_PTR LFODLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        set_editor_bearings(dlg, lp);
        if (editor_bearings(dlg) != nullptr)
            init_lfo_dlg(dlg, editor_bearings(dlg));
        return FALSE;  // the focus is set already
    case WM_COMMAND: {
        // The notification code does not matter: buttons only report clicks.
        dlg_bearings* tone = editor_bearings(dlg);
        return tone != nullptr &&
               tone_controls_command(dlg, LOWORD(wp), 0, tone, Lfo_controls, LFO_NCONTROLS);
    }
    case WM_HSCROLL:
        return do_lfo_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_VSCROLL:
        return do_lfo_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_NCDESTROY:
        undo_edit(dlg, ED_LFO);
        return FALSE;
    }
    return FALSE;
}
