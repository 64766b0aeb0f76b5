// explore_cli_test.cpp — kestro-cli random, mutate and morph: the same seed
// writes the same bytes, pinned by a fixture; groups, tones and locks reach the
// file; a morph ends at its two patches; wrong command lines and unreadable or
// mismatched files write nothing.
#include <fcntl.h>

#include "cli_fixture.h"
#include "jv/jvexplore.h"
#include "jv/jvparams.h"
#include "measured.h"
#include "settings/settings.h"

using namespace clitest;

namespace {

// kestro-cli of its own, with a KESTRO.CFG naming the model.
struct Private {
    // The order of these members matters: members are initialized in declaration order, and cli is
    // built from dir, so dir has to stand first.
    std::string dir, cli;
    explicit Private(const char* model = "JV880")
        : dir(harness::temp_dir()), cli(measured::private_cli(dir))
    {
        // The settings file lies in the folder that also holds the private program, so each
        // Private has a model of its own and no test sees the settings of another.
        write_text(dir + "/KESTRO.CFG", std::string("JVType ") + model + "\r\n");
    }
    // The arguments are taken by value, because the program's path is inserted in front as argv[0]
    // and the caller's list must stay as it was.
    measured::result run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), cli);
        return measured::run(args);
    }
    std::string at(const char* name) const { return dir + "/" + name; }
};

// Streamed into the status checks, so that a failing run shows its exit status and both output
// streams.
std::string text_of(const measured::result& r)
{
    return "exit " + std::to_string(r.status) + "\nstdout:\n" + r.out + "stderr:\n" + r.err;
}

// The rows (block 0 common, 1..4 tones) whose bytes differ between two 557-byte files.
struct Changed {
    // The key is the row's index in param_rows of that block, not a byte offset; the callers look
    // the row up again with it.
    std::vector<std::pair<int, int>> rows;  // block, key
};
// Compares row by row and not byte by byte, so a difference is reported as the parameter it
// belongs to. A byte that no row of the tables covers is not looked at. Swapping a and b gives the
// same result.
Changed changed_rows(const Bytes& a, const Bytes& b)
{
    Patch pa = parse(a, 117), pb = parse(b, 117);
    Changed c;
    for (int n = 0; n < 5; n++) {
        // Block n of 1 to 4 is tones[n - 1]: a changed row of tone 2 comes from tones[1] and is
        // recorded with block 2, the number the --tone option uses.
        const Bytes& x = n == 0 ? pa.common : pa.tones[(size_t)n - 1];
        const Bytes& y = n == 0 ? pb.common : pb.tones[(size_t)n - 1];
        const param_table& t = param_rows(n == 0 ? BLOCK_COMMON : BLOCK_TONE);
        for (int key = 0; key < t.count; key++)
            for (int i = 0; i < t.rows[key].size; i++)
                if (x[t.rows[key].offset + (size_t)i] != y[t.rows[key].offset + (size_t)i]) {
                    // The break leaves only the loop over the row's bytes, so a two-byte row with
                    // both bytes changed is recorded once.
                    c.rows.push_back({n, key});
                    break;
                }
    }
    return c;
}

// Two runs with the same arguments must both give the fixture. The second one also writes over the
// out.syx that the first has left.
TEST(CliExplore, OneSeedWritesThePinnedBytesEveryTime)
{
    // The fixture holds what this seed gave when the generator was written: a
    // change of the generator or of the order it is drawn in shows here.
    Private p;
    for (int run = 0; run < 2; run++) {
        measured::result r = p.run({"random", "--seed", "2027", "--amount", "60", "--lock",
                                    "default", fixture("default_557.syx"), p.at("out.syx")});
        ASSERT_EQ(r.status, 0) << text_of(r);
        // Standard output stays empty because the seed was given; the next test shows that it
        // carries the seed when the program draws one itself.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, p.at("out.syx") + "  written\n");
        EXPECT_EQ(read_file(p.at("out.syx")), read_file(fixture("random_2027.syx")));
    }
}

// The first run gets no --seed and has to print the one it drew; the second run is given that
// number and must write the same patch without printing anything.
TEST(CliExplore, ADrawnSeedIsPrintedAndRepeatsThePatch)
{
    Private p;
    measured::result r =
        p.run({"mutate", "--amount", "80", fixture("default_557.syx"), p.at("a.syx")});
    ASSERT_EQ(r.status, 0) << text_of(r);
    ASSERT_EQ(r.out.rfind("seed ", 0), 0u) << r.out;
    // Cuts the number out of "seed N" and its line end: 5 characters go in front and 1 behind. For
    // "seed 42\n", 8 characters long, this is substr(5, 2), which is "42".
    std::string seed = r.out.substr(5, r.out.size() - 6);
    r = p.run(
        {"mutate", "--amount", "80", "--seed", seed, fixture("default_557.syx"), p.at("b.syx")});
    ASSERT_EQ(r.status, 0) << text_of(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(p.at("a.syx")), read_file(p.at("b.syx")));
    // Without this check a mutate that copied its input unchanged would pass, since both outputs
    // would then be equal too.
    EXPECT_NE(read_file(p.at("a.syx")), read_file(fixture("default_557.syx")));
}

// What may change: the rows of one group, of one tone, all but a locked group.
struct ScopeCase {
    const char* what;
    std::vector<std::string> options;
    // True means that the row is allowed to change, not that it must. The block is 0 for the
    // common part and 1 to 4 for the tones, as in Changed.
    std::function<bool(int block, const param_row& r)> may_change;
};

// Each entry pairs the options with a rule written from the row's group and offset, so the
// program's own reading of an option is checked against a second statement of it.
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
         // The function is given a row without its key, so the level is recognized by its offset.
         // The offset counts within a block, which is why the common part and the tones are
         // compared with different tables.
         return r.group != GROUP_WAVE &&
                !(n == 0 ? r.offset == param_rows(BLOCK_COMMON).rows[PC_LEVEL].offset
                         : r.offset == param_rows(BLOCK_TONE).rows[TP_LEVEL].offset);
     }},
    // One parameter: tone 2's cutoff (74) alone, the chorus level (18, 0x12), the
    // wave number by its second byte, and the cutoff of every tone.
    {"--lock tone2:74 --lock common:0x12 --lock tone3:2",
     {"--lock", "tone2:74", "--lock", "common:0x12", "--lock", "tone3:2"},
     [](int n, const param_row& r) {
         // The last lock names offset 2, but the row it hits starts at offset 1: a lock on either
         // byte of a two-byte value holds the whole value. The comparison is therefore with 1.
         return !(n == 2 && r.offset == 74) && !(n == 0 && r.offset == 18) &&
                !(n == 3 && r.offset == 1);
     }},
    {"--lock tone:74",
     {"--lock", "tone:74"},
     [](int n, const param_row& r) { return n == 0 || r.offset != 74; }},
};

// Runs random and mutate with each set of options on the same input and seed, then asks the case's
// rule about each row that changed. The amount is 100, so that a row which escapes its bound is
// likely to show.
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
            // An output equal to the input would keep to every bound, so at least one row has to
            // differ before the check below means anything.
            EXPECT_FALSE(ch.rows.empty()) << command;
            for (auto [n, key] : ch.rows)
                EXPECT_TRUE(
                    c.may_change(n, param_rows(n == 0 ? BLOCK_COMMON : BLOCK_TONE).rows[key]))
                    << command << " changed block " << n << " row " << key;
        }
    }
}

// The two inputs are made with random from one patch and two seeds. At 0 the morph must equal the
// first file byte for byte and at 100 the second; halfway it must equal neither.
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
    // In the table below 2 stands for a command line that is refused, and 1 for files that cannot
    // be read or do not go together.
    int status;
    const char* err;
};

// Shared by the four cases with a bad --lock: a tone that does not exist, an offset inside the
// name, an offset past the end of the block, and an offset left out.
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
    // Each pass searches again from the start and replaces one '@', until none is left; a text
    // without one comes back unchanged. The folder's own path must hold no '@', or the search
    // would find it again and not end.
    for (size_t at; (at = s.find('@')) != std::string::npos;)
        s.replace(at, 1, dir);
    return s;
}

// No case may create out.syx in the shared folder, so its absence is checked after each run. The
// checks do not stop the loop, so one wrong message does not hide the cases after it.
TEST(CliExplore, RefusesAndWritesNothing)
{
    Private p;
    write_file(p.at("in.syx"), read_file(fixture("default_557.syx")));
    // A patch of the other size, needed by the case that morphs two models: each file can be read
    // alone, and only the pair is refused.
    write_file(p.at("in549.syx"), read_file(fixture("pattern_549.syx")));
    write_text(p.at("junk.syx"), "not a patch");
    for (const Refused& c : Refusals) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(in_dir(a, p.dir));
        measured::result r = p.run(args);
        EXPECT_EQ(r.status, c.status) << text_of(r);
        // The expected text goes through the same replacement as the arguments, because the
        // messages about files quote the full path.
        EXPECT_EQ(r.err, in_dir(c.err, p.dir));
        EXPECT_FALSE(std::filesystem::exists(p.at("out.syx")));
    }
}

}  // namespace

namespace {

// A performance (common and eight parts) or a rhythm set (61 notes) of a
// JV-880, every value in the middle of its row's range, as `get` writes one.
struct AreaFile {
    const char* what;
    const char* option;
    int first_block, sets, size, common_size;  // the first set's block, and the others'
    // The address of set i. A performance has its common part at 0x10 and its parts, i from 1 to
    // 8, at 0x18 to 0x1F; the rhythm notes run from 0x40 to 0x7C for i from 0 to 60.
    Bytes address(int i) const
    {
        if (first_block == BLOCK_PERF_COMMON)
            return {0x00, 0x00, (uint8_t)(i == 0 ? 0x10 : 0x17 + i), 0x00};
        return {0x00, 0x07, (uint8_t)(0x40 + i), 0x00};
    }
    // Only a performance changes its table after the first set: set 0 is the common part and the
    // others are parts. All sets of a rhythm set use the same table.
    int block(int i) const
    {
        return first_block == BLOCK_PERF_COMMON && i > 0 ? BLOCK_PERF_PART : first_block;
    }
    // With the 11 bytes that area_parse counts around the data of each set, a performance is 31 +
    // 8 * 35 + 9 * 11 = 410 bytes long and a rhythm set 61 * (52 + 11) = 3843.
    int size_of(int i) const { return i == 0 ? common_size : size; }
};
// The three numbers are the count of sets, the size of the later sets and the size of the first
// one. A rhythm set has no special first set, so its two sizes are equal.
const AreaFile Areas[] = {
    {"performance", "--performance", BLOCK_PERF_COMMON, 9, 35, 31},
    {"rhythm set", "--rhythm", BLOCK_RHYTHM_NOTE, 61, 52, 52},
};

// Builds the data of each set from the parameter tables, starting from zeros. Values in the middle
// of their range leave a mutate room in both directions; a row of 0 to 127 starts at 63.
std::vector<Bytes> area_blocks(const AreaFile& a)
{
    std::vector<Bytes> out;
    for (int i = 0; i < a.sets; i++) {
        Bytes data((size_t)a.size_of(i), 0);
        const param_table& t = param_rows(a.block(i));
        for (int key = 0; key < t.count; key++) {
            const param_row& r = t.rows[key];
            // The table may list a row that ends past this set's data. Such a row has no bytes
            // here, and setting it would write outside the vector.
            if (r.offset + r.size > (int)data.size())
                continue;
            // A row longer than two bytes is treated as the name, and the text is padded with
            // spaces to the 12 characters that are copied and later compared.
            if (r.size > 2)
                std::memcpy(data.data() + r.offset, "Area Case   ", 12);
            else
                set_row_value(data.data(), r, (r.min + r.max) / 2);
        }
        out.push_back(data);
    }
    return out;
}

// One data set message per block, joined in order with nothing between them. The test also uses
// this to rebuild a file from its parsed data.
Bytes area_syx(const AreaFile& a, const std::vector<Bytes>& blocks)
{
    Bytes out;
    for (int i = 0; i < a.sets; i++) {
        Bytes m = data_set(0x10, a.address(i), blocks[(size_t)i]);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

// The data of each data set of a file whose sets have these sizes.
std::vector<Bytes> area_parse(const AreaFile& a, const Bytes& file)
{
    std::vector<Bytes> out;
    size_t at = 0;
    // Each message has 9 bytes before its data and 2 after. The 31 bytes of a performance's common
    // part are bytes 9 to 39, and the next message starts at 42. A file that is too short gives
    // fewer sets, which is why callers compare the count with a.sets.
    for (int i = 0; i < a.sets && at + 11 <= file.size(); i++) {
        size_t n = (size_t)a.size_of(i);
        out.emplace_back(file.begin() + (long)(at + 9), file.begin() + (long)(at + 9 + n));
        at += n + 11;
    }
    return out;
}

}  // namespace

// Performances and rhythm sets: every value stays inside its row's range, the
// performance's name stays, the same seed writes the same bytes, and a mutate
// moves each value by at most a quarter of its range.
TEST(CliExplore, PerformancesAndRhythmSetsStayInsideTheirRows)
{
    Private p;
    for (const AreaFile& a : Areas) {
        SCOPED_TRACE(a.what);
        // Kept as the values before the change; the loop below measures each new value against it.
        const std::vector<Bytes> start = area_blocks(a);
        const Bytes in = area_syx(a, start);
        write_file(p.at("in.syx"), in);
        for (const char* command : {"random", "mutate"}) {
            SCOPED_TRACE(command);
            Bytes first;
            for (int run = 0; run < 2; run++) {
                measured::result r = p.run({command, a.option, "--seed", "9", "--amount", "100",
                                            p.at("in.syx"), p.at("out.syx")});
                ASSERT_EQ(r.status, 0) << text_of(r);
                EXPECT_EQ(r.err, p.at("out.syx") + "  written\n");
                Bytes out = read_file(p.at("out.syx"));
                ASSERT_EQ(out.size(), in.size());
                // On the first run there is nothing to compare with yet, as first is still empty.
                if (run == 1) {
                    EXPECT_EQ(out, first) << "one seed, one file";
                }
                first = out;
            }
            std::vector<Bytes> got = area_parse(a, first);
            ASSERT_EQ(got.size(), (size_t)a.sets);
            // area_parse drops the bytes around the data. Building the messages anew from the data
            // alone and getting the same file shows that those bytes are right as well.
            EXPECT_EQ(area_syx(a, got), first) << "addresses and checksums as written";
            int changed = 0;
            for (int i = 0; i < a.sets; i++) {
                const param_table& t = param_rows(a.block(i));
                for (int key = 0; key < t.count; key++) {
                    const param_row& r = t.rows[key];
                    // The same rows that area_blocks left out: they have no bytes in this set.
                    if (r.offset + r.size > a.size_of(i))
                        continue;
                    const unsigned char* was = start[(size_t)i].data();
                    const unsigned char* now = got[(size_t)i].data();
                    if (r.size > 2) {
                        EXPECT_EQ(std::memcmp(was + r.offset, now + r.offset, 12), 0) << "name";
                        continue;
                    }
                    int v = row_value(now, r), v0 = row_value(was, r);
                    EXPECT_TRUE(v >= r.min && v <= r.max) << "set " << i << " row " << key;
                    // A row that the JV-880 does not have must keep its value even at amount 100.
                    if (!param_on_model(a.block(i), key, JV880)) {
                        EXPECT_EQ(v, v0) << "set " << i << " row " << key << " is off the model";
                    }
                    // The limit uses whole division: a row of 0 to 127 may move by at most 127 / 4
                    // = 31 steps.
                    if (std::string(command) == "mutate") {
                        EXPECT_LE(std::abs(v - v0), (r.max - r.min) / 4)
                            << "set " << i << " row " << key;
                    }
                    changed += v != v0;
                }
            }
            // More changes than sets are wanted, so at least 10 in a performance and 62 in a
            // rhythm set; a few stray changes do not pass.
            EXPECT_GT(changed, a.sets) << "the values changed";
        }
    }
    // What does not go: the system, groups and locks, a model whose layout is
    // not known, a file of the other kind.
    write_file(p.at("perf.syx"), area_syx(Areas[0], area_blocks(Areas[0])));
    // The messages are strings here because some contain a path known only at run time. When the
    // morph case runs, in.syx still holds the rhythm set from the last pass above, so the first
    // file is of the right kind and the error names the second.
    struct Refusal {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string err;
    } refusals[] = {
        {"--system",
         {"random", "--system", "--amount", "5", "x.syx", "y.syx"},
         2,
         "kestro-cli: --system goes with get and put only\n"},
        {"a morph of a performance and a rhythm set",
         {"morph", "--rhythm", "--at", "5", p.at("in.syx"), p.at("perf.syx"), p.at("out2.syx")},
         1,
         "Error (-1) reading " + p.at("perf.syx") + "\n"},
        {"a group",
         {"mutate", "--performance", "--amount", "5", "--lock", "wave", "x", "y"},
         2,
         "kestro-cli: --group, --tone and --lock go with patches only\n"},
        {"a rhythm set that is a performance",
         {"random", "--rhythm", "--amount", "5", p.at("perf.syx"), p.at("out2.syx")},
         1,
         "Error (-1) reading " + p.at("perf.syx") + "\n"},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.what);
        measured::result r = p.run(c.args);
        EXPECT_EQ(r.status, c.status) << text_of(r);
        EXPECT_EQ(r.err, c.err);
    }
    // A morph: A at 0 %, B at 100 %, and between them at 50 %, named values B's.
    for (const AreaFile& a : Areas) {
        SCOPED_TRACE(a.what);
        write_file(p.at("in.syx"), area_syx(a, area_blocks(a)));
        // Writes a.syx with seed 1 and b.syx with seed 2 from the same middle values, anew for
        // each kind of file.
        for (const char* seed : {"1", "2"}) {
            measured::result r = p.run({"random", a.option, "--seed", seed, "--amount", "100",
                                        p.at("in.syx"), p.at(seed[0] == '1' ? "a.syx" : "b.syx")});
            ASSERT_EQ(r.status, 0) << text_of(r);
        }
        struct End {
            const char* at;
            const char* equals;
        } ends[] = {{"0", "a.syx"}, {"100", "b.syx"}};
        for (const End& e : ends) {
            measured::result r = p.run(
                {"morph", a.option, "--at", e.at, p.at("a.syx"), p.at("b.syx"), p.at("m.syx")});
            ASSERT_EQ(r.status, 0) << text_of(r);
            EXPECT_EQ(read_file(p.at("m.syx")), read_file(p.at(e.equals))) << "at " << e.at;
        }
        measured::result r =
            p.run({"morph", a.option, "--at", "50", p.at("a.syx"), p.at("b.syx"), p.at("m.syx")});
        ASSERT_EQ(r.status, 0) << text_of(r);
        std::vector<Bytes> va = area_parse(a, read_file(p.at("a.syx")));
        std::vector<Bytes> vb = area_parse(a, read_file(p.at("b.syx")));
        std::vector<Bytes> vm = area_parse(a, read_file(p.at("m.syx")));
        ASSERT_EQ(vm.size(), (size_t)a.sets);
        int between = 0;
        for (int i = 0; i < a.sets; i++) {
            const param_table& t = param_rows(a.block(i));
            for (int key = 0; key < t.count; key++) {
                const param_row& r = t.rows[key];
                // The name is text and has no value between two others, and rows past the set have
                // no bytes, so both are left out.
                if (r.size > 2 || r.offset + r.size > a.size_of(i))
                    continue;
                int x = row_value(va[(size_t)i].data(), r), y = row_value(vb[(size_t)i].data(), r);
                int m = row_value(vm[(size_t)i].data(), r);
                // A named value is a choice from a list, where a middle number would be an
                // unrelated entry; at 50 it is expected to have switched to B's.
                if (r.values == VALUES_NAMED) {
                    EXPECT_EQ(m, y) << "set " << i << " row " << key << " is named";
                } else {
                    EXPECT_TRUE(m >= std::min(x, y) && m <= std::max(x, y))
                        << "set " << i << " row " << key;
                    // Counts only values strictly between the two. Rows with equal or neighbouring
                    // values, such as 10 and 11, have nothing between them, so the check above
                    // admits the ends and this count shows that real mixing took place.
                    between += m != x && m != y;
                }
            }
        }
        EXPECT_GT(between, a.sets) << "amounts lie between the two";
    }

    // The same kind of file that a JV880 setting accepts above is refused when KESTRO.CFG names a
    // JV1000: the answer depends on the settings, not on the file.
    Private jv1000("JV1000");
    write_file(jv1000.at("perf.syx"), area_syx(Areas[0], area_blocks(Areas[0])));
    measured::result r = jv1000.run(
        {"random", "--performance", "--amount", "5", jv1000.at("perf.syx"), jv1000.at("out.syx")});
    EXPECT_EQ(r.status, 1) << text_of(r);
    EXPECT_EQ(r.err,
              "kestro-cli: the layout of this model's performances is not known: random and "
              "mutate take them on a JV-80 or JV-880 only\n");
    EXPECT_FALSE(std::filesystem::exists(jv1000.at("out.syx")));
}
