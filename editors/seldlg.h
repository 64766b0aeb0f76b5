// seldlg.h — the tone editor windows: the mixer's buttons that open them, the
// list of those open, their titles, and the frame all of them share.
#pragma once

#include "app/dlgnode.h"
#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/mixerids.h"

// Editor kinds, each naming a Voice_dialogs row, a caption, a template and a procedure.
#define ED_TVA 0
#define ED_TVF 1
#define ED_PITCH 2
#define ED_LFO 3
#define ED_WAVE 4
#define ED_XPR 5
#define N_EDITOR_KINDS 6
#define N_TONES 4

// Open editor windows, [kind][tone - 1]: handle 0 while closed; an open entry is
// linked into ActList.
extern dlg_node Voice_dialogs[N_EDITOR_KINDS][N_TONES];
// "Volume (TVA) Editor", "Filter (TVF) Editor", "Pitch Editor", "LFO Editor",
// "Waveform Selector", "Expressivity Editor".
extern const char* const Captions[N_EDITOR_KINDS];

// Opens the editor of mixer button `id` (683..706) owned by `owner`, or brings the
// open one to the top. The window is titled "Tone %d, %s". When the window cannot
// be created the entry stays closed, so a later click tries again.
void do_edit(HWND owner, int id);
// Forgets a destroyed editor window; every editor calls it on WM_NCDESTROY.
void undo_edit(HWND hwnd, int kind);
// Shows the image again in the open editor `dlg` of `kind`.
void refresh_editor_window(HWND dlg, int kind);

// The editor window frame:
//   WM_INITDIALOG  set_editor_bearings(dlg, lParam), then initialise from the tone;
//   WM_CLOSE       DestroyWindow(dlg), TRUE;
//   WM_NCDESTROY   undo_edit(dlg, kind), FALSE;
//   WM_COMMAND, WM_HSCROLL  handled per control, on the tone editor_bearings(dlg) gives;
//   WM_VSCROLL and anything else  FALSE.
// The creation parameter of an editor is a dlg_bearings* of its tone in Default_patch.
void set_editor_bearings(HWND dlg, LPARAM create_param);
// The tone an editor window edits; null for a window that stored none.
dlg_bearings* editor_bearings(HWND dlg);

// The six editors' dialog procedures, one per kind (defined in their own modules).
INT_PTR TVADLGPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR TVFDLGPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR PITDLGPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR LFODLGPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR WaveDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR XPRDLGPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
