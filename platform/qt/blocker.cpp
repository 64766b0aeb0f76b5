// blocker.cpp — input to disabled top windows is dropped: a box or a modal
// dialog blocks its owner only, and the owner is not greyed out.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "qt/controls.h"
#include "qt/view.h"

namespace kp {

namespace {

std::vector<QPointer<QWidget>> Blocked;
std::vector<QPointer<QWidget>> Modal;  // modal dialogs and boxes on screen, innermost last

bool is_input(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

bool owned_by(const QWidget* w, const QWidget* owner)
{
    for (w = w ? w->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->window() == owner)
            return true;
    return false;
}

// A click on a window that a modal dialog or box blocks brings that one to the
// front and gives it the keyboard, as the owner cannot take either.
void bring_up_blocker(QWidget* owner)
{
    for (auto it = Modal.rbegin(); it != Modal.rend(); ++it) {
        QWidget* m = it->data();
        if (m && m->isVisible() && !input_blocked(m) && owned_by(m, owner)) {
            raise_window(m);
            m->activateWindow();
            return;
        }
    }
}

class Blocker : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && obj->isWidgetType() && !Blocked.empty()) {
            // The window manager gave a blocked owner the keyboard (a click on
            // it): hand it back to the dialog or box that blocks it, once the
            // activation is over.
            auto* w = static_cast<QWidget*>(obj);
            if (w->isWindow() && input_blocked(w))
                QTimer::singleShot(0, w, [w] {
                    if (input_blocked(w) && w->isActiveWindow())
                        bring_up_blocker(w);
                });
            return false;
        }
        if (Blocked.empty() || !is_input(e->type()) || !obj->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(obj)->window();
        if (!input_blocked(window))
            return false;
        if (e->type() == QEvent::MouseButtonPress)
            bring_up_blocker(window);
        return true;
    }
};

}  // namespace

bool input_blocked(const QWidget* window)
{
    for (auto& p : Blocked)
        if (p.data() == window)
            return true;
    return false;
}

void block_input(QWidget* window, bool block)
{
    // Drop entries of deleted windows as we go.
    std::erase_if(Blocked, [&](const QPointer<QWidget>& p) { return !p || p.data() == window; });
    if (block) {
        let_go_of_mouse(window);  // the release would be dropped from now on
        Blocked.emplace_back(window);
    }
}

void modal_shown(QWidget* window, bool shown)
{
    std::erase_if(Modal, [&](const QPointer<QWidget>& p) { return !p || p.data() == window; });
    if (shown)
        Modal.emplace_back(window);
}

void install_input_blocker()
{
    static Blocker* b = nullptr;
    if (!b) {
        b = new Blocker;
        qApp->installEventFilter(b);
    }
}

}  // namespace kp
