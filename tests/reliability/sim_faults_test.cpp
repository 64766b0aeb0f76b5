// sim_faults_test.cpp — "Get Patch from JV" against an instrument that
// misbehaves: late, doubled and unterminated replies, and floods of active
// sensing and notes while the fetch runs. Each fetch completes or ends with its
// box, the image holds only blocks that passed the checks, and the program
// works on afterwards.
#include "reliability/rel_fixture.h"

#include "appcmd/appmsg.h"
#include "shell/kestro.h"

using namespace fx;
using namespace rel;

namespace {

std::vector<std::string> boxes_except(const std::vector<std::string>& all,
                                      const std::vector<std::string>& prefixes)
{
    std::vector<std::string> rest;
    for (const std::string& t : all) {
        bool skip = false;
        for (const std::string& p : prefixes)
            skip = skip || t.rfind(p, 0) == 0;
        if (!skip)
            rest.push_back(t);
    }
    return rest;
}

}  // namespace

// Replies that come after the reply timeout cross the retries: the late answer
// to the first request of a block arrives once the next block has been asked
// for. It must not be taken for that block.
TEST_F(WiredTest, RepliesLaterThanTheTimeoutStillFillEachBlockWithItsOwnData)
{
    attach_wired_sim(JVSIM_JV880);
    load_sim_pattern(5);
    jvsim_faults f;
    f.late_ms = 260;  // the reply timeout is 200 ms
    set_faults(f);

    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until(fetch_ended, 20000)) << ::testing::PrintToString(box_texts());
    harness::let_time_pass(800);  // the answers to the retries come in after the end

    EXPECT_TRUE(box_shown("Patch received from JV")) << ::testing::PrintToString(box_texts());
    // Retries on the way, and answers to them after the fetch: nothing else.
    EXPECT_EQ(boxes_except(box_texts(), {"sysex_timeout(): Retry state ",
                                         "got_sysex(): Voice_state is S_INACTIVE"}),
              std::vector<std::string>{"Patch received from JV"});
    EXPECT_EQ(blocks_unlike_sim(), "");
    EXPECT_EQ(Voice_state, S_INACTIVE);
    EXPECT_TRUE(wait_buffers_back());
}

// On a real wire a doubled tone reply (41 ms) is still arriving when the 25 ms
// pause is over and the next tone has been asked for.
TEST_F(WiredTest, DoubledRepliesOnTheWireDoNotShiftTheTones)
{
    attach_wired_sim(JVSIM_JV1000);
    load_sim_pattern(6);
    jvsim_faults f;
    f.twice = true;
    set_faults(f);

    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV", 10000)) << ::testing::PrintToString(box_texts());
    harness::let_time_pass(300);

    EXPECT_EQ(boxes_except(box_texts(), {"got_sysex(): Voice_state is S_INACTIVE"}),
              std::vector<std::string>{"Patch received from JV"});
    EXPECT_EQ(blocks_unlike_sim(), "");
    EXPECT_EQ(harness::sent_long().size(), 5u) << "one request a block, no retry";
    EXPECT_TRUE(wait_buffers_back());
}

// A reply without its end byte reaches the program as a broken buffer. After
// more of them than the input has buffers, a good instrument is fetched as usual.
TEST_F(WiredTest, RepliesWithoutEndByteEndTheFetchAndUseUpNoBuffer)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(8);
    jvsim_faults f;
    f.no_f7 = true;
    set_faults(f);
    const Bytes before = image_snapshot();
    const long long_errors = N_midi_long_errors;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        command(IDM_GET);
        ASSERT_TRUE(wait_box("sysex_timeout(): No JV response, state is 0"));
        EXPECT_EQ(box_texts(),
                  (std::vector<std::string>{"sysex_timeout(): Retry state 0",
                                            "sysex_timeout(): Retry state 0",
                                            "sysex_timeout(): No JV response, state is 0"}));
        EXPECT_EQ(image_snapshot(), before);
        EXPECT_TRUE(wait_buffers_back()) << CaptureQueuedBuffers(0) << " buffers";
        harness::take_prompts();
    }
    EXPECT_EQ(N_midi_long_errors - long_errors, 6);

    set_faults(jvsim_faults{});
    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV")) << ::testing::PrintToString(box_texts());
    EXPECT_EQ(blocks_unlike_sim(), "");
}

// Active sensing every few hundred microseconds is neither queued nor echoed.
TEST_F(WiredTest, ActiveSensingFloodDuringAFetchChangesNothing)
{
    attach_wired_sim(JVSIM_JV880);
    load_sim_pattern(9);
    MIDIthru_active = 1;
    Flooder sensing(0xFE, 16, 200);

    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV", 10000)) << ::testing::PrintToString(box_texts());
    sensing.stop();
    EXPECT_GT(sensing.sent(), 100);

    EXPECT_EQ(box_texts(), std::vector<std::string>{"Patch received from JV"});
    EXPECT_EQ(blocks_unlike_sim(), "");
    for (const CAPTURED_MSG& m : CaptureTake())
        EXPECT_TRUE(m.is_long) << "a short message went out";
    EXPECT_EQ(MidiInputBuffer->overflow, 0);
}

// Notes sent far faster than a MIDI cable carries them during a fetch, MIDI thru
// on: the queue overflows and drops replies. The fetch still ends, with its
// result or its box; the image takes only whole blocks of the instrument; the
// next fetch in quiet works.
TEST_F(WiredTest, NoteFloodDuringAFetchEndsItCleanlyAndTheNextFetchWorks)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(10);
    MIDIthru_active = 1;
    const Bytes before = image_snapshot();
    const std::vector<Bytes> sim = sim_blocks();
    {
        Flooder notes(0x7F3C90, 64, 200);
        command(IDM_GET);
        ASSERT_TRUE(harness::pump_until(
            [] {
                CaptureTake();  // what thru sent: keep the record small
                return fetch_ended();
            },
            60000))
            << ::testing::PrintToString(box_texts());
        notes.stop();
        EXPECT_GT(notes.sent(), 1000);
    }
    harness::pump_until([] { return Voice_state == S_INACTIVE; }, 5000);
    harness::let_time_pass(500);  // the flood is over: nothing more may come of it
    EXPECT_EQ(Voice_state, S_INACTIVE);
    EXPECT_TRUE(blocks_old_or_instruments(before, sim, jvsim_tone_size(link_.sim)));
    EXPECT_TRUE(wait_buffers_back(5000)) << CaptureQueuedBuffers(0) << " buffers";

    harness::take_prompts();
    CaptureTake();
    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV", 10000)) << ::testing::PrintToString(box_texts());
    EXPECT_EQ(blocks_unlike_sim(), "");
}
