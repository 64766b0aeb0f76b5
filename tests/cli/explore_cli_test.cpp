// explore_cli_test.cpp — kestro-cli random, mutate and morph: the same seed
// writes the same bytes, pinned by a fixture; groups, tones and locks reach the
// file; a morph ends at its two patches; wrong command lines and unreadable or
// mismatched files write nothing.
#include <fcntl.h>

#include "cli_fixture.h"
#include "jv/jvparams.h"
#include "measured.h"

using namespace clitest;

namespace {

// kestro-cli of its own, with a KESTRO.CFG naming the model.
struct Private {
    std::string dir, cli;
    explicit Private(const char* model = "JV880")
        : dir(harness::temp_dir()), cli(measured::private_cli(dir))
    {
        write_text(dir + "/KESTRO.CFG", std::string("JVType ") + model + "\r\n");
    }
    measured::result run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), cli);
        return measured::run(args);
    }
    std::string at(const char* name) const { return dir + "/" + name; }
};

std::string text_of(const measured::result& r)
{
    return "exit " + std::to_string(r.status) + "\nstdout:\n" + r.out + "stderr:\n" + r.err;
}

// The rows (block 0 common, 1..4 tones) whose bytes differ between two 557-byte files.
struct Changed {
    std::vector<std::pair<int, int>> rows;  // block, key
};
Changed changed_rows(const Bytes& a, const Bytes& b)
{
    Patch pa = parse(a, 117), pb = parse(b, 117);
    Changed c;
    for (int n = 0; n < 5; n++) {
        const Bytes& x = n == 0 ? pa.common : pa.tones[(size_t)n - 1];
        const Bytes& y = n == 0 ? pb.common : pb.tones[(size_t)n - 1];
        const param_table& t = param_rows(n == 0 ? BLOCK_COMMON : BLOCK_TONE);
        for (int key = 0; key < t.count; key++)
            for (int i = 0; i < t.rows[key].size; i++)
                if (x[t.rows[key].offset + (size_t)i] != y[t.rows[key].offset + (size_t)i]) {
                    c.rows.push_back({n, key});
                    break;
                }
    }
    return c;
}

TEST(CliExplore, OneSeedWritesThePinnedBytesEveryTime)
{
    // The fixture holds what this seed gave when the generator was written: a
    // change of the generator or of the order it is drawn in shows here.
    Private p;
    for (int run = 0; run < 2; run++) {
        measured::result r = p.run({"random", "--seed", "2027", "--amount", "60", "--lock",
                                    "default", fixture("default_557.syx"), p.at("out.syx")});
        ASSERT_EQ(r.status, 0) << text_of(r);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, p.at("out.syx") + "  written\n");
        EXPECT_EQ(read_file(p.at("out.syx")), read_file(fixture("random_2027.syx")));
    }
}

TEST(CliExplore, ADrawnSeedIsPrintedAndRepeatsThePatch)
{
    Private p;
    measured::result r =
        p.run({"mutate", "--amount", "80", fixture("default_557.syx"), p.at("a.syx")});
    ASSERT_EQ(r.status, 0) << text_of(r);
    ASSERT_EQ(r.out.rfind("seed ", 0), 0u) << r.out;
    std::string seed = r.out.substr(5, r.out.size() - 6);
    r = p.run(
        {"mutate", "--amount", "80", "--seed", seed, fixture("default_557.syx"), p.at("b.syx")});
    ASSERT_EQ(r.status, 0) << text_of(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(p.at("a.syx")), read_file(p.at("b.syx")));
    EXPECT_NE(read_file(p.at("a.syx")), read_file(fixture("default_557.syx")));
}

// What may change: the rows of one group, of one tone, all but a locked group.
struct ScopeCase {
    const char* what;
    std::vector<std::string> options;
    std::function<bool(int block, const param_row& r)> may_change;
};

const ScopeCase Scopes[] = {
    {"--group filter",
     {"--group", "filter"},
     [](int, const param_row& r) { return r.group == GROUP_FILTER; }},
    {"--tone 2", {"--tone", "2"}, [](int n, const param_row&) { return n == 2; }},
    {"--lock wave --lock envelopes",
     {"--lock", "wave", "--lock", "envelopes"},
     [](int, const param_row& r) { return r.group != GROUP_WAVE && r.group != GROUP_ENVELOPES; }},
    {"--lock default",
     {"--lock", "default"},
     [](int n, const param_row& r) {
         return r.group != GROUP_WAVE &&
                !(n == 0 ? r.offset == param_rows(BLOCK_COMMON).rows[PC_LEVEL].offset
                         : r.offset == param_rows(BLOCK_TONE).rows[TP_LEVEL].offset);
     }},
    // One parameter: tone 2's cutoff (74) alone, the chorus level (18, 0x12), the
    // wave number by its second byte, and the cutoff of every tone.
    {"--lock tone2:74 --lock common:0x12 --lock tone3:2",
     {"--lock", "tone2:74", "--lock", "common:0x12", "--lock", "tone3:2"},
     [](int n, const param_row& r) {
         return !(n == 2 && r.offset == 74) && !(n == 0 && r.offset == 18) &&
                !(n == 3 && r.offset == 1);
     }},
    {"--lock tone:74",
     {"--lock", "tone:74"},
     [](int n, const param_row& r) { return n == 0 || r.offset != 74; }},
};

TEST(CliExplore, GroupsTonesAndLocksBoundWhatChanges)
{
    Private p;
    for (const ScopeCase& c : Scopes) {
        SCOPED_TRACE(c.what);
        for (const char* command : {"random", "mutate"}) {
            std::vector<std::string> args = {command, "--seed", "5", "--amount", "100"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(fixture("default_557.syx"));
            args.push_back(p.at("out.syx"));
            measured::result r = p.run(args);
            ASSERT_EQ(r.status, 0) << text_of(r);
            Changed ch =
                changed_rows(read_file(fixture("default_557.syx")), read_file(p.at("out.syx")));
            EXPECT_FALSE(ch.rows.empty()) << command;
            for (auto [n, key] : ch.rows)
                EXPECT_TRUE(
                    c.may_change(n, param_rows(n == 0 ? BLOCK_COMMON : BLOCK_TONE).rows[key]))
                    << command << " changed block " << n << " row " << key;
        }
    }
}

TEST(CliExplore, MorphEndsAtEachPatch)
{
    Private p;
    // Two patches with every value inside its range, differing nearly everywhere.
    for (const char* seed : {"1", "2"}) {
        measured::result r =
            p.run({"random", "--seed", seed, "--amount", "100", fixture("default_557.syx"),
                   p.at(seed[0] == '1' ? "a.syx" : "b.syx")});
        ASSERT_EQ(r.status, 0) << text_of(r);
    }
    struct End {
        const char* at;
        const char* equals;
    } ends[] = {{"0", "a.syx"}, {"100", "b.syx"}};
    for (const End& e : ends) {
        measured::result r =
            p.run({"morph", "--at", e.at, p.at("a.syx"), p.at("b.syx"), p.at("m.syx")});
        ASSERT_EQ(r.status, 0) << text_of(r);
        EXPECT_EQ(read_file(p.at("m.syx")), read_file(p.at(e.equals))) << "at " << e.at;
    }
    measured::result r =
        p.run({"morph", "--at", "50", p.at("a.syx"), p.at("b.syx"), p.at("m.syx")});
    ASSERT_EQ(r.status, 0) << text_of(r);
    EXPECT_NE(read_file(p.at("m.syx")), read_file(p.at("a.syx")));
    EXPECT_NE(read_file(p.at("m.syx")), read_file(p.at("b.syx")));
}

// Nothing is written, and the command line or the files say why.
struct Refused {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the test's folder
    int status;
    const char* err;
};

const char* const Lock_needs =
    "kestro-cli: --lock needs default, one of envelopes, filter, pitch, lfos, effects, levels, "
    "wave, or a parameter: common:OFFSET, tone:OFFSET or tone1..tone4:OFFSET\n";

// clang-format off
const Refused Refusals[] = {
    {"random without an amount", {"random", "--seed", "1", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: random needs --amount P (0 to 100)\n"},
    {"an amount above 100", {"mutate", "--amount", "101", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: --amount needs a percentage from 0 to 100\n"},
    {"a seed that is no number", {"random", "--amount", "5", "--seed", "-3", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: --seed needs a number from 0 to 18446744073709551615\n"},
    {"a seed beyond 64 bits", {"random", "--amount", "5", "--seed", "18446744073709551616", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: --seed needs a number from 0 to 18446744073709551615\n"},
    {"an unknown group", {"random", "--amount", "5", "--group", "waves", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: --group needs one of envelopes, filter, pitch, lfos, effects, levels, wave\n"},
    {"a lock of tone 5", {"random", "--amount", "5", "--lock", "tone5:74", "@/in.syx", "@/out.syx"}, 2, Lock_needs},
    {"a lock of the name", {"random", "--amount", "5", "--lock", "common:3", "@/in.syx", "@/out.syx"}, 2, Lock_needs},
    {"a lock past the block", {"mutate", "--amount", "5", "--lock", "tone:0x80", "@/in.syx", "@/out.syx"}, 2, Lock_needs},
    {"a lock with no offset", {"random", "--amount", "5", "--lock", "tone1:", "@/in.syx", "@/out.syx"}, 2, Lock_needs},
    {"tone 5", {"random", "--amount", "5", "--tone", "5", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: --tone needs a tone from 1 to 4\n"},
    {"morph without --at", {"morph", "@/in.syx", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: morph needs --at P (0 to 100)\n"},
    {"morph with an amount", {"morph", "--at", "5", "--amount", "5", "@/in.syx", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: morph takes --at, not --seed or --amount\n"},
    {"morph of two files", {"morph", "--at", "5", "@/in.syx", "@/out.syx"}, 2,
     "kestro-cli: morph needs three file names: A B OUT\n"},
    {"random of one file", {"random", "--amount", "5", "@/out.syx"}, 2,
     "kestro-cli: random needs two file names: IN OUT\n"},
    {"--amount with check", {"check", "--amount", "5", "@/in.syx"}, 2,
     "kestro-cli: --seed, --amount, --at, --group, --tone and --lock go with random, mutate and morph only\n"},
    {"an input that is no patch", {"random", "--amount", "5", "@/junk.syx", "@/out.syx"}, 1,
     "Error (-1) reading @/junk.syx\n"},
    {"a missing input", {"mutate", "--amount", "5", "@/none.syx", "@/out.syx"}, 1,
     "Error (1) reading @/none.syx\n"},
    {"a morph of two models", {"morph", "--at", "50", "@/in.syx", "@/in549.syx", "@/out.syx"}, 1,
     "kestro-cli: @/in.syx (557 bytes) and @/in549.syx (549 bytes) are patches of different "
     "models: morph takes two of one model\n"},
};
// clang-format on

std::string in_dir(std::string s, const std::string& dir)
{
    for (size_t at; (at = s.find('@')) != std::string::npos;)
        s.replace(at, 1, dir);
    return s;
}

TEST(CliExplore, RefusesAndWritesNothing)
{
    Private p;
    write_file(p.at("in.syx"), read_file(fixture("default_557.syx")));
    write_file(p.at("in549.syx"), read_file(fixture("pattern_549.syx")));
    write_text(p.at("junk.syx"), "not a patch");
    for (const Refused& c : Refusals) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(in_dir(a, p.dir));
        measured::result r = p.run(args);
        EXPECT_EQ(r.status, c.status) << text_of(r);
        EXPECT_EQ(r.err, in_dir(c.err, p.dir));
        EXPECT_FALSE(std::filesystem::exists(p.at("out.syx")));
    }
}

}  // namespace
