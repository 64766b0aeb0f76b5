// timer_test.cpp — the multimedia timer: one-shot and periodic events, and
// timeKillEvent waiting for a callback that is running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/mmsystem.h"
#include "platform/testclock.h"

namespace {

// Checks timer events by counting how often their callbacks run. Callbacks run while the test goes
// on, so the counters are atomic and wait_for polls them. TimerSkip moves the timer's clock
// forward, which lets long delays and quiet periods be tested without sitting through them.
std::atomic<int> Runs{0};
// The user value carries the address of the counter to raise. Tests pass a local one, so the event
// must be over or killed before the test returns.
void count_cb(UINT_PTR, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    ((std::atomic<int>*)user)->fetch_add(1);
}

// Polls every 5 ms, so the default limit is 1000 rounds. The last read decides, which counts a run
// that came during the final sleep.
bool wait_for(const std::atomic<int>& v, int at_least, int ms = 5000)
{
    for (int i = 0; i < ms / 5 && v.load() < at_least; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return v.load() >= at_least;
}

std::atomic<int> Slow_started{0};
std::atomic<int> Slow_finished{0};
// The two counters differ only while a callback is inside its sleep, which is how the kill test
// can tell that one is still running.
void slow_cb(UINT_PTR, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    Slow_started++;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Slow_finished++;
}

}  // namespace

TEST(Timer, OneShotRunsOnceAfterItsDelay)
{
    std::atomic<int> runs{0};
    // Read before the event is set, so the measured time cannot come out shorter than the delay.
    DWORD t0 = timeGetTime();
    UINT_PTR id = timeSetEvent(30, 5, count_cb, (DWORD_PTR)&runs, TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_for(runs, 1));
    EXPECT_GE(timeGetTime() - t0, 30u);
    TimerSkip(100);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(timeKillEvent(id), (MMRESULT)MMSYSERR_INVALPARAM);  // already gone
}

TEST(Timer, PeriodicRunsUntilKilledAndNeverAfter)
{
    std::atomic<int> runs{0};
    UINT_PTR id = timeSetEvent(10, 5, count_cb, (DWORD_PTR)&runs, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_for(runs, 3));
    EXPECT_EQ(timeKillEvent(id), (MMRESULT)TIMERR_NOERROR);
    int after = runs.load();
    TimerSkip(100);
    EXPECT_EQ(runs.load(), after);
}

// Skipping ahead moves the clock and the deadlines together: an event fires
// when the skip reaches its deadline, not before, and without its delay passing.
TEST(Timer, SkippingAheadFiresWhatFallsDueAndMovesTheClock)
{
    std::atomic<int> first{0}, second{0};
    // Seconds apart, so a loaded machine's real delays stay far inside the margins.
    UINT_PTR a = timeSetEvent(2000, 5, count_cb, (DWORD_PTR)&first, TIME_ONESHOT);
    UINT_PTR b = timeSetEvent(4000, 5, count_cb, (DWORD_PTR)&second, TIME_ONESHOT);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Some real time may have passed since the event was set, so the remaining time is measured.
    // If it were 1990, the skips would be 1490, still short of the deadline, and then 500, which
    // reaches it.
    const long due = TimerNextDue();
    EXPECT_GT(due, 1500);
    EXPECT_LE(due, 2000);
    const auto real0 = std::chrono::steady_clock::now();
    const DWORD t0 = timeGetTime();
    TimerSkip((DWORD)due - 500);
    EXPECT_EQ(first.load(), 0);
    TimerSkip(500);
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(second.load(), 0);
    EXPECT_GE(timeGetTime() - t0, (DWORD)due);
    const long next = TimerNextDue();
    EXPECT_GT(next, 1500);
    EXPECT_LE(next, 4000 - due);  // the second was set 4000 ms ahead; `due` was skipped
    TimerSkip(10000);
    EXPECT_EQ(second.load(), 1);
    // With both one-shots fired nothing is pending, and -1 says so.
    EXPECT_EQ(TimerNextDue(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - real0, std::chrono::milliseconds(1500))
        << "the skipped time was waited for";
}

TEST(Timer, KillWaitsForTheRunningCallback)
{
    UINT_PTR id = timeSetEvent(5, 1, slow_cb, 0, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_for(Slow_started, 1));
    EXPECT_EQ(timeKillEvent(id), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(Slow_finished.load(), Slow_started.load());
    int started = Slow_started.load();
    TimerSkip(50);  // past ten of its periods: each would have run before the skip returns
    EXPECT_EQ(Slow_started.load(), started);
}

TEST(Timer, RefusesWhatItCannotDo)
{
    std::atomic<int> runs{0};
    // Zero is the failure value of timeSetEvent and never a valid id, which is why killing event 0
    // is refused below.
    EXPECT_EQ(timeSetEvent(0, 1, count_cb, (DWORD_PTR)&runs, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeKillEvent(0), (MMRESULT)MMSYSERR_INVALPARAM);
    TIMECAPS caps;
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), (MMRESULT)TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), (MMRESULT)TIMERR_NOERROR);
    // Each begin allows one end, so the second end has nothing left to undo.
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), (MMRESULT)TIMERR_NOCANDO);  // not begun
}
