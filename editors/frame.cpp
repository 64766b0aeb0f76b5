// frame.cpp — the frame every editor window shares: its keys, its Play button,
// the grouping of the user's changes into undo steps, refusal while comparing.
#include "editors/comfort.h"
#include "editors/explore.h"
#include "editors/jvmix.h"
#include "resources/menuids.h"

// ---------------------------------------------------------------- keys

static const ACCEL Comfort_keys[] = {
    {FVIRTKEY | FCONTROL, 'Z', IDM_UNDO},
    {FVIRTKEY | FCONTROL, 'Y', IDM_REDO},
    {FVIRTKEY | FCONTROL, 'K', IDM_COMPARE},
    {FVIRTKEY | FCONTROL, 'E', IDM_EXPLORE},
    // The note sounds while the key is held: its release is wanted, its repeats not.
    {FVIRTKEY | FCONTROL | FNOREPEAT | FRELEASE, 'T', IDA_TEST_NOTE},
};

HACCEL comfort_accelerators()
{
    static HACCEL table = 0;
    if (table == 0)
        table = CreateAcceleratorTable(Comfort_keys,
                                       (int)(sizeof Comfort_keys / sizeof Comfort_keys[0]));
    return table;
}

// ---------------------------------------------------------------- which messages edit

static bool is_mixer(HWND dlg) { return dlg != 0 && dlg == Mixer_hwnd; }

// A command that changes the image: check boxes, radio buttons, list choices and
// the patch name in the mixer; any control of a tone editor's own ID range.
static bool edits(HWND dlg, int id, int code)
{
    if (is_mixer(dlg)) {
        if (id == IDC_MIX_CHORUS_TYPE || id == IDC_MIX_REVERB_TYPE)
            return code == CBN_SELCHANGE;
        if (id == IDC_MIX_NAME)
            return (code == EN_CHANGE || code == EN_UPDATE) &&
                   SendDlgItemMessage(dlg, IDC_MIX_NAME, EM_GETMODIFY, 0, 0) != 0;
        if ((id >= IDC_MIX_TONE_ACTIVE && id <= IDC_MIX_SUB + 3) ||
            (id >= IDC_MIX_CHORUS_MIX && id <= IDC_MIX_VEL_RANGE))
            return code == BN_CLICKED;
        return false;
    }
    return id >= 100 && id <= 199 && (code == BN_CLICKED || code == CBN_SELCHANGE);
}

static void redraw_picture(HWND dlg)
{
    if (is_mixer(dlg))
        return;
    if (HWND pic = GetDlgItem(dlg, IDC_ENV_PICTURE)) {
        InvalidateRect(pic, nullptr, FALSE);
        UpdateWindow(pic);
    }
}

// ---------------------------------------------------------------- the frame

static BOOL command(HWND dlg, WPARAM wp, LPARAM lp, DLGPROC proc, INT_PTR* result)
{
    int id = LOWORD(wp);
    int code = HIWORD(wp);
    *result = TRUE;
    if (lp == 0 && (code == ACCEL_PRESSED || code == ACCEL_RELEASED)) {
        switch (id) {
        case IDM_UNDO:
            if (code == ACCEL_PRESSED)
                history_undo(dlg);
            return TRUE;
        case IDM_REDO:
            if (code == ACCEL_PRESSED)
                history_redo(dlg);
            return TRUE;
        case IDM_COMPARE:
            if (code == ACCEL_PRESSED)
                compare_toggle(dlg);
            return TRUE;
        case IDM_EXPLORE:
            if (code == ACCEL_PRESSED)
                explore_open(Mixer_hwnd != 0 ? Mixer_hwnd : dlg);
            return TRUE;
        case IDA_TEST_NOTE:
            test_note(code == ACCEL_PRESSED);
            return TRUE;
        }
    }
    if (id == (is_mixer(dlg) ? IDC_MIX_PLAY : IDC_PLAY)) {
        if (code == BN_PUSHED)
            test_note(TRUE);
        if (code == BN_UNPUSHED)
            test_note(FALSE);
        return TRUE;
    }
    if (is_mixer(dlg) && id == IDC_MIX_COPY_TONE) {
        if (code == BN_CLICKED)
            copy_tone_cmd(dlg);
        return TRUE;
    }
    // Enter, or the focus leaving the field, ends a change of the patch name.
    if (is_mixer(dlg) && (id == IDOK || (id == IDC_MIX_NAME && code == EN_KILLFOCUS))) {
        *result = proc(dlg, WM_COMMAND, wp, lp);
        if (history_is_open(dlg, IDC_MIX_NAME))
            history_close();
        return TRUE;
    }
    if (!edits(dlg, id, code))
        return FALSE;
    if (Comparing) {
        refuse_edit(dlg);
        return TRUE;
    }
    history_open(dlg, id);
    *result = proc(dlg, WM_COMMAND, wp, lp);
    if (!(is_mixer(dlg) && id == IDC_MIX_NAME))
        history_close();
    return TRUE;
}

// One step from a bar's first scroll code to its SB_ENDSCROLL: a drag, a held
// key or a wheel notch alike.
static BOOL scroll(HWND dlg, UINT msg, WPARAM wp, LPARAM lp, DLGPROC proc, INT_PTR* result)
{
    static HWND refused_bar = 0;
    HWND bar = (HWND)lp;
    int code = LOWORD(wp);
    *result = TRUE;
    if (Comparing) {
        // One box per action, not one per scroll code of it.
        if (code == SB_ENDSCROLL) {
            refused_bar = 0;
        } else if (bar != refused_bar) {
            refused_bar = bar;
            refuse_edit(dlg);
        }
        return TRUE;
    }
    refused_bar = 0;
    history_open(dlg, bar ? GetDlgCtrlID(bar) : -1);
    *result = proc(dlg, msg, wp, lp);
    if (code == SB_ENDSCROLL)
        history_close();
    redraw_picture(dlg);
    return TRUE;
}

BOOL comfort_message(HWND dlg, UINT msg, WPARAM wp, LPARAM lp, DLGPROC proc, INT_PTR* result)
{
    switch (msg) {
    case WM_COMMAND:
        return command(dlg, wp, lp, proc, result);
    case WM_HSCROLL:
    case WM_VSCROLL:
        return scroll(dlg, msg, wp, lp, proc, result);
    case WM_DESTROY:
        // A step still open ends with its window, and no note outlives its button.
        history_close();
        test_note(FALSE);
        return FALSE;
    default:
        return FALSE;
    }
}
