// accel.cpp — accelerator tables: one filter over the whole application sees
// every key before the focused control does, and a key that matches the table
// of its window becomes that window's WM_COMMAND, in modal and modeless windows
// alike.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <map>
#include <vector>

#include "qt/keys.h"
#include "qt/view.h"

namespace kp {

namespace {

std::map<HACCEL, std::vector<ACCEL>> Tables;
std::map<HWND, HACCEL> Window_tables;

// A key held down that was an accelerator: its release belongs to it too,
// whatever modifiers are up by then.
struct Held {
    HWND top;
    ACCEL entry;
};
std::map<int, Held> Down;  // by Qt key

BYTE modifier_flags(Qt::KeyboardModifiers m)
{
    BYTE f = 0;
    if (m & Qt::ShiftModifier)
        f |= FSHIFT;
    if (m & Qt::ControlModifier)
        f |= FCONTROL;
    if (m & Qt::AltModifier)
        f |= FALT;
    return f;
}

// The window whose table a key in this widget is for: the dialog or top window
// it sits in, if it has a table and is enabled.
HWND owner_of(QObject* obj, const std::vector<ACCEL>** table)
{
    if (!obj->isWidgetType())
        return 0;
    // The key's window must be the dialog or top window itself: a box, a file
    // dialog or an open menu over it takes its keys as it is.
    QWidget* window = static_cast<QWidget*>(obj)->window();
    HWND top = (HWND)window->property("kp_hwnd").toUInt();
    if (!top || widget_of(top) != window)
        return 0;
    auto it = Window_tables.find(top);
    if (it == Window_tables.end())
        return 0;
    auto t = Tables.find(it->second);
    if (t == Tables.end() || !IsWindowEnabled(top))
        return 0;  // a disabled window (a modal dialog is open on it) gets none
    *table = &t->second;
    return top;
}

const ACCEL* match(const std::vector<ACCEL>& table, const QKeyEvent* e)
{
    BYTE mods = modifier_flags(e->modifiers());
    int vk = vk_of_qt_key(e->key());
    for (const ACCEL& a : table) {
        if (a.fVirt & FVIRTKEY) {
            if (vk && a.key == vk && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods)
                return &a;
        } else if (!e->text().isEmpty() && e->text().at(0).unicode() == a.key &&
                   !(mods & (FCONTROL | FALT))) {
            return &a;  // a character: whatever Shift it took to type it
        }
    }
    return nullptr;
}

void command(HWND top, WORD cmd, WORD how)
{
    QtCallback cb;
    if (IsWindow(top))
        SendMessage(top, WM_COMMAND, MAKELONG(cmd, how), 0);
}

class AccelFilter : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (t == QEvent::KeyRelease) {
            auto held = Down.find(k->key());
            if (held == Down.end())
                return false;
            if (k->isAutoRepeat())
                return true;  // the keyboard's repeat, not the user letting go
            Held h = held->second;
            Down.erase(held);
            if (h.entry.fVirt & FRELEASE)
                command(h.top, h.entry.cmd, ACCEL_RELEASED);
            return true;
        }
        const std::vector<ACCEL>* table = nullptr;
        HWND top = owner_of(obj, &table);
        const ACCEL* a = top ? match(*table, k) : nullptr;
        if (!a)
            return false;
        if (t == QEvent::ShortcutOverride) {
            e->accept();  // ours as a key press, not any widget's shortcut
            return true;
        }
        if (k->isAutoRepeat() && (a->fVirt & FNOREPEAT))
            return true;
        ACCEL entry = *a;  // the procedure may change the table
        Down[k->key()] = Held{top, entry};
        command(top, entry.cmd, ACCEL_PRESSED);
        return true;
    }
};

void install_filter()
{
    static AccelFilter* f = nullptr;
    if (!f && qApp) {
        f = new AccelFilter;
        qApp->installEventFilter(f);
    }
}

}  // namespace

}  // namespace kp

using namespace kp;

HACCEL CreateAcceleratorTable(const ACCEL* entries, int n)
{
    if (!entries || n <= 0)
        return 0;
    HACCEL h = new_handle();
    Tables[h].assign(entries, entries + n);
    return h;
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    if (!Tables.erase(table))
        return FALSE;
    std::erase_if(Window_tables, [&](const auto& kv) { return kv.second == table; });
    return TRUE;
}

BOOL SetWindowAccelerators(HWND top, HACCEL table)
{
    Wnd* w = wnd(top);
    if (!w || w->kind == WK_CONTROL || (table && !Tables.count(table)))
        return FALSE;
    std::erase_if(Window_tables, [](const auto& kv) { return !wnd(kv.first); });
    if (table)
        Window_tables[top] = table;
    else
        Window_tables.erase(top);
    install_filter();
    return TRUE;
}
