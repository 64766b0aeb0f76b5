// selunit.h — the unit-number dialog: the instrument's unit 17..32.
#pragma once

#include "platform/win.h"

// Control IDs of "SELUNIT": unit button n (17..32) is IDC_UNIT_FIRST + n - 17,
// that is cDeviceID + 100.
#define IDC_UNIT_UPDATE 105
#define IDC_UNIT_FIRST 116
#define IDC_UNIT_LAST 131

INT_PTR SELUNITDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

extern const DLG_TEMPLATE Selunit_template;
