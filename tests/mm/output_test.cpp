// output_test.cpp — the capture driver's output: call order, finished buffers,
// refusals, the responder, and the system's error texts.
#include <gtest/gtest.h>

#include <cstring>

#include "recorder.h"
#include "support/harness.h"

namespace {

// Sends messages through the capture driver and checks what left, in which order, and what was
// reported back. The fixture opens the mapper output with a Recorder as callback and owns the
// headers and their bytes while the driver uses them. A long message has to be prepared before it
// is sent, and results are read only after CaptureFlush, since the driver works on its own thread.
// One test closes the loop by letting a responder answer each SysEx as input.
class Output : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::init(1);
        CaptureReset(1);
        ASSERT_EQ(midiOutOpen(&h_, MIDI_MAPPER, (DWORD_PTR)Recorder::callback, (DWORD_PTR)&rec_,
                              CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
    }
    void TearDown() override
    {
        if (h_)
            midiOutClose(h_);
        // The responder is set on the driver rather than on the handle, so closing does not stand
        // in for removing it.
        CaptureSetResponder(nullptr, nullptr);
    }
    // The header comes back unprepared; tests prepare it themselves, and the refusal test first
    // uses it as it is.
    MIDIHDR* header(const std::string& hex)
    {
        bufs_.push_back(harness::hex(hex));
        hdrs_.push_back(std::make_unique<MIDIHDR>());
        MIDIHDR* h = hdrs_.back().get();
        *h = MIDIHDR{};
        h->lpData = (LPSTR)bufs_.back().data();
        h->dwBufferLength = (DWORD)bufs_.back().size();
        return h;
    }

    HMIDIOUT h_ = 0;
    Recorder rec_;
    std::vector<std::vector<uint8_t>> bufs_;
    std::vector<std::unique_ptr<MIDIHDR>> hdrs_;
};

}  // namespace

TEST_F(Output, MessagesLeaveInCallOrderAndEachLongOneIsReportedDone)
{
    MIDIHDR* a = header("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7");
    MIDIHDR* b = header("F0 7E 7F 06 01 F7");
    ASSERT_EQ(midiOutPrepareHeader(h_, a, sizeof *a), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutPrepareHeader(h_, b, sizeof *b), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutShortMsg(h_, 0x7F3C90), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(h_, a, sizeof *a), MMSYSERR_NOERROR);
    // The length follows from the status byte: 0x05C0 leaves as C0 05, with no third byte.
    ASSERT_EQ(midiOutShortMsg(h_, 0x05C0), MMSYSERR_NOERROR);  // two bytes
    ASSERT_EQ(midiOutShortMsg(h_, 0xFE), MMSYSERR_NOERROR);    // one byte
    ASSERT_EQ(midiOutLongMsg(h_, b, sizeof *b), MMSYSERR_NOERROR);
    CaptureFlush();

    std::vector<CAPTURED_MSG> sent = harness::sent_all();
    ASSERT_EQ(sent.size(), 5u);
    const char* want[] = {"90 3C 7F", "F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7", "C0 05", "FE",
                          "F0 7E 7F 06 01 F7"};
    const bool is_long[] = {false, true, false, false, true};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(harness::hex(sent[i].bytes), want[i]) << i;
        EXPECT_EQ(sent[i].is_long, is_long[i]) << i;
        if (i) {
            // Messages sent within the same millisecond share a stamp, so equal times are allowed.
            EXPECT_GE(sent[i].time_ms, sent[i - 1].time_ms);
        }
    }
    std::vector<Delivered> got = rec_.take();
    // Five messages were sent, but only the two long ones are reported through the callback.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, (UINT)MOM_DONE);
    EXPECT_EQ(got[0].p1, (DWORD_PTR)a);
    EXPECT_EQ(got[1].p1, (DWORD_PTR)b);
    EXPECT_NE(got[0].thread, std::this_thread::get_id());
    // Sending sets the done flag and clears the queued one, but the header stays prepared until it
    // is unprepared explicitly.
    EXPECT_EQ(a->dwFlags & (MHDR_DONE | MHDR_INQUEUE | MHDR_PREPARED),
              (DWORD)(MHDR_DONE | MHDR_PREPARED));
    EXPECT_EQ(midiOutUnprepareHeader(h_, a, sizeof *a), MMSYSERR_NOERROR);
    EXPECT_EQ(a->dwFlags & MHDR_PREPARED, 0u);
}

TEST_F(Output, RefusedCallsFailAsToldAndSendNothing)
{
    MIDIHDR* a = header("F0 01 F7");
    EXPECT_EQ(midiOutLongMsg(h_, a, sizeof *a), (MMRESULT)MIDIERR_UNPREPARED);
    // Without a count the refusal applies to one call: the first prepare below fails and the same
    // call then succeeds.
    CaptureRefuse(CAP_OUT_PREPARE, MMSYSERR_NOMEM);
    EXPECT_EQ(midiOutPrepareHeader(h_, a, sizeof *a), (MMRESULT)MMSYSERR_NOMEM);
    ASSERT_EQ(midiOutPrepareHeader(h_, a, sizeof *a), MMSYSERR_NOERROR);
    // With a count of 2 both of the next long sends are refused, and the header stays prepared and
    // unqueued, so it can still be sent at the end of the test.
    CaptureRefuse(CAP_OUT_LONGMSG, MIDIERR_NOTREADY, 2);
    EXPECT_EQ(midiOutLongMsg(h_, a, sizeof *a), (MMRESULT)MIDIERR_NOTREADY);
    EXPECT_EQ(midiOutLongMsg(h_, a, sizeof *a), (MMRESULT)MIDIERR_NOTREADY);
    CaptureRefuse(CAP_OUT_SHORTMSG, MMSYSERR_ERROR);
    EXPECT_EQ(midiOutShortMsg(h_, 0x403C90), (MMRESULT)MMSYSERR_ERROR);
    EXPECT_EQ(midiOutShortMsg(h_, 0x40), (MMRESULT)MMSYSERR_INVALPARAM);  // no status byte
    CaptureFlush();
    EXPECT_TRUE(harness::sent_all().empty());
    EXPECT_EQ(rec_.size(), 0u);

    EXPECT_EQ(midiOutLongMsg(h_, a, sizeof *a), MMSYSERR_NOERROR);  // the refusals are used up
    CaptureFlush();
    EXPECT_EQ(harness::sent_long().size(), 1u);

    HMIDIOUT second = 0;
    EXPECT_EQ(midiOutOpen(&second, MIDI_MAPPER, 0, 0, CALLBACK_NULL), (MMRESULT)MMSYSERR_ALLOCATED);
}

namespace {

struct Echo {
    HMIDIIN in = 0;
    std::thread::id thread;
};

// Runs on the driver's thread. The length is tested before the first byte is read, and only SysEx
// is sent back, so a short message gets no answer.
void echo_responder(void* ctx, const uint8_t* bytes, size_t len)
{
    Echo* e = (Echo*)ctx;
    e->thread = std::this_thread::get_id();
    if (len && bytes[0] == 0xF0)
        CaptureInjectSysex(0, bytes, len);
}

}  // namespace

TEST_F(Output, TheResponderAnswersOnTheDriverThread)
{
    Recorder in_rec;
    Echo echo;
    ASSERT_EQ(midiInOpen(&echo.in, 0, (DWORD_PTR)Recorder::callback, (DWORD_PTR)&in_rec,
                         CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // The message is 15 bytes long, so it fits into this one buffer and comes back as a single
    // MIM_LONGDATA.
    std::vector<char> buf(32);
    MIDIHDR ih = {};
    ih.lpData = buf.data();
    ih.dwBufferLength = (DWORD)buf.size();
    midiInPrepareHeader(echo.in, &ih, sizeof ih);
    midiInAddBuffer(echo.in, &ih, sizeof ih);
    midiInStart(echo.in);
    CaptureSetResponder(echo_responder, &echo);

    MIDIHDR* a = header("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7");
    midiOutPrepareHeader(h_, a, sizeof *a);
    ASSERT_EQ(midiOutLongMsg(h_, a, sizeof *a), MMSYSERR_NOERROR);
    CaptureFlush();  // waits for the reply the responder injected, too

    std::vector<Delivered> got = in_rec.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, (UINT)MIM_LONGDATA);
    EXPECT_EQ(ih.dwBytesRecorded, a->dwBufferLength);
    EXPECT_EQ(0, memcmp(ih.lpData, a->lpData, a->dwBufferLength));
    EXPECT_NE(echo.thread, std::this_thread::get_id());
    // The header and its buffer are locals of this test, so the driver has to hand them back
    // before the function ends; closing would also be refused while they were queued.
    midiInReset(echo.in);
    midiInClose(echo.in);
}

TEST(ErrorText, PlainWordsBoundedToTheBuffer)
{
    char text[MAXERRORLENGTH];
    ASSERT_EQ(midiInGetErrorText(MMSYSERR_ALLOCATED, text, sizeof text), MMSYSERR_NOERROR);
    EXPECT_STREQ(text, "The specified device is already in use.");
    ASSERT_EQ(midiOutGetErrorText(MIDIERR_NODEVICE, text, sizeof text), MMSYSERR_NOERROR);
    EXPECT_STREQ(text, "No MIDI port is available for this device.");

    char small[10];
    // The filler makes a write past the given size visible at index 8.
    memset(small, 'x', sizeof small);
    midiInGetErrorText(MMSYSERR_ALLOCATED, small, 8);
    // A size of 8 leaves room for seven characters and the terminator.
    EXPECT_STREQ(small, "The spe");
    EXPECT_EQ(small[8], 'x');  // nothing written past the size given

    // An unknown code is reported as an error, yet the buffer still receives a readable text.
    EXPECT_EQ(midiOutGetErrorText(12345, text, sizeof text), (MMRESULT)MMSYSERR_BADERRNUM);
    EXPECT_STREQ(text, "Unknown MIDI error.");
    EXPECT_EQ(midiOutGetErrorText(MMSYSERR_ALLOCATED, text, 0), (MMRESULT)MMSYSERR_INVALPARAM);
}
