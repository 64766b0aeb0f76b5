// listview.cpp — the report-style list view in its virtual mode: columns with a
// header, rows the program describes only when one is about to be shown
// (LVN_GETDISPINFO), a selection of any rows, and the user's clicks and keys
// turned into the notifications the dialog procedure expects.
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cstring>

#include "platform/commctrl.h"
#include "platform/uitest.h"
#include "qt/controls.h"
#include "qt/paint.h"

namespace kp {

namespace {

// A column's position in Rows::columns doubles as its model column and as the iSubItem sent in
// LVN_GETDISPINFO. The width is the one last asked for; what is on screen can differ, since the
// view stretches its last column.
struct Column {
    QString title;
    int width;
    int fmt;
};

// The rows' texts come from the dialog procedure, asked cell by cell as the
// view paints them; nothing of them is kept here.
class Rows : public QAbstractTableModel {
public:
    Rows(HWND h, QObject* parent) : QAbstractTableModel(parent), hwnd(h) {}
    HWND hwnd;
    int count = 0;
    std::vector<Column> columns;
    // Must hold exactly count flags, because rows index it without a further size check; reset()
    // sets both together. Flags are strictly 0 or 1: Ctrl-clicks flip them with ^= 1 and
    // LVM_GETSELECTEDCOUNT counts the ones.
    std::vector<char> sel;  // one flag per row
    // The row with the focus, or -1 for none. It is separate from the selection: a Ctrl-click can
    // unselect a row and still leave the caret on it.
    int caret = -1;
    // The fixed end of a Shift range, or -1 before a row was picked. Shift selections leave it in
    // place, so a range can grow, shrink or flip around it.
    int anchor = -1;
    bool single = false;

    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : count; }
    int columnCount(const QModelIndex& p) const override
    {
        return p.isValid() ? 0 : (int)columns.size();
    }
    QVariant data(const QModelIndex& i, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || section >= (int)columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return columns[(size_t)section].title;
        return {};
    }
    QString cell(int row, int col) const;
    // Expects where in 0..columns.size(); the caller clamps it. Qt needs the vector changed
    // between the begin and end calls, or the header and view lose step with the model. Columns
    // from where onwards move up by one, and so do the iSubItem numbers asked for them.
    void add_column(int where, const Column& c)
    {
        beginInsertColumns(QModelIndex(), where, where);
        columns.insert(columns.begin() + where, c);
        endInsertColumns();
    }
    // Needs n >= 0, since a negative value would turn into a huge size for sel. Selection, caret
    // and anchor are dropped because the old row numbers may mean other rows, or none, under the
    // new count.
    void reset(int n)
    {
        beginResetModel();
        count = n;
        sel.assign((size_t)n, 0);
        caret = anchor = -1;
        endResetModel();
    }
};

// Fetches one text by sending LVN_GETDISPINFO to the parent and waiting for its answer. This runs
// during painting, so the handler is called often and for the same cell again. A window that is
// gone, dying or without a parent gives an empty text, as does a row out of range.
QString Rows::cell(int row, int col) const
{
    Wnd* w = wnd(hwnd);
    if (!w || w->dying || row < 0 || row >= count || !w->parent)
        return {};
    char buf[260] = "";
    NMLVDISPINFO di{};
    di.hdr.hwndFrom = hwnd;
    di.hdr.idFrom = (UINT_PTR)w->id;
    di.hdr.code = LVN_GETDISPINFO;
    di.item.mask = LVIF_TEXT;
    di.item.iItem = row;
    di.item.iSubItem = col;
    di.item.pszText = buf;
    di.item.cchTextMax = (int)sizeof buf;
    QtCallback cb;
    SendMessage(w->parent, WM_NOTIFY, (WPARAM)w->id, (LPARAM)&di);
    // Ends the text even if the handler filled all 260 bytes, so at most 259 characters are read
    // from the buffer.
    buf[sizeof buf - 1] = 0;
    // A procedure may point at its own text instead of filling the buffer.
    return qstr(di.item.pszText ? di.item.pszText : "");
}

// Answers Qt's questions about a cell. The selected look comes from sel through the two colour
// roles, not from Qt's selection model. Roles not listed return an empty value, which leaves Qt
// its defaults.
QVariant Rows::data(const QModelIndex& i, int role) const
{
    if (!i.isValid())
        return {};
    const int row = i.row();
    // The range check comes first so that sel is not read past its end.
    const bool on = row >= 0 && row < count && sel[(size_t)row];
    switch (role) {
    case Qt::DisplayRole:
        return cell(row, i.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (columns[(size_t)i.column()].fmt == LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::BackgroundRole:
        // The Active colour group is named outright, so chosen rows keep the same highlight when
        // the window loses the focus.
        if (on)
            return QApplication::palette().brush(QPalette::Active, QPalette::Highlight);
        return {};
    case Qt::ForegroundRole:
        if (on)
            return QApplication::palette().brush(QPalette::Active, QPalette::HighlightedText);
        return {};
    }
    return {};
}

class ListView : public QTableView {
public:
    ListView(HWND h, QWidget* parent) : QTableView(parent), hwnd(h), rows(new Rows(h, this))
    {
        setModel(rows);
    }
    HWND hwnd;
    Rows* rows;
    int row_height() const { return std::max(1, verticalHeader()->defaultSectionSize()); }
    // Counts whole rows: a viewport 205 pixels high with rows of 18 gives 11, the cut-off twelfth
    // left out. It is at least 1, so Page Up and Page Down still move in a very low list.
    int per_page() const { return std::max(1, viewport()->height() / row_height()); }

    QPoint press_at;        // where the left button went down on a chosen row
    int press_row = -1;     // that row, while the button is held there
    bool dragging = false;  // LVN_BEGINDRAG sent for this press
    bool kept = false;      // the press kept several rows chosen, for a drag

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// Gives null when the window's widget is missing or is not a ListView, so callers must test the
// result.
ListView* view_of(Wnd* w) { return dynamic_cast<ListView*>(control_widget(w)); }

// Sends the notification whose header is hdr (the start of its record).
void notify(HWND h, int code, NMHDR* hdr)
{
    Wnd* w = wnd(h);
    if (!w || !w->parent)
        return;
    hdr->hwndFrom = h;
    hdr->idFrom = (UINT_PTR)w->id;
    hdr->code = code;
    SendMessage(w->parent, WM_NOTIFY, (WPARAM)w->id, (LPARAM)hdr);
}

void repaint_rows(ListView* v) { v->viewport()->update(); }

// Hands the caret to Qt as its current index and scrolls it into view. NoUpdate keeps Qt's
// selection model untouched. A caret of -1 or past the end becomes an invalid index, which clears
// the current cell and scrolls nowhere.
void show_caret(ListView* v)
{
    Rows* r = v->rows;
    QModelIndex at = r->caret >= 0 && r->caret < r->count ? r->index(r->caret, 0) : QModelIndex();
    v->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    if (at.isValid())
        v->scrollTo(at);
}

// Sends one LVN_ITEMCHANGED for the whole change, however many rows it touched. iItem is just the
// caret row, so the handler has to ask for the selection to learn the rest.
void selection_changed(ListView* v)
{
    repaint_rows(v);
    NMLISTVIEW nm{};
    nm.iItem = v->rows->caret;
    nm.uChanged = LVIF_STATE;
    notify(v->hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

// Selects row i as a click with these keys held does: alone, added (Ctrl), or
// the range from the anchor (Shift).
void user_select(ListView* v, int i, Qt::KeyboardModifiers mods)
{
    Rows* r = v->rows;
    if (i < 0 || i >= r->count)
        return;
    // Kept for the comparison at the end: the parent is notified when the flags really changed.
    // Pressing Down on the last row, already the sole one chosen, sends nothing.
    std::vector<char> before = r->sel;
    // With the anchor at 2, a Shift-click on 5 selects 2 to 5, and a second one on 1 then selects
    // 1 to 2. Holding Ctrl as well adds the range to what was chosen. Without a valid anchor,
    // Shift falls through to the branches below.
    if (!r->single && (mods & Qt::ShiftModifier) && r->anchor >= 0 && r->anchor < r->count) {
        if (!(mods & Qt::ControlModifier))
            std::fill(r->sel.begin(), r->sel.end(), 0);
        for (int k = std::min(r->anchor, i); k <= std::max(r->anchor, i); ++k)
            r->sel[(size_t)k] = 1;
    } else if (!r->single && (mods & Qt::ControlModifier)) {
        r->sel[(size_t)i] ^= 1;
        r->anchor = i;
    } else {
        std::fill(r->sel.begin(), r->sel.end(), 0);
        r->sel[(size_t)i] = 1;
        r->anchor = i;
    }
    r->caret = i;
    show_caret(v);
    if (before != r->sel)
        selection_changed(v);
    else
        repaint_rows(v);
}

// Handles the press without calling QTableView's version, so Qt's own selecting stays out of it.
// The selection is settled before NM_CLICK is sent, so the handler sees the new state.
void ListView::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    QtCallback cb;
    setFocus(Qt::MouseFocusReason);
    // rowAt gives -1 below the last row. user_select ignores that and the selection stays, but
    // NM_CLICK still goes out with iItem -1.
    const int row = rowAt((int)e->position().y());
    // A plain press on a chosen row keeps the rows chosen: it may start a drag.
    const bool keep = row >= 0 && row < rows->count && rows->sel[(size_t)row] &&
                      !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    press_row = row;
    press_at = e->position().toPoint();
    dragging = false;
    kept = keep;
    if (keep) {
        rows->caret = row;
        show_caret(this);
        repaint_rows(this);
    } else {
        user_select(this, row, e->modifiers());
    }
    // user_select may have run the dialog procedure, which can destroy this window; in that case
    // no click is reported.
    if (!wnd(hwnd))
        return;
    NMITEMACTIVATE nm{};
    nm.iItem = row;
    nm.iSubItem = std::max(0, columnAt((int)e->position().x()));
    notify(hwnd, NM_CLICK, &nm.hdr);
}

// A move or the release while another window has the capture goes to it.
bool to_capture(ListView* v, QMouseEvent* e, UINT msg)
{
    // Returns true if the event was passed on, and the caller then must not handle it too. Without
    // a capture, with the list's own, or with one that has no widget, the list deals with the
    // event itself.
    HWND cap = GetCapture();
    if (!cap || cap == v->hwnd)
        return false;
    QWidget* q = widget_of(cap);
    if (!q)
        return false;
    // Goes through screen coordinates because the event's position is relative to the list. The
    // result can be negative when the pointer is left of or above the capturing window; the casts
    // through short keep the sign in the 16-bit halves.
    QPoint p = q->mapFromGlobal(e->globalPosition().toPoint());
    WPARAM keys = (e->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0;
    if (e->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    SendMessage(cap, msg, keys, MAKELPARAM((WORD)(short)p.x(), (WORD)(short)p.y()));
    return true;
}

void ListView::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    QtCallback cb;
    if (to_capture(this, e, WM_MOUSEMOVE))
        return;
    if (press_row < 0 || dragging || !(e->buttons() & Qt::LeftButton))
        return;
    // The distance is the sum of both axes: with a start distance of 10, moving 6 right and 3 down
    // makes 9 and is not yet a drag.
    if ((e->position().toPoint() - press_at).manhattanLength() < QApplication::startDragDistance())
        return;
    // Set before the notification, so moves that arrive while the handler runs, or after it, do
    // not announce the same drag again.
    dragging = true;
    NMLISTVIEW nm{};
    nm.iItem = press_row;
    notify(hwnd, LVN_BEGINDRAG, &nm.hdr);
}

void ListView::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    QtCallback cb;
    // The press state is copied and cleared before any message goes out, so a handler that runs
    // from here finds no press pending.
    const int row = press_row;
    const bool click = kept && !dragging;
    press_row = -1;
    dragging = kept = false;
    // A drag normally ends here: if the LVN_BEGINDRAG handler took the capture, the release goes
    // to that window and the selection remains as it was dragged.
    if (e->button() != Qt::LeftButton)
        return;
    if (to_capture(this, e, WM_LBUTTONUP))
        return;
    // A click on one of several rows chosen, not dragged: that row alone.
    if (click)
        user_select(this, row, Qt::NoModifier);
}

// Qt sends this in place of the second press. The first press has already selected the row, so
// only the notification is left to do, and press_row stays -1, which means no drag can start from
// it.
void ListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    QtCallback cb;
    const int row = rowAt((int)e->position().y());
    if (row < 0)
        return;
    NMITEMACTIVATE nm{};
    nm.iItem = row;
    nm.iSubItem = std::max(0, columnAt((int)e->position().x()));
    notify(hwnd, NM_DBLCLK, &nm.hdr);
}

// Translates the keys reported through LVN_KEYDOWN: Delete and the letters, so Key_D gives 'D'.
// Zero means the key is not reported.
int vk_of(int key)
{
    if (key == Qt::Key_Delete)
        return VK_DELETE;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    return 0;
}

void ListView::keyPressEvent(QKeyEvent* e)
{
    QtCallback cb;
    Rows* r = rows;
    const int from = r->caret >= 0 ? r->caret : -1;
    int to = -2;
    switch (e->key()) {
    case Qt::Key_Up:
        to = from - 1;
        break;
    case Qt::Key_Down:
        to = from + 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = r->count - 1;
        break;
    case Qt::Key_PageUp:
        to = from - per_page();
        break;
    case Qt::Key_PageDown:
        to = std::max(from, 0) + per_page();
        break;
    }
    if (to != -2) {
        e->accept();
        // The target is clamped to the rows there are, so Page Down near the end lands on the last
        // row. Ctrl is taken out of the modifiers because user_select would toggle the row; Shift
        // stays and extends the range.
        if (r->count > 0)
            user_select(this, std::clamp(to, 0, r->count - 1),
                        e->modifiers() & ~Qt::ControlModifier);
        return;
    }
    // Selects all rows and leaves caret and anchor alone. In a single-selection list the test
    // fails and Ctrl+A is reported below as a plain 'A' key.
    if (e->key() == Qt::Key_A && (e->modifiers() & Qt::ControlModifier) && !r->single) {
        e->accept();
        std::fill(r->sel.begin(), r->sel.end(), 1);
        selection_changed(this);
        return;
    }
    if (int vk = vk_of(e->key())) {
        e->accept();
        NMLVKEYDOWN nm{};
        nm.wVKey = (WORD)vk;
        notify(hwnd, LVN_KEYDOWN, &nm.hdr);
        return;
    }
    QWidget::keyPressEvent(e);  // Enter, Escape and Tab go on to the dialog
}

// Finds the first row past after that meets all the flags given, or -1. Passing -1 starts at row
// 0, and passing each result back in walks the selection: with rows 2 and 5 chosen it gives 2, 5,
// then -1.
int next_item(Rows* r, int after, UINT flags)
{
    for (int i = std::max(after + 1, 0); i < r->count; ++i) {
        if ((flags & LVNI_SELECTED) && !r->sel[(size_t)i])
            continue;
        if ((flags & LVNI_FOCUSED) && i != r->caret)
            continue;
        return i;
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- building

QWidget* make_listview(Wnd* w, QWidget* parent)
{
    auto* v = new ListView(w->hwnd, parent);
    // The style is read once, here; user_select and listview_proc go by this copy.
    v->rows->single = (w->style & LVS_SINGLESEL) != 0;
    // Must stay NoSelection, otherwise Qt would keep a second selection beside Rows::sel and paint
    // it too.
    v->setSelectionMode(QAbstractItemView::NoSelection);  // the rows show ours
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setShowGrid(false);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideRight);
    v->setCornerButtonEnabled(false);
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixes the row height from the font the view has at this moment. per_page() reads the same
    // value back through row_height().
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 2);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setSectionsClickable(false);
    v->horizontalHeader()->setStretchLastSection(true);
    v->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling by whole rows keeps a row's top edge at pixel 0, which is why rowAt(0) can serve
    // as the top index.
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    if (!(w->style & WS_BORDER))
        v->setFrameShape(QFrame::NoFrame);
    return v;
}

// ---------------------------------------------------------------- the program

LRESULT listview_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    ListView* v = view_of(w);
    if (!v)
        return DefWindowProc(w->hwnd, msg, wp, lp);
    Rows* r = v->rows;
    // The cast through a signed type lets a -1 passed in wp arrive as -1, which LVM_GETNEXTITEM
    // and LVM_SETITEMSTATE depend on.
    const int at = (int)(intptr_t)wp;
    switch (msg) {
    case LVM_INSERTCOLUMN: {
        const LVCOLUMN* c = (const LVCOLUMN*)lp;
        if (!c)
            return -1;
        // An index past the end appends: 9 in a list of three columns becomes 3, and the caller
        // learns the real place from the return value.
        int where = std::clamp(at, 0, (int)r->columns.size());
        Column col{qstr((c->mask & LVCF_TEXT) && c->pszText ? c->pszText : ""),
                   (c->mask & LVCF_WIDTH) ? c->cx : 80, (c->mask & LVCF_FMT) ? c->fmt : 0};
        r->add_column(where, col);
        // The width is set after add_column because the header has no such section before that.
        v->setColumnWidth(where, std::max(0, col.width));
        return where;
    }
    case LVM_GETCOLUMNWIDTH:
        // Asks the view, not Column::width, so a stretched last column reports its real size.
        return at >= 0 && at < (int)r->columns.size() ? v->columnWidth(at) : 0;
    case LVM_SETCOLUMNWIDTH:
        if (at < 0 || at >= (int)r->columns.size())
            return FALSE;
        r->columns[(size_t)at].width = (int)lp;
        v->setColumnWidth(at, std::max(0, (int)lp));
        return TRUE;
    case LVM_SETITEMCOUNT:
        // A new count also clears the selection and the caret and goes back to the first row,
        // without a notification.
        r->reset(std::max(0, at));
        v->verticalScrollBar()->setValue(0);
        return TRUE;
    case LVM_GETITEMCOUNT:
        return r->count;
    case LVM_REDRAWITEMS:
        if (r->count > 0 && r->columns.size() > 0) {
            int first = std::clamp(at, 0, r->count - 1),
                last = std::clamp((int)lp, 0, r->count - 1);
            emit r->dataChanged(r->index(first, 0), r->index(last, (int)r->columns.size() - 1));
        }
        repaint_rows(v);
        return TRUE;
    case LVM_ENSUREVISIBLE:
        if (at < 0 || at >= r->count)
            return FALSE;
        v->scrollTo(r->index(at, 0));
        return TRUE;
    case LVM_GETTOPINDEX:
        return r->count == 0 ? 0 : std::max(0, v->rowAt(0));
    case LVM_GETCOUNTPERPAGE:
        return v->per_page();
    // Changes only the states named in stateMask, for one row, or the selected state of all rows
    // when the index is -1. The parent gets no LVN_ITEMCHANGED from this path, unlike changes made
    // by the user.
    case LVM_SETITEMSTATE: {
        const LVITEM* it = (const LVITEM*)lp;
        if (!it || at < -1 || at >= r->count)
            return FALSE;
        if (it->stateMask & LVIS_SELECTED) {
            const char on = (it->state & LVIS_SELECTED) ? 1 : 0;
            if (at == -1)
                std::fill(r->sel.begin(), r->sel.end(), on);
            else {
                // Keeps a single-selection list to one chosen row by clearing the others first.
                if (on && r->single)
                    std::fill(r->sel.begin(), r->sel.end(), 0);
                r->sel[(size_t)at] = on;
            }
        }
        if ((it->stateMask & LVIS_FOCUSED) && at >= 0) {
            // The anchor follows the focus, so the user's next Shift-click ranges from the row the
            // program focused. Selecting a row without LVIS_FOCUSED leaves both where they were.
            if (it->state & LVIS_FOCUSED)
                r->caret = r->anchor = at;
            else if (r->caret == at)
                r->caret = -1;
            show_caret(v);
        }
        repaint_rows(v);
        return TRUE;
    }
    case LVM_GETITEMSTATE: {
        if (at < 0 || at >= r->count)
            return 0;
        // Builds both state bits, then returns just those asked for in lp.
        UINT s = (r->sel[(size_t)at] ? LVIS_SELECTED : 0) | (at == r->caret ? LVIS_FOCUSED : 0);
        return s & (UINT)lp;
    }
    case LVM_GETNEXTITEM:
        return next_item(r, at, (UINT)lp);
    case LVM_GETSELECTEDCOUNT:
        return (LRESULT)std::count(r->sel.begin(), r->sel.end(), 1);
    default:
        return DefWindowProc(w->hwnd, msg, wp, lp);
    }
}

}  // namespace kp

// ---------------------------------------------------------------- tests

using namespace kp;

namespace {

// Returns the list if a user could get at it: visible, enabled, and in a dialog that is itself
// enabled. Otherwise null, so the click and drag calls below fail as a user would while a modal
// box blocks the dialog.
ListView* reachable(HWND dlg, int id)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    if (!w || w->ctl != CTL_LISTVIEW || !IsWindowVisible(w->hwnd) || !w->enabled ||
        !IsWindowEnabled(dlg))
        return nullptr;
    return view_of(w);
}

BOOL click_row(HWND dlg, int id, int row, UINT mods, bool twice)
{
    ListView* v = reachable(dlg, id);
    if (!v || row < 0 || row >= v->rows->count)
        return FALSE;
    HWND h = v->hwnd;
    QtCallback cb;
    // Has to come before visualRect, whose result depends on the scroll position.
    v->scrollTo(v->rows->index(row, 0));  // the user scrolls to it first
    // A handler may close the dialog halfway through. The guarded pointer turns null when the
    // viewport is deleted, and send checks it and the window before each event, dropping the rest.
    QPointer<QWidget> vp(v->viewport());
    QPointF at = v->visualRect(v->rows->index(row, 0)).center();
    QPointF global = vp->mapToGlobal(at);
    Qt::KeyboardModifiers m;
    if (mods & MOD_CONTROL)
        m |= Qt::ControlModifier;
    if (mods & MOD_SHIFT)
        m |= Qt::ShiftModifier;
    auto send = [&](QEvent::Type t, Qt::MouseButtons held) {
        if (!vp || !wnd(h))
            return;
        QMouseEvent e(t, at, global, Qt::LeftButton, held, m);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        // The second click arrives as a double-click event after a complete first click, the order
        // Qt itself delivers.
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    return TRUE;
}

}  // namespace

BOOL UiListViewClick(HWND dlg, int id, int row, UINT mods)
{
    return click_row(dlg, id, row, mods, false);
}

BOOL UiListViewDoubleClick(HWND dlg, int id, int row) { return click_row(dlg, id, row, 0, true); }

// A negative row reads the column's title. Other rows go through Rows::data, so the dialog
// procedure is asked just as for painting; a row past the end gives an empty text. Bad arguments
// or a missing list return -1. The list need not be visible or enabled.
int UiListViewText(HWND dlg, int id, int row, int col, char* buf, int max)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    ListView* v = w && w->ctl == CTL_LISTVIEW ? view_of(w) : nullptr;
    if (!v || !buf || max <= 0 || col < 0 || col >= (int)v->rows->columns.size())
        return -1;
    QString t = row < 0 ? v->rows->columns[(size_t)col].title
                        : v->rows->data(v->rows->index(row, col), Qt::DisplayRole).toString();
    return copy_text(cstr(t), buf, max);
}

int UiListViewShown(HWND dlg, int id, int* first)
{
    Wnd* w = wnd(GetDlgItem(dlg, id));
    ListView* v = w && w->ctl == CTL_LISTVIEW ? view_of(w) : nullptr;
    if (!v)
        return -1;
    int top = v->rows->count ? std::max(0, v->rowAt(0)) : 0;
    if (first)
        *first = top;
    // The smaller of a page and the rows left from the top: 5 rows in a page of 11 give 5, and 20
    // rows with the top at 12 in a page of 8 give 8.
    return std::min(v->per_page(), v->rows->count - top);
}

BOOL UiListViewDrag(HWND dlg, int id, int row, HWND to, int x, int y)
{
    ListView* v = reachable(dlg, id);
    QWidget* target = client_widget(wnd(to));
    if (!target)
        target = widget_of(to);
    if (!v || !target || row < 0 || row >= v->rows->count)
        return FALSE;
    HWND h = v->hwnd;
    QtCallback cb;
    v->scrollTo(v->rows->index(row, 0));
    QPointer<QWidget> vp(v->viewport());
    const QPointF from = v->visualRect(v->rows->index(row, 0)).center();
    // Worked out before the press, because the handlers run by the drag may move or destroy the
    // target.
    const QPointF end_global = QPointF(target->mapToGlobal(QPoint(x, y)));
    auto send = [&](QEvent::Type t, QPointF global, Qt::MouseButton b, Qt::MouseButtons held) {
        if (!vp || !wnd(h))
            return;
        QMouseEvent e(t, vp->mapFromGlobal(global), global, b, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    const QPointF start = QPointF(vp->mapToGlobal(from.toPoint()));
    // This press selects the row, or keeps the selection if the row is already in it. The moves
    // then cover the way in quarters: over 100 pixels the first one goes 25, enough to pass a
    // start distance of 10 and send LVN_BEGINDRAG, and the later ones reach whichever window took
    // the capture. A way shorter than the start distance never becomes a drag.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The windowing system keeps the moves and the release with the list
    // pressed, wherever the pointer goes.
    for (int k = 1; k <= 4; ++k)
        send(QEvent::MouseMove, start + (end_global - start) * (k / 4.0), Qt::NoButton,
             Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end_global, Qt::LeftButton, Qt::NoButton);
    return TRUE;
}
