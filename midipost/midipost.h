// midipost.h — the records shared by the callback library (producer, driver
// threads) and the program (consumer, UI thread), and the library's exports.
#pragma once

#include <atomic>

#include "platform/mmsystem.h"

// Private messages the callback library posts to the main window.
#define WMU_TIMER (WM_USER + 1)
#define WMU_MIDI_ERROR (WM_USER + 2)
#define WMU_MIDI_INPUT (WM_USER + 3)
#define WMU_OUTPUT_DONE (WM_USER + 4)
#define WMU_MIDI_LONG_ERROR (WM_USER + 5)
// A MIDI port in use went away (wParam 1) or every one is back (0).
#define WMU_PORTS_CHANGED (WM_USER + 6)

// One received MIDI event. `data` holds the packed short message, or for SysEx
// the MIDIHDR* the driver filled: pointer-sized, so the queue steps by sizeof.
struct midi_event {
    DWORD device;
    DWORD timestamp;
    DWORD_PTR data;
    WORD is_long;
};

struct circular_buffer {
    HGLOBAL self_handle;
    HGLOBAL events_handle;
    // Set to 1 by the producer whenever the full queue dropped an event.
    std::atomic<WORD> overflow;
    DWORD capacity;
    // Written by both sides: the producer stores the slot before it increments,
    // the consumer copies the slot out before it decrements.
    std::atomic<DWORD> count;
    midi_event* start;
    midi_event* end;
    midi_event* write_pos;  // producer only
    midi_event* read_pos;   // consumer only
    // 1 while a WMU_MIDI_INPUT waits: set by the callback that posts it, cleared
    // by got_MIDI_input before it drains. So one message, not one per event,
    // stands for whatever is queued, and a flood cannot fill the posted queue.
    std::atomic<WORD> input_posted;
    // Short messages the full queue dropped and the UI thread has not yet
    // counted (a dropped SysEx comes back as a long error instead).
    std::atomic<DWORD> dropped_short;
};

// Headers that are done (output) or handed back without an event (input) wait
// here for the UI thread: a lock-free stack linked through MIDIHDR.lpNext, so
// the callback neither allocates nor can lose one to a refused post. One wake
// post (WMU_OUTPUT_DONE or WMU_MIDI_LONG_ERROR) waits at a time; the UI thread
// clears `posted` and then takes the whole stack at once.
struct header_stack {
    std::atomic<LPMIDIHDR> top;
    std::atomic<WORD> posted;
};

struct callback_instance_data {
    HWND hwnd;
    HGLOBAL self_handle;
    DWORD device;
    circular_buffer* buffer;
    header_stack headers;  // output: sent headers; input: headers handed back
};

// The UI thread's half of a header_stack: clears the wake flag, then takes
// every header (oldest last, linked through lpNext). Null when empty.
inline LPMIDIHDR take_headers(header_stack* s)
{
    s->posted.store(0);
    return s->top.exchange(nullptr);
}

extern "C" {
void MIDIINPUTHANDLER(HMIDIIN h, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);
void MIDIOUTPUTHANDLER(HMIDIOUT h, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);
void MMTIMERFUNC(UINT_PTR id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
WORD MMSETUPMIDI(HWND hwnd);
}
