// midiapi.cpp — the MIDI calls of mmsystem.h over a driver: devices and handles,
// headers and input buffers, one input thread that runs every input callback,
// one output thread that sends in call order and reports finished buffers.
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "mm/mmdrv.h"

namespace {

// ---------------------------------------------------------------- state
struct InDev {
    // Device number from midiInOpen and the key by which incoming items find this device.
    // find_port refuses a second open, so a port occurs at most once in ins.
    int port;
    LPMIDICALLBACK cb;  // null for CALLBACK_NULL
    DWORD_PTR inst;
    // False after open; midiInStart sets it, midiInStop and midiInReset clear it. in_main checks
    // it at dispatch, so input still queued when the device stops is dropped.
    bool started;
    // timeGetTime() at midiInStart, the zero point of the timestamps handed to callbacks.
    DWORD start_ms;
    std::deque<MIDIHDR*> bufs;  // added, oldest first
};

struct OutDev {
    LPMIDICALLBACK cb;
    DWORD_PTR inst;
};

// Work for the input thread: one received message, or a JOB that must run in order with the
// messages.
struct InItem {
    enum Kind { SHORT, ERROR, SYSEX, JOB } kind;
    int port;
    DWORD packed;
    // Taken when the message arrives, not when it is dispatched, so time spent in the queue does
    // not shift the callback's timestamp.
    DWORD at_ms;
    std::vector<uint8_t> bytes;
    std::function<void()> job;
};

// One message to transmit. The bytes are a copy made during the call; hdr is kept to mark it done
// and report it.
struct OutItem {
    HMIDIOUT h;
    MIDIHDR* hdr;  // null for a short message
    std::vector<uint8_t> bytes;
};

// A worker thread with its own queue; lives while a device needs it.
template <class Item>
struct Worker {
    std::deque<Item> q;
    std::condition_variable cv;       // work arrived, or stop
    std::condition_variable idle_cv;  // the queue ran empty
    // True from taking an item until its callback has returned. An empty queue alone does not mean
    // the worker is quiet.
    bool busy = false;
    bool stop = false;
    std::thread thread;
    // Kept apart from thread because stop_worker moves the thread object out before joining;
    // on_it() must still recognise the worker until then.
    std::thread::id id;
    bool on_it() const { return id == std::this_thread::get_id(); }
};

// Declared early because the destructor of Layer calls it.
void forget_all(struct Layer& l, std::unique_lock<std::mutex>& lk);

// The whole state behind the MIDI calls, shared by callers, both workers and the driver's threads.
struct Layer {
    // A program that ends with devices open still ends cleanly.
    ~Layer()
    {
        {
            std::unique_lock<std::mutex> lk(mu);
            forget_all(*this, lk);
        }
        // Runs with mu released, so a driver that waits here for its own threads cannot deadlock
        // with one blocked on mu in push_in.
        drv.reset();
    }
    // Guards everything below and the queue flags in headers. It is not recursive: refuse() and
    // accept() are called with it held, so a driver must not call back into this layer from them.
    // Program callbacks, open, close and transmit run with it released.
    std::mutex mu;
    std::unique_ptr<MmDriver> drv;
    std::map<HANDLE, InDev> ins;
    std::map<HANDLE, OutDev> outs;  // at most one: the mapper
    HANDLE next_handle = 0x4D490001;
    Worker<InItem> in;
    Worker<OutItem> out;
};

// Built on first use, with initialisation that C++ makes thread-safe, and destroyed at program
// exit.
Layer& L()
{
    static Layer layer;
    return layer;
}

// Zero is kept out of the handles because it means "no device" in handle_of_port and in a failed
// open. If the counter wraps below its start value, it returns there.
HANDLE new_handle(Layer& l)
{
    HANDLE h = l.next_handle++;
    if (l.next_handle < 0x4D490001)
        l.next_handle = 0x4D490001;
    return h;
}

// The pointer leads into the map and holds only while the caller keeps the lock; once it is
// released, midiInClose may erase the entry.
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

// ---------------------------------------------------------------- input thread
struct Delivery {
    // One callback to make. in_main collects these under the lock and calls them after releasing
    // it.
    UINT msg;
    DWORD_PTR p1;
    DWORD_PTR p2;
};

// Fills the oldest buffers with a SysEx message; caller holds the lock.
void fill_sysex(InDev& d, const std::vector<uint8_t>& bytes, DWORD ts, std::vector<Delivery>* out)
{
    if (d.bufs.empty())
        return;  // nowhere to put it: the driver drops it
    // A message longer than one buffer is spread over several. Ten bytes into two 4-byte buffers
    // give MIM_LONGDATA for the first, MIM_LONGERROR for the second, and the last two bytes are
    // lost.
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (d.bufs.empty()) {
            // The empty queue was ruled out at the top, so at least one buffer has been filled and
            // back() exists.
            out->back().msg = MIM_LONGERROR;  // did not fit the buffers
            return;
        }
        MIDIHDR* h = d.bufs.front();
        d.bufs.pop_front();
        // check_header rejects zero-length buffers when they are added, so each buffer taken here
        // moves pos forward.
        size_t n = std::min<size_t>(h->dwBufferLength, bytes.size() - pos);
        memcpy(h->lpData, bytes.data() + pos, n);
        h->dwBytesRecorded = (DWORD)n;
        // The flags change before the callback, so the program can unprepare the header or add it
        // again from inside it.
        h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        pos += n;
        out->push_back({MIM_LONGDATA, (DWORD_PTR)h, ts});
    }
    if (bytes.empty() || bytes.back() != 0xF7)
        out->back().msg = MIM_LONGERROR;  // message ended without F7
}

// Body of the input thread. It holds the lock except while a job or callback runs, and handles one
// item at a time, so input callbacks do not overlap on it.
void in_main()
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    for (;;) {
        l.in.cv.wait(lk, [&] { return l.in.stop || !l.in.q.empty(); });
        // A stop request waits for the queue to empty, so items queued before it are still
        // handled.
        if (l.in.q.empty() && l.in.stop)
            break;
        InItem item = std::move(l.in.q.front());
        l.in.q.pop_front();
        // Set in the same locked stretch as the pop; otherwise wait_in_idle could see an empty
        // queue and an idle worker while this item is still pending.
        l.in.busy = true;
        if (item.kind == InItem::JOB) {
            // The jobs lock mu themselves, so it has to be free here.
            lk.unlock();
            item.job();
            lk.lock();
        } else {
            // The port is resolved now rather than at arrival. If its device has closed meanwhile,
            // the handle is 0 and the item is dropped.
            HANDLE h = handle_of_port(l, item.port);
            InDev* d = h ? &l.ins[h] : nullptr;
            // Input before midiInStart (or after midiInStop) is not delivered.
            if (d && d->started && d->cb && (int32_t)(item.at_ms - d->start_ms) >= 0) {
                // The signed test above drops input older than the start and survives the 32-bit
                // wrap: start 0xFFFFFFFB and arrival 5 give 10 ms, while start 1000 and arrival
                // 990 give -10 and no delivery.
                DWORD ts = item.at_ms - d->start_ms;
                std::vector<Delivery> todo;
                if (item.kind == InItem::SHORT)
                    todo.push_back({MIM_DATA, item.packed, ts});
                else if (item.kind == InItem::ERROR)
                    todo.push_back({MIM_ERROR, item.packed, ts});
                else
                    fill_sysex(*d, item.bytes, ts, &todo);
                // Copied while locked, because d may be erased as soon as the lock goes, even by
                // the callback itself calling midiInClose.
                LPMIDICALLBACK cb = d->cb;
                DWORD_PTR inst = d->inst;
                lk.unlock();
                for (const Delivery& v : todo)
                    cb(h, v.msg, inst, v.p1, v.p2);
                lk.lock();
            }
        }
        l.in.busy = false;
        // Wakes wait_in_idle, after the callback has returned.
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
    // On the input thread, queueing and waiting would block the very thread that must run the job;
    // with no thread, nobody would run it. In both paths the lock is released for a while, so
    // iterators found before the call may be stale, and f must take the lock itself if it needs
    // it.
    if (l.in.on_it() || !l.in.thread.joinable()) {
        lk.unlock();
        f();
        lk.lock();
        return;
    }
    // These live on the caller's stack and the job refers to them, which works because the caller
    // does not leave before done is set.
    bool done = false;
    std::condition_variable done_cv;
    InItem item{InItem::JOB, -1, 0, 0, {}, nullptr};
    item.job = [&] {
        f();
        // Notifying with the lock held keeps the waiter from returning and destroying done_cv
        // while notify_all is still using it.
        std::lock_guard<std::mutex> g(l.mu);
        done = true;
        done_cv.notify_all();
    };
    l.in.q.push_back(std::move(item));
    l.in.cv.notify_all();
    // The wait releases the lock, which lets the input thread take the job.
    done_cv.wait(lk, [&] { return done; });
}

template <class Item>
void start_worker(Layer& l, Worker<Item>& w, void (*fn)())
{
    (void)l;
    // A worker kept alive by another device, or one that could not stop from its own callback, is
    // reused.
    if (w.thread.joinable())
        return;
    w.stop = false;
    // The caller holds the lock and the new thread's first act is to take it, so id is set before
    // the worker handles an item.
    w.thread = std::thread(fn);
    w.id = w.thread.get_id();
}

// Ends a worker once its queue is empty. A worker cannot join itself: asked
// from one of its own callbacks, it stays until the next close from outside.
template <class Item>
void stop_worker(Layer& l, std::unique_lock<std::mutex>& lk, Worker<Item>& w)
{
    (void)l;
    if (!w.thread.joinable() || w.on_it())
        return;
    w.stop = true;
    w.cv.notify_all();
    // Once moved out, w.thread is no longer joinable, so a second stop_worker returns at once
    // instead of joining twice.
    std::thread t = std::move(w.thread);
    // The worker needs the lock to drain its queue and see stop; joining with it held would
    // deadlock.
    lk.unlock();
    t.join();
    lk.lock();
    // The system may give an ended thread's id to a new one, which on_it() would then mistake for
    // this worker.
    w.id = std::thread::id();
    w.stop = false;
}

// Entry for all received input, callable from a driver's thread. An open but unstarted device
// still gets its items queued; in_main decides whether to deliver them.
void push_in(InItem item)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    if (!find_port(l, item.port) || !l.in.thread.joinable())
        return;  // nobody listens on that port
    l.in.q.push_back(std::move(item));
    l.in.cv.notify_all();
}

// ---------------------------------------------------------------- output thread
void out_main()
{
    // Body of the output thread. As the single consumer of a first-in, first-out queue, it keeps
    // the order of the calls.
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    for (;;) {
        l.out.cv.wait(lk, [&] { return l.out.stop || !l.out.q.empty(); });
        if (l.out.q.empty() && l.out.stop)
            break;
        OutItem item = std::move(l.out.q.front());
        l.out.q.pop_front();
        l.out.busy = true;
        // Fetched under the lock but used without it, so a slow transmit does not hold up callers.
        // The driver has to outlive that use, which is why stop_worker joins this thread before
        // the port is closed or the driver replaced.
        MmDriver* drv = l.drv.get();
        lk.unlock();
        if (drv)
            drv->transmit(item.bytes.data(), item.bytes.size());
        lk.lock();
        if (item.hdr) {
            // Marked done after transmit returns and before MOM_DONE, so the callback may
            // unprepare or resend the header. With CALLBACK_NULL this flag is the program's sole
            // sign of completion.
            item.hdr->dwFlags = (item.hdr->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
            // Looked up after the transmit because the device may have been closed while the lock
            // was free.
            auto it = l.outs.find(item.h);
            if (it != l.outs.end() && it->second.cb) {
                LPMIDICALLBACK cb = it->second.cb;
                DWORD_PTR inst = it->second.inst;
                lk.unlock();
                cb(item.h, MOM_DONE, inst, (DWORD_PTR)item.hdr, 0);
                lk.lock();
            }
        }
        // Cleared after MOM_DONE has returned, so wait_out_idle covers the callback as well as the
        // bytes.
        l.out.busy = false;
        if (l.out.q.empty())
            l.out.idle_cv.notify_all();
    }
    l.out.busy = false;
    l.out.idle_cv.notify_all();
}

void wait_out_idle(Layer& l, std::unique_lock<std::mutex>& lk)
{
    // From an output callback busy stays true until that callback returns, so waiting would never
    // end. Without a thread nobody would signal idle_cv.
    if (l.out.on_it() || !l.out.thread.joinable())
        return;
    l.out.idle_cv.wait(lk, [&] { return l.out.q.empty() && !l.out.busy; });
}

void wait_in_idle(Layer& l, std::unique_lock<std::mutex>& lk)
{
    // The same two exits as in wait_out_idle, for an input callback and for no running thread.
    if (l.in.on_it() || !l.in.thread.joinable())
        return;
    l.in.idle_cv.wait(lk, [&] { return l.in.q.empty() && !l.in.busy; });
}

// ---------------------------------------------------------------- helpers
MMRESULT callback_kind(DWORD flags, DWORD_PTR cb, LPMIDICALLBACK* out)
{
    // Isolates the callback type and ignores other flag bits. Window, thread and event callbacks
    // are refused with MMSYSERR_INVALFLAG, since the workers can only call a function.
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

// First check of the prepare, unprepare, add and long-message calls. The non-zero length it
// demands is what fill_sysex relies on.
MMRESULT check_header(LPMIDIHDR hdr, UINT size)
{
    if (!hdr || size < sizeof(MIDIHDR) || !hdr->lpData || hdr->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

// mm_driver() takes the lock itself, so it is released around that call. Other threads may act in
// between; callers must check devices after this, not before.
MmDriver* driver_locked(Layer& l, std::unique_lock<std::mutex>& lk)
{
    if (!l.drv) {
        lk.unlock();
        MmDriver* d = mm_driver();
        lk.lock();
        return d;
    }
    return l.drv.get();
}

void bounded_text(LPSTR text, UINT size, const char* s)
{
    // Cuts text that is too long and still ends it with a zero; callers have ruled out size 0.
    snprintf(text, size, "%s", s);
}

const char* error_text(MMRESULT err)
{
    switch (err) {
    case MMSYSERR_NOERROR: return "The operation completed successfully.";
    case MMSYSERR_ERROR: return "An unspecified error occurred in the MIDI system.";
    case MMSYSERR_BADDEVICEID: return "The MIDI device number is out of range.";
    case MMSYSERR_NOTENABLED: return "The MIDI driver is not enabled.";
    case MMSYSERR_ALLOCATED: return "The specified device is already in use.";
    case MMSYSERR_INVALHANDLE: return "The MIDI device handle is not valid.";
    case MMSYSERR_NODRIVER: return "No MIDI driver is available.";
    case MMSYSERR_NOMEM: return "There is not enough memory for the MIDI device.";
    case MMSYSERR_NOTSUPPORTED: return "The MIDI device does not support this function.";
    case MMSYSERR_INVALFLAG: return "An invalid flag was passed to the MIDI system.";
    case MMSYSERR_INVALPARAM: return "An invalid parameter was passed to the MIDI system.";
    case MIDIERR_UNPREPARED: return "The MIDI header has not been prepared.";
    case MIDIERR_STILLPLAYING: return "The MIDI buffers are still in use.";
    case MIDIERR_NOTREADY: return "The MIDI port is busy; try again later.";
    case MIDIERR_NODEVICE: return "No MIDI port is available for this device.";
    case MIDIERR_INVALIDSETUP: return "The MIDI set-up is not valid.";
    default: return nullptr;
    }
}

MMRESULT get_error_text(MMRESULT err, LPSTR text, UINT size)
{
    if (!text || size == 0)
        return MMSYSERR_INVALPARAM;
    // An unknown code still fills the text, so the program has something to show, but returns
    // MMSYSERR_BADERRNUM.
    const char* s = error_text(err);
    if (!s) {
        bounded_text(text, size, "Unknown MIDI error.");
        return MMSYSERR_BADERRNUM;
    }
    bounded_text(text, size, s);
    return MMSYSERR_NOERROR;
}

// Closes an input without callbacks (reset of the layer); caller holds the lock.
void forget_all(Layer& l, std::unique_lock<std::mutex>& lk)
{
    // Ports are noted before the map is cleared, because the driver is told to close them at the
    // end, without the lock.
    std::vector<int> ports;
    for (auto& [h, d] : l.ins) {
        // Handed back as done, so the program can unprepare buffers that no callback will report.
        for (MIDIHDR* b : d.bufs)
            b->dwFlags = (b->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        ports.push_back(d.port);
    }
    // Emptying the maps first silences the workers: items already in hand find no device and make
    // no new callback.
    l.ins.clear();
    bool had_out = !l.outs.empty();
    l.outs.clear();
    // Emptied so that the workers stop at once instead of working through what is left.
    l.in.q.clear();
    l.out.q.clear();
    stop_worker(l, lk, l.in);
    stop_worker(l, lk, l.out);
    MmDriver* drv = l.drv.get();
    lk.unlock();
    if (drv) {
        for (int p : ports)
            drv->close_in(p);
        if (had_out)
            drv->close_out();
    }
    lk.lock();
}

}  // namespace

// ---------------------------------------------------------------- layer internals
int mm_short_length(BYTE status)
{
    // Total bytes of a message, status included, or 0 for a data byte or SysEx framing. 0x90 gives
    // 3, 0xC5 gives 2, 0xF8 gives 1.
    if (status < 0x80)
        return 0;
    // Pitch bend (0xE0 to 0xEF) carries two data bytes like notes and controllers, so it is tested
    // here; the next test then leaves program change and channel pressure.
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0))
        return 3;
    if (status < 0xE0)
        return 2;
    switch (status) {
    case 0xF0: case 0xF7: return 0;
    case 0xF1: case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
    }
}

void mm_in_short(int port, DWORD packed)
{
    BYTE status = (BYTE)(packed & 0xFF);
    // A word without a usable status byte is reported as MIM_ERROR instead of MIM_DATA.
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
    // The bytes are copied, so the caller may reuse its memory once this returns.
    push_in({InItem::SYSEX, port, 0, timeGetTime(), std::vector<uint8_t>(bytes, bytes + len), nullptr});
}

// Takes one whole message per call and chooses its path by the first byte.
void mm_in_bytes(int port, const uint8_t* bytes, size_t len)
{
    if (!bytes || len == 0)
        return;
    if (bytes[0] == 0xF0) {
        mm_in_sysex(port, bytes, len);
        return;
    }
    // The status goes in the lowest byte, as MIM_DATA expects: 90 3C 40 becomes 0x00403C90. Bytes
    // past the third are ignored.
    DWORD packed = 0;
    for (size_t i = 0; i < len && i < 3; i++)
        packed |= (DWORD)bytes[i] << (8 * i);
    mm_in_short(port, packed);
}

void mm_flush()
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    // Output may make a responder inject input, and input handlers may send:
    // wait until both are quiet together.
    for (int round = 0; round < 100; round++) {
        // Waiting for input frees the lock, and a handler may queue output meanwhile, so both are
        // checked again under one lock. The limit of 100 rounds ends the wait if handlers keep
        // answering each other.
        wait_out_idle(l, lk);
        wait_in_idle(l, lk);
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

// Buffers added and not yet filled or returned; 0 also for a port that is not open.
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

void mm_set_driver(std::unique_ptr<MmDriver> d)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    // Closes devices through the old driver and ends the workers while that driver still exists.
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
        // Creation runs unlocked, so two threads may each make a driver; the second check keeps
        // the first one stored and discards the other.
        lk.unlock();
        std::unique_ptr<MmDriver> d = mm_make_selected_driver();
        lk.lock();
        if (!l.drv)
            l.drv = std::move(d);
    }
    return l.drv.get();
}

// Unlike mm_driver(), creates nothing and returns null until a driver exists.
MmDriver* mm_current_driver()
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    return l.drv.get();
}

// Closes every device but keeps the driver for the next open.
void mm_close_all()
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    forget_all(l, lk);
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
    // A non-zero answer from refuse() goes back to the program unchanged; zero lets the call
    // proceed. The other calls use it the same way.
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
    // Checked after driver_locked, which may have let another open through.
    if (find_port(l, (int)id))
        return MMSYSERR_ALLOCATED;
    if (MMRESULT r = d->refuse(CAP_IN_OPEN, (int)id))
        return r;
    HANDLE nh = new_handle(l);
    // Entered before the lock is released, so a second open of this port during open_in gets
    // MMSYSERR_ALLOCATED, and input the driver hands in meanwhile finds a device.
    l.ins[nh] = InDev{(int)id, fn, instance, false, 0, {}};
    start_worker(l, l.in, in_main);
    lk.unlock();
    MMRESULT r = d->open_in((int)id);
    lk.lock();
    // Undoes the entry, and ends the thread if no other input needs it. *h stays 0.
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
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(CAP_IN_PREPARE, it->second.port))
            return r;
    hdr->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInUnprepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    if (!l.ins.count(h))
        return MMSYSERR_INVALHANDLE;
    // The device still holds a pointer to this header; midiInReset or a filled buffer gives it
    // back.
    if (hdr->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    hdr->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInAddBuffer(HMIDIIN h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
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
    // INQUEUE marks the header as held by the device. Only the pointer is stored, so header and
    // data must stay in place until DONE is set.
    hdr->dwFlags = (hdr->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    hdr->dwBytesRecorded = 0;
    it->second.bufs.push_back(hdr);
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
    // Starting a running device keeps its time base; starting after a stop counts from zero again.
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
    // Buffers stay queued for a later midiInStart; midiInReset is the call that returns them.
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
        // The job runs later and without the caller's lock, so it locks and looks the handle up
        // again; the device may be gone.
        std::unique_lock<std::mutex> g(l.mu);
        auto it = l.ins.find(h);
        if (it == l.ins.end())
            return;
        InDev& d = it->second;
        d.started = false;
        // Taken out before the callbacks, so the device's own queue is empty: a callback can close
        // the device or add buffers without disturbing this loop.
        std::deque<MIDIHDR*> bufs = std::move(d.bufs);
        d.bufs.clear();
        DWORD ts = timeGetTime() - d.start_ms;
        for (MIDIHDR* b : bufs) {
            // Zero recorded bytes tell the program that the buffer came back unused.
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
    // Erased before the wait below, so items still queued for this device find no handle and are
    // dropped.
    l.ins.erase(it);
    // Let a callback of this device that is running now finish before we return.
    run_on_input(l, lk, [] {});
    // Other open inputs share the thread. From an input callback it stays running, and a later
    // close from outside ends it.
    if (l.ins.empty())
        stop_worker(l, lk, l.in);
    MmDriver* d = l.drv.get();
    // Closing may have to wait for a driver thread that is itself blocked on the lock in push_in.
    lk.unlock();
    if (d)
        d->close_in(port);
    return MMSYSERR_NOERROR;
}

// ---------------------------------------------------------------- output calls
UINT midiOutGetNumDevs()
{
    MmDriver* d = mm_driver();
    // There is at most one output. Number 0 and MIDI_MAPPER both mean it.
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
    // One output at a time, whichever of the two numbers opened it.
    if (!l.outs.empty())
        return MMSYSERR_ALLOCATED;
    if (MMRESULT r = d->refuse(CAP_OUT_OPEN, 0))
        return r;
    HANDLE nh = new_handle(l);
    // Reserves the output while open_out runs unlocked, so a second open in that time is refused.
    l.outs[nh] = OutDev{fn, instance};
    lk.unlock();
    MMRESULT r = d->open_out();
    lk.lock();
    if (r != MMSYSERR_NOERROR) {
        l.outs.erase(nh);
        return r;
    }
    // Started after open_out succeeds, so a failed open has no thread to undo. Nothing can be
    // queued earlier, as the program does not have the handle yet.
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
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(CAP_OUT_PREPARE, 0))
            return r;
    hdr->dwFlags |= MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    if (hdr->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    hdr->dwFlags &= ~MHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutLongMsg(HMIDIOUT h, LPMIDIHDR hdr, UINT size)
{
    if (MMRESULT r = check_header(hdr, size))
        return r;
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    if (!(hdr->dwFlags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (hdr->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(CAP_OUT_LONGMSG, 0))
            return r;
    // Copies all dwBufferLength bytes now, so later changes to the program's buffer do not alter
    // what is sent.
    OutItem item{h, hdr, std::vector<uint8_t>((uint8_t*)hdr->lpData, (uint8_t*)hdr->lpData + hdr->dwBufferLength)};
    hdr->dwFlags = (hdr->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    // Called at queueing time and under the lock, so the driver sees messages in call order before
    // transmit gets them.
    if (l.drv)
        l.drv->accept(item.bytes.data(), item.bytes.size(), true);
    l.out.q.push_back(std::move(item));
    l.out.cv.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT h, DWORD msg)
{
    Layer& l = L();
    std::lock_guard<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    // The status byte decides how much of the word counts: 0x007F3C90 sends 90 3C 7F, and
    // 0x000005C0 sends C0 05.
    int n = mm_short_length((BYTE)(msg & 0xFF));
    if (n == 0)
        return MMSYSERR_INVALPARAM;  // no status byte, or SysEx framing
    if (l.drv)
        if (MMRESULT r = l.drv->refuse(CAP_OUT_SHORTMSG, 0))
            return r;
    // The null header tells out_main to report nothing when this has been sent.
    OutItem item{h, nullptr, {}};
    for (int i = 0; i < n; i++)
        item.bytes.push_back((uint8_t)(msg >> (8 * i)));
    if (l.drv)
        l.drv->accept(item.bytes.data(), item.bytes.size(), false);
    l.out.q.push_back(std::move(item));
    l.out.cv.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT h)
{
    Layer& l = L();
    std::unique_lock<std::mutex> lk(l.mu);
    if (!l.outs.count(h))
        return MMSYSERR_INVALHANDLE;
    // Lets queued messages go out and their headers return rather than discarding them. From an
    // output callback it returns at once.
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
    // Erased after the wait, because out_main needs this entry to find the callback for MOM_DONE.
    l.outs.erase(h);
    // Joined before close_out, so no transmit is running while the port closes.
    stop_worker(l, lk, l.out);
    MmDriver* d = l.drv.get();
    lk.unlock();
    if (d)
        d->close_out();
    return MMSYSERR_NOERROR;
}
