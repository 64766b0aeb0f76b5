// dlgnav.cpp — the keyboard among a dialog's controls, as the classic dialog
// manager has it: Tab and Shift+Tab visit the WS_TABSTOP controls in template
// order, a radio group counts as one stop and is entered at its checked button,
// and the arrow keys move through a group of radio buttons, clicking each.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>

#include "qt/controls.h"

namespace kp {

namespace {

bool reachable(const Wnd* w) { return w && w->visible && w->enabled; }

std::vector<Wnd*> reachable_group(Wnd* w)
{
    std::vector<Wnd*> g = radio_group(w);
    std::erase_if(g, [](Wnd* r) { return !reachable(r); });
    return g;
}

// A radio group is entered at its checked button; with none checked, at the
// button the Tab key found.
Wnd* entry_of(Wnd* w)
{
    if (w->ctl != CTL_RADIO)
        return w;
    for (Wnd* r : reachable_group(w))
        if (r->check == BST_CHECKED)
            return r;
    return w;
}

int index_in(const std::vector<HWND>& kids, HWND h)
{
    auto it = std::find(kids.begin(), kids.end(), h);
    return it == kids.end() ? -1 : (int)(it - kids.begin());
}

// The control the Tab key goes to from `from` (0 or a control of another
// window: from the dialog itself).
Wnd* next_tab_stop(Wnd* d, Wnd* from, bool back)
{
    const auto& kids = d->children;
    int n = (int)kids.size();
    if (n == 0)
        return nullptr;
    int at = from ? index_in(kids, from->hwnd) : -1;
    if (at >= 0 && from->ctl == CTL_RADIO) {
        // The whole group is one stop: look on from its far edge.
        std::vector<Wnd*> g = radio_group(from);
        if (!g.empty())
            at = index_in(kids, back ? g.front()->hwnd : g.back()->hwnd);
    }
    if (at < 0)
        at = back ? 0 : n - 1;
    for (int k = 1; k <= n; ++k) {
        int i = ((back ? at - k : at + k) % n + n) % n;
        Wnd* w = wnd(kids[(size_t)i]);
        if (reachable(w) && (w->style & WS_TABSTOP))
            return entry_of(w);
    }
    return nullptr;
}

// Right / Down: the next button of the group in template order; Left / Up the
// previous one; round at the ends.
Wnd* next_in_group(Wnd* w, bool back)
{
    std::vector<Wnd*> g = reachable_group(w);
    auto it = std::find(g.begin(), g.end(), w);
    if (g.size() < 2 || it == g.end())
        return nullptr;
    int n = (int)g.size();
    int i = (int)(it - g.begin());
    return g[(size_t)(((back ? i - 1 : i + 1) % n + n) % n)];
}

bool is_arrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

class DialogNavigation : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !obj->isWidgetType())
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        int key = k->key();
        bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
        if (!tab && !is_arrow(key))
            return false;
        auto* q = static_cast<QWidget*>(obj);
        Wnd* w = wnd(hwnd_of(q));
        if (!w)
            return false;
        Wnd* d = w->kind == WK_CONTROL ? wnd(w->parent) : w;
        if (!d || d->kind != WK_DIALOG || !d->enabled || q->window() != widget_of(d->hwnd))
            return false;  // not a dialog's, or a pop-up of a control (a combo box's list)
        Wnd* ctl = w->kind == WK_CONTROL ? w : nullptr;
        QtCallback cb;
        if (tab) {
            bool back = key == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
            if (Wnd* to = next_tab_stop(d, ctl, back))
                keyboard_focus(to);
            return true;
        }
        if (!ctl)
            return false;
        switch (ctl->ctl) {
        case CTL_RADIO: {
            bool back = key == Qt::Key_Left || key == Qt::Key_Up;
            if (Wnd* to = next_in_group(ctl, back)) {
                HWND h = to->hwnd;
                keyboard_focus(to);
                // Reached by the keyboard, the button is clicked as by the mouse.
                if (Wnd* t = wnd(h))
                    if (auto* b = qobject_cast<QAbstractButton*>(control_widget(t)))
                        b->click();
            }
            return true;
        }
        case CTL_CHECK:
        case CTL_PUSH:
            return true;  // arrows do nothing on a button
        default:
            return false;  // scroll bars, combo boxes and edits handle their own
        }
    }
};

}  // namespace

HWND first_tab_stop(HWND dlg)
{
    Wnd* d = wnd(dlg);
    Wnd* w = d ? next_tab_stop(d, nullptr, false) : nullptr;
    return w ? w->hwnd : 0;
}

void keyboard_focus(Wnd* w)
{
    QWidget* q = control_widget(w);
    if (!q)
        return;
    if (QWidget* f = q->focusProxy())
        q = f;
    q->setFocus(Qt::TabFocusReason);
    // The focus mark shows once the keyboard has moved the focus.
    q->window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
    q->update();
}

void install_dialog_navigation()
{
    static DialogNavigation* nav = nullptr;
    if (!nav) {
        nav = new DialogNavigation;
        nav->setParent(qApp);
        qApp->installEventFilter(nav);
    }
}

}  // namespace kp
