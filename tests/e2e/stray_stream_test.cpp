// stray_stream_test.cpp — kestro idle over JACK while another device sends a
// 45-byte data set every 2 ms: one box stays open the whole time (the user is
// away), the program stays alive and small, and a Get works afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "jv/jvxfr.h"
#include "platform/mididrv.h"
#include "platform/mmsystem.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "support/harness.h"
#include "support/jackenv.h"

namespace {

const char* const Inactive = "got_sysex(): Voice_state is S_INACTIVE";

// How long the stream runs: short in the suite, KESTRO_STRAY_SECONDS=25 by hand.
int stream_seconds()
{
    const char* s = std::getenv("KESTRO_STRAY_SECONDS");
    int n = s ? std::atoi(s) : 0;
    return n > 0 ? n : 4;
}

bool box_with(const std::string& prefix)
{
    for (const harness::Prompt& p : harness::prompts())
        if (p.kind == PROMPT_MESSAGEBOX && p.text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

}  // namespace

TEST(StrayStream, IdleUnderADataSetEveryTwoMillisecondsStaysAliveAndSmallAndGetWorksAfter)
{
    const int seconds = stream_seconds();
    jackenv::jack_server jack;
    jackenv::sim_process sim;
    std::string err;
    ASSERT_TRUE(jack.start(&err)) << err;
    ASSERT_TRUE(sim.start(
        {"--model", "JV-880", "--stray", "2", "--stray-for", std::to_string(seconds)}, &err))
        << err;
    HINSTANCE inst = harness::init(1);
    jackenv::use_jack_port();
    ASSERT_TRUE(kestro_start(inst, 0, SW_SHOWNORMAL));
    cDeviceID = 16;

    const long base = harness::rss_kb();
    long peak = base;
    // The first box stays open while the stream lasts (and a little after, so
    // the stream has ended when it closes); the follow-up is answered at once.
    const DWORD until = timeGetTime() + (DWORD)seconds * 1000 + 500;
    harness::answer({IDOK, "", [&] {
                         harness::pump_until(
                             [&] {
                                 peak = std::max(peak, harness::rss_kb());
                                 return (LONG)(timeGetTime() - until) >= 0;
                             },
                             seconds * 1000 + 10000);
                     }});
    ASSERT_TRUE(harness::pump_until([] { return box_with(Inactive); }, 10000))
        << "no stray arrived; jvsim: " << sim.log();
    ASSERT_TRUE(harness::pump_until([] { return box_with(std::string(Inactive) + "\n("); },
                                    seconds * 1000 + 15000));
    std::vector<std::string> boxes = harness::take_box_texts();
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], Inactive);
    unsigned long more = 0;
    ASSERT_EQ(std::sscanf(boxes[1].c_str() + std::strlen(Inactive),
                          "\n(%lu more while this box was open)", &more),
              1)
        << boxes[1];
    EXPECT_EQ(boxes[1], std::string(Inactive) + "\n(" + std::to_string(more) +
                            " more while this box was open)");
    // 500 a second were sent; allow for a loaded machine.
    EXPECT_GT(more, (unsigned long)seconds * 100) << "jvsim: " << sim.log();
    EXPECT_TRUE(IsWindow(App_hwnd));
    const long grew_kb = peak - base;
    RecordProperty("stream_seconds", seconds);
    RecordProperty("strays_counted", (int)more);
    RecordProperty("rss_growth_kb", (int)grew_kb);
    std::fprintf(stderr, "stray stream: %d s, %lu counted, resident memory +%ld kB\n", seconds,
                 more, grew_kb);
    EXPECT_LT(grew_kb, 40L * 1024) << "resident memory grew by " << grew_kb << " kB";

    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    ASSERT_TRUE(harness::pump_until(
        [] { return box_with("Patch received from JV") || box_with("sysex_timeout(): No JV"); },
        15000));
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"Patch received from JV"});

    kestro_shutdown();
    if (IsWindow(App_hwnd))
        DestroyWindow(App_hwnd);
    EXPECT_EQ(sim.stop(), 0) << sim.log();
    jack.stop();
}
