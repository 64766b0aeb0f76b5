// jvlib.h — the Library window: the instrument's internal and card patches in
// two lists, bank transfers and bank files, and Load/Store between a slot and
// the patch being edited.
#pragma once

#include "platform/win.h"
#include "resources/libids.h"

extern const DLG_TEMPLATE Jvlibrary_template;

// Opens the window (or raises it when it is open), owned by owner.
void library_open(HWND owner);
// The window while it is open, else 0.
HWND library_window();
// Reads a bank file (one dropped on a window) into the lists, opening the
// window first when it is closed; nothing is sent.
void library_read_file(HWND owner, const char* path);
// Greys the whole window while the modal mixer runs, and back.
void library_enable(BOOL on);
INT_PTR LIBDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
