// lost_header_test.cpp — input headers that come back without an event (a SysEx
// without its end byte, one the full queue could not take) go back to their
// device, so a faulty sender cannot use up its buffers.
#include "fixture.h"

TEST_F(MidiTest, BrokenSysexBuffersGoBackToTheirDeviceAndItStillReceives)
{
    ASSERT_EQ(initmidi(), 0);
    std::vector<uint8_t> no_end = harness::hex("F0 41 10 46 12 00 08 20");
    // More broken messages than the device has buffers.
    for (int i = 0; i < 2 * MIDI_IN_BUFFERS; i++) {
        CaptureInjectSysex(0, no_end.data(), no_end.size());
        CaptureFlush();
        ASSERT_TRUE(harness::pump_until([] { return posted_count(WMU_MIDI_LONG_ERROR) == 1; }));
        EXPECT_EQ(rtn_lost_headers(), 1);  // as the main window does
        Posted.clear();
        ASSERT_EQ(CaptureQueuedBuffers(0), MIDI_IN_BUFFERS) << "after broken message " << i;
    }

    std::vector<uint8_t> good = harness::hex("F0 41 10 46 12 00 08 20 00 41 17 F7");
    CaptureInjectSysex(0, good.data(), good.size());
    CaptureFlush();
    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), 1u);
    ASSERT_EQ(ev[0].is_long, 1);
    const MIDIHDR* hdr = (const MIDIHDR*)ev[0].data;
    EXPECT_EQ(std::vector<uint8_t>(hdr->lpData, hdr->lpData + hdr->dwBytesRecorded), good);
}

TEST_F(MidiTest, SysexThatTheFullQueueDropsComesBackAsALongErrorAndItsHeaderReturns)
{
    ASSERT_EQ(initmidi(), 0);
    for (int i = 0; i < MIDI_QUEUE_EVENTS; i++)
        CaptureInjectShort(0, 0x90 | (DWORD)(i % 128) << 8 | 0x40 << 16);
    std::vector<uint8_t> m = harness::hex("F0 41 10 46 12 00 08 20 00 41 17 F7");
    CaptureInjectSysex(0, m.data(), m.size());
    CaptureFlush();
    EXPECT_EQ(MidiInputBuffer->overflow, 1);
    ASSERT_TRUE(harness::pump_until([] { return posted_count(WMU_MIDI_LONG_ERROR) == 1; }, 10000));
    EXPECT_EQ(CaptureQueuedBuffers(0), MIDI_IN_BUFFERS - 1);
    std::vector<LPMIDIHDR> lost = stacked(&CallbackInputData[0]->headers);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0]->dwBytesRecorded, m.size());
    // One input message stands for the whole queue, the dropped event too.
    ASSERT_TRUE(harness::pump_until([] { return posted_count(WMU_MIDI_INPUT) == 1; }));
    EXPECT_FALSE(still_posted(WMU_MIDI_INPUT));

    EXPECT_EQ(rtn_lost_headers(), 1);
    EXPECT_EQ(CaptureQueuedBuffers(0), MIDI_IN_BUFFERS);
    std::vector<midi_event> ev = take_events();
    ASSERT_EQ(ev.size(), (size_t)MIDI_QUEUE_EVENTS);
    for (const midi_event& e : ev)
        ASSERT_EQ(e.is_long, 0);
}

TEST_F(MidiTest, AHeaderNoDeviceOwnsIsLeftAlone)
{
    ASSERT_EQ(initmidi(), 0);
    EXPECT_EQ(rtn_lost_header(nullptr), 1);
    MIDIHDR stranger = {};
    EXPECT_EQ(rtn_lost_header(&stranger), 1);
    EXPECT_EQ(stranger.dwFlags, 0u);
    EXPECT_EQ(CaptureQueuedBuffers(0), MIDI_IN_BUFFERS);
    endmidi();
    EXPECT_EQ(rtn_lost_header(nullptr), 1);
}
