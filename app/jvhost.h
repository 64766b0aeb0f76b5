// jvhost.h — what the protocol layer asks of the windows above it: a box, a wait
// that keeps the program live, a repaint. jv/ shows no window and runs no loop
// of its own; every box, wait and repaint it needs goes through these, which
// app/ defines.
#pragma once

#include "platform/win.h"

// Shows text in the program's box over the main window; returns its answer.
int jv_box(const char* text);
// The same box over owner (a dialog that asked for the transfer).
int jv_box_over(HWND owner, const char* text);
// Waits ms milliseconds by the clock, handling messages meanwhile.
void jv_wait(short ms);
// The main window shows the instrument's state anew (it has one).
void jv_repaint();
