// jvtvf.h — the TVF editor: filter mode, cutoff, resonance, velocity and envelope.
#pragma once

#include <cstddef>

#include "editors/controls.h"
#include "editors/params.h"
#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/comfortids.h"
#include "resources/tvfids.h"

// Every control of the window, one row each.
#define TVF_NCONTROLS 19
extern const control_row Tvf_controls[TVF_NCONTROLS];
extern const char* const Tvf_text1[16];
extern const char* const Tvf_text2[15];

INT_PTR TVFDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_tvf_dlg(HWND dlg, const dlg_bearings* tone);
int do_tvf_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_tvf_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
// The value text of scroll bar `id` at `value`.
void load_text(char* buf, size_t size, int id, int value);

extern const DLG_TEMPLATE Jvtvf_template;
