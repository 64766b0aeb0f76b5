// winlong.cpp — the per-window data slots: GWLP_USERDATA on every window, the
// dialog slots (result, procedure, user value) on dialogs.
#include "core/internal.h"

using namespace kp;

namespace {

// The slot an index names in this window, null when it has none.
LONG_PTR* slot(Wnd* w, int index)
{
    if (index == GWLP_USERDATA)
        return &w->userdata;
    if (w->kind != WK_DIALOG)
        return nullptr;
    if (index == DWLP_USER)
        return &w->dlg_user;
    if (index == DWLP_MSGRESULT)
        return &w->msgresult;
    return nullptr;
}

}  // namespace

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return 0;
    if (index == DWLP_DLGPROC && w->kind == WK_DIALOG) {
        auto old = (LONG_PTR)w->dlgproc;
        w->dlgproc = (DLGPROC)value;
        return old;
    }
    if (index == GWLP_WNDPROC && w->kind != WK_DIALOG) {
        auto old = (LONG_PTR)w->proc;
        w->proc = (WNDPROC)value;
        return old;
    }
    LONG_PTR* p = slot(w, index);
    if (!p)
        return 0;
    LONG_PTR old = *p;
    *p = value;
    return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return 0;
    if (index == DWLP_DLGPROC && w->kind == WK_DIALOG)
        return (LONG_PTR)w->dlgproc;
    if (index == GWLP_WNDPROC && w->kind != WK_DIALOG)
        return (LONG_PTR)w->proc;
    LONG_PTR* p = slot(w, index);
    return p ? *p : 0;
}
