// stream_test.cpp — streams that real set-ups produce: stray SysEx while idle,
// a note flood while the loop is held, a burst of edits. No box nests in another
// of its kind, no input buffer is lost, every output header is freed.
#include "reliability/rel_fixture.h"

#include "appcmd/appmsg.h"
#include "editors/jvmix.h"
#include "platform/uitest.h"
#include "shell/kestro.h"

using namespace fx;
using namespace rel;

namespace {

const char* const Inactive = "got_sysex(): Voice_state is S_INACTIVE";

// A data set for the common block, as a second editor on the cable sends one.
Bytes stray_data_set() { return data_set(0x10, block_addr(0), pattern(0, COMMON_SIZE, 3)); }

void inject(const Bytes& m, int times)
{
    for (int i = 0; i < times; ++i)
        CaptureInjectSysex(0, m.data(), m.size());
    CaptureFlush();
}

// Every input has been handled and every buffer is back with the device.
bool input_settled()
{
    return MidiInputBuffer->count.load() == 0 && CaptureQueuedBuffers(0) == MIDI_IN_BUFFERS;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const int Edit_burst = 20000;  // still twice what the posted queue holds
#else
const int Edit_burst = 100000;
#endif

}  // namespace

TEST_F(WiredTest, StraySysexWhileIdleShowsOneBoxAtATimeAndOneFollowUp)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(4);
    const Bytes stray = stray_data_set();
    ASSERT_EQ(stray.size(), 45u);
    harness::answer({IDOK, "", [&] {
                         inject(stray, 3);
                         harness::pump_until(input_settled);
                     }});
    harness::answer({IDOK, "", [&] {
                         inject(stray, 2);
                         harness::pump_until(input_settled);
                     }});
    inject(stray, 1);
    const std::string follow = std::string(Inactive) + "\n(3 more while this box was open)";
    ASSERT_TRUE(wait_box(follow)) << ::testing::PrintToString(box_texts());
    ASSERT_TRUE(harness::pump_until([] { return UserPromptDepth() == 0 && input_settled(); }));
    EXPECT_EQ(box_texts(), (std::vector<std::string>{Inactive, follow}));

    // Right after the follow-up the stream is only counted.
    inject(stray, 1);
    ASSERT_TRUE(harness::pump_until(input_settled));
    EXPECT_EQ(box_texts().size(), 2u);

    // Nothing of it stays in the way of a fetch.
    harness::take_prompts();
    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV")) << ::testing::PrintToString(box_texts());
    EXPECT_EQ(blocks_unlike_sim(), "");
}

// The loop is held (a slow paint, a drag) while a device floods notes, then a
// SysEx comes: the full queue cannot take it, and its buffer must still come
// back to the device; the SysEx is reported as a long error.
TEST_F(WiredTest, NoteFloodWhileTheLoopIsHeldLosesNoInputBuffer)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(5);
    MIDIthru_active = 0;
    // Well past what the posted queue holds, each delivered before the next lot.
    for (int lot = 0; lot < 5; ++lot) {
        for (int i = 0; i < 5000; ++i)
            CaptureInjectShort(0, 0x403C90);
        CaptureFlush();
    }
    ASSERT_EQ(MidiInputBuffer->count.load(), (DWORD)MIDI_QUEUE_EVENTS);
    inject(stray_data_set(), MIDI_IN_BUFFERS);
    EXPECT_EQ(CaptureQueuedBuffers(0), 0);

    ASSERT_TRUE(harness::pump_until(input_settled, 10000))
        << CaptureQueuedBuffers(0) << " buffers with the device";
    EXPECT_EQ(N_midi_long_errors, MIDI_IN_BUFFERS);
    EXPECT_EQ(box_texts(), std::vector<std::string>{});
    // The notes the full queue dropped are counted too.
    command(IDM_MIDIERRORS);
    char report[64];
    snprintf(report, sizeof report, "MIDI errors (incremental): %d, %d",
             5 * 5000 - MIDI_QUEUE_EVENTS, MIDI_IN_BUFFERS);
    ASSERT_TRUE(wait_box(report)) << ::testing::PrintToString(box_texts());

    // The input still receives SysEx, and a fetch works.
    harness::take_prompts();
    inject(stray_data_set(), 1);
    ASSERT_TRUE(wait_box(Inactive));
    harness::take_prompts();
    MidiInputBuffer->overflow = 0;
    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV")) << ::testing::PrintToString(box_texts());
    EXPECT_EQ(blocks_unlike_sim(), "");
}

// Edits far faster than the instrument takes them, with the loop busy making
// them: every data set's header and buffer is freed once it has gone out.
TEST_F(WiredTest, EditBurstFreesEveryOutputHeader)
{
    harness::settle();
    const long blocks = GlobalBlockCount();
    ASSERT_TRUE(InDialog::run(IDM_MIXER, "Patch   Mixer", [](HWND dlg) {
        // Each scroll sends its step, and its value again when the scroll ends.
        for (int i = 0; i < Edit_burst / 2; ++i)
            ASSERT_TRUE(UiScroll(dlg, IDC_MIX_LEVEL, i % 2 ? SB_LINEUP : SB_LINEDOWN, 0));
        UiKey(dlg, VK_ESCAPE);
    }));
    long sent = 0;
    ASSERT_TRUE(harness::pump_until(
        [&] {
            for (const CAPTURED_MSG& m : CaptureTake())
                sent += m.is_long;
            return GlobalBlockCount() == blocks;
        },
        60000))
        << GlobalBlockCount() - blocks << " blocks left of " << sent << " data sets";
    EXPECT_EQ(sent, Edit_burst);
}
