// waits.h — the modal waits: one message handled, a wait that keeps the program
// live, and a sleep made of such waits.
#pragma once

#include "platform/win.h"

// What a wait returns when the quit message came while it waited.
#define QUIT_CODE 18

// Gets and dispatches one message (modeless dialogs first); QUIT_CODE after
// passing the quit message on, so the main loop ends too.
int do1msg();
// The timeout callback of windwaitfor: clears the flag it was given.
void expire(DWORD_PTR flag);
// Handles messages until ms milliseconds have passed: 0 then, 1 when no timeout
// could be had (the box has been shown) or ms is not positive, QUIT_CODE on quit.
int windwaitfor(short ms);
// Waits ms milliseconds by the clock, handling messages meanwhile.
void millisleep(short ms);
