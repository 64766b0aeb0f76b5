// whole_jack_test.cpp — the whole-instrument file over JACK at 31,250 baud:
// backup --all from one jvsim, restored into another started blank, gives the
// same memory (the temporary areas and the mode aside); without --with-system
// the system area stays as it was, and --only writes that part alone.
#include <fcntl.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "cli/cli_fixture.h"
#include "cli/measured.h"
#include "e2e_cli/datasets.h"

using namespace clitest;

namespace {

const std::vector<std::string> On_jack = {"--midi-api", "jack",  "--midi-out", "jvsim",
                                          "--midi-in",  "jvsim", "--unit",     "17"};

bool is_system(const Set& s) { return s.addr == Bytes{0, 0, 0, 0}; }
bool temporary(const Set& s) { return s.addr[0] == 0 && !is_system(s); }
bool is_perf(const Set& s) { return s.addr[0] != 0 && s.addr[1] < 0x10; }
bool is_rhythm(const Set& s) { return s.addr[0] != 0 && s.addr[1] == 0x7F && s.addr[2] >= 0x40; }

std::vector<Set> keep(const std::vector<Set>& all, const std::function<bool(const Set&)>& f)
{
    std::vector<Set> out;
    for (const Set& s : all)
        if (f(s))
            out.push_back(s);
    return out;
}

// The memory a restore may change: all but the temporary areas, with the
// system's mode byte as it was.
std::vector<Set> memory(const std::vector<Set>& all, uint8_t mode)
{
    std::vector<Set> out = keep(all, [](const Set& s) { return !temporary(s); });
    if (!out.empty() && is_system(out[0]))
        out[0].data[0] = mode;
    return out;
}

class WholeOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string err;
        ASSERT_TRUE(jack_.start(&err)) << err;
        dir_ = harness::temp_dir();
    }
    void TearDown() override
    {
        if (sim_.running()) {
            EXPECT_EQ(sim_.stop(), 0) << sim_.log();
        }
        jack_.stop();
    }

    void start_sim(std::vector<std::string> args, const std::string& all)
    {
        if (sim_.running()) {
            ASSERT_EQ(sim_.stop(), 0) << sim_.log();
        }
        all_ = all;
        args.insert(args.end(), {"--unit", "17", "--dump-all", all});
        std::string err;
        ASSERT_TRUE(sim_.start(args, &err)) << err;
    }

    jackenv::run_result run(std::vector<std::string> more)
    {
        std::vector<std::string> a = {cli_path()};
        a.insert(a.end(), On_jack.begin(), On_jack.end());
        a.insert(a.end(), more.begin(), more.end());
        return jackenv::run(a, {}, 300000);
    }

    std::vector<Set> dump_all()
    {
        Bytes ignored;
        std::string err;
        EXPECT_TRUE(sim_.dump(&ignored, &err)) << err;
        return sets_of(read_file(all_));
    }

    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    std::string dir_, all_;
};

void expect_same(const std::vector<Set>& got, const std::vector<Set>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << harness::hex(got[i].addr);
}

struct Model {
    const char* name;
    bool card;
    size_t file_size;
};

class WholeRoundTrip : public WholeOverJack, public ::testing::WithParamInterface<Model> {};

}  // namespace

TEST_P(WholeRoundTrip, BackupAllThenRestoreWithSystemIntoABlankOneGivesTheSameMemory)
{
    const Model& m = GetParam();
    std::vector<std::string> with_card = {"--model", m.name};
    if (m.card)
        with_card.push_back("--card");
    start_sim(with_card, dir_ + "/a.syx");
    const std::vector<Set> a = dump_all();
    const std::string file = dir_ + "/whole.syx";
    jackenv::run_result r = run({"backup", "--all", file});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    std::vector<std::string> said = {file + "  written"};
    if (!m.card)
        said.insert(said.begin(), "no card: the internal memory only");
    EXPECT_EQ(lines(r.err), said);
    // The system area and every bank's memory, each data set as the instrument holds it.
    const Bytes whole = read_file(file);
    EXPECT_EQ(whole.size(), m.file_size);
    EXPECT_EQ(whole, file_of(keep(a, [](const Set& s) { return !temporary(s); })));

    with_card.push_back("--blank");
    start_sim(with_card, dir_ + "/b.syx");
    const std::vector<Set> blank = dump_all();
    ASSERT_EQ(blank[0].data[0], 0);  // a blank one is in performance mode
    r = run({"restore", "--with-system", file});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    const std::string banks = m.card ? "64 internal patches, 16 internal performances, the "
                                       "internal rhythm set, 64 card patches, 16 card "
                                       "performances, the card's rhythm set"
                                     : "64 internal patches, 16 internal performances, the "
                                       "internal rhythm set";
    said = lines(r.err);
    said.erase(std::remove_if(said.begin(), said.end(),
                              [](const std::string& l) {
                                  return l.find("read back different once") != std::string::npos;
                              }),
               said.end());
    const int banks_in = m.card ? 2 : 1;
    EXPECT_EQ(said, (std::vector<std::string>{
                        "the system area, " + banks + " read from " + file,
                        "kestro-cli: " + std::to_string(64 * banks_in) + " patches, " +
                            std::to_string(16 * banks_in) + " performances, " +
                            std::to_string(banks_in) + (m.card ? " rhythm sets" : " rhythm set") +
                            ", the system settings written (the patches read back)"}));
    const std::vector<Set> b = dump_all();
    expect_same(memory(b, 0), memory(a, 0));
    EXPECT_EQ(b[0].data[0], 0) << "the mode byte was written";
    // The temporary areas are the blank ones still.
    expect_same(keep(b, temporary), keep(blank, temporary));
}

INSTANTIATE_TEST_SUITE_P(Models, WholeRoundTrip,
                         ::testing::Values(Model{"JV-880", true, 155 + 2 * 45795},
                                           Model{"JV-80", false, 44 + 45350}),
                         [](const ::testing::TestParamInfo<Model>& i) {
                             return std::string(i.param.card ? "JV880WithCard" : "JV80");
                         });

// A file of the system, two performances and the rhythm set (taken from the
// instrument's own memory), restored into blank ones three ways.
TEST_F(WholeOverJack, WithoutWithSystemTheSystemStaysAndOnlyWritesThatPartAlone)
{
    start_sim({"--model", "JV-880"}, dir_ + "/a.syx");
    const std::vector<Set> a = dump_all();
    const std::vector<Set> part = keep(a, [](const Set& s) {
        return is_system(s) || is_rhythm(s) ||
               (is_perf(s) && s.addr[0] == 1 && (s.addr[1] == 2 || s.addr[1] == 9));
    });
    ASSERT_EQ(part.size(), 1u + 2 * 9 + 61);
    const std::string file = dir_ + "/part.syx";
    write_file(file, file_of(part));

    struct Case {
        std::vector<std::string> options;
        std::function<bool(const Set&)> written;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{},
         [](const Set& s) { return !is_system(s); },
         "kestro-cli: 2 performances, 1 rhythm set written"},
        {{"--with-system", "--only", "rhythm"}, is_rhythm, "kestro-cli: 1 rhythm set written"},
        {{"--with-system", "--only", "system"},
         is_system,
         "kestro-cli: the system settings written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        start_sim({"--model", "JV-880", "--blank"}, dir_ + "/b.syx");
        const std::vector<Set> blank = dump_all();
        std::vector<std::string> args = {"restore"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        jackenv::run_result r = run(args);
        ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
        EXPECT_EQ(lines(r.err).back(), c.said);
        if (c.options.empty()) {
            EXPECT_EQ(lines(r.err)[1],
                      "kestro-cli: the system settings are left as they are (--with-system "
                      "writes them)");
        }
        // What the case writes comes from the file; everything else stays blank.
        std::vector<Set> want = blank;
        for (Set& s : want)
            for (const Set& p : part)
                if (p.addr == s.addr && c.written(p))
                    s.data = p.data;
        want[0].data[0] = blank[0].data[0];
        expect_same(dump_all(), want);
    }
}

// A JV-90's layouts outside the patch are not known: what it does not answer
// is left out and said, and what it holds (its patches) is in the file.
TEST_F(WholeOverJack, AJV90sBackupHoldsWhatItAnsweredAndSaysWhatItDidNot)
{
    // KESTRO.CFG beside kestro-cli says JV-90 for this test only (end-to-end
    // tests run alone); the one that was there is put back after.
    namespace fs = std::filesystem;
    const std::string cfg = std::string(KESTRO_BINARY_DIR) + "/KESTRO.CFG",
                      saved = cfg + ".saved-by-whole-test";
    std::error_code ec;
    const bool had = fs::exists(cfg);
    if (had)
        fs::rename(cfg, saved, ec);
    struct put_back {
        std::string cfg, saved;
        bool had;
        ~put_back()
        {
            std::error_code e;
            fs::remove(cfg, e);
            if (had)
                fs::rename(saved, cfg, e);
        }
    } guard{cfg, saved, had};
    jackenv::run_result r = cli({"config", "JVType", "JV90"});
    ASSERT_EQ(r.status, 0) << report(r);

    start_sim({"--model", "JV-90"}, dir_ + "/a.syx");
    const std::vector<Set> a = dump_all();
    const std::string file = dir_ + "/whole.syx";
    r = run({"backup", "--all", file});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{
                                "no card: the internal memory only",
                                "kestro-cli: not answered, so not in the file: the system area, "
                                "performances I01 to I16, the internal rhythm set",
                                file + "  written"}));
    EXPECT_EQ(read_file(file), file_of(keep(a, [](const Set& s) { return !temporary(s); })));
    EXPECT_EQ(read_file(file).size(), 64u * 557);
}

// Stopped by SIGINT while slot I03 or performance I03 goes out: the restore
// ends between two data sets, says what it wrote last, and what comes after
// the one under way is as it was.
TEST_F(WholeOverJack, ASignalStopsTheRestoreBetweenDataSetsAndSaysWhatWasWrittenLast)
{
    const std::string log = dir_ + "/receipts.txt";
    start_sim({"--model", "JV-880", "--receipts", log}, dir_ + "/a.syx");
    struct Case {
        const char* where;  // the first data set of the area to stop in, as jvsim logs it
        const char* said;   // the last line, with the number of the area written last
        std::function<bool(const Set&)> part;
        int slot_digit;  // the address byte that numbers the area, 0 based from its first
        int first;
    };
    const std::vector<Case> cases = {
        {"0142", "kestro-cli: restore stopped after slot I%d; the rest not written%c",
         [](const Set& s) {
             return s.addr[0] == 1 && s.addr[1] >= 0x40 && s.addr[1] < 0x48 && s.addr[2] < 0x40;
         },
         1, 0x40},
        {"0102", "kestro-cli: restore stopped after performance I%d; the rest not written%c",
         [](const Set& s) { return is_perf(s) && s.addr[0] == 1; }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::vector<Set> before = dump_all();
        std::vector<Set> file_sets = keep(before, c.part);
        for (Set& s : file_sets)
            s.data[20] = (uint8_t)(s.data[20] == 0x41 ? 0x42 : 0x41);  // every block changed
        const std::string file = dir_ + "/stopped.syx";
        write_file(file, file_of(file_sets));
        // A performance makes it a whole-instrument file; patches alone would be a bank file.
        if (c.first == 0x40) {
            Bytes f = read_file(file);
            for (const Set& s : before)
                if (is_rhythm(s) && s.addr[0] == 1) {
                    Bytes m = data_set(0x10, s.addr, s.data);
                    f.insert(f.end(), m.begin(), m.end());
                }
            write_file(file, f);
        }
        // What jvsim logged before this run is not this run's.
        auto logged = [&] {
            std::vector<std::string> out;
            std::ifstream f(log);
            long long ns;
            size_t len;
            std::string addr;
            while (f >> ns >> len >> addr)
                out.push_back(addr);
            return out;
        };
        const size_t seen_before = logged().size();

        std::vector<std::string> argv = {cli_path()};
        argv.insert(argv.end(), On_jack.begin(), On_jack.end());
        argv.insert(argv.end(), {"restore", file});
        measured::child child = measured::start(argv);
        ASSERT_GT(child.pid, 0);
        bool there = false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!there && std::chrono::steady_clock::now() < limit) {
            const std::vector<std::string> got = logged();
            for (size_t k = seen_before; k < got.size(); ++k)
                there = there || got[k].rfind(c.where, 0) == 0;
            if (!there)
                std::this_thread::yield();
        }
        ASSERT_TRUE(there) << "jvsim's log:\n" << sim_.log();
        kill(child.pid, SIGINT);
        measured::result r = measured::finish(child, 30000);
        EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
        int done = 0;
        char tail = 0;
        ASSERT_EQ(std::sscanf(lines(r.err).back().c_str(), c.said, &done, &tail), 1) << r.err;
        EXPECT_TRUE(done == 2 || done == 3) << done;
        // Those named written hold the file's; those after the one under way are untouched.
        const std::vector<Set> after = dump_all();
        for (size_t i = 0; i < after.size(); ++i) {
            if (!c.part(after[i]))
                continue;
            const int n = after[i].addr[c.slot_digit] - c.first + 1;
            for (const Set& f : file_sets)
                if (f.addr == after[i].addr && n <= done) {
                    EXPECT_EQ(after[i], f) << n;
                }
            if (n > done + 1) {
                EXPECT_EQ(after[i], before[i]) << n;
            }
        }
    }
}
