// driver_faults_test.cpp — the MIDI driver refusing to prepare or send, no
// memory for a header, and the timeout pool used up: each failure is told
// with its text, nothing hangs, and the program works again afterwards.
#include "reliability/rel_fixture.h"

#include <algorithm>

#include "app/mmtimer.h"
#include "jv/jvsysex.h"
#include "shell/kestro.h"

using namespace fx;
using namespace rel;

namespace {

// The driver's text for an error code, as the program fetches it.
std::string out_error_text(MMRESULT err)
{
    char text[MAXERRORLENGTH] = "";
    midiOutGetErrorText(err, text, sizeof text);
    return text;
}

struct RefusedCall {
    const char* name;
    CAPTURE_CALL call;
    MMRESULT err;
    const char* prefix;  // the box before the driver's text
};
inline void PrintTo(const RefusedCall& c, std::ostream* os) { *os << c.name; }

class RefusedRequest : public WiredTest, public ::testing::WithParamInterface<RefusedCall> {};

// Holds every free timeout of the pool until destroyed.
class PoolHog {
public:
    PoolHog()
    {
        TimerSkipWhenIdle(false);  // what it holds must not come due
        for (UINT_PTR id; (id = timeoutSet(
                               60000, 5, [](DWORD_PTR) {}, 0, 0)) != 0;)
            held_.push_back(id);
    }
    ~PoolHog() { release(); }
    void release()
    {
        for (UINT_PTR id : held_)
            timeoutCancel(id);
        held_.clear();
    }
    size_t size() const { return held_.size(); }

private:
    std::vector<UINT_PTR> held_;
};

}  // namespace

// The first request of a fetch cannot be handed to the driver: it is told
// once, the reply timeout asks again, and the fetch completes.
TEST_P(RefusedRequest, IsReportedOnceAndTheRetryFetchesThePatch)
{
    const RefusedCall& c = GetParam();
    attach_sim(JVSIM_JV1000);
    load_sim_pattern(11);
    CaptureRefuse(c.call, c.err, 1);
    const long blocks = GlobalBlockCount();

    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV")) << ::testing::PrintToString(box_texts());

    EXPECT_EQ(box_texts(), (std::vector<std::string>{std::string(c.prefix) + out_error_text(c.err),
                                                     "sysex_timeout(): Retry state 0",
                                                     "Patch received from JV"}));
    EXPECT_EQ(blocks_unlike_sim(), "");
    EXPECT_EQ(harness::sent_long().size(), 5u);
    harness::pump_until([&] { return GlobalBlockCount() == blocks; });
    EXPECT_EQ(GlobalBlockCount(), blocks) << "every output header is given back";
}

INSTANTIATE_TEST_SUITE_P(
    Driver, RefusedRequest,
    ::testing::Values(RefusedCall{"Prepare", CAP_OUT_PREPARE, MMSYSERR_NOMEM,
                                  "jv_request():  midiOutPrepareHeader() error - "},
                      RefusedCall{"LongMsg", CAP_OUT_LONGMSG, MIDIERR_NOTREADY,
                                  "jv_request():  midiOutLongMsg() error - "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WiredTest, NoMemoryForARequestHeaderIsToldAndTheRetryGetsThrough)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(12);
    FaultGlobalAlloc(0, 1);  // the request's buffer

    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV")) << ::testing::PrintToString(box_texts());
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"jv_request(): Couldn't allocate midihdr",
                                                     "sysex_timeout(): Retry state 0",
                                                     "Patch received from JV"}));
    EXPECT_EQ(blocks_unlike_sim(), "");
}

// Put with the driver refusing every long message: each block is told, the
// confirmation is not shown, and the next Put goes out whole.
TEST_F(WiredTest, PutThatTheDriverRefusesIsToldBlockByBlockAndNotConfirmed)
{
    attach_sim(JVSIM_JV880);
    CaptureRefuse(CAP_OUT_LONGMSG, MMSYSERR_ERROR, 5);

    command(IDM_PUT);
    ASSERT_TRUE(harness::pump_until([] { return box_texts().size() == 5; }));
    harness::let_time_pass(400);
    const std::string refused =
        "jv_send():  midiOutLongMsg() error - " + out_error_text(MMSYSERR_ERROR);
    EXPECT_EQ(box_texts(), std::vector<std::string>(5, refused));
    EXPECT_TRUE(harness::sent_long().empty());

    harness::take_prompts();
    command(IDM_PUT);
    ASSERT_TRUE(wait_box("Patch sent to JV"));
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Patch sent to JV"});
    EXPECT_EQ(harness::sent_long().size(), 5u);
}

// MIDI thru with the driver refusing short messages: told with the driver's
// text, and the echo works again when the driver does.
TEST_F(WiredTest, ThruThatTheDriverRefusesIsToldAndRecovers)
{
    MIDIthru_active = 1;
    CaptureRefuse(CAP_OUT_SHORTMSG, MIDIERR_NODEVICE, 1);
    CaptureInjectShort(0, 0x403C90);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    EXPECT_EQ(box_texts(),
              std::vector<std::string>{"got_MIDI_input():  midiOutShortMsg() error - " +
                                       out_error_text(MIDIERR_NODEVICE)});
    CaptureInjectShort(0, 0x403C91);
    ASSERT_TRUE(harness::pump_until([] { return !CapturePeek().empty(); }));
    std::vector<CAPTURED_MSG> out = CaptureTake();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes, (Bytes{0x91, 0x3C, 0x40}));
}

// With every timeout of the pool taken, the reply timeout and the pauses cannot
// be set. Each pause says so once and is given up; the fetch runs on replies
// alone and completes; the program stays responsive.
TEST_F(WiredTest, UsedUpTimeoutPoolIsToldOncePerPauseAndTheFetchStillCompletes)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(13);
    PoolHog hog;
    ASSERT_EQ(hog.size(), (size_t)TIMEOUT_POOL_SIZE);

    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV", 5000)) << box_texts().size() << " boxes";
    std::vector<std::string> boxes = box_texts();
    EXPECT_EQ(boxes.back(), "Patch received from JV");
    boxes.pop_back();
    EXPECT_EQ(boxes, std::vector<std::string>(5, "timeoutSet() failed")) << "one for each pause";
    EXPECT_EQ(blocks_unlike_sim(), "");

    // A silent instrument with no timeout to be had: the fetch can only wait;
    // two more Get commands end it, as with any fetch that hangs.
    harness::take_prompts();
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    command(IDM_GET);
    harness::let_time_pass(500);
    EXPECT_EQ(Voice_state, 0);
    command(IDM_GET);
    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until([] { return Voice_state == S_INACTIVE; }));
    ASSERT_TRUE(wait_box("get_JV_voice():  Voice retrys exceed limit"));

    // With the pool back, everything works as before.
    hog.release();
    set_faults(jvsim_faults{});
    harness::take_prompts();
    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV")) << ::testing::PrintToString(box_texts());
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Patch received from JV"});
}

// A port that refuses a whole stream of echoes is told once, not once a note
// (boxes that would nest inside each other's loops); told again only after an
// echo got through in between. A merely busy port drops echoes silently.
TEST_F(WiredTest, ThruRefusedForAWholeStreamIsToldOncePerRun)
{
    MIDIthru_active = 1;
    const std::string refused =
        "got_MIDI_input():  midiOutShortMsg() error - " + out_error_text(MMSYSERR_ERROR);
    CaptureRefuse(CAP_OUT_SHORTMSG, MMSYSERR_ERROR, 20);
    for (int i = 0; i < 20; ++i)
        CaptureInjectShort(0, 0x403C90 | (DWORD)i << 8);
    CaptureFlush();
    harness::let_time_pass(200);
    EXPECT_EQ(box_texts(), std::vector<std::string>{refused});
    EXPECT_TRUE(CaptureTake().empty());

    CaptureInjectShort(0, 0x403C80);  // gets through
    ASSERT_TRUE(harness::pump_until([] { return !CapturePeek().empty(); }));
    CaptureRefuse(CAP_OUT_SHORTMSG, MMSYSERR_ERROR, 3);
    for (int i = 0; i < 3; ++i)
        CaptureInjectShort(0, 0x403C90);
    CaptureFlush();
    harness::let_time_pass(200);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(CaptureTake().size(), 1u);

    CaptureRefuse(CAP_OUT_SHORTMSG, MIDIERR_NOTREADY, 5);
    for (int i = 0; i < 5; ++i)
        CaptureInjectShort(0, 0x403C90);
    CaptureFlush();
    harness::let_time_pass(200);
    EXPECT_EQ(box_texts().size(), 2u) << "a busy port is no failure to tell";
}

// The driver refusing to take input buffers back: a buffer it does not take is
// gone, so each refusal leaves the input one buffer fewer. The fetch goes on
// while any is left, and nothing hangs when none is: the fetch that finds no
// buffer ends with the no-response box.
TEST_F(WiredTest, InputBuffersTheDriverWillNotTakeBackAreLostOneByOne)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(15);
    // A fetch gives five buffers back; the driver refuses some of them each time.
    for (int left = MIDI_IN_BUFFERS; left > 2;) {
        const int refused = std::min(left - 2, 5);
        harness::take_prompts();
        CaptureRefuse(CAP_IN_ADDBUFFER, MMSYSERR_NOMEM, refused);
        command(IDM_GET);
        ASSERT_TRUE(wait_box("Patch received from JV")) << ::testing::PrintToString(box_texts());
        EXPECT_EQ(blocks_unlike_sim(), "");
        left -= refused;
        EXPECT_TRUE(harness::pump_until([&] { return CaptureQueuedBuffers(0) == left; }));
    }

    harness::take_prompts();
    CaptureRefuse(CAP_IN_ADDBUFFER, MMSYSERR_NOMEM, 2);
    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until(fetch_ended, 5000)) << ::testing::PrintToString(box_texts());
    EXPECT_EQ(CaptureQueuedBuffers(0), 0);
    harness::take_prompts();
    command(IDM_GET);
    ASSERT_TRUE(wait_box("sysex_timeout(): No JV response, state is 0"));
    EXPECT_EQ(Voice_state, S_INACTIVE);
}
