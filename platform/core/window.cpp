// window.cpp — creating, showing, painting and destroying windows; sending
// messages; the default window and dialog handling.
#include <algorithm>
#include <cstring>

#include "core/internal.h"

namespace kp {

// Runs for a dialog message its own procedure left unhandled. Only WM_CLOSE differs from
// DefWindowProc: the dialog isn't destroyed here but gets a Cancel command, so its procedure
// decides how to end.
static LRESULT default_dialog(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CLOSE: {
        // The close box means Cancel, unless the dialog's Cancel button is off.
        HWND cancel = GetDlgItem(w->hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel))
            return 0;
        // Posted, not sent, so the command arrives from the message loop after the current message
        // has returned. A dialog without a Cancel button gets it too, with lParam 0.
        PostMessage(w->hwnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
        return 0;
    }
    default:
        return DefWindowProc(w->hwnd, msg, wp, lp);
    }
}

// w must be a live record. The procedure may destroy the window and free the record, so a caller
// must look its handle up again before touching w afterwards.
LRESULT call_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->hwnd;
    switch (w->kind) {
    case WK_CONTROL:  // a custom control has its class's procedure
        return w->proc ? w->proc(h, msg, wp, lp) : control_proc(w, msg, wp, lp);
    case WK_DIALOG: {
        INT_PTR r = w->dlgproc ? w->dlgproc(h, msg, wp, lp) : FALSE;
        if (r || msg == WM_INITDIALOG)  // FALSE there: the procedure set the focus itself
            return r;
        Wnd* again = wnd(h);  // the procedure may have destroyed it
        return again ? default_dialog(again, msg, wp, lp) : 0;
    }
    default:
        return w->proc ? w->proc(h, msg, wp, lp) : DefWindowProc(h, msg, wp, lp);
    }
}

// Teardown order: owned windows, hiding, WM_DESTROY, children, WM_NCDESTROY, then the native side
// and the record. A parent thus handles WM_DESTROY while its controls still exist.
static void destroy_window(Wnd* w)
{
    HWND h = w->hwnd;
    // Set before any procedure runs: a DestroyWindow call from inside WM_DESTROY then returns
    // without starting a second teardown.
    w->dying = true;
    // Owned windows go first, newest first, each completely. Only top-level
    // windows and dialogs are looked through, and only for one: a control owns
    // none, so closing a dialog costs its controls, not its controls times every
    // window open.
    if (w->kind != WK_CONTROL) {
        std::vector<HWND> owned = wnd_owned(h);
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            Wnd* o = wnd(*it);
            if (o && !o->dying)
                destroy_window(o);
        }
    }
    // Procedures ran in between and may have removed this window, leaving w dangling; the handle
    // tells. The same check follows each later step that runs them.
    if ((w = wnd(h)) == nullptr)
        return;
    qt_show(w, false);
    w->visible = false;
    call_proc(w, WM_DESTROY, 0, 0);
    if ((w = wnd(h)) == nullptr)
        return;
    // A copy, because each control erases itself from the parent's list as it is destroyed.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        Wnd* cw = wnd(c);
        if (cw && !cw->dying)
            destroy_window(cw);
    }
    if ((w = wnd(h)) == nullptr)
        return;
    call_proc(w, WM_NCDESTROY, 0, 0);
    if ((w = wnd(h)) == nullptr)
        return;
    if (Wnd* p = wnd(w->parent); p && w->kind == WK_CONTROL)
        p->children.erase(std::remove(p->children.begin(), p->children.end(), h),
                          p->children.end());
    // The record goes last: qt_destroy still needs it, and wnd_forget frees it.
    qt_destroy(w);
    wnd_forget(h);
}

// Tears everything down without sending WM_DESTROY or WM_NCDESTROY. Going newest first takes
// controls and owned windows before the windows they were created under.
void destroy_all_silently()
{
    std::vector<HWND> all = wnd_all();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (Wnd* w = wnd(*it)) {
            qt_destroy(w);
            wnd_forget(*it);
        }
    }
}

// Works by handle, since WM_CREATE may destroy the window. Returns 0 if the procedure answered -1
// or the window is gone; WS_VISIBLE takes effect only after WM_CREATE has succeeded.
HWND send_create(HWND h, CREATESTRUCT* cs)
{
    if (call_proc(wnd(h), WM_CREATE, 0, (LPARAM)cs) == -1) {
        if (wnd(h))
            DestroyWindow(h);
        return 0;
    }
    if (!wnd(h))
        return 0;
    if (cs->style & WS_VISIBLE)
        ShowWindow(h, SW_SHOW);
    return h;
}

}  // namespace kp

using namespace kp;

HWND CreateWindow(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menu, HINSTANCE inst, LPVOID param)
{
    const WndClass* c = find_class(cls);
    if (!c || (parent && !wnd(parent)))
        return 0;
    // WS_CHILD without a parent falls through and makes a top-level window.
    if ((style & WS_CHILD) && parent)
        return create_child(c, title, style, x, y, cx, cy, parent, menu, inst, param);
    Wnd* w = wnd_new(WK_TOP);
    HWND h = w->hwnd;
    w->cls = c->name;
    w->proc = c->wc.lpfnWndProc;
    w->parent = top_of(parent);  // owned by the control's window, as a dialog is
    w->inst = inst ? inst : c->wc.hInstance;
    w->style = style;
    w->text = title ? title : "";
    // A menu passed by the caller wins over the one named by the class.
    w->menu = menu ? menu : (!c->menu_name.empty() ? LoadMenu(w->inst, c->menu_name.c_str()) : 0);
    w->invalid = true;
    // A default x also replaces y, and a default or non-positive cx also replaces cy. With x
    // CW_USEDEFAULT, y 10, cx 0 and cy 200 the rect becomes 80, 80, 720, 500.
    if (x == CW_USEDEFAULT)
        x = y = 80;
    if (cx == CW_USEDEFAULT || cx <= 0) {
        cx = 640;
        cy = 420;
    }
    if (cy == CW_USEDEFAULT || cy <= 0)
        cy = 420;
    w->rect = RECT{x, y, x + cx, y + cy};
    qt_create_top(w, x, y);
    qt_attach_surface(w);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = w->inst;
    cs.hMenu = w->menu;
    // The parent as the caller gave it, possibly a control, while w->parent holds its top window.
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = (LONG)style;
    cs.lpszName = title;
    cs.lpszClass = cls;
    return send_create(h, &cs);
}

BOOL ShowWindow(HWND hwnd, int cmd)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return FALSE;
    BOOL was = w->visible;
    bool show = cmd != SW_HIDE;
    // Only the change from hidden to shown asks for a repaint; showing a visible window again
    // doesn't.
    if (show && !w->visible)
        w->invalid = true;
    w->visible = show;
    qt_show(w, show);
    return was;
}

BOOL DestroyWindow(HWND hwnd)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return FALSE;
    if (!w->dying)
        destroy_window(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return wnd(hwnd) != nullptr; }

// A control counts as visible only if it and each parent up to its top window are. The walk stops
// there, so a hidden owner doesn't matter.
BOOL IsWindowVisible(HWND hwnd)
{
    for (Wnd* w = wnd(hwnd); w; w = w->kind == WK_CONTROL ? wnd(w->parent) : nullptr) {
        if (!w->visible)
            return FALSE;
        if (w->kind != WK_CONTROL)
            return TRUE;
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Wnd* w = wnd(hwnd);
    return w && w->enabled;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return FALSE;
    // Taken before the change, because the result reports the earlier state. WM_ENABLE is sent
    // only when the state really changes.
    BOOL was_disabled = !w->enabled;
    if (w->enabled != (enable != 0)) {
        w->enabled = enable != 0;
        qt_enable(w, w->enabled);
        call_proc(w, WM_ENABLE, (WPARAM)(enable != 0), 0);
    }
    return was_disabled;
}

HWND SetFocus(HWND hwnd)
{
    HWND prev = qt_focus_hwnd();
    if (Wnd* w = wnd(hwnd))
        qt_focus(w);
    return prev;
}

HWND GetFocus() { return qt_focus_hwnd(); }

HWND GetParent(HWND hwnd)
{
    Wnd* w = wnd(hwnd);
    return w ? w->parent : 0;
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND prev = qt_active_hwnd();
    // A control's handle activates the window that holds it.
    if (Wnd* w = wnd(top_of(hwnd)))
        qt_activate(w);
    return prev;
}

HWND GetActiveWindow() { return qt_active_hwnd(); }

BOOL BringWindowToTop(HWND hwnd)
{
    Wnd* w = wnd(top_of(hwnd));
    if (!w)
        return FALSE;
    qt_activate(w);
    return TRUE;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;  // validates, and erases what asked for it
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_background(w, (HDC)wp);
    case WM_SETFONT:
    case WM_GETFONT:
        return font_message(w, msg, wp, lp);
    case WM_SETREDRAW:
        qt_set_redraw(w, wp != 0);
        return 0;
    case WM_SETTEXT:
        // Stores its own copy, so the caller's buffer may go away afterwards; null means empty
        // text.
        w->text = lp ? (const char*)lp : "";
        qt_set_text(w);
        return TRUE;
    case WM_GETTEXT:
        // wp is the buffer size with the terminator: "Hello" with wp 4 gives "Hel" and returns 3.
        return copy_text(w->text, (char*)lp, (int)wp);
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->text.size();
    default:
        return 0;
    }
}

// Runs the procedure directly, bypassing the queue. Other threads get 0, which looks like an
// ordinary result; they have to use PostMessage.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!is_ui_thread())
        return 0;  // only the UI thread runs window procedures
    Wnd* w = wnd(hwnd);
    return w ? call_proc(w, msg, wp, lp) : 0;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")) != 0;
}

int GetWindowText(HWND hwnd, LPSTR buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    // Terminated up front, so a dead handle or a procedure that writes nothing leaves an empty
    // string.
    buf[0] = '\0';
    if (!wnd(hwnd))
        return 0;
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)max, (LPARAM)buf);
}

BOOL GetClientRect(HWND hwnd, RECT* r)
{
    Wnd* w = wnd(hwnd);
    if (!w || !r)
        return FALSE;
    qt_client_rect(w, r);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* r)
{
    Wnd* w = wnd(hwnd);
    if (!w || !r)
        return FALSE;
    qt_window_rect(w, r);
    return TRUE;
}

BOOL MessageBeep(UINT) { return TRUE; }
