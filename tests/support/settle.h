// settle.h — the loop settles: the MIDI driver delivers what is in flight, then
// every queued message is handled, round after round until one brings none. The
// tests' harness, the fuzz targets and the benchmarks all settle this one way.
#pragma once

#include "app/dlgnode.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/win.h"

// Returns true when the quit message came: it is posted again, so the loop that
// waits for it still sees it, and its code goes to *quit_code when asked for.
// With flush_driver false the driver is not waited for (a benchmark on a real
// port handles only what is queued).
inline bool settle_loop(bool flush_driver = true, int* quit_code = nullptr)
{
    for (int round = 0; round < 1000; ++round) {
        if (flush_driver)
            CaptureFlush();
        bool any = false;
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                if (quit_code)
                    *quit_code = (int)m.wParam;
                PostQuitMessage((int)m.wParam);
                return true;
            }
            any = true;
            if (!chk_modeless(&m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
        if (!any)
            return false;
    }
    return false;
}
