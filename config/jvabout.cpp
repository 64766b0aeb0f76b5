// jvabout.cpp — the About box: OK is the only way out.
#include "config/jvabout.h"

INT_PTR JVABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    (void)lp;
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}
