// surface.cpp — painting: the image a window paints into, invalidating and
// WM_PAINT, BeginPaint/EndPaint, and the test call that reads what was drawn.
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "platform/uitest.h"
#include "qt/keys.h"
#include "qt/paint.h"

namespace kp {

// Keeps an image for a window: its WM_PAINT draws into the image, and the widget's Qt paint events
// merely copy that image out. Invalidating widens the dirty rectangle and sets the window's
// invalid flag. The window procedure is then called, BeginPaint takes over the dirty area and
// opens the painter, and EndPaint deletes the painter and asks the widget to update. The surface
// also filters the widget's events, so a resize refits the image and mouse and arrow keys can
// become window messages. Controls without a procedure are left to Qt and have no part in this
// painting.
Surface::Surface(HWND h, QWidget* w) : QObject(w), hwnd(h), widget(w)
{
    w->installEventFilter(this);
    w->setMouseTracking(true);  // moves without a button are messages too
    fit();
}

Surface::~Surface()
{
    delete painter;  // a window destroyed inside its own WM_PAINT
}

void Surface::invalidate(const QRect& r, bool erase_too)
{
    QRect all(QPoint(0, 0), widget ? widget->size() : QSize());
    // A null rectangle means the whole client area. Others are clipped to it: in a 100 by 50
    // widget, a 20 by 20 rectangle at (90, 40) adds only 10 by 10. The union is one bounding
    // rectangle, so it may cover clean parts too.
    dirty |= r.isNull() ? all : (r & all);
    erase = erase || erase_too;
    if (Wnd* w = wnd(hwnd); w && !w->invalid) {
        w->invalid = true;
        wake_loop();  // a waiting GetMessage finds the WM_PAINT
    }
}

void Surface::fit()
{
    // An open painter is drawing on this very image, so the image is not replaced under it.
    if (!widget || painter)
        return;
    qreal dpr = widget->devicePixelRatioF();
    // The image is sized in device pixels: a 200 by 100 widget at ratio 1.5 gets 300 by 150.
    QSize size = widget->size() * dpr;
    if (image.size() == size)
        return;
    QImage next(size, QImage::Format_ARGB32_Premultiplied);
    next.fill(Qt::transparent);
    next.setDevicePixelRatio(dpr);
    // The old picture is carried over, so the widget has something to show until the WM_PAINT is
    // handled.
    if (!image.isNull()) {
        QPainter p(&next);
        p.drawImage(QPoint(0, 0), image);
    }
    image = next;
    invalidate(QRect(), true);  // a new size is painted anew
}

bool Surface::eventFilter(QObject* obj, QEvent* e)
{
    if (obj != widget)
        return false;
    switch (e->type()) {
    case QEvent::Paint: {
        QPainter p(widget);
        p.drawImage(QPoint(0, 0), image);
        // Taking the event keeps the widget's own painting from running over the image.
        return true;
    }
    case QEvent::Resize:
        fit();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return surface_mouse(this, e);
    case QEvent::KeyPress:
        return surface_key(this, e);
    default:
        return false;
    }
}

// The arrow keys of a custom control that wants them, as WM_KEYDOWN.
bool surface_key(Surface* s, QEvent* e)
{
    Wnd* w = wnd(s->hwnd);
    auto* k = static_cast<QKeyEvent*>(e);
    // Shift is not among the modifiers turned away, so Shift with an arrow still reaches the
    // control.
    if (!w || w->kind != WK_CONTROL || w->ctl != CTL_CUSTOM || !w->enabled ||
        (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    int key = k->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    QtCallback cb;
    if (!(SendMessage(s->hwnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS))
        return false;
    SendMessage(s->hwnd, WM_KEYDOWN, (WPARAM)vk_of_qt_key(key), 0);
    return true;
}

QWidget* client_widget(Wnd* w)
{
    if (!w || !w->view)
        return nullptr;
    return w->view->client ? w->view->client.data() : w->view->widget.data();
}

// The surface is a plain QObject child (no meta-object of its own), so it is
// found by its C++ type.
static Surface* surface_in(QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (QObject* o : widget->children())
        if (auto* s = dynamic_cast<Surface*>(o))
            return s;
    return nullptr;
}

Surface* surface_of(Wnd* w) { return surface_in(client_widget(w)); }

void attach_surface(Wnd* w, QWidget* widget)
{
    // The new surface is a child of the widget, which owns and deletes it; a second call for the
    // same widget changes nothing.
    if (widget && !surface_in(widget))
        new Surface(w->hwnd, widget);
}

void qt_attach_surface(Wnd* w) { attach_surface(w, client_widget(w)); }

bool paint_pending(const Wnd* w)
{
    // A hidden window stays invalid without being painted, so its paint is still due once it
    // becomes visible.
    return w->invalid && !w->dying && (w->kind != WK_CONTROL || w->proc) &&
           IsWindowVisible(w->hwnd);
}

static bool paints_itself(const Wnd* w) { return w->kind != WK_CONTROL || w->proc; }

void paint_tree_now(HWND h)
{
    Wnd* w = wnd(h);
    if (!w)
        return;
    if (paint_pending(w))
        call_proc(w, WM_PAINT, 0, 0);
    // The procedure may have destroyed the window, so the handle is looked up again before its
    // children are read.
    if ((w = wnd(h)) == nullptr)
        return;
    // Painting a child may change the list, so a copy is walked; a handle that died meanwhile is
    // skipped by the lookup at the top.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        paint_tree_now(c);
}

LRESULT erase_background(Wnd* w, HDC hdc)
{
    Surface* s = surface_of(w);
    if (!s || !s->painter)
        return 1;
    // The class brush; without one the window is clear and its parent shows.
    const WndClass* c = find_class(w->cls.c_str());
    HBRUSH b = c && paints_itself(w) ? c->wc.hbrBackground : 0;
    if (b) {
        RECT r{0, 0, s->image.width(), s->image.height()};
        FillRect(hdc, &r, b);
    } else {
        s->painter->save();
        // Source mode overwrites the pixels; with the default blending, a transparent fill would
        // leave the old ones standing.
        s->painter->setCompositionMode(QPainter::CompositionMode_Source);
        s->painter->fillRect(s->image.rect(), Qt::transparent);
        s->painter->restore();
    }
    return 1;
}

}  // namespace kp

using namespace kp;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (!hwnd) {
        // No handle means every window that paints itself, each marked through a call of its own.
        for (HWND h : wnd_painters())
            if (Wnd* w = wnd(h); w && paints_itself(w))
                InvalidateRect(h, nullptr, erase);
        wake_loop();
        return TRUE;
    }
    Wnd* w = wnd(hwnd);
    if (!w)
        return FALSE;
    if (!paints_itself(w))
        w = wnd(top_of(hwnd));  // a dialog's own controls are Qt's to paint
    if (!w)
        return FALSE;
    // RECT leaves out its right and bottom edge while QRect's corners are inclusive: left 10 and
    // right 20 become columns 10 to 19.
    QRect r = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))
                   : QRect();
    if (Surface* s = surface_of(w)) {
        // An empty rectangle is dropped here, since one of zero width and height would count as
        // null in invalidate and dirty the whole window.
        if (!rect || !r.isEmpty())
            s->invalidate(r, erase != 0);
        return TRUE;
    }
    if (!w->invalid) {
        w->invalid = true;
        wake_loop();
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return FALSE;
    if (w->invalid && paints_itself(w))
        call_proc(w, WM_PAINT, 0, 0);
    if (w->kind == WK_TOP && w->visible)
        qt_present(w);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    Wnd* w = wnd(hwnd);
    if (!w)
        return 0;
    Surface* s = surface_of(w);
    RECT client;
    GetClientRect(hwnd, &client);
    QRect area(0, 0, client.right, client.bottom);
    bool erase = false;
    if (s) {
        if (!s->dirty.isEmpty())
            area = s->dirty;
        erase = s->erase;
        // Cleared before the background and the procedure draw, so an invalidation made during the
        // paint is kept for the next one.
        s->dirty = QRect();
        s->erase = false;
        // A BeginPaint inside another one keeps the painter already open, with its clip.
        if (!s->painter && !s->image.isNull()) {
            s->painter = new QPainter(&s->image);
            s->painter->setClipRect(area);
        }
    }
    w->invalid = false;  // validated: what comes in now asks for another paint
    HDC dc = dc_open(w, s, true);
    bool erased = erase && SendMessage(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0) != 0;
    if (ps) {
        ps->hdc = dc;
        // The caller is told to erase only if the window's WM_ERASEBKGND returned zero.
        ps->fErase = erase && !erased;
        ps->rcPaint = RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    }
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    // The DC draws with the surface's painter, so it is closed before the painter is deleted.
    if (ps)
        dc_close(ps->hdc);
    Wnd* w = wnd(hwnd);
    if (!w)
        return FALSE;
    if (Surface* s = surface_of(w)) {
        delete s->painter;
        s->painter = nullptr;
        if (s->widget)
            s->widget->update();
    }
    return TRUE;
}

int UiPaintedText(HWND hwnd, char* buf, int max)
{
    if (buf && max > 0)
        buf[0] = '\0';
    Wnd* w = wnd(hwnd);
    if (!w || !buf || max <= 0)
        return 0;
    std::vector<std::string> texts;
    // The previous recording is put back afterwards, so a call made from within another one does
    // not end it.
    HWND was_hwnd = Record_hwnd;
    std::vector<std::string>* was_texts = Record_texts;
    Record_hwnd = hwnd;
    Record_texts = &texts;
    if (paints_itself(w)) {
        // The whole window is made dirty, so the clip and rcPaint cover all of it and not just
        // what had changed.
        if (Surface* s = surface_of(w))
            s->invalidate(QRect(), true);
        w->invalid = true;
        call_proc(w, WM_PAINT, 0, 0);
    }
    Record_hwnd = was_hwnd;
    Record_texts = was_texts;
    std::string all;
    for (size_t i = 0; i < texts.size(); ++i)
        all += (i ? "\n" : "") + texts[i];
    return copy_text(all, buf, max);
}

COLORREF UiPixel(HWND hwnd, int x, int y)
{
    Wnd* w = wnd(hwnd);
    QWidget* q = client_widget(w);
    if (!q || x < 0 || y < 0 || x >= q->width() || y >= q->height())
        return CLR_INVALID;
    // Waiting paints go into the images first and Qt's events run next, so the grab shows the
    // current state.
    paint_tree_now(hwnd);
    qt_poll();
    QImage img = q->grab(QRect(x, y, 1, 1)).toImage();
    if (img.isNull())
        return CLR_INVALID;
    QColor c = img.pixelColor(0, 0);
    return RGB(c.red(), c.green(), c.blue());
}
