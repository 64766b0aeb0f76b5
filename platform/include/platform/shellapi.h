// shellapi.h — files dropped on a window from a file manager. A window that
// accepts them (DragAcceptFiles) is posted WM_DROPFILES with a drop handle; it
// asks the handle for the files' paths and frees it with DragFinish.
#pragma once

#include "platform/win.h"

typedef HANDLE HDROP;

#define WM_DROPFILES 0x0233  // wParam the HDROP

void DragAcceptFiles(HWND hwnd, BOOL accept);
// File i's path into buf (room for max bytes, terminator included), its length
// without the terminator; with i 0xFFFFFFFF the number of files; with buf null
// the length the path needs. 0 for a handle that is not (or no longer) a drop.
UINT DragQueryFile(HDROP drop, UINT i, LPSTR buf, UINT max);
// Where the files were let go, in the window's client pixels.
BOOL DragQueryPoint(HDROP drop, POINT* pt);
void DragFinish(HDROP drop);
