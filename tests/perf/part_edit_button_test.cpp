// part_edit_button_test.cpp — the Performance window's Edit button of a part,
// clicked as the user clicks it: the part's patch is fetched, the mixer opens
// on it with the Performance window greyed, and its step goes to the part.
#include "app/mmtimer.h"
#include "editors/jvmix.h"
#include "jv/jvmem.h"
#include "perf/perf_fixture.h"
#include "resources/perfids.h"
#include "shell/mainstat.h"

using namespace px;

namespace {

// What the body saw inside the mixer, which runs its own loop: a timeout
// acts there once the mixer is open.
struct Visit {
    bool done = false;
    bool perf_enabled = true;
    std::vector<Bytes> fetched, step;
    std::string line;
    int chorus = -1;
};
Visit Seen;

void act_in_mixer(DWORD_PTR)
{
    HWND m = Mixer_hwnd;
    if (Seen.done || !m)
        return;
    Seen.done = true;
    Seen.perf_enabled = IsWindowEnabled(perf_window());
    Seen.fetched = harness::sent_long();
    Seen.line = harness::text(m, IDC_MIX_PART_LINE);
    const int v = Voice_common_buffer[18];  // chorus level
    UiScroll(m, IDC_MIX_CHORUS_LEVEL, v < 127 ? SB_LINEDOWN : SB_LINEUP, 0);
    Seen.chorus = Voice_common_buffer[18];
    harness::settle();
    Seen.step = harness::sent_long();
    UiKey(m, VK_ESCAPE);
}

}  // namespace

TEST_F(PerfTest, APartsEditButtonEditsItsPatchInTheMixer)
{
    use_model(JVSIM_JV880);
    sim_mode_to(0);
    HWND w = open_window();
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_PF_EDIT + 2)));
    harness::take_prompts();
    harness::sent_long();
    Seen = Visit();
    UINT_PTR poll = timeoutSet(5, 1, act_in_mixer, 0, TIME_PERIODIC);
    ASSERT_NE(poll, 0u);
    ASSERT_TRUE(UiClick(w, IDC_PF_EDIT + 2));
    harness::pump_until([] { return Seen.done && Mixer_hwnd == 0; }, 20000);
    timeoutCancel(poll);
    ASSERT_TRUE(Seen.done) << "the mixer did not open";

    const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    std::vector<Bytes> want;
    for (int b = 0; b < 5; ++b)
        want.push_back(fx::data_request(0x10, {0x00, 0x02, mid[b], 0x00}, b == 0 ? 34 : 117));
    std::vector<Bytes> asked;
    for (const Bytes& m : Seen.fetched)
        if (m[4] == 0x11)
            asked.push_back(m);
    EXPECT_EQ(asked, want) << harness::hex_lines(Seen.fetched);
    EXPECT_FALSE(Seen.perf_enabled) << "the Performance window is greyed while the mixer runs";
    EXPECT_EQ(Seen.line, "Editing the patch of performance part 3");
    ASSERT_FALSE(Seen.step.empty());
    EXPECT_EQ(Seen.step[0],
              harness::data_set(0x10, {0x00, 0x02, 0x20, 0x12}, {(uint8_t)Seen.chorus}))
        << harness::hex_lines(Seen.step);
    EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_NE(main_window_lines().at(3).find(" (part 3)"), std::string::npos)
        << main_window_lines().at(3);
    set_edited_part(0);
}
