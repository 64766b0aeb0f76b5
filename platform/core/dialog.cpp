// dialog.cpp — a dialog's controls by ID, their texts, buttons and scroll bars,
// and moving through them in Tab and group order.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/internal.h"

using namespace kp;

// Reads and sets a dialog's controls by number and works out which control comes next in Tab or
// group order. The text, integer, check and message calls all go through GetDlgItem, which scans
// the dialog's direct children in order, so the first of two equal IDs wins and an unknown dialog
// or ID gives 0. Navigation walks the same child list as a ring. The scroll calls share one lookup
// and keep the position inside the range before the widget is refreshed.
HWND GetDlgItem(HWND dlg, int id)
{
    Wnd* d = wnd(dlg);
    if (!d)
        return 0;
    for (HWND c : d->children) {
        Wnd* w = wnd(c);
        if (w && w->id == id)
            return c;
    }
    return 0;
}

int GetDlgCtrlID(HWND ctl)
{
    Wnd* w = wnd(ctl);
    return w && w->kind == WK_CONTROL ? w->id : 0;
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    buf[0] = '\0';
    HWND c = GetDlgItem(dlg, id);
    return c ? (UINT)GetWindowText(c, buf, max) : 0;
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed)
{
    // The longest result, "-2147483648", needs 12 bytes with its terminator.
    char text[16];
    if (is_signed)
        std::snprintf(text, sizeof text, "%d", (int)value);
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dlg, id, text);
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL is_signed)
{
    char text[32];
    // Cleared first, so each early return reports failure; a returned 0 alone cannot be told from
    // a real zero.
    if (ok)
        *ok = FALSE;
    if (!GetDlgItem(dlg, id))
        return 0;
    GetDlgItemText(dlg, id, text, sizeof text);
    char* p = text;
    while (*p == ' ')
        ++p;
    if (!*p || (!is_signed && *p == '-'))
        return 0;
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    while (end && *end == ' ')
        ++end;
    // The wider type lets both ranges be tested before narrowing: "4294967295" passes as unsigned
    // but fails as signed. Text left after the trailing spaces, as in "12a", fails too.
    if (errno || !end || *end ||
        (is_signed ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)))
        return 0;
    if (ok)
        *ok = TRUE;
    return (UINT)v;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check)
{
    Wnd* d = wnd(dlg);
    if (!d)
        return FALSE;
    for (HWND c : d->children) {
        Wnd* w = wnd(c);
        // Controls in the ID range other than check are cleared, so a check outside first..last
        // leaves the range with nothing checked.
        if (w && w->id >= first && w->id <= last)
            SendMessage(c, BM_SETCHECK, w->id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? (UINT)SendMessage(c, BM_GETCHECK, 0, 0) : 0;
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessage(c, msg, wp, lp) : 0;
}

// ---------------------------------------------------------------- navigation

static bool reachable(const Wnd* w) { return w && w->visible && w->enabled; }

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous)
{
    Wnd* d = wnd(dlg);
    if (!d || d->children.empty())
        return 0;
    const auto& kids = d->children;
    int n = (int)kids.size();
    int at = (int)(std::find(kids.begin(), kids.end(), ctl) - kids.begin());
    if (at >= n)
        at = previous ? 0 : n - 1;  // from nowhere: the first (or last) one
    for (int k = 1; k <= n; ++k) {
        // The added n keeps the index positive when stepping back: with 4 children, at 0 and k 1,
        // -1 becomes 3. At k = n the start itself is tried, so a lone tab stop yields itself.
        int i = ((previous ? at - k : at + k) % n + n) % n;
        Wnd* w = wnd(kids[(size_t)i]);
        if (reachable(w) && (w->style & WS_TABSTOP))
            return w->hwnd;
    }
    return 0;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous)
{
    Wnd* d = wnd(dlg);
    Wnd* c = wnd(ctl);
    if (!d || !c || c->parent != dlg)
        return 0;
    const auto& kids = d->children;
    auto me = std::find(kids.begin(), kids.end(), ctl);
    // The group: from the WS_GROUP item at or before ctl to the next WS_GROUP item.
    auto first = me;
    // Starts at ctl, so a control that bears WS_GROUP opens its own group.
    while (first != kids.begin() && !(wnd(*first)->style & WS_GROUP))
        --first;
    // Starts one past ctl, or its own WS_GROUP would end the group at once. With A and D marked
    // among A B C D, the group of B is A B C, and the item after C is A.
    auto last = me + 1;
    while (last != kids.end() && !(wnd(*last)->style & WS_GROUP))
        ++last;
    std::vector<HWND> group(first, last);
    int n = (int)group.size();
    int at = (int)(std::find(group.begin(), group.end(), ctl) - group.begin());
    for (int k = 1; k <= n; ++k) {
        int i = ((previous ? at - k : at + k) % n + n) % n;
        if (reachable(wnd(group[(size_t)i])))
            return group[(size_t)i];
    }
    return ctl;
}

// ---------------------------------------------------------------- scroll bars

static Wnd* scroll_bar(HWND h, int bar)
{
    // Only SB_CTL on a scroll bar control is served; other bars give null.
    Wnd* w = wnd(h);
    return w && bar == SB_CTL && w->ctl == CTL_SCROLL ? w : nullptr;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL)
{
    Wnd* w = scroll_bar(hwnd, bar);
    if (!w)
        return 0;
    int old = w->spos;
    // A range may be stored reversed, and std::clamp needs its bounds in order: with 100 to 0, a
    // position of 130 becomes 100.
    w->spos = std::clamp(pos, std::min(w->smin, w->smax), std::max(w->smin, w->smax));
    qt_sync_control(w);
    return old;
}

int GetScrollPos(HWND hwnd, int bar)
{
    Wnd* w = scroll_bar(hwnd, bar);
    return w ? w->spos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL)
{
    Wnd* w = scroll_bar(hwnd, bar);
    if (!w)
        return FALSE;
    w->smin = min;
    w->smax = max;
    // Narrowing the range pulls the position along: 80 becomes 50 when the range turns into 0 to
    // 50.
    w->spos = std::clamp(w->spos, std::min(min, max), std::max(min, max));
    qt_sync_control(w);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max)
{
    Wnd* w = scroll_bar(hwnd, bar);
    if (!w)
        return FALSE;
    if (min)
        *min = w->smin;
    if (max)
        *max = w->smax;
    return TRUE;
}
