// rt_jack_test.cpp — the JACK driver's process callback on the server's own
// process thread, while output leaves and input arrives through it: it takes no
// lock and allocates nothing.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "../mm/recorder.h"
#include "../rtsafe/probes.h"
#include "platform/mididrv.h"
#include "support/harness.h"
#include "support/jackenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Raised on JACK's process thread and read on the test's, hence atomic. It is not reset between
// tests, so it is a rising count to compare with an earlier reading.
std::atomic<int> Probed_cycles{0};
// Nothing contends for this mutex. It exists so that the hook below has a lock to take.
pthread_mutex_t Hook_mutex = PTHREAD_MUTEX_INITIALIZER;

// Opens the stretch of a process cycle in which locks and allocations are counted. It runs on the
// process thread itself, so it must neither lock nor allocate.
void begin_probe()
{
    Probing = true;
    Probed_cycles++;
}
void end_probe() { Probing = false; }
// A callback that locks: what the probes must see on JACK's thread.
void begin_probe_and_lock()
{
    // Probing has to be on before the mutex is taken, or the lock would go uncounted.
    begin_probe();
    pthread_mutex_lock(&Hook_mutex);
    pthread_mutex_unlock(&Hook_mutex);
}

bool wait_until(const std::function<bool()>& cond, int timeout_ms = 10000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!cond()) {
        // Time is up, but the condition gets one last look, since it may have come true since the
        // previous test of it.
        if (std::chrono::steady_clock::now() >= deadline)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A whole message with n data bytes, kept below 80h by the modulo so that none can pass for a
// status byte. With n = 34 it is 9 + 34 + 2 = 45 bytes long. The byte before F7 is fixed and not
// worked out from the data.
Bytes data_set(int n)
{
    Bytes m = {0xF0, 0x41, 0x10, 0x46, 0x12, 0x00, 0x08, 0x20, 0x00};
    for (int i = 0; i < n; ++i)
        m.push_back((uint8_t)(i * 7 % 128));
    m.push_back(0x11);
    m.push_back(0xF7);
    return m;
}

class RealTimeJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(jack_.start(&err_)) << err_;
        ASSERT_TRUE(probe_.open(&err_)) << err_;
        harness::init(1);
        MIDI_SETTINGS s;
        s.driver = MIDI_DRIVER_RTMIDI;
        s.api = "jack";
        // Input and output both go to the probe's port, so it receives what the driver sends and
        // can send to the driver in turn.
        s.out_port = s.in_port = probe_.name();
        MidiSelectDriver(s);
        ASSERT_EQ(midiOutOpen(&out_, MIDI_MAPPER, 0, 0, CALLBACK_NULL), 0u);
        ASSERT_EQ(
            midiInOpen(&in_, 0, (DWORD_PTR)Recorder::callback, (DWORD_PTR)&rec_, CALLBACK_FUNCTION),
            0u);
        // Each buffer takes 256 bytes, well above the 45 of a test message, and eight are queued
        // for the six long messages that will arrive.
        for (auto& b : bufs_) {
            b.hdr.lpData = b.data;
            b.hdr.dwBufferLength = sizeof b.data;
            ASSERT_EQ(midiInPrepareHeader(in_, &b.hdr, sizeof b.hdr), 0u);
            ASSERT_EQ(midiInAddBuffer(in_, &b.hdr, sizeof b.hdr), 0u);
        }
        ASSERT_EQ(midiInStart(in_), 0u);
    }
    // The hooks go first, so no cycle calls them during the rest. The input is then reset so that
    // it gives its buffers back before they are unprepared and the device is closed. The handles
    // are tested because SetUp may have stopped before opening them.
    void TearDown() override
    {
        MidiJackSetProbe(nullptr, nullptr);
        if (in_) {
            midiInReset(in_);
            for (auto& b : bufs_)
                midiInUnprepareHeader(in_, &b.hdr, sizeof b.hdr);
            midiInClose(in_);
        }
        if (out_)
            midiOutClose(out_);
    }

    struct Buffer {
        MIDIHDR hdr = {};
        char data[256];
    };
    // Members are destroyed in reverse order, so the probe, declared after the server, goes before
    // it.
    jackenv::jack_server jack_;
    jackenv::midi_probe probe_;
    Recorder rec_;
    HMIDIOUT out_ = 0;
    HMIDIIN in_ = 0;
    Buffer bufs_[8];
    std::string err_;
};

TEST_F(RealTimeJack, TheProcessCallbackTakesNoLockAndAllocatesNothingWhileMidiFlows)
{
    Locks = 0;
    Allocations = 0;
    MidiJackSetProbe(begin_probe, end_probe);
    // A count of zero means something only if the hooks really run, so the traffic waits for a
    // first probed cycle.
    ASSERT_TRUE(wait_until([] { return Probed_cycles.load() > 0; }));

    // Out: notes and data sets through the output thread; in: the same kinds
    // from the probe's port.
    Bytes set = data_set(34);
    // One header for each long message, as a header may not be sent again before it is done. All
    // six point at the same data.
    std::vector<MIDIHDR> hdrs(6);
    for (MIDIHDR& h : hdrs) {
        h.lpData = (LPSTR)set.data();
        h.dwBufferLength = (DWORD)set.size();
        ASSERT_EQ(midiOutPrepareHeader(out_, &h, sizeof h), 0u);
    }
    size_t sent = 0;
    for (int i = 0; i < 30; i++) {
        ASSERT_EQ(midiOutShortMsg(out_, 0x90u | (uint32_t)(40 + i) << 8 | 100u << 16), 0u);
        sent++;
        // True for i = 0, 5, 10, 15, 20 and 25, which uses headers 0 to 5 once each and makes 36
        // messages out in all.
        if (i % 5 == 0) {
            ASSERT_EQ(midiOutLongMsg(out_, &hdrs[(size_t)i / 5], sizeof(MIDIHDR)), 0u);
            sent++;
        }
        probe_.send({0x90, (uint8_t)(40 + i), 100}, (uint32_t)i);
    }
    for (int i = 0; i < 6; i++)
        probe_.send(set, 100);
    ASSERT_TRUE(wait_until([&] { return probe_.count() >= sent; }));
    // The 30 notes and the 6 data sets sent from the probe.
    ASSERT_TRUE(wait_until([&] { return rec_.size() >= 36; }));
    // One more full cycle is awaited after the last message, so that whatever the callback does
    // once the traffic ends is counted too.
    int cycles = Probed_cycles.load();
    ASSERT_TRUE(wait_until([&] { return Probed_cycles.load() > cycles; }));
    MidiJackSetProbe(nullptr, nullptr);

    EXPECT_EQ(Locks.load(), 0);
    EXPECT_EQ(Allocations.load(), 0);
    EXPECT_EQ(probe_.count(), sent);
    std::vector<Delivered> got = rec_.take();
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const Delivered& d) { return d.msg == MIM_LONGDATA; }),
              6);
    for (MIDIHDR& h : hdrs) {
        // The headers and their data are locals of this test, so the driver must have finished
        // with each one before it is unprepared and goes out of scope.
        wait_until([&] { return (h.dwFlags & MHDR_DONE) != 0; });
        midiOutUnprepareHeader(out_, &h, sizeof h);
    }
}

// The probes see a lock taken on JACK's process thread.
TEST_F(RealTimeJack, TheProbesSeeALockOnTheProcessThread)
{
    Locks = 0;
    MidiJackSetProbe(begin_probe_and_lock, end_probe);
    // The counterpart of the test above: with a lock taken on purpose the count has to rise, which
    // shows that a zero there is not just a probe that sees nothing.
    ASSERT_TRUE(wait_until([] { return Locks.load() > 0; }));
    MidiJackSetProbe(nullptr, nullptr);
}

}  // namespace
