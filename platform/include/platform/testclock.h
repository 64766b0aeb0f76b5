// testclock.h — for tests: move the multimedia timer's clock ahead, so a check
// that waits for a timeout, or for nothing to happen, takes no real time.
// Program modules never include this.
#pragma once

#include "platform/win.h"

// Moves timeGetTime and the timer's deadlines `ms` ahead at once, as if the
// process had been stalled that long; returns when every event that fell due
// has had its callback run. Real time keeps passing on top.
void TimerSkip(DWORD ms);
// Milliseconds until the earliest pending timer event is due (0 when one is
// due now); -1 when no event is set.
long TimerNextDue();
