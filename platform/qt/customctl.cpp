// customctl.cpp — windows of the program's own classes inside dialogs and
// windows: from a template item whose class is registered, or CreateWindow
// with WS_CHILD. Their procedure paints them and gets their mouse input.
#include <QWidget>

#include "qt/controls.h"
#include "qt/paint.h"

namespace kp {

namespace {

// Builds a child window of a registered class in two layers, a Wnd record and a QWidget inside the
// parent's client widget. Both entry points below end in make_custom(), which links the record to
// its parent, binds the widget and attaches its surface before send_create() runs, so creation
// finds the window complete. Window and widget start hidden, whatever the style says.
HWND make_custom(const WndClass* c, HWND parent, int id, DWORD style, LPCSTR text, QRect r,
                 HINSTANCE inst, LPVOID param)
{
    Wnd* p = wnd(parent);
    QWidget* pw = client_widget(p);
    if (!p || !pw)
        return 0;
    Wnd* w = wnd_new(WK_CONTROL);
    HWND h = w->hwnd;
    w->cls = c->name;
    w->ctl = CTL_CUSTOM;
    w->proc = c->wc.lpfnWndProc;
    w->parent = parent;
    w->inst = inst ? inst : c->wc.hInstance;
    w->style = style;
    w->id = id;
    w->text = text ? text : "";
    w->enabled = !(style & WS_DISABLED);
    w->visible = false;
    w->invalid = true;
    // Right and bottom are exclusive: left 10 and width 50 give 60, where QRect::right() would
    // give 59.
    w->rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    p->children.push_back(h);
    wnd_paints_itself(h);

    auto* q = new QWidget(pw);
    bind_widget(w, q);
    q->setGeometry(r);
    q->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    q->setEnabled(w->enabled);
    q->hide();
    attach_surface(w, q);

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = w->inst;
    cs.hMenu = (HMENU)(uintptr_t)id;
    cs.hwndParent = parent;
    cs.x = r.left();
    cs.y = r.top();
    cs.cx = r.width();
    cs.cy = r.height();
    cs.style = (LONG)style;
    cs.lpszName = text;
    cs.lpszClass = c->name.c_str();
    return send_create(h, &cs);
}

}  // namespace

HWND create_custom(HWND dlg, const WndClass* c, const DLG_ITEM& item, QRect r)
{
    // Without a dialog record the instance is 0, and make_custom() then takes the one from the
    // class.
    Wnd* d = wnd(dlg);
    return make_custom(c, dlg, item.id, item.style, item.text, r, d ? d->inst : 0, nullptr);
}

HWND create_child(const WndClass* c, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU id, HINSTANCE inst, LPVOID param)
{
    // CW_USEDEFAULT in x discards y too, and a default or negative cx discards cy: -5 by 20
    // becomes 0 by 0, while 30 by -5 becomes 30 by 0.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (cx == CW_USEDEFAULT || cx < 0)
        cx = cy = 0;
    return make_custom(c, parent, (int)id, style, title, QRect(x, y, cx, std::max(0, cy)), inst,
                       param);
}

}  // namespace kp
