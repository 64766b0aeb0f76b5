// jvports.h — the MIDI Ports dialog: the output port, up to eight input ports and
// the MIDI system, used at once and remembered in KESTRO.CFG.
#pragma once

#include "platform/win.h"

// Control IDs of "MIDIPORTS".
#define IDC_PORTS_OUT 201  // output ports: one chosen
#define IDC_PORTS_IN 202   // input ports: up to eight chosen
#define IDC_PORTS_ALSA 203
#define IDC_PORTS_JACK 204
#define IDC_PORTS_RESCAN 205

#define PORTS_CAPTION "MIDI Ports"

INT_PTR MIDIPORTSDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

extern const DLG_TEMPLATE Midiports_template;
