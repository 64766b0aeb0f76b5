// jvlfo.h — the LFO editor: both LFOs of a tone.
#pragma once

#include <cstddef>

#include "editors/params.h"
#include "jv/jvmem.h"
#include "platform/win.h"

// Button IDs; each group's first ID stands for value 0.
#define IDC_LFO1_WAVE 130    // 130..135 TRI SIN SAW SQR RND1 RND2, tone byte 34
#define IDC_LFO2_WAVE 136    // 136..141, tone byte 45
#define IDC_LFO1_OFFSET 142  // 142..146 -100 -50 0 50 100, tone byte 35
#define IDC_LFO2_OFFSET 147  // 147..151, tone byte 46
#define IDC_LFO1_FADE 152    // 152, 153 In Out, tone byte 40
#define IDC_LFO2_FADE 154    // 154, 155, tone byte 51
#define IDC_LFO1_SYNC 156    // check box, tone byte 36
#define IDC_LFO2_SYNC 157    // check box, tone byte 47

#define LFO_NSCROLLERS 12

// Scroll bar i is 100 + 2i; its value text is the bar's ID + 1.
extern const tone_scroller Lfo_scrollers[LFO_NSCROLLERS];

INT_PTR LFODLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_lfo_dlg(HWND dlg, const dlg_bearings* tone);
int do_lfo_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_lfo_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
// The value text of scroll bar `id` at `value`.
void lfo_load_text(char* buf, size_t size, int id, int value);

extern const DLG_TEMPLATE Jvlfo_template;
