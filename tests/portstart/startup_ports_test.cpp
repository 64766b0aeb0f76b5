// startup_ports_test.cpp — at start the program opens the ports that the command
// line, else the environment, else KESTRO.CFG names; a remembered port that is
// missing is told in one box and the program runs on. One test, run case after
// case, because KESTRO.CFG lives beside the test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/appglobals.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/testclock.h"
#include "shell/kestro.h"
#include "support/harness.h"

namespace {

using Names = std::vector<std::string>;

const Names kIns = {"jvsim:jvsim 128:0", "keys:keys 129:0", "pads:pads 132:0"};
const Names kOuts = {"one:one 130:0", "two:two 131:0", "jvsim:jvsim 128:0"};

std::string out_name()
{
    MIDIOUTCAPS caps{};
    midiOutGetDevCaps(MIDI_MAPPER, &caps, sizeof caps);
    return caps.szPname;
}

Names in_names()
{
    Names v;
    for (UINT i = 0; i < midiInGetNumDevs(); i++) {
        MIDIINCAPS caps{};
        midiInGetDevCaps(i, &caps, sizeof caps);
        v.push_back(caps.szPname);
    }
    return v;
}

void write_text(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

struct Case {
    const char* name;
    const char* env_out;  // KESTRO_MIDI_OUT, or null
    const char* env_in;   // KESTRO_MIDI_IN, or null
    Names args;
    std::string cfg;
    std::string out;
    Names ins;
    Names boxes;
};

const Case kCases[] = {
    {"no choice anywhere: the first output, every input",
     nullptr,
     nullptr,
     {},
     "",
     "one:one 130:0",
     kIns,
     {}},
    {"the file",
     nullptr,
     nullptr,
     {},
     "MIDIapi jack\r\nMIDIout two:two\r\nMIDIin1 pads:pads\r\nMIDIin2 jvsim\r\n",
     "two:two 131:0",
     {"pads:pads 132:0", "jvsim:jvsim 128:0"},
     {}},
    {"the environment before the file",
     "jvsim",
     "keys",
     {},
     "MIDIout two:two\r\nMIDIin1 pads:pads\r\n",
     "jvsim:jvsim 128:0",
     {"keys:keys 129:0"},
     {}},
    {"the command line before the environment and the file",
     "jvsim",
     "keys",
     {"--midi-out", "ONE", "--midi-in=pads"},
     "MIDIout two:two\r\nMIDIin1 jvsim\r\n",
     "one:one 130:0",
     {"pads:pads 132:0"},
     {}},
    {"remembered ports that are missing: one box each, the usual choice",
     nullptr,
     nullptr,
     {},
     "MIDIout fantom:out\r\nMIDIin1 gone:in\r\nMIDIin2 keys\r\nMIDIin3 fantom:out\r\n",
     "one:one 130:0",
     {"keys:keys 129:0"},
     {"MIDI port not found: fantom:out", "MIDI port not found: gone:in"}},
};

TEST(StartupPorts, CommandLineThenEnvironmentThenTheFile)
{
    HINSTANCE inst = harness::init(1);
    char exe[MAX_PATH] = "";
    ASSERT_GT(GetModuleFileName(inst, exe, sizeof exe), 0u);
    std::string cfg = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/KESTRO.CFG";

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        c.env_out ? setenv("KESTRO_MIDI_OUT", c.env_out, 1) : unsetenv("KESTRO_MIDI_OUT");
        c.env_in ? setenv("KESTRO_MIDI_IN", c.env_in, 1) : unsetenv("KESTRO_MIDI_IN");
        std::vector<std::string> words = {"kestro"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = (int)words.size();
        MIDI_SETTINGS s;
        s.driver = MIDI_DRIVER_CAPTURE;
        std::string err;
        ASSERT_TRUE(MidiParseOptions(&argc, argv.data(), &s, &err)) << err;
        MidiSelectDriver(s);
        CaptureSetPorts(kIns, kOuts, {"alsa", "jack"});
        if (c.cfg.empty())
            remove(cfg.c_str());
        else
            write_text(cfg, c.cfg);

        // The class is registered once: later starts come as a second instance.
        bool started = kestro_start(inst, &c == kCases ? 0 : inst, SW_SHOWNORMAL);
        remove(cfg.c_str());
        ASSERT_TRUE(started);
        EXPECT_EQ(harness::take_box_texts(), c.boxes);
        EXPECT_EQ(out_name(), c.out);
        EXPECT_EQ(in_names(), c.ins);

        // It runs on: Get asks the output for the common block. Nothing answers
        // and nothing else posts, so the fetch's timeouts come on the skipping clock.
        TimerSkipWhenIdle(true);
        harness::sent_all();
        PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
        ASSERT_TRUE(harness::pump_until([] { return !CapturePeek().empty(); }))
            << Voice_state << " " << ::testing::PrintToString(harness::take_box_texts());
        EXPECT_EQ(harness::hex(CapturePeek()[0].bytes),
                  "F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7");
        harness::pump_until([] { return Voice_state == S_INACTIVE; }, 3000);
        harness::answer_boxes(IDOK, 10);
        harness::pump_until([] { return Voice_state == S_INACTIVE; }, 3000);
        harness::take_box_texts();
        TimerSkipWhenIdle(false);
        DestroyWindow(App_hwnd);
        harness::pump_until([] { return false; }, 1000);  // ends at the quit message it posted
        kestro_shutdown();
        harness::clear_answers();
    }
    unsetenv("KESTRO_MIDI_OUT");
    unsetenv("KESTRO_MIDI_IN");
}

}  // namespace
