// portchoice_test.cpp — the rules that pick MIDI ports: remembered names without
// the ALSA numbers, matching a wanted name, the choice of output and inputs, and
// which of command line, environment and KESTRO.CFG decides.
#include <gtest/gtest.h>

#include "platform/portchoice.h"

namespace {

using Names = std::vector<std::string>;

// The API name decides what is cut. "jvsim:jvsim 128:0" under "alsa" loses its last word because
// that word is digits, a colon and digits. "a2j:Synth 1:2" ends the same way but is kept whole
// under "jack".
TEST(PortRememberName, LeavesOutWhatTheSystemNumbers)
{
    struct Case {
        const char* system;
        const char* api;
        const char* remembered;
    } cases[] = {
        {"jvsim:jvsim 128:0", "alsa", "jvsim:jvsim"},
        {"UM-ONE:UM-ONE MIDI 1 24:0", "alsa", "UM-ONE:UM-ONE MIDI 1"},
        {"Midi Through:Midi Through Port-0 14:0", "", "Midi Through:Midi Through Port-0"},
        {"jvsim:in", "jack", "jvsim:in"},
        {"a2j:Synth 1:2", "jack", "a2j:Synth 1:2"},  // JACK's names carry no numbers of ours
        {"Capture In 0", "alsa", "Capture In 0"},
        {"name 12:", "alsa", "name 12:"},  // not a client:port pair
        {"name :3", "alsa", "name :3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortRememberName(c.system, c.api), c.remembered) << c.system;
}

// The long name has 131 characters, and 125 once " 130:0" is gone, so the size check holds only
// while PORT_NAME_KEEP is 125 or less.
TEST(PortRememberName, ALongNameIsCutToOneLineOfTheFileAndStillFindsItsPort)
{
    std::string longname(120, 'x');
    longname += ":port 130:0";
    std::string kept = PortRememberName(longname, "alsa");
    EXPECT_EQ(kept.size(), (size_t)PORT_NAME_KEEP);
    // The kept name is now shorter than the port's own name, so the match must tolerate the cut.
    // The unrelated port in front makes index 1 a real find and not just the first entry.
    EXPECT_EQ(PortMatch({"other 1:0", longname}, kept, "alsa"), 1);
}

TEST(PortMatch, EqualFirstThenTheFirstThatContainsItIgnoringCase)
{
    // The order of this list matters. Port 1 contains "jvsim:jvsim" and stands before port 2, so a
    // single pass that took the first containing name would return 1. The first row expects 2,
    // which means equality, ignoring case, has to be tried on the whole list before containment.
    Names ports = {"Midi Through:Midi Through Port-0 14:0", "jvsim:jvsim out 128:0",
                   "JVSIM:jvsim 129:0"};
    struct Case {
        const char* wanted;
        int index;
    } cases[] = {
        {"jvsim:jvsim", 2},        // equal to a remembered name, though another contains it
        {"JVSIM:JVSIM 129:0", 2},  // equal to the system's name
        {"jvsim", 1},              // the first that contains it
        {"through", 0},
        {"fantom", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortMatch(ports, c.wanted, "alsa"), c.index) << c.wanted;
}

TEST(PortChoose, OutputAndInputsFromTheSettings)
{
    // The lists are laid out so that a default choice has something to pass over: index 0 is the
    // system's loopback and index 1 is the program's own port. The first real output is therefore
    // 2, and the default inputs are 0, 2 and 3.
    Names ins = {"Midi Through:Midi Through Port-0 14:0", "KESTRO:KESTRO 131:0",
                 "jvsim:jvsim 128:0", "keys:keys 129:0"};
    Names outs = {"Midi Through:Midi Through Port-0 14:0", "KESTRO:KESTRO 130:0",
                  "jvsim:jvsim 128:0"};
    // The expected out and in values are indices into outs and ins, with -1 for no output. The
    // missing names are those the user is to be told about.
    struct Case {
        const char* name;
        MIDI_SETTINGS s;
        int out;
        bool own;
        std::vector<int> in;
        Names missing;
    };
    auto with = [](auto f) {
        MIDI_SETTINGS s;
        f(s);
        return s;
    };
    Case cases[] = {
        {"defaults: first real output, every input but ours",
         MIDI_SETTINGS{},
         2,
         false,
         {0, 2, 3},
         {}},
        {"a named output",
         with([](MIDI_SETTINGS& s) { s.out_port = "through"; }),
         0,
         false,
         {2, 3},
         {}},  // the loopback of the port we send to is left out
        {"a named output that is missing",
         with([](MIDI_SETTINGS& s) { s.out_port = "fantom"; }),
         -1,
         false,
         {0, 2, 3},
         {}},
        {"a remembered output that is missing",
         with([](MIDI_SETTINGS& s) {
             // This is the name of the row above, with the remembered flag added. Without the flag
             // the result is -1 and nothing is listed as missing. With it the choice falls back to
             // output 2 and the name is reported.
             s.out_port = "fantom";
             s.out_remembered = true;
         }),
         2,
         false,
         {0, 2, 3},
         {"fantom"}},
        {"remembered inputs, one missing",
         with([](MIDI_SETTINGS& s) {
             // The result follows the order of the wanted names, not that of the system: "keys" is
             // input 3 and "jvsim:jvsim" is input 2, which gives {3, 2}.
             s.in_ports = {"keys", "fantom", "jvsim:jvsim"};
             s.ins_remembered = true;
         }),
         2,
         false,
         {3, 2},
         {"fantom"}},
        {"remembered inputs, all missing: every input",
         with([](MIDI_SETTINGS& s) {
             // When no remembered input is left, the choice falls back to the default set instead
             // of opening no input at all.
             s.in_ports = {"fantom"};
             s.ins_remembered = true;
         }),
         2,
         false,
         {0, 2, 3},
         {"fantom"}},
        {"--midi-in keeps the inputs that contain it",
         with([](MIDI_SETTINGS& s) { s.in_port = "JV"; }),
         2,
         false,
         {2},
         {}},
        {"one name missing for output and input is told once",
         with([](MIDI_SETTINGS& s) {
             s.out_port = "gone";
             s.out_remembered = true;
             s.in_ports = {"gone"};
             s.ins_remembered = true;
         }),
         2,
         false,
         {0, 2, 3},
         {"gone"}},
    };
    for (const Case& c : cases) {
        PORT_CHOICE got = PortChoose(c.s, ins, outs);
        EXPECT_EQ(got.out, c.out) << c.name;
        EXPECT_EQ(got.out_own, c.own) << c.name;
        EXPECT_EQ(got.ins, c.in) << c.name;
        EXPECT_EQ(got.missing, c.missing) << c.name;
    }
    // No output but ours and the loopback: our own port is opened.
    PORT_CHOICE own = PortChoose(MIDI_SETTINGS{}, {}, {"Midi Through:Midi Through Port-0 14:0"});
    // An output of -1 has two meanings, and out_own tells them apart: true here, but false for the
    // named output that is missing above.
    EXPECT_EQ(own.out, -1);
    EXPECT_TRUE(own.out_own);
}

TEST(PortApplyRemembered, CommandLineAndEnvironmentComeBeforeTheFile)
{
    // The fields api, out and ins play the part of the file, and given holds what was settled
    // before the file is read. The want_ fields and the two flags describe the settings after the
    // first call.
    struct Case {
        const char* name;
        MIDI_SETTINGS given;
        std::string api, out;
        Names ins;
        std::string want_api, want_out;
        Names want_ins;
        bool out_remembered, ins_remembered;
    };
    auto with = [](auto f) {
        MIDI_SETTINGS s;
        f(s);
        return s;
    };
    // The first row also shows that the API name is taken ignoring case and stored in lower case:
    // "JACK" becomes "jack".
    Case cases[] = {
        {"nothing given: the file",
         MIDI_SETTINGS{},
         "JACK",
         "jvsim",
         {"jvsim", "keys"},
         "jack",
         "jvsim",
         {"jvsim", "keys"},
         true,
         true},
        {"given: the file gives way",
         with([](MIDI_SETTINGS& s) {
             s.api = "alsa";
             s.out_port = "fantom";
             // A single given in_port is enough to shut out the file's whole list, so in_ports is
             // expected to stay empty and ins_remembered false.
             s.in_port = "keys";
         }),
         "jack",
         "jvsim",
         {"jvsim"},
         "alsa",
         "fantom",
         {},
         false,
         false},
        {"an API the program does not know is skipped",
         MIDI_SETTINGS{},
         "oss",
         "",
         {},
         "",
         "",
         {},
         false,
         false},
        {"the built-in instrument has no ports",
         with([](MIDI_SETTINGS& s) { s.driver = MIDI_DRIVER_VIRTUAL; }),
         "jack",
         "jvsim",
         {"jvsim"},
         "",
         "",
         {},
         false,
         false},
        {"more than eight inputs: the first eight",
         MIDI_SETTINGS{},
         "",
         "",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
         "",
         "",
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         false,
         true},
    };
    for (const Case& c : cases) {
        // The second call below has to work on what the first one left behind, so both share this
        // copy.
        MIDI_SETTINGS s = c.given;
        PortApplyRemembered(&s, c.api, c.out, c.ins);
        EXPECT_EQ(s.api, c.want_api) << c.name;
        EXPECT_EQ(s.out_port, c.want_out) << c.name;
        EXPECT_EQ(s.in_ports, c.want_ins) << c.name;
        // These flags record that a value came from the file. PortChoose relies on them to fall
        // back when a port is missing, and a later call relies on them to know which values it may
        // replace.
        EXPECT_EQ(s.out_remembered, c.out_remembered) << c.name;
        EXPECT_EQ(s.ins_remembered, c.ins_remembered) << c.name;
        // Applied again with another file: what came from the first file gives way.
        PortApplyRemembered(&s, "", "", {});
        if (c.out_remembered) {
            EXPECT_EQ(s.out_port, "") << c.name;
        }
        if (c.ins_remembered) {
            EXPECT_TRUE(s.in_ports.empty()) << c.name;
        }
    }
}

TEST(PortOwnPortName, AlsaPortsAreNamedKestro)
{
    EXPECT_STREQ(Port_client_name, "KESTRO");
    EXPECT_STREQ(PortOwnPortName("alsa", true), "KESTRO");
    EXPECT_STREQ(PortOwnPortName("alsa", false), "KESTRO");
    EXPECT_STREQ(PortOwnPortName("jack", true), "in");
    EXPECT_STREQ(PortOwnPortName("jack", false), "out");
    // The client name before the colon decides. A numbered "KESTRO-01" still counts as ours, but
    // "KESTROLAB" does not, so comparing the first letters alone would be wrong.
    EXPECT_TRUE(PortIsOurs("KESTRO:KESTRO 130:0"));
    EXPECT_TRUE(PortIsOurs("KESTRO-01:in"));
    EXPECT_FALSE(PortIsOurs("KESTROLAB:out"));
}

}  // namespace
