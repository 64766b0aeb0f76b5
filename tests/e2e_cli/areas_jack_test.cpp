// areas_jack_test.cpp — performances, rhythm sets and the mode over JACK at
// 31,250 baud: what kestro-cli gets is what jvsim holds (its --dump-all), and
// a file with one byte changed changes exactly that byte in jvsim.
#include "cli/cli_fixture.h"
#include "e2e_cli/datasets.h"

using namespace clitest;

namespace {

// Drives kestro-cli against jvsim through a JACK server and judges it by jvsim's own memory dump.
// The fixture gives each test its own server, simulator and scratch directory. Where a test
// writes, it dumps the memory, runs put and dumps again; get_change_put() then compares the two
// dumps set by set, so a write that lands elsewhere shows up as well as one that is lost. Both
// sides use unit 17, which is device 10h on the wire and the device file_of() puts in the files
// compared here.
const std::vector<std::string> On_jack = {"--midi-api", "jack",  "--midi-out", "jvsim",
                                          "--midi-in",  "jvsim", "--unit",     "17"};

// The temporary performance (00 00 10 00 .. 1F 00) or rhythm set (00 07 40 00
// .. 7C 00) among jvsim's areas.
std::vector<Set> temporary(const std::vector<Set>& all, bool rhythm)
{
    // Keeps the dump's order, which callers index by: for a performance 0 is the common block and
    // 1 to 8 are the parts, for a rhythm set k is the k-th key from 40h.
    std::vector<Set> out;
    for (const Set& s : all)
        if (s.addr[0] == 0 && s.addr[3] == 0 &&
            (rhythm ? s.addr[1] == 0x07 && s.addr[2] >= 0x40
                    : s.addr[1] == 0x00 && s.addr[2] >= 0x10 && s.addr[2] <= 0x1F))
            out.push_back(s);
    return out;
}

// The parameter is the model name handed to jvsim; block sizes that differ between the two models
// are worked out from it inside the tests.
class AreasOverJack : public ::testing::TestWithParam<const char*> {
protected:
    // The server must be up before jvsim, which connects to it. A failed ASSERT here skips the
    // test body, but TearDown still runs.
    void SetUp() override
    {
        std::string err;
        ASSERT_TRUE(jack_.start(&err)) << err;
        dir_ = harness::temp_dir();
        all_ = dir_ + "/all.syx";
        ASSERT_TRUE(sim_.start({"--model", GetParam(), "--unit", "17", "--dump-all", all_}, &err))
            << err;
    }
    // jvsim is stopped first, while its server still runs, and has to exit with 0.
    void TearDown() override
    {
        EXPECT_EQ(sim_.stop(), 0) << sim_.log();
        jack_.stop();
    }

    // The port and unit options go before the command and its own arguments.
    jackenv::run_result run(std::vector<std::string> more)
    {
        std::vector<std::string> a = {cli_path()};
        a.insert(a.end(), On_jack.begin(), On_jack.end());
        a.insert(a.end(), more.begin(), more.end());
        return jackenv::run(a, {}, 100000);
    }

    // The file at all_ is brought up to date by sim_.dump(), so reading it without that call would
    // give an older state. The bytes dump() hands back are not needed here.
    std::vector<Set> dump_all()
    {
        Bytes ignored;
        std::string err;
        EXPECT_TRUE(sim_.dump(&ignored, &err)) << err;
        return sets_of(read_file(all_));
    }

    // Gets the area, checks it against jvsim's, changes one byte of one set,
    // puts it and checks that jvsim's memory changed in that byte only.
    void get_change_put(const char* option, bool rhythm, size_t set, size_t offset)
    {
        const std::vector<Set> before = dump_all();
        const std::vector<Set> held = temporary(before, rhythm);
        // A performance is a common block and 8 parts; a rhythm set has one data set per key, 40h
        // to 7Ch, which is 61.
        ASSERT_EQ(held.size(), rhythm ? 61u : 9u);
        const std::string got = dir_ + "/got.syx";
        jackenv::run_result r = run({"get", option, got});
        ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
        EXPECT_EQ(lines(r.err), (std::vector<std::string>{got + "  written"}));
        // file_of() lays the sets out with addresses and checksums, so this compares the whole
        // file, order included.
        EXPECT_EQ(read_file(got), file_of(held));
        // Data bytes in one part; a rhythm note has 17 more. Framing, address and checksum add 11
        // to each set. For the JV-880 that makes 42 + 8 x 46 = 410 bytes for a performance and 61
        // x 63 = 3843 for a rhythm set.
        const size_t part = std::string(GetParam()) == "JV-80" ? 34 : 35;
        const size_t note = part + 17;
        EXPECT_EQ(read_file(got).size(), rhythm ? 61 * (note + 11) : 42 + 8 * (part + 11));

        std::vector<Set> changed = held;
        // Writing 99 over a 99 would change nothing and prove nothing, so that case takes 98.
        changed[set].data[offset] = (uint8_t)(changed[set].data[offset] == 99 ? 98 : 99);
        const std::string put = dir_ + "/put.syx";
        write_file(put, file_of(changed));
        r = run({"put", option, put});
        ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();

        std::vector<Set> after = dump_all();
        ASSERT_EQ(after.size(), before.size());
        std::vector<Set> want = before;
        // The expected memory is the old dump with the changed set's data put in at its address;
        // all other sets must stay as they were.
        for (Set& s : want)
            if (s.addr == changed[set].addr)
                s.data = changed[set].data;
        // Sets are paired by position, which the size check above makes possible; the address in
        // the message names the block that differs.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], want[i]) << harness::hex(after[i].addr);
    }

    // Members are destroyed in reverse order, so jvsim goes before the server it is connected to.
    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    std::string dir_, all_;
};

}  // namespace

TEST_P(AreasOverJack, PerformanceGetMatchesAndPart3sLevelIsTheOnlyChange)
{
    // Part 3 is the fourth data set; its level is at 19h.
    get_change_put("--performance", false, 3, 0x19);
}

TEST_P(AreasOverJack, RhythmGetMatchesAndNote38sLevelIsTheOnlyChange)
{
    // Note 38 is k = 2, at 00 07 42 00; its level is at 24h.
    get_change_put("--rhythm", true, 2, 0x24);
}

TEST_P(AreasOverJack, ModePerformanceThenModePrintsIt)
{
    jackenv::run_result r = run({"mode"});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(r.out, "patch\n");
    r = run({"mode", "performance"});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    r = run({"mode"});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(r.out, "performance\n");
    // The dump begins with the system block, whose first byte is the mode: 0 for performance, 1
    // for patch.
    EXPECT_EQ(dump_all()[0].data[0], 0);
}

TEST_P(AreasOverJack, SystemPutChangesItsBytesButNeverTheMode)
{
    const std::string got = dir_ + "/system.syx";
    jackenv::run_result r = run({"get", "--system", got});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    std::vector<Set> sys = sets_of(read_file(got));
    ASSERT_EQ(sys.size(), 1u);
    const std::vector<Set> before = dump_all();
    EXPECT_EQ(sys[0], before[0]);
    EXPECT_EQ(sys[0].data.size(), std::string(GetParam()) == "JV-80" ? 33u : 144u);
    ASSERT_EQ(sys[0].data[0], 1);  // patch mode

    sys[0].data[0] = 0;                                          // performance mode: never sent
    sys[0].data[1] = (uint8_t)(sys[0].data[1] == 70 ? 71 : 70);  // master tune
    const std::string put = dir_ + "/put.syx";
    write_file(put, file_of(sys));
    r = run({"put", "--system", put});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    std::vector<Set> after = dump_all();
    // The expectation starts from the old block and takes just the tune byte, so a mode byte that
    // got through as 0 would fail the comparison.
    Set want = before[0];
    want.data[1] = sys[0].data[1];
    EXPECT_EQ(after[0], want);
}

// A stored performance is read from its slot and written into another,
// re-addressed; the card's rhythm set likewise from the internal one.
TEST_P(AreasOverJack, SlotsAreReadAndWrittenAtTheirOwnAddresses)
{
    const std::vector<Set> before = dump_all();
    // Picks the sets whose third address byte lies in lo to hi, both included. Internal
    // performances have the slot number less one as second byte: I03 is 01 02, I05 is 01 04.
    auto area = [](const std::vector<Set>& all, uint8_t top, uint8_t second, uint8_t lo,
                   uint8_t hi) {
        std::vector<Set> out;
        for (const Set& s : all)
            if (s.addr[0] == top && s.addr[1] == second && s.addr[2] >= lo && s.addr[2] <= hi)
                out.push_back(s);
        return out;
    };
    const std::string i03 = dir_ + "/i03.syx";
    jackenv::run_result r = run({"get", "--performance", "--slot", "I03", i03});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(read_file(i03), file_of(area(before, 0x01, 0x02, 0x10, 0x1F)));
    r = run({"put", "--performance", "--slot", "I05", i03});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{"Performance I05 written"}));

    // The instrument starts with rhythm sets of their own.
    ASSERT_NE(temporary(before, true)[0].data, area(before, 0x01, 0x7F, 0x40, 0x40)[0].data);
    const std::string rhythm = dir_ + "/rhythm.syx";
    r = run({"get", "--rhythm", "--slot", "I", rhythm});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(read_file(rhythm), file_of(area(before, 0x01, 0x7F, 0x40, 0x7C)));
    r = run({"put", "--rhythm", rhythm});  // into the temporary rhythm set
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();

    const std::vector<Set> after = dump_all();
    std::vector<Set> i05 = area(after, 0x01, 0x04, 0x10, 0x1F);
    std::vector<Set> want = area(before, 0x01, 0x02, 0x10, 0x1F);
    ASSERT_EQ(i05.size(), want.size());
    // Only the data can match, since the same performance now lies at another address.
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(i05[i].data, want[i].data) << i;
    std::vector<Set> temp = temporary(after, true), internal = area(before, 0x01, 0x7F, 0x40, 0x7C);
    ASSERT_EQ(temp.size(), internal.size());
    for (size_t i = 0; i < temp.size(); ++i)
        EXPECT_EQ(temp[i].data, internal[i].data) << i;
}

TEST_P(AreasOverJack, PerformanceWithItsPatchesIsTheNineDataSetsAndTheSevenPartPatches)
{
    const std::vector<Set> all = dump_all();
    std::vector<Set> want = temporary(all, false);
    // Parts 1 to 7 have their patches at 00 00 to 00 06, each a common block at 20h and four tones
    // from 28h, so 7 x 5 = 35 sets. They follow the performance in the file, in the dump's order.
    for (const Set& s : all)
        if (s.addr[0] == 0 && s.addr[1] <= 6 && s.addr[2] >= 0x20 && s.addr[2] <= 0x2B)
            want.push_back(s);
    ASSERT_EQ(want.size(), 9u + 35u);
    const std::string got = dir_ + "/with.syx";
    jackenv::run_result r = run({"get", "--performance", "--with-patches", got});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(read_file(got), file_of(want));
}

INSTANTIATE_TEST_SUITE_P(Models, AreasOverJack, ::testing::Values("JV-880", "JV-80"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             // Test names may not hold a hyphen. The characters at 3 and 4 are 88
                             // in JV-880 but 80 in JV-80.
                             return std::string(i.param[3] == '8' && i.param[4] == '8' ? "JV880"
                                                                                       : "JV80");
                         });
