// input_test.cpp — the capture driver's input as the program's callbacks see it:
// short messages, SysEx in added buffers, errors, start, reset and close.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "platform/testclock.h"
#include "recorder.h"
#include "support/harness.h"

namespace {

// Opens input device 0 of two on the capture driver and compares what the callback received with
// what a test injected. A test adds buffers if it needs them, starts the device, injects input,
// calls CaptureFlush and then takes the recorded deliveries from rec_. The flush has to come
// before the take, since callbacks run on another thread. The fixture owns the headers and their
// bytes, which the device goes on using until it hands them back.
class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::init(2);
        CaptureReset(2);
        ASSERT_EQ(
            midiInOpen(&h_, 0, (DWORD_PTR)Recorder::callback, (DWORD_PTR)&rec_, CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
    }
    // A close is refused while buffers are queued, so the reset comes first; it also makes the
    // device let go of headers this fixture is about to free. A test that closes the device itself
    // sets h_ to 0 to skip this.
    void TearDown() override
    {
        if (h_) {
            midiInReset(h_);
            midiInClose(h_);
        }
    }
    // A prepared header over a buffer of n bytes, added to the device.
    MIDIHDR* add(size_t n)
    {
        // When bufs_ grows, the inner vectors are moved and keep their storage, so the lpData of
        // earlier headers stays valid.
        bufs_.emplace_back(n);
        // Allocated singly so that a header's address, which the device holds, doesn't change as
        // hdrs_ grows.
        hdrs_.push_back(std::make_unique<MIDIHDR>());
        MIDIHDR* h = hdrs_.back().get();
        *h = MIDIHDR{};
        h->lpData = (LPSTR)bufs_.back().data();
        h->dwBufferLength = (DWORD)n;
        EXPECT_EQ(midiInPrepareHeader(h_, h, sizeof *h), MMSYSERR_NOERROR);
        EXPECT_EQ(midiInAddBuffer(h_, h, sizeof *h), MMSYSERR_NOERROR);
        return h;
    }
    // For a long message p1 is the header's address. Only dwBytesRecorded bytes are copied, so the
    // unused rest of the buffer never enters a comparison.
    std::vector<uint8_t> recorded(DWORD_PTR p1)
    {
        const MIDIHDR* h = (const MIDIHDR*)p1;
        return std::vector<uint8_t>(h->lpData, h->lpData + h->dwBytesRecorded);
    }

    HMIDIIN h_ = 0;
    Recorder rec_;
    std::vector<std::vector<char>> bufs_;
    std::vector<std::unique_ptr<MIDIHDR>> hdrs_;
};

// Builds a complete message of n bytes, n being at least 2: sysex(4) gives F0 01 02 F7. Data bytes
// count upwards, so a lost or swapped piece shows up, and the mask keeps them below 80h, clear of
// status values.
std::vector<uint8_t> sysex(size_t n)
{
    std::vector<uint8_t> m(n, 0x11);
    m.front() = 0xF0;
    m.back() = 0xF7;
    for (size_t i = 1; i + 1 < n; i++)
        m[i] = (uint8_t)(i & 0x7F);
    return m;
}

}  // namespace

TEST_F(Input, ShortMessagesArrivePackedAndStampedFromAnotherThread)
{
    ASSERT_EQ(midiInStart(h_), MMSYSERR_NOERROR);
    TimerSkip(30);  // the stamp counts the clock from the start
    // The status is the lowest byte: 90 3C 7F is packed as 0x7F3C90.
    CaptureInjectShort(0, 0x7F3C90);
    CaptureInjectShort(0, 0xFE);      // active sensing is the program's to ignore
    CaptureInjectShort(1, 0x123490);  // another device: not ours
    CaptureFlush();
    std::vector<Delivered> got = rec_.take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, (UINT)MIM_DATA);
    EXPECT_EQ(got[0].p1, 0x7F3C90u);
    EXPECT_GE(got[0].p2, 30u);
    EXPECT_LT(got[0].p2, 10000u);
    EXPECT_NE(got[0].thread, std::this_thread::get_id());
    EXPECT_EQ(got[1].msg, (UINT)MIM_DATA);
    EXPECT_EQ(got[1].p1, 0xFEu);
}

TEST_F(Input, NothingIsDeliveredBeforeStartOrAfterStop)
{
    // Gives the SysEx a buffer it could fill, so that the count of 1 below shows the device left
    // it alone.
    add(16);
    CaptureInjectShort(0, 0x403C90);
    std::vector<uint8_t> m = sysex(8);
    CaptureInjectSysex(0, m.data(), m.size());
    CaptureFlush();
    EXPECT_EQ(rec_.size(), 0u);
    EXPECT_EQ(CaptureQueuedBuffers(0), 1);
    midiInStart(h_);
    midiInStop(h_);
    CaptureInjectShort(0, 0x403C90);
    CaptureFlush();
    EXPECT_EQ(rec_.size(), 0u);
}

TEST_F(Input, SysexFillsTheOldestBufferAndSplitsAcrossBuffers)
{
    // In "spans two", 12 bytes fill the first buffer with 8, put 4 in the second and leave the
    // third queued. In "too long for all", two buffers of 4 hold only 8 of the 12 bytes, and the
    // last one comes back as MIM_LONGERROR.
    struct Case {
        const char* what;
        std::vector<size_t> buffers;
        size_t length;
        std::vector<UINT> msgs;     // one per buffer handed back
        std::vector<size_t> sizes;  // bytes recorded in each
    };
    // clang-format off
    const Case cases[] = {
        {"fits the first", {16, 16}, 12, {MIM_LONGDATA}, {12}},
        {"exactly fills it", {12, 16}, 12, {MIM_LONGDATA}, {12}},
        {"spans two", {8, 8, 8}, 12, {MIM_LONGDATA, MIM_LONGDATA}, {8, 4}},
        {"too long for all", {4, 4}, 12, {MIM_LONGDATA, MIM_LONGERROR}, {4, 4}},
        {"no buffer: dropped", {}, 12, {}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes back buffers the previous case left queued; the take then discards those
        // deliveries. Reset also stops the input, hence the midiInStart in each round.
        midiInReset(h_);
        rec_.take();
        std::vector<MIDIHDR*> hs;
        for (size_t n : c.buffers)
            hs.push_back(add(n));
        midiInStart(h_);
        std::vector<uint8_t> m = sysex(c.length);
        CaptureInjectSysex(0, m.data(), m.size());
        CaptureFlush();
        std::vector<Delivered> got = rec_.take();
        // Has to stop the test on a mismatch, because the loop indexes msgs, sizes and hs by
        // delivery.
        ASSERT_EQ(got.size(), c.msgs.size());
        std::vector<uint8_t> joined;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].msg, c.msgs[i]) << i;
            EXPECT_EQ(got[i].p1, (DWORD_PTR)hs[i]) << i;  // oldest first
            EXPECT_EQ(hs[i]->dwBytesRecorded, c.sizes[i]) << i;
            EXPECT_EQ(hs[i]->dwFlags & (MHDR_DONE | MHDR_INQUEUE), (DWORD)MHDR_DONE) << i;
            std::vector<uint8_t> part = recorded(got[i].p1);
            joined.insert(joined.end(), part.begin(), part.end());
        }
        if (!got.empty()) {
            // Compares against a prefix, as only the first 8 bytes arrive when the buffers run
            // out.
            EXPECT_EQ(joined, std::vector<uint8_t>(m.begin(), m.begin() + (long)joined.size()));
        }
        EXPECT_EQ(CaptureQueuedBuffers(0), (int)(c.buffers.size() - got.size()));
    }
}

TEST_F(Input, MalformedInputIsReportedAsAnError)
{
    // The unterminated SysEx needs a buffer to be reported in; the two short errors carry their
    // value in p1.
    add(32);
    midiInStart(h_);
    CaptureInjectShort(0, 0x40);  // a data byte without a status
    CaptureInjectError(0, 0x123456);
    std::vector<uint8_t> no_end = {0xF0, 0x41, 0x10};
    CaptureInjectSysex(0, no_end.data(), no_end.size());
    CaptureFlush();
    std::vector<Delivered> got = rec_.take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].msg, (UINT)MIM_ERROR);
    EXPECT_EQ(got[0].p1, 0x40u);
    EXPECT_EQ(got[1].msg, (UINT)MIM_ERROR);
    EXPECT_EQ(got[1].p1, 0x123456u);
    EXPECT_EQ(got[2].msg, (UINT)MIM_LONGERROR);
    EXPECT_EQ(recorded(got[2].p1), no_end);
}

TEST_F(Input, ResetHandsBackEveryBufferEmptyBeforeItReturns)
{
    MIDIHDR* a = add(16);
    MIDIHDR* b = add(16);
    midiInStart(h_);
    EXPECT_EQ(midiInClose(h_), (MMRESULT)MIDIERR_STILLPLAYING);  // the driver still owns buffers
    ASSERT_EQ(midiInReset(h_), MMSYSERR_NOERROR);
    // Taken without a CaptureFlush, so both buffers must have been delivered by the time the reset
    // returned.
    std::vector<Delivered> got = rec_.take();
    ASSERT_EQ(got.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(got[i].msg, (UINT)MIM_LONGDATA);
        EXPECT_EQ(got[i].p1, (DWORD_PTR)(i == 0 ? a : b));
    }
    EXPECT_EQ(a->dwBytesRecorded, 0u);
    EXPECT_EQ(a->dwFlags & (MHDR_DONE | MHDR_INQUEUE), (DWORD)MHDR_DONE);
    EXPECT_EQ(CaptureQueuedBuffers(0), 0);
    EXPECT_FALSE(CaptureInputStarted(0));

    ASSERT_EQ(midiInClose(h_), MMSYSERR_NOERROR);
    // Keeps TearDown from resetting and closing the handle again.
    h_ = 0;
    EXPECT_FALSE(CaptureInputOpen(0));
    CaptureInjectShort(0, 0x403C90);
    CaptureFlush();
    EXPECT_EQ(rec_.size(), 0u);
}

TEST_F(Input, HeaderAndDeviceMisuseIsRefused)
{
    MIDIHDR h = {};
    char buf[8];
    h.lpData = buf;
    h.dwBufferLength = sizeof buf;
    EXPECT_EQ(midiInAddBuffer(h_, &h, sizeof h), (MMRESULT)MIDIERR_UNPREPARED);
    EXPECT_EQ(midiInPrepareHeader(h_, &h, sizeof h - 1), (MMRESULT)MMSYSERR_INVALPARAM);
    ASSERT_EQ(midiInPrepareHeader(h_, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInAddBuffer(h_, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInAddBuffer(h_, &h, sizeof h), (MMRESULT)MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiInUnprepareHeader(h_, &h, sizeof h), (MMRESULT)MIDIERR_STILLPLAYING);
    midiInReset(h_);  // h lives on this frame: the device must let go of it here
    EXPECT_EQ(midiInUnprepareHeader(h_, &h, sizeof h), MMSYSERR_NOERROR);

    HMIDIIN again = 0;
    EXPECT_EQ(midiInOpen(&again, 0, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_ALLOCATED);
    // With two devices the valid numbers are 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(midiInOpen(&again, 2, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiInStart(12345), (MMRESULT)MMSYSERR_INVALHANDLE);
    MIDIINCAPS caps;
    ASSERT_EQ(midiInGetDevCaps(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Capture In 1");
}
