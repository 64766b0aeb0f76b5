// builtin.h — the built-in instrument every front end hands to the virtual
// driver (MidiSetInstrument): the simulated instrument of sim/, behind a wire
// at MIDI's pace.
#pragma once

#include "platform/mididrv.h"

// Its wires are the simulator's ports (jvsim_port), so a test's own port can
// follow the test clock through it (TimerFollowWire).
extern const MIDI_INSTRUMENT Builtin_instrument;
