// jvlib.h — the Library window: the instrument's internal and card patches in
// two lists and its performances in two more, bank transfers and bank files,
// Load/Store between a patch slot and the patch being edited, and between a
// performance slot and the temporary performance.
#pragma once

#include "jv/jvarea.h"
#include "jv/jvbank.h"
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
// Lays patches into the lists from slot `slot` of `bank` on (as far as the bank
// goes), as a bank being built for Put Bank or Write Bank File; nothing is
// sent. The number laid, 0 while a transfer runs (and said so).
int library_place(int bank, int slot, const bank_patch* patches, int n);
// The list (bank) and slot of the Library under pt (screen pixels): FALSE
// when pt is on neither list's slots.
BOOL library_slot_at(POINT pt, int* bank, int* slot);
// Greys the whole window while the modal mixer runs, and back.
void library_enable(BOOL on);
// A performance's Load has sent img (its nine data sets at the temporary
// performance) to the instrument: the Performance window hands its function to
// show it; nullptr for none.
void library_on_perf_load(void (*fn)(const area_image* img));
INT_PTR LIBDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// The name of the patch in slot `slot` (0..63) of `bank` (BANK_INTERNAL,
// BANK_CARD; other groups are presets, never read) as the Library last read
// it: FALSE when it has not.
BOOL library_patch_name(int bank, int slot, char* name13);

// The whole instrument in one file (jvlibwhole.cpp), posted its next step as
// WM_LIB_WHOLE. "Back Up Everything...": asks for the file, then reads it all.
#define WM_LIB_WHOLE (WM_USER + 41)
struct bank_set;
void library_backup_all(HWND dlg);
// For a whole-instrument file chosen with Read Bank File (one holding the
// system area or a rhythm set): shows its patches, asks, and writes it into
// the instrument (the system settings only when the user says so). FALSE when
// path is no such file.
bool library_restore_whole(HWND dlg, const char* path);
void library_whole_step(HWND dlg);
bool library_whole_running();
void library_whole_cancel();
void library_whole_closed();
// jvlib.cpp's, for the above: the buttons greyed while a transfer runs, and
// the lists showing these patches.
void library_set_running(HWND dlg, bool running);
void library_take_patches(HWND dlg, const bank_set* set);
