// jvtvf.h — the TVF editor: filter mode, cutoff, resonance, velocity and envelope.
#pragma once

#include <cstddef>

#include "editors/params.h"
#include "jv/jvmem.h"
#include "platform/win.h"

// Radio group "Mode" (filter mode, tone byte 73): values 0, 1, 2.
#define IDC_TVF_OFF 134
#define IDC_TVF_LOPASS 135
#define IDC_TVF_HIPASS 136
#define TVF_FILTER_MODE 73
// Radio pair "Soft" / "Hard" (resonance mode, tone byte 76): values 0, 1.
#define IDC_TVF_SOFT 137
#define IDC_TVF_HARD 138
#define TVF_RESO_MODE 76

#define TVF_NSCROLLERS 17

// Scroll bar i is 100 + 2i; its value text is the bar's ID + 1.
extern const tone_scroller Tvf_scrollers[TVF_NSCROLLERS];
extern const char* const Tvf_text1[16];
extern const char* const Tvf_text2[15];

INT_PTR TVFDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_tvf_dlg(HWND dlg, const dlg_bearings* tone);
int do_tvf_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_tvf_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
// The value text of scroll bar `id` at `value`.
void load_text(char* buf, size_t size, int id, int value);

extern const DLG_TEMPLATE Jvtvf_template;
