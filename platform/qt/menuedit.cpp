// menuedit.cpp — changing menus after they are built: greying items, new texts
// and commands, redrawing the bar; the windows showing the menu follow.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "qt/view.h"

namespace kp {

namespace {

bool contains(HMENU root, HMENU h, int depth = 0)
{
    if (root == h)
        return true;
    Menu* m = menu(root);
    if (!m || depth > 8)
        return false;
    for (auto& it : m->items)
        if (it.sub && contains(it.sub, h, depth + 1))
            return true;
    return false;
}

// The top windows whose menu bar shows menu h.
std::vector<Wnd*> showing(HMENU h)
{
    std::vector<Wnd*> out;
    for (HWND hw : wnd_painters())
        if (Wnd* w = wnd(hw); w && w->kind == WK_TOP && w->menu && contains(w->menu, h))
            out.push_back(w);
    return out;
}

// Builds the bar anew. The old menus and actions leave the bar first, so no
// stale command is found or triggered; the menus go once no Qt code runs.
void rebuild(Wnd* w)
{
    auto* tw = w->view ? qobject_cast<QMainWindow*>(w->view->widget.data()) : nullptr;
    if (!tw)
        return;
    QMenuBar* bar = tw->menuBar();
    bar->clear();
    for (QMenu* m : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        m->setParent(nullptr);
        qt_bury(m);
    }
    for (QAction* a : bar->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        if (a->property("kp_id").isValid()) {
            a->setParent(nullptr);
            a->deleteLater();
        }
    }
    qt_set_menu(w);
}

// Shows a command item's new state in place; anything else rebuilds the bar.
void show_item(HMENU h, const MenuItem& it, UINT old_id)
{
    for (Wnd* w : showing(h)) {
        auto* tw = w->view ? qobject_cast<QMainWindow*>(w->view->widget.data()) : nullptr;
        if (!tw)
            continue;
        bool done = false;
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == old_id) {
            for (QAction* a : tw->menuBar()->findChildren<QAction*>()) {
                QVariant id = a->property("kp_id");
                if (!id.isValid() || id.toUInt() != old_id)
                    continue;
                a->setText(qstr(it.text));  // Qt shows what follows a tab as the shortcut
                a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
                a->setCheckable((it.flags & MF_CHECKED) != 0);
                a->setChecked((it.flags & MF_CHECKED) != 0);
                done = true;
            }
        }
        if (!done)
            rebuild(w);
    }
}

}  // namespace

}  // namespace kp

using namespace kp;

BOOL EnableMenuItem(HMENU h, UINT item, UINT flags)
{
    MenuItem* it = menu_find_item(h, item, flags);
    if (!it)
        return -1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    if ((it->flags & (MF_GRAYED | MF_DISABLED)) != old)
        show_item(h, *it, it->id);
    return (BOOL)old;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT check)
{
    MenuItem* it = menu_find_item(h, item, check);
    if (!it || it->sub || (it->flags & MF_SEPARATOR))
        return (DWORD)-1;
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    if ((it->flags & MF_CHECKED) != old)
        show_item(h, *it, it->id);
    return old;
}

BOOL ModifyMenu(HMENU h, UINT item, UINT flags, UINT_PTR newid, LPCSTR text)
{
    MenuItem* it = menu_find_item(h, item, flags);
    if (!it || (flags & MF_POPUP))
        return FALSE;  // items keep their kind: a popup is not made here
    UINT old_id = it->id;
    if (flags & MF_SEPARATOR) {
        it->flags = MF_SEPARATOR;
        it->text.clear();
        it->id = 0;
        it->sub = 0;
    } else if (!it->sub) {
        it->flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        it->id = (UINT)newid;
        it->text = text ? text : "";
    } else {
        it->flags = MF_POPUP | (flags & (MF_GRAYED | MF_DISABLED));
        it->text = text ? text : "";  // a popup keeps its items
    }
    show_item(h, *it, it->id == old_id ? old_id : (UINT)-1);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Wnd* w = wnd(hwnd);
    if (!w || w->kind != WK_TOP)
        return FALSE;
    rebuild(w);
    return TRUE;
}
