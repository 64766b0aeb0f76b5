// timer_test.cpp — the multimedia timer: one-shot and periodic events, and
// timeKillEvent waiting for a callback that is running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/mmsystem.h"

namespace {

std::atomic<int> Runs{0};
void count_cb(UINT_PTR, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) { ((std::atomic<int>*)user)->fetch_add(1); }

bool wait_for(const std::atomic<int>& v, int at_least, int ms = 5000)
{
    for (int i = 0; i < ms / 5 && v.load() < at_least; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return v.load() >= at_least;
}

std::atomic<int> Slow_started{0};
std::atomic<int> Slow_finished{0};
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
    DWORD t0 = timeGetTime();
    UINT_PTR id = timeSetEvent(30, 5, count_cb, (DWORD_PTR)&runs, TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_for(runs, 1));
    EXPECT_GE(timeGetTime() - t0, 30u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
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
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(runs.load(), after);
}

TEST(Timer, KillWaitsForTheRunningCallback)
{
    UINT_PTR id = timeSetEvent(5, 1, slow_cb, 0, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_for(Slow_started, 1));
    EXPECT_EQ(timeKillEvent(id), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(Slow_finished.load(), Slow_started.load());
    int started = Slow_started.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Slow_started.load(), started);
}

TEST(Timer, RefusesWhatItCannotDo)
{
    std::atomic<int> runs{0};
    EXPECT_EQ(timeSetEvent(0, 1, count_cb, (DWORD_PTR)&runs, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeKillEvent(0), (MMRESULT)MMSYSERR_INVALPARAM);
    TIMECAPS caps;
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(0), (MMRESULT)TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), (MMRESULT)TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), (MMRESULT)TIMERR_NOCANDO);  // not begun
}
