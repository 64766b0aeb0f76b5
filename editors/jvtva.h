// jvtva.h — the TVA editor: tone delay, level/pan/time key follow, velocity and envelope.
#pragma once

#include <cstddef>

#include "editors/params.h"
#include "jv/jvmem.h"
#include "platform/win.h"

// Radio group "Mode" (tone delay mode, tone byte 97): values 0, 1, 2.
#define IDC_TVA_NORMAL 130
#define IDC_TVA_HOLD 131
#define IDC_TVA_PLAYMATE 132
#define TVA_DELAY_MODE 97

#define TVA_NSCROLLERS 15

// Scroll bar i is 100 + 2i; its value text is the bar's ID + 1.
extern const tone_scroller Tva_scrollers[TVA_NSCROLLERS];
extern const char* const Tva_text1[15];

INT_PTR TVADLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_tva_dlg(HWND dlg, const dlg_bearings* tone);
int do_tva_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_tva_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
// The value text of scroll bar `id` at `value`.
void tva_load_text(char* buf, size_t size, int id, int value);

extern const DLG_TEMPLATE Jvtva_template;
