// wait_test.cpp — the modal waits: millisleep keeps the program live, windwaitfor's
// refusals, and the quit message ending a wait and then the main loop.
#include <thread>

#include "app/waits.h"
#include "fixture.h"
#include "platform/testclock.h"

namespace {

int free_nodes()
{
    int n = 0;
    for (timeout_node* p = Timeoutfree; p; p = p->next)
        n++;
    return n;
}

void quit_cb(DWORD_PTR code) { PostQuitMessage((int)code); }
void nothing_cb(DWORD_PTR) {}

}  // namespace

// Posts from the timer's thread, 5 ms into the sleep on the program's clock.
static void post_second(UINT_PTR, UINT, DWORD_PTR hwnd, DWORD_PTR, DWORD_PTR)
{
    PostMessage((HWND)hwnd, WMU_MIDI_ERROR, 0, 2);
}

TEST_F(MidiTest, MillisleepWaitsItsTimeAndHandlesWhatArrivesMeanwhile)
{
    TimerSkipWhenIdle(true);  // only the timer posts: its clock may skip ahead
    PostMessage(hwnd_, WMU_MIDI_ERROR, 0, 1);
    ASSERT_NE(timeSetEvent(5, 1, post_second, (DWORD_PTR)hwnd_, TIME_ONESHOT), 0u);
    DWORD t0 = milliclock();
    millisleep(25);
    DWORD elapsed = milliclock() - t0;
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 3000u);
    ASSERT_EQ(Posted.size(), 2u);
    EXPECT_EQ(Posted[0].lp, 1);
    EXPECT_EQ(Posted[1].lp, 2);
    EXPECT_EQ(free_nodes(), 32);
}

TEST_F(MidiTest, WindwaitforWithNothingToWaitForReturnsAtOnce)
{
    for (short ms : {(short)0, (short)-1, (short)-32768}) {
        EXPECT_EQ(windwaitfor(ms), 1) << ms;
        EXPECT_EQ(free_nodes(), 32) << ms;
    }
    EXPECT_TRUE(harness::take_box_texts().empty());
}

TEST_F(MidiTest, WindwaitforWithoutAFreeTimeoutSaysSo)
{
    for (int i = 0; i < TIMEOUT_POOL_SIZE; i++)
        ASSERT_NE(timeoutSet(60000, 5, nothing_cb, 0, 0), 0u);
    DWORD t0 = milliclock();
    EXPECT_EQ(windwaitfor(500), 1);
    EXPECT_LT(milliclock() - t0, 400u);
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"timeoutSet() failed"});
}

TEST_F(MidiTest, QuitDuringAWaitEndsItAndThenTheMainLoop)
{
    TimerSkipWhenIdle(true);  // only the timer posts: its clock may skip ahead
    ASSERT_NE(timeoutSet(10, 5, quit_cb, 7, 0), 0u);
    DWORD t0 = milliclock();
    EXPECT_EQ(windwaitfor(10000), QUIT_CODE);
    EXPECT_LT(milliclock() - t0, 5000u);
    EXPECT_EQ(free_nodes(), 32);  // the wait's own timeout was cancelled

    MSG m;
    ASSERT_EQ(UiWaitMessage(&m, 1000), 0);  // the main loop sees the quit too
    EXPECT_EQ(m.wParam, 7u);
}

TEST_F(MidiTest, QuitDuringMillisleepEndsItEarly)
{
    TimerSkipWhenIdle(true);  // only the timer posts: its clock may skip ahead
    ASSERT_NE(timeoutSet(10, 5, quit_cb, 3, 0), 0u);
    DWORD t0 = milliclock();
    millisleep(10000);
    EXPECT_LT(milliclock() - t0, 5000u);
    MSG m;
    ASSERT_EQ(UiWaitMessage(&m, 1000), 0);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MidiTest, AWaitEndsEvenWhenAFloodHasFilledThePostedQueue)
{
    // Fill the posted-message queue to its limit from another thread, as a MIDI
    // input flood would, then wait: the timer's post must still get in.
    std::thread flood([this] {
        while (PostMessage(hwnd_, WMU_MIDI_ERROR, 0, 0))
            ;
    });
    flood.join();
    ASSERT_FALSE(PostMessage(hwnd_, WMU_MIDI_ERROR, 0, 0)) << "the queue is full";
    UINT_PTR id = timeoutSet(10, 5, nothing_cb, 0, TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    TimerSkip(10);  // the timer has fired
    // Had its post been refused, this wait would never end.
    DWORD t0 = milliclock();
    millisleep(25);
    EXPECT_LT(milliclock() - t0, 10000u);
    EXPECT_EQ(free_nodes(), 32) << "the timeout ran and its node is free again";
}
