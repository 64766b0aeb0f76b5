// jvtva.h — the TVA editor: tone delay, level/pan/time key follow, velocity and envelope.
#pragma once

#include <cstddef>

#include "editors/controls.h"
#include "editors/params.h"
#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/comfortids.h"
#include "resources/tvaids.h"

// Every control of the window, one row each.
#define TVA_NCONTROLS 16
extern const control_row Tva_controls[TVA_NCONTROLS];
extern const char* const Tva_text1[15];

INT_PTR TVADLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_tva_dlg(HWND dlg, const dlg_bearings* tone);
int do_tva_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_tva_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
// The value text of scroll bar `id` at `value`.
void tva_load_text(char* buf, size_t size, int id, int value);

extern const DLG_TEMPLATE Jvtva_template;
