// selunit.h — the unit-number dialog: the instrument's unit 17..32.
#pragma once

#include "platform/win.h"
#include "resources/selunitids.h"

INT_PTR SELUNITDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

extern const DLG_TEMPLATE Selunit_template;
