// bounded_queue_test.cpp — input and output that a device or the program hands
// over faster than the layer's threads pass it on wait in queues of bounded
// size: the excess input is dropped, the excess output refused as busy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "recorder.h"
#include "support/harness.h"

namespace {

std::atomic<bool> Hold{false};
std::atomic<long> Calls{0};

// A callback that stops the thread it runs on while Hold is set.
void holding_callback(HANDLE, UINT msg, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    if (msg != MIM_DATA)
        return;
    ++Calls;
    while (Hold.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void holding_responder(void*, const uint8_t*, size_t)
{
    ++Calls;
    while (Hold.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool wait_for(const std::function<bool()>& cond)
{
    for (int i = 0; i < 5000 && !cond(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return cond();
}

}  // namespace

TEST(BoundedQueues, InputBeyondTenThousandWaitingIsDropped)
{
    harness::init(1);
    CaptureReset(1);
    HMIDIIN h = 0;
    ASSERT_EQ(midiInOpen(&h, 0, (DWORD_PTR)holding_callback, 0, CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(h), MMSYSERR_NOERROR);
    Hold = true;
    Calls = 0;
    CaptureInjectShort(0, 0x403C90);
    ASSERT_TRUE(wait_for([] { return Calls.load() == 1; }));  // the thread is held in it
    for (int i = 0; i < 25000; ++i)
        CaptureInjectShort(0, 0x403C90);
    Hold = false;
    CaptureFlush();
    EXPECT_EQ(Calls.load(), 1 + 10000);
    // Once the thread has caught up, input flows again.
    CaptureInjectShort(0, 0x403C90);
    CaptureFlush();
    EXPECT_EQ(Calls.load(), 1 + 10000 + 1);
    midiInStop(h);
    midiInReset(h);
    midiInClose(h);
}

TEST(BoundedQueues, ShortOutputBeyondTenThousandWaitingIsRefusedAsBusy)
{
    harness::init(1);
    CaptureReset(1);
    Recorder rec;
    HMIDIOUT h = 0;
    ASSERT_EQ(midiOutOpen(&h, MIDI_MAPPER, (DWORD_PTR)Recorder::callback, (DWORD_PTR)&rec,
                          CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    Hold = true;
    Calls = 0;
    CaptureSetResponder(holding_responder, nullptr);
    ASSERT_EQ(midiOutShortMsg(h, 0x403C90), MMSYSERR_NOERROR);
    ASSERT_TRUE(wait_for([] { return Calls.load() == 1; }));
    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ(midiOutShortMsg(h, 0x403C90), MMSYSERR_NOERROR) << i;
    EXPECT_EQ(midiOutShortMsg(h, 0x403C90), (MMRESULT)MIDIERR_NOTREADY);
    Hold = false;
    CaptureFlush();
    EXPECT_EQ(Calls.load(), 1 + 10000);
    EXPECT_EQ(midiOutShortMsg(h, 0x403C91), MMSYSERR_NOERROR);
    CaptureFlush();
    CaptureSetResponder(nullptr, nullptr);
    midiOutClose(h);
}
