// lights.h — the main window's two activity lights: each is lit for LIGHT_MS
// after a message came in or went out, and the pair is repainted at most once
// every LIGHT_GAP_MS (20 times a second).
#pragma once

#include "platform/win.h"

#define LIGHT_MS 100
#define LIGHT_GAP_MS 50

enum { LIGHT_IN, LIGHT_OUT, N_LIGHTS };

// The window that shows them; 0 detaches (and forgets every message).
void lights_attach(HWND hwnd);
// A message came in or went out: on the UI thread, from a posted message or a send.
void lights_activity(int which);
// Whether a light is to be painted lit now.
BOOL light_lit(int which);
// Where the paint put the lights: what a change of them repaints.
void lights_painted_at(const RECT& area);
