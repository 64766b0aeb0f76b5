// mouse.cpp — the mouse messages of custom controls and top windows, the
// capture, and the test call that moves and clicks the mouse.
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/uitest.h"
#include "qt/paint.h"

namespace kp {

namespace {

HWND Capture = 0;

WPARAM key_flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

LPARAM point(QPoint p) { return MAKELPARAM((WORD)(short)p.x(), (WORD)(short)p.y()); }

}  // namespace

bool surface_mouse(Surface* s, QEvent* e)
{
    Wnd* w = wnd(s->hwnd);
    if (!w || !s->widget)
        return false;
    if (!w->enabled)
        return true;  // a disabled window takes no mouse input
    // With the capture elsewhere, the message goes there, in its client pixels.
    HWND to = s->hwnd;
    QWidget* to_widget = s->widget;
    if (HWND c = GetCapture(); c && c != s->hwnd) {
        if (QWidget* cw = client_widget(wnd(c))) {
            to = c;
            to_widget = cw;
        }
    }
    auto local = [&](QPointF at) {
        QPoint p = at.toPoint();
        return to_widget == s->widget ? p : to_widget->mapFromGlobal(s->widget->mapToGlobal(p));
    };
    QtCallback cb;
    if (e->type() == QEvent::Wheel) {
        auto* we = static_cast<QWheelEvent*>(e);
        int delta = we->angleDelta().y();
        if (delta == 0)
            return true;
        WPARAM wp = key_flags(we->buttons(), we->modifiers()) | ((WPARAM)(WORD)(short)delta << 16);
        SendMessage(to, WM_MOUSEWHEEL, wp, point(local(we->position())));
        return true;
    }
    auto* me = static_cast<QMouseEvent*>(e);
    UINT msg;
    switch (e->type()) {
    case QEvent::MouseMove:
        msg = WM_MOUSEMOVE;
        break;
    case QEvent::MouseButtonPress:
        msg = WM_LBUTTONDOWN;
        break;
    case QEvent::MouseButtonRelease:
        msg = WM_LBUTTONUP;
        break;
    default:
        msg = WM_LBUTTONDBLCLK;
        break;
    }
    if (msg != WM_MOUSEMOVE && me->button() != Qt::LeftButton)
        return true;  // only the left button has messages here
    SendMessage(to, msg, key_flags(me->buttons(), me->modifiers()), point(local(me->position())));
    return true;
}

}  // namespace kp

using namespace kp;

HWND SetCapture(HWND hwnd)
{
    HWND prev = GetCapture();
    Wnd* w = wnd(hwnd);
    if (!w)
        return prev;
    if (QWidget* old = client_widget(wnd(prev)); old && prev != hwnd)
        old->releaseMouse();
    Capture = hwnd;
    // While a button is held the press's own grab carries the mouse; without
    // one, the window asks the windowing system for it.
    QWidget* q = client_widget(w);
    if (q && q->isVisible() && QGuiApplication::mouseButtons() == Qt::NoButton)
        q->grabMouse();
    return prev;
}

BOOL ReleaseCapture()
{
    if (QWidget* q = client_widget(wnd(Capture)))
        q->releaseMouse();
    Capture = 0;
    return TRUE;
}

HWND GetCapture() { return wnd(Capture) ? Capture : 0; }

namespace {

// The press the test holds, and the widget it went to: as the windowing
// system does, the moves and the release go there until the button is up.
QPointer<QWidget> Pressed;

}  // namespace

BOOL UiMouse(HWND hwnd, UINT msg, int x, int y) { return UiMouseEx(hwnd, msg, x, y, 0); }

BOOL UiMouseEx(HWND hwnd, UINT msg, int x, int y, UINT mods)
{
    Qt::KeyboardModifiers held_mods = Qt::NoModifier;
    if (mods & MOD_CONTROL)
        held_mods |= Qt::ControlModifier;
    if (mods & MOD_SHIFT)
        held_mods |= Qt::ShiftModifier;
    Wnd* w = wnd(hwnd);
    QWidget* q = client_widget(w);
    // Letting go of a held button always happens; the windowing system then
    // gives the release to the window pressed, which drops it if it is blocked.
    bool release = msg == WM_LBUTTONUP && Pressed;
    if (!q ||
        (!release && (!IsWindowVisible(hwnd) || !w->enabled || !IsWindowEnabled(top_of(hwnd)))))
        return FALSE;
    if (msg == WM_MOUSEWHEEL) {
        // One notch away from the user, where the pointer is.
        QtCallback cb;
        QPointF at(x, y);
        QWheelEvent e(at, QPointF(q->mapToGlobal(QPoint(x, y))), QPoint(), QPoint(0, WHEEL_DELTA),
                      Pressed ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(q, &e);
        return TRUE;
    }
    QEvent::Type type;
    switch (msg) {
    case WM_MOUSEMOVE:
        type = QEvent::MouseMove;
        break;
    case WM_LBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        break;
    case WM_LBUTTONUP:
        type = QEvent::MouseButtonRelease;
        break;
    case WM_LBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        break;
    default:
        return FALSE;
    }
    QPoint global = q->mapToGlobal(QPoint(x, y));
    QWidget* target = Pressed ? Pressed.data() : q;
    QPoint at = target->mapFromGlobal(global);
    bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons held =
        press || (Pressed && type == QEvent::MouseMove) ? Qt::LeftButton : Qt::NoButton;
    QtCallback cb;
    if (press) {
        Pressed = target;
        if (target->focusPolicy() & Qt::ClickFocus)
            target->setFocus(Qt::MouseFocusReason);
    }
    QMouseEvent e(type, QPointF(at), QPointF(global), button, held, held_mods);
    QApplication::sendEvent(target, &e);
    if (type == QEvent::MouseButtonRelease)
        Pressed = nullptr;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt)
{
    QWidget* q = client_widget(wnd(hwnd));
    if (!q)
        q = widget_of(hwnd);
    if (!q || !pt)
        return FALSE;
    QPoint g = q->mapToGlobal(QPoint(pt->x, pt->y));
    pt->x = g.x();
    pt->y = g.y();
    return TRUE;
}

HWND WindowFromPoint(POINT pt)
{
    QWidget* q = QApplication::widgetAt(QPoint(pt.x, pt.y));
    return q ? hwnd_of(q) : 0;
}
