// uikeys.cpp — the test call that presses any key with any modifiers: a real
// Qt key event, so filters, accelerators and the focused control all see it.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "platform/uitest.h"
#include "qt/keys.h"
#include "qt/view.h"

using namespace kp;

namespace {

struct KeyName {
    int vk;
    int key;
};

// clang-format off
const KeyName Keys[] = {
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},       {VK_RETURN, Qt::Key_Return},
    {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt},
    {VK_ESCAPE, Qt::Key_Escape},  {VK_SPACE, Qt::Key_Space},   {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},  {VK_END, Qt::Key_End},       {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},      {VK_UP, Qt::Key_Up},         {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},      {VK_DELETE, Qt::Key_Delete},
};
// clang-format on

// What the key types, as the keyboard reports it with the event.
QString typed(int vk, UINT mods)
{
    if (mods & (MOD_CONTROL | MOD_ALT))
        return {};
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar((mods & MOD_SHIFT) ? vk : vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9' && !(mods & MOD_SHIFT))
        return QString(QChar(vk));
    if (vk == VK_SPACE)
        return QStringLiteral(" ");
    return {};
}

}  // namespace

namespace kp {

int qt_key_of_vk(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;  // Qt's codes for these are their ASCII codes too
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    for (const KeyName& k : Keys)
        if (k.vk == vk)
            return k.key;
    return 0;
}

int vk_of_qt_key(int key)
{
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    if (key == Qt::Key_Enter)
        return VK_RETURN;  // the keypad's Enter
    if (key == Qt::Key_Backtab)
        return VK_TAB;  // Shift+Tab
    for (const KeyName& k : Keys)
        if (k.key == key)
            return k.vk;
    return 0;
}

}  // namespace kp

BOOL UiKeyEx(HWND hwnd, int vk, UINT mods, int action)
{
    QWidget* win = widget_of(hwnd);
    int key = qt_key_of_vk(vk);
    if (!win || !key || action < UIKEY_TAP || action > UIKEY_REPEAT)
        return FALSE;
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != win->window())
        target = win;
    Qt::KeyboardModifiers m = Qt::NoModifier;
    if (mods & MOD_ALT)
        m |= Qt::AltModifier;
    if (mods & MOD_CONTROL)
        m |= Qt::ControlModifier;
    if (mods & MOD_SHIFT)
        m |= Qt::ShiftModifier;
    QString text = typed(vk, mods);
    QtCallback cb;
    QPointer<QWidget> guard(target);
    if (action != UIKEY_UP) {
        QKeyEvent press(QEvent::KeyPress, key, m, text, action == UIKEY_REPEAT);
        QApplication::sendEvent(target, &press);
    }
    if (guard && (action == UIKEY_TAP || action == UIKEY_UP)) {
        QKeyEvent release(QEvent::KeyRelease, key, m, text);
        QApplication::sendEvent(target, &release);
    }
    return TRUE;
}
