// jvxpr.cpp — the Expressivity editor: where modulation, aftertouch and expression go, and how much.
#include "editors/jvxpr.h"

#include "editors/params.h"
#include "editors/seldlg.h"

// Destination values, in the instrument's order; the lists are never sorted.
// clang-format off
const char* const Destinations[XPR_NDESTINATIONS] = {
    "Off",        "Pitch",    "Cutoff",   "Resonance", "Level",     "Pitch LFO1", "Pitch LFO2",
    "TVF LFO1",   "TVF LFO2", "TVA LFO1", "TVA LFO2",  "LFO1 Rate", "LFO2 Rate",
};
// clang-format on

// clang-format off
#define BAR(key, id) {BLOCK_TONE, key, CTL_BAR, id, 0, id##_TEXT, 1, 0, VT_RULE(VT_CENTRED)}
#define LIST(key, id) {BLOCK_TONE, key, CTL_LIST, id, 0, 0, 1, 0, VT_TABLE_OF(Destinations)}
constexpr control_row Xpr_controls[XPR_NCONTROLS] = {
    BAR(TP_MOD_SENS1, IDC_XPR_MOD1_SENS),
    BAR(TP_MOD_SENS2, IDC_XPR_MOD2_SENS),
    BAR(TP_MOD_SENS3, IDC_XPR_MOD3_SENS),
    BAR(TP_MOD_SENS4, IDC_XPR_MOD4_SENS),
    BAR(TP_AFTER_SENS1, IDC_XPR_AFTER1_SENS),
    BAR(TP_AFTER_SENS2, IDC_XPR_AFTER2_SENS),
    BAR(TP_AFTER_SENS3, IDC_XPR_AFTER3_SENS),
    BAR(TP_AFTER_SENS4, IDC_XPR_AFTER4_SENS),
    BAR(TP_EXPR_SENS1, IDC_XPR_EXPR1_SENS),
    BAR(TP_EXPR_SENS2, IDC_XPR_EXPR2_SENS),
    BAR(TP_EXPR_SENS3, IDC_XPR_EXPR3_SENS),
    BAR(TP_EXPR_SENS4, IDC_XPR_EXPR4_SENS),
    LIST(TP_MOD_DEST1, IDC_XPR_MOD1_DEST),
    LIST(TP_MOD_DEST2, IDC_XPR_MOD2_DEST),
    LIST(TP_MOD_DEST3, IDC_XPR_MOD3_DEST),
    LIST(TP_MOD_DEST4, IDC_XPR_MOD4_DEST),
    LIST(TP_AFTER_DEST1, IDC_XPR_AFTER1_DEST),
    LIST(TP_AFTER_DEST2, IDC_XPR_AFTER2_DEST),
    LIST(TP_AFTER_DEST3, IDC_XPR_AFTER3_DEST),
    LIST(TP_AFTER_DEST4, IDC_XPR_AFTER4_DEST),
    LIST(TP_EXPR_DEST1, IDC_XPR_EXPR1_DEST),
    LIST(TP_EXPR_DEST2, IDC_XPR_EXPR2_DEST),
    LIST(TP_EXPR_DEST3, IDC_XPR_EXPR3_DEST),
    LIST(TP_EXPR_DEST4, IDC_XPR_EXPR4_DEST),
};
#undef BAR
#undef LIST
// clang-format on
static_assert(controls_match(Xpr_controls, Xpr_ids),
              "each template control has its row, each row its control");

static void xpr_text(char* buf, size_t size, int id, int value)
{
    control_text(buf, size, Xpr_controls, XPR_NCONTROLS, id, value);
}

void setup_xpr_cs(HWND dlg, int id, const unsigned char* dest)
{
    // Inserted at the end one by one rather than added, so that a sorted style
    // could not reorder them: list index is the destination value.
    for (const char* name : Destinations)
        SendDlgItemMessage(dlg, id, CB_INSERTSTRING, (WPARAM)-1, (LPARAM)name);
    SendDlgItemMessage(dlg, id, CB_SETCURSEL,
                       *dest < XPR_NDESTINATIONS ? (WPARAM)*dest : (WPARAM)-1, 0);
}

void init_xpr_dlg(HWND dlg)
{
    const dlg_bearings* tone = editor_bearings(dlg);
    if (tone == nullptr)
        return;
    tone_init_controls(dlg, tone, Xpr_controls, XPR_NCONTROLS, xpr_text);
    for (const control_row& c : Xpr_controls)
        if (c.kind == CTL_LIST)
            setup_xpr_cs(dlg, c.id, tone->memloc + row_of(c).offset);
    SetFocus(GetDlgItem(dlg, IDC_XPR_FIRST_COMBO));
}

void refresh_xpr_dlg(HWND dlg, const dlg_bearings*)
{
    // Its initialiser appends the destination names: empty the lists first.
    for (const control_row& c : Xpr_controls)
        if (c.kind == CTL_LIST)
            SendDlgItemMessage(dlg, c.id, CB_RESETCONTENT, 0, 0);
    init_xpr_dlg(dlg);
}

int do_xpr_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    return tone_controls_hscroll(dlg, code, thumb, bar, tone, Xpr_controls, XPR_NCONTROLS,
                                 xpr_text);
}

int do_xpr_vscroll(HWND, int, int, HWND, const dlg_bearings*) { return 0; }

INT_PTR XPRDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        set_editor_bearings(dlg, lp);
        init_xpr_dlg(dlg);
        return FALSE;  // the focus is set already
    case WM_COMMAND: {
        int id = LOWORD(wp);
        dlg_bearings* tone = editor_bearings(dlg);
        // A list is written only when the user picks another entry; typing into
        // its field is ignored.
        return tone != nullptr &&
               tone_controls_command(dlg, id, HIWORD(wp), tone, Xpr_controls, XPR_NCONTROLS);
    }
    case WM_HSCROLL:
        return do_xpr_hscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_VSCROLL:
        return do_xpr_vscroll(dlg, scroll_code(wp, lp), scroll_thumb(wp, lp), scroll_bar(wp, lp),
                              editor_bearings(dlg));
    case WM_CLOSE:
        DestroyWindow(dlg);
        return TRUE;
    case WM_NCDESTROY:
        undo_edit(dlg, ED_XPR);
        return FALSE;
    }
    return FALSE;
}
