// explore.h — the Explore window: randomize, mutate and morph the patch being
// edited, each action one undo step, sent through the send queue.
#pragma once

#include "platform/win.h"

// Opens the window beside owner, or brings it to the top when it is open.
void explore_open(HWND owner);
// The open window, or 0.
HWND explore_window();
INT_PTR EXPLOREDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
