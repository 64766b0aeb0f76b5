// jvarchive.h — the Archive window: every sound in the archive in one list,
// searched as the user types, with tags, favourites and notes, and Load,
// Export, Delete and Import.
#pragma once

#include <string>

#include "platform/win.h"

struct patch_image;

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
// The patch of the entry chosen in the open Archive window, as Load would take
// it: at this session's model, another model's converted row by row. TRUE with
// its image, its name and the converter's line ("" when nothing was converted);
// FALSE with *why for the user (no window, nothing chosen, not a patch).
bool archive_window_chosen_patch(patch_image* img, std::string* name, std::string* line,
                                 std::string* why);
INT_PTR ARCHIVEDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
