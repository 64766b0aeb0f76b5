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

// The routes lie at tone offsets 10..33, a destination byte then a sensitivity
// byte; the IDs run in the same order, so each offset follows from its ID.
static int dest_offset(int combo_id) { return 2 * combo_id - 238; }
static int sens_offset(int bar_id) { return bar_id - 89; }

static bool is_sens_bar(int id)
{
    return id >= IDC_XPR_FIRST_BAR && id <= IDC_XPR_LAST_BAR && (id - IDC_XPR_FIRST_BAR) % 2 == 0;
}

// Every sensitivity bar: one byte, 1..127, shown centred.
static tone_scroller sens_record(int bar_id)
{
    return tone_scroller{(short)sens_offset(bar_id), 1, 1, 127};
}

#define XPR_NBARS ((IDC_XPR_LAST_BAR - IDC_XPR_FIRST_BAR) / 2 + 1)

// Text rule of each sensitivity bar, by record (ID 100 + 2 record).
// clang-format off
static const value_text Xpr_rules[] = {
    VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED),  // 100-106
    VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED),  // 108-114
    VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED), VT_RULE(VT_CENTRED),  // 116-122
};
static_assert(sizeof Xpr_rules / sizeof Xpr_rules[0] == XPR_NBARS, "one rule per bar");
// clang-format on

static void xpr_text(char* buf, size_t size, int id, int value)
{
    rule_text(buf, size, Xpr_rules, XPR_NBARS, tone_record(id, XPR_NBARS), value);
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
    for (int id = IDC_XPR_FIRST_BAR; id <= IDC_XPR_LAST_BAR; id += 2)
        tone_init_scroller(dlg, id, tone, sens_record(id), xpr_text);
    for (int id = IDC_XPR_FIRST_COMBO; id <= IDC_XPR_LAST_COMBO; id++)
        setup_xpr_cs(dlg, id, tone->memloc + dest_offset(id));
    SetFocus(GetDlgItem(dlg, IDC_XPR_FIRST_COMBO));
}

int do_xpr_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone)
{
    if (tone == nullptr || bar == 0)
        return 0;
    int id = GetDlgCtrlID(bar);
    if (!is_sens_bar(id))
        return 0;
    return tone_scroll_record(dlg, id, code, thumb, bar, tone, sens_record(id), xpr_text);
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
        if (tone == nullptr || id < IDC_XPR_FIRST_COMBO || id > IDC_XPR_LAST_COMBO)
            return FALSE;
        // Written only when the user picks another entry; typing into the field is ignored.
        return tone_combo_notified(dlg, id, HIWORD(wp), tone, dest_offset(id));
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
