// queue_test.cpp — the input queue filled by the callback library from the
// capture driver's input thread and read with GETEVENT on the UI thread.
#include <cstring>
#include <string>

#include "fixture.h"

namespace {

class TwoInputs : public MidiTest {
public:
    TwoInputs() : MidiTest(2) {}
};

// A note-on whose data bytes number it, so order is visible.
DWORD note(int i) { return 0x90u | (DWORD)(i % 128) << 8 | (DWORD)(i / 128) << 16; }

}  // namespace

TEST_F(MidiTest, QueueKeepsTheFirstThousandAndFlagsTheOverflow)
{
    ASSERT_EQ(initmidi(), 0);
    for (int i = 0; i < 1001; i++)
        CaptureInjectShort(0, note(i));
    CaptureFlush();
    EXPECT_EQ(MidiInputBuffer->count.load(), 1000u);
    EXPECT_EQ(MidiInputBuffer->overflow, 1);
    // One message stands for all of them while nobody has drained the queue.
    ASSERT_TRUE(harness::pump_until([] { return posted_count(WMU_MIDI_INPUT) == 1; }));
    EXPECT_EQ(Posted[0].lp, (LPARAM)CallbackInputData[0]);
    EXPECT_FALSE(still_posted(WMU_MIDI_INPUT));
    EXPECT_EQ(MidiInputBuffer->input_posted.load(), 1);

    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), 1000u);
    for (int i = 0; i < 1000; i++) {
        ASSERT_EQ(ev[i].data, note(i)) << i;
        ASSERT_EQ(ev[i].is_long, 0) << i;
        ASSERT_EQ(ev[i].device, 0u) << i;
    }
}

TEST_F(MidiTest, QueueIsBackAtItsStartAfterAThousandInAndOut)
{
    ASSERT_EQ(initmidi(), 0);
    for (int i = 0; i < 1000; i++)
        CaptureInjectShort(0, note(i));
    CaptureFlush();
    EXPECT_EQ(take_events().size(), 1000u);
    EXPECT_EQ(MidiInputBuffer->write_pos, MidiInputBuffer->start);
    EXPECT_EQ(MidiInputBuffer->read_pos, MidiInputBuffer->start);
    EXPECT_EQ(MidiInputBuffer->overflow, 0);

    CaptureInjectShort(0, note(5000));
    CaptureFlush();
    EXPECT_EQ(MidiInputBuffer->start[0].data, note(5000));  // wrapped into the first slot
    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].data, note(5000));
}

TEST_F(TwoInputs, EventsOfTwoDevicesComeOutInArrivalOrder)
{
    ASSERT_EQ(initmidi(), 0);
    for (int i = 0; i < 20; i++)
        CaptureInjectShort(i % 3 == 0 ? 1 : 0, note(i));
    CaptureFlush();
    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), 20u);
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(ev[i].data, note(i)) << i;
        EXPECT_EQ(ev[i].device, i % 3 == 0 ? 1u : 0u) << i;
    }
    // One message for the queue both devices share, from the first to arrive.
    ASSERT_TRUE(harness::pump_until([] { return posted_count(WMU_MIDI_INPUT) == 1; }));
    EXPECT_EQ(Posted[0].lp, (LPARAM)CallbackInputData[1]);
    EXPECT_FALSE(still_posted(WMU_MIDI_INPUT));
}

// The reader clears the flag before it drains: input after that posts again,
// input before it does not.
TEST_F(MidiTest, InputAfterTheReaderClearedTheFlagPostsOnceMore)
{
    ASSERT_EQ(initmidi(), 0);
    CaptureInjectShort(0, note(1));
    CaptureInjectShort(0, note(2));
    CaptureFlush();
    ASSERT_TRUE(harness::pump_until([] { return posted_count(WMU_MIDI_INPUT) == 1; }));
    MidiInputBuffer->input_posted.store(0);
    EXPECT_EQ(take_events().size(), 2u);
    CaptureInjectShort(0, note(3));
    CaptureInjectShort(0, note(4));
    CaptureFlush();
    ASSERT_TRUE(harness::pump_until([] { return posted_count(WMU_MIDI_INPUT) == 2; }));
    EXPECT_FALSE(still_posted(WMU_MIDI_INPUT));
    EXPECT_EQ(take_events().size(), 2u);
}

TEST_F(MidiTest, ActiveSensingIsNeitherQueuedNorPosted)
{
    ASSERT_EQ(initmidi(), 0);
    for (int i = 0; i < 50; i++)
        CaptureInjectShort(0, 0xFE);
    CaptureInjectShort(0, 0x403C90);
    CaptureFlush();
    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].data, 0x403C90u);
    harness::settle();
    EXPECT_EQ(posted_count(WMU_MIDI_INPUT), 1);
    EXPECT_EQ(Posted.size(), 1u);
}

TEST_F(TwoInputs, SysexArrivesAsAnEventCarryingTheFilledHeader)
{
    ASSERT_EQ(initmidi(), 0);
    std::vector<uint8_t> msg = harness::hex("F0 41 10 46 12 00 08 20 00 01 57 F7");
    ASSERT_EQ(CaptureQueuedBuffers(1), MIDI_IN_BUFFERS);
    CaptureInjectSysex(1, msg.data(), msg.size());
    CaptureFlush();
    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].is_long, 1);
    EXPECT_EQ(ev[0].device, 1u);
    const MIDIHDR* hdr = (const MIDIHDR*)ev[0].data;
    ASSERT_NE(hdr, nullptr);
    EXPECT_TRUE(hdr->dwFlags & MHDR_DONE);
    EXPECT_FALSE(hdr->dwFlags & MHDR_INQUEUE);
    ASSERT_EQ(hdr->dwBytesRecorded, msg.size());
    EXPECT_EQ(0, memcmp(hdr->lpData, msg.data(), msg.size()));
    EXPECT_EQ(CaptureQueuedBuffers(1), MIDI_IN_BUFFERS - 1);
    EXPECT_EQ(CaptureQueuedBuffers(0), MIDI_IN_BUFFERS);

    // Given back, the buffer serves the device again.
    EXPECT_EQ(rtn_header(&ev[0]), 0);
    EXPECT_EQ(CaptureQueuedBuffers(1), MIDI_IN_BUFFERS);
    EXPECT_TRUE(hdr->dwFlags & MHDR_INQUEUE);
}

// A simulated instrument that waits for room hears of each buffer given back,
// once the device holds it, and may fill it from there at once.
namespace {
struct BufferBack {
    int device;
    int queued;  // buffers the device held when it was told
};
std::vector<BufferBack> Buffers_back;
bool Refill = false;
void on_buffer_back(void*, int device)
{
    Buffers_back.push_back({device, CaptureQueuedBuffers(device)});
    if (Refill) {
        static const uint8_t msg[] = {0xF0, 0x41, 0x10, 0x46, 0x12, 0x00,
                                      0x08, 0x20, 0x00, 0x02, 0x56, 0xF7};
        CaptureInjectSysex(device, msg, sizeof msg);
    }
}
}  // namespace

TEST_F(TwoInputs, ABufferGivenBackIsToldToTheBufferHookWhichMayFillIt)
{
    ASSERT_EQ(initmidi(), 0);
    CaptureSetBufferHook(on_buffer_back, nullptr);
    std::vector<uint8_t> msg = harness::hex("F0 41 10 46 12 00 08 20 00 01 57 F7");
    CaptureInjectSysex(1, msg.data(), msg.size());
    CaptureFlush();
    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_TRUE(Buffers_back.empty());  // taking a buffer is not giving one back

    // Refused, the buffer is not the device's: nothing is told.
    CaptureRefuse(CAP_IN_ADDBUFFER, MMSYSERR_NOMEM, 1, 1);
    EXPECT_EQ(rtn_header(&ev[0]), 0);
    EXPECT_TRUE(Buffers_back.empty());
    EXPECT_EQ(CaptureQueuedBuffers(1), MIDI_IN_BUFFERS - 1);

    Refill = true;
    EXPECT_EQ(rtn_header(&ev[0]), 0);
    ASSERT_EQ(Buffers_back.size(), 1u);
    EXPECT_EQ(Buffers_back[0].device, 1);
    EXPECT_EQ(Buffers_back[0].queued, MIDI_IN_BUFFERS);
    CaptureFlush();
    std::vector<midi_event> again = take_events();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].device, 1u);
    const MIDIHDR* hdr = (const MIDIHDR*)again[0].data;
    ASSERT_EQ(hdr->dwBytesRecorded, 12u);
    EXPECT_EQ(((const uint8_t*)hdr->lpData)[9], 0x02);

    CaptureSetBufferHook(nullptr, nullptr);
    Refill = false;
    EXPECT_EQ(rtn_header(&again[0]), 0);
    EXPECT_EQ(Buffers_back.size(), 1u);
    EXPECT_EQ(CaptureQueuedBuffers(1), MIDI_IN_BUFFERS);
}

TEST_F(MidiTest, DriverErrorsArePostedAndBadSysexIsNotQueued)
{
    ASSERT_EQ(initmidi(), 0);
    CaptureInjectError(0, 0x7F3C95);
    CaptureInjectShort(0, 0x45);  // a data byte without a status
    std::vector<uint8_t> no_end = harness::hex("F0 41 10 46 12 00");
    CaptureInjectSysex(0, no_end.data(), no_end.size());
    CaptureFlush();
    ASSERT_TRUE(harness::pump_until([] { return Posted.size() == 3; }));
    EXPECT_EQ(Posted[0].msg, (UINT)WMU_MIDI_ERROR);
    EXPECT_EQ(Posted[0].lp, 0x7F3C95);
    EXPECT_EQ(Posted[1].msg, (UINT)WMU_MIDI_ERROR);
    EXPECT_EQ(Posted[1].lp, 0x45);
    EXPECT_EQ(Posted[2].msg, (UINT)WMU_MIDI_LONG_ERROR);
    EXPECT_EQ(Posted[2].lp, (LPARAM)CallbackInputData[0]);
    // The header waits on its device's stack until the window gives it back.
    std::vector<LPMIDIHDR> back = stacked(&CallbackInputData[0]->headers);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->dwBytesRecorded, no_end.size());
    EXPECT_TRUE(take_events().empty());
    EXPECT_EQ(CaptureQueuedBuffers(0), MIDI_IN_BUFFERS - 1);
    EXPECT_EQ(rtn_lost_headers(), 1);
    EXPECT_EQ(CaptureQueuedBuffers(0), MIDI_IN_BUFFERS);
    EXPECT_TRUE(stacked(&CallbackInputData[0]->headers).empty());
}

TEST_F(MidiTest, OutputLeavesInCallOrderAndFinishedHeadersComeBack)
{
    ASSERT_EQ(initmidi(), 0);
    LPMIDIHDR a = newmidihdr(4);
    LPMIDIHDR b = newmidihdr(3);
    ASSERT_TRUE(a && b);
    memcpy(a->lpData, "\xF0\x41\x01\xF7", 4);
    memcpy(b->lpData, "\xF0\x02\xF7", 3);
    ASSERT_EQ(midiOutPrepareHeader(hMidiOut, a, sizeof(MIDIHDR)), 0u);
    ASSERT_EQ(midiOutPrepareHeader(hMidiOut, b, sizeof(MIDIHDR)), 0u);
    ASSERT_EQ(midiOutLongMsg(hMidiOut, a, sizeof(MIDIHDR)), 0u);
    ASSERT_EQ(midiOutShortMsg(hMidiOut, 0x403C90), 0u);
    ASSERT_EQ(midiOutLongMsg(hMidiOut, b, sizeof(MIDIHDR)), 0u);
    // Both come back on the output's stack, with one wake message for the two.
    ASSERT_TRUE(
        harness::pump_until([] { return stacked(&CallbackOutputData->headers).size() == 2; }));
    ASSERT_TRUE(harness::pump_until([] { return posted_count(WMU_OUTPUT_DONE) == 1; }));
    EXPECT_FALSE(still_posted(WMU_OUTPUT_DONE));
    EXPECT_EQ(Posted[0].lp, (LPARAM)CallbackOutputData);
    EXPECT_EQ(stacked(&CallbackOutputData->headers), (std::vector<LPMIDIHDR>{a, b}));
    EXPECT_TRUE(a->dwFlags & MHDR_DONE);
    EXPECT_TRUE(b->dwFlags & MHDR_DONE);

    std::vector<CAPTURED_MSG> sent = harness::sent_all();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(harness::hex(sent[0].bytes), "F0 41 01 F7");
    EXPECT_EQ(harness::hex(sent[1].bytes), "90 3C 40");
    EXPECT_FALSE(sent[1].is_long);
    EXPECT_EQ(harness::hex(sent[2].bytes), "F0 02 F7");
    const long blocks = GlobalBlockCount();
    EXPECT_EQ(free_sent_headers(), 2);
    EXPECT_EQ(GlobalBlockCount(), blocks - 4);  // two headers, two buffers
    EXPECT_EQ(free_sent_headers(), 0);
}

// A message the driver took but could not put on the wire (its port went away)
// comes back done and marked failed, with the driver's error; the others not.
namespace {
struct Unsent {
    std::string head;
    MMRESULT err;
    int n;
};
std::vector<Unsent> Unsent_told;
void tell_unsent(const unsigned char* head, MMRESULT err, int n)
{
    Unsent_told.push_back({harness::hex(std::vector<uint8_t>(head, head + UNSENT_HEAD)), err, n});
}
}  // namespace

TEST_F(MidiTest, AMessageTheDriverCouldNotSendComesBackMarkedFailed)
{
    ASSERT_EQ(initmidi(), 0);
    LPMIDIHDR h[3];
    const char* data[3] = {"\xF0\x41\x10\x46\x12\xF7", "\xF0\x41\x10\x46\x11\xF7",
                           "\xF0\x41\x11\x46\x12\xF7"};
    CaptureRefuse(CAP_OUT_TRANSMIT, MIDIERR_NODEVICE, 2);
    for (int i = 0; i < 3; i++) {
        h[i] = newmidihdr(6);
        ASSERT_NE(h[i], nullptr);
        memcpy(h[i]->lpData, data[i], 6);
        ASSERT_EQ(midiOutPrepareHeader(hMidiOut, h[i], sizeof(MIDIHDR)), 0u);
        ASSERT_EQ(midiOutLongMsg(hMidiOut, h[i], sizeof(MIDIHDR)), 0u);  // taken: it fails later
    }
    ASSERT_TRUE(
        harness::pump_until([] { return stacked(&CallbackOutputData->headers).size() == 3; }));
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(h[i]->dwFlags & MHDR_DONE);
        EXPECT_EQ((h[i]->dwFlags & MHDR_FAILED) != 0, i < 2);
    }
    EXPECT_EQ(h[0]->reserved, (DWORD_PTR)MIDIERR_NODEVICE);

    // Freed all; told once, of the first, after the last was freed.
    const long blocks = GlobalBlockCount();
    Unsent_told.clear();
    EXPECT_EQ(free_sent_headers(tell_unsent), 3);
    EXPECT_EQ(GlobalBlockCount(), blocks - 6);
    ASSERT_EQ(Unsent_told.size(), 1u);
    EXPECT_EQ(Unsent_told[0].head, "F0 41 10 46 12");
    EXPECT_EQ(Unsent_told[0].err, (MMRESULT)MIDIERR_NODEVICE);
    EXPECT_EQ(Unsent_told[0].n, 2);
}
