// options_test.cpp — the MIDI options of the command line and the environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/mididrv.h"

namespace {

// Runs MidiParseOptions on made-up command lines and compares the settings, the error text and the
// arguments left over. The parse helper builds a conventional argc and argv and bundles the
// results into one Parsed value. The environment is a second input shared by the whole process, so
// tests set or clear the KESTRO_MIDI variables they depend on before parsing.
struct Parsed {
    bool ok;
    MIDI_SETTINGS s;
    std::string err;
    std::vector<std::string> rest;
};

Parsed parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "kestro");
    std::vector<char*> argv;
    // The loop is by reference because argv points into the strings held by args, which must not
    // be resized from here on.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = (int)args.size();
    Parsed p;
    p.ok = MidiParseOptions(&argc, argv.data(), &p.s, &p.err);
    // The parser shrinks argc to what it did not consume. Index 0 is the program name, and the
    // rest is copied before args goes away.
    for (int i = 1; i < argc; i++)
        p.rest.push_back(argv[i]);
    // The list must still end in a null pointer at its new, shorter length.
    EXPECT_EQ(argv[argc], nullptr);
    return p;
}

}  // namespace

TEST(Options, ReadsTheMidiOptionsAndLeavesTheRest)
{
    unsetenv("KESTRO_MIDI_OUT");
    unsetenv("KESTRO_MIDI_IN");
    unsetenv("KESTRO_MIDI_API");
    // Mixes both spellings, a value after a space and one after an equals sign. Names are
    // normalized on the way: JACK becomes jack and jv80 becomes JV-80.
    Parsed p = parse({"-x", "--midi-out", "UM-ONE", "--midi-in=jvsim", "--midi-api", "JACK",
                      "--list-midi", "--virtual=jv80", "file.syx"});
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_EQ(p.s.out_port, "UM-ONE");
    EXPECT_EQ(p.s.in_port, "jvsim");
    EXPECT_EQ(p.s.api, "jack");
    EXPECT_EQ(p.s.driver, MIDI_DRIVER_VIRTUAL);
    EXPECT_EQ(p.s.virtual_model, "JV-80");
    EXPECT_EQ(p.rest, (std::vector<std::string>{"-x", "--list-midi", "file.syx"}));

    Parsed plain = parse({"--virtual"});
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.s.driver, MIDI_DRIVER_VIRTUAL);
    EXPECT_EQ(plain.s.virtual_model, "JV-880");
}

TEST(Options, TheCommandLineOverridesTheEnvironment)
{
    setenv("KESTRO_MIDI_OUT", "Env Out", 1);
    setenv("KESTRO_MIDI_IN", "Env In", 1);
    setenv("KESTRO_MIDI_API", "alsa", 1);
    Parsed env_only = parse({});
    ASSERT_TRUE(env_only.ok);
    EXPECT_EQ(env_only.s.out_port, "Env Out");
    EXPECT_EQ(env_only.s.in_port, "Env In");
    EXPECT_EQ(env_only.s.api, "alsa");
    EXPECT_EQ(env_only.s.driver, MIDI_DRIVER_AUTO);

    Parsed both = parse({"--midi-out=Cli Out", "--midi-api=jack"});
    ASSERT_TRUE(both.ok);
    EXPECT_EQ(both.s.out_port, "Cli Out");
    // No input port was given on the command line, so the environment's value stays.
    EXPECT_EQ(both.s.in_port, "Env In");
    EXPECT_EQ(both.s.api, "jack");
    unsetenv("KESTRO_MIDI_OUT");
    unsetenv("KESTRO_MIDI_IN");
    unsetenv("KESTRO_MIDI_API");
}

TEST(Options, MalformedOptionsAreRefusedWithOneLine)
{
    unsetenv("KESTRO_MIDI_API");
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--midi-out"}, "--midi-out needs a value"},
        {{"--midi-in="}, "--midi-in needs a value"},
        {{"--midi-api", "coreaudio"},
         "--midi-api: unknown MIDI API 'coreaudio' (use alsa or jack)"},
        {{"--virtual=JV-2080"},
         "--virtual: unknown model 'JV-2080' (JV-80, JV-880, JV-90 or JV-1000)"},
    };
    for (const auto& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.err;
        EXPECT_EQ(p.err, c.err);
    }
    // A bad value from the environment fails the same way, with the variable's name in place of
    // the option's.
    setenv("KESTRO_MIDI_API", "winmm", 1);
    Parsed p = parse({});
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.err, "KESTRO_MIDI_API: unknown MIDI API 'winmm' (use alsa or jack)");
    unsetenv("KESTRO_MIDI_API");
}
