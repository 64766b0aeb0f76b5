// selunit.cpp — the unit-number dialog: the unit changes at once, the file on request.
#include "config/selunit.h"

#include <cstdio>

#include "config/cfgfile.h"
#include "settings/settings.h"

INT_PTR SELUNITDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    (void)lp;
    if (msg == WM_INITDIALOG) {
        EnableWindow(GetDlgItem(dlg, IDC_UNIT_UPDATE), FALSE);
        CheckRadioButton(dlg, IDC_UNIT_FIRST, IDC_UNIT_LAST, cDeviceID + 100);
        SetFocus(GetDlgItem(dlg, cDeviceID + 100));
        // FALSE keeps that focus: TRUE would move it to the first tab stop, unit 17.
        return FALSE;
    }
    if (msg != WM_COMMAND)
        return FALSE;

    int id = LOWORD(wp);
    if (id >= IDC_UNIT_FIRST && id <= IDC_UNIT_LAST) {
        cDeviceID = (signed char)(id - 100);
        EnableWindow(GetDlgItem(dlg, IDC_UNIT_UPDATE), TRUE);
        return TRUE;
    }
    if (id == IDC_UNIT_UPDATE) {
        char unit[8];
        snprintf(unit, sizeof unit, "%d", cDeviceID + 1);
        int rc = update_config_param("UnitNumber", unit);
        if (rc != CFG_OK)
            show_config_failure(dlg, rc);
        // Keep the keyboard in the dialog when the focused button goes grey.
        SetFocus(GetDlgItem(dlg, cDeviceID + 100));
        EnableWindow(GetDlgItem(dlg, IDC_UNIT_UPDATE), FALSE);
        return TRUE;
    }
    if (id == IDOK) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    // No Cancel: Escape does nothing, and a unit chosen stays chosen.
    return FALSE;
}
