// jvports.h — the MIDI Ports dialog: the output port, up to eight input ports and
// the MIDI system, used at once and remembered in KESTRO.CFG.
#pragma once

#include "platform/win.h"
#include "resources/portsids.h"

INT_PTR MIDIPORTSDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

extern const DLG_TEMPLATE Midiports_template;
