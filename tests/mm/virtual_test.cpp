// virtual_test.cpp — the virtual driver: the built-in instrument answers a data
// request sent to the mapper on its one input device.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "recorder.h"
#include "shell/builtin.h"
#include "support/harness.h"

namespace {

int thread_count()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

const char Common_request[] = "F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7";

struct Opened {
    HMIDIIN in = 0;
    HMIDIOUT out = 0;
    Recorder rec;
    std::vector<char> buf = std::vector<char>(256);
    MIDIHDR ih = {};

    void open()
    {
        ASSERT_EQ(midiInGetNumDevs(), 1u);
        ASSERT_EQ(
            midiInOpen(&in, 0, (DWORD_PTR)Recorder::callback, (DWORD_PTR)&rec, CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
        ih.lpData = buf.data();
        ih.dwBufferLength = (DWORD)buf.size();
        midiInPrepareHeader(in, &ih, sizeof ih);
        midiInAddBuffer(in, &ih, sizeof ih);
        midiInStart(in);
        ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    }
    // The reply to one request, as the input device recorded it. On the test
    // clock the wait takes no real time and waits for every reply there is.
    std::vector<uint8_t> ask(const char* request, int wait_ms = 2000, bool test_clock = false)
    {
        std::vector<uint8_t> req = harness::hex(request);
        MIDIHDR oh = {};
        oh.lpData = (LPSTR)req.data();
        oh.dwBufferLength = (DWORD)req.size();
        midiOutPrepareHeader(out, &oh, sizeof oh);
        EXPECT_EQ(midiOutLongMsg(out, &oh, sizeof oh), MMSYSERR_NOERROR);
        if (test_clock)
            harness::let_time_pass(wait_ms);
        for (int i = 0; !test_clock && i < wait_ms / 5 && rec.size() == 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        midiOutReset(out);
        std::vector<Delivered> got = rec.take();
        if (got.size() != 1 || got[0].msg != MIM_LONGDATA)
            return {};
        return std::vector<uint8_t>(ih.lpData, ih.lpData + ih.dwBytesRecorded);
    }
    void close()
    {
        midiOutClose(out);
        midiInReset(in);
        midiInClose(in);
    }
};

}  // namespace

TEST(Virtual, TheBuiltInInstrumentAnswersOnItsInput)
{
    harness::init(1);
    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_VIRTUAL;
    s.virtual_model = "JV-80";
    MidiSelectDriver(s);
    MIDIINCAPS caps;
    ASSERT_EQ(midiInGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "JV-80");

    // A sanitizer starts a helper thread of its own with the process's first thread.
    std::thread([] {}).join();
    int threads = thread_count();
    Opened o;
    o.open();
    std::vector<uint8_t> reply = o.ask(Common_request);
    ASSERT_EQ(reply.size(), 34u + 11u);
    EXPECT_EQ(harness::hex(std::vector<uint8_t>(reply.begin(), reply.begin() + 9)),
              "F0 41 10 46 12 00 08 20 00");
    EXPECT_EQ(std::string(reply.begin() + 9, reply.begin() + 21), "Analog Pad 1");
    o.close();
    for (int i = 0; i < 200 && thread_count() != threads; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(thread_count(), threads);  // the wire and the layer's threads are gone
}

TEST(Virtual, UnitAndStartPatchComeFromTheSettings)
{
    harness::init(1);
    // A patch file whose common block renames the patch.
    std::vector<uint8_t> common = harness::default_common();
    memcpy(common.data(), "Test Patch X", 12);
    std::vector<uint8_t> syx;
    auto add_set = [&](const std::vector<uint8_t>& addr, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> m = {0xF0, 0x41, 0x11, 0x46, 0x12};
        m.insert(m.end(), addr.begin(), addr.end());
        m.insert(m.end(), data.begin(), data.end());
        unsigned sum = 0;
        for (size_t i = 5; i < m.size(); i++)
            sum += m[i];
        m.push_back((uint8_t)((128 - sum % 128) % 128));
        m.push_back(0xF7);
        syx.insert(syx.end(), m.begin(), m.end());
    };
    add_set({0x00, 0x08, 0x20, 0x00}, common);
    for (int t = 0; t < 4; t++)
        add_set({0x00, 0x08, (uint8_t)(0x28 + t), 0x00}, std::vector<uint8_t>(116, 0));
    std::string path = harness::temp_dir() + "/start.syx";
    std::ofstream(path, std::ios::binary).write((const char*)syx.data(), (long)syx.size());

    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_VIRTUAL;
    s.virtual_unit = 18;  // device ID 11h
    s.virtual_patch = path;
    MidiSelectDriver(s);
    // The wire on the test clock, as kestro-cli runs it under test: a whole
    // second without an answer passes at once.
    setenv("KESTRO_TEST_CLOCK", "1", 1);
    Opened o;
    o.open();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(o.ask(Common_request, 1000, true).empty());  // another unit's request: no answer
    std::vector<uint8_t> reply = o.ask("F0 41 11 46 11 00 08 20 00 00 00 00 22 36 F7", 1000, true);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    ASSERT_EQ(reply.size(), 45u);
    EXPECT_EQ(std::string(reply.begin() + 9, reply.begin() + 21), "Test Patch X");
    o.close();
    unsetenv("KESTRO_TEST_CLOCK");
}

// What the built-in instrument cannot take from the settings it tells, once,
// and it runs on with the default in its place.
TEST(Virtual, WhatTheInstrumentCannotTakeItTellsAndRunsOn)
{
    std::string dir = harness::temp_dir();
    std::string text_file = dir + "/notes.syx";
    std::ofstream(text_file) << "not a patch\n";
    struct Case {
        const char* what;
        std::string model, patch;
        std::string said;  // the line on stderr, empty for none
        const char* name;  // the instrument's input device
    } cases[] = {
        {"a known model", "JV-1000", "", "", "JV-1000"},
        {"an unknown model", "JV-2080", "",
         "kestro: unknown instrument model 'JV-2080'; the built-in instrument is a JV-880\n",
         "JV-880"},
        {"a patch that cannot be read", "JV-90", dir + "/none.syx",
         "kestro: cannot read " + dir +
             "/none.syx; the built-in instrument keeps its default patch\n",
         "JV-90"},
        {"a file that is no patch", "JV-880", text_file,
         "kestro: " + text_file +
             " is not a patch file; the built-in instrument keeps its default patch\n",
         "JV-880"},
    };
    harness::init(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MIDI_SETTINGS s;
        s.driver = MIDI_DRIVER_VIRTUAL;
        s.virtual_model = c.model;
        s.virtual_patch = c.patch;
        MidiSelectDriver(s);
        testing::internal::CaptureStderr();
        MIDIINCAPS caps;
        MMRESULT r = midiInGetDevCaps(0, &caps, sizeof caps);  // the driver is made on first use
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        ASSERT_EQ(r, MMSYSERR_NOERROR);
        EXPECT_STREQ(caps.szPname, c.name);
        EXPECT_EQ(midiInGetNumDevs(), 1u);
    }
}

// A program that hands in no instrument has none to choose: --virtual is
// refused, and a virtual driver chosen in the settings has no devices.
TEST(Virtual, WithoutAnInstrumentThereIsNone)
{
    harness::init(1);
    MidiSetInstrument(nullptr);
    std::vector<std::string> args = {"kestro", "--virtual=JV-80"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = 2;
    MIDI_SETTINGS s;
    std::string err;
    EXPECT_FALSE(MidiParseOptions(&argc, argv.data(), &s, &err));
    EXPECT_EQ(err, "--virtual: this program has no built-in instrument");
    s.driver = MIDI_DRIVER_VIRTUAL;
    MidiSelectDriver(s);
    EXPECT_EQ(midiInGetNumDevs(), 0u);
    HMIDIOUT out = 0;
    EXPECT_NE(midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    MidiSetInstrument(&Builtin_instrument);
}
