// rt_input_test.cpp — the rtmidi driver's input callback, the function RtMidi
// calls on JACK's process thread: it takes no lock and allocates nothing, and
// what it takes in reaches the device's callback whole, in order.
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <vector>

#include "../mm/recorder.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "support/harness.h"

#include "probes.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes data_set_45()
{
    Bytes m = {0xF0, 0x41, 0x10, 0x46, 0x12, 0x00, 0x08, 0x20, 0x00};
    for (int i = 0; i < 34; ++i)
        m.push_back((unsigned char)(i * 3 % 128));
    m.push_back(0x33);
    m.push_back(0xF7);
    return m;
}

struct Case {
    const char* what;
    Bytes bytes;
    UINT msg;      // what the device's callback gets
    DWORD packed;  // for a short message
};

const Case Cases[] = {
    {"a 45-byte data set", data_set_45(), MIM_LONGDATA, 0},
    {"a note", {0x90, 0x3C, 0x64}, MIM_DATA, 0x643C90},
    {"active sensing", {0xFE}, MIM_DATA, 0xFE},
    {"a program change", {0xC3, 0x05}, MIM_DATA, 0x05C3},
    {"a stray data byte", {0x45}, MIM_ERROR, 0x45},
};

TEST(RealTimeInput, TheCallbackTakesNoLockAllocatesNothingAndHandsEveryMessageOnWhole)
{
    harness::init(1);
    Recorder rec;
    HMIDIIN h = 0;
    ASSERT_EQ(midiInOpen(&h, 0, (DWORD_PTR)Recorder::callback, (DWORD_PTR)&rec, CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    char buf[256];
    MIDIHDR hdr = {};
    hdr.lpData = buf;
    hdr.dwBufferLength = sizeof buf;
    ASSERT_EQ(midiInPrepareHeader(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInAddBuffer(h, &hdr, sizeof hdr), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(h), MMSYSERR_NOERROR);

    void* user = nullptr;
    MIDI_RT_INPUT cb = MidiRtInputCallback(0, &user);
    ASSERT_NE(cb, nullptr);
    // RtMidi hands each message over in a vector of its own, as here.
    std::vector<Bytes> messages;
    for (const Case& c : Cases)
        messages.push_back(c.bytes);
    Locks = 0;
    Allocations = 0;
    Probing = true;
    for (Bytes& m : messages)
        cb(0.0, &m, user);
    Probing = false;
    EXPECT_EQ(Locks.load(), 0);
    EXPECT_EQ(Allocations.load(), 0);

    CaptureFlush();
    std::vector<Delivered> got = rec.take();
    ASSERT_EQ(got.size(), std::size(Cases));
    for (size_t i = 0; i < got.size(); ++i) {
        const Case& c = Cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(got[i].msg, c.msg);
        EXPECT_NE(got[i].thread, std::this_thread::get_id());
        if (c.msg == MIM_LONGDATA) {
            auto* done = (MIDIHDR*)got[i].p1;
            ASSERT_EQ(done, &hdr);
            EXPECT_EQ(Bytes(buf, buf + done->dwBytesRecorded), c.bytes);
        } else {
            EXPECT_EQ(got[i].p1, (DWORD_PTR)c.packed);
        }
    }
    midiInReset(h);
    midiInUnprepareHeader(h, &hdr, sizeof hdr);
    midiInClose(h);
}

// The probes themselves catch what they are there for.
TEST(RealTimeInput, TheProbesCountALockAndAnAllocation)
{
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    Locks = 0;
    Allocations = 0;
    Probing = true;
    pthread_mutex_lock(&m);
    pthread_mutex_unlock(&m);
    auto* v = new std::vector<int>(3);
    Probing = false;
    delete v;
    EXPECT_EQ(Locks.load(), 1);
    EXPECT_GT(Allocations.load(), 0);
}

}  // namespace
