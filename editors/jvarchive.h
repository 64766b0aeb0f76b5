// jvarchive.h — the Archive window: every sound in the archive in one list,
// searched as the user types, with tags, favourites and notes, and Load,
// Export, Delete and Import.
#pragma once

#include "platform/win.h"

// Opens the window beside owner, or brings it to the top when it is open. The
// archive is opened with it (a broken one set aside, and said so); nothing
// opens when the archive is off or cannot be used, and a box says why.
void archive_window_open(HWND owner);
// The open window, or 0.
HWND archive_window();
// Greys the whole window while the modal mixer runs, and back.
void archive_window_enable(BOOL on);
// What keeps every patch the program fetches, reads or writes in the archive
// (app/keepsound's keeper): the front end installs it at start.
struct sound_keeper;
const sound_keeper* archive_keeper();
INT_PTR ARCHIVEDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
