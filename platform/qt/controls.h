// controls.h — the Qt widgets behind controls that need behaviour of their own,
// and what the dialog and control files share.
#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include "qt/view.h"

namespace kp {

// A scroll bar reports what the user does and moves only when the procedure
// sets its position.
class ScrollBar : public QScrollBar {
public:
    ScrollBar(HWND h, Qt::Orientation o, QWidget* parent) : QScrollBar(o, parent), hwnd(h) {}
    HWND hwnd;
    int wheel_rest = 0;  // wheel turns short of a notch
    void on_action(int action);
    void on_released();
    void end_action();         // SB_ENDSCROLL once the user lets go
    bool holds_mouse() const;  // pressed, tracking or repeating, until the release
    void let_go();             // as the user letting go of the button there

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

// A window that stops taking input (a box or a modal dialog opened over it)
// never sees the release of a press made in it: whatever of it holds the mouse
// lets go first, as if the user had let go there.
void let_go_of_mouse(QWidget* window);

// The style of every scroll bar: a square thumb over the whole track (classic.cpp).
QStyle* classic_bar_style();
// Where a bar's thumb is drawn, in the bar's own pixels.
QRect scroll_thumb_rect(QScrollBar* sb);

// A group box: a frame at half the caption's height, the caption on its line.
class GroupFrame : public QWidget {
public:
    explicit GroupFrame(QWidget* parent) : QWidget(parent) {}
    QString text;
    QRect frame_rect() const;    // the frame's outer edge, in the box's pixels
    QRect caption_rect() const;  // where the caption is written; empty for none

protected:
    void paintEvent(QPaintEvent* e) override;
};

// A single-line edit that reports gaining and losing the focus.
class LineEdit : public QLineEdit {
public:
    LineEdit(HWND h, QWidget* parent) : QLineEdit(parent), hwnd(h) {}
    HWND hwnd;

protected:
    bool event(QEvent* e) override;
};

// A simple combo box: an edit field over a list that is always shown.
class SimpleCombo : public QWidget {
public:
    SimpleCombo(HWND h, QWidget* parent) : QWidget(parent), hwnd(h)
    {
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(1);
        edit = new QLineEdit(this);
        list = new QListWidget(this);
        lay->addWidget(edit);
        lay->addWidget(list, 1);
        setFocusProxy(list);
    }
    HWND hwnd;
    QLineEdit* edit;
    QListWidget* list;
};

class ComboKeys : public QObject {
public:
    ComboKeys(HWND h, QObject* parent) : QObject(parent), hwnd(h) {}
    HWND hwnd;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
};

// Builds a control of a dialog from its template item (rectangle in pixels).
HWND create_control(HWND dlg, const DLG_ITEM& item, QWidget* parent, QRect r);
std::vector<Wnd*> radio_group(Wnd* w);
QWidget* control_widget(Wnd* w);
// A template item of a registered class (platform/qt/customctl.cpp).
HWND create_custom(HWND dlg, const WndClass* c, const DLG_ITEM& item, QRect r);
// BS_NOTIFY push buttons (platform/qt/notifybtn.cpp).
void report_press_release(QAbstractButton* b, HWND h);
// List boxes (platform/qt/listbox.cpp).
QWidget* make_list(Wnd* w, QWidget* parent);
void sync_list(Wnd* w);
// Report-style list views (platform/qt/listview.cpp).
QWidget* make_listview(Wnd* w, QWidget* parent);
// Enter and Escape in a dialog: the command they stand for.
void dialog_key(HWND dlg, int vk);
// Tab, Shift+Tab and the arrow keys among a dialog's controls (dlgnav.cpp).
void install_dialog_navigation();
// Where the Tab key first stops in a dialog (a radio group at its checked button).
HWND first_tab_stop(HWND dlg);
// Moves the focus to a control by the keyboard, so that it shows its focus mark.
void keyboard_focus(Wnd* w);
// The size of a check box's or radio button's mark at the dialog font's size.
int button_mark_size(const QWidget* w);

}  // namespace kp
