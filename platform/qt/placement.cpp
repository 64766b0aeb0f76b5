// placement.cpp — moving windows and the screen's measures: SetWindowPos,
// GetSystemMetrics.
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

#include "qt/view.h"

using namespace kp;

// Moves, sizes and raises the Qt widget behind a window handle, then records where it ended up;
// also answers three screen measures, with 0 for other indexes. A negative width or height leaves
// the size alone, and a handle without a widget fails.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    Wnd* w = wnd(hwnd);
    QWidget* q = w && w->view ? w->view->widget.data() : nullptr;
    if (!q)
        return FALSE;
    if (!(flags & SWP_NOSIZE) && cx >= 0 && cy >= 0) {
        if (q->isWindow() && q->minimumSize() == q->maximumSize())
            q->setFixedSize(cx, cy);  // a dialog keeps a fixed size
        else
            q->resize(cx, cy);
    }
    if (!(flags & SWP_NOMOVE))
        q->move(x, y);
    RECT r;
    GetWindowRect(hwnd, &r);
    // A top window's record holds screen coordinates, a child's is relative to its parent widget.
    if (q->isWindow())
        w->rect = r;
    else
        w->rect = RECT{q->x(), q->y(), q->x() + q->width(), q->y() + q->height()};
    if (!(flags & SWP_NOZORDER) && q->isWindow()) {
        raise_window(q);
        if (!(flags & SWP_NOACTIVATE))
            q->activateWindow();
    }
    return TRUE;
}

int GetSystemMetrics(int index)
{
    QScreen* s = QGuiApplication::primaryScreen();
    QRect area = s ? s->availableGeometry() : QRect(0, 0, 800, 600);
    switch (index) {
    case SM_CXSCREEN:
        // QRect's right() is left + width - 1: an area 1860 wide starting at 60 gives 1919 + 1 =
        // 1920.
        return area.right() + 1;
    case SM_CYSCREEN:
        return area.bottom() + 1;
    case SM_CYCAPTION:
        return QFontMetrics(QApplication::font()).height() + 8;
    default:
        return 0;
    }
}
