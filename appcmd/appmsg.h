// appmsg.h — the one handler of the private messages the callback library posts
// to the main window (WM_USER+1..+5), shared by every front end.
#pragma once

#include "platform/win.h"

// Short and long MIDI errors since start: what the drivers reported, and the
// short messages and SysEx buffers the full input queue had to drop.
extern long N_midi_short_errors;
extern long N_midi_long_errors;

// Handles WMU_TIMER, WMU_MIDI_ERROR, WMU_MIDI_INPUT, WMU_OUTPUT_DONE and
// WMU_MIDI_LONG_ERROR as the main window must; TRUE when msg was one of them.
BOOL app_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
