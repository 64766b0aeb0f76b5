// jvmix.h — the patch mixer: the four tones' mixing parameters, the patch common
// block and the buttons that open the tone editors.
#pragma once

#include "editors/controls.h"
#include "editors/params.h"
#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/mixerids.h"

// The name's bytes, as its row has them.
inline constexpr int PATCH_NAME_LEN = Common_rows[PC_NAME].size;

// ---------------------------------------------------------------- tables
// Every parameter control of the mixer, one row each.
#define N_MIX_CONTROLS 36
extern const control_row Mix_controls[N_MIX_CONTROLS];
extern const char* const Reverb_types[8];
extern const char* const Chorus_types[3];

// The mixer's dialog template "JVMIXER" (resources/jvmixer.cpp).
extern const DLG_TEMPLATE Jvmixer_template;

// ---------------------------------------------------------------- the dialog
INT_PTR JVMIXDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void init_jvmix_dlg(HWND dlg, unsigned char* common);
// The open mixer (0 while closed), and showing the image again in it.
extern HWND Mixer_hwnd;
void refresh_jvmix_dlg(HWND dlg);
void hide_ctrl(HWND dlg, int id);
void refresh_waveforms(HWND dlg, const patchref* patch);
void update_patchname(HWND edit, const jvaddr* addr, unsigned char* common);
int do_vc_hscroll(HWND dlg, int code, int thumb, HWND bar);
int do_vc_vscroll(HWND dlg, int code, int thumb, HWND bar);
// The value text of mixer bar `id`: pan for the pans, centred for bend down.
void vc_load_text(char* buf, size_t size, int id, int value);
