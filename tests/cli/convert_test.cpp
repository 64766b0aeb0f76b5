// convert_test.cpp — kestro-cli convert as a user runs it: files of every
// model's sizes written for another model, the output compared byte for byte
// with data sets built here from the instrument's layouts, and what was dropped
// or set to a default named on standard error; a restore to another model
// converts first and says so.
#include "cli_fixture.h"

using namespace clitest;

namespace {

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Block bytes whose every value follows from its place and seed, none zero.
Bytes run_of(size_t n, int seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(1 + (i * 5 + (size_t)seed) % 127);
    return b;
}

// n bytes of b, cut or filled out with `fill`.
Bytes sized(Bytes b, size_t n, uint8_t fill = 0)
{
    b.resize(n, fill);
    return b;
}

// A temporary patch of tones of `tone` bytes; `as` gives the tone size the
// bytes are laid out at (cut, or filled with the default 0 of the output bus
// and the re-damper).
Bytes patch_file(size_t tone, size_t as, int seed)
{
    Patch p = pattern("Convert Me  ", tone, seed);
    for (auto& t : p.tones)
        t = sized(t, as);
    return syx(0x10, p);
}

// The temporary performance: a 31-byte common and eight parts of `part` bytes,
// laid out at `as` (a part output select the source lacks is 0, main).
Bytes perf_file(size_t part, size_t as, int seed)
{
    Bytes out = data_set(0x10, {0x00, 0x00, 0x10, 0x00}, run_of(31, seed));
    for (int i = 0; i < 8; i++)
        out = cat({out, data_set(0x10, {0x00, 0x00, (uint8_t)(0x18 + i), 0x00},
                                 sized(run_of(part, seed + i), as))});
    return out;
}

// The internal rhythm set: 61 notes of `note` bytes, laid out at `as`.
Bytes rhythm_file(size_t note, size_t as, int seed)
{
    Bytes out;
    for (int k = 0; k < 61; k++)
        out = cat({out, data_set(0x11, {0x01, 0x7F, (uint8_t)(0x40 + k), 0x00},
                                 sized(run_of(note, seed + k), as))});
    return out;
}

class CliConvert : public ::testing::Test {
protected:
    void SetUp() override { dir_ = harness::temp_dir(); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // kestro-cli of its own in the test's folder, whose KESTRO.CFG says `cfg`.
    jackenv::run_result private_cli(const std::string& cfg, std::vector<std::string> args) const
    {
        const std::string bin = path("kestro-cli");
        std::filesystem::copy_file(cli_path(), bin,
                                   std::filesystem::copy_options::overwrite_existing);
        write_file(path("KESTRO.CFG"), Bytes(cfg.begin(), cfg.end()));
        args.insert(args.begin(), bin);
        return jackenv::run(args, {}, 60000);
    }
    std::string dir_;
};

struct ConvertCase {
    const char* what;
    Bytes in;
    const char* model;
    Bytes out;
    std::vector<std::string> said;  // before "OUT  written"
};

}  // namespace

// Every direction between the sizes: the rows both sizes hold are copied as
// they were, the ones only the target holds take its default, the others are
// left out, and both are named.
TEST_F(CliConvert, EveryDirectionKeepsTheSharedRowsAndNamesWhatWasDroppedOrDefaulted)
{
    const ConvertCase cases[] = {
        {"117-byte patch for a JV-80",
         patch_file(117, 117, 1),
         "JV-80",
         patch_file(117, 115, 1),
         {"Converted 1 117-byte patch for the JV-80: output bus dropped; re-damper dropped"}},
        {"117-byte patch for a JV-880",
         patch_file(117, 117, 2),
         "JV880",
         patch_file(117, 116, 2),
         {"Converted 1 117-byte patch for the JV-880: re-damper dropped"}},
        {"JV-880 patch for a JV-80",
         patch_file(116, 116, 3),
         "jv-80",
         patch_file(116, 115, 3),
         {"Converted 1 JV-880 patch for the JV-80: output bus dropped"}},
        {"JV-80 patch for a JV-880",
         patch_file(115, 115, 4),
         "JV-880",
         patch_file(115, 116, 4),
         {"Converted 1 JV-80 patch for the JV-880: output bus set to main"}},
        {"JV-80 patch for a JV-1000",
         patch_file(115, 115, 5),
         "JV1000",
         patch_file(115, 117, 5),
         {"Converted 1 JV-80 patch for the JV-1000: output bus set to main; re-damper set to "
          "off"}},
        {"JV-880 patch for a JV-90",
         patch_file(116, 116, 6),
         "JV-90",
         patch_file(116, 117, 6),
         {"Converted 1 JV-880 patch for the JV-90: re-damper set to off"}},
        {"JV-880 performance for a JV-80",
         perf_file(35, 35, 7),
         "JV-80",
         perf_file(35, 34, 7),
         {"Converted 1 JV-880 performance for the JV-80: part output select dropped"}},
        {"JV-80 performance for a JV-880",
         perf_file(34, 34, 8),
         "JV-880",
         perf_file(34, 35, 8),
         {"Converted 1 JV-80 performance for the JV-880: part output select set to main"}},
        {"JV-880 rhythm set for a JV-80",
         rhythm_file(52, 52, 9),
         "JV80",
         rhythm_file(52, 51, 9),
         {"Converted 1 JV-880 rhythm set for the JV-80: rhythm note output select dropped"}},
        {"JV-80 rhythm set for a JV-90 (the JV-880's notes)",
         rhythm_file(51, 51, 10),
         "JV-90",
         rhythm_file(51, 52, 10),
         {"Converted 1 JV-80 rhythm set for the JV-90: rhythm note output select set to main"}},
        {"a mixed file for a JV-80",
         cat({patch_file(116, 116, 11), patch_file(117, 117, 12), perf_file(35, 35, 13)}),
         "JV-80",
         cat({patch_file(116, 115, 11), patch_file(117, 115, 12), perf_file(35, 34, 13)}),
         {"Converted 1 JV-880 and 1 117-byte patches for the JV-80: output bus dropped; "
          "re-damper dropped",
          "Converted 1 JV-880 performance for the JV-80: part output select dropped"}},
        {"a JV-80 system and patch for a JV-880: the system as it was",
         cat({data_set(0x10, {0, 0, 0, 0}, run_of(33, 14)), patch_file(115, 115, 15)}),
         "JV-880",
         cat({data_set(0x10, {0, 0, 0, 0}, run_of(33, 14)), patch_file(115, 116, 15)}),
         {"Converted 1 JV-80 patch for the JV-880: output bus set to main",
          "kestro-cli: 1 system left as read: the system settings are not converted"}},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(path("in.syx"), c.in);
        const std::string out = path("out.syx");
        std::filesystem::remove(out);
        jackenv::run_result r = cli({"convert", "--model", c.model, path("in.syx"), out});
        ASSERT_EQ(r.status, 0) << report(r);
        std::vector<std::string> said = c.said;
        said.push_back(out + "  written");
        EXPECT_EQ(lines(r.err), said);
        EXPECT_EQ(harness::hex(read_file(out)), harness::hex(c.out));
    }
}

// A file that already has the target's sizes comes out as it went in, said so;
// the converted file converts back to the bytes it came from where nothing was
// dropped on the way.
TEST_F(CliConvert, AFileThatFitsIsCopiedAndAConversionThereAndBackGivesTheSameBytes)
{
    const Bytes in =
        cat({patch_file(116, 116, 20), perf_file(35, 35, 21), rhythm_file(52, 52, 22)});
    write_file(path("in.syx"), in);
    jackenv::run_result r = cli({"convert", "--model", "JV-880", path("in.syx"), path("same.syx")});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{
                  "kestro-cli: " + path("in.syx") + ": every sound already has the JV-880's sizes",
                  path("same.syx") + "  written"}));
    EXPECT_EQ(read_file(path("same.syx")), in);

    r = cli({"convert", "--model", "JV-1000", path("in.syx"), path("up.syx")});
    ASSERT_EQ(r.status, 0) << report(r);
    r = cli({"convert", "--model", "JV-880", path("up.syx"), path("back.syx")});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(lines(r.err)[0], "Converted 1 117-byte patch for the JV-880: re-damper dropped");
    EXPECT_EQ(read_file(path("back.syx")), in);
}

// A damaged file is left to be mended: every damaged message is named and
// nothing is written; a command line without a model is a usage error.
TEST_F(CliConvert, DamageAndBadCommandLinesWriteNothing)
{
    Bytes bad = patch_file(116, 116, 30);
    bad[45 + 125] ^= 1;  // tone 1's checksum
    write_file(path("bad.syx"), bad);
    const std::string out = path("out.syx");
    jackenv::run_result r = cli({"convert", "--model", "JV-80", path("bad.syx"), out});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{"kestro-cli: " + path("bad.syx") + ": at 45: bad checksum",
                                        "kestro-cli: " + path("bad.syx") +
                                            ": 1 message not read; nothing converted, " + out +
                                            " not written"}));
    EXPECT_FALSE(std::filesystem::exists(out));

    struct usage {
        std::vector<std::string> args;
        const char* err;
    };
    const usage cases[] = {
        {{"convert", path("bad.syx"), out},
         "kestro-cli: convert needs --model JV-80, JV-880, JV-90 or JV-1000\n"},
        {{"convert", "--model", "JV-2080", path("bad.syx"), out},
         "kestro-cli: convert needs --model JV-80, JV-880, JV-90 or JV-1000\n"},
        {{"convert", "--model", "JV-80", path("bad.syx")},
         "kestro-cli: convert needs two file names: IN OUT\n"},
        {{"info", "--model", "JV-80", path("bad.syx")},
         "kestro-cli: --search, --tag, --kind, --model and --bank go with archive only\n"},
        {{"info", "--archive", path("a.sqlite"), path("bad.syx")},
         "kestro-cli: --archive goes with archive, get, put, backup and restore only\n"},
    };
    for (const usage& c : cases) {
        SCOPED_TRACE(c.err);
        r = cli(c.args);
        EXPECT_EQ(r.status, 2) << report(r);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A restore of another model's bank converts it for the model KESTRO.CFG
// names (the built-in instrument is a JV-880) before anything is sent, says
// so, and reads back what it sent. Without the model named nothing is
// converted: the default model tells nothing of the instrument.
TEST_F(CliConvert, RestoreOfAnotherModelsBankConvertsForTheNamedModelFirstAndSaysSo)
{
    Bytes bank;
    for (int n = 0; n < 2; n++) {
        Patch p = pattern(n == 0 ? "From A JV80 " : "And Another ", 115, 40 + n);
        Bytes s = data_set(0x10, {0x01, (uint8_t)(0x40 + n), 0x20, 0x00}, p.common);
        for (int t = 0; t < 4; t++)
            s = cat({s, data_set(0x10, {0x01, (uint8_t)(0x40 + n), (uint8_t)(0x28 + t), 0x00},
                                 p.tones[t])});
        bank = cat({bank, s});
    }
    const std::string file = path("bank80.syx");
    write_file(file, bank);
    const std::string read = "2 internal, 0 card, 0 temporary patches read from " + file;
    const std::string done = "kestro-cli: 2 patches written and read back";
    struct restore_case {
        const char* cfg;
        std::vector<std::string> said;
    };
    const restore_case cases[] = {
        {"JVType JV880\r\n",
         {read, "Converted 2 JV-80 patches for the JV-880: output bus set to main", done}},
        {"UnitNumber 17\r\n", {read, done}},
    };
    for (const restore_case& c : cases) {
        SCOPED_TRACE(c.cfg);
        jackenv::run_result r = private_cli(c.cfg, {"--virtual", "--unit", "17", "restore", file});
        ASSERT_EQ(r.status, 0) << report(r);
        EXPECT_EQ(lines(r.err), c.said);
    }
}

// put --performance and --rhythm convert another model's file in the same way
// before they send it, the part patches' tones too.
TEST_F(CliConvert, PutOfAnotherModelsPerformanceOrRhythmSetConvertsFirstAndSaysSo)
{
    Bytes perf = perf_file(34, 34, 50);
    for (int s = 0; s < 7; s++) {
        Patch p = pattern("Part Patch  ", 115, 51 + s);
        perf = cat({perf, data_set(0x10, {0x00, (uint8_t)s, 0x20, 0x00}, p.common)});
        for (int t = 0; t < 4; t++)
            perf = cat(
                {perf, data_set(0x10, {0x00, (uint8_t)s, (uint8_t)(0x28 + t), 0x00}, p.tones[t])});
    }
    write_file(path("perf80.syx"), perf);
    write_file(path("rhythm80.syx"), rhythm_file(51, 51, 60));
    struct put_case {
        std::vector<std::string> args;
        std::vector<std::string> said;
    };
    const put_case cases[] = {
        {{"put", "--performance", "--with-patches", path("perf80.syx")},
         {"Converted 1 JV-80 performance for the JV-880: part output select set to main",
          "Converted 7 JV-80 part patches for the JV-880: output bus set to main",
          "Temporary performance sent to JV"}},
        {{"put", "--rhythm", path("rhythm80.syx")},
         {"Converted 1 JV-80 rhythm set for the JV-880: rhythm note output select set to main",
          "Temporary rhythm set sent to JV"}},
    };
    for (const put_case& c : cases) {
        std::vector<std::string> args = {"--virtual", "--unit", "17"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        jackenv::run_result r = private_cli("JVType JV880\r\n", args);
        ASSERT_EQ(r.status, 0) << report(r);
        EXPECT_EQ(lines(r.err), c.said);
    }
}
