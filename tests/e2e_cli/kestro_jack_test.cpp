// kestro_jack_test.cpp — kestro itself over JACK, offscreen, driven through its
// menu and the mixer as a user drives it: Get, one step of a fader, Put; what
// jvsim holds after each step is the check.
#include "cli/cli_fixture.h"

#include "app/appglobals.h"
#include "app/mmtimer.h"
#include "editors/jvmix.h"
#include "jv/jvmem.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"
#include "settings/settings.h"
#include "shell/kestro.h"

using namespace clitest;

namespace {

// The mixer is modal: its own loop runs while it is open. The timeout service
// is dispatched in every loop, so the user's actions on the mixer run from a
// timeout once the mixer is the active window.
struct MixerVisit {
    bool done = false;
    bool scrolled = false;
    int before = -1, after = -1;
};
MixerVisit Visit;

void act_in_mixer(DWORD_PTR)
{
    HWND dlg = GetActiveWindow();
    if (Visit.done || !dlg || !GetDlgItem(dlg, IDC_MIX_LEVEL))
        return;
    Visit.done = true;
    Visit.before = Default_patch.pbuf[1].memloc[92];  // tone 1 level
    Visit.scrolled = UiScroll(dlg, IDC_MIX_LEVEL, SB_LINEUP, 0);
    Visit.after = Default_patch.pbuf[1].memloc[92];
    UiKey(dlg, VK_ESCAPE);
}

bool box_shown(const std::string& text)
{
    for (const auto& p : harness::prompts())
        if (p.kind == PROMPT_MESSAGEBOX && p.text == text)
            return true;
    return false;
}

class KestroOverJack : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(jack_.start(&err_)) << err_; }
    void TearDown() override
    {
        if (started_) {
            kestro_shutdown();
            if (IsWindow(App_hwnd))
                DestroyWindow(App_hwnd);
        }
        sim_.stop();
        jack_.stop();
    }
    void start_kestro()
    {
        HINSTANCE inst = harness::init(1);
        jackenv::use_jack_port();
        started_ = true;
        ASSERT_TRUE(kestro_start(inst, 0, SW_SHOWNORMAL));
        cDeviceID = 16;  // whatever a KESTRO.CFG beside the tests says
    }
    Bytes dump()
    {
        Bytes mem;
        EXPECT_TRUE(sim_.dump(&mem, &err_)) << err_;
        return mem;
    }
    bool memory_becomes(const Bytes& want, Bytes* mem)
    {
        return sim_.memory_becomes(want, mem, &err_, [] { harness::pump_for(100); });
    }
    // The program's patch image as the instrument (116-byte tones) holds it.
    static Patch image()
    {
        Patch p;
        p.common.assign(Voice_common_buffer, Voice_common_buffer + COMMON_SIZE);
        for (int t = 1; t <= 4; t++)
            p.tones.emplace_back(Default_patch.pbuf[t].memloc, Default_patch.pbuf[t].memloc + 116);
        return p;
    }

    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    std::string err_;
    bool started_ = false;
};

TEST_F(KestroOverJack, GetMixerStepAndPutReachTheInstrument)
{
    std::string dir = harness::temp_dir();
    Patch start = pattern("Over JACK   ", 116, 3);  // tone 1 level 7: room to move
    write_file(dir + "/start.syx", syx(0x10, start));
    ASSERT_TRUE(
        sim_.start({"--model", "JV-880", "--unit", "17", "--patch", dir + "/start.syx"}, &err_))
        << err_;
    start_kestro();
    harness::take_prompts();

    // File > Get Patch from JV.
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_GET));
    ASSERT_TRUE(harness::pump_until([] { return !harness::prompts().empty(); }, 15000))
        << "jvsim's log:\n"
        << sim_.log();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"Patch received from JV"});
    EXPECT_EQ(harness::hex(syx(0x10, image())), harness::hex(syx(0x10, start)));

    // Edit > Mixer, one step up on tone 1's level fader, then Escape.
    Visit = MixerVisit();
    UINT_PTR poll = timeoutSet(50, 5, act_in_mixer, 0, 1);
    ASSERT_NE(poll, 0u);
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_MIXER));
    bool visited = harness::pump_until([] { return Visit.done; }, 15000);
    timeoutCancel(poll);
    ASSERT_TRUE(visited) << "the mixer did not open";
    harness::pump_for(50);
    ASSERT_TRUE(Visit.scrolled);
    ASSERT_EQ(std::abs(Visit.after - Visit.before), 1) << Visit.before << " -> " << Visit.after;
    // The step reached the instrument by itself, as one data set.
    Patch stepped = start;
    stepped.tones[0][92] = (uint8_t)Visit.after;
    Bytes mem;
    EXPECT_TRUE(memory_becomes(syx(0x10, stepped), &mem)) << harness::hex(mem);

    // Someone else puts another patch into the instrument; File > Put Patch
    // into JV puts the program's back, the step included.
    write_file(dir + "/other.syx", syx(0x10, pattern("Someone Else", 117, 77)));
    jackenv::run_result r = cli({"--midi-api", "jack", "--midi-out", "jvsim", "--midi-in", "jvsim",
                                 "--unit", "17", "put", dir + "/other.syx"});
    ASSERT_EQ(r.status, 0) << report(r);
    Patch other = pattern("Someone Else", 116, 77);
    ASSERT_TRUE(memory_becomes(syx(0x10, other), &mem)) << harness::hex(mem);

    harness::take_prompts();
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_PUT));
    ASSERT_TRUE(harness::pump_until([] { return box_shown("Patch sent to JV"); }, 15000))
        << ::testing::PrintToString(harness::take_box_texts());
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"Patch sent to JV"});
    EXPECT_TRUE(memory_becomes(syx(0x10, stepped), &mem)) << harness::hex(mem);
    EXPECT_EQ(harness::hex(syx(0x10, image())), harness::hex(syx(0x10, stepped)));
}

}  // namespace
