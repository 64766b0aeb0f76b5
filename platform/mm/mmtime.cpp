// mmtime.cpp — the multimedia timer: one thread waits for the earliest deadline
// and runs each event's callback there.
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/internal.h"
#include "mm/mmdrv.h"
#include "platform/mmsystem.h"
#include "platform/testclock.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TimerEvent {
    Clock::time_point due;
    UINT period_ms;  // 0 for a one-shot event
    LPTIMECALLBACK cb;
    DWORD_PTR user;
};

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

struct TimerState {
    std::mutex mu;
    std::condition_variable wake;      // the timer thread: a new earliest deadline, or stop
    std::condition_variable finished;  // killers: a callback has returned
    std::map<UINT_PTR, TimerEvent> events;
    uint32_t next_low = 1;  // the lower half handed out next, when counting up
    uint32_t sets = 0;      // events set so far in the run: the upper half
    bool reuse_ids = false;
    UINT_PTR running_id = 0;  // the event whose callback runs now
    long periods = 0;         // timeBeginPeriod calls not yet ended
    bool stop = false;
    bool thread_live = false;
    std::thread thread;
    std::thread::id thread_id;

    ~TimerState() { shutdown(); }

    void shutdown()
    {
        std::unique_lock<std::mutex> lk(mu);
        events.clear();
        stop = true;
        wake.notify_all();
        std::thread t = std::move(thread);
        lk.unlock();
        if (t.joinable()) {
            if (t.get_id() == std::this_thread::get_id())
                t.detach();
            else
                t.join();
        }
        lk.lock();
        stop = false;
        thread_live = false;
    }
};

TimerState& state()
{
    static TimerState s;
    return s;
}

// How far tests have moved the clock ahead (TimerSkip); only ever grows.
std::atomic<long long> Skipped_ms{0};
std::atomic<bool> Skip_when_idle{false};
bool (*Skip_busy)(void*) = nullptr;  // set by the UI thread, read there only
void* Skip_busy_ctx = nullptr;

// Other timed sources on this clock (a simulated wire): the idle loop skips to
// their events as to the timer's, and a skip lets them catch up.
std::mutex Sources_mu;
std::vector<ClockSource> Sources;

Clock::time_point now() { return Clock::now() + std::chrono::milliseconds(Skipped_ms.load()); }

// The thread lives while an event is set or a period is begun, so a program
// that has ended its timer leaves no thread behind.
bool idle(const TimerState& s) { return s.events.empty() && s.periods == 0; }

void timer_main()
{
    kp::Post_always_room = true;
    TimerState& s = state();
    std::unique_lock<std::mutex> lk(s.mu);
    while (!s.stop && !idle(s)) {
        if (s.events.empty()) {
            s.wake.wait(lk);
            continue;
        }
        auto first = s.events.begin();
        for (auto it = s.events.begin(); it != s.events.end(); ++it)
            if (it->second.due < first->second.due)
                first = it;
        Clock::time_point now = ::now();
        if (first->second.due > now) {
            // The event may go while we wait; a skip ahead wakes us too.
            Clock::time_point due =
                first->second.due - std::chrono::milliseconds(Skipped_ms.load());
            s.wake.wait_until(lk, due);
            continue;
        }
        UINT_PTR id = first->first;
        TimerEvent ev = first->second;
        if (ev.period_ms == 0) {
            s.events.erase(first);
        } else {
            first->second.due += std::chrono::milliseconds(ev.period_ms);
            // After a long stall, keep the rate rather than firing a burst.
            if (first->second.due < now)
                first->second.due = now + std::chrono::milliseconds(ev.period_ms);
        }
        s.running_id = id;
        lk.unlock();
        ev.cb(id, 0, ev.user, 0, 0);
        lk.lock();
        s.running_id = 0;
        s.finished.notify_all();
    }
    s.thread_live = false;
}

// Caller holds s.mu.
void ensure_thread(TimerState& s, std::unique_lock<std::mutex>& lk)
{
    if (s.thread_live)
        return;
    std::thread old = std::move(s.thread);
    if (old.joinable()) {
        // The previous thread has decided to end; it no longer needs the lock.
        lk.unlock();
        old.join();
        lk.lock();
        if (s.thread_live)
            return;
    }
    s.thread_live = true;
    s.thread = std::thread(timer_main);
    s.thread_id = s.thread.get_id();
}

// Joins a thread that has ended by itself, unless we are that thread.
void reap(TimerState& s, std::unique_lock<std::mutex>& lk)
{
    if (!idle(s) || !s.thread.joinable() || s.thread_id == std::this_thread::get_id())
        return;
    s.wake.notify_all();
    std::thread t = std::move(s.thread);
    lk.unlock();
    t.join();
    lk.lock();
}

// Whether a pending event's identifier has this lower half.
bool low_in_use(const TimerState& s, uint32_t low)
{
    for (const auto& e : s.events)
        if ((uint32_t)e.first == low)
            return true;
    return false;
}

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period)
{
    if (period < kPeriodMin || period > kPeriodMax)
        return TIMERR_NOCANDO;
    TimerState& s = state();
    std::lock_guard<std::mutex> lk(s.mu);
    s.periods++;
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period)
{
    if (period < kPeriodMin || period > kPeriodMax)
        return TIMERR_NOCANDO;
    TimerState& s = state();
    std::unique_lock<std::mutex> lk(s.mu);
    if (s.periods == 0)
        return TIMERR_NOCANDO;
    s.periods--;
    reap(s, lk);
    return TIMERR_NOERROR;
}

UINT_PTR timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK cb, DWORD_PTR user, UINT flags)
{
    (void)resolution;  // the thread wakes at the deadline itself
    if (!cb || delay < kPeriodMin || delay > kPeriodMax)
        return 0;
    TimerState& s = state();
    std::unique_lock<std::mutex> lk(s.mu);
    // The lower half counts up (or starts from 1 when reuse is forced) and skips
    // 0 and pending events; the upper half makes the whole identifier new.
    uint32_t low = s.reuse_ids ? 1 : s.next_low;
    while (low == 0 || low_in_use(s, low))
        low++;
    if (!s.reuse_ids)
        s.next_low = low + 1;
    if (++s.sets == 0)
        s.sets = 1;  // after 2^32 events in one run; never reached in practice
    UINT_PTR id = (UINT_PTR)s.sets << 32 | low;
    TimerEvent ev;
    ev.due = now() + std::chrono::milliseconds(delay);
    ev.period_ms = (flags & TIME_PERIODIC) ? delay : 0;
    ev.cb = cb;
    ev.user = user;
    s.events[id] = ev;
    ensure_thread(s, lk);
    s.wake.notify_all();
    return id;
}

MMRESULT timeKillEvent(UINT_PTR id)
{
    TimerState& s = state();
    std::unique_lock<std::mutex> lk(s.mu);
    bool pending = s.events.erase(id) > 0;
    bool running = id != 0 && s.running_id == id;
    if (!pending && !running)
        return MMSYSERR_INVALPARAM;
    // A callback that kills its own event must not wait for itself.
    if (s.thread_id != std::this_thread::get_id())
        s.finished.wait(lk, [&] { return s.running_id != id; });
    s.wake.notify_all();
    reap(s, lk);
    return TIMERR_NOERROR;
}

DWORD timeGetTime()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (DWORD)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u +
                   (uint64_t)Skipped_ms.load());
}

void TimerReuseIdentifiers(bool on)
{
    TimerState& s = state();
    std::lock_guard<std::mutex> lk(s.mu);
    s.reuse_ids = on;
}

void mm_timer_reset()
{
    TimerState& s = state();
    s.shutdown();
    std::lock_guard<std::mutex> lk(s.mu);
    s.periods = 0;
    s.running_id = 0;
}

void TimerSkip(DWORD ms)
{
    TimerState& s = state();
    std::unique_lock<std::mutex> lk(s.mu);
    Skipped_ms += ms;
    s.wake.notify_all();
    lk.unlock();
    {
        std::lock_guard<std::mutex> sl(Sources_mu);
        for (const ClockSource& src : Sources)
            src.settle(src.ctx);
    }
    lk.lock();
    // Done when no event is due any more and no callback is running.
    auto settled = [&] {
        if (s.running_id != 0)
            return false;
        if (!s.thread_live)
            return true;
        Clock::time_point t = ::now();
        for (const auto& e : s.events)
            if (e.second.due <= t)
                return false;
        return true;
    };
    while (!settled())
        s.finished.wait_for(lk, std::chrono::milliseconds(1));
}

long TimerNextDue()
{
    long best = -1;
    {
        std::lock_guard<std::mutex> sl(Sources_mu);
        for (const ClockSource& src : Sources) {
            long long us = src.next_due_us(src.ctx);
            // Rounded up, so skipping this far makes the event due.
            long ms = us < 0 ? -1 : (long)((us + 999) / 1000);
            if (ms >= 0 && (best < 0 || ms < best))
                best = ms;
        }
    }
    TimerState& s = state();
    std::lock_guard<std::mutex> lk(s.mu);
    if (s.events.empty())
        return best;
    Clock::time_point t = ::now(), first = s.events.begin()->second.due;
    for (const auto& e : s.events)
        first = std::min(first, e.second.due);
    long ms =
        first <= t ? 0 : (long)std::chrono::ceil<std::chrono::milliseconds>(first - t).count();
    return best < 0 ? ms : std::min(best, ms);
}

void TimerSkipWhenIdle(bool on, bool (*busy)(void* ctx), void* ctx)
{
    Skip_busy = on ? busy : nullptr;
    Skip_busy_ctx = on ? ctx : nullptr;
    Skip_when_idle = on;
}

void mm_clock_follow(const ClockSource& src, bool on)
{
    std::lock_guard<std::mutex> sl(Sources_mu);
    for (auto it = Sources.begin(); it != Sources.end();)
        it = it->ctx == src.ctx ? Sources.erase(it) : it + 1;
    if (on)
        Sources.push_back(src);
}

long long mm_timer_skipped_ms() { return Skipped_ms.load(); }

namespace {
int64_t clock_us()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000 + Skipped_ms.load() * 1000;
}
}  // namespace

int64_t mm_clock_us_until(DWORD at_ms)
{
    const int64_t now = clock_us();
    // The nearest instant whose millisecond is at_ms, across the clock's wrap.
    const int32_t ahead_ms = (int32_t)(at_ms - (DWORD)(now / 1000));
    return ((now / 1000) + ahead_ms) * 1000 - now;
}

DWORD mm_clock_ms_ago(int64_t ago_us)
{
    const int64_t at = clock_us() - ago_us;
    return (DWORD)((at + 999) / 1000);
}

bool mm_timer_may_skip()
{
    return Skip_when_idle.load() && !(Skip_busy && Skip_busy(Skip_busy_ctx));
}
