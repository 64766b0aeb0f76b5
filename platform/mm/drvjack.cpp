// drvjack.cpp — the JACK driver on libjack: one client, "KESTRO", kept for the
// whole run and holding the mapper's port and every input port; a process
// callback that only moves bytes between lock-free rings and the ports, output at
// frame offsets, input stamped with its frame time on the program's clock.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "mm/mmdrv.h"
#include "platform/portchoice.h"

namespace {

constexpr int kMaxIns = PORT_MAX_INPUTS;
constexpr size_t kOutRing = 1u << 18;  // far more than the output thread queues at once
constexpr size_t kSentRing = 1u << 14;
// Longest wait for a message's report that it left, for the first cycle after a
// connection, or for the output to drain: a server that does not run its cycles
// for this long is as good as gone.
constexpr int kWaitMs = 2000;

// A message on its way to the callback; its bytes follow.
struct OutHead {
    uint32_t len;
    uint32_t seq;
    uint32_t frame;  // when timed: the frame it is placed at
    uint32_t timed;
    uint32_t epoch;  // the client it was queued for
};

// What the callback did with a message: its frame, and when it left on JACK's
// clock (the frame's time, or the callback's own where the cycle ran late).
struct SentNote {
    uint32_t seq;
    uint32_t frame;
    uint32_t ok;
    uint64_t us;
    uint32_t cycle;  // the cycle it went in
};

bool debug_midi() { return getenv("KESTRO_MIDI_DEBUG") != nullptr; }

void jack_message(const char* text)
{
    if (debug_midi())
        fprintf(stderr, "kestro: JACK: %s\n", text);
}

// ---------------------------------------------------------------- real-time side
// Everything the process callback touches: atomics, rings and semaphores.
struct RtState {
    std::atomic<jack_client_t*> client{nullptr};
    std::atomic<jack_port_t*> out{nullptr};
    std::atomic<jack_port_t*> in[kMaxIns] = {};
    std::atomic<MmInRing*> ring[kMaxIns] = {};
    // An input whose connection closed a loop through our output: JACK hands it
    // what its peer wrote a cycle before, so its frames are a period earlier.
    std::atomic<bool> in_late[kMaxIns] = {};
    jack_ringbuffer_t* outq = nullptr;
    jack_ringbuffer_t* sent = nullptr;
    sem_t sent_sem;   // a note was written
    sem_t cycle_sem;  // a cycle ran while someone waited for one
    std::atomic<int> cycle_waiters{0};
    std::atomic<uint32_t> cycles{0};
    // When each of the last cycles ran (JACK's clock), by cycle number.
    static constexpr uint32_t kRanKept = 64;
    std::atomic<uint64_t> ran[kRanKept] = {};
    // How long after its start each of those cycles woke us (us).
    std::atomic<uint32_t> woke_late[kRanKept] = {};
    std::atomic<uint32_t> period{0};
    std::atomic<uint32_t> rate{0};
    std::atomic<bool> gone{false};
    // The libjack thread that told us the server went (its notice thread, or
    // the process thread on its way out): the client is closed once it ended.
    std::atomic<pid_t> told_by{0};
    // Counts the clients opened; a message queued for an earlier one is dropped.
    std::atomic<uint32_t> epoch{0};
    std::atomic<MIDI_JACK_PROBE> probe_begin{nullptr};
    std::atomic<MIDI_JACK_PROBE> probe_end{nullptr};
    RtState()
    {
        outq = jack_ringbuffer_create(kOutRing);
        sent = jack_ringbuffer_create(kSentRing);
        jack_ringbuffer_mlock(outq);
        jack_ringbuffer_mlock(sent);
        sem_init(&sent_sem, 0, 0);
        sem_init(&cycle_sem, 0, 0);
    }
};

void note_sent(RtState* rt, uint32_t seq, uint32_t frame, bool ok, uint64_t us)
{
    SentNote n = {seq, frame, ok ? 1u : 0u, us, rt->cycles.load(std::memory_order_relaxed)};
    if (jack_ringbuffer_write_space(rt->sent) >= sizeof n)
        jack_ringbuffer_write(rt->sent, (const char*)&n, sizeof n);
    sem_post(&rt->sent_sem);
}

// This cycle's times, read once by the callback: when its first frame and the
// next cycle's are due; timed is false where JACK could not tell.
struct CycleTimes {
    bool timed;
    jack_time_t cur_us, next_us;
};

// Places what the output ring holds for this cycle: each message at its frame
// (the cycle's start when untimed), in ring order.
void process_out(RtState* rt, const CycleTimes& ct, jack_port_t* port, jack_nframes_t start,
                 jack_nframes_t nframes)
{
    jack_time_t cur_us = ct.cur_us, next_us = ct.next_us;
    if (!ct.timed)
        cur_us = next_us = jack_get_time();
    const jack_time_t ran_us = rt->ran[rt->cycles.load() % RtState::kRanKept].load();
    // A frame's time, and no earlier than now: a cycle that runs late (a
    // loaded machine's dummy server) sends late, whatever its frames say.
    auto left_us = [&](jack_nframes_t off) {
        jack_time_t t = cur_us + (next_us - cur_us) * off / (nframes ? nframes : 1);
        return t > ran_us ? t : ran_us;
    };
    void* buf = jack_port_get_buffer(port, nframes);
    jack_midi_clear_buffer(buf);
    jack_nframes_t at = 0;  // offsets may not go back within a cycle
    bool first = true;
    const uint32_t epoch = rt->epoch.load(std::memory_order_acquire);
    for (;;) {
        OutHead h;
        size_t have = jack_ringbuffer_read_space(rt->outq);
        if (have < sizeof h)
            break;
        jack_ringbuffer_peek(rt->outq, (char*)&h, sizeof h);
        if (have < sizeof h + h.len)
            break;  // still being written
        if (h.epoch != epoch) {
            jack_ringbuffer_read_advance(rt->outq, sizeof h + h.len);
            note_sent(rt, h.seq, start, false, ran_us);
            continue;
        }
        if (h.timed) {
            int32_t ahead = (int32_t)(h.frame - start);
            if (ahead >= (int32_t)nframes)
                break;  // a later cycle's
            if (ahead > (int32_t)at)
                at = (jack_nframes_t)ahead;
        }
        jack_midi_data_t* d = jack_midi_event_reserve(buf, at, h.len);
        if (!d && !first)
            break;  // the port's buffer is full: the next cycle
        jack_ringbuffer_read_advance(rt->outq, sizeof h);
        if (d)
            jack_ringbuffer_read(rt->outq, (char*)d, h.len);
        else
            jack_ringbuffer_read_advance(rt->outq, h.len);  // larger than a whole buffer
        note_sent(rt, h.seq, start + at, d != nullptr, left_us(at));
        first = false;
    }
}

// Hands each input event to its port's ring, stamped with its frame's time on
// the program's clock.
void process_in(RtState* rt, const CycleTimes& ct, jack_nframes_t nframes)
{
    const bool timed = ct.timed;
    const jack_time_t cur_us = ct.cur_us, next_us = ct.next_us;
    const jack_time_t now_us = jack_get_time();
    const DWORD now_ms = mm_clock_ms_ago(0);
    for (int p = 0; p < kMaxIns; p++) {
        jack_port_t* port = rt->in[p].load(std::memory_order_acquire);
        MmInRing* ring = rt->ring[p].load(std::memory_order_acquire);
        if (!port || !ring)
            continue;
        const int64_t late_us =
            rt->in_late[p].load(std::memory_order_relaxed) ? (int64_t)(next_us - cur_us) : 0;
        void* buf = jack_port_get_buffer(port, nframes);
        uint32_t n = jack_midi_get_event_count(buf);
        for (uint32_t i = 0; i < n; i++) {
            jack_midi_event_t ev;
            if (jack_midi_event_get(&ev, buf, i) != 0 || ev.size == 0)
                continue;
            DWORD at_ms = now_ms;
            if (timed && nframes > 0) {
                int64_t ev_us = (int64_t)cur_us +
                                (int64_t)(next_us - cur_us) * (int64_t)ev.time / nframes - late_us;
                // Rounded up: a pause counted from the arrival is never short.
                at_ms = mm_clock_ms_ago((int64_t)now_us - ev_us);
            }
            mm_in_rt_at(ring, ev.buffer, ev.size, at_ms);
        }
    }
}

int process(jack_nframes_t nframes, void* arg)
{
    auto* rt = (RtState*)arg;
    MIDI_JACK_PROBE begin = rt->probe_begin.load(std::memory_order_acquire);
    if (begin)
        begin();
    const uint32_t cycle = rt->cycles.load(std::memory_order_relaxed);
    const jack_time_t ran_us = jack_get_time();
    rt->ran[cycle % RtState::kRanKept].store(ran_us, std::memory_order_release);
    jack_client_t* client = rt->client.load(std::memory_order_acquire);
    CycleTimes ct = {false, 0, 0};
    if (client) {
        jack_nframes_t cur_frames = 0;
        float period_us = 0;
        ct.timed =
            jack_get_cycle_times(client, &cur_frames, &ct.cur_us, &ct.next_us, &period_us) == 0;
    }
    const uint32_t woke = ct.timed && ran_us > ct.cur_us
                              ? (uint32_t)std::min<jack_time_t>(ran_us - ct.cur_us, UINT32_MAX)
                              : 0;
    rt->woke_late[cycle % RtState::kRanKept].store(woke, std::memory_order_release);
    if (client) {
        process_in(rt, ct, nframes);
        if (jack_port_t* out = rt->out.load(std::memory_order_acquire))
            process_out(rt, ct, out, jack_last_frame_time(client), nframes);
    }
    rt->cycles.store(cycle + 1, std::memory_order_release);
    if (rt->cycle_waiters.load(std::memory_order_acquire) > 0)
        sem_post(&rt->cycle_sem);
    if (MIDI_JACK_PROBE end = rt->probe_end.load(std::memory_order_acquire))
        end();
    return 0;
}

int on_buffer_size(jack_nframes_t n, void* arg)
{
    ((RtState*)arg)->period.store(n);
    return 0;
}

int on_sample_rate(jack_nframes_t n, void* arg)
{
    ((RtState*)arg)->rate.store(n);
    return 0;
}

void wake_watcher();

// On libjack's own thread (not the process thread) when the server has gone.
void on_shutdown(void* arg)
{
    auto* rt = (RtState*)arg;
    if (debug_midi())
        fprintf(stderr, "kestro: JACK: the server has gone\n");
    rt->told_by.store((pid_t)syscall(SYS_gettid));
    rt->gone.store(true);
    sem_post(&rt->sent_sem);  // a transmit waiting for its note stops waiting
    sem_post(&rt->cycle_sem);
    wake_watcher();
}

// ---------------------------------------------------------------- the session
// The one client and what the driver in use wants of it. A driver made anew
// (other ports chosen) finds the same client and the same ports: names never
// change in a run. When the server goes, the watcher opens the client again
// once a server is back and connects what is open, as it connects a peer's
// port that went and came back.
struct Session {
    RtState rt;
    std::mutex mu;  // everything below; never taken on JACK's process thread
    jack_client_t* client = nullptr;
    std::string name;
    jack_port_t* out = nullptr;
    jack_port_t* ins[kMaxIns] = {};
    bool out_open = false;
    // Our output's connection was made before any input from its peer: JACK
    // runs it in the cycle a message is placed in (read without mu).
    std::atomic<bool> out_on_time{false};
    std::string out_to;  // empty: our own port, unconnected
    bool in_open[kMaxIns] = {};
    std::string in_from[kMaxIns];
    std::thread watcher;
    std::condition_variable watch_cv;
    bool watch_stop = false;
    std::atomic<bool> ports_changed{false};  // a port came or went: look now
    bool closed = false;                     // the program is ending
    std::mutex send_mu;                      // the output ring's one producer at a time
    uint32_t next_seq = 0;
    uint32_t done_seq = 0;  // the last message the callback has dealt with
    bool done_ok = true;
    uint32_t done_frame = 0;
    uint64_t done_us = 0;
    uint32_t done_cycle = 0;
    bool left_known = false;  // the last long message's time at the port, and its cycle
    uint64_t left_us = 0;
    uint32_t left_cycle = 0;
};

Session& S()
{
    static Session* s = new Session;  // the callback may run until the client is closed
    return *s;
}

bool alive(Session& s) { return s.client && !s.rt.gone.load(); }

std::string in_port_name(int p) { return p == 0 ? "in" : "in-" + std::to_string(p + 1); }

// Waits until pred holds after a whole process cycle has run since the call,
// or the server is gone, or kWaitMs passed.
template <class Pred>
bool wait_cycles(Session& s, int cycles, Pred pred)
{
    RtState& rt = s.rt;
    uint32_t from = rt.cycles.load(std::memory_order_acquire);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    rt.cycle_waiters.fetch_add(1);
    bool ok = false;
    for (;;) {
        if (rt.gone.load())
            break;
        if ((int32_t)(rt.cycles.load(std::memory_order_acquire) - from) >= cycles && pred()) {
            ok = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        ts.tv_nsec += 20 * 1000 * 1000;
        if (ts.tv_nsec >= 1000000000) {
            ts.tv_sec++;
            ts.tv_nsec -= 1000000000;
        }
        while (sem_timedwait(&rt.cycle_sem, &ts) != 0 && errno == EINTR) {
        }
    }
    rt.cycle_waiters.fetch_sub(1);
    return ok;
}

void wake_watcher() { S().watch_cv.notify_all(); }

// Waits until thread tid of this process has ended, for at most ms.
void wait_thread_ended(pid_t tid, int ms)
{
    if (tid <= 0)
        return;
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    struct stat st;
    for (int waited = 0; waited < ms && stat(task.c_str(), &st) == 0; waited += 2)
        usleep(2000);
}

// Closes a client whose server has gone; caller holds mu. At once: libjack
// frees a dead client itself when the process opens another, and a close after
// that would free it twice.
void forget_client(Session& s)
{
    if (!s.client)
        return;
    s.rt.client.store(nullptr);
    s.rt.out.store(nullptr);
    for (auto& p : s.rt.in)
        p.store(nullptr);
    // A server that shuts down tells us so first and then, on the same notice
    // thread, that each other client went; libjack handles such a notice under
    // a lock of its own, and a close cancels that thread. Cancelled inside
    // the notice, it never frees the lock, and every later close or open in
    // the process hangs. So the close waits for the thread to end by itself,
    // which it does when the server's socket closes.
    wait_thread_ended(s.rt.told_by.exchange(0), kWaitMs);
    jack_client_close(s.client);  // after the server went, this only frees
    s.client = nullptr;
    s.out = nullptr;
    s.out_on_time.store(false);
    std::fill(std::begin(s.ins), std::end(s.ins), nullptr);
    s.rt.epoch.fetch_add(1, std::memory_order_release);
    s.rt.gone.store(false);
}

jack_port_t* out_port(Session& s)
{
    if (!s.out) {
        s.out = jack_port_register(s.client, PortOwnPortName("jack", false), JACK_DEFAULT_MIDI_TYPE,
                                   JackPortIsOutput, 0);
        s.rt.out.store(s.out, std::memory_order_release);
    }
    return s.out;
}

jack_port_t* in_port(Session& s, int p)
{
    if (!s.ins[p]) {
        s.ins[p] = jack_port_register(s.client, in_port_name(p).c_str(), JACK_DEFAULT_MIDI_TYPE,
                                      JackPortIsInput, 0);
        s.rt.in[p].store(s.ins[p], std::memory_order_release);
    }
    return s.ins[p];
}

std::string client_of(const std::string& port) { return port.substr(0, port.find(':')); }

// Whether input p, fed by the client our output feeds, closes a loop.
bool loops(const Session& s, int p)
{
    return s.out_open && !s.out_to.empty() && client_of(s.out_to) == client_of(s.in_from[p]);
}

// Connects what is open and not connected, where the other end is there: the
// output first. JACK runs a loop of connections (our output to an instrument
// that answers on our input) with the connection that closed it a cycle late;
// so that is an input, whose replies a pause follows anyway, and never the
// output, which edits must leave by at once. Caller holds mu; true when a
// connection was made.
bool connect_open(Session& s)
{
    bool made = false;
    if (s.out_open && !s.out_to.empty() && out_port(s) &&
        jack_port_by_name(s.client, s.out_to.c_str()) &&
        !jack_port_connected_to(s.out, s.out_to.c_str())) {
        // An input from the same client goes again after the output.
        for (int p = 0; p < kMaxIns; p++)
            if (s.in_open[p] && s.ins[p] && loops(s, p) &&
                jack_port_connected_to(s.ins[p], s.in_from[p].c_str()))
                jack_disconnect(s.client, s.in_from[p].c_str(), jack_port_name(s.ins[p]));
        const bool ok = jack_connect(s.client, jack_port_name(s.out), s.out_to.c_str()) == 0;
        s.out_on_time.store(ok);
        made |= ok;
    }
    for (int p = 0; p < kMaxIns; p++) {
        s.rt.in_late[p].store(s.in_open[p] && loops(s, p), std::memory_order_relaxed);
        if (s.in_open[p] && in_port(s, p) && jack_port_by_name(s.client, s.in_from[p].c_str()) &&
            !jack_port_connected_to(s.ins[p], s.in_from[p].c_str()))
            made |= jack_connect(s.client, s.in_from[p].c_str(), jack_port_name(s.ins[p])) == 0;
    }
    return made;
}

void watch();

// Whether a port we are connected to, or would be, is not there; caller holds mu.
bool ports_missing(Session& s)
{
    if (s.out_open && !s.out_to.empty() && !jack_port_by_name(s.client, s.out_to.c_str()))
        return true;
    for (int p = 0; p < kMaxIns; p++)
        if (s.in_open[p] && !jack_port_by_name(s.client, s.in_from[p].c_str()))
            return true;
    return false;
}

// Tells the watcher at once when a port comes or goes (libjack's notice thread).
void on_port_registration(jack_port_id_t, int, void*)
{
    S().ports_changed.store(true);
    wake_watcher();
}

// The client, opened when there is none (or the server went); caller holds mu.
// A busy server may turn a client away: `attempts` tries, a tenth of a second apart.
bool open_client(Session& s, std::unique_lock<std::mutex>& lk, int attempts)
{
    if (s.closed)
        return false;
    if (s.rt.gone.load())
        forget_client(s);
    if (s.client)
        return true;
    jack_set_error_function(jack_message);
    jack_set_info_function(jack_message);
    for (int i = 0; i < attempts && !s.client; i++) {
        if (i > 0) {
            lk.unlock();
            usleep(100 * 1000);
            lk.lock();
        }
        jack_status_t st;
        jack_client_t* c = jack_client_open(Port_client_name, JackNoStartServer, &st);
        if (debug_midi())
            fprintf(stderr, "kestro: JACK: client %s (status %#x)\n", c ? "opened" : "refused",
                    (unsigned)st);
        if (!c)
            continue;
        s.rt.client.store(c, std::memory_order_release);
        jack_set_process_callback(c, process, &s.rt);
        jack_set_buffer_size_callback(c, on_buffer_size, &s.rt);
        jack_set_sample_rate_callback(c, on_sample_rate, &s.rt);
        jack_on_shutdown(c, on_shutdown, &s.rt);
        jack_set_port_registration_callback(c, on_port_registration, nullptr);
        s.rt.period.store(jack_get_buffer_size(c));
        s.rt.rate.store(jack_get_sample_rate(c));
        if (jack_activate(c) != 0) {
            s.rt.client.store(nullptr);
            jack_client_close(c);
            continue;
        }
        s.client = c;
        s.name = jack_get_client_name(c);
    }
    if (!s.client)
        return false;
    if (!s.watcher.joinable())
        s.watcher = std::thread(watch);
    // A client opened again (the server came back) carries what was open.
    if (s.out_open)
        out_port(s);
    for (int p = 0; p < kMaxIns; p++)
        if (s.in_open[p])
            in_port(s, p);
    connect_open(s);
    return true;
}

// The dead client closed as soon as the server has gone; then twenty times a
// second (a program cannot end and start again in less): the client again once
// a server is back, and the connections of what is open to ports that have
// come back.
void watch()
{
    Session& s = S();
    std::unique_lock<std::mutex> lk(s.mu);
    auto woken = [&] {
        return s.watch_stop || (s.client && s.rt.gone.load()) || s.ports_changed.exchange(false);
    };
    for (;;) {
        s.watch_cv.wait_for(lk, std::chrono::milliseconds(50), woken);
        if (s.watch_stop)
            break;
        const bool in_use = s.out_open || std::any_of(std::begin(s.in_open), std::end(s.in_open),
                                                      [](bool b) { return b; });
        if (s.client && s.rt.gone.load()) {
            forget_client(s);
            mm_ports_gone(in_use);  // the server took every port with it
            // A new client no sooner than a whole round on: the ports the
            // server unregistered on its way out would wake us at once.
            s.ports_changed.store(false);
            continue;
        }
        if (!alive(s)) {
            if (in_use)
                open_client(s, lk, 1);
            mm_ports_gone(in_use && !alive(s));
            if (!alive(s))
                continue;
        }
        connect_open(s);
        mm_ports_gone(ports_missing(s));
    }
}

// The program's end: the client goes before the process does.
void close_session()
{
    Session& s = S();
    {
        std::lock_guard<std::mutex> lk(s.mu);
        s.closed = true;
        s.watch_stop = true;
    }
    s.watch_cv.notify_all();
    if (s.watcher.joinable())
        s.watcher.join();
    std::lock_guard<std::mutex> lk(s.mu);
    if (s.client) {
        s.rt.client.store(nullptr);
        jack_client_close(s.client);
        s.client = nullptr;
    }
}

bool start_session(int attempts)
{
    Session& s = S();
    std::unique_lock<std::mutex> lk(s.mu);
    static bool at_exit = false;
    if (!at_exit) {
        at_exit = true;
        atexit(close_session);
    }
    return open_client(s, lk, attempts);
}

bool list_ports(std::vector<std::string>* ins, std::vector<std::string>* outs)
{
    Session& s = S();
    std::unique_lock<std::mutex> lk(s.mu);
    if (!alive(s) && !open_client(s, lk, 1))
        return false;
    auto add = [&](unsigned long flags, std::vector<std::string>* into) {
        const char** names = jack_get_ports(s.client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
        for (const char** n = names; n && *n; ++n)
            into->push_back(*n);
        jack_free(names);
    };
    add(JackPortIsOutput, ins);  // what we can listen to
    add(JackPortIsInput, outs);  // what we can send to
    return true;
}

// Waits, after a connection was asked for, until it is in the graph and a cycle
// has run with it, so the first message on it arrives.
bool confirm(Session& s, std::unique_lock<std::mutex>& lk, jack_port_t* port,
             const std::string& other)
{
    lk.unlock();
    bool ok = wait_cycles(s, 1, [&] { return jack_port_connected_to(port, other.c_str()) != 0; });
    lk.lock();
    return ok;
}

MMRESULT open_in(int p, const std::string& from, MmInRing* ring)
{
    Session& s = S();
    std::unique_lock<std::mutex> lk(s.mu);
    if (p < 0 || p >= kMaxIns)
        return MMSYSERR_BADDEVICEID;
    if (!alive(s) && !open_client(s, lk, 1))
        return MMSYSERR_ERROR;
    if (!jack_port_by_name(s.client, from.c_str()))
        return MIDIERR_NODEVICE;  // gone since we looked
    jack_port_t* port = in_port(s, p);
    if (!port)
        return MMSYSERR_ERROR;
    s.rt.ring[p].store(ring, std::memory_order_release);
    s.in_open[p] = true;
    s.in_from[p] = from;
    connect_open(s);
    confirm(s, lk, port, from);
    return MMSYSERR_NOERROR;
}

void close_in(int p)
{
    Session& s = S();
    std::lock_guard<std::mutex> lk(s.mu);
    if (p < 0 || p >= kMaxIns || !s.in_open[p])
        return;
    s.in_open[p] = false;
    s.rt.ring[p].store(nullptr, std::memory_order_release);
    if (alive(s) && s.ins[p])
        jack_port_disconnect(s.client, s.ins[p]);
}

MMRESULT open_out(const std::string& to)
{
    Session& s = S();
    std::unique_lock<std::mutex> lk(s.mu);
    if (!alive(s) && !open_client(s, lk, 1))
        return MMSYSERR_ERROR;
    if (!to.empty() && !jack_port_by_name(s.client, to.c_str()))
        return MIDIERR_NODEVICE;
    jack_port_t* port = out_port(s);
    if (!port)
        return MMSYSERR_ERROR;
    s.out_open = true;
    s.out_to = to;
    if (!to.empty()) {
        connect_open(s);
        confirm(s, lk, port, to);
        for (int p = 0; p < kMaxIns; p++)  // an input made again after the output
            if (s.in_open[p] && s.ins[p] && loops(s, p))
                confirm(s, lk, s.ins[p], s.in_from[p]);
    }
    return MMSYSERR_NOERROR;
}

// Takes in what the callback reports; caller holds send_mu.
void take_notes(Session& s)
{
    SentNote n;
    while (jack_ringbuffer_read_space(s.rt.sent) >= sizeof n) {
        jack_ringbuffer_read(s.rt.sent, (char*)&n, sizeof n);
        s.done_seq = n.seq;
        s.done_ok = n.ok != 0;
        s.done_frame = n.frame;
        s.done_us = n.us;
        s.done_cycle = n.cycle;
    }
}

void close_out()
{
    Session& s = S();
    // What was sent leaves before the port closes.
    wait_cycles(s, 1, [&] { return jack_ringbuffer_read_space(s.rt.outq) == 0; });
    std::lock_guard<std::mutex> lk(s.mu);
    if (!s.out_open)
        return;
    s.out_open = false;
    s.out_on_time.store(false);
    if (alive(s) && s.out)
        jack_port_disconnect(s.client, s.out);
}

// Puts one message in the output ring; its number, or 0 (and why in *err)
// when it cannot go.
uint32_t queue_out(Session& s, const uint8_t* bytes, size_t len, bool timed, uint32_t frame,
                   MMRESULT* err)
{
    *err = MIDIERR_NODEVICE;  // no server, or the port is closed
    {
        std::lock_guard<std::mutex> lk(s.mu);
        if (!alive(s) || !s.out_open)
            return 0;
    }
    *err = MMSYSERR_ERROR;
    take_notes(s);
    OutHead h = {(uint32_t)len, ++s.next_seq, frame, timed ? 1u : 0u,
                 s.rt.epoch.load(std::memory_order_acquire)};
    if (s.next_seq == 0)
        h.seq = ++s.next_seq;
    if (sizeof h + len > kOutRing)
        return 0;
    auto room = [&] { return jack_ringbuffer_write_space(s.rt.outq) >= sizeof h + len; };
    if (!room() && !wait_cycles(s, 1, room))
        return 0;
    jack_ringbuffer_write(s.rt.outq, (const char*)&h, sizeof h);
    jack_ringbuffer_write(s.rt.outq, (const char*)bytes, len);
    return h.seq;
}

// Waits until the callback has dealt with message seq; whether it went out.
bool wait_sent(Session& s, uint32_t seq)
{
    RtState& rt = s.rt;
    const uint32_t epoch = rt.epoch.load();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
        take_notes(s);
        if ((int32_t)(s.done_seq - seq) >= 0)
            return s.done_seq == seq ? s.done_ok : true;
        if (rt.gone.load() || rt.epoch.load() != epoch ||
            std::chrono::steady_clock::now() >= deadline)
            return false;
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        ts.tv_nsec += 20 * 1000 * 1000;
        if (ts.tv_nsec >= 1000000000) {
            ts.tv_sec++;
            ts.tv_nsec -= 1000000000;
        }
        while (sem_timedwait(&rt.sent_sem, &ts) != 0 && errno == EINTR) {
        }
    }
}

// A long message is on its way when the callback has placed it: the output
// thread's MOM_DONE then tells the truth. Short ones do not wait, so a stream of
// them is not held to one a cycle.
// The frame at which a message placed at at_ms (timeGetTime) leaves: the first
// one not before it.
uint32_t frame_at(Session& s, DWORD at_ms)
{
    std::lock_guard<std::mutex> lk(s.mu);
    if (!alive(s))
        return 0;
    const jack_time_t at_us = jack_get_time() + mm_clock_us_until(at_ms);
    return jack_time_to_frames(s.client, at_us) + 1;
}

MMRESULT send(const uint8_t* bytes, size_t len, bool placed = false, DWORD at_ms = 0)
{
    Session& s = S();
    std::lock_guard<std::mutex> g(s.send_mu);
    s.left_known = false;
    MMRESULT err = MMSYSERR_NOERROR;
    const uint32_t frame = placed ? frame_at(s, at_ms) : 0;
    uint32_t seq = queue_out(s, bytes, len, placed, frame, &err);
    if (!seq)
        return err;
    if (bytes[0] != 0xF0)
        return MMSYSERR_NOERROR;
    if (!wait_sent(s, seq) || s.done_seq != seq)
        return MIDIERR_NODEVICE;  // the server went, or stopped its cycles
    s.left_known = true;
    s.left_us = s.done_us;
    s.left_cycle = s.done_cycle;
    return MMSYSERR_NOERROR;
}

// When the last long message left. A port connected back to us (the
// instrument answers) makes a loop, and JACK runs one side of it a cycle late:
// unless our output was connected first, and so is the side on time, the
// message may reach the other end only in the next cycle, and is known only
// once that has run; where that cycle runs late, so does the arrival.
int left_at(DWORD* at_ms)
{
    Session& s = S();
    std::lock_guard<std::mutex> g(s.send_mu);
    if (!s.left_known)
        return -1;
    RtState& rt = s.rt;
    const uint32_t next = s.left_cycle + 1;
    const bool on_time = s.out_on_time.load();
    if (!on_time && (int32_t)(rt.cycles.load() - next) <= 0 && !rt.gone.load())
        return 0;
    uint64_t left_us = s.left_us;
    if (!on_time && rt.rate.load() > 0) {
        uint64_t period_us = (uint64_t)rt.period.load() * 1000000u / rt.rate.load();
        uint64_t ran = rt.ran[next % RtState::kRanKept].load(std::memory_order_acquire);
        if (ran > period_us && ran - period_us > left_us)
            left_us = ran - period_us;
    }
    // The peer takes its part of a cycle after ours, and on a loaded machine
    // wakes as late as we have lately: a message early in its cycle reaches it
    // no sooner than that.
    uint32_t latest = 0;
    for (const std::atomic<uint32_t>& w : rt.woke_late)
        latest = std::max(latest, w.load(std::memory_order_relaxed));
    const uint32_t own = s.left_cycle % RtState::kRanKept;
    const uint64_t start_us = rt.ran[own].load() - rt.woke_late[own].load();
    if (rt.cycles.load() - s.left_cycle < RtState::kRanKept && start_us + latest > left_us)
        left_us = start_us + latest;
    // On the program's clock.
    int64_t ahead_us = (int64_t)left_us - (int64_t)jack_get_time();
    *at_ms = timeGetTime() +
             (DWORD)(ahead_us >= 0 ? (ahead_us + 500) / 1000 : -((-ahead_us + 500) / 1000));
    return 1;
}

// ---------------------------------------------------------------- the driver
struct JackDriver : MmDriver {
    std::vector<std::string> inputs;  // device i is inputs[i]
    std::string out;                  // the mapper's port; empty: our own, unconnected
    bool out_missing = false;
    std::vector<std::string> missing_names;
    bool opened_out = false;
    std::vector<int> opened_ins;

    void choose_ports(const MIDI_SETTINGS& s)
    {
        std::vector<std::string> ins, outs;
        list_ports(&ins, &outs);
        PORT_CHOICE c = PortChoose(s, ins, outs);
        if (c.out >= 0)
            out = outs[(size_t)c.out];
        else if (!c.out_own) {
            out_missing = true;
            fprintf(stderr, "kestro: no MIDI output port matches '%s'\n", s.out_port.c_str());
        }
        for (int i : c.ins)
            if ((int)inputs.size() < kMaxIns)
                inputs.push_back(ins[(size_t)i]);
        if (!s.in_port.empty() && inputs.empty())
            fprintf(stderr, "kestro: no MIDI input port matches '%s'\n", s.in_port.c_str());
        missing_names = c.missing;
    }

    int in_count() override { return (int)inputs.size(); }
    std::string in_name(int port) override
    {
        return port >= 0 && port < in_count() ? inputs[port] : "";
    }
    bool has_output() override { return !out_missing; }
    std::string out_name() override { return out.empty() ? Port_client_name : out; }
    std::vector<std::string> missing() override { return missing_names; }
    std::string api_name() override { return "jack"; }

    bool system_ports(std::vector<std::string>* ins, std::vector<std::string>* outs) override
    {
        std::vector<std::string> all_in, all_out;
        if (!list_ports(&all_in, &all_out))
            return false;
        for (const std::string& n : all_in)
            if (!PortIsOurs(n))
                ins->push_back(n);
        for (const std::string& n : all_out)
            if (!PortIsOurs(n))
                outs->push_back(n);
        return true;
    }

    MMRESULT open_in(int port) override
    {
        if (port < 0 || port >= in_count())
            return MMSYSERR_BADDEVICEID;
        MMRESULT r = ::open_in(port, inputs[(size_t)port], mm_in_ring(port));
        if (r == MMSYSERR_NOERROR)
            opened_ins.push_back(port);
        return r;
    }

    void close_in(int port) override
    {
        ::close_in(port);
        opened_ins.erase(std::remove(opened_ins.begin(), opened_ins.end(), port), opened_ins.end());
    }

    MMRESULT open_out() override
    {
        MMRESULT r = ::open_out(out);
        opened_out = r == MMSYSERR_NOERROR;
        return r;
    }

    void close_out() override
    {
        if (opened_out)
            ::close_out();
        opened_out = false;
    }

    MMRESULT transmit(const uint8_t* bytes, size_t len) override
    {
        return bytes && len > 0 ? send(bytes, len) : MMSYSERR_INVALPARAM;
    }

    bool places_at() override { return true; }
    MMRESULT transmit_at(const uint8_t* bytes, size_t len, DWORD at_ms) override
    {
        return bytes && len > 0 ? send(bytes, len, true, at_ms) : MMSYSERR_INVALPARAM;
    }

    int left_at(DWORD* at_ms) override { return ::left_at(at_ms); }

    // The client stays for the next driver; only what this one opened closes.
    ~JackDriver() override
    {
        for (int p : std::vector<int>(opened_ins))
            close_in(p);
        close_out();
    }
};

}  // namespace

std::unique_ptr<MmDriver> mm_make_jack_driver(const MIDI_SETTINGS& s, int attempts,
                                              std::string* why)
{
    if (!start_session(attempts)) {
        *why = "no JACK server is running";
        return nullptr;
    }
    auto d = std::make_unique<JackDriver>();
    d->choose_ports(s);
    return d;
}

bool MidiJackInfo(MIDI_JACK_INFO* info)
{
    Session& s = S();
    std::lock_guard<std::mutex> lk(s.mu);
    if (s.client && s.rt.gone.load())
        forget_client(s);  // now, before anyone in the process opens a client
    if (!alive(s))
        return false;
    info->client = s.name;
    info->period = s.rt.period.load();
    info->rate = s.rt.rate.load();
    info->frame = jack_frame_time(s.client);
    info->cycles = s.rt.cycles.load();
    return true;
}

bool MidiJackSendAt(const uint8_t* bytes, size_t len, uint32_t frame)
{
    if (!bytes || len == 0)
        return false;
    Session& s = S();
    std::lock_guard<std::mutex> g(s.send_mu);
    MMRESULT err;
    return queue_out(s, bytes, len, true, frame, &err) != 0;
}

void MidiJackSetProbe(MIDI_JACK_PROBE begin, MIDI_JACK_PROBE end)
{
    Session& s = S();
    s.rt.probe_begin.store(begin, std::memory_order_release);
    s.rt.probe_end.store(end, std::memory_order_release);
}
