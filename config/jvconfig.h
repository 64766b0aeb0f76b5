// jvconfig.h — the configuration dialog: which JV, whether MIDI thru is on, and
// the files naming the waves of an optional board or card.
#pragma once

#include "app/loadfile.h"
#include "platform/win.h"
#include "resources/configids.h"

// File-chooser filters: bar-separated, ending with the bar.
extern const char Exp_filter[];
extern const char PCM_filter[];

INT_PTR JVCONFIGDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Lets the user pick a wave-name file for button 106 or 108 and loads it into
// the staging record; 1 once the user picked a file and it loaded, else 0.
int CHOOSEFILE(HWND dlg, int button, file_info* rec);

extern const DLG_TEMPLATE Jvconfig_template;
