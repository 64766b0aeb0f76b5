// stream_box_test.cpp — boxes a stream of input can raise: one of a kind at a
// time, one follow-up that counts what came meanwhile, then quiet for a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appglobals.h"
#include "jv/jverror.h"
#include "platform/mmsystem.h"
#include "platform/testclock.h"
#include "support/harness.h"

namespace {

class StreamBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppHInstance = harness::init(1);
        harness::take_prompts();
        harness::clear_answers();
    }
};

struct StreamCase {
    int kind;
    const char* text;
};

const StreamCase Cases[] = {
    {SB_SYSEX_INACTIVE, "got_sysex(): Voice_state is S_INACTIVE"},
    {SB_NOT_DONE, "got_MIDI_input(): MHDR_DONE not set in dwFlags"},
    {SB_SYSEX_RANGE, "got_sysex(): Voice_state (9) - Out Of Range"},
    {SB_TIMEOUT_RANGE, "sysex_timeout(): Voice_state (-1) - Out Of Range"},
};

std::string follow_up(const char* text, int more)
{
    return std::string(text) + "\n(" + std::to_string(more) + " more while this box was open)";
}

}  // namespace

TEST_F(StreamBoxes, OneBoxOfAKindAtATimeThenOneFollowUpThenOnlyCounted)
{
    for (const StreamCase& c : Cases) {
        SCOPED_TRACE(c.text);
        // Three more while the first box is open (their own texts are not shown:
        // the follow-up repeats the first one's), two while the follow-up is.
        harness::answer({IDOK, "", [&c] {
                             for (int i = 0; i < 3; ++i)
                                 stream_logger(c.kind, "another text of the same kind");
                         }});
        harness::answer({IDOK, "", [&c] {
                             stream_logger(c.kind, c.text);
                             stream_logger(c.kind, c.text);
                         }});
        stream_logger(c.kind, c.text);
        EXPECT_EQ(harness::take_box_texts(),
                  (std::vector<std::string>{c.text, follow_up(c.text, 3)}));
        // Within a second of the last one: counted, no box.
        stream_logger(c.kind, c.text);
        EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});
    }
}

TEST_F(StreamBoxes, ABoxClosedWithNothingMeanwhileNeedsNoFollowUpAndTheNextOneShows)
{
    for (const StreamCase& c : Cases) {
        stream_logger(c.kind, c.text);
        stream_logger(c.kind, c.text);
        EXPECT_EQ(harness::take_box_texts(), (std::vector<std::string>{c.text, c.text}));
    }
}

TEST_F(StreamBoxes, KindsAreCountedApart)
{
    // Inside an open S_INACTIVE box, a box of another kind still shows, and it
    // does not count towards the first one's follow-up.
    harness::answer({IDOK, "", [] {
                         stream_logger(SB_NOT_DONE, Cases[1].text);
                         stream_logger(SB_SYSEX_INACTIVE, Cases[0].text);
                     }});
    stream_logger(SB_SYSEX_INACTIVE, Cases[0].text);
    EXPECT_EQ(harness::take_box_texts(), (std::vector<std::string>{Cases[0].text, Cases[1].text,
                                                                   follow_up(Cases[0].text, 1)}));
}

TEST_F(StreamBoxes, AfterAQuietSecondTheNextOneGetsItsBoxAgain)
{
    harness::answer({IDOK, "", [] { stream_logger(SB_SYSEX_INACTIVE, Cases[0].text); }});
    stream_logger(SB_SYSEX_INACTIVE, Cases[0].text);
    ASSERT_EQ(harness::take_box_texts().size(), 2u);

    // A stream that keeps coming keeps the boxes away (the clock skips the
    // tenth of a second between messages)...
    for (int i = 0; i < 15; ++i) {
        TimerSkip(100);
        stream_logger(SB_SYSEX_INACTIVE, Cases[0].text);
    }
    harness::settle();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});
    // ... a pause shorter than a second only starts the quiet second again...
    TimerSkip(900);
    stream_logger(SB_SYSEX_INACTIVE, Cases[0].text);
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});
    // ... and once it has paused for a second, the next one is told again.
    TimerSkip(1000);
    stream_logger(SB_SYSEX_INACTIVE, Cases[0].text);
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{Cases[0].text});
}

// Where a box is gone as soon as it is shown (kestro-cli's lines), the first of
// each kind is held open for the whole command: the rest are counted, and the
// release says how many came for each kind that came again.
TEST_F(StreamBoxes, HeldFirstBoxesCountTheRestUntilReleasedThenSayHowMany)
{
    stream_boxes_hold(TRUE);
    for (int i = 0; i < 4; ++i)
        stream_logger(Cases[0].kind, Cases[0].text);
    stream_logger(Cases[1].kind, Cases[1].text);
    stream_logger_fmt(SB_SYSEX_RANGE, "got_sysex(): Voice_state (%d) - Out Of Range", 9);
    stream_logger_fmt(SB_SYSEX_RANGE, "got_sysex(): Voice_state (%d) - Out Of Range", 7);
    EXPECT_EQ(harness::take_box_texts(),
              (std::vector<std::string>{Cases[0].text, Cases[1].text, Cases[2].text}));

    stream_boxes_release();
    EXPECT_EQ(harness::take_box_texts(),
              (std::vector<std::string>{std::string(Cases[0].text) + " (3 more)",
                                        std::string(Cases[2].text) + " (1 more)"}));
    // Released, each box is one on screen again: shown, and closed when answered.
    stream_logger(Cases[1].kind, Cases[1].text);
    stream_logger(Cases[1].kind, Cases[1].text);
    EXPECT_EQ(harness::take_box_texts(), (std::vector<std::string>{Cases[1].text, Cases[1].text}));
}
