// jvlfo.h — the LFO editor: both LFOs of a tone.
#pragma once

#include <cstddef>

#include "editors/controls.h"
#include "editors/params.h"
#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/comfortids.h"
#include "resources/lfoids.h"

// Every control of the window, one row each.
#define LFO_NCONTROLS 20
extern const control_row Lfo_controls[LFO_NCONTROLS];

INT_PTR LFODLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_lfo_dlg(HWND dlg, const dlg_bearings* tone);
int do_lfo_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_lfo_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
// The value text of scroll bar `id` at `value`.
void lfo_load_text(char* buf, size_t size, int id, int value);

extern const DLG_TEMPLATE Jvlfo_template;
