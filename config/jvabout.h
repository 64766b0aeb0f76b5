// jvabout.h — the About box.
#pragma once

#include "platform/win.h"

INT_PTR JVABOUTDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

extern const DLG_TEMPLATE Jvabout_template;
