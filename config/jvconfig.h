// jvconfig.h — the configuration dialog: which JV, whether MIDI thru is on, and
// the files naming the waves of an optional board or card.
#pragma once

#include "app/loadfile.h"
#include "platform/win.h"

// Control IDs of "JVCONFIG". The type buttons carry the JVType values.
#define IDC_CFG_JV80 101
#define IDC_CFG_JV880 102
#define IDC_CFG_JV90 103
#define IDC_CFG_JV1000 104
#define IDC_CFG_THRU 105
#define IDC_CFG_EXPBOARD 106
#define IDC_CFG_EXPNAME 107
#define IDC_CFG_PCMCARD 108
#define IDC_CFG_PCMNAME 109
#define IDC_CFG_UPDATE 110
#define IDC_CFG_DETECT 111  // finds the instrument: its unit number and model

// File-chooser filters: bar-separated, ending with the bar.
extern const char Exp_filter[];
extern const char PCM_filter[];

INT_PTR JVCONFIGDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Lets the user pick a wave-name file for button 106 or 108 and loads it into
// the staging record; 1 once the user picked a file and it loaded, else 0.
int CHOOSEFILE(HWND dlg, int button, file_info* rec);

extern const DLG_TEMPLATE Jvconfig_template;
