// startup_test.cpp — the program's start reads KESTRO.CFG beside the executable
// before its window is shown, so a wave-name file's failure box comes first.
#include "config/cfg_fixture.h"
#include "shell/kestro.h"

using namespace cfgtest;

TEST(ConfigStartup, TheFileIsReadBeforeTheMainWindowIsShown)
{
    HINSTANCE inst = harness::init(1);
    char exe[MAX_PATH] = "";
    ASSERT_GT(GetModuleFileName(inst, exe, sizeof exe), 0u);
    std::string cfg = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/KESTRO.CFG";
    std::string missing = harness::temp_dir() + "/missing.pcm";
    // Only settings the other tests of this folder set for themselves, should
    // they start while the file is there.
    write_file(cfg, "UnitNumber 32\r\nJVType JV90\r\nMIDIthru No\r\nPCMcard " + missing + "\r\n");

    bool window_shown_during_box = true;
    harness::answer({IDOK, "", [&] { window_shown_during_box = IsWindowVisible(App_hwnd); }});
    bool started = kestro_start(inst, 0, SW_SHOWNORMAL);
    remove(cfg.c_str());
    ASSERT_TRUE(started);

    EXPECT_EQ(harness::take_box_texts(), (std::vector<std::string>{"Open failed on " + missing}));
    EXPECT_FALSE(window_shown_during_box);
    EXPECT_TRUE(IsWindowVisible(App_hwnd));
    EXPECT_EQ(cDeviceID, 31);
    EXPECT_EQ(JVType, JV90);
    EXPECT_EQ(MIDIthru_active, 0);
    EXPECT_STREQ(PcmWaveFile.filepath, "None");

    DestroyWindow(App_hwnd);
    kestro_shutdown();
}
