// loop_test.cpp — posting across threads, sleeping while idle, quitting, painting.
#include <time.h>
#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

#include "fixture.h"
#include "platform/uitest.h"

using namespace std::chrono;

// Drives the message loop and checks what comes out of it: order, wake-ups, idle time, quit codes,
// paints and the queue's limit. Each test opens a window through the fixture, then runs the loop
// with the harness pumps or with GetMessage and PeekMessage directly. Pumped messages end up in
// the shared Log, so tests that count from zero clear it once the opening messages are through.
// cpu_ms reads the CPU time of the whole process, all threads together, so just the difference of
// two readings means something.
static double cpu_ms()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

TEST_F(PlatformTest, PostFromAnotherThreadWakesTheIdleLoop)
{
    HWND h = make_window();
    harness::pump_for(50);
    Log.clear();
    std::atomic<int64_t> posted_at{0};
    std::thread t([&] {
        // Gives the main thread time to run out of work inside pump_until. A post made earlier
        // could already be queued, and then no wake-up would be tested.
        std::this_thread::sleep_for(milliseconds(200));
        // Taken before the post, so the measured delay includes the post itself.
        posted_at = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        EXPECT_TRUE(PostMessage(h, WMU_PING, 7, 9));
    });
    ASSERT_TRUE(harness::pump_until([] { return count_of(WMU_PING) == 1; }, 5000));
    auto seen = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    t.join();
    EXPECT_LT(seen - posted_at.load(), 500);  // prompt: no polling interval to wait out
    // The wait above has seen exactly one ping in Log, so the search cannot end at Log.end().
    auto it = std::find_if(Log.begin(), Log.end(), [](auto& m) { return m.msg == WMU_PING; });
    EXPECT_EQ(it->hwnd, h);
    EXPECT_EQ(it->wp, 7u);
    EXPECT_EQ(it->lp, 9);
}

TEST_F(PlatformTest, IdleLoopSleeps)
{
    make_window();
    harness::pump_for(100);
    double before = cpu_ms();
    auto t0 = steady_clock::now();
    harness::pump_for(500);
    double spent = cpu_ms() - before;
    // Shows that the pump really lasted its half second; a pump that returned early would use
    // little CPU and prove nothing. The CPU limit of 150 ms is 30 % of one core, while a spinning
    // loop would come near 500.
    EXPECT_GE(steady_clock::now() - t0, milliseconds(490));
    EXPECT_LT(spent, 150.0) << "the loop spins instead of sleeping";
}

TEST_F(PlatformTest, PostsFromManyThreadsAllArriveInOrderPerThread)
{
    HWND h = make_window();
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> ts;
    // The lambda copies h and t. By reference, a thread could read t after the loop had moved on.
    for (int t = 0; t < kThreads; ++t)
        ts.emplace_back([=] {
            for (int i = 0; i < kEach; ++i)
                PostMessage(h, WMU_PING, (WPARAM)t, i);
        });
    ASSERT_TRUE(harness::pump_until([] { return count_of(WMU_PING) == kThreads * kEach; }, 10000));
    for (auto& t : ts)
        t.join();
    // Starting at -1 makes 0 the first number expected from each thread. Threads may interleave
    // freely, but a lost, doubled or swapped post breaks the +1 chain of its own thread.
    std::vector<LPARAM> last(kThreads, -1);
    for (auto& m : Log) {
        if (m.msg != WMU_PING)
            continue;
        EXPECT_EQ(m.lp, last[m.wp] + 1);
        last[m.wp] = m.lp;
    }
}

TEST_F(PlatformTest, QuitMessageEndsTheLoopOnceWithItsCode)
{
    HWND h = make_window();
    PostMessage(h, WMU_PING, 0, 0);
    PostQuitMessage(42);
    MSG m;
    // The ping was posted first, yet the quit message overtakes it and makes GetMessage return
    // FALSE.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 42u);
    // It is gone once read; the loop goes on with what was posted.
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, (UINT)WMU_PING);
}

TEST_F(PlatformTest, QuitPostedFromAnotherThreadWakesGetMessage)
{
    make_window();
    harness::pump_for(20);
    std::thread t([] {
        std::this_thread::sleep_for(milliseconds(100));
        PostQuitMessage(3);
    });
    MSG m;
    BOOL r;
    do {
        r = GetMessage(&m, 0, 0, 0);
        if (r)
            DispatchMessage(&m);
    } while (r);
    t.join();
    // The loop ends on the quit message, so m still holds it and wParam is the exit code.
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(PlatformTest, PeekMessageTakesOrLeaves)
{
    HWND h = make_window();
    harness::settle();
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    PostMessage(h, WMU_PING, 1, 0);
    // PM_NOREMOVE leaves the ping queued, so the next peek finds it again; that one removes it and
    // the last finds nothing.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WMU_PING);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(PlatformTest, InvalidatedWindowIsPaintedOnceWhenIdle)
{
    HWND h = make_window();
    harness::settle();
    int before = count_of(WM_PAINT, h);
    EXPECT_GE(before, 1);  // shown windows get their first paint
    InvalidateRect(h, nullptr, TRUE);
    InvalidateRect(h, nullptr, TRUE);
    harness::settle();
    // Invalid areas add up until the paint, so two calls cost one WM_PAINT.
    EXPECT_EQ(count_of(WM_PAINT, h), before + 1);
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);  // at once, not through the loop
    EXPECT_EQ(count_of(WM_PAINT, h), before + 2);
    harness::settle();
    // UpdateWindow has used up the invalid area, so the loop finds nothing more to paint.
    EXPECT_EQ(count_of(WM_PAINT, h), before + 2);
}

TEST_F(PlatformTest, UiWaitMessageTimesOut)
{
    make_window();
    harness::pump_for(20);
    MSG m;
    auto t0 = steady_clock::now();
    EXPECT_EQ(UiWaitMessage(&m, 150), -1);
    auto took = steady_clock::now() - t0;
    EXPECT_GE(took, milliseconds(140));
    EXPECT_LT(took, milliseconds(2000));
}

TEST_F(PlatformTest, AFullQueueRefusesPostsUntilItDrains)
{
    HWND h = make_window();
    harness::settle();
    Log.clear();
    int accepted = 0;
    // Nothing pumps during these posts, so the queue just fills: numbers 0 to 9999 get in and the
    // last 2000 are refused.
    for (int i = 0; i < 12000; ++i)
        accepted += PostMessage(h, WMU_PING, 0, i) ? 1 : 0;
    EXPECT_EQ(accepted, 10000) << "a flood is bounded, as Windows bounds it";
    PostQuitMessage(1);  // the quit message needs no room
    MSG m;
    // Takes the quit message out ahead of the queued pings, which stay for the pump below.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    // Done when the last one accepted has been dispatched: a look at the log's
    // end, not a count over the whole log after every message (that made the
    // wait quadratic, seconds under a sanitizer on a busy machine).
    auto last_seen = [] {
        for (auto it = Log.rbegin(); it != Log.rend(); ++it)
            if (it->msg == WMU_PING)
                return it->lp == 9999;
        return false;
    };
    ASSERT_TRUE(harness::pump_until(last_seen, 10000));
    std::vector<LPARAM> order;
    for (auto& m : Log)
        if (m.msg == WMU_PING)
            order.push_back(m.lp);
    std::vector<LPARAM> first(10000);
    std::iota(first.begin(), first.end(), 0);
    EXPECT_EQ(order, first) << "the first ten thousand, each once, in order";
    EXPECT_TRUE(PostMessage(h, WMU_PING, 0, 0)) << "room again";
}
