// midipost.cpp — the callback library: turns driver and timer events into posted
// messages and appends received MIDI to the input queue. Runs on driver threads.
#include "midipost/midipost.h"

#include <cstring>

namespace {

// The window for timer messages, handed over once by MMSETUPMIDI.
std::atomic<HWND> Timer_hwnd{0};

// The event being built. Input callbacks of every device come one at a time
// from the platform's one input thread, so one record serves them all.
midi_event Event;

// The producer's half of the queue: a bounded copy, then the increment. False
// when the queue was full and the event was dropped.
bool append(circular_buffer* cb, const midi_event* ev)
{
    if (cb->count.load(std::memory_order_acquire) >= cb->capacity) {
        cb->overflow.store(1);
        if (!ev->is_long)
            cb->dropped_short.fetch_add(1);  // before the post that tells of it
        return false;
    }
    memcpy(cb->write_pos, ev, sizeof(midi_event));
    // Sequentially consistent, as is the flag below: got_MIDI_input clears the
    // flag before it looks at count, so either it sees this event or we see the
    // flag clear and post.
    cb->count.fetch_add(1);
    cb->write_pos++;
    if (cb->write_pos >= cb->end)
        cb->write_pos = cb->start;
    return true;
}

// Tells the window that input is queued, unless a message saying so still waits.
void notify_input(callback_instance_data* d)
{
    if (d->buffer->input_posted.exchange(1) == 0 &&
        !PostMessageAlways(d->hwnd, WMU_MIDI_INPUT, 0, (LPARAM)d))
        d->buffer->input_posted.store(0);  // no window: let a later event try again
}

// Hands a header to the UI thread through the device's stack, and wakes it with
// msg unless a wake already waits. Never fails, never allocates.
void hand_back(callback_instance_data* d, LPMIDIHDR hdr, UINT msg)
{
    if (!hdr)
        return;
    header_stack* s = &d->headers;
    LPMIDIHDR top = s->top.load();
    do {
        hdr->lpNext = top;
    } while (!s->top.compare_exchange_weak(top, hdr));
    if (s->posted.exchange(1) == 0 && !PostMessageAlways(d->hwnd, msg, 0, (LPARAM)d))
        s->posted.store(0);
}

}  // namespace

extern "C" {

void MIDIINPUTHANDLER(HMIDIIN h, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2)
{
    (void)h;
    callback_instance_data* d = (callback_instance_data*)instance;
    switch (msg) {
    case MIM_DATA:
        if ((p1 & 0xFF) == 0xFE)
            return;  // active sensing: neither queued nor posted
        [[fallthrough]];
    case MIM_LONGDATA:
        Event.device = d->device;
        Event.timestamp = (DWORD)p2;
        Event.data = p1;
        Event.is_long = msg == MIM_LONGDATA ? 1 : 0;
        // A SysEx buffer the full queue cannot take goes back as a broken one,
        // so the program can give the header back to its device.
        if (!append(d->buffer, &Event) && Event.is_long)
            hand_back(d, (LPMIDIHDR)p1, WMU_MIDI_LONG_ERROR);
        notify_input(d);
        break;
    case MIM_ERROR:
        PostMessage(d->hwnd, WMU_MIDI_ERROR, 0, (LPARAM)p1);
        break;
    case MIM_LONGERROR:
        hand_back(d, (LPMIDIHDR)p1, WMU_MIDI_LONG_ERROR);
        break;
    default:
        break;
    }
}

void MIDIOUTPUTHANDLER(HMIDIOUT h, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2)
{
    (void)h;
    (void)p2;
    if (msg != MOM_DONE)
        return;
    hand_back((callback_instance_data*)instance, (LPMIDIHDR)p1, WMU_OUTPUT_DONE);
}

void MMTIMERFUNC(UINT_PTR id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2)
{
    (void)msg;
    (void)dw1;
    (void)dw2;
    PostMessage(Timer_hwnd.load(std::memory_order_acquire), WMU_TIMER, (WPARAM)id, (LPARAM)user);
}

WORD MMSETUPMIDI(HWND hwnd)
{
    Timer_hwnd.store(hwnd, std::memory_order_release);
    return 0;
}

}  // extern "C"
