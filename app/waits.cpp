// waits.cpp — the modal waits, pumping the message loop so that timer and MIDI
// messages are handled while the program waits.
#include "app/waits.h"

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/mmtimer.h"

int do1msg()
{
    MSG msg;
    if (!GetMessage(&msg, 0, 0, 0)) {
        PostQuitMessage((int)msg.wParam);  // so the main loop ends too
        return QUIT_CODE;
    }
    if (!chk_modeless(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

void expire(DWORD_PTR flag) { *(WORD*)flag = 0; }

int windwaitfor(short ms)
{
    WORD waiting = 1;
    if (ms <= 0)
        return 1;
    UINT_PTR id = timeoutSet((WORD)ms, 5, expire, (DWORD_PTR)&waiting, 0);
    if (id == 0) {
        windmsg(App_hwnd, "timeoutSet() failed");
        return 1;
    }
    while (waiting) {
        if (do1msg() == QUIT_CODE) {
            timeoutCancel(id);  // its callback must not write to this frame later
            return QUIT_CODE;
        }
    }
    return 0;
}

void millisleep(short ms)
{
    DWORD deadline = milliclock() + (DWORD)(LONG)ms;
    for (;;) {
        // Compared by difference, so the wait also ends across the clock's wrap.
        if ((LONG)(milliclock() - deadline) >= 0)
            return;
        // 1: no timeout to be had (told once by windwaitfor). Asking again at once
        // would only show the same box over and over until the time is up.
        int r = windwaitfor((short)(deadline - milliclock()));
        if (r == QUIT_CODE || r == 1)
            return;
    }
}
