// paint.h — what the painting, GDI, mouse and custom-control files share: the
// surface a window paints on, and the device contexts that draw on it.
#pragma once

#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <string>
#include <vector>

#include "qt/view.h"

namespace kp {

// What a window's procedure paints is kept in an image, which the widget shows
// whenever Qt repaints it; WM_PAINT comes from the message loop, as on Windows,
// and draws into the image. The surface also turns the widget's mouse input
// into the window's mouse messages.
class Surface : public QObject {
public:
    Surface(HWND h, QWidget* widget);
    ~Surface() override;
    HWND hwnd;
    QPointer<QWidget> widget;
    QImage image;
    QRect dirty;                  // the part still to be painted, client pixels
    bool erase = false;           // the background goes first
    QPainter* painter = nullptr;  // while a BeginPaint is open

    void invalidate(const QRect& r, bool erase_too);
    void fit();  // the image follows the widget's size

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
};

// The widget a window's client area is (a top window's central widget).
QWidget* client_widget(Wnd* w);
Surface* surface_of(Wnd* w);
// Gives a widget a surface: it shows what w paints and reports its mouse input.
void attach_surface(Wnd* w, QWidget* widget);
// Paints every window from h down that waits for its WM_PAINT.
void paint_tree_now(HWND h);

// ---------------------------------------------------------------- device contexts (gdi.cpp)
// A DC draws with the surface's open painter (no surface: measuring only);
// `painting`: from BeginPaint, so what it draws is what the user sees.
HDC dc_open(Wnd* w, Surface* s, bool painting);
void dc_close(HDC hdc);
// Pens, brushes and fonts not yet deleted, and DCs not yet released (the fonts
// of destroyed windows are let go first).
long gdi_live_count();
// While set, the texts drawn on DCs of this window are collected here.
extern HWND Record_hwnd;
extern std::vector<std::string>* Record_texts;

// ---------------------------------------------------------------- mouse (mouse.cpp)
// A mouse event on a surface's widget, as the window's message. TRUE: taken.
bool surface_mouse(Surface* s, QEvent* e);
bool surface_key(Surface* s, QEvent* e);

}  // namespace kp
