// midilayer.cpp — the MIDI layer's state and shared helpers: devices and
// handles, the driver in use, flushing, closing everything, the error texts.
#include <cstdio>
#include <cstring>

#include "mm/midilayer.h"

namespace mml {

// Runs at program exit, since L() holds the layer as a static. The order matters: forget_all still
// calls close_in and close_out on the driver, so the driver goes last, after the lock is released.
Layer::~Layer()
{
    mm_rings_stop();  // nothing is handed in from the rings any more
    {
        std::unique_lock<std::mutex> lk(mu);
        forget_all(*this, lk);
    }
    drv.reset();
}

Layer& L()
{
    static Layer layer;
    return layer;
}

// The caller holds the lock, as the counter is shared. It is kept from falling below its first
// value, so 0 is not handed out: handle_of_port returns 0 for no device.
HANDLE new_handle(Layer& l)
{
    HANDLE h = l.next_handle++;
    if (l.next_handle < 0x4D490001)
        l.next_handle = 0x4D490001;
    return h;
}

// The result points into l.ins, so it is good only while the lock is held and the entry stays.
// midiInOpen refuses a port that is already here, so the first match is the only one.
InDev* find_port(Layer& l, int port)
{
    for (auto& [h, d] : l.ins)
        if (d.port == port)
            return &d;
    return nullptr;
}

HANDLE handle_of_port(Layer& l, int port)
{
    for (auto& [h, d] : l.ins)
        if (d.port == port)
            return h;
    return 0;
}

void wait_out_idle(Layer& l, std::unique_lock<std::mutex>& lk)
{
    // The output thread would wait for itself here, so it returns at once.
    if (l.out.on_it() || !l.out.thread.joinable())
        return;
    l.out.idle_cv.wait(lk, [&] { return l.out.q.empty() && !l.out.busy; });
}

void wait_in_idle(Layer& l, std::unique_lock<std::mutex>& lk)
{
    if (l.in.on_it() || !l.in.thread.joinable())
        return;
    // An empty queue is not enough: in_main takes an item off before running its callbacks, and
    // busy covers that time. The wait releases the lock.
    l.in.idle_cv.wait(lk, [&] { return l.in.q.empty() && !l.in.busy; });
}

// ---------------------------------------------------------------- helpers
MMRESULT callback_kind(DWORD flags, DWORD_PTR cb, LPMIDICALLBACK* out)
{
    // Only bits 16 to 18 choose the kind; other flag bits are ignored. Kinds other than null and
    // function are refused with *out left unset.
    DWORD kind = flags & 0x00070000;
    if (kind == CALLBACK_NULL) {
        *out = nullptr;
        return MMSYSERR_NOERROR;
    }
    if (kind == CALLBACK_FUNCTION) {
        *out = (LPMIDICALLBACK)cb;
        return MMSYSERR_NOERROR;
    }
    return MMSYSERR_INVALFLAG;
}

MMRESULT check_header(LPMIDIHDR hdr, UINT size)
{
    // fill_sysex relies on the length being nonzero: an empty buffer would be used up without
    // taking any bytes.
    if (!hdr || size < sizeof(MIDIHDR) || !hdr->lpData || hdr->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

MMRESULT mark_prepared(Layer& l, LPMIDIHDR hdr, CAPTURE_CALL call, int port)
{
    // A refusal leaves the header's flags as they were.
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(call, port))
            return r;
    hdr->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT mark_unprepared(LPMIDIHDR hdr)
{
    // A queued header is still in a device's bufs, so it must come back first.
    if (hdr->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    hdr->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MmDriver* driver_locked(Layer& l, std::unique_lock<std::mutex>& lk)
{
    if (!l.drv) {
        // mm_driver takes this same non-recursive mutex. Layer state may change meanwhile, which
        // is why midiInOpen looks up the port only after this call.
        lk.unlock();
        MmDriver* d = mm_driver();
        lk.lock();
        return d;
    }
    return l.drv.get();
}

// Cuts the text to fit and ends it with a null: size 8 turns "The MIDI header..." into "The MID".
void bounded_text(LPSTR text, UINT size, const char* s) { snprintf(text, size, "%s", s); }

const char* error_text(MMRESULT err)
{
    switch (err) {
    case MMSYSERR_NOERROR:
        return "The operation completed successfully.";
    case MMSYSERR_ERROR:
        return "An unspecified error occurred in the MIDI system.";
    case MMSYSERR_BADDEVICEID:
        return "The MIDI device number is out of range.";
    case MMSYSERR_NOTENABLED:
        return "The MIDI driver is not enabled.";
    case MMSYSERR_ALLOCATED:
        return "The specified device is already in use.";
    case MMSYSERR_INVALHANDLE:
        return "The MIDI device handle is not valid.";
    case MMSYSERR_NODRIVER:
        return "No MIDI driver is available.";
    case MMSYSERR_NOMEM:
        return "There is not enough memory for the MIDI device.";
    case MMSYSERR_NOTSUPPORTED:
        return "The MIDI device does not support this function.";
    case MMSYSERR_INVALFLAG:
        return "An invalid flag was passed to the MIDI system.";
    case MMSYSERR_INVALPARAM:
        return "An invalid parameter was passed to the MIDI system.";
    case MIDIERR_UNPREPARED:
        return "The MIDI header has not been prepared.";
    case MIDIERR_STILLPLAYING:
        return "The MIDI buffers are still in use.";
    case MIDIERR_NOTREADY:
        return "The MIDI port is busy; try again later.";
    case MIDIERR_NODEVICE:
        return "No MIDI port is available for this device.";
    case MIDIERR_INVALIDSETUP:
        return "The MIDI set-up is not valid.";
    default:
        return nullptr;
    }
}

MMRESULT get_error_text(MMRESULT err, LPSTR text, UINT size)
{
    if (!text || size == 0)
        return MMSYSERR_INVALPARAM;
    const char* s = error_text(err);
    if (!s) {
        // The buffer gets a text even though the call reports an error.
        bounded_text(text, size, "Unknown MIDI error.");
        return MMSYSERR_BADERRNUM;
    }
    bounded_text(text, size, s);
    return MMSYSERR_NOERROR;
}

// Closes an input without callbacks (reset of the layer); caller holds the lock.
void forget_all(Layer& l, std::unique_lock<std::mutex>& lk)
{
    // The ports are saved because the map is emptied before the driver is told to close them.
    std::vector<int> ports;
    for (auto& [h, d] : l.ins) {
        for (MIDIHDR* b : d.bufs)
            b->dwFlags = (b->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        ports.push_back(d.port);
    }
    l.ins.clear();
    bool had_out = !l.outs.empty();
    l.outs.clear();
    l.in.q.clear();
    l.out.q.clear();
    // Releases the lock while joining. On the worker's own thread it returns at once and the
    // thread stays.
    stop_worker(l, lk, l.in);
    stop_worker(l, lk, l.out);
    MmDriver* drv = l.drv.get();
    // Driver threads handing in input need the lock, so the driver is closed without it.
    lk.unlock();
    if (drv) {
        for (int p : ports)
            drv->close_in(p);
        if (had_out)
            drv->close_out();
    }
    lk.lock();
}

}  // namespace mml

using namespace mml;

// Length in bytes including the status: 0x90 gives 3, 0xC5 gives 2, 0xF8 gives 1. 0 means no fixed
// short length, either a data byte or F0 and F7.
int mm_short_length(BYTE status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0))
        return 3;
    if (status < 0xE0)
        return 2;
    switch (status) {
    case 0xF0:
    case 0xF7:
        return 0;
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------- layer internals
void mm_flush()
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    // Output may make a responder inject input, and input handlers may send:
    // wait until both are quiet together.
    for (int round = 0; round < 100; round++) {
        lk.unlock();
        mm_rings_flush();
        lk.lock();
        wait_out_idle(l, lk);
        wait_in_idle(l, lk);
        // Output is checked again because waiting for input released the lock, and a handler may
        // have sent more.
        bool out_quiet = l.out.q.empty() && !l.out.busy;
        if (out_quiet && l.in.q.empty() && !l.in.busy)
            break;
    }
}

bool mm_in_open(int port)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    return find_port(l, port) != nullptr;
}

bool mm_in_started(int port)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    InDev* d = find_port(l, port);
    return d && d->started;
}

int mm_in_buffers(int port)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    InDev* d = find_port(l, port);
    return d ? (int)d->bufs.size() : 0;
}

bool mm_out_open()
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    return !l.outs.empty();
}

// Devices are closed on the old driver before the swap. Passing null leaves none, and the next
// mm_driver call makes one.
void mm_set_driver(std::unique_ptr<MmDriver> d)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    forget_all(l, lk);
    std::unique_ptr<MmDriver> old = std::move(l.drv);
    l.drv = std::move(d);
    lk.unlock();
    old.reset();  // a driver's threads may still hand in input: destroy it unlocked
}

MmDriver* mm_driver()
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    if (!l.drv) {
        lk.unlock();
        std::unique_ptr<MmDriver> d = mm_make_selected_driver();
        lk.lock();
        // Another thread may have installed a driver during the unlocked creation; the first one
        // stored wins.
        if (!l.drv)
            l.drv = std::move(d);
    }
    return l.drv.get();
}

// Unlike mm_driver, this creates nothing and may return null.
MmDriver* mm_current_driver()
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    return l.drv.get();
}

// The driver stays in place, so devices can be opened again afterwards.
void mm_close_all()
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    forget_all(l, lk);
}
