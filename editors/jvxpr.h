// jvxpr.h — the Expressivity editor: modulation, aftertouch and expression routes.
#pragma once

#include "editors/controls.h"
#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/comfortids.h"
#include "resources/xprids.h"

// Twelve routes, each a destination list over a sensitivity bar.
#define XPR_NCONTROLS 24
extern const control_row Xpr_controls[XPR_NCONTROLS];
#define XPR_NDESTINATIONS 13

extern const DLG_TEMPLATE Jvxpr_template;

extern const char* const Destinations[XPR_NDESTINATIONS];

INT_PTR XPRDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_xpr_dlg(HWND dlg);
// Shows the image again in an open window.
void refresh_xpr_dlg(HWND dlg, const dlg_bearings* tone);
void setup_xpr_cs(HWND dlg, int id, const unsigned char* dest);
int do_xpr_hscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
int do_xpr_vscroll(HWND dlg, int code, int thumb, HWND bar, const dlg_bearings* tone);
