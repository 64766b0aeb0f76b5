// blocker.cpp — input to disabled top windows is dropped: a box or a modal
// dialog blocks its owner only, and the owner is not greyed out.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <vector>

#include "qt/view.h"

namespace kp {

namespace {

std::vector<QPointer<QWidget>> Blocked;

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

class Blocker : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (Blocked.empty() || !is_input(e->type()) || !obj->isWidgetType())
            return false;
        return input_blocked(static_cast<QWidget*>(obj)->window());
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
    if (block)
        Blocked.emplace_back(window);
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
