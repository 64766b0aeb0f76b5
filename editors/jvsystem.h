// jvsystem.h — the System window: the instrument's system settings, each sent
// at once; the JV-880's scale tunes as a grid of twelve notes per part.
#pragma once

#include "platform/win.h"

// Opens the window beside owner, or brings it to the top when it is open. On a
// model whose system layout is not known it says so and opens nothing.
void system_open(HWND owner);
// The open window, or 0.
HWND system_window();
INT_PTR SYSTEMDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
