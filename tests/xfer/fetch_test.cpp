// fetch_test.cpp — "Get Patch from JV" against the simulated instrument: the
// requests on the wire, the image afterwards, and every way a fetch can end.
#include <cstdio>
#include <cstring>
#include <ostream>

#include "app/mmtimer.h"
#include "jv/jverror.h"
#include "midi/mmmidi.h"
#include "xfer/program_fixture.h"

using namespace fx;

namespace {

// Whole messages written out by hand, so that data_request is checked against fixed bytes and not
// only against itself. The common block's request asks for 0x22 = 34 bytes from address 00 08 20
// 00. Its last byte before F7 is the checksum: 08 + 20 + 22 = 4A, and 80 - 4A = 36.
const char* const COMMON_REQUEST = "F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7";
// Asks for 0x75 = 117 bytes, the longest tone, whichever model answers. The checksum wraps at 7
// bits: 08 + 28 + 75 = A5, which leaves 25, and 80 - 25 = 5B.
const char* const TONE1_REQUEST = "F0 41 10 46 11 00 08 28 00 00 00 00 75 5B F7";

// The requests of one undisturbed fetch, in order: block 0 is the common part, blocks 1 to 4 are
// the tones. Nothing here depends on the model, so the same list serves tests on each of the
// simulated instruments.
std::vector<Bytes> expected_requests()
{
    std::vector<Bytes> r;
    for (int b = 0; b < 5; ++b)
        r.push_back(data_request(0x10, block_addr(b), (unsigned)block_count(b)));
    return r;
}

// Builds the text the transfer times box should show from the live Time_stamps. Call it before
// another fetch moves the stamps, or it describes the wrong transfer.
std::string times_text()
{
    char buf[200];
    long d[9];
    // Ten stamps give nine differences. Subtracting as unsigned 32-bit values keeps the result
    // right when the millisecond count wraps: from 0xFFFFFFF0 to 0x00000010 is 32, not a huge
    // negative number.
    for (int i = 0; i < 9; ++i)
        d[i] = (long)(int32_t)((uint32_t)Time_stamps[i + 1] - (uint32_t)Time_stamps[i]);
    snprintf(buf, sizeof buf, "%ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld", d[0], d[1],
             d[2], d[3], d[4], d[5], d[6], d[7], d[8]);
    return buf;
}

}  // namespace

// ------------------------------------------------------------ complete fetches
struct ModelCase {
    jvsim_model model;
    // Data bytes the model sends for one tone. Shorter tones leave the end of the 117-byte tone in
    // the image without data of its own.
    int tone_size;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.tone_size << "-byte tones"; }

// ProgramTest brings the running program and the simulator link; the second base only adds
// GetParam(), so each model gets a fresh fixture.
class FetchModel : public ProgramTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(FetchModel, FiveRequestsFiveRepliesAndTheImageEqualsTheInstrument)
{
    const ModelCase c = GetParam();
    attach_sim(c.model);
    // Checks the table against the simulator first: with a wrong size here, the loops below would
    // compare the wrong range of each tone.
    ASSERT_EQ(jvsim_tone_size(link_.sim), c.tone_size);
    load_sim_pattern(3);
    // Non-zero where a short tone leaves nothing, so the clearing shows.
    for (int t = 1; t <= 4; ++t) {
        Default_patch.pbuf[t].memloc[115] = 0x55;
        Default_patch.pbuf[t].memloc[116] = 0x55;
    }

    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV"));

    EXPECT_EQ(box_texts(), std::vector<std::string>{"Patch received from JV"});
    EXPECT_EQ(Voice_state, S_INACTIVE);
    std::vector<Bytes> sent = harness::sent_long();
    // Comparing the whole list shows both the order and that no request was repeated. sent_long()
    // also empties the record, hence the local copy for the checks that follow.
    EXPECT_EQ(sent, expected_requests());
    // An ASSERT, because sent[0] and sent[1] are read next and a shorter list would be indexed
    // past its end.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(harness::hex(sent[0]), COMMON_REQUEST);
    EXPECT_EQ(harness::hex(sent[1]), TONE1_REQUEST);
    EXPECT_EQ(link_.replies.load(), 5);

    EXPECT_EQ(image_block(0), sim_block(0));
    for (int t = 1; t <= 4; ++t) {
        SCOPED_TRACE(t);
        // Only the bytes this model really sends are compared; the rest of the tone is checked
        // separately below.
        EXPECT_EQ(image_block(t, c.tone_size), sim_block(t));
        // For the 115-byte model this covers offsets 115 and 116, both set to 0x55 above, so a
        // zero proves that the fetch cleared them. For 116 it covers only offset 116, and for 117
        // the loop does not run, as data fills the whole tone.
        for (int k = c.tone_size; k < TONE_SIZE; ++k)
            EXPECT_EQ(Default_patch.pbuf[t].memloc[k], 0) << "offset " << k;
        EXPECT_EQ(Default_patch.pbuf[t].memloc[TONE_SIZE], 0) << "spare byte";
    }
    EXPECT_TRUE(wait_buffers_back());
}

// The generator turns the size into the last part of the test's name, such as 115. GoogleTest
// needs these names to be unique within the suite, so two cases with the same tone size would
// clash.
INSTANTIATE_TEST_SUITE_P(Models, FetchModel,
                         ::testing::Values(ModelCase{JVSIM_JV80, 115}, ModelCase{JVSIM_JV880, 116},
                                           ModelCase{JVSIM_JV1000, 117}),
                         [](const auto& info) { return std::to_string(info.param.tone_size); });

TEST_F(ProgramTest, TransferTimesAfterAFetchShowLatenciesAndThePauses)
{
    attach_sim(JVSIM_JV880);
    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV"));
    // Drops the "Patch received" box, so that box_texts()[0] below is the box with the times.
    harness::take_prompts();

    command(IDM_XFERTIMES);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    std::string text = box_texts()[0];
    EXPECT_EQ(text, times_text());
    long d[9];
    // Reads the numbers back out of the shown text, so the limits below apply to what the user
    // sees. A return of 9 means that each field was there and numeric.
    ASSERT_EQ(sscanf(text.c_str(), "%ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld", &d[0],
                     &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &d[8]),
              9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(d[i], 0);
        EXPECT_LT(d[i], 5000);
        // The stamps alternate between request and reply. Even entries are therefore the five
        // latencies, and odd ones the four pauses: d[0] is the wait for the common block, d[1] the
        // pause before tone 1 is asked for.
        if (i % 2 == 1) {
            EXPECT_GE(d[i], 25) << "the pause between a reply and the next request";
        }
    }
}

TEST_F(ProgramTest, TransferTimesBeforeAnyFetchShowNineZeros)
{
    command(IDM_XFERTIMES);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    // Spelled out instead of calling times_text(), so the box's layout is also checked against
    // something that does not come from the stamps.
    EXPECT_EQ(box_texts(), std::vector<std::string>{"0,  0,  0,  0,  0,  0,  0,  0,  0"});
    EXPECT_EQ(harness::prompts()[0].caption, "RI Zazuv Udavar Message");
}

// A duplicated reply arrives while the first copy is still being handled: the
// fetch goes on block by block, and nothing lands in the wrong tone.
TEST_F(ProgramTest, DuplicatedRepliesDoNotSkipABlock)
{
    attach_sim(JVSIM_JV1000);
    load_sim_pattern(9);
    jvsim_faults f;
    f.twice = true;
    set_faults(f);

    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV"));
    // Leaves time for the second copy of the last reply, which can arrive after the fetch has
    // ended.
    harness::let_time_pass(300);

    EXPECT_EQ(harness::sent_long(), expected_requests());
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(image_block(b), sim_block(b)) << "block " << b;
    std::vector<std::string> boxes = box_texts();
    // Counts just this text instead of comparing the whole list: a copy that arrives once the
    // fetch is over meets an idle program, which may report it in a box of its own.
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Patch received from JV"), 1);
    EXPECT_EQ(Voice_state, S_INACTIVE);
}

// ------------------------------------------------------------ a silent instrument
TEST_F(ProgramTest, SilentInstrumentIsAskedThreeTimesThenGivenUp)
{
    attach_sim(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    // Starts at a value no correct run gives, so the check below also fails if the callback never
    // ran.
    size_t sent_when_first_box = 99;
    // The callback runs while the first retry box is still open. CapturePeek() looks without
    // emptying the record, so sent_long() still finds all three requests later.
    harness::answer({IDOK, "", [&] { sent_when_first_box = CapturePeek().size(); }});

    command(IDM_GET);
    ASSERT_TRUE(wait_box("sysex_timeout(): No JV response, state is 0"));

    EXPECT_EQ(box_texts(), (std::vector<std::string>{
                               "sysex_timeout(): Retry state 0", "sysex_timeout(): Retry state 0",
                               "sysex_timeout(): No JV response, state is 0"}));
    EXPECT_EQ(sent_when_first_box, 1u) << "the retry goes out after the box is closed";
    std::vector<Bytes> sent = harness::sent_long();
    // One request and two retries. The third timeout gives up instead of sending again, which is
    // why three boxes go with three requests.
    ASSERT_EQ(sent.size(), 3u);
    for (const Bytes& m : sent)
        EXPECT_EQ(harness::hex(m), COMMON_REQUEST);
    EXPECT_EQ(Voice_state, S_INACTIVE);
    EXPECT_EQ(SysexRetries, 0);
    EXPECT_EQ(SysexTimerID, 0u);

    // Nothing more comes: no timeout is left armed.
    harness::let_time_pass(500);
    EXPECT_EQ(box_texts().size(), 3u);
    EXPECT_TRUE(harness::sent_long().empty());
}

TEST_F(ProgramTest, InstrumentFallingSilentMidwayKeepsTheBlocksAlreadyIn)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(5);
    // The state in the box texts is the number of the block being waited for, so silence after two
    // answers stops the fetch in state 2.
    link_.answer_requests = 2;  // common and tone 1 only
    // Taken before the fetch starts, to show later that a block which was never answered keeps its
    // old contents.
    const Bytes old_tone2 = image_block(2);

    command(IDM_GET);
    ASSERT_TRUE(wait_box("sysex_timeout(): No JV response, state is 2"));

    EXPECT_EQ(box_texts(), (std::vector<std::string>{
                               "sysex_timeout(): Retry state 2", "sysex_timeout(): Retry state 2",
                               "sysex_timeout(): No JV response, state is 2"}));
    std::vector<Bytes> sent = harness::sent_long();
    std::vector<Bytes> want = expected_requests();
    // Two answered requests plus three attempts at tone 2. The blocks already received are not
    // asked for again.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], want[0]);
    EXPECT_EQ(sent[1], want[1]);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(sent[i], want[2]);
    EXPECT_EQ(image_block(0), sim_block(0));
    EXPECT_EQ(image_block(1, 116), sim_block(1));
    EXPECT_EQ(image_block(2), old_tone2);
}

// The retry box runs a nested loop: what happens while it is open decides, and
// the retry must not go out on top of it.
TEST_F(ProgramTest, ReplyWhileTheRetryBoxIsOpenCarriesTheFetchOn)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(6);
    // The simulator skips only the first request, so the timeout opens a retry box; the callback
    // then supplies the missing reply by hand, and the simulator answers the remaining four.
    link_.ignore_first = 1;
    harness::answer({IDOK, "", [&] {
                         Bytes reply = data_set(0x10, block_addr(0), sim_block(0));
                         CaptureInjectSysex(0, reply.data(), reply.size());
                         // Keeps the box open until the reply has been handled and the state has
                         // moved from 0 to 1. Only then does the timeout code continue, and it
                         // must notice that its retry is no longer wanted.
                         harness::pump_until([] { return Voice_state == 1; });
                     }});

    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV"));
    harness::let_time_pass(400);

    EXPECT_EQ(box_texts(), (std::vector<std::string>{"sysex_timeout(): Retry state 0",
                                                     "Patch received from JV"}));
    EXPECT_EQ(harness::sent_long(), expected_requests()) << "no retry after the reply";
    // This model sends 116 bytes a tone, so the image's last tone byte is left out of the
    // comparison; the common block keeps its own size.
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(image_block(b, b == 0 ? COMMON_SIZE : 116), sim_block(b)) << "block " << b;
}

TEST_F(ProgramTest, FetchAbandonedWhileTheRetryBoxIsOpenSendsNoRetry)
{
    attach_sim(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    // Two more commands from inside the retry box abandon the fetch. When the box closes, the
    // interrupted timeout code finds the state inactive and must neither send nor arm anything.
    harness::answer({IDOK, "", [&] {
                         command(IDM_GET);
                         command(IDM_GET);
                         harness::pump_until([] { return Voice_state == S_INACTIVE; });
                     }});

    command(IDM_GET);
    ASSERT_TRUE(wait_box("get_JV_voice():  Voice retrys exceed limit"));
    harness::let_time_pass(500);

    std::vector<std::string> boxes = box_texts();
    // The outer retry box comes first, then the four boxes that abandoning a fetch shows: two "in
    // progress" texts, the transfer times, and the limit message.
    ASSERT_EQ(boxes.size(), 5u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], "sysex_timeout(): Retry state 0");
    EXPECT_EQ(boxes[4], "get_JV_voice():  Voice retrys exceed limit");
    EXPECT_EQ(harness::sent_long().size(), 1u);
    EXPECT_EQ(Voice_state, S_INACTIVE);
}

TEST_F(ProgramTest, ReplyWhileTheNoResponseBoxIsOpenFindsTheFetchOver)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(4);
    // Leaves the first request and both retries unanswered, so the third timeout gives up.
    link_.ignore_first = 3;
    // Answers are used up one per box, in order. These two close the retry boxes, so that the
    // third, with the callback, meets the "No JV response" box.
    harness::answer({IDOK, "", nullptr});
    harness::answer({IDOK, "", nullptr});
    harness::answer({IDOK, "", [&] {
                         Bytes reply = data_set(0x10, block_addr(0), sim_block(0));
                         CaptureInjectSysex(0, reply.data(), reply.size());
                         // The late reply is handled while the box is still open. It must already
                         // count as idle input, which means the state has to be reset before the
                         // box is shown, not after.
                         harness::pump_until(
                             [] { return box_shown("got_sysex(): Voice_state is S_INACTIVE"); });
                     }});
    const Bytes before = image_snapshot();

    command(IDM_GET);
    ASSERT_TRUE(wait_box("got_sysex(): Voice_state is S_INACTIVE"));
    harness::let_time_pass(400);

    EXPECT_EQ(box_texts(), (std::vector<std::string>{"sysex_timeout(): Retry state 0",
                                                     "sysex_timeout(): Retry state 0",
                                                     "sysex_timeout(): No JV response, state is 0",
                                                     "got_sysex(): Voice_state is S_INACTIVE"}));
    EXPECT_EQ(harness::sent_long().size(), 3u);
    EXPECT_EQ(image_snapshot(), before);
}

// ------------------------------------------------------------ wrong replies
struct BadReply {
    const char* name;
    // What the simulator does wrong; the other faults keep their defaults.
    jvsim_faults faults;
    // The complete text of the one box expected, compared exactly, including the state and the hex
    // value.
    const char* box;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }

// Makes a default set of faults with one change, so that a table entry can be written as a single
// expression. It takes a plain function pointer, so the lambdas passed in cannot capture anything.
jvsim_faults with(void (*set)(jvsim_faults&))
{
    jvsim_faults f;
    set(f);
    return f;
}

class WrongReply : public ProgramTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(WrongReply, EndsTheFetchInStateZeroAndLeavesTheImageAlone)
{
    attach_sim(JVSIM_JV1000);
    load_sim_pattern(7);
    set_faults(GetParam().faults);
    // A copy of the image from before the fetch, since a rejected reply must not change even part
    // of it.
    const Bytes before = image_snapshot();

    command(IDM_GET);
    ASSERT_TRUE(wait_box(GetParam().box)) << ::testing::PrintToString(box_texts());

    EXPECT_EQ(box_texts(), std::vector<std::string>{GetParam().box});
    EXPECT_EQ(image_snapshot(), before);
    EXPECT_EQ(Voice_state, S_INACTIVE);
    // Unlike silence, a wrong reply is not retried: the single request stays the only one.
    EXPECT_EQ(harness::sent_long().size(), 1u);
    EXPECT_TRUE(wait_buffers_back());
    // The fetch is over: no retry follows.
    harness::let_time_pass(400);
    EXPECT_EQ(box_texts().size(), 1u);
}

// other_size counts data bytes, while the box shows the whole message, which has 11 more around
// the data: 49 + 11 = 60 = 0x3c, and 115 + 11 = 126 = 0x7e. The case names become parts of test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, WrongReply,
    ::testing::Values(BadReply{"OtherDevice", with([](jvsim_faults& f) { f.other_device = 0x11; }),
                               "Invalid SYSEX Patch data!  State 0, eflags: 0x8"},
                      BadReply{"BadChecksum", with([](jvsim_faults& f) { f.bad_checksum = true; }),
                               "Invalid SYSEX Patch data!  State 0, eflags: 0x40"},
                      BadReply{"SixtyBytes", with([](jvsim_faults& f) { f.other_size = 49; }),
                               "Invalid SYSEX Patch data!  State 0, size: 0x3c"},
                      // Tone-sized replies to the common request would not fit its 34 bytes.
                      BadReply{"ToneSized126", with([](jvsim_faults& f) { f.other_size = 115; }),
                               "Invalid SYSEX Patch data!  State 0, size: 0x7e"},
                      BadReply{"ToneSized127", with([](jvsim_faults& f) { f.other_size = 116; }),
                               "Invalid SYSEX Patch data!  State 0, size: 0x7f"},
                      BadReply{"ToneSized128", with([](jvsim_faults& f) { f.other_size = 117; }),
                               "Invalid SYSEX Patch data!  State 0, size: 0x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// A common-sized reply to a tone request fills the first 34 bytes of the tone.
TEST_F(ProgramTest, CommonSizedReplyDuringATonePadsTheToneWithZeros)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(2);
    link_.answer_requests = 1;
    command(IDM_GET);
    // The second message sent is the request for tone 1. Waiting for it ensures that the reply
    // below meets a fetch in state 1 and is not taken for the common block.
    ASSERT_TRUE(harness::pump_until([] { return CapturePeek().size() >= 2; }));
    // The instrument went quiet after the common block; answer tone 1 by hand.
    Bytes reply = data_set(0x10, block_addr(1), pattern(9, COMMON_SIZE, 1));
    CaptureInjectSysex(0, reply.data(), reply.size());
    // State 2 shows that the short reply was accepted and the fetch moved on to the next tone.
    ASSERT_TRUE(harness::pump_until([] { return Voice_state == 2; }));

    Bytes tone1 = image_block(1);
    EXPECT_EQ(Bytes(tone1.begin(), tone1.begin() + COMMON_SIZE), pattern(9, COMMON_SIZE, 1));
    // The remaining 117 - 34 = 83 bytes must be zero, not left over from the tone that was there
    // before.
    EXPECT_EQ(Bytes(tone1.begin() + COMMON_SIZE, tone1.end()), Bytes(TONE_SIZE - COMMON_SIZE, 0));
}

// ------------------------------------------------------------ the command again
TEST_F(ProgramTest, GetTwiceDuringAFetchAbandonsIt)
{
    attach_sim(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    // With every timeout slot taken the fetch can only wait: nothing but the
    // commands below can end it.
    std::vector<UINT_PTR> held;
    // Takes timeout slots until timeoutSet returns 0, which means none is left. The callbacks do
    // nothing, and the ids are kept so the slots can be given back.
    for (UINT_PTR id; (id = timeoutSet(
                           10000, 5, [](DWORD_PTR) {}, 0, 0)) != 0;)
        held.push_back(id);
    ASSERT_FALSE(held.empty());

    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until([] { return CapturePeek().size() == 1; }));
    // Zero confirms that the fetch got no timeout of its own, so no retry box can mix with the
    // boxes checked below.
    EXPECT_EQ(SysexTimerID, 0u);
    command(IDM_GET);
    command(IDM_GET);
    ASSERT_TRUE(wait_box("get_JV_voice():  Voice retrys exceed limit"));

    // The second command only reports the transfer in progress. The third reports it again, shows
    // the times so far and then gives the fetch up.
    EXPECT_EQ(box_texts(), (std::vector<std::string>{
                               "get_JV_voice():  Transfer is in progress, state is 0",
                               "get_JV_voice():  Transfer is in progress, state is 0", times_text(),
                               "get_JV_voice():  Voice retrys exceed limit"}));
    EXPECT_EQ(Voice_state, S_INACTIVE);
    EXPECT_EQ(GetVoiceRetries, 0);
    EXPECT_EQ(harness::sent_long().size(), 1u);

    // Gives the slots back before the next fetch, which needs one for its own reply timeout.
    for (UINT_PTR id : held)
        timeoutCancel(id);
    // Idle again: the next command starts a new fetch.
    harness::take_prompts();
    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until([] { return CapturePeek().size() == 1; }));
    EXPECT_EQ(harness::hex(harness::sent_long()[0]), COMMON_REQUEST);
    EXPECT_EQ(Voice_state, 0);
}

TEST_F(ProgramTest, AbandonedFetchsTimeoutFiresWhenIdle)
{
    attach_sim(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);

    command(IDM_GET);
    command(IDM_GET);
    command(IDM_GET);
    // Abandoning a fetch leaves its timeout armed. When it fires, the state is already -1, so it
    // reports that and sends nothing.
    ASSERT_TRUE(wait_box("sysex_timeout(): Voice_state (-1) - Out Of Range"));

    std::vector<std::string> boxes = box_texts();
    ASSERT_EQ(boxes.size(), 5u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[3], "get_JV_voice():  Voice retrys exceed limit");
    EXPECT_EQ(boxes[4], "sysex_timeout(): Voice_state (-1) - Out Of Range");
    EXPECT_EQ(Voice_state, S_INACTIVE);
    EXPECT_EQ(harness::sent_long().size(), 1u) << "no retry of an abandoned fetch";
}

// A new fetch started before the abandoned one's timeout fired owns the only
// reply timeout: the old one must not cut into it.
TEST_F(ProgramTest, NewFetchRightAfterAnAbandonedOneRunsWithoutStrayRetries)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(8);
    link_.ignore_first = 1;

    // The first command starts a fetch whose request is ignored, the second and third abandon it,
    // and the fourth starts the new one.
    for (int i = 0; i < 4; ++i)
        command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV"));
    harness::let_time_pass(500);

    std::vector<std::string> boxes = box_texts();
    ASSERT_EQ(boxes.size(), 5u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[3], "get_JV_voice():  Voice retrys exceed limit");
    EXPECT_EQ(boxes[4], "Patch received from JV");
    std::vector<Bytes> want = expected_requests();
    // The common request goes out twice, once for each fetch, so six messages are expected. A
    // seventh would be a retry caused by the old timeout.
    want.insert(want.begin(), want[0]);
    EXPECT_EQ(harness::sent_long(), want);
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(image_block(b, b == 0 ? COMMON_SIZE : 116), sim_block(b)) << "block " << b;
}

// ------------------------------------------------------------ input while idle
TEST_F(ProgramTest, SysexWhileIdleIsReportedAndItsBufferGoesBack)
{
    Bytes m = data_set(0x10, block_addr(0), pattern(0, COMMON_SIZE, 4));
    const Bytes before = image_snapshot();
    // No simulator is attached and no fetch was started; the message itself is well formed, so
    // only the idle state can be the reason for turning it away.
    CaptureInjectSysex(0, m.data(), m.size());
    ASSERT_TRUE(wait_box("got_sysex(): Voice_state is S_INACTIVE"));
    EXPECT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(image_snapshot(), before);
    EXPECT_TRUE(wait_buffers_back());
}

// ------------------------------------------------------------ MIDI thru
TEST_F(ProgramTest, ThruOnEchoesShortMessagesAlsoDuringAFetch)
{
    attach_sim(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    // A short message is packed with the status in the lowest byte: 0x7F3C90 goes out as 90 3C 7F.
    CaptureInjectShort(0, 0x7F3C90);  // note on, middle C
    ASSERT_TRUE(harness::pump_until([] { return !CapturePeek().empty(); }));
    // sent_all() empties the record, so the counts after the fetch starts do not include this
    // note.
    std::vector<CAPTURED_MSG> sent = harness::sent_all();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].is_long);
    EXPECT_EQ(harness::hex(sent[0].bytes), "90 3C 7F");

    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until([] { return Voice_state == 0; }));
    CaptureInjectShort(0, 0x003C80);  // note off
    // The request is already in the record, so waiting for it to be non-empty would return at
    // once; the wait looks for a short message instead.
    ASSERT_TRUE(harness::pump_until([] {
        std::vector<CAPTURED_MSG> m = CapturePeek();
        return std::any_of(m.begin(), m.end(), [](const CAPTURED_MSG& c) { return !c.is_long; });
    }));
    sent = harness::sent_all();
    // Exactly the request and the echoed note off, in the order they were sent: the fetch neither
    // holds back nor swallows the thru message.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].is_long);
    EXPECT_EQ(harness::hex(sent[1].bytes), "80 3C 00");
    EXPECT_TRUE(box_texts().empty());
}

TEST_F(ProgramTest, ThruOffDropsShortMessages)
{
    MIDIthru_active = 0;
    CaptureInjectShort(0, 0x7F3C90);
    CaptureInjectShort(0, 0x0040B0);
    // Makes the driver deliver both messages before the wait; otherwise an empty record could
    // simply mean that they had not arrived yet.
    CaptureFlush();
    harness::let_time_pass(200);
    EXPECT_TRUE(harness::sent_all().empty());
    EXPECT_TRUE(box_texts().empty());
}

TEST_F(ProgramTest, ThruFailureIsReportedWithTheDriversText)
{
    // The expected wording is asked of the driver, so the test does not depend on how it phrases
    // this error.
    char driver_text[MAXERRORLENGTH] = "";
    midiOutGetErrorText(MMSYSERR_NOMEM, driver_text, sizeof driver_text);
    // Makes the driver refuse the short message that thru tries to send, with the same error code
    // whose text was read above.
    CaptureRefuse(CAP_OUT_SHORTMSG, MMSYSERR_NOMEM);
    CaptureInjectShort(0, 0x7F3C90);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    EXPECT_EQ(box_texts()[0],
              std::string("got_MIDI_input():  midiOutShortMsg() error - ") + driver_text);
}
