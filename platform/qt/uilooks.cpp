// uilooks.cpp — the test-facing calls about what is drawn and the mouse: the
// controls of a dialog, group-box frames, scroll-bar thumbs, wheel and drag,
// clicks on windows, the box on screen.
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/uitest.h"
#include "qt/controls.h"

using namespace kp;

namespace {

// Turns a rectangle in q's own coordinates into a screen RECT whose right and bottom lie one past
// the last pixel: x 10 with width 5 gives 10 to 15, where QRect::right() would say 14.
RECT screen_rect(QWidget* q, QRect r)
{
    QPoint at = q->mapToGlobal(r.topLeft());
    return RECT{at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
}

// Null unless the id names a visible, enabled scroll bar. The CTL_SCROLL test is what makes the
// static_cast valid.
ScrollBar* bar_of(HWND dlg, int id)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    if (!w || w->ctl != CTL_SCROLL || !IsWindowVisible(w->hwnd) || !w->enabled)
        return nullptr;
    return static_cast<ScrollBar*>(widget_of(w->hwnd));
}

// held is the button state after the event, so a release passes NoButton. sendEvent runs the
// handlers before it returns, and they may destroy q.
void send_mouse(QWidget* q, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), QPointF(q->mapToGlobal(at)), Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(q, &e);
}

}  // namespace

// Returns the full child count even when out is null or too small: with 5 children and max 3 it
// fills 3 and returns 5.
int UiControls(HWND dlg, HWND* out, int max)
{
    Wnd* d = wnd(dlg);
    if (!d)
        return 0;
    int n = 0;
    for (HWND c : d->children) {
        if (out && n < max)
            out[n] = c;
        ++n;
    }
    return n;
}

BOOL UiGroupFrame(HWND box, RECT* frame, RECT* caption)
{
    Wnd* w = wnd(box);
    auto* g = w && w->ctl == CTL_GROUP ? static_cast<GroupFrame*>(widget_of(box)) : nullptr;
    if (!g || !frame || !caption)
        return FALSE;
    // Lets pending events run before the frame and caption are measured.
    qt_poll();
    *frame = screen_rect(g, g->frame_rect());
    QRect c = g->caption_rect();
    *caption = c.isValid() ? screen_rect(g, c) : RECT{0, 0, 0, 0};
    return TRUE;
}

BOOL UiScrollThumb(HWND dlg, int id, RECT* thumb)
{
    ScrollBar* sb = bar_of(dlg, id);
    if (!sb || !thumb)
        return FALSE;
    *thumb = screen_rect(sb, scroll_thumb_rect(sb));
    return TRUE;
}

// delta is in Qt's angle units, 120 for one notch of a common wheel. TRUE means the event was
// sent, not that the bar moved.
BOOL UiWheel(HWND dlg, int id, int delta)
{
    ScrollBar* sb = bar_of(dlg, id);
    if (!sb || !IsWindowEnabled(dlg))
        return FALSE;
    QtCallback cb;
    QPointF at(sb->width() / 2.0, sb->height() / 2.0);
    QWheelEvent e(at, sb->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(sb, &e);
    return TRUE;
}

// dx runs along the bar: sideways on a horizontal one, downwards on a vertical one.
BOOL UiDragThumb(HWND dlg, int id, int dx)
{
    ScrollBar* sb = bar_of(dlg, id);
    if (!sb || !IsWindowEnabled(dlg))
        return FALSE;
    HWND h = GetDlgItem(dlg, id);
    QPoint from = scroll_thumb_rect(sb).center();
    QPoint to = from + (sb->orientation() == Qt::Horizontal ? QPoint(dx, 0) : QPoint(0, dx));
    QtCallback cb;
    send_mouse(sb, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The press may have closed the dialog, so the handle is looked up again before sb is used.
    if (wnd(h))
        send_mouse(sb, QEvent::MouseMove, to, Qt::LeftButton);
    if (wnd(h))
        send_mouse(sb, QEvent::MouseButtonRelease, to, Qt::NoButton);
    return TRUE;
}

// Clicks the middle of the client area, or of the widget itself when there is no client.
BOOL UiClickWindow(HWND hwnd)
{
    Wnd* w = wnd(hwnd);
    QWidget* q = w && w->view ? (w->view->client ? w->view->client.data() : w->view->widget.data())
                              : nullptr;
    if (!q)
        return FALSE;
    QtCallback cb;
    QPoint mid(q->width() / 2, q->height() / 2);
    QPointer<QWidget> guard(q);
    send_mouse(q, QEvent::MouseButtonPress, mid, Qt::LeftButton);
    if (guard)
        send_mouse(q, QEvent::MouseButtonRelease, mid, Qt::NoButton);
    return TRUE;
}

// Fails for a prompt that keeps the default window(), which is null. The rectangle includes the
// window frame.
BOOL UiBoxRect(RECT* rect)
{
    ShownPrompt* p = innermost_prompt();
    QWidget* q = p ? p->window() : nullptr;
    if (!q || !rect)
        return FALSE;
    qt_poll();
    QRect g = q->frameGeometry();
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

// Measured in the application font made bold; null counts as empty text.
int UiTitleTextWidth(const char* text)
{
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(QString::fromUtf8(text ? text : ""));
}
