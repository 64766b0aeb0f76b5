// cli_jack_test.cpp — kestro-cli over JACK against jvsim: get and put for every
// model and two unit numbers, a unit that does not answer, a file that is no
// patch, and the port list. Each case has its own JACK server and jvsim.
#include "cli/cli_fixture.h"

using namespace clitest;

namespace {

const std::vector<std::string> On_jack = {"--midi-api", "jack",      "--midi-out",
                                          "jvsim",      "--midi-in", "jvsim"};

std::vector<std::string> with_jack(std::vector<std::string> args)
{
    args.insert(args.begin(), On_jack.begin(), On_jack.end());
    return args;
}

class CliOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(jack_.start(&err_)) << err_;
        dir_ = harness::temp_dir();
    }
    // Servers go whatever the outcome (their destructors stop them too).
    void TearDown() override
    {
        sim_.stop();
        jack_.stop();
    }
    void start_sim(const std::vector<std::string>& args)
    {
        ASSERT_TRUE(sim_.start(args, &err_)) << err_;
    }
    Bytes dump()
    {
        Bytes mem;
        EXPECT_TRUE(sim_.dump(&mem, &err_)) << err_;
        return mem;
    }
    bool memory_becomes(const Bytes& want, Bytes* mem)
    {
        return sim_.memory_becomes(want, mem, &err_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    std::string err_, dir_;
};

// ------------------------------------------------------------ every model, two units
struct Instrument {
    const char* model;
    size_t tone_len;
    int unit;
};

// clang-format off
const Instrument Instruments[] = {
    {"JV-80", 115, 17},  {"JV-80", 115, 32},   {"JV-880", 116, 17}, {"JV-880", 116, 24},
    {"JV-90", 117, 17},  {"JV-90", 117, 31},   {"JV-1000", 117, 17}, {"JV-1000", 117, 32},
};
// clang-format on

void PrintTo(const Instrument& i, std::ostream* os) { *os << i.model << " unit " << i.unit; }

class CliModels : public CliOverJack, public ::testing::WithParamInterface<Instrument> {};

TEST_P(CliModels, GetWritesThePatchAndPutSetsTheInstrumentsMemory)
{
    const Instrument& in = GetParam();
    uint8_t dev = (uint8_t)(in.unit - 1);
    // The instrument starts with a patch of its own, so only a real fetch matches.
    Patch start = pattern("Start Patch ", in.tone_len, in.unit);
    write_file(path("start.syx"), syx(0x10, start));
    start_sim(
        {"--model", in.model, "--unit", std::to_string(in.unit), "--patch", path("start.syx")});
    Bytes before = dump();
    ASSERT_EQ(before, syx(dev, start)) << "jvsim did not take the start patch";

    std::string got = path("got.syx");
    jackenv::run_result r = cli(with_jack({"--unit", std::to_string(in.unit), "get", got}));
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{"Patch received from JV", got + "  written"}));
    // The instrument's patch, its tones padded to 117 bytes, as this unit's device.
    EXPECT_EQ(harness::hex(read_file(got)), harness::hex(syx(dev, padded(start))));

    // A file written for another unit, with full-length tones: the instrument
    // takes as much of each tone as it holds.
    Patch next = pattern("Next Patch  ", 117, in.unit + 40);
    write_file(path("next.syx"), syx(0x10, next));
    r = cli(with_jack({"--unit", std::to_string(in.unit), "put", path("next.syx")}));
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.err, "Patch sent to JV\n");
    Patch held = next;
    for (auto& t : held.tones)
        t.resize(in.tone_len);
    Bytes mem;
    EXPECT_TRUE(memory_becomes(syx(dev, held), &mem)) << harness::hex(mem) << "\njvsim's log:\n"
                                                      << sim_.log();
    EXPECT_EQ(sim_.stop(), 0) << sim_.log();
}

INSTANTIATE_TEST_SUITE_P(E2e, CliModels, ::testing::ValuesIn(Instruments),
                         [](const ::testing::TestParamInfo<Instrument>& i) {
                             std::string n = i.param.model;
                             n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                             return n + "_unit" + std::to_string(i.param.unit);
                         });

// ------------------------------------------------------------ failures
TEST_F(CliOverJack, AWrongUnitNumberGetsNoResponseAndKeepsTheFile)
{
    start_sim({"--model", "JV-880", "--unit", "17"});
    std::string out = path("keep.syx");
    write_text(out, "keep me");
    jackenv::run_result r = cli(with_jack({"--unit", "18", "get", out}));
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{
                                "sysex_timeout(): Retry state 0", "sysex_timeout(): Retry state 0",
                                "sysex_timeout(): No JV response, state is 0"}));
    Bytes kept = read_file(out);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep me");
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"keep.syx"}));
}

TEST_F(CliOverJack, PutOfAFileThatIsNoPatchFileSendsNothing)
{
    start_sim({"--model", "JV-1000", "--unit", "17"});
    Bytes before = dump();
    Bytes bad = syx(0x10, pattern("Never Sent  ", 117, 7));
    bad.push_back(0xF7);  // 558 bytes
    write_file(path("bad.syx"), bad);
    jackenv::run_result r = cli(with_jack({"--unit", "17", "put", path("bad.syx")}));
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_EQ(r.err, "Error (-1) reading " + path("bad.syx") + "\n");
    // A fence: jvsim answers a later request only once it has handled all it got
    // before it, so anything the failed put had sent would be in its memory now.
    jackenv::run_result fence = cli(with_jack({"--unit", "17", "get", path("fence.syx")}));
    ASSERT_EQ(fence.status, 0) << report(fence);
    EXPECT_EQ(harness::hex(dump()), harness::hex(before));
}

TEST_F(CliOverJack, AnOutputPortThatIsNotThereFailsAtOnce)
{
    start_sim({"--model", "JV-880", "--unit", "17"});
    jackenv::run_result r = cli({"--midi-api", "jack", "--midi-out", "no-such-synth", "--midi-in",
                                 "jvsim", "--unit", "17", "get", path("got.syx")});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_FALSE(std::filesystem::exists(path("got.syx")));
    EXPECT_EQ(lines(r.err).front(), "kestro: no MIDI output port matches 'no-such-synth'") << r.err;
    EXPECT_EQ(r.err.find("Patch received"), std::string::npos) << r.err;
}

// kestro falls back to its built-in instrument when there are no ports; a
// script must never take that patch for the instrument's.
TEST_F(CliOverJack, WithoutAnyPortsGetFailsRatherThanAskTheBuiltInInstrument)
{
    jackenv::run_result r = cli({"--midi-api", "jack", "--unit", "17", "get", path("got.syx")});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_EQ(r.err.find("built-in"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Patch received"), std::string::npos) << r.err;
    EXPECT_EQ(listing(dir_), std::vector<std::string>{});
}

TEST_F(CliOverJack, PortsListsTheInstrumentsPorts)
{
    start_sim({"--model", "JV-880", "--unit", "17"});
    jackenv::run_result r = cli({"--midi-api", "jack", "ports"});
    ASSERT_EQ(r.status, 0) << report(r);
    std::vector<std::string> out = lines(r.out);
    auto in_at = std::find(out.begin(), out.end(), "MIDI inputs:");
    auto out_at = std::find(out.begin(), out.end(), "MIDI outputs:");
    ASSERT_NE(in_at, out.end()) << r.out;
    ASSERT_NE(out_at, out.end()) << r.out;
    auto lists_jvsim = [](auto from, auto to) {
        return std::any_of(
            from, to, [](const std::string& l) { return l.find("jvsim") != std::string::npos; });
    };
    EXPECT_TRUE(lists_jvsim(in_at + 1, out_at)) << r.out;
    EXPECT_TRUE(lists_jvsim(out_at + 1, out.end())) << r.out;
}

}  // namespace

// ------------------------------------------------------------ JACK clients
// A get needs one client for both directions; probing the server and listing
// its ports go through it too.
TEST_F(CliOverJack, AGetRegistersOneJackClientNamedKestroInItsWholeRun)
{
    start_sim({"--model", "JV-880", "--unit", "17"});
    size_t before = jack_.client_events().size();
    std::string got = path("got.syx");
    jackenv::run_result r = cli(with_jack({"--unit", "17", "get", got}));
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{"Patch received from JV", got + "  written"}));

    // Every client it registered has gone once the server says so.
    auto of_the_run = [&] {
        std::vector<jackenv::client_event> all = jack_.client_events();
        return std::vector<jackenv::client_event>(all.begin() + (long)before, all.end());
    };
    auto all_gone = [&] {
        int open = 0;
        for (const auto& e : of_the_run())
            open += e.registered ? 1 : -1;
        return open == 0;
    };
    for (int i = 0; i < 500 && !all_gone(); ++i)
        usleep(20 * 1000);
    std::vector<std::string> registered, gone;
    for (const auto& e : of_the_run())
        (e.registered ? registered : gone).push_back(e.name);
    EXPECT_EQ(registered, (std::vector<std::string>{"KESTRO"}));
    EXPECT_EQ(gone, (std::vector<std::string>{"KESTRO"}));
}
