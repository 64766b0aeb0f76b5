// jvhost.cpp — the protocol layer's boxes and waits, on the program's own.
#include "app/jvhost.h"

#include "app/appglobals.h"
#include "app/waits.h"

int jv_box(const char* text) { return windmsg(App_hwnd, text); }

int jv_box_over(HWND owner, const char* text) { return windmsg(owner, text); }

void jv_wait(short ms) { millisleep(ms); }

void jv_repaint()
{
    if (App_hwnd)
        InvalidateRect(App_hwnd, nullptr, TRUE);
}
