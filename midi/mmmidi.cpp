// mmmidi.cpp — the MIDI device layer: opens the inputs and the mapper output,
// makes SysEx headers, and reads the input queue.
#include "midi/mmmidi.h"

#include <climits>
#include <cstring>
#include <new>

#include "app/appglobals.h"
#include "app/mmtimer.h"

// Opens the MIDI inputs and the mapper output, and keeps track of who owns each SysEx header while
// it moves between a device, the shared input queue and the header stacks. initmidi makes the
// queue first, then callback data and buffers for each input, then the output; endmidi takes them
// down in the reverse order. A filled input header comes out of the queue through GETEVENT and
// goes back to its device through rtn_header, while those left on a device's stack go back through
// rtn_lost_headers. Sent headers gather on the output's stack until free_sent_headers frees them.
HMIDIOUT hMidiOut = 0;
HMIDIIN hMidiIn[MAX_MIDI_IN] = {};
short NumMidiInDevs = 0;
circular_buffer* MidiInputBuffer = nullptr;
callback_instance_data* CallbackInputData[MAX_MIDI_IN] = {};
callback_instance_data* CallbackOutputData = nullptr;
// Grows by the number of headers each free_sent_headers call frees, failed ones included. The edit
// queue subtracts it from Long_messages_handed to learn how many messages are still out.
unsigned long Outputs_done = 0;
void (*Midi_out_listener)() = nullptr;

namespace {

// Set only when initmidi gets all the way through, so endmidi does nothing after a failed start or
// when it is called a second time.
WORD Midi_open = 0;
char Midi_error_text[MAXERRORLENGTH];
// The input headers each device was given, so one that comes back without an
// event can be returned to its own device.
LPMIDIHDR In_headers[MAX_MIDI_IN][MIDI_IN_BUFFERS];

const UINT kShared = GMEM_MOVEABLE | GMEM_SHARE;

// The tables hold MAX_MIDI_IN entries, so devices beyond that are counted in NumMidiInDevs but not
// opened.
int open_input_limit() { return NumMidiInDevs < MAX_MIDI_IN ? NumMidiInDevs : MAX_MIDI_IN; }

void show_in_error(MMRESULT r)
{
    midiInGetErrorText(r, Midi_error_text, sizeof Midi_error_text);
    windmsg(App_hwnd, Midi_error_text);
}

void show_out_error(MMRESULT r)
{
    midiOutGetErrorText(r, Midi_error_text, sizeof Midi_error_text);
    windmsg(App_hwnd, Midi_error_text);
}

// Unprepares the header while its device is still open, then drops it from In_headers before
// freeing it; a pointer left there would be freed again by the last sweep in close_inputs.
void free_in_header(DWORD device, LPMIDIHDR hdr)
{
    if (device < MAX_MIDI_IN) {
        if (hMidiIn[device])
            midiInUnprepareHeader(hMidiIn[device], hdr, sizeof(MIDIHDR));
        for (LPMIDIHDR& h : In_headers[device])
            if (h == hdr)
                h = nullptr;
    }
    freemidihdr(hdr);
}

// Takes what is queued and frees the headers the devices handed back; the
// devices have been reset, so every input header is in the queue by now, or
// on its device's stack when the queue had no room for it.
void drain_queue()
{
    if (MidiInputBuffer) {
        // Only long events carry a header to free; short ones are simply thrown away.
        midi_event ev;
        while (GETEVENT(MidiInputBuffer, &ev))
            if (ev.is_long && ev.data)
                free_in_header(ev.device, (LPMIDIHDR)ev.data);
    }
    for (int i = 0; i < open_input_limit(); i++) {
        if (!CallbackInputData[i])
            continue;
        for (LPMIDIHDR h = take_headers(&CallbackInputData[i]->headers), next; h; h = next) {
            next = h->lpNext;
            free_in_header((DWORD)i, h);
        }
    }
}

// Stops, resets and closes every open input, so nothing is delivered into the
// queue or through callback data we are about to free.
void close_inputs()
{
    // Every device is stopped and reset before anything is drained, because a reset hands the
    // pending buffers back through the callback and all devices feed the same queue.
    for (int i = 0; i < open_input_limit(); i++) {
        if (hMidiIn[i]) {
            midiInStop(hMidiIn[i]);
            midiInReset(hMidiIn[i]);
        }
    }
    // Drained while the handles are still open, since free_in_header can unprepare a header only
    // with its device's handle.
    drain_queue();
    for (int i = 0; i < open_input_limit(); i++) {
        if (hMidiIn[i]) {
            midiInClose(hMidiIn[i]);
            hMidiIn[i] = 0;
        }
        // Freed only after the device is closed, as its callback works through this data until
        // then.
        if (CallbackInputData[i]) {
            FREECALLBACKINSTANCEDATA(CallbackInputData[i]);
            CallbackInputData[i] = nullptr;
        }
        // What no one handed back (a buffer its device would not take again,
        // or one a device closed under us kept) is still ours: free it too.
        for (LPMIDIHDR h : In_headers[i])
            if (h)
                free_in_header((DWORD)i, h);
    }
}

void free_queue()
{
    if (MidiInputBuffer) {
        FreeCircularBuffer(MidiInputBuffer);
        MidiInputBuffer = nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------- devices
int initmidi()
{
    if (MMSETUPMIDI(App_hwnd) != 0) {
        windmsg(App_hwnd, "MMSetupMidi fail!?");
        return 1;
    }
    UINT n = midiInGetNumDevs();
    // The count is kept in a short: 40000 devices would turn into -25536 without the clamp.
    NumMidiInDevs = (short)(n > SHRT_MAX ? SHRT_MAX : n);
    if (NumMidiInDevs == 0) {
        windmsg(App_hwnd, "There are no MIDI input devices.");
        return 1;
    }
    for (int i = 0; i < open_input_limit(); i++) {
        MIDIINCAPS caps;
        MMRESULT r = midiInGetDevCaps((UINT)i, &caps, sizeof caps);
        if (r != MMSYSERR_NOERROR)
            show_in_error(r);
    }

    // Made before any device is opened, because each input's callback data carries a pointer to
    // it.
    MidiInputBuffer = AllocCircularBuffer(MIDI_QUEUE_EVENTS);
    if (!MidiInputBuffer) {
        windmsg(App_hwnd, "No memory available for input buffer.");
        return 1;
    }
    for (int i = 0; i < open_input_limit(); i++) {
        CallbackInputData[i] = ALLOCCALLBACKINSTANCEDATA();
        if (!CallbackInputData[i]) {
            windmsg(App_hwnd, "Not enough memory available.");
            // Works on a half-built set too: close_inputs tests each handle and each data pointer
            // before it uses them.
            close_inputs();
            free_queue();
            return 1;
        }
        // Filled in before midiInOpen, which passes this data to the callback as its instance
        // value.
        CallbackInputData[i]->hwnd = App_hwnd;
        CallbackInputData[i]->device = (DWORD)i;
        CallbackInputData[i]->buffer = MidiInputBuffer;
        MMRESULT r = midiInOpen(&hMidiIn[i], (UINT)i, (DWORD_PTR)MIDIINPUTHANDLER,
                                (DWORD_PTR)CallbackInputData[i], CALLBACK_FUNCTION);
        if (r != MMSYSERR_NOERROR) {
            // One input that does not open is reported and passed over, and the others still
            // start. Its handle and data are cleared so that later loops skip it.
            hMidiIn[i] = 0;
            FREECALLBACKINSTANCEDATA(CallbackInputData[i]);
            CallbackInputData[i] = nullptr;
            show_in_error(r);
            continue;
        }
        // Input starts only once the buffers are in place. A device whose buffers could not be
        // allocated stays open but silent, and close_inputs closes it with the rest.
        if (InitMidiInBuffs(i))
            midiInStart(hMidiIn[i]);
        else
            windmsg(App_hwnd, "Unable to allocate Midi Buffers!?");
    }

    CallbackOutputData = ALLOCCALLBACKINSTANCEDATA();
    if (!CallbackOutputData) {
        windmsg(App_hwnd, "Not enough memory available!?");
        close_inputs();
        return 1;
    }
    CallbackOutputData->hwnd = App_hwnd;
    MMRESULT r = midiOutOpen(&hMidiOut, MIDI_MAPPER, (DWORD_PTR)MIDIOUTPUTHANDLER,
                             (DWORD_PTR)CallbackOutputData, CALLBACK_FUNCTION);
    if (r != MMSYSERR_NOERROR) {
        hMidiOut = 0;
        show_out_error(r);
        FREECALLBACKINSTANCEDATA(CallbackOutputData);
        CallbackOutputData = nullptr;
        close_inputs();
        return 1;
    }
    Midi_open = 1;
    return 0;
}

void endmidi()
{
    if (!Midi_open)
        return;
    if (hMidiOut) {
        midiOutClose(hMidiOut);  // every header sent is on the stack after this
        free_sent_headers();
        hMidiOut = 0;
    }
    close_inputs();
    if (CallbackOutputData) {
        FREECALLBACKINSTANCEDATA(CallbackOutputData);
        CallbackOutputData = nullptr;
    }
    // Comes after close_inputs, which still takes events out of the queue.
    free_queue();
    Midi_open = 0;
}

// ---------------------------------------------------------------- headers
LPMIDIHDR newmidihdr(WORD size)
{
    // The data and the header are two separate locked blocks. The caller owns both and gives them
    // back together through freemidihdr.
    HGLOBAL hbuf = GlobalAlloc(kShared, size);
    LPSTR buf = hbuf ? (LPSTR)GlobalLock(hbuf) : nullptr;
    HGLOBAL hhdr = GlobalAlloc(kShared, sizeof(MIDIHDR));
    LPMIDIHDR hdr = hhdr ? (LPMIDIHDR)GlobalLock(hhdr) : nullptr;
    // Either allocation or either lock may have failed, so each step is undone only if it was
    // done.
    if (!buf || !hdr) {
        if (hdr)
            GlobalUnlock(hhdr);
        if (hhdr)
            GlobalFree(hhdr);
        if (buf)
            GlobalUnlock(hbuf);
        if (hbuf)
            GlobalFree(hbuf);
        return nullptr;
    }
    GlobalPageLock(hbuf);
    GlobalPageLock(hhdr);
    // Clears the flags, link and user value of the header; the data bytes are left as they were
    // allocated.
    memset(hdr, 0, sizeof *hdr);
    hdr->lpData = buf;
    hdr->dwBufferLength = size;
    return hdr;
}

// Finds each block's handle from its address, so it suits headers made by newmidihdr. The data
// block goes first because its address is read from the header. Null is ignored.
void freemidihdr(LPMIDIHDR hdr)
{
    if (!hdr)
        return;
    if (HGLOBAL hbuf = GlobalHandle(hdr->lpData)) {
        GlobalPageUnlock(hbuf);
        GlobalUnlock(hbuf);
        GlobalFree(hbuf);
    }
    if (HGLOBAL hhdr = GlobalHandle(hdr)) {
        GlobalPageUnlock(hhdr);
        GlobalUnlock(hhdr);
        GlobalFree(hhdr);
    }
}

// Returns 0 only when memory runs out; headers already given to the device then stay with it and
// in In_headers. A header the device refuses is freed and the loop goes on, so a return of 1 can
// still mean fewer than MIDI_IN_BUFFERS buffers.
int InitMidiInBuffs(int device)
{
    if (device >= 0 && device < MAX_MIDI_IN)
        for (LPMIDIHDR& h : In_headers[device])
            h = nullptr;
    for (int i = 0; i < MIDI_IN_BUFFERS; i++) {
        LPMIDIHDR hdr = newmidihdr(MIDI_IN_BUFSIZE);
        if (!hdr)
            return 0;
        if (midiInPrepareHeader(hMidiIn[device], hdr, sizeof(MIDIHDR)) != MMSYSERR_NOERROR ||
            midiInAddBuffer(hMidiIn[device], hdr, sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
            // The device did not take it: free it rather than lose it.
            midiInUnprepareHeader(hMidiIn[device], hdr, sizeof(MIDIHDR));
            freemidihdr(hdr);
        } else if (device >= 0 && device < MAX_MIDI_IN) {
            In_headers[device][i] = hdr;
        }
    }
    return 1;
}

// Finds the owning device by looking the address up in In_headers. Returns 0 when the header was
// offered to its device again, 1 when it is null or belongs to no open input.
int rtn_lost_header(LPMIDIHDR hdr)
{
    if (!hdr)
        return 1;
    for (int d = 0; d < open_input_limit(); d++) {
        for (LPMIDIHDR h : In_headers[d]) {
            if (h == hdr && hMidiIn[d]) {
                midiInPrepareHeader(hMidiIn[d], hdr, sizeof(MIDIHDR));
                midiInAddBuffer(hMidiIn[d], hdr, sizeof(MIDIHDR));
                return 0;
            }
        }
    }
    return 1;
}

// Takes the whole stack at once, calls the hook for each header with its user value and whether it
// failed, and frees it. However many failed, unsent is called once, with the first bytes and error
// of the earliest failure and the number of failures. Returns how many headers were freed.
int free_sent_headers(unsent_report unsent, sent_hook each)
{
    if (!CallbackOutputData)
        return 0;
    int n = 0, failed = 0;
    unsigned char head[UNSENT_HEAD] = {};
    MMRESULT err = MMSYSERR_NOERROR;
    // Taken newest first: the last failure seen is the earliest one.
    for (LPMIDIHDR h = take_headers(&CallbackOutputData->headers), next; h; h = next, n++) {
        next = h->lpNext;  // read before the header is freed
        if (h->dwFlags & MHDR_FAILED) {
            failed++;
            err = (MMRESULT)h->reserved;
            // Cleared for each failure, so a message shorter than UNSENT_HEAD is followed by zeros
            // and not by the tail of one copied on an earlier round.
            memset(head, 0, sizeof head);
            memcpy(head, h->lpData,
                   h->dwBufferLength < UNSENT_HEAD ? h->dwBufferLength : UNSENT_HEAD);
        }
        if (each)
            each(h->dwUser, (h->dwFlags & MHDR_FAILED) != 0);
        midiOutUnprepareHeader(hMidiOut, h, sizeof(MIDIHDR));
        freemidihdr(h);
    }
    // Counted before the report, so code that runs from an open box already sees these outputs as
    // done.
    Outputs_done += (unsigned long)n;
    // Told after the loop: a report may open a box, whose loop frees more.
    if (failed && unsent)
        unsent(head, err, failed);
    return n;
}

// Counts the headers taken off the stacks, including one that rtn_lost_header could not match to a
// device.
int rtn_lost_headers()
{
    int n = 0;
    for (int d = 0; d < open_input_limit(); d++) {
        if (!CallbackInputData[d])
            continue;
        for (LPMIDIHDR h = take_headers(&CallbackInputData[d]->headers), next; h; h = next, n++) {
            next = h->lpNext;  // the device may link it anew once it has it back
            rtn_lost_header(h);
        }
    }
    return n;
}

// For long events only, as the data is taken for a header without a check. Returns 1, handing
// nothing over, when the device number is out of range; after a 0 the header is the device's
// again.
int rtn_header(const midi_event* ev)
{
    // A huge number such as 0xFFFFFFFF becomes -1 here and is caught by the test for negatives.
    short device = (short)ev->device;
    // hMidiIn has room for MAX_MIDI_IN devices even when the system has more.
    if (device < 0 || device >= NumMidiInDevs || device >= MAX_MIDI_IN)
        return 1;
    LPMIDIHDR hdr = (LPMIDIHDR)ev->data;
    midiInPrepareHeader(hMidiIn[device], hdr, sizeof(MIDIHDR));
    midiInAddBuffer(hMidiIn[device], hdr, sizeof(MIDIHDR));
    return 0;
}

// ---------------------------------------------------------------- the queue
circular_buffer* AllocCircularBuffer(DWORD n)
{
    HGLOBAL hself = GlobalAlloc(kShared, sizeof(circular_buffer));
    void* self = hself ? GlobalLock(hself) : nullptr;
    if (!self) {
        if (hself)
            GlobalFree(hself);
        return nullptr;
    }
    GlobalPageLock(hself);
    HGLOBAL hevents = GlobalAlloc(kShared, (DWORD_PTR)n * sizeof(midi_event));
    void* events = hevents ? GlobalLock(hevents) : nullptr;
    if (!events) {
        if (hevents)
            GlobalFree(hevents);
        GlobalPageUnlock(hself);
        GlobalUnlock(hself);
        GlobalFree(hself);
        return nullptr;
    }
    GlobalPageLock(hevents);
    // The block is raw global memory, so the object with its atomics is constructed in place
    // before any store. FreeCircularBuffer runs the destructor by hand to match.
    circular_buffer* cb = new (self) circular_buffer;
    cb->self_handle = hself;
    cb->events_handle = hevents;
    cb->overflow.store(0, std::memory_order_relaxed);
    cb->dropped_short.store(0, std::memory_order_relaxed);
    cb->capacity = n;
    cb->count.store(0, std::memory_order_relaxed);
    cb->input_posted.store(0, std::memory_order_relaxed);
    // Read and write positions are equal both when the queue is empty and when it is full, so
    // count is what tells the two apart.
    cb->start = cb->read_pos = cb->write_pos = (midi_event*)events;
    cb->end = cb->start + n;
    return cb;
}

void FreeCircularBuffer(circular_buffer* cb)
{
    if (!cb)
        return;
    // Both handles are copied out first, because they live in the block that is about to be freed.
    HGLOBAL hevents = cb->events_handle;
    HGLOBAL hself = cb->self_handle;
    GlobalPageUnlock(hevents);
    GlobalUnlock(hevents);
    GlobalFree(hevents);
    cb->~circular_buffer();
    GlobalPageUnlock(hself);
    GlobalUnlock(hself);
    GlobalFree(hself);
}

// Returns 0 and leaves ev untouched when nothing is queued. The test, the copy and the step
// forward are separate, so only one reader may call this at a time.
int GETEVENT(circular_buffer* cb, midi_event* ev)
{
    // Sequentially consistent: see input_posted in midipost.h.
    if (cb->count.load() == 0)
        return 0;
    memcpy(ev, cb->read_pos, sizeof(midi_event));
    cb->count.fetch_sub(1, std::memory_order_release);  // the slot is free only now
    cb->read_pos++;
    // end is one past the last slot: with a capacity of 4 the reader visits 0, 1, 2, 3 and then 0
    // again.
    if (cb->read_pos >= cb->end)
        cb->read_pos = cb->start;
    return 1;
}

// Reads and zeroes in one atomic step, so a drop counted at the same moment shows up in this call
// or the next. A null queue gives 0.
DWORD take_dropped_shorts(circular_buffer* cb) { return cb ? cb->dropped_short.exchange(0) : 0; }

callback_instance_data* ALLOCCALLBACKINSTANCEDATA()
{
    HGLOBAL h = GlobalAlloc(kShared | GMEM_ZEROINIT, sizeof(callback_instance_data));
    callback_instance_data* d = h ? (callback_instance_data*)GlobalLock(h) : nullptr;
    if (!d) {
        if (h)
            GlobalFree(h);
        return nullptr;
    }
    GlobalPageLock(h);
    memset((void*)d, 0, sizeof *d);
    d = new ((void*)d) callback_instance_data{};
    // Kept in the object itself, so FREECALLBACKINSTANCEDATA needs nothing but the pointer.
    d->self_handle = h;
    return d;
}

void FREECALLBACKINSTANCEDATA(callback_instance_data* d)
{
    if (!d)
        return;
    // Read before the destructor runs, since the object holds the handle of its own memory.
    HGLOBAL h = d->self_handle;
    d->~callback_instance_data();
    GlobalPageUnlock(h);
    GlobalUnlock(h);
    GlobalFree(h);
}
