// listbox.cpp — the list box control: its items and their data, single,
// multiple and extended selection, the messages a program sends it, and the
// user's clicks and keys turned into LBN_SELCHANGE / LBN_DBLCLK.
#include <strings.h>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>

#include "platform/commctrl.h"
#include "platform/uitest.h"
#include "qt/controls.h"

namespace kp {

namespace {

// The list's widget. It changes nothing by itself: every click and key goes
// through the record, and the widget shows what the record holds.
class ListBox : public QListWidget {
public:
    // The widget keeps the handle, not the record's pointer; each event looks the record up again
    // and does nothing once the window is gone.
    ListBox(HWND h, QWidget* parent) : QListWidget(parent), hwnd(h) {}
    HWND hwnd;
    // Scrolling asked for before the list was first shown, done when it is.
    int pending_top = -1;
    // For both fields -1 means nothing is pending. If both are set, showEvent() honours
    // pending_top.
    int pending_visible = -1;
    bool fitted = false;  // the height holds whole rows (unless LBS_NOINTEGRALHEIGHT)

protected:
    // None of the mouse overrides call QListWidget, so its own selecting and dragging never run
    // and cannot drift from the record.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

// In a multiple or extended list itemsel holds the selection; in a single one cursel does, and
// itemsel stays all zero. selected() hides the difference.
bool multiple(const Wnd* w) { return (w->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool extended(const Wnd* w) { return (w->style & LBS_EXTENDEDSEL) != 0; }
int count(const Wnd* w) { return (int)w->items.size(); }
bool in_range(const Wnd* w, int i) { return i >= 0 && i < count(w); }

bool selected(const Wnd* w, int i)
{
    if (!in_range(w, i))
        return false;
    return multiple(w) ? w->itemsel[(size_t)i] != 0 : i == w->cursel;
}

// Null when there is no widget or it is not a ListBox. The record's data can still be changed
// then; only the display steps are skipped.
ListBox* list_widget(Wnd* w) { return dynamic_cast<ListBox*>(control_widget(w)); }

// Brings item i into view now, or once the list is shown.
void show_item(Wnd* w, int i)
{
    ListBox* lb = list_widget(w);
    if (!lb || !in_range(w, i))
        return;
    // A hidden list is not scrolled; the item is remembered for showEvent(), and a later request
    // replaces it.
    if (!lb->isVisible()) {
        lb->pending_visible = i;
        return;
    }
    if (QListWidgetItem* it = lb->item(i))
        lb->scrollToItem(it);
}

// Items are added to the widget one by one too, so that filling a long list
// does not rebuild the widget's list at every item.
int insert_item(Wnd* w, int at, const std::string& text)
{
    // The widget is touched only if it was in step before the change, so this test has to come
    // before items grows. If it was out of step, the counts still differ and sync_list() rebuilds
    // it.
    if (ListBox* lb = list_widget(w); lb && lb->count() == count(w)) {
        QSignalBlocker b(lb);
        lb->insertItem(at, qstr(text));
    }
    w->items.insert(w->items.begin() + at, text);
    w->itemdata.insert(w->itemdata.begin() + at, 0);
    w->itemsel.insert(w->itemsel.begin() + at, 0);
    // Indexes at or after the new item move up with their items: an insertion at 1 turns a cursel
    // of 3 into 4. The value -1 is below every valid position and stays.
    for (int* p : {&w->cursel, &w->caret, &w->anchor})
        if (*p >= at)
            ++*p;
    return at;
}

// Expects a valid index; the caller checks it.
void delete_item(Wnd* w, int at)
{
    if (ListBox* lb = list_widget(w); lb && lb->count() == count(w)) {
        QSignalBlocker b(lb);
        // takeItem() hands the item's ownership to the caller, hence the delete.
        delete lb->takeItem(at);
    }
    w->items.erase(w->items.begin() + at);
    w->itemdata.erase(w->itemdata.begin() + at);
    w->itemsel.erase(w->itemsel.begin() + at);
    int n = count(w);
    // Deleting the selected item leaves no selection rather than passing it to a neighbour.
    if (w->cursel == at)
        w->cursel = -1;
    else if (w->cursel > at)
        --w->cursel;
    // The focus rectangle stays where it was, on the item that moved up.
    for (int* p : {&w->caret, &w->anchor}) {
        // Here n is the new count. With 5 items and the caret on 4, deleting 4 leaves n = 4, so
        // the caret drops to 3. Deleting the only item takes it from 0 to -1, and -1 itself never
        // changes.
        if (*p > at || *p >= n)
            --*p;
    }
}

// The search begins after start, wraps round and tries start last: with 4 items and start 2 the
// order is 3, 0, 1, 2. A start out of range becomes -1, so the search begins at item 0.
int find_exact(const Wnd* w, int start, const char* text)
{
    int n = count(w);
    if (!text || n == 0)
        return LB_ERR;
    if (start < 0 || start >= n)
        start = -1;
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (same_name(w->items[(size_t)i].c_str(), text))
            return i;
    }
    return LB_ERR;
}

// While the list is hidden this reports the position asked for, so a program reads back what it
// set.
int top_index(Wnd* w)
{
    ListBox* lb = list_widget(w);
    if (!lb)
        return 0;
    if (!lb->isVisible())
        return lb->pending_top >= 0 ? lb->pending_top : 0;
    return lb->verticalScrollBar()->value();  // scrolled per item
}

void set_top_index(Wnd* w, int i)
{
    ListBox* lb = list_widget(w);
    if (!lb)
        return;
    if (!lb->isVisible()) {
        lb->pending_top = i;
        // The later request wins: a top index set now cancels an earlier wish to show an item.
        lb->pending_visible = -1;
        return;
    }
    // The scroll bar's range comes from the layout. Without this step, setValue() could be cut to
    // the range that held before items were added.
    lb->doItemsLayout();
    lb->verticalScrollBar()->setValue(i);
}

// A snapshot that user_key() compares before and after a key, to report only real changes of
// selection.
struct Selection {
    int cursel;
    std::vector<char> sel;
    bool operator==(const Selection&) const = default;
};
Selection selection_of(const Wnd* w) { return {w->cursel, w->itemsel}; }

// Lists without LBS_NOTIFY stay silent. The callers here make this their last use of w; keep that
// order, as the parent's handler may destroy the list.
void notify(Wnd* w, int code)
{
    if (w->style & LBS_NOTIFY)
        notify_parent(w->hwnd, code);
}

// An extended selection from the anchor to i; keep others on (Ctrl held) or not.
void select_range(Wnd* w, int i, bool keep)
{
    // Without a valid anchor the range is item i alone, and i becomes the anchor.
    int a = in_range(w, w->anchor) ? w->anchor : i;
    if (!keep)
        std::fill(w->itemsel.begin(), w->itemsel.end(), 0);
    // The range works in both directions: anchor 5 and i = 2 select 2 to 5. The anchor stays put,
    // so the next Shift click extends from the same item.
    for (int k = std::min(a, i); k <= std::max(a, i); ++k)
        w->itemsel[(size_t)k] = 1;
    w->anchor = a;
}

// ---------------------------------------------------------------- the user

void user_click(HWND h, int i, Qt::KeyboardModifiers mods)
{
    QtCallback cb;
    Wnd* w = wnd(h);
    if (!w || !in_range(w, i))
        return;
    // Single lists move cursel, multiple ones toggle, and extended ones follow Shift and Ctrl.
    // Except with Shift, the clicked item becomes the anchor of the next range.
    if (!multiple(w)) {
        w->cursel = i;
        w->anchor = i;
    } else if (!extended(w)) {
        w->itemsel[(size_t)i] ^= 1;  // a click toggles its item
        w->anchor = i;
    } else if (mods & Qt::ShiftModifier) {
        select_range(w, i, (mods & Qt::ControlModifier) != 0);
    } else if (mods & Qt::ControlModifier) {
        w->itemsel[(size_t)i] ^= 1;
        w->anchor = i;
    } else {
        std::fill(w->itemsel.begin(), w->itemsel.end(), 0);
        w->itemsel[(size_t)i] = 1;
        w->anchor = i;
    }
    w->caret = i;
    // The record is complete and the widget shows it before the parent hears, so a handler that
    // queries the list gets the new state.
    qt_sync_control(w);
    notify(w, LBN_SELCHANGE);  // every click reports, as the classic list did
}

// Changes no selection, since the first press of the double click has already gone through
// user_click().
void user_double_click(HWND h, int i)
{
    QtCallback cb;
    Wnd* w = wnd(h);
    if (w && in_range(w, i))
        notify(w, LBN_DBLCLK);
}

// One row less than fits, so that a row of the old page stays in view: 160 pixels of 16-pixel rows
// give 9. An empty list has no row height, and the lower bounds avoid dividing by zero.
int page_rows(ListBox* lb)
{
    int row = std::max(1, lb->sizeHintForRow(0));
    return std::max(1, lb->viewport()->height() / row - 1);
}

// Arrows, Home/End, PageUp/PageDown and Space. FALSE for other keys.
bool user_key(HWND h, ListBox* lb, int key, Qt::KeyboardModifiers mods)
{
    QtCallback cb;
    Wnd* w = wnd(h);
    if (!w)
        return false;
    int n = count(w);
    // Without a valid caret a single list starts from its selection, which may be -1, and a
    // multiple one from item 0. From -1, Up and Down both land on item 0.
    int from = in_range(w, w->caret) ? w->caret : (multiple(w) ? 0 : w->cursel);
    int to;
    switch (key) {
    case Qt::Key_Up:
        to = from < 0 ? 0 : from - 1;
        break;
    case Qt::Key_Down:
        to = from + 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = n - 1;
        break;
    case Qt::Key_PageUp:
        to = from - page_rows(lb);
        break;
    case Qt::Key_PageDown:
        to = std::max(from, 0) + page_rows(lb);
        break;
    case Qt::Key_Space:
        // Space has nothing to toggle in a single list but still counts as handled.
        if (!multiple(w) || !in_range(w, w->caret))
            return true;
        // Plain Space in an extended list selects the caret's item alone; with Ctrl, or in a
        // multiple list, it toggles that item.
        if (!extended(w) || (mods & Qt::ControlModifier)) {
            w->itemsel[(size_t)w->caret] ^= 1;
        } else {
            std::fill(w->itemsel.begin(), w->itemsel.end(), 0);
            w->itemsel[(size_t)w->caret] = 1;
        }
        w->anchor = w->caret;
        qt_sync_control(w);
        notify(w, LBN_SELCHANGE);
        return true;
    default:
        return false;
    }
    // Has to precede the clamp, whose upper bound would be -1 for an empty list. The key still
    // counts as handled.
    if (n == 0)
        return true;
    to = std::clamp(to, 0, n - 1);
    Selection before = selection_of(w);
    int caret_before = w->caret;
    w->caret = to;
    if (!multiple(w)) {
        w->cursel = to;
        w->anchor = to;
    } else if (extended(w)) {
        // Shift extends from the anchor, a plain key selects just the new item, and Ctrl alone
        // moves only the caret.
        if (mods & Qt::ShiftModifier)
            select_range(w, to, (mods & Qt::ControlModifier) != 0);
        else if (!(mods & Qt::ControlModifier)) {
            std::fill(w->itemsel.begin(), w->itemsel.end(), 0);
            w->itemsel[(size_t)to] = 1;
            w->anchor = to;
        }
    }
    // A multiple-selection list moves only its focus rectangle.
    if (before == selection_of(w) && caret_before == w->caret)
        return true;
    qt_sync_control(w);
    show_item(w, to);
    // A move of the caret alone is shown but not reported, unlike a click, which reports even if
    // nothing changed.
    if (!(before == selection_of(w)))
        notify(w, LBN_SELCHANGE);
    return true;
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    // Other buttons are accepted and dropped, so they do not travel on to the parent widget.
    if (e->button() != Qt::LeftButton)
        return;
    if (QListWidgetItem* it = itemAt(e->position().toPoint()))
        user_click(hwnd, row(it), e->modifiers());
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    if (QListWidgetItem* it = itemAt(e->position().toPoint()))
        user_double_click(hwnd, row(it));
}

void ListBox::keyPressEvent(QKeyEvent* e)
{
    // Unhandled keys go to QWidget directly, skipping QListWidget, whose own key handling would
    // change the widget behind the record's back.
    if (user_key(hwnd, this, e->key(), e->modifiers()))
        e->accept();
    else
        QWidget::keyPressEvent(e);  // Enter, Escape and the rest go on to the dialog
}

// As the classic list did, the list is made only as high as its whole rows, so
// no row is ever shown cut off at the bottom.
static void fit_rows(ListBox* lb)
{
    Wnd* w = wnd(lb->hwnd);
    if (!w || (w->style & LBS_NOINTEGRALHEIGHT))
        return;
    int row = lb->count() > 0 ? lb->sizeHintForRow(0) : 0;
    // An empty list has no row to measure, so a temporary one is added, measured and removed, with
    // signals blocked meanwhile.
    if (row <= 0) {
        QSignalBlocker b(lb);
        lb->addItem(QStringLiteral("X"));
        row = lb->sizeHintForRow(0);
        delete lb->takeItem(lb->count() - 1);
    }
    // Whatever the viewport does not cover counts as frame. With height 100, frame 2 and rows of
    // 16 pixels, 98 / 16 gives 6 rows and a new height of 98.
    int frame = lb->height() - lb->viewport()->height();
    int rows = row > 0 ? (lb->height() - frame) / row : 0;
    // The height is only rounded down. A list too low for one row keeps its size.
    if (rows >= 1 && frame >= 0 && rows * row + frame != lb->height())
        lb->resize(lb->width(), rows * row + frame);
}

void ListBox::showEvent(QShowEvent* e)
{
    QListWidget::showEvent(e);
    // Done on the first show only, and before the pending scroll, which depends on the final
    // height.
    if (!fitted) {
        fitted = true;
        fit_rows(this);
    }
    if (pending_top < 0 && pending_visible < 0)
        return;
    doItemsLayout();
    if (pending_top >= 0)
        verticalScrollBar()->setValue(pending_top);
    else if (QListWidgetItem* it = item(pending_visible))
        scrollToItem(it);
    // Cleared so that hiding and showing the list again does not undo the user's scrolling.
    pending_top = pending_visible = -1;
}

}  // namespace

// ---------------------------------------------------------------- building, showing

QWidget* make_list(Wnd* w, QWidget* parent)
{
    auto* lb = new ListBox(w->hwnd, parent);
    // The widget's mode has to match multiple(), or sync_list() could not show several items as
    // selected.
    lb->setSelectionMode(multiple(w) ? QAbstractItemView::MultiSelection
                                     : QAbstractItemView::SingleSelection);
    // Makes the scroll bar's value the index of the top row, which top_index() and set_top_index()
    // rely on.
    lb->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lb->setVerticalScrollBarPolicy((w->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
    lb->setHorizontalScrollBarPolicy((w->style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    lb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lb->setDragEnabled(false);
    // All rows share one height, so measuring row 0 is enough for fit_rows() and page_rows().
    lb->setUniformItemSizes(true);
    if (!(w->style & WS_BORDER))
        lb->setFrameShape(QFrame::NoFrame);
    return lb;
}

// Copies the record to the widget, never the other way: first the texts, then the selection, then
// the caret. Differences alone are written, unless the counts differ and the list is refilled.
void sync_list(Wnd* w)
{
    ListBox* lb = list_widget(w);
    if (!lb)
        return;
    QSignalBlocker b1(lb), b2(lb->selectionModel());
    int n = count(w);
    if (lb->count() != n) {
        lb->clear();
        for (auto& it : w->items)
            lb->addItem(qstr(it));
    } else {
        for (int i = 0; i < n; ++i)
            if (lb->item(i)->text() != qstr(w->items[(size_t)i]))
                lb->item(i)->setText(qstr(w->items[(size_t)i]));
    }
    for (int i = 0; i < n; ++i)
        if (lb->item(i)->isSelected() != selected(w, i))
            lb->item(i)->setSelected(selected(w, i));
    // The current index draws the focus rectangle. NoUpdate keeps moving it from changing the
    // selection set just above; an invalid index stands for no caret.
    QModelIndex caret = in_range(w, w->caret) ? lb->model()->index(w->caret, 0) : QModelIndex();
    lb->selectionModel()->setCurrentIndex(caret, QItemSelectionModel::NoUpdate);
    // With the selection model silenced the view never hears of the change:
    // the list is repainted as it now stands.
    lb->viewport()->update();
}

// ---------------------------------------------------------------- the program

LRESULT list_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    // n is the count before the message acts. Changes made through messages update the widget but
    // send no LBN_SELCHANGE; that is left to the user's input.
    int n = count(w);
    // The cast turns a WPARAM of -1 back into a negative index, which the cases below test for.
    int at = (int)(intptr_t)wp;
    switch (msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        std::string text = lp ? (const char*)lp : "";
        if (msg == LB_ADDSTRING) {
            at = n;
            // Skips items that are less or equal, ignoring case, so equal texts keep their order
            // of arrival: "b" added to "a", "B", "c" lands at 2. LB_INSERTSTRING does not sort.
            if (w->style & LBS_SORT) {
                at = 0;
                while (at < n && strcasecmp(w->items[(size_t)at].c_str(), text.c_str()) <= 0)
                    ++at;
            }
        } else if (at == -1) {
            at = n;
        }
        if (at < 0 || at > n)
            return LB_ERR;
        insert_item(w, at, text);
        qt_sync_control(w);
        return at;
    }
    case LB_DELETESTRING:
        if (!in_range(w, at))
            return LB_ERR;
        delete_item(w, at);
        qt_sync_control(w);
        // The number of items left.
        return n - 1;
    case LB_RESETCONTENT:
        w->items.clear();
        w->itemdata.clear();
        w->itemsel.clear();
        // Every index is cleared with the three vectors, which must stay equally long.
        w->cursel = w->caret = w->anchor = -1;
        qt_sync_control(w);
        set_top_index(w, 0);
        return 0;
    case LB_SETSEL: {
        // This message has its parameters the other way round: wp is the new state and lp the
        // index, with -1 for all items. For -1 the caret and anchor stay, and show_item() ignores
        // the index.
        int i = (int)lp;
        if (!multiple(w) || (i != -1 && !in_range(w, i)))
            return LB_ERR;
        if (i == -1) {
            std::fill(w->itemsel.begin(), w->itemsel.end(), wp ? 1 : 0);
        } else {
            w->itemsel[(size_t)i] = wp ? 1 : 0;
            w->caret = w->anchor = i;
        }
        qt_sync_control(w);
        show_item(w, i);
        return 0;
    }
    case LB_SETCURSEL:
        if (multiple(w))
            return LB_ERR;
        // An index out of range, such as -1, clears the selection and returns LB_ERR, even when
        // clearing was the aim. The caret and anchor stay.
        if (!in_range(w, at)) {
            w->cursel = -1;
            qt_sync_control(w);
            return LB_ERR;
        }
        w->cursel = w->caret = w->anchor = at;
        qt_sync_control(w);
        show_item(w, at);
        return at;
    case LB_GETSEL:
        return in_range(w, at) ? (selected(w, at) ? 1 : 0) : LB_ERR;
    case LB_GETCURSEL:
        // A multiple list has no single selected item and answers with its caret.
        if (multiple(w))
            return in_range(w, w->caret) ? w->caret : LB_ERR;
        return in_range(w, w->cursel) ? w->cursel : LB_ERR;
    case LB_GETTEXTLEN:
        // The length is in bytes, without the terminating zero that LB_GETTEXT copies as well.
        return in_range(w, at) ? (LRESULT)w->items[(size_t)at].size() : LB_ERR;
    case LB_GETTEXT: {
        // The caller sizes the buffer from LB_GETTEXTLEN, as the call demands.
        if (!in_range(w, at) || !lp)
            return LB_ERR;
        const std::string& it = w->items[(size_t)at];
        std::memcpy((char*)lp, it.c_str(), it.size() + 1);
        return (LRESULT)it.size();
    }
    case LB_GETCOUNT:
        return n;
    case LB_GETTOPINDEX:
        return top_index(w);
    case LB_SETTOPINDEX:
        // Item 0 is accepted for an empty list too, so resetting the scroll position does not fail
        // there.
        if (!in_range(w, at) && !(at == 0 && n == 0))
            return LB_ERR;
        set_top_index(w, at);
        return 0;
    case LB_GETSELCOUNT:
        if (!multiple(w))
            return LB_ERR;
        return (LRESULT)std::count(w->itemsel.begin(), w->itemsel.end(), 1);
    case LB_GETSELITEMS: {
        if (!multiple(w))
            return LB_ERR;
        int room = (int)wp, k = 0;
        int* out = (int*)lp;
        // Writes indexes in ascending order and at most room of them; the result is the number
        // written, 0 for a null buffer.
        for (int i = 0; i < n && k < room && out; ++i)
            if (w->itemsel[(size_t)i])
                out[k++] = i;
        return k;
    }
    case LB_GETITEMDATA:
        return in_range(w, at) ? w->itemdata[(size_t)at] : LB_ERR;
    case LB_SETITEMDATA:
        if (!in_range(w, at))
            return LB_ERR;
        w->itemdata[(size_t)at] = (LONG_PTR)lp;
        return TRUE;
    case LB_FINDSTRINGEXACT:
        return find_exact(w, at, (const char*)lp);
    default:
        return DefWindowProc(w->hwnd, msg, wp, lp);
    }
}

}  // namespace kp

// ---------------------------------------------------------------- tests

using namespace kp;

namespace {

// A real click (or double click) of the left button on item `index`.
BOOL click_item(HWND dlg, int id, int index, bool twice)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    // Refuses what a user could not click: a hidden or disabled list, a disabled dialog, or a
    // missing item.
    if (!w || w->ctl != CTL_LIST || !IsWindowVisible(w->hwnd) || !w->enabled ||
        !IsWindowEnabled(dlg) || !in_range(w, index))
        return FALSE;
    ListBox* lb = list_widget(w);
    if (!lb)
        return FALSE;
    HWND h = w->hwnd;
    QtCallback cb;
    lb->doItemsLayout();
    lb->scrollToItem(lb->item(index));  // the user scrolls to it first
    // A handler may destroy the list between two events, so the viewport is held by a guarded
    // pointer, and send() checks it and the window handle each time.
    QPointer<QWidget> vp(lb->viewport());
    QPointF at = lb->visualItemRect(lb->item(index)).center();
    QPointF global = vp->mapToGlobal(at);
    auto send = [&](QEvent::Type t, Qt::MouseButtons held) {
        if (!vp || !wnd(h))
            return;
        // Qt's buttons argument is the state after the event, so a release passes NoButton while
        // the changed button is still the left one.
        QMouseEvent e(t, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    // The windowing system's press gives the focus before the widget sees it.
    if (lb->focusPolicy() & Qt::ClickFocus)
        lb->setFocus(Qt::MouseFocusReason);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // Follows Qt's sequence for a double click: press, release, double click, release. A list with
    // LBS_NOTIFY thus reports LBN_SELCHANGE first and LBN_DBLCLK after it.
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    return TRUE;
}

}  // namespace

// Takes a point in screen coordinates and returns the item's index, or -1 for no list, a point
// outside the viewport or the empty space below the items.
int LBItemFromPt(HWND lb, POINT pt, BOOL auto_scroll)
{
    (void)auto_scroll;  // the list does not scroll under a drag
    Wnd* w = wnd(lb);
    ListBox* l = w && w->ctl == CTL_LIST ? list_widget(w) : nullptr;
    if (!l)
        return -1;
    QPoint at = l->viewport()->mapFromGlobal(QPoint(pt.x, pt.y));
    QListWidgetItem* it = l->viewport()->rect().contains(at) ? l->itemAt(at) : nullptr;
    return it ? l->row(it) : -1;
}

BOOL UiListClick(HWND dlg, int id, int index) { return click_item(dlg, id, index, false); }
BOOL UiListDoubleClick(HWND dlg, int id, int index) { return click_item(dlg, id, index, true); }
