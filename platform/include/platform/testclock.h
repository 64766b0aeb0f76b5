// testclock.h — for tests: move the multimedia timer's clock ahead, so a check
// that waits for a timeout, or for nothing to happen, takes no real time.
// Program modules never include this.
#pragma once

#include "platform/mididrv.h"
#include "platform/win.h"

// Moves timeGetTime and the timer's deadlines `ms` ahead at once, as if the
// process had been stalled that long; returns when every event that fell due
// has had its callback run. Real time keeps passing on top.
void TimerSkip(DWORD ms);
// Milliseconds until the earliest pending timer event is due (0 when one is
// due now); -1 when no event is set.
long TimerNextDue();
// While on, a message loop that has nothing to do (no message waiting once the
// MIDI layer has delivered what was in flight) skips the clock to the next
// deadline instead of sleeping until it. Only for tests whose instrument answers
// from the MIDI layer's own threads (a capture responder), or whose other
// answering thread says through `busy` whether it still holds something to
// deliver: a thread that posts later in real time unasked would be overtaken.
// Off by default.
void TimerSkipWhenIdle(bool on, bool (*busy)(void* ctx) = nullptr, void* ctx = nullptr);

// Puts a wire to a built-in instrument (MIDI_INSTRUMENT) on this clock: its
// time moves with every skip, an idle loop skips to its next event as to a
// timer's, and a skip returns when what fell due on it has been delivered. Off
// again before the wire goes. The virtual driver's own wire follows the clock by
// itself when the process starts with KESTRO_TEST_CLOCK=1 in its environment
// (kestro-cli under test).
void TimerFollowWire(const MIDI_INSTRUMENT* instrument, void* wire, bool on);
