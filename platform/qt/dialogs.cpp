// dialogs.cpp — dialogs from templates: layout in dialog units, the modal loop
// of DialogBoxParam, modeless CreateDialogParam, EndDialog, Enter / Escape /
// close box, activation.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>

#include "qt/controls.h"

namespace kp {

namespace {

class DialogWidget : public QWidget {
public:
    DialogWidget(HWND h, QWidget* owner) : QWidget(owner, Qt::Dialog), hwnd(h) {}
    HWND hwnd;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            QtCallback cb;
            dialog_key(hwnd, VK_RETURN);
            return;
        }
        case Qt::Key_Escape: {
            QtCallback cb;
            dialog_key(hwnd, VK_ESCAPE);
            return;
        }
        default:
            QWidget::keyPressEvent(e);
        }
    }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();  // the procedure decides; by default WM_CLOSE becomes IDCANCEL
        if (IsWindowEnabled(hwnd)) {
            QtCallback cb;
            SendMessage(hwnd, WM_CLOSE, 0, 0);
        }
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && wnd(hwnd)) {
            QtCallback cb;
            SendMessage(hwnd, WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
        }
    }
};

QFont dialog_font(const DLG_TEMPLATE* t)
{
    QFont f = QApplication::font();
    if (t->font && *t->font && t->pointsize > 0) {
        // In points: a larger font resolution makes every dialog larger alike,
        // as the dialog units follow the font.
        f = QFont(qstr(t->font));
        f.setPointSize(t->pointsize);
    }
    return f;
}

int mul_div(int v, int num, int den) { return (v * num + (v >= 0 ? den / 2 : -den / 2)) / den; }

bool modal_done(void* ctx)
{
    HWND h = (HWND)(uintptr_t)ctx;
    Wnd* w = wnd(h);
    return !w || w->ended;
}

HWND create_dialog(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    const DLG_TEMPLATE* t = find_dialog(name);
    if (!t)
        return 0;
    HWND top_owner = top_of(owner);
    Wnd* d = wnd_new(WK_DIALOG);
    HWND h = d->hwnd;
    d->cls = "#32770";
    d->dlgproc = proc;
    d->parent = top_owner;
    d->inst = inst;
    d->style = t->style;
    d->text = t->caption ? t->caption : "";
    d->modal = modal;

    install_dialog_navigation();
    QWidget* owner_widget = widget_of(top_owner);
    auto* q = new DialogWidget(h, owner_widget ? owner_widget->window() : nullptr);
    bind_widget(d, q);
    // Transient for its owner always; a modal one also modal to it, so that the
    // window manager keeps it above the owner and gives it the owner's clicks.
    if (modal && owner_widget)
        q->setWindowModality(Qt::WindowModal);
    // Focus marks show from the start, as the classic controls draw them.
    q->setAttribute(Qt::WA_KeyboardFocusChange, true);
    q->setWindowTitle(qstr(d->text));
    QFont f = dialog_font(t);
    q->setFont(f);
    QFontMetrics fm(f);
    d->base_x =
        (fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    d->base_y = fm.height();
    auto px = [d](int x, int y, int cx, int cy) {
        return QRect(mul_div(x, d->base_x, 4), mul_div(y, d->base_y, 8), mul_div(cx, d->base_x, 4),
                     mul_div(cy, d->base_y, 8));
    };
    QRect area = px(t->x, t->y, t->cx, t->cy);
    q->setFixedSize(area.size());
    // Placed from the owner's client area, as the template's position means.
    QPoint origin(0, 0);
    if (Wnd* o = wnd(top_owner); o && o->view) {
        QWidget* client = o->view->client ? o->view->client.data() : o->view->widget.data();
        if (client)
            origin = client->mapToGlobal(QPoint(0, 0));
    }
    q->move(origin + area.topLeft());
    d->rect = RECT{q->x(), q->y(), q->x() + area.width(), q->y() + area.height()};

    for (int i = 0; i < t->count; ++i) {
        const DLG_ITEM& it = t->items[i];
        create_control(h, it, q, px(it.x, it.y, it.cx, it.cy));
    }

    if (call_proc(d, WM_INITDIALOG, 0, param) && wnd(h)) {
        // TRUE: the focus goes to the first control the Tab key reaches.
        if (HWND first = first_tab_stop(h))
            SetFocus(first);
    }
    if (!(d = wnd(h)))
        return 0;
    if (!d->ended && (modal || (t->style & WS_VISIBLE)))
        ShowWindow(h, SW_SHOW);
    return h;
}

}  // namespace

void dialog_key(HWND dlg, int vk)
{
    Wnd* d = wnd(dlg);
    if (!d || d->kind != WK_DIALOG || !d->enabled)
        return;
    int id = vk == VK_ESCAPE ? IDCANCEL : IDOK;
    HWND ctl = GetDlgItem(dlg, id);
    if (vk == VK_RETURN) {
        // A push button with the focus is the one Enter presses; then the
        // default button; else IDOK.
        Wnd* focus = wnd(GetFocus());
        Wnd* def = nullptr;
        for (HWND c : d->children) {
            Wnd* w = wnd(c);
            if (w && w->ctl == CTL_PUSH && (w->style & 0x0F) == BS_DEFPUSHBUTTON)
                def = w;
        }
        Wnd* pick = focus && focus->parent == dlg && focus->ctl == CTL_PUSH ? focus : def;
        if (pick) {
            id = pick->id;
            ctl = pick->hwnd;
        }
    }
    if (ctl && (!IsWindowEnabled(ctl) || !IsWindowVisible(ctl)))
        return;  // the button it stands for is off
    SendMessage(dlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)ctl);
}

}  // namespace kp

using namespace kp;

INT_PTR DialogBoxParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param)
{
    if (!find_dialog(tmpl))
        return -1;
    HWND top = top_of(owner);
    bool disabled_owner = top && IsWindowEnabled(top);
    if (disabled_owner)
        EnableWindow(top, FALSE);
    HWND h = create_dialog(inst, tmpl, top, proc, param, true);
    bool completed = false;
    if (h) {
        QPointer<QWidget> shown = widget_of(h);
        modal_shown(shown, true);
        completed = run_nested_loop(modal_done, (void*)(uintptr_t)h);
        modal_shown(shown, false);
    }
    Wnd* d = wnd(h);
    INT_PTR result = d && d->ended ? d->result : -1;
    if (!completed)
        result = -1;  // the program is quitting: the dialog was not answered
    // The owner is enabled before the dialog goes, so it becomes active again.
    if (disabled_owner && IsWindow(top))
        EnableWindow(top, TRUE);
    if (d) {
        DestroyWindow(h);
        if (IsWindow(top))
            SetActiveWindow(top);
    }
    return result;
}

INT_PTR DialogBox(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc)
{
    return DialogBoxParam(inst, tmpl, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param)
{
    return create_dialog(inst, tmpl, owner, proc, param, false);
}

HWND CreateDialog(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc)
{
    return CreateDialogParam(inst, tmpl, owner, proc, 0);
}

BOOL EndDialog(HWND dlg, INT_PTR result)
{
    Wnd* d = wnd(dlg);
    if (!d || d->kind != WK_DIALOG)
        return FALSE;
    d->ended = true;
    d->result = result;
    // A modal dialog goes at once from the screen; its loop ends next.
    ShowWindow(dlg, SW_HIDE);
    wake_loop();
    return TRUE;
}
