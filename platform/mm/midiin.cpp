// midiin.cpp — MIDI input: the one input thread that fills buffers and runs
// every input callback, and the midiIn calls of mmsystem.h.
#include <cstdio>
#include <cstring>

#include "mm/midilayer.h"

using namespace mml;

namespace mml {

// ---------------------------------------------------------------- input thread
namespace {

struct Delivery {
    UINT msg;
    DWORD_PTR p1;
    DWORD_PTR p2;
};

// Fills the oldest buffers with a SysEx message; caller holds the lock.
void fill_sysex(InDev& d, const std::vector<uint8_t>& bytes, DWORD ts, std::vector<Delivery>* out)
{
    if (d.bufs.empty())
        return;  // nowhere to put it: the driver drops it
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (d.bufs.empty()) {
            out->back().msg = MIM_LONGERROR;  // did not fit the buffers
            return;
        }
        MIDIHDR* h = d.bufs.front();
        d.bufs.pop_front();
        size_t n = std::min<size_t>(h->dwBufferLength, bytes.size() - pos);
        memcpy(h->lpData, bytes.data() + pos, n);
        h->dwBytesRecorded = (DWORD)n;
        h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        pos += n;
        out->push_back({MIM_LONGDATA, (DWORD_PTR)h, ts});
    }
    if (bytes.empty() || bytes.back() != 0xF7)
        out->back().msg = MIM_LONGERROR;  // message ended without F7
}

}  // namespace

void in_main()
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    for (;;) {
        l.in.cv.wait(lk, [&] { return l.in.stop || !l.in.q.empty(); });
        if (l.in.q.empty() && l.in.stop)
            break;
        InItem item = std::move(l.in.q.front());
        l.in.q.pop_front();
        l.in.busy = true;
        if (item.kind == InItem::JOB) {
            lk.unlock();
            item.job();
            lk.lock();
        } else {
            HANDLE h = handle_of_port(l, item.port);
            InDev* d = h ? &l.ins[h] : nullptr;
            // Input before midiInStart (or after midiInStop) is not delivered.
            if (d && d->started && d->cb && (int32_t)(item.at_ms - d->start_ms) >= 0) {
                DWORD ts = item.at_ms - d->start_ms;
                std::vector<Delivery> todo;
                if (item.kind == InItem::SHORT)
                    todo.push_back({MIM_DATA, item.packed, ts});
                else if (item.kind == InItem::ERROR)
                    todo.push_back({MIM_ERROR, item.packed, ts});
                else
                    fill_sysex(*d, item.bytes, ts, &todo);
                LPMIDICALLBACK cb = d->cb;
                DWORD_PTR inst = d->inst;
                lk.unlock();
                for (const Delivery& v : todo)
                    cb(h, v.msg, inst, v.p1, v.p2);
                lk.lock();
            }
        }
        l.in.busy = false;
        if (l.in.q.empty())
            l.in.idle_cv.notify_all();
    }
    l.in.busy = false;
    l.in.idle_cv.notify_all();
}

// Runs f on the input thread after everything queued before it, and waits.
// From a callback (on that thread) it runs at once. Caller holds the lock.
void run_on_input(Layer& l, std::unique_lock<std::mutex>& lk, std::function<void()> f)
{
    if (l.in.on_it() || !l.in.thread.joinable()) {
        lk.unlock();
        f();
        lk.lock();
        return;
    }
    bool done = false;
    std::condition_variable done_cv;
    InItem item{InItem::JOB, -1, 0, 0, {}, nullptr};
    item.job = [&] {
        f();
        std::lock_guard<std::mutex> g(l.mu);
        done = true;
        done_cv.notify_all();
    };
    l.in.q.push_back(std::move(item));
    l.in.cv.notify_all();
    done_cv.wait(lk, [&] { return done; });
}

namespace {

// Input waiting for the input thread. A sender faster than the callbacks (a
// flood from a faulty device or a virtual port) finds the queue full and its
// messages are dropped, as a hardware FIFO would drop them, instead of taking
// memory without bound. The program's own queue holds far fewer events.
const size_t IN_QUEUE_LIMIT = 10000;

void push_in(InItem item)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    if (!find_port(l, item.port) || !l.in.thread.joinable())
        return;  // nobody listens on that port
    if (l.in.q.size() >= IN_QUEUE_LIMIT)
        return;
    l.in.q.push_back(std::move(item));
    lk.unlock();
    l.in.cv.notify_all();  // after the lock, as for output
}

}  // namespace

}  // namespace mml

void mm_in_bytes_at(int port, const uint8_t* bytes, size_t len, DWORD at_ms)
{
    if (!bytes || len == 0)
        return;
    if (bytes[0] == 0xF0) {
        push_in({InItem::SYSEX, port, 0, at_ms, std::vector<uint8_t>(bytes, bytes + len), nullptr});
        return;
    }
    DWORD packed = 0;
    for (size_t i = 0; i < len && i < 3; i++)
        packed |= (DWORD)bytes[i] << (8 * i);
    if (mm_short_length((BYTE)(packed & 0xFF)) == 0)
        push_in({InItem::ERROR, port, packed, at_ms, {}, nullptr});  // status < 80h: MIM_ERROR
    else
        push_in({InItem::SHORT, port, packed, at_ms, {}, nullptr});
}

void mm_in_short(int port, DWORD packed)
{
    BYTE status = (BYTE)(packed & 0xFF);
    if (mm_short_length(status) == 0) {
        mm_in_error(port, packed);
        return;
    }
    push_in({InItem::SHORT, port, packed, timeGetTime(), {}, nullptr});
}

void mm_in_error(int port, DWORD packed)
{
    push_in({InItem::ERROR, port, packed, timeGetTime(), {}, nullptr});
}

void mm_in_sysex(int port, const uint8_t* bytes, size_t len)
{
    if (len == 0)
        return;
    push_in(
        {InItem::SYSEX, port, 0, timeGetTime(), std::vector<uint8_t>(bytes, bytes + len), nullptr});
}

void mm_in_bytes(int port, const uint8_t* bytes, size_t len)
{
    mm_in_bytes_at(port, bytes, len, timeGetTime());
}

// ---------------------------------------------------------------- input calls
UINT midiInGetNumDevs()
{
    MmDriver* d = mm_driver();
    return d ? (UINT)d->in_count() : 0;
}

MMRESULT midiInGetDevCaps(UINT id, MIDIINCAPS* caps, UINT size)
{
    if (!caps || size < sizeof(MIDIINCAPS))
        return MMSYSERR_INVALPARAM;
    MmDriver* d = mm_driver();
    if (!d || id >= (UINT)d->in_count())
        return MMSYSERR_BADDEVICEID;
    if (MMRESULT r = d->refuse(CAP_IN_CAPS, (int)id))
        return r;
    memset(caps, 0, sizeof(*caps));
    caps->wMid = 0xFF;
    caps->vDriverVersion = 0x0100;
    snprintf(caps->szPname, sizeof caps->szPname, "%s", d->in_name((int)id).c_str());
    return MMSYSERR_NOERROR;
}

MMRESULT midiInGetErrorText(MMRESULT err, LPSTR text, UINT size)
{
    return get_error_text(err, text, size);
}

MMRESULT midiInOpen(HMIDIIN* h, UINT id, DWORD_PTR cb, DWORD_PTR instance, DWORD flags)
{
    if (!h)
        return MMSYSERR_INVALPARAM;
    *h = 0;
    LPMIDICALLBACK fn;
    if (MMRESULT r = callback_kind(flags, cb, &fn))
        return r;
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    MmDriver* d = driver_locked(l, lk);
    if (!d || id >= (UINT)d->in_count())
        return MMSYSERR_BADDEVICEID;
    if (find_port(l, (int)id))
        return MMSYSERR_ALLOCATED;
    if (MMRESULT r = d->refuse(CAP_IN_OPEN, (int)id))
        return r;
    HANDLE nh = new_handle(l);
    l.ins[nh] = InDev{(int)id, fn, instance, false, 0, {}};
    start_worker(l, l.in, in_main);
    lk.unlock();
    MMRESULT r = d->open_in((int)id);
    lk.lock();
    if (r != MMSYSERR_NOERROR) {
        l.ins.erase(nh);
        if (l.ins.empty())
            stop_worker(l, lk, l.in);
        return r;
    }
    *h = nh;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInPrepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    auto it = l.ins.find(h);
    if (it == l.ins.end())
        return MMSYSERR_INVALHANDLE;
    return mark_prepared(l, hdr, CAP_IN_PREPARE, it->second.port);
}

MMRESULT midiInUnprepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    if (!l.ins.count(h))
        return MMSYSERR_INVALHANDLE;
    return mark_unprepared(hdr);
}

MMRESULT midiInAddBuffer(HMIDIIN h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    auto it = l.ins.find(h);
    if (it == l.ins.end())
        return MMSYSERR_INVALHANDLE;
    if (!(hdr->dwFlags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (hdr->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(CAP_IN_ADDBUFFER, it->second.port))
            return r;
    hdr->dwFlags = (hdr->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    hdr->dwBytesRecorded = 0;
    it->second.bufs.push_back(hdr);
    MmDriver* d = l.drv.get();
    int port = it->second.port;
    lk.unlock();
    if (d)
        d->buffer_added(port);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN h)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    auto it = l.ins.find(h);
    if (it == l.ins.end())
        return MMSYSERR_INVALHANDLE;
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(CAP_IN_START, it->second.port))
            return r;
    if (!it->second.started) {
        it->second.started = true;
        it->second.start_ms = timeGetTime();
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN h)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    auto it = l.ins.find(h);
    if (it == l.ins.end())
        return MMSYSERR_INVALHANDLE;
    it->second.started = false;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN h)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    if (!l.ins.count(h))
        return MMSYSERR_INVALHANDLE;
    // On the input thread, so the returned buffers come after any input
    // already received, and through the same callback path.
    run_on_input(l, lk, [h, &l] {
        std::unique_lock<std::mutex> g(l.mu);
        auto it = l.ins.find(h);
        if (it == l.ins.end())
            return;
        InDev& d = it->second;
        d.started = false;
        std::deque<MIDIHDR*> bufs = std::move(d.bufs);
        d.bufs.clear();
        DWORD ts = timeGetTime() - d.start_ms;
        for (MIDIHDR* b : bufs) {
            b->dwBytesRecorded = 0;
            b->dwFlags = (b->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
        LPMIDICALLBACK cb = d.cb;
        DWORD_PTR inst = d.inst;
        g.unlock();
        if (cb)
            for (MIDIHDR* b : bufs)
                cb(h, MIM_LONGDATA, inst, (DWORD_PTR)b, ts);
    });
    return MMSYSERR_NOERROR;
}

MMRESULT midiInClose(HMIDIIN h)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    auto it = l.ins.find(h);
    if (it == l.ins.end())
        return MMSYSERR_INVALHANDLE;
    if (!it->second.bufs.empty())
        return MIDIERR_STILLPLAYING;  // the driver still owns buffers: midiInReset first
    int port = it->second.port;
    l.ins.erase(it);
    // Let a callback of this device that is running now finish before we return.
    run_on_input(l, lk, [] {});
    if (l.ins.empty())
        stop_worker(l, lk, l.in);
    MmDriver* d = l.drv.get();
    lk.unlock();
    if (d)
        d->close_in(port);
    return MMSYSERR_NOERROR;
}
