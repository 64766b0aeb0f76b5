// flood_test.cpp — a million short messages as fast as a driver thread can
// hand them over, MIDI thru on: no crash, memory within a bound, the input
// queue's overflow flag set, and the program fully usable afterwards.
#include "reliability/rel_fixture.h"

#include <cstdio>
#include <cstring>

#include "shell/kestro.h"

using namespace fx;
using namespace rel;

namespace {

const long FLOOD = 1000000;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool Under_sanitizer = true;
#else
const bool Under_sanitizer = false;
#endif

}  // namespace

TEST_F(WiredTest, MillionNoteFloodWithThruLeavesTheProgramWorking)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(14);
    MIDIthru_active = 1;
    harness::settle();
    const long base = harness::rss_kb();
    ASSERT_GT(base, 0);
    long peak = base;
    long echoed = 0;

    Flooder notes(0x403C90, 1 << 30, 0, FLOOD);
    // The main loop runs all the while, as it would under a stuck keyboard.
    const bool done = harness::pump_until(
        [&] {
            for (const CAPTURED_MSG& m : CaptureTake())
                echoed += !m.is_long;
            peak = std::max(peak, harness::rss_kb());
            return notes.sent() >= FLOOD;
        },
        110000);
    ASSERT_TRUE(done) << notes.sent() << " sent";
    notes.stop();
    CaptureFlush();
    harness::pump_until(
        [&] {
            for (const CAPTURED_MSG& m : CaptureTake())
                echoed += !m.is_long;
            peak = std::max(peak, harness::rss_kb());
            return MidiInputBuffer->count.load() == 0 && UserPromptDepth() == 0;
        },
        20000);
    harness::let_time_pass(200);
    for (const CAPTURED_MSG& m : CaptureTake())
        echoed += !m.is_long;

    EXPECT_EQ(MidiInputBuffer->overflow, 1) << "the flood outran the queue";
    EXPECT_GT(echoed, 0);
    EXPECT_LE(echoed, FLOOD);
    // Everything the flood made room for is given back; what stays is bounded
    // well below what a million queued messages would take.
    const long grew_mb = (peak - base) / 1024;
    RecordProperty("rss_peak_growth_mb", (int)grew_mb);
    RecordProperty("echoed", (int)echoed);
    // A sanitizer holds freed memory back on purpose (ASan's quarantine), so the
    // resident size says nothing about the queues there.
    if (!Under_sanitizer) {
        EXPECT_LT(grew_mb, 32) << "peak resident memory grew by " << grew_mb << " MB";
    }
    // An output that cannot keep up drops echoes; that is no error to show.
    EXPECT_TRUE(box_texts().empty()) << ::testing::PrintToString(box_texts());

    // Usable afterwards: a fetch, the echo, and the menu.
    MidiInputBuffer->overflow = 0;
    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV", 10000)) << ::testing::PrintToString(box_texts());
    EXPECT_EQ(blocks_unlike_sim(), "");
    EXPECT_TRUE(wait_buffers_back());
    CaptureTake();
    CaptureInjectShort(0, 0x403C80);
    ASSERT_TRUE(harness::pump_until([] { return !CapturePeek().empty(); }));
    EXPECT_EQ(CaptureTake()[0].bytes, (Bytes{0x80, 0x3C, 0x40}));
    // What the flood lost at the full queue is counted, and told once.
    harness::take_prompts();
    command(IDM_MIDIERRORS);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    long dropped = -1, long_errors = -1;
    ASSERT_EQ(std::sscanf(box_texts()[0].c_str(), "MIDI errors (incremental): %ld, %ld", &dropped,
                          &long_errors),
              2)
        << box_texts()[0];
    EXPECT_GT(dropped, 0);
    EXPECT_LE(dropped, FLOOD - echoed);
    EXPECT_EQ(long_errors, 0);
    harness::take_prompts();
    command(IDM_MIDIERRORS);
    ASSERT_TRUE(wait_box("MIDI errors (incremental): 0, 0"));
}
