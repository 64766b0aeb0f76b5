// menu.cpp — menus built from MENU_TEMPLATE tables, and the calls that inspect them.
#include <map>
#include <memory>

#include "core/internal.h"

namespace kp {

// Turns flat menu tables into trees of menus and answers questions about their items. Each menu,
// sub-menus included, is its own entry here, and a parent item holds just the handle of its
// sub-menu. The parser fills the entries, lookups follow the handles down, and pointers to a menu
// hold until forget_menus empties the map.
static std::map<HMENU, std::unique_ptr<Menu>> Menus;

Menu* menu(HMENU h)
{
    auto it = Menus.find(h);
    return it == Menus.end() ? nullptr : it->second.get();
}

static Menu* menu_new()
{
    auto m = std::make_unique<Menu>();
    m->h = new_handle();
    Menu* p = m.get();
    Menus[p->h] = std::move(m);
    return p;
}

// One level of the table, from *pos up to and including the item marked MF_END
// (or the end of the table). A bare MF_END row without text only closes a level.
static void parse_level(const MENU_TEMPLATE* t, int* pos, Menu* into, int depth)
{
    while (*pos < t->count) {
        const MENU_ITEM& row = t->items[(*pos)++];
        bool last = (row.flags & MF_END) != 0;
        // Such a row adds no item; a closing row with text, an ID or a separator or popup flag is
        // stored before the level ends.
        if (last && !row.text && !(row.flags & (MF_SEPARATOR | MF_POPUP)) && row.id == 0)
            return;
        MenuItem item;
        item.flags = row.flags & ~MF_END;
        item.id = row.id;
        if (row.text)
            item.text = row.text;
        else
            item.flags |= MF_SEPARATOR;
        // The bar is depth 0 and the deepest sub-menu depth 8, the last level find_item still
        // enters.
        if ((row.flags & MF_POPUP) && depth < 8) {
            Menu* sub = menu_new();
            item.sub = sub->h;
            // The shared pos moves past the sub-menu's rows, so this level resumes after them. For
            // a popup row marked MF_END, its children are read first and then this level closes,
            // which is why last was taken beforehand.
            parse_level(t, pos, sub, depth + 1);
        }
        into->items.push_back(std::move(item));
        if (last)
            return;
    }
}

HMENU menu_from_template(const MENU_TEMPLATE* t)
{
    Menu* bar = menu_new();
    int pos = 0;
    while (pos < t->count)
        parse_level(t, &pos, bar, 0);  // a stray MF_END on the bar does not cut it short
    return bar->h;
}

void forget_menus() { Menus.clear(); }

static MenuItem* find_item(HMENU h, UINT item, UINT flags, int depth)
{
    Menu* m = menu(h);
    if (!m || depth > 8)
        return nullptr;
    // A position counts only within h itself; sub-menus are not entered.
    if (flags & MF_BYPOSITION)
        return item < m->items.size() ? &m->items[item] : nullptr;
    // Searches depth first in item order, so the first of two equal IDs wins. A popup's own ID is
    // never matched, only the items beneath it.
    for (auto& it : m->items) {
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == item)
            return &it;
        if (it.sub) {
            if (MenuItem* r = find_item(it.sub, item, flags, depth + 1))
                return r;
        }
    }
    return nullptr;
}

MenuItem* menu_find_item(HMENU h, UINT item, UINT flags) { return find_item(h, item, flags, 0); }

}  // namespace kp

using namespace kp;

HMENU GetMenu(HWND hwnd)
{
    Wnd* w = wnd(hwnd);
    return w && w->kind != WK_CONTROL ? w->menu : 0;
}

int GetMenuItemCount(HMENU h)
{
    Menu* m = menu(h);
    return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU h, int pos)
{
    Menu* m = menu(h);
    if (!m || pos < 0 || pos >= (int)m->items.size())
        return (UINT)-1;
    const MenuItem& it = m->items[(size_t)pos];
    // Popups and separators have no command to report, so they give the same -1 as a bad position.
    if (it.sub || (it.flags & MF_SEPARATOR))
        return (UINT)-1;
    return it.id;
}

HMENU GetSubMenu(HMENU h, int pos)
{
    Menu* m = menu(h);
    if (!m || pos < 0 || pos >= (int)m->items.size())
        return 0;
    return m->items[(size_t)pos].sub;
}

int GetMenuString(HMENU h, UINT item, LPSTR buf, int max, UINT flags)
{
    MenuItem* it = menu_find_item(h, item, flags);
    if (!it) {
        if (buf && max > 0)
            buf[0] = '\0';
        return 0;
    }
    // Without a buffer the text length is returned, terminator not counted, so a caller can size
    // one.
    if (!buf || max <= 0)
        return (int)it->text.size();
    return copy_text(it->text, buf, max);
}

UINT GetMenuState(HMENU h, UINT item, UINT flags)
{
    MenuItem* it = menu_find_item(h, item, flags);
    if (!it)
        return (UINT)-1;
    if (it->sub) {
        Menu* sub = menu(it->sub);
        // A popup packs its item count above the low flag byte: three items add 0x300.
        return (it->flags & 0xFF) | MF_POPUP | ((UINT)(sub ? sub->items.size() : 0) << 8);
    }
    return it->flags;
}
