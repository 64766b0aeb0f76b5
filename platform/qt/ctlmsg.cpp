// ctlmsg.cpp — the messages a program sends to its controls: button state,
// combo box lists and selection, edit flags, selection and limit, texts.
#include <strings.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>

#include "platform/commctrl.h"
#include "qt/controls.h"

namespace kp {

// Answers the messages a program sends to its dialog controls. control_proc takes each message,
// handles texts and button state itself and passes list, list view, combo box and edit ranges to
// their own procedures. The Wnd record holds the state: a setter changes it first and then calls
// qt_sync_control, which brings the Qt widget into line with signals blocked, or later if redraw
// is held. Most getters therefore read the record, while the edit selection and the dropped-down
// list live only in the widget.
static QWidget* widget(Wnd* w) { return control_widget(w); }

// Searches in a ring that begins after start and tries start itself last: with 3 items and start 1
// the order is 2, 0, 1. A start outside the list, such as -1, searches from item 0 to the end. No
// text or an empty list gives CB_ERR.
static int find_item(const Wnd* w, int start, const char* text, bool exact)
{
    int n = (int)w->items.size();
    if (!text || n == 0)
        return CB_ERR;
    size_t len = std::strlen(text);
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (start < 0 || start >= n)
            i = k - 1;
        const std::string& it = w->items[(size_t)i];
        bool hit = exact ? same_name(it.c_str(), text)
                         : it.size() >= len && same_name(it.substr(0, len).c_str(), text);
        if (hit)
            return i;
    }
    return CB_ERR;
}

static LRESULT combo_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    int n = (int)w->items.size();
    switch (msg) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        std::string text = lp ? (const char*)lp : "";
        int at = msg == CB_ADDSTRING ? n : (int)(intptr_t)wp;
        // Only CB_ADDSTRING sorts; CB_INSERTSTRING keeps the caller's place. The <= puts an equal
        // string after those present: "b" added to "A", "B", "c" goes in at 2.
        if (msg == CB_ADDSTRING && (w->style & CBS_SORT)) {
            at = 0;
            while (at < n && strcasecmp(w->items[(size_t)at].c_str(), text.c_str()) <= 0)
                ++at;
        }
        // An insert at -1 appends.
        if (at == -1)
            at = n;
        if (at < 0 || at > n)
            return CB_ERR;
        w->items.insert(w->items.begin() + at, text);
        // The selection follows its item: with item 2 selected, an insert at 1 makes it 3. No
        // selection (-1) stays -1, as at is never negative here.
        if (w->cursel >= at)
            ++w->cursel;
        qt_sync_control(w);
        return at;
    }
    case CB_DELETESTRING: {
        int at = (int)(intptr_t)wp;
        if (at < 0 || at >= n)
            return CB_ERR;
        w->items.erase(w->items.begin() + at);
        if (w->cursel == at)
            w->cursel = -1;
        else if (w->cursel > at)
            --w->cursel;
        qt_sync_control(w);
        // n was counted before the erase, so this is the number of items left.
        return n - 1;
    }
    case CB_RESETCONTENT:
        w->items.clear();
        w->cursel = -1;
        w->text.clear();
        qt_sync_control(w);
        return 0;
    case CB_GETCOUNT:
        return n;
    case CB_GETCURSEL:
        return w->cursel;
    case CB_SETCURSEL: {
        int at = (int)(intptr_t)wp;
        bool ok = at >= 0 && at < n;
        // An index out of range, -1 included, clears both selection and text and returns CB_ERR.
        w->cursel = ok ? at : -1;
        w->text = ok ? w->items[(size_t)at] : "";
        qt_sync_control(w);
        return ok ? at : CB_ERR;
    }
    case CB_GETLBTEXTLEN: {
        int at = (int)(intptr_t)wp;
        return at >= 0 && at < n ? (LRESULT)w->items[(size_t)at].size() : CB_ERR;
    }
    case CB_GETLBTEXT: {
        // The caller sizes the buffer from CB_GETLBTEXTLEN, as the call demands.
        int at = (int)(intptr_t)wp;
        if (at < 0 || at >= n || !lp)
            return CB_ERR;
        const std::string& it = w->items[(size_t)at];
        // The extra byte is the terminating null, which the returned length leaves out, so the
        // buffer needs length + 1 bytes.
        std::memcpy((char*)lp, it.c_str(), it.size() + 1);
        return (LRESULT)it.size();
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return find_item(w, (int)(intptr_t)wp, (const char*)lp, msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        int at = find_item(w, (int)(intptr_t)wp, (const char*)lp, false);
        // A miss leaves the selection and text as they were.
        if (at == CB_ERR)
            return CB_ERR;
        w->cursel = at;
        w->text = w->items[(size_t)at];
        qt_sync_control(w);
        return at;
    }
    case CB_LIMITTEXT:
        // Zero or less lifts the limit to the 32767 that the sync sets.
        w->limit = (int)wp;
        qt_sync_control(w);
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (auto* cb = qobject_cast<QComboBox*>(widget(w)))
            wp ? cb->showPopup() : cb->hidePopup();
        return TRUE;
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
        return 0;
    default:
        return DefWindowProc(w->hwnd, msg, wp, lp);
    }
}

// The field to type in, or null for a control without one, such as a drop-down list that can't be
// edited. SimpleCombo has no Q_OBJECT, hence the dynamic_cast.
static QLineEdit* line_edit(Wnd* w)
{
    QWidget* q = widget(w);
    if (auto* e = qobject_cast<QLineEdit*>(q))
        return e;
    if (auto* cb = qobject_cast<QComboBox*>(q))
        return cb->lineEdit();
    if (auto* sc = dynamic_cast<SimpleCombo*>(q))
        return sc->edit;
    return nullptr;
}

static LRESULT edit_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    QLineEdit* e = line_edit(w);
    switch (msg) {
    case EM_GETMODIFY:
        return w->modified;
    case EM_SETMODIFY:
        w->modified = wp != 0;
        return 0;
    case EM_LIMITTEXT:
        w->limit = (int)wp;
        qt_sync_control(w);
        return 0;
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (e) {
            // With nothing selected, start and end are both the cursor position.
            start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
            end = e->hasSelectedText() ? e->selectionEnd() : start;
        }
        if (wp)
            *(DWORD*)wp = (DWORD)start;
        if (lp)
            *(DWORD*)lp = (DWORD)end;
        // MAKELONG keeps 16 bits of each position; the two optional pointers receive them whole.
        return MAKELONG(start, end);
    }
    case EM_SETSEL: {
        if (!e)
            return 0;
        QSignalBlocker b(e);
        int len = (int)e->text().size();
        int start = (int)(intptr_t)wp, end = (int)(intptr_t)lp;
        if (start < 0) {
            e->deselect();
            return 0;
        }
        // A negative end means the end of the text: 0 and -1 on "hello" select 0 to 5. An end
        // before start gives a negative length, which Qt selects backwards.
        if (end < 0 || end > len)
            end = len;
        start = std::min(start, len);
        e->setSelection(start, end - start);
        return 0;
    }
    case WM_SETTEXT:
        w->text = lp ? (const char*)lp : "";
        // The flag is cleared and the widget synced before EN_CHANGE goes out, so a handler that
        // asks back sees the new state.
        w->modified = false;
        qt_sync_control(w);
        notify_parent(w->hwnd, EN_CHANGE);  // as Windows does for a program's text
        return TRUE;
    default:
        return DefWindowProc(w->hwnd, msg, wp, lp);
    }
}

LRESULT control_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SETTEXT:
        // Only an edit control has a modified flag to clear and a parent to tell; the others
        // change their text silently.
        if (w->ctl == CTL_EDIT)
            return edit_proc(w, msg, wp, lp);
        w->text = lp ? (const char*)lp : "";
        qt_sync_control(w);
        return TRUE;
    case WM_GETTEXT:
        return copy_text(w->text, (char*)lp, (int)wp);
    case WM_GETTEXTLENGTH:
        return (LRESULT)w->text.size();
    case BM_GETCHECK:
        return w->check;
    case BM_SETCHECK:
        if (w->ctl == CTL_CHECK || w->ctl == CTL_RADIO) {
            // Any value but BST_CHECKED unchecks. Other radio buttons of the group are not
            // touched, unlike on a user's click.
            w->check = wp == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
            qt_sync_control(w);
        }
        return 0;
    case BM_CLICK:
        if (auto* b = qobject_cast<QAbstractButton*>(widget(w)))
            b->click();
        return 0;
    default:
        break;
    }
    if (w->ctl == CTL_LIST && msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT)
        return list_proc(w, msg, wp, lp);
    if (w->ctl == CTL_LISTVIEW && msg >= LVM_FIRST && msg <= LVM_LAST)
        return listview_proc(w, msg, wp, lp);
    if (w->ctl == CTL_COMBO && msg >= CB_GETEDITSEL && msg <= CB_FINDSTRINGEXACT)
        return combo_proc(w, msg, wp, lp);
    // The control's kind is not checked here, so a combo box's edit field answers these too,
    // through line_edit.
    if (msg >= EM_GETSEL && msg <= EM_LIMITTEXT)
        return edit_proc(w, msg, wp, lp);
    return DefWindowProc(w->hwnd, msg, wp, lp);
}

}  // namespace kp
