// envpic.cpp — the envelope picture: its points, its drawing, dragging its points.
#include "editors/envpic.h"

#include <cstring>
#include <initializer_list>

#include "editors/comfort.h"
#include "editors/jvpit.h"
#include "editors/jvtva.h"
#include "editors/jvtvf.h"
#include "editors/seldlg.h"

// The editor whose controls show an envelope of `kind`.
static const control_row* tone_env_controls(int kind, int* n)
{
    *n = kind == ENV_TVA ? TVA_NCONTROLS : kind == ENV_TVF ? TVF_NCONTROLS : PIT_NCONTROLS;
    // A kind other than TVA or TVF falls through to the pitch table. The count and the table are
    // chosen by the same tests, so the two always belong together.
    return kind == ENV_TVA ? Tva_controls : kind == ENV_TVF ? Tvf_controls : Pit_controls;
}

static value_text_fn tone_env_text(int kind)
{
    return kind == ENV_TVA ? tva_load_text : kind == ENV_TVF ? load_text : pit_load_text;
}

// The tone editors' `begin`. On FALSE no step is opened and WM_LBUTTONDOWN leaves before it sets
// Drag, so no move or release follows from the click.
static BOOL tone_drag_begins(HWND dlg)
{
    if (Comparing) {
        refuse_edit(dlg);
        return FALSE;
    }
    // The step stays open until tone_drag_ends, so the whole drag from press to release is one
    // step of the history.
    history_open(dlg, IDC_ENV_PICTURE);
    return TRUE;
}

static void tone_drag_ends(HWND) { history_close(); }

// The family that the overloads without a family argument use, and that a picture takes when its
// user data lacks ENV_RHYTHM_FLAG.
static const env_family Tone_envelopes = {BLOCK_TONE, tone_env_controls, tone_env_text,
                                          tone_drag_begins, tone_drag_ends};

// Looks up the bar for row `key` of the family's block. A key is an index into one block's table,
// so the block has to match as well; 0 means the editor has no such bar.
static int bar_showing(const env_family& f, int kind, int key)
{
    int n;
    const control_row* t = f.controls(kind, &n);
    for (int i = 0; i < n; i++)
        if (t[i].kind == CTL_BAR && t[i].block == f.block && t[i].key == key)
            return t[i].id;
    return 0;
}

env_layout envelope_layout(int kind) { return envelope_layout(Tone_envelopes, kind); }

// Builds the layout afresh from the parameter table on each call. A stage without a row keeps
// offset -1 and bar 0, which the callers test before they touch a byte.
env_layout envelope_layout(const env_family& f, int kind)
{
    const int envelope = kind == ENV_TVA   ? ENVELOPE_TVA
                         : kind == ENV_TVF ? ENVELOPE_TVF
                                           : ENVELOPE_PITCH;
    // Pitch levels are centred at 64, where it starts; the others start at 0, and
    // an envelope without a fourth level (the TVA's) ends at 0.
    env_layout e = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}};
    if (kind == ENV_PITCH)
        e.start_level = 64;
    bool level_seen = false;
    const param_table& t = param_rows(f.block);
    for (int key = 0; key < t.count; key++) {
        const param_row& r = t.rows[key];
        if (r.envelope != envelope || r.stage < 1 || r.stage > 4)
            continue;
        // Stages count from 1 in the rows and from 0 in the arrays: stage 3 fills time_off[2] and
        // level_off[2].
        int s = r.stage - 1;
        if (r.role == ROLE_TIME) {
            e.time_off[s] = r.offset;
            e.time_bar[s] = (short)bar_showing(f, kind, key);
        } else if (r.role == ROLE_LEVEL) {
            e.level_off[s] = r.offset;
            e.level_bar[s] = (short)bar_showing(f, kind, key);
            // One floor serves all levels of the envelope, so the highest minimum wins: rows with
            // minimums 0 and 1 give 1. The first level row sets it outright.
            if (!level_seen || r.min > e.level_min)
                e.level_min = r.min;
            level_seen = true;
        }
    }
    return e;
}

void envelope_points(int kind, const unsigned char* tone, env_point out[ENV_NPOINTS])
{
    envelope_points(Tone_envelopes, kind, tone, out);
}

void envelope_points(const env_family& f, int kind, const unsigned char* tone,
                     env_point out[ENV_NPOINTS])
{
    // Times add up along x and levels stand alone. T1..T4 of 10, 20, 30, 40 put the points at x =
    // 0, 10, 30, 60, 92 and 132, the step from 60 to 92 being the fixed sustain.
    const env_layout e = envelope_layout(f, kind);
    int t[4], l[4];
    for (int i = 0; i < 4; i++) {
        // The mask keeps each value within 0..127, so the last point cannot pass 4 * 127 + 32 =
        // ENV_WIDTH_UNITS.
        t[i] = e.time_off[i] < 0 ? 0 : tone[e.time_off[i]] & 0x7F;
        l[i] = e.level_off[i] < 0 ? e.last_level : tone[e.level_off[i]] & 0x7F;
    }
    out[0] = {0, e.start_level};
    out[1] = {t[0], l[0]};
    out[2] = {t[0] + t[1], l[1]};
    out[3] = {t[0] + t[1] + t[2], l[2]};
    out[4] = {out[3].x + ENV_SUSTAIN_UNITS, l[2]};
    out[5] = {out[4].x + t[3], l[3]};
}

// ---------------------------------------------------------------- geometry

#define MARGIN 5

POINT env_to_pixel(env_point p, int w, int h)
{
    // In a picture of 550 x 137 the inner area is 540 x 127, one pixel per unit: x 540 lands on
    // pixel 545, level 127 on pixel 5 and level 0 on pixel 132, as pixel rows count downwards.
    int iw = w - 2 * MARGIN, ih = h - 2 * MARGIN;
    POINT q;
    q.x = MARGIN + p.x * iw / ENV_WIDTH_UNITS;
    q.y = h - MARGIN - p.y * ih / 127;
    return q;
}

env_point env_from_pixel(int x, int y, int w, int h)
{
    // Adding half the divisor rounds to the nearest unit: 33 pixels above the base with ih = 100
    // is 41.91, which gives 42 and not 41. The result is not limited to the model's range; drag_to
    // clamps it. A picture no larger than its margins gives 0 instead of dividing by zero.
    int iw = w - 2 * MARGIN, ih = h - 2 * MARGIN;
    env_point p;
    p.x = iw > 0 ? ((x - MARGIN) * ENV_WIDTH_UNITS + iw / 2) / iw : 0;
    p.y = ih > 0 ? ((h - MARGIN - y) * 127 + ih / 2) / ih : 0;
    return p;
}

// ---------------------------------------------------------------- the control

// Which point is held (a draggable one: 1, 2, 3 or 5), and the two bytes as
// they were when it was taken, so that the release sends only what changed.
struct env_drag {
    HWND hwnd;
    int point;
    int time0, level0;
};
// Shared by all pictures, as one mouse makes one drag at a time. A null hwnd means that no point
// is held.
static env_drag Drag = {0, 0, 0, 0};

// The user data holds the kind, plus 16 for a picture of the Rhythm Set window.
#define ENV_RHYTHM_FLAG 16
// The low four bits are the kind, so a stored 17 is ENV_TVF in the Rhythm Set window.
static int picture_kind(HWND hwnd) { return (int)GetWindowLongPtr(hwnd, GWLP_USERDATA) & 15; }
static const env_family& picture_family(HWND hwnd)
{
    return (GetWindowLongPtr(hwnd, GWLP_USERDATA) & ENV_RHYTHM_FLAG) ? Rhythm_envelopes
                                                                     : Tone_envelopes;
}

// Asked of the parent dialog each time and not kept, since the block can be absent; each caller
// tests for nullptr first.
static dlg_bearings* picture_tone(HWND hwnd) { return editor_bearings(GetParent(hwnd)); }

static void paint(HWND hwnd)
{
    // BeginPaint and EndPaint run even without a block to draw. Otherwise the update region would
    // stay invalid and WM_PAINT would keep coming; the picture is then just white.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    FillRect(dc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    const dlg_bearings* tone = picture_tone(hwnd);
    if (tone != nullptr) {
        int kind = picture_kind(hwnd);
        env_point pts[ENV_NPOINTS];
        envelope_points(picture_family(hwnd), kind, tone->memloc, pts);
        POINT px[ENV_NPOINTS];
        for (int i = 0; i < ENV_NPOINTS; i++)
            px[i] = env_to_pixel(pts[i], w, h);

        HPEN grid = CreatePen(PS_DOT, 1, RGB(160, 160, 160));
        // `old` is the pen the DC came with. The later SelectObject calls for pens drop their
        // results, because only this one has to be put back.
        HGDIOBJ old = SelectObject(dc, grid);
        if (kind == ENV_PITCH) {  // the pitch's centre line
            POINT c = env_to_pixel({0, 64}, w, h);
            MoveToEx(dc, MARGIN, c.y, nullptr);
            LineTo(dc, w - MARGIN, c.y);
        }
        POINT z = env_to_pixel({0, 0}, w, h);
        MoveToEx(dc, MARGIN, z.y, nullptr);
        LineTo(dc, w - MARGIN, z.y);

        HPEN line = CreatePen(PS_SOLID, 2, RGB(0, 0, 160));
        SelectObject(dc, line);
        Polyline(dc, px, ENV_NPOINTS);

        HPEN sus = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
        SelectObject(dc, sus);
        MoveToEx(dc, px[3].x, px[3].y, nullptr);
        LineTo(dc, px[4].x, px[4].y);

        // Handles on the points that can be dragged; the sustain point filled.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        for (int i : {1, 2, 3, 5}) {
            if (i == ENV_SUSTAIN_POINT)
                continue;
            // GDI leaves out the right and bottom edges, so -3 and +4 give a 7 x 7 handle centred
            // on the point.
            Rectangle(dc, px[i].x - 3, px[i].y - 3, px[i].x + 4, px[i].y + 4);
        }
        HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
        HGDIOBJ old_brush = SelectObject(dc, red);
        Ellipse(dc, px[3].x - 4, px[3].y - 4, px[3].x + 5, px[3].y + 5);
        SelectObject(dc, old_brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(200, 0, 0));
        // Above the held segment, or below it where the top leaves no room.
        TextOut(dc, px[3].x + 4, px[3].y > 18 ? px[3].y - 17 : px[3].y + 5, "Sustain", 7);
        // A pen must not be deleted while it is selected into a DC, so the original goes back
        // before the DeleteObject calls.
        SelectObject(dc, old);
        DeleteObject(grid);
        DeleteObject(line);
        DeleteObject(sus);
        DeleteObject(red);
    }
    EndPaint(hwnd, &ps);
}

// The time and level a point moves: point 1..3 the stages T1..T3, point 5 T4.
static int point_stage(int point) { return point == 5 ? 3 : point - 1; }

static int nearest_point(HWND hwnd, int x, int y)
{
    const dlg_bearings* tone = picture_tone(hwnd);
    if (tone == nullptr)
        return -1;
    RECT rc;
    GetClientRect(hwnd, &rc);
    env_point pts[ENV_NPOINTS];
    envelope_points(picture_family(hwnd), picture_kind(hwnd), tone->memloc, pts);
    // Squared distances, so the reach is 8 pixels: an offset of (8, 0) gives 64 and hits, (6, 6)
    // gives 72 and misses. The test below is strict, so of points equally near the first one tried
    // is kept.
    int best = -1, best_d = 8 * 8 + 1;
    // Later points first: with times of 0 the points lie on each other, and the
    // last one is the one that can be pulled out.
    for (int i : {5, 3, 2, 1}) {
        POINT p = env_to_pixel(pts[i], rc.right, rc.bottom);
        int d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
        if (d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// Shows the byte at `off` in its bar, as the scroll rule would.
static void show_bar(const env_family& f, HWND dlg, int kind, int bar, const dlg_bearings* tone)
{
    if (bar == 0)
        return;
    int n;
    const control_row* table = f.controls(kind, &n);
    const control_row* c = control_at(table, n, bar, nullptr);
    if (c == nullptr)
        return;
    value_text_fn text = f.text(kind);
    tone_init_scroller(dlg, bar, c->text_id, tone, scroller_of(*c), text);
    InvalidateRect(GetDlgItem(dlg, bar), nullptr, TRUE);
}

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

static void drag_to(HWND hwnd, int x, int y)
{
    dlg_bearings* tone = picture_tone(hwnd);
    if (tone == nullptr)
        return;
    int kind = picture_kind(hwnd);
    const env_family& f = picture_family(hwnd);
    const env_layout e = envelope_layout(f, kind);
    if (e.time_off[point_stage(Drag.point)] < 0)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    env_point pts[ENV_NPOINTS];
    envelope_points(picture_family(hwnd), kind, tone->memloc, pts);
    env_point m = env_from_pixel(x, y, rc.right, rc.bottom);
    int s = point_stage(Drag.point);
    // A time is the distance from the point before, which this drag does not move. With T1 = 10,
    // pulling point 2 to x = 50 sets T2 to 40; the later points shift along because their own
    // times stay.
    int from = Drag.point == 5 ? pts[4].x : pts[Drag.point - 1].x;
    unsigned char* mem = tone->memloc;
    // Written like a thumb being tracked: the bytes and the bars follow, the
    // instrument hears the result on release.
    mem[e.time_off[s]] = (unsigned char)clamp(m.x - from, 0, 127);
    // Clamped before the cast, as a negative value would wrap to a large byte. Where the level is
    // fixed, only the time follows the mouse.
    if (e.level_off[s] >= 0)
        mem[e.level_off[s]] = (unsigned char)clamp(m.y, e.level_min, 127);
    HWND dlg = GetParent(hwnd);
    show_bar(f, dlg, kind, e.time_bar[s], tone);
    show_bar(f, dlg, kind, e.level_bar[s], tone);
    // No erase is needed because paint fills the whole area itself. UpdateWindow then draws at
    // once, so the curve keeps up with the mouse.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

static void drag_end(HWND hwnd)
{
    dlg_bearings* tone = picture_tone(hwnd);
    // Cleared first, so that later messages find no drag in progress. The point and the two old
    // bytes stay in Drag and are still read below.
    Drag.hwnd = 0;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (tone == nullptr)
        return;
    const env_family& f = picture_family(hwnd);
    const env_layout e = envelope_layout(f, picture_kind(hwnd));
    int s = point_stage(Drag.point);
    if (e.time_off[s] < 0)
        return;
    // One data set per parameter that changed.
    if (tone->memloc[e.time_off[s]] != Drag.time0)
        send_param(&tone->jvloc, tone->memloc, e.time_off[s], 1);
    // Compared with the byte at the press: a drag that alters the time but returns to the old
    // level sends the time alone.
    if (e.level_off[s] >= 0 && tone->memloc[e.level_off[s]] != Drag.level0)
        send_param(&tone->jvloc, tone->memloc, e.level_off[s], 1);
    f.end(GetParent(hwnd));
}

static LRESULT CALLBACK envelope_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCT* cs = (const CREATESTRUCT*)lp;
        const char* name = cs && cs->lpszName ? cs->lpszName : "";
        // The template's text names the envelope: "TVA", "TVF" or "PITCH", with
        // an "R" before it in the Rhythm Set window.
        int flag = 0;
        if (name[0] == 'R') {
            flag = ENV_RHYTHM_FLAG;
            name++;
        }
        int kind = strcmp(name, "TVF") == 0     ? ENV_TVF
                   : strcmp(name, "PITCH") == 0 ? ENV_PITCH
                                                : ENV_TVA;
        // For "RTVF" the R sets the flag and "TVF" gives 1, so 17 is stored. An unknown or missing
        // text counts as the TVA.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, kind | flag);
        return 0;
    }
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_LBUTTONDOWN: {
        dlg_bearings* tone = picture_tone(hwnd);
        if (tone == nullptr || Drag.hwnd != 0)
            return 0;
        int p = nearest_point(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        if (p < 0)
            return 0;
        const env_family& f = picture_family(hwnd);
        const env_layout e = envelope_layout(f, picture_kind(hwnd));
        int s = point_stage(p);
        // `begin` is asked last, once a point is hit and has a time to move, so a click that
        // misses opens no step.
        if (e.time_off[s] < 0 || !f.begin(GetParent(hwnd)))
            return 0;
        // The 0 stored for a fixed level is never compared, since drag_end checks level_off first.
        Drag = {hwnd, p, tone->memloc[e.time_off[s]],
                e.level_off[s] >= 0 ? tone->memloc[e.level_off[s]] : 0};
        // With the capture, moves and the release reach this window even when the pointer has left
        // it; drag_to clamps such positions.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (Drag.hwnd == hwnd)
            drag_to(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_LBUTTONUP:
        if (Drag.hwnd == hwnd) {
            // The release position is applied before drag_end compares the bytes, so the last
            // stretch counts even if no move message reported it.
            drag_to(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            drag_end(hwnd);
        }
        return 0;
    case WM_CANCELMODE:  // a box opened mid-drag: the drag ends where it is
    case WM_DESTROY:
        // Ending the drag here sends the changed bytes and has the family close what its `begin`
        // opened, though no button release arrives.
        if (Drag.hwnd == hwnd)
            drag_end(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

void register_envelope_class(HINSTANCE inst)
{
    static bool done = false;
    if (done)
        return;
    WNDCLASS wc = {};
    wc.lpfnWndProc = envelope_proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = ENV_CLASS;
    // Set only when registration succeeds, so a failed call is tried again the next time.
    done = RegisterClass(&wc) != 0;
}
