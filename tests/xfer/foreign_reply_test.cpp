// foreign_reply_test.cpp — data sets of our instrument for another address than
// the block asked for (another editor's replies on the same cable, a device that
// chatters): skipped whatever their size, without moving the reply's deadline,
// and leaving no timeout armed once the fetch is over.
#include <atomic>

#include "app/mmtimer.h"
#include "midi/mmmidi.h"
#include "xfer/program_fixture.h"

using namespace fx;

namespace {

const char* const COMMON_REQUEST = "F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7";

Bytes with_checksum_broken(Bytes m)
{
    m[m.size() - 2] ^= 0x01;
    return m;
}

Bytes header_and_address(const Bytes& addr)
{
    // Pushed byte by byte: GCC 12 mistakes insert after a braced start for an overflow.
    Bytes m;
    for (uint8_t b : {(uint8_t)0xF0, (uint8_t)0x41, (uint8_t)0x10, (uint8_t)0x46, (uint8_t)0x12})
        m.push_back(b);
    for (uint8_t b : addr)
        m.push_back(b);
    return m;
}

bool input_settled()
{
    return MidiInputBuffer->count.load() == 0 && CaptureQueuedBuffers(0) == MIDI_IN_BUFFERS;
}

void inject(const Bytes& m)
{
    CaptureInjectSysex(0, m.data(), m.size());
    CaptureFlush();
}

// Whether any timeout of the transfer engine is pending.
bool reply_timeout_pending()
{
    for (timeout_node* n = Timeoutlist; n; n = n->next)
        if (n->callback == sysex_timeout)
            return true;
    return false;
}

struct ForeignCase {
    const char* what;
    Bytes msg;
};

}  // namespace

// Waiting for the common block, replies meant for someone else's get of the
// tones come by: none of them ends or moves the fetch; its own reply is taken.
TEST_F(ProgramTest, DataSetsForAnotherAddressAreSkippedWhateverTheirSizeOrChecksum)
{
    const Bytes tone1 = data_set(0x10, block_addr(1), pattern(1, TONE_SIZE, 2));
    const ForeignCase cases[] = {
        {"a tone-sized reply for tone 1", tone1},
        {"the same with a broken checksum", with_checksum_broken(tone1)},
        {"60 bytes for tone 2", data_set(0x10, block_addr(2), pattern(2, 49, 2))},
        {"header and address only", header_and_address(block_addr(3))},
        {"an address of no block", data_set(0x10, {0x00, 0x08, 0x30, 0x05}, {1, 2, 3})},
    };
    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until([] { return CapturePeek().size() == 1; }));
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.what);
        inject(c.msg);
        ASSERT_TRUE(harness::pump_until(input_settled));
        EXPECT_EQ(Voice_state, 0);
        EXPECT_EQ(box_texts(), std::vector<std::string>{});
        EXPECT_NE(SysexTimerID, 0u) << "the request's timeout is armed again";
    }
    const Bytes common = pattern(0, COMMON_SIZE, 7);
    inject(data_set(0x10, block_addr(0), common));
    ASSERT_TRUE(harness::pump_until([] { return Voice_state == 1; }));
    EXPECT_EQ(image_block(0), common);
    EXPECT_EQ(box_texts(), std::vector<std::string>{});
    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(harness::hex(sent[0]), COMMON_REQUEST);
    EXPECT_EQ(sent[1], data_request(0x10, block_addr(1), TONE_SIZE));
}

// A device that sends data sets for other addresses more often than the reply
// timeout does not put the retry off: the request's deadline holds, and a
// silent instrument is told after three requests as always. The chatter comes
// from the multimedia timer every 40 ms of the program's clock, so the idle
// loop's skipping brings it on time.
namespace {
std::atomic<int> Chattered{0};
void chatter(UINT_PTR, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    static const Bytes m = data_set(0x10, block_addr(3), pattern(3, COMMON_SIZE, 1));
    CaptureInjectSysex(0, m.data(), m.size());
    Chattered++;
}
}  // namespace

TEST_F(ProgramTest, ChatterForOtherAddressesDoesNotPutTheRetriesOff)
{
    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until([] { return CapturePeek().size() == 1; }));
    const DWORD asked = CapturePeek()[0].time_ms;
    DWORD retried = 0;
    harness::answer({IDOK, "", [&] { retried = timeGetTime(); }});
    const UINT_PTR every_40_ms = timeSetEvent(40, 1, chatter, 0, TIME_PERIODIC);
    ASSERT_NE(every_40_ms, 0u);
    const bool ended = wait_box("sysex_timeout(): No JV response, state is 0", 10000);
    timeKillEvent(every_40_ms);
    ASSERT_TRUE(ended) << ::testing::PrintToString(box_texts());
    RecordProperty("first_retry_ms", (int)(retried - asked));
    // Not before the request's time (the deadline is set just before the request
    // leaves, so a slow machine shows a little less than 200 ms here).
    EXPECT_GE(retried - asked, 150u);
    EXPECT_GT(Chattered.load(), 5);
    EXPECT_EQ(box_texts(), (std::vector<std::string>{
                               "sysex_timeout(): Retry state 0", "sysex_timeout(): Retry state 0",
                               "sysex_timeout(): No JV response, state is 0"}));
    EXPECT_EQ(harness::sent_long(), std::vector<Bytes>(3, harness::hex(COMMON_REQUEST)));
    EXPECT_EQ(Voice_state, S_INACTIVE);
    CaptureFlush();
    ASSERT_TRUE(harness::pump_until(input_settled));
    EXPECT_FALSE(reply_timeout_pending());
}

namespace {

// Injects a data set for the common block while the fetch pauses after tone 4's
// reply, from the pause's own loop; looks again on every turn from the request
// for tone 4 on (before it, the loop idles and the clock skips the pauses).
struct DuringLastPause {
    static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg != WM_USER)
            return DefWindowProc(h, msg, wp, lp);
        if (Voice_state == 4 && image_block(4, (int)Tone4.size()) == Tone4) {
            inject(data_set(0x10, block_addr(0), pattern(0, COMMON_SIZE, 9)));
            Injected = true;
        } else if (Voice_state != S_INACTIVE || !Started) {
            Started = Started || Voice_state != S_INACTIVE;
            PostMessage(h, WM_USER, 0, 0);
        }
        return 0;
    }
    static HWND window()
    {
        WNDCLASS wc = {};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "DuringLastPause";
        RegisterClass(&wc);
        return CreateWindow("DuringLastPause", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
    }
    // The instrument, and the first look once tone 4 has been asked for.
    static void respond(void* ctx, const uint8_t* bytes, size_t len)
    {
        sim_responder(ctx, bytes, len);
        if (Bytes(bytes, bytes + len) == data_request(0x10, block_addr(4), TONE_SIZE))
            PostMessage(Helper, WM_USER, 0, 0);
    }
    static inline HWND Helper = 0;
    static inline Bytes Tone4;
    static inline bool Injected = false, Started = false;
};

}  // namespace

// A data set for another block during the pause after the last reply: the fetch
// ends with "Patch received from JV" and no reply timeout is left to go off.
TEST_F(ProgramTest, ForeignDataSetDuringTheLastPauseLeavesNoTimeoutArmed)
{
    attach_sim(JVSIM_JV880);
    load_sim_pattern(3);
    DuringLastPause::Tone4 = sim_block(4);
    HWND helper = DuringLastPause::window();
    ASSERT_NE(helper, 0u);
    DuringLastPause::Helper = helper;
    CaptureSetResponder(DuringLastPause::respond, &link_);
    command(IDM_GET);
    ASSERT_TRUE(wait_box("Patch received from JV")) << ::testing::PrintToString(box_texts());
    ASSERT_TRUE(DuringLastPause::Injected) << "the pause after tone 4 was not met";
    EXPECT_EQ(SysexTimerID, 0u);
    EXPECT_FALSE(reply_timeout_pending());
    ASSERT_TRUE(harness::pump_until(input_settled));
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Patch received from JV"});
    DestroyWindow(helper);
}
