// dialog.cpp — finding a dialog's controls by ID.
#include "core/internal.h"

using namespace kp;

HWND GetDlgItem(HWND dlg, int id)
{
    Wnd* d = wnd(dlg);
    if (!d)
        return 0;
    for (HWND c : d->children) {
        Wnd* w = wnd(c);
        if (w && w->id == id)
            return c;
    }
    return 0;
}

int GetDlgCtrlID(HWND ctl)
{
    Wnd* w = wnd(ctl);
    return w && w->kind == WK_CONTROL ? w->id : 0;
}
