// controls.cpp — the dialog controls as Qt widgets: building them from template
// items, showing the state the program sets (silently), and turning the user's
// actions into the notifications the dialog procedure expects.
#include <strings.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "qt/controls.h"

namespace kp {

// ---------------------------------------------------------------- helpers

void notify_parent(HWND ctl, int code)
{
    // An unknown handle or a control without a parent sends nothing, so handlers may call this
    // without checking first.
    Wnd* w = wnd(ctl);
    if (!w || !w->parent)
        return;
    // The id goes in the low word and the code in the high word, as WM_COMMAND packs them. The
    // procedure runs before this returns and may destroy the control, so a caller must look its
    // handle up again before using the Wnd.
    SendMessage(w->parent, WM_COMMAND, MAKELONG(w->id, code), (LPARAM)ctl);
}

// The low four bits hold one button type as a number, not as separate flags, so they are compared
// whole.
static int button_type(const Wnd* w) { return (int)(w->style & 0x0F); }

// "&Open" shows as "Open" with O underlined; a static label has no mnemonic of
// its own, so the marks are taken out (&& stays one &).
static QString without_mnemonics(const std::string& s)
{
    QString out;
    QString in = qstr(s);
    for (qsizetype i = 0; i < in.size(); ++i) {
        // The mark is skipped and the character after it is copied unseen, so "A && B" gives "A &
        // B". A lone & at the very end has nothing to mark and stays.
        if (in[i] == '&' && i + 1 < in.size()) {
            ++i;
        }
        out += in[i];
    }
    return out;
}

// The radio buttons of w's group: from the WS_GROUP item at or before it up to
// the next WS_GROUP item.
std::vector<Wnd*> radio_group(Wnd* w)
{
    std::vector<Wnd*> out;
    Wnd* d = wnd(w->parent);
    if (!d)
        return out;
    auto& kids = d->children;
    auto me = std::find(kids.begin(), kids.end(), w->hwnd);
    if (me == kids.end())
        return out;
    auto first = me;
    // Going back stops at the nearest WS_GROUP item, w itself included, or at the dialog's first
    // child when none has the style.
    while (first != kids.begin()) {
        Wnd* c = wnd(*first);
        if (c && (c->style & WS_GROUP))
            break;
        --first;
    }
    for (auto it = first; it != kids.end(); ++it) {
        Wnd* c = wnd(*it);
        if (!c)
            continue;
        // The first item's own WS_GROUP must not end the walk. With A (WS_GROUP), B, C and OK
        // (WS_GROUP), asking for B starts at A and stops at OK, giving A, B, C.
        if (it != first && (c->style & WS_GROUP))
            break;
        // Other kinds of control inside the group are passed over without ending it.
        if (c->ctl == CTL_RADIO)
            out.push_back(c);
    }
    return out;
}

// Null while the control has no view; callers test for that before they touch the widget.
QWidget* control_widget(Wnd* w) { return w->view ? w->view->widget.data() : nullptr; }
static QWidget* widget(Wnd* w) { return control_widget(w); }

// ---------------------------------------------------------------- showing state

static void sync_combo(Wnd* w)
{
    QWidget* q = widget(w);
    if (auto* cb = qobject_cast<QComboBox*>(q)) {
        QSignalBlocker b(cb);
        if (cb->count() != (int)w->items.size()) {
            cb->clear();
            for (auto& it : w->items)
                cb->addItem(qstr(it));
        } else {
            for (int i = 0; i < cb->count(); ++i)
                if (cb->itemText(i) != qstr(w->items[(size_t)i]))
                    cb->setItemText(i, qstr(w->items[(size_t)i]));
        }
        if (cb->currentIndex() != w->cursel)
            cb->setCurrentIndex(w->cursel);
        if (cb->isEditable() && cb->lineEdit()->text() != qstr(w->text)) {
            QSignalBlocker e(cb->lineEdit());
            cb->lineEdit()->setText(qstr(w->text));
        }
        if (cb->isEditable())
            cb->lineEdit()->setMaxLength(w->limit > 0 ? w->limit : 32767);
    } else if (auto* box = dynamic_cast<SimpleCombo*>(q)) {
        QSignalBlocker b1(box->list), b2(box->edit);
        if (box->list->count() != (int)w->items.size()) {
            box->list->clear();
            for (auto& it : w->items)
                box->list->addItem(qstr(it));
        } else {
            for (int i = 0; i < box->list->count(); ++i)
                if (box->list->item(i)->text() != qstr(w->items[(size_t)i]))
                    box->list->item(i)->setText(qstr(w->items[(size_t)i]));
        }
        if (box->list->currentRow() != w->cursel)
            box->list->setCurrentRow(w->cursel);
        if (w->cursel >= 0)
            box->list->scrollToItem(box->list->item(w->cursel));
        else
            box->list->clearSelection();
        if (box->edit->text() != qstr(w->text))
            box->edit->setText(qstr(w->text));
        box->edit->setMaxLength(w->limit > 0 ? w->limit : 32767);
    }
}

// How many windows hold their showing: while none does, no control looks up its dialog.
static int Held_windows = 0;

static bool held(const Wnd* w)
{
    if (Held_windows == 0)
        return false;
    if (w->redraw_off)
        return true;
    const Wnd* d = w->kind == WK_CONTROL ? wnd(w->parent) : nullptr;
    return d != nullptr && d->redraw_off;
}

void qt_set_redraw(Wnd* w, bool on)
{
    if (w->redraw_off == !on)
        return;
    w->redraw_off = !on;
    Held_windows += on ? -1 : 1;
    if (!on)
        return;
    // A list refilled while held is compared with what it shows once, here,
    // instead of being rebuilt at every string added.
    if (w->sync_owed && w->kind == WK_CONTROL) {
        w->sync_owed = false;
        qt_sync_control(w);
    }
    for (HWND h : std::vector<HWND>(w->children)) {
        Wnd* c = wnd(h);
        if (c != nullptr && c->sync_owed && !c->redraw_off) {
            c->sync_owed = false;
            qt_sync_control(c);
        }
    }
}

void qt_forget_redraw(Wnd* w)
{
    if (w->redraw_off)
        --Held_windows;
    w->redraw_off = false;
}

void qt_sync_control(Wnd* w)
{
    if (held(w)) {
        w->sync_owed = true;
        return;
    }
    QWidget* q = widget(w);
    if (!q)
        return;
    QSignalBlocker block(q);
    switch (w->ctl) {
    case CTL_STATIC: {
        // Only a text that differs: every setter tells Qt's accessibility too.
        auto* l = static_cast<QLabel*>(q);
        QString t = without_mnemonics(w->text);
        if (l->text() != t)
            l->setText(t);
        break;
    }
    case CTL_GROUP:
        static_cast<GroupFrame*>(q)->text = qstr(w->text);
        q->update();
        break;
    case CTL_PUSH:
    case CTL_CHECK:
    case CTL_RADIO: {
        auto* b = static_cast<QAbstractButton*>(q);
        QString t = qstr(w->text);
        if (b->text() != t)
            b->setText(t);
        if (w->ctl != CTL_PUSH && b->isChecked() != (w->check == BST_CHECKED))
            b->setChecked(w->check == BST_CHECKED);
        break;
    }
    case CTL_SCROLL: {
        auto* sb = static_cast<ScrollBar*>(q);
        sb->setRange(w->smin, w->smax);
        if (!sb->isSliderDown())  // while dragged, the thumb stays under the mouse
            sb->setValue(w->spos);
        break;
    }
    case CTL_COMBO:
        sync_combo(w);
        break;
    case CTL_LIST:
        sync_list(w);
        break;
    case CTL_EDIT: {
        auto* e = static_cast<QLineEdit*>(q);
        e->setMaxLength(w->limit > 0 ? w->limit : 32767);
        if (e->text() != qstr(w->text))
            e->setText(qstr(w->text));
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- user actions

static void user_clicked(HWND h)
{
    QtCallback cb;
    Wnd* w = wnd(h);
    if (!w)
        return;
    int type = button_type(w);
    // Qt has already flipped its own mark by now. The state that counts is w->check, changed here
    // for the automatic types and then written back over whatever Qt shows.
    if (w->ctl == CTL_CHECK && type == BS_AUTOCHECKBOX) {
        w->check = w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (w->ctl == CTL_RADIO && type == BS_AUTORADIOBUTTON) {
        // The group includes w, so this one loop checks the clicked button and clears its
        // automatic neighbours; radio buttons of the plain type keep their state.
        for (Wnd* r : radio_group(w)) {
            if (button_type(r) != BS_AUTORADIOBUTTON)
                continue;
            r->check = r == w ? BST_CHECKED : BST_UNCHECKED;
            qt_sync_control(r);
        }
    }
    // Plain check boxes and radio buttons leave their state to the procedure.
    qt_sync_control(w);
    // Sent last, so that BM_GETCHECK inside the procedure already gives the new state, and so that
    // w is not used once the procedure has run.
    notify_parent(h, BN_CLICKED);
}

// Mouse, keys and wheel all end up here. The bar's position is not stored: the procedure gets the
// code and sets the position itself if it wants the bar to move.
static void user_scrolled(HWND h, int code, int pos)
{
    QtCallback cb;
    Wnd* w = wnd(h);
    if (!w || !w->parent)
        return;
    // Tracking marks an action that still owes its SB_ENDSCROLL; end_action reads it.
    if (code != SB_ENDSCROLL)
        w->tracking = true;
    else
        w->tracking = false;
    UINT msg = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(w->parent, msg, MAKELONG(code, pos), (LPARAM)h);
    // The bar shows what the procedure set, not where the user pushed it.
    if ((w = wnd(h)) != nullptr)
        qt_sync_control(w);
}

// Qt emits actionTriggered after moving the slider position but before taking it over as the
// value. Setting the value to w->spos in between, as the sync does, cancels Qt's own step.
void ScrollBar::on_action(int action)
{
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        // A move counts as a drag just while the thumb is held. Other moves keep code at -1 and
        // are undone below.
        if (isSliderDown())
            code = SB_THUMBTRACK;
        break;
    default:
        break;
    }
    // With nothing to report, the bar is put back to the program's position, so it cannot show a
    // move the procedure never heard of.
    if (code < 0) {
        if (Wnd* w = wnd(hwnd))
            qt_sync_control(w);
        return;
    }
    // Thumb tracking carries a position; for lines, pages and ends the procedure works out the new
    // one from its own.
    user_scrolled(hwnd, code, code == SB_THUMBTRACK ? sliderPosition() : 0);
}

// Qt has already marked the thumb as up when this signal comes, so the sync in user_scrolled can
// now set it to the procedure's position.
void ScrollBar::on_released() { user_scrolled(hwnd, SB_THUMBPOSITION, sliderPosition()); }

// The tracking test keeps a release with no action before it, or a second release, from sending
// SB_ENDSCROLL.
void ScrollBar::end_action()
{
    Wnd* w = wnd(hwnd);
    if (w && w->tracking)
        user_scrolled(hwnd, SB_ENDSCROLL, 0);
}

bool ScrollBar::holds_mouse() const
{
    return isSliderDown() || repeatAction() != QAbstractSlider::SliderNoAction;
}

void ScrollBar::let_go()
{
    if (!holds_mouse())
        return;
    QPointF at = mapFromGlobal(QCursor::pos());
    QMouseEvent up(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    mouseReleaseEvent(&up);
}

void let_go_of_mouse(QWidget* window)
{
    if (!window)
        return;
    // Ours only: ScrollBar has no meta-object of its own, so findChildren would
    // also hand back the bars inside Qt's own views (lists, file dialogs).
    for (QScrollBar* q : window->findChildren<QScrollBar*>())
        if (auto* sb = dynamic_cast<ScrollBar*>(q))
            sb->let_go();
    // A window of the program's own that took the capture is told, and loses it.
    HWND c = GetCapture();
    if (c && widget_of(top_of(c)) == window) {
        SendMessage(c, WM_CANCELMODE, 0, 0);
        if (GetCapture() == c)
            ReleaseCapture();
    }
}

void ScrollBar::mousePressEvent(QMouseEvent* e)
{
    // A bar the Tab key stops at takes the focus on a click, as the classic one.
    if ((focusPolicy() & Qt::ClickFocus) && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    // The base class finds the arrow, trough or thumb under the mouse and triggers its action,
    // which comes back through on_action.
    QScrollBar::mousePressEvent(e);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class goes first because it emits sliderReleased: SB_THUMBPOSITION must reach the
    // procedure before SB_ENDSCROLL.
    QScrollBar::mouseReleaseEvent(e);
    end_action();
}

// The keys of a focused bar send what its arrows, trough and ends send with the
// mouse; letting go of the key ends the action.
static int scroll_code_of_key(int key)
{
    // Both arrow pairs work whatever the bar's direction.
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        return SB_LINEUP;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return SB_LINEDOWN;
    case Qt::Key_PageUp:
        return SB_PAGEUP;
    case Qt::Key_PageDown:
        return SB_PAGEDOWN;
    case Qt::Key_Home:
        return SB_TOP;
    case Qt::Key_End:
        return SB_BOTTOM;
    default:
        return -1;
    }
}

void ScrollBar::keyPressEvent(QKeyEvent* e)
{
    // Shift is not among the tested modifiers, so Shift with an arrow still scrolls.
    int code = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)
                   ? -1
                   : scroll_code_of_key(e->key());
    if (code < 0) {
        e->ignore();  // Enter, Escape and the rest belong to the dialog
        return;
    }
    e->accept();
    // The base class is not called for these keys; it would trigger the same action again through
    // on_action.
    user_scrolled(hwnd, code, 0);
}

void ScrollBar::keyReleaseEvent(QKeyEvent* e)
{
    // Modifiers are not looked at here, so an action still ends if Ctrl went down while the arrow
    // was held.
    if (scroll_code_of_key(e->key()) < 0) {
        e->ignore();
        return;
    }
    e->accept();
    // A held key repeats as release and press pairs; just the real release ends the action.
    if (!e->isAutoRepeat())
        end_action();
}

void ScrollBar::wheelEvent(QWheelEvent* e)
{
    // A notch (120) is a line, as the arrows give it; finer wheels add up to one.
    int dy = e->angleDelta().y() ? e->angleDelta().y() : -e->angleDelta().x();
    e->accept();
    // Three turns of 50 add up to 150, which sends one line up and keeps 30 for later. A single
    // turn of -240 sends two lines down and keeps nothing.
    wheel_rest += dy;
    HWND h = hwnd;
    bool moved = false;
    while ((wheel_rest >= 120 || wheel_rest <= -120) && wnd(h)) {
        user_scrolled(h, wheel_rest > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        wheel_rest -= wheel_rest > 0 ? 120 : -120;
        moved = true;
    }
    // However many lines the turn gave, one SB_ENDSCROLL closes them.
    if (moved && wnd(h))
        end_action();
}

static void user_chose(HWND h, int index)
{
    QtCallback cb;
    Wnd* w = wnd(h);
    // The index is -1 when a list loses its current row; that is no choice and leaves the state
    // alone.
    if (!w || index < 0 || index >= (int)w->items.size())
        return;
    // Picking the selected item again still restores its text in the edit field, but sends no
    // CBN_SELCHANGE. The comparison must come before cursel is overwritten.
    bool changed = w->cursel != index;
    w->cursel = index;
    w->text = w->items[(size_t)index];
    qt_sync_control(w);
    if (changed)
        notify_parent(h, CBN_SELCHANGE);
}

static void user_edited(HWND h, const QString& text)
{
    QtCallback cb;
    Wnd* w = wnd(h);
    if (!w)
        return;
    // The widget already shows this text, so no sync follows.
    w->text = cstr(text);
    if (w->ctl != CTL_EDIT)
        return;  // a combo box's edit field changes nothing
    // Set before the notifications, so that a procedure asking EM_GETMODIFY during EN_CHANGE gets
    // the new answer.
    w->modified = true;
    notify_parent(h, EN_UPDATE);
    notify_parent(h, EN_CHANGE);
}

bool LineEdit::event(QEvent* e)
{
    // QLineEdit handles the focus change first, so the procedure finds the widget in its new
    // state. A control that wnd no longer knows reports nothing.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        bool in = e->type() == QEvent::FocusIn;
        bool r = QLineEdit::event(e);
        QtCallback cb;
        if (wnd(hwnd))
            notify_parent(hwnd, in ? EN_SETFOCUS : EN_KILLFOCUS);
        return r;
    }
    return QLineEdit::event(e);
}

// Enter in a combo box's edit field is the dialog's Enter, not a choice.
bool ComboKeys::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        int k = static_cast<QKeyEvent*>(e)->key();
        // Returning true keeps the key from the line edit. QComboBox would otherwise look the
        // typed text up among its items and might activate one.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            QtCallback cb;
            dialog_key(top_of(hwnd), VK_RETURN);
            return true;
        }
    }
    return QObject::eventFilter(obj, e);
}

// ---------------------------------------------------------------- building

int button_mark_size(const QWidget* w)
{
    // Ten pixels at 96 dots per inch, as the templates leave room for; more at a
    // larger font resolution.
    int dpi = w ? w->logicalDpiY() : 96;
    // Adding 48, half of 96, rounds to the nearest pixel: 120 dots per inch give 1248 / 96 = 13,
    // and 144 give 15. At 72 the quotient is 8 and the minimum of 10 applies.
    return std::max(10, (10 * dpi + 48) / 96);
}

static int control_kind(const char* cls, DWORD style)
{
    if (same_name(cls, "BUTTON")) {
        switch (style & 0x0F) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return CTL_CHECK;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return CTL_RADIO;
        case BS_GROUPBOX:
            return CTL_GROUP;
        default:
            return CTL_PUSH;
        }
    }
    if (same_name(cls, "STATIC"))
        return (style & 0x0F) == SS_ICON ? CTL_ICON : CTL_STATIC;
    if (same_name(cls, "SCROLLBAR"))
        return CTL_SCROLL;
    if (same_name(cls, "COMBOBOX"))
        return CTL_COMBO;
    if (same_name(cls, "EDIT"))
        return CTL_EDIT;
    if (same_name(cls, "LISTBOX"))
        return CTL_LIST;
    if (same_name(cls, "SysListView32"))
        return CTL_LISTVIEW;
    return CTL_STATIC;
}

static QWidget* make_widget(Wnd* w, QWidget* parent, QRect r)
{
    HWND h = w->hwnd;
    switch (w->ctl) {
    case CTL_ICON: {
        auto* l = new QLabel(parent);
        if (const ICON_TEMPLATE* icon = find_icon(w->text.c_str()); icon && icon->xpm) {
            QPixmap pm(icon->xpm);
            l->setPixmap(pm);
            l->setFixedSize(pm.size());  // an icon keeps its own size
        }
        return l;
    }
    case CTL_STATIC: {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        Qt::Alignment a = Qt::AlignLeft;
        if ((w->style & 0x0F) == SS_CENTER)
            a = Qt::AlignHCenter;
        else if ((w->style & 0x0F) == SS_RIGHT)
            a = Qt::AlignRight;
        l->setAlignment(a | Qt::AlignTop);
        return l;
    }
    case CTL_GROUP:
        return new GroupFrame(parent);
    case CTL_PUSH: {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);
        b->setDefault((w->style & 0x0F) == BS_DEFPUSHBUTTON);
        QObject::connect(b, &QAbstractButton::clicked, b, [h] { user_clicked(h); });
        if (w->style & BS_NOTIFY)
            report_press_release(b, h);
        return b;
    }
    case CTL_CHECK:
    case CTL_RADIO: {
        QAbstractButton* b = w->ctl == CTL_CHECK ? (QAbstractButton*)new QCheckBox(parent)
                                                 : (QAbstractButton*)new QRadioButton(parent);
        b->setAutoExclusive(false);  // groups are ours: WS_GROUP, and none checked is allowed
        // The templates give a button room for a 10-pixel mark and its text, as
        // the classic controls drew it; the toolkit's larger mark would clip it.
        int mark = button_mark_size(parent);
        b->setStyleSheet(QStringLiteral("QCheckBox::indicator, QRadioButton::indicator "
                                        "{ width: %1px; height: %1px; } "
                                        "QCheckBox, QRadioButton { spacing: %2px; }")
                             .arg(mark)
                             .arg(std::max(2, mark / 3)));
        if (w->style & BS_LEFTTEXT)
            b->setLayoutDirection(Qt::RightToLeft);  // text first, then the mark
        QObject::connect(b, &QAbstractButton::clicked, b, [h] { user_clicked(h); });
        return b;
    }
    case CTL_SCROLL: {
        auto* sb = new ScrollBar(h, (w->style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
        sb->setStyle(classic_bar_style());
        sb->setPageStep(1);
        QObject::connect(sb, &QAbstractSlider::actionTriggered, sb,
                         [sb](int a) { sb->on_action(a); });
        QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [sb] { sb->on_released(); });
        return sb;
    }
    case CTL_COMBO: {
        int type = (int)(w->style & 3);
        if (type == CBS_SIMPLE) {
            auto* box = new SimpleCombo(h, parent);
            QObject::connect(box->list, &QListWidget::currentRowChanged, box,
                             [h](int row) { user_chose(h, row); });
            QObject::connect(box->edit, &QLineEdit::textEdited, box,
                             [h](const QString& t) { user_edited(h, t); });
            return box;
        }
        auto* cb = new QComboBox(parent);
        cb->setEditable(type == CBS_DROPDOWN);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->setMaxVisibleItems(
            std::max(1, r.height() / std::max(1, cb->fontMetrics().height()) - 1));
        if (cb->isEditable()) {
            cb->setCompleter(nullptr);  // typing must not pick an item
            cb->lineEdit()->installEventFilter(new ComboKeys(h, cb));
            QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb,
                             [h](const QString& t) { user_edited(h, t); });
        }
        QObject::connect(cb, &QComboBox::activated, cb, [h](int i) { user_chose(h, i); });
        return cb;
    }
    case CTL_EDIT: {
        auto* e = new LineEdit(h, parent);
        QObject::connect(e, &QLineEdit::textEdited, e,
                         [h](const QString& t) { user_edited(h, t); });
        return e;
    }
    case CTL_LIST:
        return make_list(w, parent);
    case CTL_LISTVIEW:
        return make_listview(w, parent);
    }
    return new QWidget(parent);
}

HWND create_control(HWND dlg, const DLG_ITEM& item, QWidget* parent, QRect r)
{
    Wnd* d = wnd(dlg);
    if (!d)
        return 0;
    // Registered classes are looked up first, so one that shares a built-in name wins over the
    // built-in control.
    if (const WndClass* c = item.cls ? find_class(item.cls) : nullptr)
        return create_custom(dlg, c, item, r);  // the program's own class
    Wnd* w = wnd_new(WK_CONTROL);
    w->cls = item.cls ? item.cls : "STATIC";
    w->ctl = control_kind(item.cls, item.style);
    w->parent = dlg;
    w->inst = d->inst;
    w->style = item.style;
    w->id = item.id;
    w->text = item.text ? item.text : "";
    w->enabled = !(item.style & WS_DISABLED);
    w->visible = (item.style & WS_VISIBLE) != 0;
    // RECT's right and bottom lie just past the edge, while QRect::right() is the last pixel
    // inside. A box at 10, 5 sized 80 by 20 becomes 10, 5, 90, 25.
    w->rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    // A combo box with an edit field starts empty, whatever text the template gives.
    if (w->ctl == CTL_COMBO && (w->style & 3) != CBS_DROPDOWNLIST)
        w->text.clear();
    // Children stay in template order; radio_group depends on it to find where a group starts and
    // ends.
    d->children.push_back(w->hwnd);

    QWidget* q = make_widget(w, parent, r);
    // Binding must come before qt_sync_control, which reaches the widget through w.
    bind_widget(w, q);
    if (w->ctl == CTL_COMBO && (w->style & 3) != CBS_SIMPLE) {
        // The template's height includes the dropped-down list; closed, the box
        // is 12 dialog units high, as the classic one.
        int closed = std::max((12 * d->base_y + 4) / 8, q->fontMetrics().height() + 4);
        // With base_y 16 the closed height is 196 / 8 = 24 pixels, or more if the font needs it,
        // but not above the template's height. w->rect keeps the full height.
        r.setHeight(std::min(r.height(), closed));
    }
    if (w->ctl == CTL_ICON)
        q->move(r.topLeft());
    else
        q->setGeometry(r);
    // Controls that take input and have WS_TABSTOP keep the focus policy Qt gave them; without it
    // they take the focus by a click but not by Tab.
    if (w->ctl == CTL_STATIC || w->ctl == CTL_GROUP || w->ctl == CTL_ICON)
        q->setFocusPolicy(Qt::NoFocus);
    else if (w->ctl == CTL_SCROLL)
        // A bar takes the focus on a click only when the Tab key may stop at it.
        q->setFocusPolicy((w->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    else if (!(w->style & WS_TABSTOP))
        q->setFocusPolicy(Qt::ClickFocus);
    q->setEnabled(w->enabled);
    // The state is filled in before the widget is made visible, so it does not first appear empty.
    qt_sync_control(w);
    q->setVisible(w->visible);
    if (w->ctl == CTL_GROUP)
        q->lower();  // drawn behind the controls it frames
    return w->hwnd;
}

}  // namespace kp
