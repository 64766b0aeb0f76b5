// present.cpp — UpdateWindow's promise for a top window shown for the first
// time: when it returns, the window is on the screen and painted, as on Windows,
// so that a slow step after it (opening the MIDI devices) does not keep the
// user looking at nothing; and a new top window's frame, before it is measured.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include "qt/view.h"

namespace {
// Bound on waiting for the windowing system to map a window: a display without
// a window manager answering must not hold the program up.
const int kMapWaitMs = 500;
}  // namespace

namespace kp {

void qt_present(Wnd* w)
{
    QWidget* q = w->view ? w->view->widget.data() : nullptr;
    if (!q || !q->isWindow() || !q->isVisible() || q->property("kp_presented").toBool())
        return;
    q->setProperty("kp_presented", true);
    QWindow* win = q->windowHandle();
    if (!win)
        return;
    QElapsedTimer waited;
    waited.start();
    while (!win->isExposed() && waited.elapsed() < kMapWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    if (!win->isExposed())
        return;
    q->repaint();  // into the window now, not at the next turn of the loop
    QCoreApplication::processEvents(QEventLoop::AllEvents);  // and out to the display
}

// A window manager frames a window some time after it is mapped; until then Qt
// knows neither the frame's size nor where a move puts the window, so a window
// placed at once would land off by its frame and be measured without it.
void qt_await_frame(QWidget* q)
{
    static const bool managed = QGuiApplication::platformName() != "offscreen";
    if (!managed || !q->isWindow() || !q->isVisible() || q->property("kp_framed").toBool())
        return;
    q->setProperty("kp_framed", true);
    QWindow* win = q->windowHandle();
    QElapsedTimer waited;
    waited.start();
    while (win && (!win->isExposed() || q->frameGeometry() == q->geometry()) &&
           waited.elapsed() < kMapWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace kp
