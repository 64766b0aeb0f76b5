// portsids.h — control IDs of the MIDI Ports dialog's template "MIDIPORTS", and its caption.
#pragma once

// Control IDs of "MIDIPORTS".
#define IDC_PORTS_OUT 201  // output ports: one chosen
#define IDC_PORTS_IN 202   // input ports: up to eight chosen
#define IDC_PORTS_ALSA 203
#define IDC_PORTS_JACK 204
#define IDC_PORTS_RESCAN 205

#define PORTS_CAPTION "MIDI Ports"
