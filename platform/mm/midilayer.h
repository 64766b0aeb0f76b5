// midilayer.h — inside the MIDI layer: its state, the input and output worker
// threads, and the helpers the input and output calls share.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "mm/mmdrv.h"

namespace mml {

// ---------------------------------------------------------------- state
struct InDev {
    int port;
    LPMIDICALLBACK cb;  // null for CALLBACK_NULL
    DWORD_PTR inst;
    bool started;
    DWORD start_ms;
    std::deque<MIDIHDR*> bufs;  // added, oldest first
};

struct OutDev {
    LPMIDICALLBACK cb;
    DWORD_PTR inst;
    int longs_queued = 0;  // long messages not yet transmitted
    bool left_known = false;
    DWORD left_ms = 0;  // when the last one transmitted left the port
};

struct InItem {
    enum Kind { SHORT, ERROR, SYSEX, JOB } kind;
    int port;
    DWORD packed;
    DWORD at_ms;
    std::vector<uint8_t> bytes;
    std::function<void()> job;
};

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
    bool busy = false;
    bool stop = false;
    std::thread thread;
    std::thread::id id;
    bool on_it() const { return id == std::this_thread::get_id(); }
};

struct Layer {
    ~Layer();  // a program that ends with devices open still ends cleanly
    std::mutex mu;
    std::unique_ptr<MmDriver> drv;
    std::map<HANDLE, InDev> ins;
    std::map<HANDLE, OutDev> outs;  // at most one: the mapper
    HANDLE next_handle = 0x4D490001;
    Worker<InItem> in;
    Worker<OutItem> out;
};

Layer& L();
HANDLE new_handle(Layer& l);
InDev* find_port(Layer& l, int port);
HANDLE handle_of_port(Layer& l, int port);

// The worker threads' bodies (midiin.cpp, midiout.cpp).
void in_main();
void out_main();

template <class Item>
inline void start_worker(Layer& l, Worker<Item>& w, void (*fn)())
{
    (void)l;
    if (w.thread.joinable())
        return;
    w.stop = false;
    w.thread = std::thread(fn);
    w.id = w.thread.get_id();
}

// Ends a worker once its queue is empty. A worker cannot join itself: asked
// from one of its own callbacks, it stays until the next close from outside.
template <class Item>
inline void stop_worker(Layer& l, std::unique_lock<std::mutex>& lk, Worker<Item>& w)
{
    (void)l;
    if (!w.thread.joinable() || w.on_it())
        return;
    w.stop = true;
    w.cv.notify_all();
    std::thread t = std::move(w.thread);
    lk.unlock();
    t.join();
    lk.lock();
    w.id = std::thread::id();
    w.stop = false;
}

// Runs f on the input thread after everything queued before it, and waits.
// From a callback (on that thread) it runs at once. Caller holds the lock.
void run_on_input(Layer& l, std::unique_lock<std::mutex>& lk, std::function<void()> f);
void wait_out_idle(Layer& l, std::unique_lock<std::mutex>& lk);
void wait_in_idle(Layer& l, std::unique_lock<std::mutex>& lk);
MMRESULT callback_kind(DWORD flags, DWORD_PTR cb, LPMIDICALLBACK* out);
MMRESULT check_header(LPMIDIHDR hdr, UINT size);
// Preparing and unpreparing a header, alike for inputs and the output; the caller
// holds the lock and has found the device. `call` and `port` name the capture
// driver's refusal to honour.
MMRESULT mark_prepared(Layer& l, LPMIDIHDR hdr, CAPTURE_CALL call, int port);
MMRESULT mark_unprepared(LPMIDIHDR hdr);
MmDriver* driver_locked(Layer& l, std::unique_lock<std::mutex>& lk);
MMRESULT get_error_text(MMRESULT err, LPSTR text, UINT size);
// Closes every device without callbacks; caller holds the lock.
void forget_all(Layer& l, std::unique_lock<std::mutex>& lk);

}  // namespace mml
