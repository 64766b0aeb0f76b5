// midiout.cpp — MIDI output: the one output thread that sends in call order and
// reports finished buffers, and the midiOut calls of mmsystem.h.
#include <cstdio>
#include <cstring>

#include "mm/midilayer.h"

using namespace mml;

namespace mml {

// ---------------------------------------------------------------- output thread
void out_main()
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    for (;;) {
        l.out.cv.wait(lk, [&] { return l.out.stop || !l.out.q.empty(); });
        if (l.out.q.empty() && l.out.stop)
            break;
        OutItem item = std::move(l.out.q.front());
        l.out.q.pop_front();
        l.out.busy = true;
        MmDriver* drv = l.drv.get();
        lk.unlock();
        const MMRESULT sent =
            drv ? drv->transmit(item.bytes.data(), item.bytes.size()) : MMSYSERR_NODRIVER;
        // Where the driver cannot tell, a message has left once it has been
        // handed to the system: never earlier than this.
        const DWORD left = timeGetTime();
        lk.lock();
        if (item.hdr)
            if (auto it = l.outs.find(item.h); it != l.outs.end()) {
                it->second.longs_queued--;
                it->second.left_known = true;
                it->second.left_ms = left;
            }
        if (item.hdr) {
            item.hdr->dwFlags = (item.hdr->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
            if (sent != MMSYSERR_NOERROR) {
                item.hdr->dwFlags |= MHDR_FAILED;
                item.hdr->reserved = sent;
            }
            auto it = l.outs.find(item.h);
            if (it != l.outs.end() && it->second.cb) {
                LPMIDICALLBACK cb = it->second.cb;
                DWORD_PTR inst = it->second.inst;
                lk.unlock();
                cb(item.h, MOM_DONE, inst, (DWORD_PTR)item.hdr, 0);
                lk.lock();
            }
        }
        l.out.busy = false;
        if (l.out.q.empty())
            l.out.idle_cv.notify_all();
    }
    l.out.busy = false;
    l.out.idle_cv.notify_all();
}

}  // namespace mml

// ---------------------------------------------------------------- output calls
namespace {
const size_t OUT_SHORT_LIMIT = 10000;  // messages waiting for the output thread
}  // namespace

UINT midiOutGetNumDevs()
{
    MmDriver* d = mm_driver();
    return d && d->has_output() ? 1 : 0;
}

MMRESULT midiOutGetDevCaps(UINT id, MIDIOUTCAPS* caps, UINT size)
{
    if (!caps || size < sizeof(MIDIOUTCAPS))
        return MMSYSERR_INVALPARAM;
    MmDriver* d = mm_driver();
    if (!d || !d->has_output() || (id != 0 && id != MIDI_MAPPER))
        return MMSYSERR_BADDEVICEID;
    memset(caps, 0, sizeof(*caps));
    caps->wMid = 0xFF;
    caps->vDriverVersion = 0x0100;
    caps->wTechnology = 1;  // a MIDI port
    caps->wChannelMask = 0xFFFF;
    snprintf(caps->szPname, sizeof caps->szPname, "%s", d->out_name().c_str());
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutGetErrorText(MMRESULT err, LPSTR text, UINT size)
{
    return get_error_text(err, text, size);
}

MMRESULT midiOutOpen(HMIDIOUT* h, UINT id, DWORD_PTR cb, DWORD_PTR instance, DWORD flags)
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
    if (!d)
        return MMSYSERR_NODRIVER;
    if (id != 0 && id != MIDI_MAPPER)
        return MMSYSERR_BADDEVICEID;
    if (!d->has_output())
        return MIDIERR_NODEVICE;
    // One output handle exists at a time; a second open is refused until midiOutClose erases the
    // first.
    if (!l.outs.empty())
        return MMSYSERR_ALLOCATED;
    if (MMRESULT r = d->refuse(CAP_OUT_OPEN, 0))
        return r;
    HANDLE nh = new_handle(l);
    // Entered before the lock is released for open_out, so another thread opening meanwhile gets
    // MMSYSERR_ALLOCATED. A failed open takes the entry out again.
    l.outs[nh] = OutDev{fn, instance};
    lk.unlock();
    MMRESULT r = d->open_out();
    lk.lock();
    if (r != MMSYSERR_NOERROR) {
        l.outs.erase(nh);
        return r;
    }
    start_worker(l, l.out, out_main);
    *h = nh;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    return mark_prepared(l, hdr, CAP_OUT_PREPARE, 0);
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    return mark_unprepared(hdr);
}

MMRESULT midiOutLongMsg(HMIDIOUT h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    if (!(hdr->dwFlags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (hdr->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(CAP_OUT_LONGMSG, 0))
            return r;
    OutItem item{
        h, hdr,
        std::vector<uint8_t>((uint8_t*)hdr->lpData, (uint8_t*)hdr->lpData + hdr->dwBufferLength)};
    hdr->dwFlags = (hdr->dwFlags & ~(MHDR_DONE | MHDR_FAILED)) | MHDR_INQUEUE;
    l.outs[h].longs_queued++;
    if (l.drv)
        l.drv->accept(item.bytes.data(), item.bytes.size(), true);
    l.out.q.push_back(std::move(item));
    lk.unlock();
    // Woken after the lock is let go, so the output thread does not wake only
    // to wait for it.
    l.out.cv.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT h, DWORD msg)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    int n = mm_short_length((BYTE)(msg & 0xFF));
    if (n == 0)
        return MMSYSERR_INVALPARAM;  // no status byte, or SysEx framing
    // A port that cannot keep up (MIDI thru of a flood) is busy, as a real one
    // is, rather than a queue that grows without bound.
    if (l.out.q.size() >= OUT_SHORT_LIMIT)
        return MIDIERR_NOTREADY;
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(CAP_OUT_SHORTMSG, 0))
            return r;
    // Without a header the output thread sends the bytes and reports nothing.
    OutItem item{h, nullptr, {}};
    // The status is the lowest byte: 0x00643C90 has n = 3 and gives 90, 3C, 64. Bytes above n are
    // ignored.
    for (int i = 0; i < n; i++)
        item.bytes.push_back((uint8_t)(msg >> (8 * i)));
    if (l.drv)
        l.drv->accept(item.bytes.data(), item.bytes.size(), false);
    l.out.q.push_back(std::move(item));
    lk.unlock();
    l.out.cv.notify_all();  // after the lock, as for long messages
    return MMSYSERR_NOERROR;
}

BOOL midiOutLongLeft(HMIDIOUT h, DWORD* at_ms)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    auto it = l.outs.find(h);
    if (it == l.outs.end() || it->second.longs_queued > 0 || !it->second.left_known)
        return FALSE;
    DWORD at = it->second.left_ms;
    if (l.drv && l.drv->left_at(&at) == 0)
        return FALSE;  // the driver will know better in a moment
    if (at_ms)
        *at_ms = at;
    return TRUE;
}

MMRESULT midiOutReset(HMIDIOUT h)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    // Waits for queued messages as midiOutClose does, and leaves the handle open.
    wait_out_idle(l, lk);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT h)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    // What was sent leaves before the port closes, and its MOM_DONE arrives.
    wait_out_idle(l, lk);
    // Erased only after the wait, since out_main needs the entry to find the callback.
    l.outs.erase(h);
    // The output thread ends before close_out, so no transmit can meet a closed port.
    stop_worker(l, lk, l.out);
    MmDriver* d = l.drv.get();
    lk.unlock();
    if (d)
        d->close_out();
    return MMSYSERR_NOERROR;
}
