// jvwave.h — the Waveform selector: a tone's wave group and waveform by name.
#pragma once

#include "config/wavenames.h"
#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/waveids.h"

extern const DLG_TEMPLATE Jvwave_template;

INT_PTR WaveDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
void init_wave_dlg(HWND hDlg, const dlg_bearings* pdb);
int load_wavegroup_cs(HWND hDlg, const wavename_list* pwl);
