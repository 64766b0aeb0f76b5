// mainwin_test.cpp — what the main window's client area says, as painted: the
// ports, the instrument, the patch with "(edited)", and the last transfer's box
// and time, after start, Get, an edit, Write and a failed Get.
#include <mutex>
#include <regex>

#include "config/dialog_fixture.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/testclock.h"
#include "resources/menuids.h"
#include "sim/jvsim.h"

using namespace cfgtest;

namespace {

using Names = std::vector<std::string>;

struct Link {
    std::mutex mu;
    jvsim* sim = nullptr;
};

void responder(void* ctx, const uint8_t* bytes, size_t len)
{
    Link* l = (Link*)ctx;
    std::vector<std::vector<uint8_t>> replies;
    {
        std::lock_guard<std::mutex> g(l->mu);
        jvsim_receive(l->sim, bytes, len, &replies);
    }
    for (const auto& m : replies)
        CaptureInjectSysex(0, m.data(), m.size());
}

class MainWindow : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        link_.sim = jvsim_create(JVSIM_JV80, 17);
        CaptureSetResponder(responder, &link_);
        TimerSkipWhenIdle(true);  // it answers from the driver's thread
    }
    void TearDown() override
    {
        TimerSkipWhenIdle(false);
        CaptureSetResponder(nullptr, nullptr);
        jvsim_destroy(link_.sim);
        DialogTest::TearDown();
    }
    // The lines painted, with each time of day as HH:MM:SS made "<time>".
    static Names painted()
    {
        char buf[4096] = "";
        UiPaintedText(App_hwnd, buf, sizeof buf);
        Names v;
        std::string all = buf;
        size_t pos = 0;
        while (pos < all.size()) {
            size_t end = all.find('\n', pos);
            if (end == std::string::npos)
                end = all.size();
            std::string line = all.substr(pos, end - pos);
            v.push_back(std::regex_replace(
                line, std::regex(" at [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$"), " at <time>"));
            pos = end + 1;
        }
        return v;
    }
    static void get_patch()
    {
        PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
        ASSERT_TRUE(harness::pump_until([] { return Voice_state == 0; }));
        ASSERT_TRUE(harness::pump_until([] { return Voice_state == S_INACTIVE; }, 5000));
    }
    Link link_;
};

TEST_F(MainWindow, SaysWhereThingsStand)
{
    EXPECT_EQ(painted(),
              (Names{"Output: Capture Out", "Inputs: Capture In 0", "Synthesizer: JV-880, unit 17",
                     "Patch: Analog Pad 1", "Last transfer: none"}));

    // The instrument holds a patch of another name; after Get the window shows it.
    std::vector<std::vector<uint8_t>> none;
    const char name[] = "Night Strings";  // 13 characters: 12 are the name
    std::vector<uint8_t> common(jvsim_common(link_.sim), jvsim_common(link_.sim) + 34);
    for (int i = 0; i < 12; i++)
        common[(size_t)i] = (uint8_t)name[i];
    auto set = harness::data_set(0, 0, common);
    jvsim_receive(link_.sim, set.data(), set.size(), &none);
    get_patch();
    EXPECT_EQ(harness::take_box_texts(), Names{"Patch received from JV"});
    EXPECT_EQ(painted(),
              (Names{"Output: Capture Out", "Inputs: Capture In 0", "Synthesizer: JV-880, unit 17",
                     "Patch: Night String", "Last transfer: Patch received from JV at <time>"}));

    // An edit: the mixer opened.
    in_dialog(IDM_MIXER, "Patch   Mixer", {[](HWND d) { EXPECT_TRUE(UiKey(d, VK_ESCAPE)); }});
    EXPECT_EQ(painted()[3], "Patch: Night String (edited)");

    // Write: saved, so no longer edited.
    std::string file = path("night.syx");
    harness::answer({1, file, nullptr});
    SendMessage(App_hwnd, WM_COMMAND, IDM_WRITE, 0);
    EXPECT_EQ(harness::take_box_texts(), Names{file + "  written"});
    Names after_write = painted();
    EXPECT_EQ(after_write[3], "Patch: Night String");
    EXPECT_EQ(after_write[4], "Last transfer: " + file + "  written at <time>");

    // A Get that fails: the instrument is silent.
    jvsim_faults silent;
    silent.silent = true;
    {
        std::lock_guard<std::mutex> g(link_.mu);
        jvsim_set_faults(link_.sim, silent);
    }
    harness::answer_boxes(IDOK, 3);
    get_patch();
    EXPECT_EQ(painted()[4], "Last transfer: sysex_timeout(): No JV response, state is 0 at <time>");

    // Another unit and model, as the dialogs set them.
    cDeviceID = 31;
    JVType = JV1000;
    InvalidateRect(App_hwnd, nullptr, TRUE);
    EXPECT_EQ(painted()[2], "Synthesizer: JV-1000, unit 32");
}

TEST_F(MainWindow, ShowsThePortsChosen)
{
    endmidi();
    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_CAPTURE;
    s.in_ports = {"keys", "jvsim"};
    s.out_port = "two";
    MidiSelectDriver(s);
    CaptureSetPorts({"jvsim:jvsim 128:0", "keys:keys 129:0"}, {"one:one 130:0", "two:two 131:0"},
                    {"alsa"});
    ASSERT_EQ(initmidi(), 0);
    Names lines = painted();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Output: two:two");
    EXPECT_EQ(lines[1], "Inputs: keys:keys, jvsim:jvsim");
    endmidi();
    EXPECT_EQ(painted()[0], "Output: none");
    EXPECT_EQ(painted()[1], "Inputs: none");
}

}  // namespace
