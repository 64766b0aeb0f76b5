// e2e_test.cpp — the program's MIDI layer against jvsim over a real transport:
// a JACK dummy server of the test's own, jvsim --jack, the rtmidi driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/mmtimer.h"
#include "appcmd/appmsg.h"
#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "midi/mmmidi.h"
#include "platform/mididrv.h"
#include "shell/kestro.h"
#include "support/harness.h"
#include "support/jackenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

using harness::data_set;

// The test's stand-in for the main window: it notes that input was queued and
// leaves the queue to the test; every other private message goes to the
// program's own handler.
bool Input_posted = false;

LRESULT probe_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WMU_MIDI_INPUT) {
        Input_posted = true;
        return 0;
    }
    if (app_message(hwnd, msg, wp, lp))
        return 0;
    return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_probe_window(HINSTANCE inst)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = probe_proc;
    wc.hInstance = inst;
    wc.lpszClassName = "E2EProbe";
    RegisterClass(&wc);
    return CreateWindow("E2EProbe", "e2e", 0, 0, 0, 100, 100, 0, 0, inst, nullptr);
}

// Each case: its own JACK server and jvsim; the program's MIDI is closed
// before they stop, whatever the case's outcome.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(jack_.start(&err_)) << err_; }
    void TearDown() override { close_program(); }

    void start_sim(const std::vector<std::string>& args)
    {
        ASSERT_TRUE(sim_.start(args, &err_)) << err_;
    }
    // The MIDI layer alone, on a probe window standing in for the main window.
    void open_midi_layer()
    {
        HINSTANCE inst = harness::init(1);
        App_hwnd = make_probe_window(inst);
        ASSERT_TRUE(IsWindow(App_hwnd));
        jackenv::use_jack_port();
        opened_ = true;
        ASSERT_EQ(init_mmtimer(5), 5);
        ASSERT_EQ(initmidi(), 0) << ::testing::PrintToString(harness::take_box_texts());
    }
    // The whole program, started as WINMAIN starts it.
    void start_program()
    {
        HINSTANCE inst = harness::init(1);
        jackenv::use_jack_port();
        opened_ = program_ = true;
        ASSERT_TRUE(kestro_start(inst, 0, SW_SHOWNORMAL));
    }
    void close_program()
    {
        if (!opened_)
            return;
        opened_ = false;
        if (program_) {
            kestro_shutdown();
        } else {
            endmidi();
            end_mmtimer();
        }
        if (IsWindow(App_hwnd))
            DestroyWindow(App_hwnd);
    }
    // Pumps until a message box has been shown (a transfer's outcome).
    static bool box_shown()
    {
        return harness::pump_until(
            [] {
                for (const auto& p : harness::prompts())
                    if (p.kind == PROMPT_MESSAGEBOX)
                        return true;
                return false;
            },
            15000);
    }
    // Asks jvsim for its memory until pred holds (what we sent is on its way
    // through JACK when we ask).
    bool sim_memory_until(const std::function<bool(const Bytes&)>& pred, Bytes* mem)
    {
        for (int i = 0; i < 50; i++) {
            if (!sim_.dump(mem, &err_))
                return false;
            if (pred(*mem))
                return true;
            harness::pump_for(100);
        }
        return false;
    }

    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    std::string err_;
    bool opened_ = false;
    bool program_ = false;
};

}  // namespace

TEST_F(EndToEnd, CommonBlockRequestGetsTheInstrumentsReplyAsAnInputEvent)
{
    start_sim({"--model", "JV-880", "--unit", "17"});
    open_midi_layer();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});
    ASSERT_GE(NumMidiInDevs, 1);

    jv_request(&Default_patch.pbuf[0]);
    ASSERT_TRUE(harness::pump_until([] { return Input_posted; }, 10000))
        << "no input from jvsim; its log:\n"
        << sim_.log();

    midi_event ev;
    ASSERT_EQ(GETEVENT(MidiInputBuffer, &ev), 1);
    ASSERT_TRUE(ev.is_long);
    LPMIDIHDR hdr = (LPMIDIHDR)ev.data;
    EXPECT_TRUE(hdr->dwFlags & MHDR_DONE);
    ASSERT_EQ(hdr->dwBytesRecorded, 45u);
    Bytes got((uint8_t*)hdr->lpData, (uint8_t*)hdr->lpData + hdr->dwBytesRecorded);
    Bytes want = data_set(0x10, {0x00, 0x08, 0x20, 0x00}, harness::default_common());
    EXPECT_EQ(harness::hex(got), harness::hex(want));
    EXPECT_EQ(verify((const unsigned char*)hdr->lpData, (unsigned short)hdr->dwBytesRecorded), 0);
    rtn_header(&ev);
    // Only the one reply came.
    harness::pump_for(200);
    EXPECT_EQ(GETEVENT(MidiInputBuffer, &ev), 0);
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});

    close_program();
    EXPECT_EQ(sim_.stop(), 0) << sim_.log();
}

TEST_F(EndToEnd, DataSetsFromTheProgramReachTheInstrumentsMemory)
{
    start_sim({"--model", "JV-1000", "--unit", "17"});
    open_midi_layer();

    // Tone 1 level (offset 92) to 100, and tone 4 pan as a nibble pair (94-95).
    jvaddr level, pan;
    jvaddr_add(&level, &Default_patch.pbuf[1].jvloc, 92);
    jvaddr_add(&pan, &Default_patch.pbuf[4].jvloc, 94);
    const unsigned char v100[1] = {100};
    const unsigned char pan_pair[2] = {0x02, 0x0A};
    jv_send(&level, v100, 1);
    jv_send(&pan, pan_pair, 2);
    harness::pump_for(50);  // the output-done messages free the headers

    // 557-byte dump: common 0..44, tone t at 45 + 128 (t - 1), data from byte 9.
    Bytes mem;
    ASSERT_TRUE(sim_memory_until(
        [](const Bytes& m) {
            return m.size() == 557 && m[45 + 9 + 92] == 100 && m[45 + 3 * 128 + 9 + 94] == 0x02 &&
                   m[45 + 3 * 128 + 9 + 95] == 0x0A;
        },
        &mem))
        << err_ << "\njvsim's log:\n"
        << sim_.log();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});

    close_program();
    EXPECT_EQ(sim_.stop(), 0) << sim_.log();
}

TEST_F(EndToEnd, GetPatchFetchesAJv80PatchOverJack)
{
    // jvsim starts with a patch of its own, so the image can only match by
    // fetching it: name "E2E Test    ", every tone a pattern.
    std::string file = harness::temp_dir() + "/e2e.syx";
    {
        Bytes syx;
        Bytes name = {'E', '2', 'E', ' ', 'T', 'e', 's', 't', ' ', ' ', ' ', ' '};
        Bytes common = harness::default_common();
        std::copy(name.begin(), name.end(), common.begin());
        Bytes m = data_set(0x10, {0x00, 0x08, 0x20, 0x00}, common);
        syx.insert(syx.end(), m.begin(), m.end());
        for (int t = 0; t < 4; t++) {
            Bytes tone(115);
            for (size_t i = 0; i < tone.size(); i++)
                tone[i] = (uint8_t)((i * 5 + t * 17 + 3) % 128);
            m = data_set(0x10, {0x00, 0x08, (uint8_t)(0x28 + t), 0x00}, tone);
            syx.insert(syx.end(), m.begin(), m.end());
        }
        std::ofstream(file, std::ios::binary)
            .write((const char*)syx.data(), (std::streamsize)syx.size());
    }
    start_sim({"--model", "JV-80", "--patch", file});
    Bytes before;
    ASSERT_TRUE(sim_.dump(&before, &err_)) << err_;
    ASSERT_EQ(before.size(), 549u);

    start_program();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});
    // Offsets a 115-byte tone does not supply must come back as 0.
    for (int t = 1; t <= 4; t++)
        Default_patch.pbuf[t].memloc[115] = Default_patch.pbuf[t].memloc[116] = 0x55;

    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    ASSERT_TRUE(box_shown()) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"Patch received from JV"});

    EXPECT_EQ(Bytes(Voice_common_buffer, Voice_common_buffer + COMMON_SIZE),
              Bytes(before.begin() + 9, before.begin() + 9 + COMMON_SIZE));
    for (int t = 1; t <= 4; t++) {
        SCOPED_TRACE(t);
        const unsigned char* tone = Default_patch.pbuf[t].memloc;
        size_t at = 45 + (size_t)(t - 1) * 126 + 9;
        EXPECT_EQ(Bytes(tone, tone + 115), Bytes(before.begin() + at, before.begin() + at + 115));
        EXPECT_EQ(tone[115], 0);
        EXPECT_EQ(tone[116], 0);
    }

    close_program();
    EXPECT_EQ(sim_.stop(), 0) << sim_.log();
}

// Closing the devices and opening them again (a change of ports) keeps the
// driver's JACK clients: none is opened or closed, and Get works after it.
TEST_F(EndToEnd, ReopeningTheDevicesOpensAndClosesNoJackClient)
{
    start_sim({"--model", "JV-880", "--unit", "17"});
    start_program();
    ASSERT_EQ(harness::take_box_texts(), std::vector<std::string>{});
    size_t before = jack_.client_events().size();

    for (int round = 0; round < 3; ++round) {
        endmidi();
        ASSERT_EQ(initmidi(), 0) << ::testing::PrintToString(harness::take_box_texts());
    }
    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    ASSERT_TRUE(box_shown()) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"Patch received from JV"});
    std::vector<jackenv::client_event> events = jack_.client_events();
    std::vector<std::string> changed;
    for (size_t i = before; i < events.size(); ++i)
        changed.push_back((events[i].registered ? "+" : "-") + events[i].name);
    EXPECT_EQ(changed, std::vector<std::string>{});
}

// A driver that ends while its output sends (new settings, the program's end)
// closes its JACK client before RtMidi frees the output's buffer; the other
// order let a running process cycle read freed memory.
TEST_F(EndToEnd, DriversThatEndWhileSendingLeaveTheProgramRunning)
{
    start_sim({"--model", "JV-880", "--unit", "17"});
    open_midi_layer();
    jvaddr level;
    jvaddr_add(&level, &Default_patch.pbuf[1].jvloc, 92);
    for (int round = 0; round < 20; ++round) {
        for (unsigned char v = 0; v < 40; ++v)
            jv_send(&level, &v, 1);
        endmidi();
        jackenv::use_jack_port();  // the old driver ends here, its output just written
        ASSERT_EQ(initmidi(), 0) << ::testing::PrintToString(harness::take_box_texts());
    }
    unsigned char v = 99;
    jv_send(&level, &v, 1);
    Bytes mem;
    // A JV-880's memory: 553 bytes, tone 1's data from byte 54.
    EXPECT_TRUE(sim_memory_until(
        [](const Bytes& m) { return m.size() == 553 && m[45 + 9 + 92] == 99; }, &mem))
        << err_ << "\njvsim's log:\n"
        << sim_.log();
}

// A fetch at a long period is not much slower than at a short one: the pause
// after each reply runs from the reply's frame, and the next request is placed
// at the frame where it ends, so a 21 ms period adds a little to each exchange,
// not a period or two. The floor is a JV-880's: 628 bytes at 0.32 ms and five
// 25 ms pauses.
TEST_F(EndToEnd, AFetchAtALongPeriodStaysNearTheWireAndPausesAsOneAtAShortPeriod)
{
    const double floor_ms = 628 * 0.32 + 5 * 25;
    start_sim({"--model", "JV-880", "--unit", "17", "--baud", "31250"});
    start_program();
    ASSERT_EQ(harness::take_box_texts(), std::vector<std::string>{});
    for (int frames : {128, 1024}) {
        SCOPED_TRACE(frames);
        ASSERT_TRUE(jackenv::set_buffer_size(frames, &err_)) << err_;
        MIDI_JACK_INFO info;
        ASSERT_TRUE(harness::pump_until(
            [&] { return MidiJackInfo(&info) && info.period == (uint32_t)frames; }, 5000));
        for (int run = 0; run < 2; ++run) {  // the first after a change of period warms up
            const auto t0 = std::chrono::steady_clock::now();
            PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
            ASSERT_TRUE(box_shown()) << "jvsim's log:\n" << sim_.log();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            ASSERT_EQ(harness::take_box_texts(),
                      std::vector<std::string>{"Patch received from JV"});
            if (run == 1) {
                EXPECT_LE(ms, 1.25 * floor_ms) << "a fetch at " << frames << " frames";
                RecordProperty("fetch_ms_" + std::to_string(frames), (int)ms);
            }
        }
    }
}
