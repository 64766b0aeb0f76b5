// jvpit.h — the Pitch editor: tuning, random pitch, key follow and the pitch envelope.
#pragma once

#include <cstddef>

#include "editors/controls.h"
#include "editors/params.h"
#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/comfortids.h"
#include "resources/pitids.h"

// Every control of the window, one row each.
#define PIT_NCONTROLS 17
extern const control_row Pit_controls[PIT_NCONTROLS];
extern const char* const Pit_text1[16];
extern const char* const Pit_text2[16];
extern const char* const Pit_text3[15];

INT_PTR PITDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_pit_dlg(HWND dlg, const dlg_bearings* tone);
int do_pit_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_pit_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
// The value text of scroll bar `id` at `value`.
void pit_load_text(char* buf, size_t size, int id, int value);

extern const DLG_TEMPLATE Jvpit_template;
