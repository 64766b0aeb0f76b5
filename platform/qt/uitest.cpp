// uitest.cpp — the test-facing calls: acting as the user, waiting, grabbing.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>

#include "platform/uitest.h"
#include "qt/controls.h"
#include "qt/paint.h"

namespace kp {
// Lets a test act as the user on the Qt widgets behind Win32-style handles, and read back what
// they show. The calls that take a dialog and a control ID look the widget up from the handle;
// those that act on it first go through reachable_control, so a hidden or disabled control gives
// FALSE. An action keeps a QtCallback alive while it drives the widget, and the program's own
// handlers run before the call returns. Such a handler may close the window, which is why handles
// are looked up again between steps. The grabbing calls first let pending paints happen, then copy
// pixels.
bool qt_menu_command(HWND h, UINT id);
int file_dialog_listing(char* buf, int max);
bool file_dialog_choose(const char* name);
}  // namespace kp

using namespace kp;

// The cast makes large timeouts negative: 0xFFFFFFFF reaches next_message as -1. A null msg also
// gives -1, without waiting.
int UiWaitMessage(LPMSG msg, DWORD timeout_ms)
{
    if (!msg)
        return -1;
    return next_message(msg, (int)timeout_ms);
}

BOOL UiMenuCommand(HWND hwnd, UINT id) { return qt_menu_command(hwnd, id); }

// Presses a button in the innermost prompt, named by the result it stands for. FALSE means that no
// prompt is open or that it did not take the click; ShownPrompt::click refuses unless a prompt
// overrides it.
BOOL UiBoxClick(int id)
{
    ShownPrompt* p = innermost_prompt();
    if (!p)
        return FALSE;
    QtCallback cb;
    return p->click(id);
}

int UiFileDialogListing(char* buf, int max) { return file_dialog_listing(buf, max); }
BOOL UiFileDialogChoose(const char* name) { return name && file_dialog_choose(name); }

// ---------------------------------------------------------------- dialogs

static Wnd* reachable_control(HWND dlg, int id, int kind)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    // A control can be enabled while its dialog is not, as when a modal box blocks the dialog, so
    // both are asked.
    if (!w || !IsWindowVisible(w->hwnd) || !w->enabled || !IsWindowEnabled(dlg))
        return nullptr;
    // CTL_NONE stands for any kind here. The whole "or" is the condition, so w comes back when
    // either half holds.
    return kind == CTL_NONE || w->ctl == kind ? w : nullptr;
}

BOOL UiClick(HWND dlg, int id)
{
    Wnd* w = reachable_control(dlg, id, CTL_NONE);
    // The cast gives null for a widget that is no button, so clicking a label or an edit returns
    // FALSE.
    auto* b = w ? qobject_cast<QAbstractButton*>(widget_of(w->hwnd)) : nullptr;
    if (!b)
        return FALSE;
    QtCallback cb;
    // The handlers run inside click() and may destroy the dialog, so neither w nor b is used after
    // it.
    b->click();
    return TRUE;
}

BOOL UiScroll(HWND dlg, int id, int code, int thumb)
{
    Wnd* w = reachable_control(dlg, id, CTL_SCROLL);
    // The static cast rests on CTL_SCROLL having been checked by reachable_control; with another
    // kind passed there it would be wrong.
    auto* sb = w ? static_cast<ScrollBar*>(widget_of(w->hwnd)) : nullptr;
    if (!sb)
        return FALSE;
    // Kept apart from w, which may be gone once a handler has run; wnd(h) then tells whether the
    // bar still exists.
    HWND h = w->hwnd;
    QtCallback cb;
    switch (code) {
    case SB_LINEUP:
        sb->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case SB_LINEDOWN:
        sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case SB_PAGEUP:
        sb->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case SB_PAGEDOWN:
        sb->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case SB_TOP:
        sb->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case SB_BOTTOM:
        sb->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // Press the thumb, drag it, let go.
        sb->setSliderDown(true);
        // Qt limits the position to the bar's range, so with a range of 0..100 a thumb of 150
        // lands on 100.
        sb->setSliderPosition(thumb);
        if (wnd(h))
            sb->setSliderDown(false);
        break;
    default:
        // An unknown code leaves before end_action, as no scrolling took place.
        return FALSE;
    }
    if (wnd(h))
        sb->end_action();
    return TRUE;
}

BOOL UiComboSelect(HWND dlg, int id, int index)
{
    Wnd* w = reachable_control(dlg, id, CTL_COMBO);
    if (!w || index < 0 || index >= (int)w->items.size())
        return FALSE;
    QWidget* q = widget_of(w->hwnd);
    QtCallback cb;
    if (auto* combo = qobject_cast<QComboBox*>(q)) {
        {
            // Keeps setCurrentIndex from announcing the change itself. The inner block ends before
            // "activated" is sent, because a blocked combo would swallow that signal too.
            QSignalBlocker b(combo);
            combo->setCurrentIndex(index);
        }
        // What the list does when the user picks an item.
        QMetaObject::invokeMethod(combo, "activated", Qt::DirectConnection, Q_ARG(int, index));
        return TRUE;
    }
    if (auto* simple = dynamic_cast<SimpleCombo*>(q)) {
        // Signals are not blocked here: the row change is itself the report. Choosing the row that
        // is already current changes nothing, so it reports nothing.
        simple->list->setCurrentRow(index);
        return TRUE;
    }
    return FALSE;
}

static QLineEdit* typing_target(Wnd* w)
{
    QWidget* q = widget_of(w->hwnd);
    if (auto* e = qobject_cast<QLineEdit*>(q))
        return e;
    // A combo that only offers a list has no text field to type in, and UiType then returns FALSE.
    if (auto* combo = qobject_cast<QComboBox*>(q))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (auto* simple = dynamic_cast<SimpleCombo*>(q))
        return simple->edit;
    return nullptr;
}

BOOL UiType(HWND dlg, int id, const char* text)
{
    Wnd* w = reachable_control(dlg, id, CTL_NONE);
    QLineEdit* e = w ? typing_target(w) : nullptr;
    if (!e || !text)
        return FALSE;
    HWND h = w->hwnd;
    QtCallback cb;
    // Focus by Tab would make a QLineEdit select its whole text, and the first character would
    // replace it. With the mouse reason the text stays, and typing adds to it.
    e->setFocus(Qt::MouseFocusReason);
    // Works by UTF-16 units, so a character beyond U+FFFF is sent as two key presses. The key code
    // is 0 because the edit takes what it inserts from the event's text.
    for (QChar c : QString::fromUtf8(text)) {
        // A handler for an earlier character may have closed the window. Typing stops there, and
        // the call still returns TRUE.
        if (!wnd(h))
            break;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
        QApplication::sendEvent(e, &release);
    }
    return TRUE;
}

BOOL UiKey(HWND hwnd, int vk)
{
    QWidget* win = widget_of(hwnd);
    if (!win || !IsWindowEnabled(top_of(hwnd)))
        return FALSE;
    // Other virtual keys map to 0 and are refused below; plain text goes through UiType.
    int key = vk == VK_RETURN   ? Qt::Key_Return
              : vk == VK_ESCAPE ? Qt::Key_Escape
              : vk == VK_TAB    ? Qt::Key_Tab
                                : 0;
    if (!key)
        return FALSE;
    QWidget* target = QApplication::focusWidget();
    // Focus in another window must not receive this window's key, so the window's own widget takes
    // it instead.
    if (!target || target->window() != win->window())
        target = win;
    QtCallback cb;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // Escape or Return may close the dialog and delete the target during the press. The guard then
    // turns null and the release is dropped.
    QPointer<QWidget> guard(target);
    QApplication::sendEvent(target, &press);
    if (guard)
        QApplication::sendEvent(target, &release);
    return TRUE;
}

BOOL UiClose(HWND hwnd)
{
    QWidget* q = widget_of(top_of(hwnd));
    if (!q || !q->isWindow())
        return FALSE;
    QtCallback cb;
    // The window may refuse the close event; TRUE says that it was asked, not that it closed.
    q->close();
    return TRUE;
}

BOOL UiGrab(HWND hwnd, const char* png_path)
{
    QWidget* q = widget_of(hwnd);
    if (!q || !png_path)
        return FALSE;
    paint_tree_now(hwnd);  // what the procedures still owe the screen
    qt_poll();             // pending layout and updates first
    return q->grab().save(QString::fromUtf8(png_path), "PNG");
}

// Draws the windows in the order given, later ones over earlier ones, so the caller lists them
// from back to front. Hidden or unknown windows are skipped, and n = 0 saves the bare background.
BOOL UiGrabScreen(const HWND* windows, int n, const char* png_path)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !png_path || (n > 0 && !windows))
        return FALSE;
    QImage canvas(screen->geometry().size(), QImage::Format_RGB32);
    canvas.fill(QColor(0x3a, 0x6e, 0xa5));  // a desktop's plain blue
    QPainter p(&canvas);
    for (int i = 0; i < n; i++) {
        QWidget* q = widget_of(windows[i]);
        if (!q || !q->isVisible())
            continue;
        paint_tree_now(windows[i]);
        qt_poll();
        QRect g = q->frameGeometry();
        p.drawPixmap(g.topLeft(), q->grab());
        p.setPen(Qt::black);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so a 100 by
        // 50 frame is outlined as 99 by 49 to stay inside.
        p.drawRect(g.adjusted(0, 0, -1, -1));  // where one window ends and the next begins
    }
    p.end();
    return canvas.save(QString::fromUtf8(png_path), "PNG");
}

BOOL UiGrabPixels(HWND hwnd, int* width, int* height, DWORD* rgb, int max)
{
    QWidget* q = widget_of(hwnd);
    if (!q || !width || !height || !rgb)
        return FALSE;
    qt_poll();
    QImage img = q->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture in device-independent pixels, as the dialog units lay it out.
    if (img.devicePixelRatio() != 1.0)
        img = img.scaled(q->size());
    *width = img.width();
    *height = img.height();
    // Width and height are already set, so a caller whose buffer is too small can read the size
    // needed and call again: 400 by 300 needs max to be at least 120000.
    if ((long)img.width() * img.height() > max)
        return FALSE;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Rows are packed without gaps. The mask drops the unused top byte, so 0xFF3A6EA5 becomes
        // 0x3A6EA5, with red in the high byte, the reverse of a COLORREF.
        for (int x = 0; x < img.width(); ++x)
            rgb[(size_t)y * img.width() + x] = row[x] & 0xFFFFFF;
    }
    return TRUE;
}

// Reads what the screen holds for the widget, where UiGrabPixels has the widget draw itself anew.
// A paint that never reached the screen therefore shows up as a difference between the two.
BOOL UiScreenPixels(HWND hwnd, int* width, int* height, DWORD* rgb, int max)
{
    QWidget* q = widget_of(hwnd);
    if (!q || !width || !height || !rgb || !q->isVisible())
        return FALSE;
    qt_poll();  // the repaints asked for reach the window's backing store
    QWidget* top = q->window();
    QScreen* screen = top->screen();
    if (!screen)
        return FALSE;
    // grabWindow counts from the corner of the top window, so the control's place is worked out
    // relative to that.
    QPoint at = q->mapTo(top, QPoint(0, 0));
    QImage img = screen->grabWindow(top->winId(), at.x(), at.y(), q->width(), q->height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
    // A platform that does not let a window be read gives a null picture.
    if (img.isNull())
        return FALSE;
    if (img.devicePixelRatio() != 1.0 || img.size() != q->size())
        img = img.scaled(q->size());
    *width = img.width();
    *height = img.height();
    if ((long)img.width() * img.height() > max)
        return FALSE;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            rgb[(size_t)y * img.width() + x] = row[x] & 0xFFFFFF;
    }
    return TRUE;
}

// Goes round reachable_control, so hidden and disabled bars can be read too. The slider position
// follows the thumb during a drag; -1 means there is no such bar.
int UiScrollShown(HWND dlg, int id)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    auto* sb = w && w->ctl == CTL_SCROLL ? static_cast<ScrollBar*>(widget_of(w->hwnd)) : nullptr;
    return sb ? sb->sliderPosition() : -1;
}

void UiLiveCounts(UI_LIVE_COUNTS* counts)
{
    if (!counts)
        return;
    *counts = UI_LIVE_COUNTS{};
    for (HWND h : wnd_all()) {
        // A handle without a Wnd is not counted, and whatever is not a control counts as a window.
        if (Wnd* w = wnd(h))
            ++(w->kind == WK_CONTROL ? counts->controls : counts->windows);
    }
    counts->painting = gdi_live_count();
    // Takes in the helper widgets Qt makes inside others, so it need not equal controls plus
    // windows.
    counts->widgets = (long)QApplication::allWidgets().size();
}

BOOL UiScrollHeld(HWND dlg, int id)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    auto* sb = w && w->ctl == CTL_SCROLL ? static_cast<ScrollBar*>(widget_of(w->hwnd)) : nullptr;
    return sb && sb->holds_mouse();
}
