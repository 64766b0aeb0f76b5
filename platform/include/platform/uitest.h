// uitest.h — for tests: act on windows and controls the way the user does, wait
// for messages with a time limit, and render a window to a PNG file.
// Program modules never include this.
#pragma once

#include "platform/win.h"

// Waits up to timeout_ms for the next message (GetMessage's choice). Returns 1
// with a message, 0 with the quit message, -1 when the time ran out.
int UiWaitMessage(LPMSG msg, DWORD timeout_ms);

// Clicks the menu item with this command in the window's menu bar. FALSE when
// there is no such item or it is grayed.
BOOL UiMenuCommand(HWND hwnd, UINT id);

// Presses the button with this result (IDOK, IDCANCEL, IDYES, IDNO) in the
// innermost message box on screen. FALSE when there is none, or no such button.
BOOL UiBoxClick(int id);

// The innermost open file dialog: the names it lists in its folder, one a line
// (0 characters while none is open or the folder is still being read) ...
int UiFileDialogListing(char* buf, int max);
// ... and typing a name into its file name field, then pressing Open / Save.
// FALSE when no file dialog is open.
BOOL UiFileDialogChoose(const char* name);
