// winplace.cpp — where a new modeless window opens: free space beside its
// anchor first, a cascade only when there is none, always on the screen.
#include "app/winplace.h"

#include <algorithm>
#include <vector>

namespace {

// How many more steps a cascade leaves room for when it starts: the six
// editors of one tone cascade without wrapping.
const int kCascadeRoom = 5;

bool overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool inside(const RECT& a, const RECT& area)
{
    return a.left >= area.left && a.top >= area.top && a.right <= area.right &&
           a.bottom <= area.bottom;
}

RECT meet(const RECT& a, const RECT& b)
{
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// The coordinates worth trying, nearest `from` first: those on the side
// `onward` of it moving away, then those behind it moving away.
std::vector<LONG> nearest_first(std::vector<LONG> v, LONG from, bool onward)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    std::vector<LONG> out;
    for (LONG c : v)
        if (onward ? c >= from : c <= from)
            out.push_back(c);
    if (!onward)
        std::reverse(out.begin(), out.end());
    std::vector<LONG> behind;
    for (LONG c : v)
        if (onward ? c < from : c > from)
            behind.push_back(c);
    if (onward)
        std::reverse(behind.begin(), behind.end());
    out.insert(out.end(), behind.begin(), behind.end());
    return out;
}

bool is_free(const place_request& r, const RECT& at)
{
    if (overlaps(at, r.anchor))
        return false;
    for (int i = 0; i < r.n_taken; i++)
        if (overlaps(at, r.taken[i]))
            return false;
    return true;
}

// The first free spot within `area`, trying `outer` coordinates on one axis
// (x when `x_outer`) and, for each, the `inner` ones on the other.
bool first_fit(const place_request& r, const RECT& area, const std::vector<LONG>& outer,
               const std::vector<LONG>& inner, bool x_outer, POINT* at)
{
    for (LONG o : outer)
        for (LONG i : inner) {
            LONG x = x_outer ? o : i, y = x_outer ? i : o;
            RECT spot{x, y, x + r.cx, y + r.cy};
            if (inside(spot, area) && is_free(r, spot)) {
                *at = POINT{x, y};
                return true;
            }
        }
    return false;
}

bool corner_taken(const place_request& r, LONG x, LONG y)
{
    if (r.anchor.left == x && r.anchor.top == y)
        return true;
    for (int i = 0; i < r.n_taken; i++)
        if (r.taken[i].left == x && r.taken[i].top == y)
            return true;
    return false;
}

// No room anywhere: one step down and right of the window opened last, else
// from beside the anchor, with room left for a few more steps; off an edge the
// cascade goes on from the opposite one; never exactly on another window.
POINT cascade(const place_request& r, LONG max_x, LONG max_y)
{
    const RECT& s = r.screen;
    const RECT& a = r.anchor;
    LONG x = a.right <= max_x ? a.right : a.left - r.cx >= s.left ? a.left - r.cx : max_x;
    LONG y = a.top;
    x = std::max(s.left, std::min(x, max_x - kCascadeRoom * r.step));
    y = std::max(s.top, std::min(y, max_y - kCascadeRoom * r.step));
    if (r.last) {
        x = r.last->left + r.step;
        y = r.last->top + r.step;
    }
    for (int tries = 0; tries < 256; tries++) {
        if (x > max_x || x < s.left)
            x = s.left;
        if (y > max_y || y < s.top)
            y = s.top;
        if (!corner_taken(r, x, y))
            break;
        x += r.step;
        y += r.step;
    }
    // Where every spot is taken (a window as large as the screen), the screen
    // still comes first.
    return POINT{std::max(s.left, std::min(x, max_x)), std::max(s.top, std::min(y, max_y))};
}

}  // namespace

POINT place_window_at(const place_request& r)
{
    const RECT& s = r.screen;
    const RECT& a = r.anchor;
    const LONG max_x = std::max(s.left, s.right - r.cx);
    const LONG max_y = std::max(s.top, s.bottom - r.cy);

    // What to try: the anchor's edges and those of the windows already open.
    std::vector<LONG> xs_right{a.right}, xs_left{a.left - r.cx}, xs{a.left, s.left, max_x};
    std::vector<LONG> ys{a.top, s.top, max_y}, ys_below{a.bottom};
    for (int i = 0; i < r.n_taken; i++) {
        const RECT& t = r.taken[i];
        xs_right.push_back(t.right);
        xs_left.push_back(t.left - r.cx);
        xs.push_back(t.right);
        ys.push_back(t.bottom);
        ys_below.push_back(t.bottom);
    }
    // Right of the anchor, then left, each column by column from the anchor
    // outward; then below it, row by row.
    POINT at;
    RECT right = meet(s, RECT{a.right, s.top, s.right, s.bottom});
    RECT left = meet(s, RECT{s.left, s.top, a.left, s.bottom});
    RECT below = meet(s, RECT{s.left, a.bottom, s.right, s.bottom});
    if (first_fit(r, right, nearest_first(xs_right, a.right, true), nearest_first(ys, a.top, true),
                  true, &at) ||
        first_fit(r, left, nearest_first(xs_left, a.left - r.cx, false),
                  nearest_first(ys, a.top, true), true, &at) ||
        first_fit(r, below, nearest_first(ys_below, a.bottom, true),
                  nearest_first(xs, a.left, true), false, &at))
        return at;
    return cascade(r, max_x, max_y);
}

void place_window(HWND w, HWND anchor, const HWND* family, int n, HWND last)
{
    RECT me, anchor_rect;
    if (!GetWindowRect(w, &me) || !GetWindowRect(anchor, &anchor_rect))
        return;
    std::vector<RECT> taken;
    for (int i = 0; i < n; i++) {
        RECT t;
        if (family[i] != 0 && family[i] != w && family[i] != anchor && GetWindowRect(family[i], &t))
            taken.push_back(t);
    }
    RECT last_rect;
    bool has_last = last != 0 && last != w && IsWindow(last) && GetWindowRect(last, &last_rect);
    place_request r;
    r.screen = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    r.anchor = anchor_rect;
    r.taken = taken.data();
    r.n_taken = (int)taken.size();
    r.last = has_last ? &last_rect : nullptr;
    r.cx = me.right - me.left;
    r.cy = me.bottom - me.top;
    r.step = GetSystemMetrics(SM_CYCAPTION);
    POINT at = place_window_at(r);
    SetWindowPos(w, 0, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
