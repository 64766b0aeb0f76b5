// gdi.cpp — the small drawing set: pens, brushes and fonts as handles, device
// contexts over a surface's painter, lines, rectangles, ellipses, texts and
// their metrics, in client pixels and with the classic defaults.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <climits>
#include <cstring>
#include <map>

#include "qt/paint.h"

namespace kp {

// Recording is on only while Record_texts is non-null. record() then appends the texts drawn
// through a painting DC of Record_hwnd. This file only appends to the vector; it neither clears
// nor frees it.
HWND Record_hwnd = 0;
std::vector<std::string>* Record_texts = nullptr;

namespace {

enum ObjKind { OBJ_NONE, OBJ_PEN, OBJ_BRUSH, OBJ_FONT };

// Only the member that matches kind has meaning; the others keep their defaults. A non-zero owner
// ties the entry to that window's life, and forget_dead_fonts() drops it once the window is gone.
struct GdiObj {
    int kind = OBJ_NONE;
    QPen pen;
    QBrush brush;
    QFont font;
    HWND owner = 0;  // a window's own font, handed out by WM_GETFONT
};

// Holds created pens and brushes and the windows' own fonts. Stock objects are never entered here;
// lookup() builds them on demand.
std::map<HGDIOBJ, GdiObj> Objects;

// lookup() tests this bit before it searches Objects, so a handle from new_handle() must have it
// clear to be found there.
constexpr HANDLE Stock_bit = 0x80000000u;  // GetStockObject's handles

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A cosmetic pen stays one pixel wide whatever transform the painter has.
QPen solid_pen(const QColor& c)
{
    QPen p(c, 1);
    p.setCosmetic(true);
    return p;
}

// Copies the object into out, so the caller's copy outlives a later DeleteObject. The stock cases
// set only kind and one member, so pass a fresh GdiObj. False means the handle names nothing, and
// out is then untouched.
bool lookup(HGDIOBJ h, GdiObj* out)
{
    if (h & Stock_bit) {
        switch (h & ~Stock_bit) {
        case WHITE_BRUSH:
            out->kind = OBJ_BRUSH;
            out->brush = QBrush(Qt::white);
            return true;
        case LTGRAY_BRUSH:
            out->kind = OBJ_BRUSH;
            out->brush = QBrush(QColor(192, 192, 192));
            return true;
        case GRAY_BRUSH:
            out->kind = OBJ_BRUSH;
            out->brush = QBrush(QColor(128, 128, 128));
            return true;
        case BLACK_BRUSH:
            out->kind = OBJ_BRUSH;
            out->brush = QBrush(Qt::black);
            return true;
        case NULL_BRUSH:
            out->kind = OBJ_BRUSH;
            out->brush = QBrush(Qt::NoBrush);
            return true;
        case WHITE_PEN:
            out->kind = OBJ_PEN;
            out->pen = solid_pen(Qt::white);
            return true;
        case BLACK_PEN:
            out->kind = OBJ_PEN;
            out->pen = solid_pen(Qt::black);
            return true;
        case NULL_PEN:
            out->kind = OBJ_PEN;
            out->pen = QPen(Qt::NoPen);
            return true;
        case ANSI_VAR_FONT:
        case DEFAULT_GUI_FONT:
            out->kind = OBJ_FONT;
            out->font = QApplication::font();
            return true;
        default:
            return false;
        }
    }
    auto it = Objects.find(h);
    if (it == Objects.end())
        return false;
    *out = it->second;
    return true;
}

// The entry lives until DeleteObject, or until its owner window is gone if owner is set.
HGDIOBJ add_object(GdiObj o)
{
    HGDIOBJ h = new_handle();
    Objects[h] = std::move(o);
    return h;
}

// The font a window draws in: WM_SETFONT's, else its widget's (the dialog font
// inside dialogs, the application's GUI font in top windows).
QFont window_font(Wnd* w)
{
    GdiObj o;
    // A font handle deleted since it was set fails the lookup here, and the widget's or
    // application's font takes over.
    if (w && w->font && lookup(w->font, &o) && o.kind == OBJ_FONT)
        return o.font;
    if (QWidget* q = client_widget(w))
        return q->font();
    return QApplication::font();
}

// A destroyed window's font goes when the next one is made (or counted).
void forget_dead_fonts()
{
    // Objects a program created have owner 0 and survive this sweep.
    std::erase_if(Objects, [](const auto& kv) { return kv.second.owner && !wnd(kv.second.owner); });
}

// A handle for the window's font, made once per window.
HFONT font_handle(Wnd* w)
{
    GdiObj o;
    if (w->font && lookup(w->font, &o) && o.kind == OBJ_FONT)
        return w->font;
    forget_dead_fonts();
    GdiObj f;
    f.kind = OBJ_FONT;
    // The font is resolved before w->font is replaced. From then on both this function and
    // window_font() find the stored handle and agree on the font.
    f.font = window_font(w);
    f.owner = w->hwnd;
    w->font = add_object(f);
    return w->font;
}

// The handles serve SelectObject's return value and DeleteObject's check for use; drawing and
// measuring take the copied qpen, qbrush and qfont. Each pair has to change together, as
// SelectObject does it.
struct Dc {
    HWND hwnd = 0;
    bool painting = false;  // from BeginPaint: what it draws is what the user sees
    // Turns null when the surface is destroyed, so a DC that outlives it stops drawing instead of
    // following a dangling pointer.
    QPointer<Surface> surface;
    HGDIOBJ pen = 0, brush = 0, font = 0;
    QPen qpen;
    QBrush qbrush;
    QFont qfont;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkmode = OPAQUE;
    // The current point in client pixels, (0, 0) in a new DC. MoveToEx and LineTo move it;
    // Polyline, shapes and texts ignore it.
    QPoint pos;
};

// A map keeps its elements in place, so a Dc pointer stays good while other DCs open and close,
// until its own entry is erased.
std::map<HDC, Dc> Dcs;

Dc* dc(HDC h)
{
    auto it = Dcs.find(h);
    return it == Dcs.end() ? nullptr : &it->second;
}

// Null for a DC without a surface, such as one from GetDC. Callers then skip the drawing but still
// update their state, measure and report success.
QPainter* painter(Dc* d) { return d && d->surface ? d->surface->painter : nullptr; }

// The painter set up for shapes: the DC's pen and brush.
QPainter* shapes(HDC h)
{
    Dc* d = dc(h);
    QPainter* p = painter(d);
    if (p) {
        // Set anew for each shape, because TextOut leaves its text colour as the pen on the same
        // painter.
        p->setPen(d->qpen);
        p->setBrush(d->qbrush);
    }
    return p;
}

// A negative len reads up to the terminating zero; otherwise len counts UTF-8 bytes, not
// characters.
QString text_of(LPCSTR s, int len)
{
    if (!s)
        return {};
    return len < 0 ? QString::fromUtf8(s) : QString::fromUtf8(s, len);
}

// "&Save" is shown as "Save"; "&&" as "&".
QString without_prefix(const QString& s)
{
    QString out;
    // The character after an ampersand is copied without being examined, which is how "&&" gives
    // one "&". A lone "&" at the end stays: "A&&B&" becomes "A&B&".
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

void record(Dc* d, const QString& shown)
{
    if (Record_texts && d->painting && d->hwnd == Record_hwnd)
        Record_texts->push_back(cstr(shown));
}

// A RECT excludes its right and bottom edges, while QRect::right() and bottom() name the last
// pixel inside. For left 0 and right 10 the width is 10 and right() is 9.
QRect qrect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// The handles and the Qt copies are set to the same defaults here. A null w gives a DC with hwnd 0
// and the default GUI font. The DC stays in Dcs until dc_close().
HDC dc_open(Wnd* w, Surface* s, bool painting)
{
    HDC h = new_handle();
    Dc& d = Dcs[h];
    d.hwnd = w ? w->hwnd : 0;
    d.painting = painting;
    d.surface = s;
    d.pen = GetStockObject(BLACK_PEN);
    d.brush = GetStockObject(WHITE_BRUSH);
    // This may add the window's font to Objects, so opening a DC can raise gdi_live_count() by one
    // beyond the DC itself until the window is gone.
    d.font = w ? font_handle(w) : GetStockObject(DEFAULT_GUI_FONT);
    d.qpen = solid_pen(Qt::black);
    d.qbrush = QBrush(Qt::white);
    d.qfont = window_font(w);
    return h;
}

void dc_close(HDC h) { Dcs.erase(h); }

// Counts created objects, fonts made for live windows and open DCs. Stock objects do not count,
// and fonts of destroyed windows are dropped first.
long gdi_live_count()
{
    forget_dead_fonts();
    return (long)(Objects.size() + Dcs.size());
}

LRESULT font_message(Wnd* w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_GETFONT)
        return (LRESULT)font_handle(w);
    GdiObj o;
    // An unknown handle, or one of a pen or brush, leaves the window's font as it was.
    if (!lookup((HGDIOBJ)wp, &o) || o.kind != OBJ_FONT)
        return 0;
    w->font = (HFONT)wp;
    if (QWidget* q = client_widget(w)) {
        // Other windows take the new font when their next DC is opened, so they are only
        // repainted, and only if lp asks for it.
        if (w->kind == WK_CONTROL && !w->proc)
            q->setFont(o.font);  // a dialog's own control shows it at once
        else if (lp)
            InvalidateRect(w->hwnd, nullptr, TRUE);
    }
    return 0;
}

}  // namespace kp

using namespace kp;

// Window 0 is accepted and gives a DC bound to no window; an unknown non-zero handle fails. With
// no surface the DC draws nothing and serves for measuring, and its texts are not recorded.
HDC GetDC(HWND hwnd)
{
    Wnd* w = wnd(hwnd);
    if (hwnd && !w)
        return 0;
    return dc_open(w, nullptr, false);
}

// The window argument is ignored. A second release of the same DC finds no entry and returns 0.
int ReleaseDC(HWND, HDC hdc)
{
    if (!dc(hdc))
        return 0;
    dc_close(hdc);
    return 1;
}

// Handles solid, dashed, dotted and null pens; another style returns 0 and creates nothing.
HPEN CreatePen(int style, int width, COLORREF color)
{
    GdiObj o;
    o.kind = OBJ_PEN;
    Qt::PenStyle s;
    switch (style) {
    case PS_SOLID:
        s = Qt::SolidLine;
        break;
    case PS_DASH:
        s = Qt::DashLine;
        break;
    case PS_DOT:
        s = Qt::DotLine;
        break;
    case PS_NULL:
        s = Qt::NoPen;
        break;
    default:
        return 0;
    }
    // Widths of 0 and below become 1, and pens up to width 1 are cosmetic. A width of 3 scales
    // with the painter.
    o.pen = QPen(qcolor(color), std::max(1, width), s, Qt::FlatCap, Qt::MiterJoin);
    o.pen.setCosmetic(width <= 1);
    return add_object(o);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    GdiObj o;
    o.kind = OBJ_BRUSH;
    o.brush = QBrush(qcolor(color));
    return add_object(o);
}

// The object's kind picks the slot it replaces. The previous handle is returned so that the caller
// can select it back, which has to happen before DeleteObject accepts the new one. On failure the
// DC is unchanged.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj)
{
    Dc* d = dc(hdc);
    GdiObj o;
    if (!d || !lookup(obj, &o))
        return 0;
    HGDIOBJ old = 0;
    switch (o.kind) {
    case OBJ_PEN:
        old = d->pen;
        d->pen = obj;
        d->qpen = o.pen;
        break;
    case OBJ_BRUSH:
        old = d->brush;
        d->brush = obj;
        d->qbrush = o.brush;
        break;
    case OBJ_FONT:
        old = d->font;
        d->font = obj;
        d->qfont = o.font;
        break;
    default:
        return 0;
    }
    return old;
}

BOOL DeleteObject(HGDIOBJ obj)
{
    if (obj & Stock_bit)
        return TRUE;  // stock objects are never deleted
    auto it = Objects.find(obj);
    if (it == Objects.end())
        return FALSE;
    // Each open DC is checked, not just the latest one used. A font that is only a window's
    // w->font does not block deletion.
    for (auto& [h, d] : Dcs)
        if (d.pen == obj || d.brush == obj || d.font == obj)
            return FALSE;  // still selected: deleting it would leave the DC drawing with nothing
    Objects.erase(it);
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old)
{
    Dc* d = dc(hdc);
    if (!d)
        return FALSE;
    if (old)
        *old = POINT{d->pos.x(), d->pos.y()};
    d->pos = QPoint(x, y);
    return TRUE;
}

// The current point moves even when there is no painter, so a chain of LineTo calls keeps its
// path.
BOOL LineTo(HDC hdc, int x, int y)
{
    Dc* d = dc(hdc);
    if (!d)
        return FALSE;
    if (QPainter* p = shapes(hdc))
        p->drawLine(d->pos, QPoint(x, y));
    d->pos = QPoint(x, y);
    return TRUE;
}

// Needs at least two points, and neither starts from the current point nor moves it.
BOOL Polyline(HDC hdc, const POINT* pts, int n)
{
    if (!dc(hdc) || !pts || n < 2)
        return FALSE;
    if (QPainter* p = shapes(hdc)) {
        std::vector<QPoint> q;
        q.reserve((size_t)n);
        for (int i = 0; i < n; ++i)
            q.emplace_back(pts[i].x, pts[i].y);
        p->drawPolyline(q.data(), n);
    }
    return TRUE;
}

// The outline runs on the rectangle's left and top edges and one pixel inside
// its right and bottom edges; without a pen the fill is one pixel smaller.
static BOOL shape(HDC hdc, int l, int t, int r, int b, bool round)
{
    Dc* d = dc(hdc);
    if (!d)
        return FALSE;
    QPainter* p = shapes(hdc);
    // A side of one pixel would leave a box of width or height 0, so nothing is drawn, yet the
    // call succeeds.
    if (!p || r - l < 2 || b - t < 2)
        return TRUE;
    // A one-pixel pen covers one pixel more than the box's width. With l = 0 and r = 10 the box is
    // 9 wide and the outline spans columns 0 to 9, the last pixel before r.
    QRect box(l, t, r - l - 1, b - t - 1);
    bool pen = d->qpen.style() != Qt::NoPen;
    if (round)
        p->drawEllipse(pen ? box : box.adjusted(0, 0, -1, -1));
    else if (pen)
        p->drawRect(box);
    else
        p->fillRect(box, d->qbrush);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) { return shape(hdc, l, t, r, b, false); }
BOOL Ellipse(HDC hdc, int l, int t, int r, int b) { return shape(hdc, l, t, r, b, true); }

// Uses the brush passed in and leaves the DC's own brush and the painter's pen alone.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    Dc* d = dc(hdc);
    GdiObj o;
    if (!d || !rect || !lookup(brush, &o) || o.kind != OBJ_BRUSH)
        return 0;
    if (QPainter* p = painter(d))
        p->fillRect(qrect(*rect), o.brush);
    return 1;
}

// Draws the frame as four one-pixel fills inside the rectangle. For {0, 0, 10, 5} these are rows 0
// and 4 and columns 0 and 9. An empty or inverted rectangle draws nothing but still returns 1.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    Dc* d = dc(hdc);
    GdiObj o;
    if (!d || !rect || !lookup(brush, &o) || o.kind != OBJ_BRUSH)
        return 0;
    QPainter* p = painter(d);
    QRect r = qrect(*rect);
    if (p && r.width() > 0 && r.height() > 0) {
        p->fillRect(QRect(r.left(), r.top(), r.width(), 1), o.brush);
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), o.brush);
        p->fillRect(QRect(r.left(), r.top(), 1, r.height()), o.brush);
        p->fillRect(QRect(r.right(), r.top(), 1, r.height()), o.brush);
    }
    return 1;
}

// Unlike DrawText, this refuses a negative len. In OPAQUE mode the background is filled first, as
// wide as the text's advance and one font height tall.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int len)
{
    Dc* d = dc(hdc);
    if (!d || !text || len < 0)
        return FALSE;
    QString t = text_of(text, len);
    QFontMetrics fm(d->qfont);
    if (QPainter* p = painter(d)) {
        if (d->bkmode == OPAQUE)
            p->fillRect(QRect(x, y, fm.horizontalAdvance(t), fm.height()), qcolor(d->bk));
        p->setFont(d->qfont);
        p->setPen(qcolor(d->text));
        p->drawText(QPoint(x, y + fm.ascent()), t);  // the point is the text's top left
    }
    record(d, t);
    return TRUE;
}

// Translates the DT_ flags into Qt's, shortens the text if asked, then either sizes the rectangle
// (DT_CALCRECT) or draws and records. The result is a height in pixels, 0 on bad arguments.
int DrawText(HDC hdc, LPCSTR text, int len, RECT* rect, UINT fmt)
{
    Dc* d = dc(hdc);
    if (!d || !text || !rect)
        return 0;
    QString t = text_of(text, len);
    QFontMetrics fm(d->qfont);
    int flags = (fmt & DT_CENTER)  ? Qt::AlignHCenter
                : (fmt & DT_RIGHT) ? Qt::AlignRight
                                   : Qt::AlignLeft;
    // Vertical centring and bottom alignment count only together with DT_SINGLELINE; other text
    // starts at the top.
    if (fmt & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        flags |= (fmt & DT_VCENTER)  ? Qt::AlignVCenter
                 : (fmt & DT_BOTTOM) ? Qt::AlignBottom
                                     : Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (fmt & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (!(fmt & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    QRect r = qrect(*rect);
    QString shown = t;
    // Shortens to the incoming rectangle's width, also under DT_CALCRECT, and not for wrapped
    // text.
    if ((fmt & DT_END_ELLIPSIS) && !(flags & Qt::TextWordWrap))
        shown = fm.elidedText(t, Qt::ElideRight, r.width(), flags & Qt::TextShowMnemonic);
    // Lines are the font's height apart, as GetTextMetrics gives it; one line is
    // as wide as GetTextExtentPoint32 says.
    QString plain = (flags & Qt::TextShowMnemonic) ? without_prefix(shown) : shown;
    // Qt's bounding height is turned into a rounded line count, then into multiples of the font
    // height. With a height of 31 and a line spacing of 15, (31 + 7) / 15 gives 2 lines. Empty
    // text counts as one line.
    auto measure = [&](const QRect& room) {
        QRect b = fm.boundingRect(room, flags & ~(Qt::AlignVCenter | Qt::AlignBottom), shown);
        int spacing = std::max(1, fm.lineSpacing());
        int lines = std::max(1, (b.height() + spacing / 2) / spacing);
        bool one = (flags & Qt::TextSingleLine) || lines == 1;
        return QSize(one ? fm.horizontalAdvance(plain) : b.width(), lines * fm.height());
    };
    if (fmt & DT_CALCRECT) {
        bool wrap = (flags & Qt::TextWordWrap) != 0;
        // A quarter of INT_MAX is ample room and still leaves space to add the rectangle's own
        // coordinates without overflow.
        QSize need = measure(
            QRect(r.left(), r.top(), wrap ? std::max(1, r.width()) : INT_MAX / 4, INT_MAX / 4));
        // Wrapped text never narrows the rectangle and widens it only for a word that does not
        // fit; unwrapped text sets the width exactly. Nothing is drawn or recorded.
        rect->right = wrap ? std::max(rect->right, (LONG)(r.left() + need.width()))
                           : (LONG)(r.left() + need.width());
        rect->bottom = r.top() + need.height();
        return need.height();
    }
    QRect bound = fm.boundingRect(r, flags, shown);
    if (QPainter* p = painter(d)) {
        // Save and restore keep the clip, pen and font set here from leaking into later drawing on
        // the shared painter.
        p->save();
        p->setClipRect(r, Qt::IntersectClip);  // the rectangle clips, as the classic call did
        if (d->bkmode == OPAQUE)
            p->fillRect(bound, qcolor(d->bk));
        p->setFont(d->qfont);
        p->setPen(qcolor(d->text));
        p->drawText(r, flags, shown);
        p->restore();
    }
    record(d, plain);
    int height = measure(r).height();
    // For centred or bottom text the result runs from the rectangle's top to the text's bottom. A
    // 14-pixel line centred in 40 pixels starts at 13 and returns 27.
    if (fmt & (DT_VCENTER | DT_BOTTOM))
        return bound.top() - r.top() + height;
    return height;
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    Dc* d = dc(hdc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->text;
    d->text = color;
    return old;
}

// The colour matters only while the mode is OPAQUE, when texts fill their background with it.
COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    Dc* d = dc(hdc);
    if (!d)
        return CLR_INVALID;
    COLORREF old = d->bk;
    d->bk = color;
    return old;
}

// An unknown mode returns 0 and keeps the current one.
int SetBkMode(HDC hdc, int mode)
{
    Dc* d = dc(hdc);
    if (!d || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int old = d->bkmode;
    d->bkmode = mode;
    return old;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    Dc* d = dc(hdc);
    if (!d || !tm)
        return FALSE;
    QFontMetrics fm(d->qfont);
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    // The font's height beyond its real pixel size, never negative: height 17 and size 13 give 4.
    // QFontInfo is asked because a QFont set in points has no pixel size of its own.
    tm->tmInternalLeading = std::max(0, fm.height() - QFontInfo(d->qfont).pixelSize());
    tm->tmExternalLeading = fm.leading();
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    return TRUE;
}

// Ampersands are measured as ordinary characters, and cy is one font height even for empty text.
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int len, SIZE* size)
{
    Dc* d = dc(hdc);
    if (!d || !text || len < 0 || !size)
        return FALSE;
    QFontMetrics fm(d->qfont);
    size->cx = fm.horizontalAdvance(text_of(text, len));
    size->cy = fm.height();
    return TRUE;
}
