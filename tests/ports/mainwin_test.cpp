// mainwin_test.cpp — what the main window's client area says, as painted: the
// ports, the instrument, the patch with "(edited)", and the last transfer's box
// and time, after start, Get, an edit, Write and a failed Get.
#include <algorithm>
#include <functional>
#include <mutex>
#include <regex>

#include "config/dialog_fixture.h"
#include "editors/comfort.h"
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
    // The lines painted, with each time of day HH:MM:SS made "<time>".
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
            v.push_back(
                std::regex_replace(line, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"), "<time>"));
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
                     "Patch: Analog Pad 1", "Last transfer: none", "Instrument: not asked yet",
                     "Mode: not read yet"}));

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
                     "Patch: Night String", "Last transfer: Patch received from JV at <time>",
                     "Instrument: answering (last reply <time>)", "Mode: not read yet"}));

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
    EXPECT_EQ(painted()[5],
              "Instrument: not answering since <time> \u2014 is EDIT off, Exclusive receive on, "
              "and the unit 17?");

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
    // The output's port goes while it is open: once the instrument does not
    // answer, the line says why.
    EXPECT_EQ(painted()[5], "Instrument: not asked yet");
    CaptureSetResponder(nullptr, nullptr);
    CaptureListPorts({"jvsim:jvsim 128:0", "keys:keys 129:0"}, {"one:one 130:0"});
    harness::answer_boxes(IDOK, 3);
    get_patch();
    EXPECT_EQ(painted()[5], "Instrument: port gone");
    endmidi();
    EXPECT_EQ(painted()[0], "Output: none");
    EXPECT_EQ(painted()[1], "Inputs: none");
    EXPECT_EQ(painted()[5], "Instrument: port gone");
}

// A port in use that goes (the instrument's program ends, a cable is pulled)
// shows on the instrument's line at once, before anything is asked of it, and
// the line is back when the port is; the window shown says so, not only a
// picture painted anew.
TEST_F(MainWindow, APortInUseGoingOrComingBackShowsOnTheInstrumentLineAtOnce)
{
    endmidi();
    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_CAPTURE;
    s.in_ports = {"keys", "jvsim"};
    s.out_port = "two";
    MidiSelectDriver(s);
    const Names ins = {"jvsim:jvsim 128:0", "keys:keys 129:0"};
    const Names outs = {"one:one 130:0", "two:two 131:0"};
    CaptureSetPorts(ins, outs, {"alsa"});
    ASSERT_EQ(initmidi(), 0);
    struct Case {
        const char* what;
        Names ins, outs;
        const char* line;
    };
    const Case cases[] = {
        {"the output's port goes", ins, {"one:one 130:0"}, "Instrument: port gone"},
        {"it comes back", ins, outs, "Instrument: not asked yet"},
        {"an input's port goes", {"jvsim:jvsim 128:0"}, outs, "Instrument: port gone"},
        {"it comes back", ins, outs, "Instrument: not asked yet"},
        {"a port not in use goes", ins, {"two:two 131:0"}, "Instrument: not asked yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureListPorts(c.ins, c.outs);
        harness::settle();
        harness::Picture shown = harness::grab(App_hwnd);
        Names lines = painted();  // paints everything anew
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[5], c.line);
        EXPECT_EQ(lines[0], "Output: two:two");
        EXPECT_EQ(lines[1], "Inputs: keys:keys, jvsim:jvsim");
        harness::Picture fresh = harness::grab(App_hwnd);
        EXPECT_TRUE(shown.columns_differing(fresh).empty()) << "the window shows a stale line";
    }
}

// What the user sees of the main window is what its lines say now: the
// picture shown equals a picture painted anew.
TEST_F(MainWindow, WhatTheWindowShowsIsWhatItsLinesSay)
{
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"just started", [] {}},
        {"a Get from the menu, answered", [] { get_patch(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        harness::settle();
        harness::Picture shown = harness::grab(App_hwnd);
        ASSERT_GT(shown.width, 0);
        painted();  // paints everything anew
        harness::Picture fresh = harness::grab(App_hwnd);
        EXPECT_TRUE(shown.columns_differing(fresh).empty()) << "a stale picture";
    }
}

// Rows of two pictures of one size that differ.
std::vector<int> rows_differing(const harness::Picture& a, const harness::Picture& b)
{
    std::vector<int> rows;
    for (int y = 0; y < a.height && y < b.height; y++)
        for (int x = 0; x < a.width && x < b.width; x++)
            if (a.at(x, y) != b.at(x, y)) {
                rows.push_back(y);
                break;
            }
    return rows;
}

bool has_green(const harness::Picture& p)
{
    for (DWORD c : p.px)
        if (((c >> 8) & 0xFF) > 150 && ((c >> 16) & 0xFF) < 80 && (c & 0xFF) < 80)
            return true;
    return false;
}

// A message in, a message out: its light is lit at once, still lit 80 ms later
// (real time passes on top of the test clock's), dark once 100 ms have passed
// (within the timer's 5 ms period); the two lights stand apart.
TEST_F(MainWindow, ALightIsLitForAHundredMillisecondsAfterAMessage)
{
    CaptureSetResponder(nullptr, nullptr);
    MIDIthru_active = 0;  // an input is only an input
    harness::settle();
    const harness::Picture dark = harness::grab(App_hwnd);
    ASSERT_FALSE(has_green(dark));
    struct Case {
        const char* what;
        std::function<void()> message;
    };
    const Case cases[] = {
        {"a note in", [] { CaptureInjectShort(0, 0x90 | 60 << 8 | 100 << 16); }},
        {"a note out (Play)",
         [] {
             test_note(TRUE);  // as the Play button's press and release send it
             test_note(FALSE);
         }},
    };
    std::vector<std::vector<int>> where;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DWORD sent = timeGetTime();  // the light is lit no sooner than this
        c.message();
        harness::settle();
        harness::Picture lit = harness::grab(App_hwnd);
        EXPECT_TRUE(has_green(lit));
        where.push_back(rows_differing(dark, lit));
        EXPECT_FALSE(where.back().empty());
        harness::let_time_pass(80);
        harness::Picture later = harness::grab(App_hwnd);
        // Real time runs on top of the skipped time: on a loaded machine the
        // 100 ms may be over by now, and then dark is right.
        if (timeGetTime() - sent < 100) {
            EXPECT_TRUE(later.columns_differing(lit).empty()) << "dark too soon";
        }
        harness::let_time_pass(25);
        harness::Picture after = harness::grab(App_hwnd);
        EXPECT_TRUE(after.columns_differing(dark).empty()) << "still lit";
        harness::let_time_pass(60);  // a light that changes sooner waits for the next repaint
    }
    ASSERT_EQ(where.size(), 2u);
    for (int row : where[0])
        EXPECT_EQ(std::count(where[1].begin(), where[1].end(), row), 0) << "row " << row;
}

WNDPROC Main_proc = nullptr;
int Paints = 0;
LRESULT counting_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT)
        Paints++;
    return Main_proc(h, msg, wp, lp);
}

// Input and output every 55 ms, each light flipping faster than 20 times a
// second: the window is repainted at most 20 times a second, and the lights
// still show the flow.
TEST_F(MainWindow, TheLightsAreRepaintedAtMostTwentyTimesASecond)
{
    CaptureSetResponder(nullptr, nullptr);
    MIDIthru_active = 0;
    harness::settle();
    Main_proc = (WNDPROC)GetWindowLongPtr(App_hwnd, GWLP_WNDPROC);
    ASSERT_NE(Main_proc, nullptr);
    SetWindowLongPtr(App_hwnd, GWLP_WNDPROC, (LONG_PTR)counting_proc);
    Paints = 0;
    int lit_seen = 0;
    const DWORD began = timeGetTime();
    for (int t = 0; t < 2000; t += 55) {
        if ((t / 55) % 2 == 0)
            CaptureInjectShort(0, 0x90 | 60 << 8 | 100 << 16);
        else {
            test_note(TRUE);  // as the Play button's press and release send it
            test_note(FALSE);
        }
        harness::settle();
        if (has_green(harness::grab(App_hwnd)))
            lit_seen++;
        harness::let_time_pass(55);
    }
    SetWindowLongPtr(App_hwnd, GWLP_WNDPROC, (LONG_PTR)Main_proc);
    // Real time runs on top of the skipped 2 s (a slow build, a loaded machine):
    // the bound is twenty a second of the time that really went by.
    const DWORD took = timeGetTime() - began;
    EXPECT_LE(Paints, (int)(took / 50) + 1) << "over " << took << " ms";
    EXPECT_GE(Paints, 10);
    // Most grabs show the flow while real time stays small beside the skipped
    // steps; where it does not (a sanitizer on a loaded machine), real time
    // shifts the repaint gaps against the grabs and fewer show it.
    const bool near_skipped = took < 2000 + 37 * 10;
    EXPECT_GT(lit_seen, near_skipped ? 20 : 5) << "over " << took << " ms";
}

}  // namespace
