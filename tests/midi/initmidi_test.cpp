// initmidi_test.cpp — opening and closing the MIDI devices: which devices open,
// what the user is told on each failure, and what is left behind.
#include <dirent.h>

#include <chrono>
#include <thread>

#include "fixture.h"

namespace {

// Runs initmidi and endmidi against a capture driver with a chosen number of inputs and checks
// what is open, what the user was told and what memory and threads remain. The small fixtures
// differ only in that number, which reaches the driver through MidiTest's SetUp before the test
// body calls initmidi. Failures are planted beforehand, either by letting a counted number of
// allocations succeed or by having the driver refuse a call.
class TenInputs : public MidiTest {
public:
    TenInputs() : MidiTest(10) {}
};

class ThreeInputs : public MidiTest {
public:
    ThreeInputs() : MidiTest(3) {}
};

class NoInputs : public MidiTest {
public:
    NoInputs() : MidiTest(0) {}
};

// GlobalAlloc calls initmidi makes before device i's callback data: the queue's
// two blocks, then per device its callback data and four headers of two blocks.
long allocs_before_device(int i) { return 2 + (1 + 2L * MIDI_IN_BUFFERS) * i; }

bool any_input_open(int n)
{
    for (int i = 0; i < n; i++)
        if (CaptureInputOpen(i) || CaptureInputStarted(i))
            return true;
    return false;
}

}  // namespace

TEST_F(TenInputs, OnlyTheFirstEightDevicesAreOpened)
{
    ASSERT_EQ(initmidi(), 0);
    // The system's own count is kept uncut, though only eight devices are used.
    EXPECT_EQ(NumMidiInDevs, 10);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(CaptureInputOpen(i), i < 8) << i;
        EXPECT_EQ(CaptureInputStarted(i), i < 8) << i;
        EXPECT_EQ(CaptureQueuedBuffers(i), i < 8 ? MIDI_IN_BUFFERS : 0) << i;
    }
    EXPECT_TRUE(CaptureOutputOpen());
    EXPECT_TRUE(harness::take_box_texts().empty());
}

TEST_F(TenInputs, RtnHeaderRefusesADeviceOutOfRange)
{
    ASSERT_EQ(initmidi(), 0);
    std::vector<uint8_t> msg = harness::hex("F0 41 10 46 12 00 08 20 00 01 57 F7");
    CaptureInjectSysex(3, msg.data(), msg.size());
    CaptureFlush();
    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), 1u);
    // For a system exclusive message the event's data holds the address of the driver's header.
    const MIDIHDR* hdr = (const MIDIHDR*)ev[0].data;
    // Negative, beyond the system's devices, and beyond the eight we keep.
    for (DWORD device : {(DWORD)-1, (DWORD)0xFFFF, (DWORD)10, (DWORD)8, (DWORD)9}) {
        // Changed in a copy, so ev[0] keeps device 3 for the return that must succeed.
        midi_event bad = ev[0];
        bad.device = device;
        EXPECT_EQ(rtn_header(&bad), 1) << device;
        EXPECT_TRUE(hdr->dwFlags & MHDR_DONE) << device;
        // A refused header is left as it was, done and not queued, so it can still be given back
        // properly.
        EXPECT_FALSE(hdr->dwFlags & MHDR_INQUEUE) << device;
    }
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(CaptureQueuedBuffers(i), i == 3 ? MIDI_IN_BUFFERS - 1 : MIDI_IN_BUFFERS) << i;
    // The same header with its true device is accepted, and device 3 is back to its full number of
    // buffers.
    EXPECT_EQ(rtn_header(&ev[0]), 0);
    EXPECT_EQ(CaptureQueuedBuffers(3), MIDI_IN_BUFFERS);
}

TEST_F(ThreeInputs, ADeviceThatFailsToOpenIsSkipped)
{
    // The refusal hits device 2 alone; the two before it open normally.
    CaptureRefuse(CAP_IN_OPEN, MMSYSERR_ALLOCATED, 1, 2);
    ASSERT_EQ(initmidi(), 0);
    EXPECT_EQ(harness::take_box_texts(),
              std::vector<std::string>{"The specified device is already in use."});
    EXPECT_TRUE(CaptureInputStarted(0));
    EXPECT_TRUE(CaptureInputStarted(1));
    EXPECT_FALSE(CaptureInputOpen(2));
    // The slot of a skipped device stays empty, with neither a handle nor callback data.
    EXPECT_EQ(hMidiIn[2], 0u);
    EXPECT_EQ(CallbackInputData[2], nullptr);
    EXPECT_TRUE(CaptureOutputOpen());
    EXPECT_NE(hMidiOut, 0u);
}

TEST_F(ThreeInputs, UnreadableCapabilitiesAreReportedAndTheRestGoesOn)
{
    CaptureRefuse(CAP_IN_CAPS, MMSYSERR_NODRIVER, 1, 1);
    ASSERT_EQ(initmidi(), 0);
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"No MIDI driver is available."});
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(CaptureInputStarted(i)) << i;
}

TEST_F(NoInputs, NoInputDeviceMeansNothingIsOpened)
{
    EXPECT_EQ(initmidi(), 1);
    EXPECT_EQ(harness::take_box_texts(),
              std::vector<std::string>{"There are no MIDI input devices."});
    // The output stays closed too: initmidi gives up before it gets that far, and before it makes
    // the queue.
    EXPECT_FALSE(CaptureOutputOpen());
    EXPECT_EQ(MidiInputBuffer, nullptr);
}

// Each failure that ends initmidi: its text, and no device left delivering.
TEST_F(ThreeInputs, EveryFailureThatEndsInitmidiIsReportedAndLeavesNothingOpen)
{
    struct Case {
        const char* what;
        // With four buffers a device takes 1 + 4 * 2 = 9 allocations, so the third device's
        // callback data comes after 2 + 9 * 2 = 20 successful ones and the output's after 2 + 9 *
        // 3 = 29.
        long skip;  // successful GlobalAllocs before the failing one; -1: refuse the output
        const char* text;
        // True where only the output failed: initmidi then returns with the queue still allocated,
        // and the test frees it below.
        bool queue_left;
    };
    // clang-format off
    const Case cases[] = {
        {"queue header", 0, "No memory available for input buffer.", false},
        {"queue events", 1, "No memory available for input buffer.", false},
        {"first device's callback data", allocs_before_device(0), "Not enough memory available.", false},
        {"third device's callback data", allocs_before_device(2), "Not enough memory available.", false},
        {"output callback data", allocs_before_device(3), "Not enough memory available!?", true},
        {"mapper refused", -1, "No MIDI port is available for this device.", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long blocks = GlobalBlockCount();
        if (c.skip >= 0)
            FaultGlobalAlloc(c.skip, 1);
        else
            CaptureRefuse(CAP_OUT_OPEN, MIDIERR_NODEVICE);
        EXPECT_EQ(initmidi(), 1);
        // Cleared at once, so the fault cannot reach the injected input or the next case.
        FaultClear();
        EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{c.text});
        EXPECT_FALSE(any_input_open(3));
        EXPECT_FALSE(CaptureOutputOpen());
        EXPECT_EQ(hMidiOut, 0u);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(hMidiIn[i], 0u);
            EXPECT_EQ(CallbackInputData[i], nullptr);
        }
        EXPECT_EQ(MidiInputBuffer != nullptr, c.queue_left);
        // Input that arrives now reaches no callback and no freed queue.
        CaptureInjectShort(0, 0x403C90);
        CaptureFlush();
        EXPECT_EQ(posted_count(WMU_MIDI_INPUT), 0);
        if (MidiInputBuffer) {
            EXPECT_EQ(MidiInputBuffer->count.load(), 0u);
            FreeCircularBuffer(MidiInputBuffer);
            // Freed and set to null before the blocks are compared, so the count covers headers
            // and callback data alone and TearDown finds no stale queue.
            MidiInputBuffer = nullptr;
        }
        EXPECT_EQ(GlobalBlockCount(), blocks);  // headers and callback data freed too
        // Messages still on their way are let through and dropped, so they cannot count in the
        // next case.
        harness::settle();
        Posted.clear();
    }
}

TEST_F(ThreeInputs, DeviceWithoutBuffersStaysOpenButNotStarted)
{
    // 2 + 9 + 1 = 12 allocations succeed: the queue, all of device 0, and device 1's callback
    // data. The thirteenth fails.
    FaultGlobalAlloc(allocs_before_device(1) + 1, 1);  // device 1's first buffer
    ASSERT_EQ(initmidi(), 0);
    EXPECT_EQ(harness::take_box_texts(),
              std::vector<std::string>{"Unable to allocate Midi Buffers!?"});
    EXPECT_TRUE(CaptureInputOpen(1));
    EXPECT_FALSE(CaptureInputStarted(1));
    EXPECT_TRUE(CaptureInputStarted(0));
    EXPECT_TRUE(CaptureInputStarted(2));
    EXPECT_TRUE(CaptureOutputOpen());
}

TEST_F(ThreeInputs, EndmidiClosesEverythingAndFreesWhatInitmidiMade)
{
    long blocks = GlobalBlockCount();
    ASSERT_EQ(initmidi(), 0);
    std::vector<uint8_t> msg = harness::hex("F0 41 10 46 12 00 08 20 00 01 57 F7");
    CaptureInjectSysex(1, msg.data(), msg.size());  // one buffer sits in the queue
    CaptureFlush();
    endmidi();
    EXPECT_FALSE(any_input_open(3));
    EXPECT_FALSE(CaptureOutputOpen());
    EXPECT_EQ(hMidiOut, 0u);
    EXPECT_EQ(MidiInputBuffer, nullptr);
    // The header in the event nobody took must be freed as well as those still with the driver.
    EXPECT_EQ(GlobalBlockCount(), blocks);
    // TearDown relies on this, since it calls endmidi after every test, closed or not.
    endmidi();  // a second time does nothing
    EXPECT_TRUE(harness::take_box_texts().empty());
}

namespace {

int thread_count()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        // Linux lists one numbered entry per thread here; the names starting with a dot are the
        // directory itself and its parent.
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

bool threads_back_to(int n)
{
    // A thread that has ended may stay listed for a moment, so this waits up to 200 * 5 ms = 1
    // second before the last count decides.
    for (int i = 0; i < 200 && thread_count() != n; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return thread_count() == n;
}

int Fired = 0;
void fired_cb(DWORD_PTR) { Fired++; }

}  // namespace

TEST_F(ThreeInputs, EndmidiAndEndMmtimerLeaveNoThreadBehind)
{
    // A sanitizer starts a helper thread of its own with the process's first thread.
    std::thread([] {}).join();
    harness::settle();
    // Taken after SetUp has called init_mmtimer. The later match is exact, so ending up with fewer
    // threads than now would fail as well.
    int before = thread_count();
    ASSERT_EQ(initmidi(), 0);
    ASSERT_NE(timeoutSet(10, 5, fired_cb, 0, 0), 0u);
    // Still waiting when end_mmtimer is called, so shutting down with a timer pending is covered
    // too.
    ASSERT_NE(timeoutSet(60000, 5, fired_cb, 0, 1), 0u);
    CaptureInjectShort(1, 0x403C90);
    ASSERT_EQ(midiOutShortMsg(hMidiOut, 0x403C90), 0u);
    CaptureFlush();
    ASSERT_TRUE(harness::pump_until([] { return Fired == 1; }));
    EXPECT_GT(thread_count(), before);
    endmidi();
    end_mmtimer();
    EXPECT_TRUE(threads_back_to(before)) << thread_count() << " threads, " << before << " before";
}
