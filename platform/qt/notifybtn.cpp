// notifybtn.cpp — push buttons with BS_NOTIFY tell their dialog when they go
// down and come up (BN_PUSHED / BN_UNPUSHED), for actions that last while the
// button is held; and the test call that holds and lets go of a button.
#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/uitest.h"
#include "qt/controls.h"

namespace kp {

void report_press_release(QAbstractButton* b, HWND h)
{
    // The button emits these for the mouse and for Space, not for a held
    // key's repeats; sliding off a held button is letting it go.
    QObject::connect(b, &QAbstractButton::pressed, b, [h] {
        QtCallback cb;
        notify_parent(h, BN_PUSHED);
    });
    QObject::connect(b, &QAbstractButton::released, b, [h] {
        QtCallback cb;
        notify_parent(h, BN_UNPUSHED);
    });
}

}  // namespace kp

using namespace kp;

BOOL UiPress(HWND dlg, int id, BOOL down)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    if (!w || w->ctl != CTL_PUSH || !IsWindowVisible(w->hwnd) || !w->enabled ||
        !IsWindowEnabled(dlg))
        return FALSE;
    auto* b = qobject_cast<QPushButton*>(control_widget(w));
    if (!b || (!down && !b->isDown()))
        return FALSE;
    QtCallback cb;
    if (down && (b->focusPolicy() & Qt::ClickFocus))
        b->setFocus(Qt::MouseFocusReason);  // as the windowing system's press does
    QPointF at = QRectF(b->rect()).center();
    QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at,
                  b->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(b, &e);
    return TRUE;
}
