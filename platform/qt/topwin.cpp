// topwin.cpp — top-level windows as QMainWindow with a menu bar built from the
// menu table; the window calls every kind of window shares.
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>

#include "qt/view.h"

namespace kp {

// Carries out the window calls on Qt widgets: creating, titling, showing, enabling, focusing,
// measuring and giving a menu. A widget bears its window's handle as a property and the window
// reaches its widget through its View, so either can be found from the other; bind_widget sets up
// both and must come first, as the later calls do nothing or fall back to defaults without a
// widget. User actions travel the other way as messages: closing and activation are sent at once,
// while menu commands are posted to the queue.
QString qstr(const std::string& s) { return QString::fromUtf8(s.data(), (qsizetype)s.size()); }
QString qstr(const char* s) { return QString::fromUtf8(s ? s : ""); }
std::string cstr(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), (size_t)b.size());
}

// Climbs from the widget to the nearest one that bears a live window's handle, so an inner part of
// a control gives the control itself. A null widget gives 0.
HWND hwnd_of(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        HWND h = w->property("kp_hwnd").toUInt();
        if (h && wnd(h))
            return h;
    }
    return 0;
}

void bind_widget(Wnd* w, QWidget* widget)
{
    // The View is made at the first binding; binding again only replaces the widget.
    if (!w->view)
        w->view = new View;
    w->view->widget = widget;
    widget->setProperty("kp_hwnd", (uint)w->hwnd);
}

QWidget* widget_of(HWND h)
{
    Wnd* w = wnd(h);
    return w && w->view ? w->view->widget.data() : nullptr;
}

namespace {

class TopWindow : public QMainWindow {
public:
    explicit TopWindow(HWND h, QWidget* owner) : QMainWindow(owner, Qt::Window), hwnd(h) {}
    HWND hwnd;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        // The close box asks the window procedure; it decides whether to go.
        // A disabled window (a box or modal dialog is open on it) ignores it.
        e->ignore();
        if (IsWindowEnabled(hwnd)) {
            QtCallback cb;
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        }
    }
    void changeEvent(QEvent* e) override
    {
        QMainWindow::changeEvent(e);
        // Qt may report a change of activation while the window is going away, so nothing is sent
        // once the handle is dead.
        if (e->type() == QEvent::ActivationChange && wnd(hwnd)) {
            QtCallback cb;
            SendMessage(hwnd, WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
        }
    }
};

// Fills a menu bar or a popup from the menu table and calls itself for submenus. Depths 0 to 8 are
// built, so a menu that contains itself comes to an end.
void fill_menu(QWidget* into, HWND owner, HMENU h, int depth)
{
    Menu* m = menu(h);
    if (!m || depth > 8)
        return;
    for (const MenuItem& it : m->items) {
        if (it.flags & MF_SEPARATOR) {
            // A separator directly in the menu bar is dropped, as the bar is not a QMenu.
            if (auto* qm = qobject_cast<QMenu*>(into))
                qm->addSeparator();
            continue;
        }
        QString text = qstr(it.text);  // Qt shows what follows a tab as the shortcut
        if (it.sub) {
            auto* sub = new QMenu(text, into);
            fill_menu(sub, owner, it.sub, depth + 1);
            if (auto* bar = qobject_cast<QMenuBar*>(into))
                bar->addMenu(sub);
            else
                static_cast<QMenu*>(into)->addMenu(sub);
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            continue;
        }
        auto* a = new QAction(text, into);
        // qt_menu_command finds the action by this property.
        a->setProperty("kp_id", it.id);
        a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
        if (it.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // Copied for the lambda, because the table's item may have changed or gone by the time of
        // the click.
        UINT id = it.id;
        QObject::connect(a, &QAction::triggered, a, [owner, id] {
            // The user's command is not lost to a queue that input has filled.
            PostMessageAlways(owner, WM_COMMAND, id, 0);
        });
        into->addAction(a);
    }
}

}  // namespace

void qt_create_top(Wnd* w, int x, int y)
{
    QWidget* owner = w->parent ? widget_of(w->parent) : nullptr;
    auto* tw = new TopWindow(w->hwnd, owner ? owner->window() : nullptr);
    bind_widget(w, tw);
    auto* client = new QWidget(tw);
    tw->setCentralWidget(client);
    // The client area is the central widget, so client coordinates start below the menu bar.
    w->view->client = client;
    tw->setWindowTitle(qstr(w->text));
    if (const WndClass* c = find_class(w->cls.c_str())) {
        if (const ICON_TEMPLATE* icon = icon_template(c->wc.hIcon); icon && icon->xpm)
            tw->setWindowIcon(QPixmap(icon->xpm));
        if (c->wc.hbrBackground == GetStockObject(WHITE_BRUSH)) {
            QPalette pal = client->palette();
            pal.setColor(QPalette::Window, Qt::white);
            client->setPalette(pal);
            // A plain child widget does not paint its palette's background unless told to.
            client->setAutoFillBackground(true);
        }
    }
    // Keeps the bar inside the window, even on desktops that would move it into a global one.
    tw->menuBar()->setNativeMenuBar(false);
    // Works on the bound widget, so it must come after bind_widget.
    qt_set_menu(w);
    tw->move(x, y);
    // The size given to resize leaves out the window manager's frame, while move places the
    // frame's corner.
    tw->resize(w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
}

void qt_set_menu(Wnd* w)
{
    auto* tw = w->view ? qobject_cast<QMainWindow*>(w->view->widget.data()) : nullptr;
    if (!tw)
        return;
    QMenuBar* bar = tw->menuBar();
    bar->clear();
    if (w->menu)
        fill_menu(bar, w->hwnd, w->menu, 0);
    // A hidden bar takes no height from the client area.
    bar->setVisible(w->menu != 0);
}

Wnd::~Wnd()
{
    qt_forget_redraw(this);
    // After qt_destroy the pointer is null and this does nothing; otherwise the View is freed
    // here.
    delete view;
}

void qt_destroy(Wnd* w)
{
    if (!w->view)
        return;
    qt_bury(w->view->widget.data());
    delete w->view;
    // Cleared so that the destructor does not free the View again and later calls find no widget.
    w->view = nullptr;
}

void qt_set_text(Wnd* w)
{
    if (QWidget* q = w->view ? w->view->widget.data() : nullptr) {
        // Only a window's title is set here; the text of a control is left alone.
        if (q->isWindow())
            q->setWindowTitle(qstr(w->text));
    }
}

void qt_show(Wnd* w, bool show)
{
    QWidget* q = w->view ? w->view->widget.data() : nullptr;
    if (!q)
        return;
    q->setVisible(show);
    if (show && q->isWindow()) {
        raise_window(q);
        q->activateWindow();
    }
}

void qt_enable(Wnd* w, bool enable)
{
    QWidget* q = w->view ? w->view->widget.data() : nullptr;
    if (!q)
        return;
    // Disabling a whole window through Qt would grey every control in it, so a window only has its
    // input blocked.
    if (q->isWindow())
        block_input(q, !enable);
    else
        q->setEnabled(enable);
}

void qt_focus(Wnd* w)
{
    QWidget* q = w->view ? w->view->widget.data() : nullptr;
    if (!q)
        return;
    // A composite widget may name an inner one to take the focus in its place.
    if (QWidget* f = q->focusProxy())
        q = f;
    q->setFocus(Qt::OtherFocusReason);
}

HWND qt_focus_hwnd() { return hwnd_of(QApplication::focusWidget()); }
HWND qt_active_hwnd() { return hwnd_of(QApplication::activeWindow()); }

void qt_activate(Wnd* w)
{
    if (QWidget* q = w->view ? w->view->widget.data() : nullptr) {
        raise_window(q->window());
        q->window()->activateWindow();
    }
}

void qt_client_rect(Wnd* w, RECT* r)
{
    QWidget* q =
        w->view ? (w->view->client ? w->view->client.data() : w->view->widget.data()) : nullptr;
    *r = RECT{0, 0, q ? q->width() : 0, q ? q->height() : 0};
}

void qt_window_rect(Wnd* w, RECT* r)
{
    QWidget* q = w->view ? w->view->widget.data() : nullptr;
    // Without a widget the rectangle stored in the window is the answer.
    if (!q) {
        *r = w->rect;
        return;
    }
    // Waiting for the frame runs Qt events, so the geometry is read only afterwards.
    if (q->isWindow())
        qt_await_frame(q);
    // A window is measured with its frame, a control without one, both in screen coordinates.
    // Adding the width gives RECT's exclusive edge: left 10 and width 100 give 110, where
    // QRect::right() would say 109.
    QRect g = q->isWindow() ? q->frameGeometry() : QRect(q->mapToGlobal(QPoint(0, 0)), q->size());
    *r = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Triggers the menu item with this command, as a click on it would.
bool qt_menu_command(HWND h, UINT id)
{
    Wnd* w = wnd(h);
    auto* tw = w && w->view ? qobject_cast<QMainWindow*>(w->view->widget.data()) : nullptr;
    if (!tw)
        return false;
    // The search goes down into submenus. Entries that open a submenu carry no id, and the
    // validity check keeps them from matching command 0.
    for (QAction* a : tw->menuBar()->findChildren<QAction*>()) {
        if (a->property("kp_id").isValid() && a->property("kp_id").toUInt() == id) {
            if (!a->isEnabled())
                return false;
            QtCallback cb;
            // The trigger only posts WM_COMMAND, so true means the command is on its way, not that
            // it has been carried out.
            a->trigger();
            return true;
        }
    }
    return false;
}

}  // namespace kp
