// jvxpr.h — the Expressivity editor: modulation, aftertouch and expression routes.
#pragma once

#include "jv/jvmem.h"
#include "platform/win.h"

// Twelve routes, each a destination combo box over a sensitivity scroll bar.
// The tone offsets follow from the IDs (see jvxpr.cpp).
#define IDC_XPR_FIRST_BAR 100  // 100, 102 .. 122; value text at ID + 1
#define IDC_XPR_LAST_BAR 122
#define IDC_XPR_FIRST_COMBO 124  // 124 .. 135
#define IDC_XPR_LAST_COMBO 135
#define XPR_NDESTINATIONS 13

extern const DLG_TEMPLATE Jvxpr_template;

extern const char* const Destinations[XPR_NDESTINATIONS];

INT_PTR XPRDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_xpr_dlg(HWND dlg);
void setup_xpr_cs(HWND dlg, int id, const unsigned char* dest);
int do_xpr_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_xpr_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
