// ports_jack_test.cpp — over JACK against jvsim: kestro-cli detect finds the
// instrument's model and unit; ports remembered with kestro-cli config are the
// ones a later get and a later kestro use, without any port option.
#include "cli/cli_fixture.h"

#include <filesystem>

#include "app/appglobals.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"
#include "settings/settings.h"
#include "shell/kestro.h"

using namespace clitest;

namespace {

namespace fs = std::filesystem;

// KESTRO.CFG beside kestro-cli (and kestro) is the one they read: kept aside
// while a test writes its own, put back after. End-to-end tests run alone.
class PortsOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        cfg_ = std::string(KESTRO_BINARY_DIR) + "/KESTRO.CFG";
        saved_ = cfg_ + ".saved-by-test";
        std::error_code ec;
        had_cfg_ = fs::exists(cfg_);
        if (had_cfg_)
            fs::rename(cfg_, saved_, ec);
        ASSERT_TRUE(jack_.start(&err_)) << err_;
    }
    void TearDown() override
    {
        if (started_) {
            kestro_shutdown();
            if (IsWindow(App_hwnd))
                DestroyWindow(App_hwnd);
        }
        sim_.stop();
        jack_.stop();
        std::error_code ec;
        fs::remove(cfg_, ec);
        if (!beside_.empty())
            fs::remove(beside_, ec);
        if (had_cfg_)
            fs::rename(saved_, cfg_, ec);
    }
    void start_sim(const std::vector<std::string>& args)
    {
        ASSERT_TRUE(sim_.start(args, &err_)) << err_;
    }
    void config(const std::string& key, const std::string& value)
    {
        jackenv::run_result r = cli({"config", key, value});
        ASSERT_EQ(r.status, 0) << report(r);
    }

    std::string cfg_, saved_, beside_, err_;
    bool had_cfg_ = false;
    bool started_ = false;
    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
};

struct Found {
    const char* model;
    int unit;
    const char* type_set;  // JVType in KESTRO.CFG, or null
    const char* line;      // the start of the line printed
};

const Found kFound[] = {
    {"JV-90", 23, "JV90", "JV-90 unit 23 on \"jvsim"},
    {"JV-80", 17, nullptr, "JV-80 unit 17 on \"jvsim"},
    {"JV-1000", 20, nullptr, "JV-90 or JV-1000 unit 20 on \"jvsim"},
};

TEST_F(PortsOverJack, DetectPrintsOneLineForTheInstrumentThatAnswers)
{
    for (const Found& f : kFound) {
        SCOPED_TRACE(f.model);
        std::error_code ec;
        fs::remove(cfg_, ec);
        if (f.type_set)
            config("JVType", f.type_set);
        start_sim({"--model", f.model, "--unit", std::to_string(f.unit)});
        auto t0 = std::chrono::steady_clock::now();
        jackenv::run_result r =
            cli({"--midi-api", "jack", "--midi-out", "jvsim", "--midi-in", "jvsim", "detect"});
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - t0);
        EXPECT_EQ(r.status, 0) << report(r) << sim_.log();
        std::vector<std::string> out = lines(r.out);
        ASSERT_EQ(out.size(), 1u) << report(r);
        EXPECT_EQ(out[0].rfind(f.line, 0), 0u) << out[0];
        EXPECT_EQ(out[0].back(), '"') << out[0];
        EXPECT_LT(ms.count(), 1000) << "detect took " << ms.count() << " ms";
        EXPECT_EQ(sim_.stop(), 0) << sim_.log();
    }
}

TEST_F(PortsOverJack, DetectSaysSoWhenNoInstrumentAnswers)
{
    // It answers, but only after detection has stopped listening.
    start_sim({"--model", "JV-880", "--unit", "17", "--reply-delay", "600"});
    jackenv::run_result r =
        cli({"--midi-api", "jack", "--midi-out", "jvsim", "--midi-in", "jvsim", "detect"});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kestro-cli: no instrument answered\n");
}

TEST_F(PortsOverJack, RememberedPortsServeGetAndKestroWithoutPortOptions)
{
    start_sim({"--model", "JV-880", "--unit", "17"});
    config("MIDIapi", "jack");
    config("MIDIout", "jvsim");
    config("MIDIin1", "jvsim");

    jackenv::run_result r = cli({"ports"});
    ASSERT_EQ(r.status, 0) << report(r);
    // jvsim's output is what we listen to, its input what we send to.
    EXPECT_NE(r.out.find("* " + sim_.output_port() + "  (MIDIin1)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("* " + sim_.input_port() + "  (MIDIout)\n"), std::string::npos) << r.out;

    std::string dir = harness::temp_dir();
    r = cli({"get", dir + "/got.syx"});
    ASSERT_EQ(r.status, 0) << report(r) << sim_.log();
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{"Patch received from JV", dir + "/got.syx  written"}));

    // kestro with the same KESTRO.CFG, which it finds beside itself.
    HINSTANCE inst = harness::init(1);
    char exe[MAX_PATH] = "";
    ASSERT_GT(GetModuleFileName(inst, exe, sizeof exe), 0u);
    beside_ = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/KESTRO.CFG";
    fs::copy_file(cfg_, beside_, fs::copy_options::overwrite_existing);
    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_RTMIDI;  // no port options, no API
    MidiSelectDriver(s);
    started_ = true;
    ASSERT_TRUE(kestro_start(inst, 0, SW_SHOWNORMAL));
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});
    MIDIOUTCAPS oc{};
    midiOutGetDevCaps(MIDI_MAPPER, &oc, sizeof oc);
    EXPECT_EQ(std::string(oc.szPname), sim_.input_port());
    ASSERT_EQ(midiInGetNumDevs(), 1u);
    MIDIINCAPS ic{};
    midiInGetDevCaps(0, &ic, sizeof ic);
    EXPECT_EQ(std::string(ic.szPname), sim_.output_port());
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_GET));
    ASSERT_TRUE(harness::pump_until([] { return !harness::prompts().empty(); }, 15000))
        << sim_.log();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"Patch received from JV"});
}

}  // namespace
