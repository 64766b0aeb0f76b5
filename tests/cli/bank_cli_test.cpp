// bank_cli_test.cpp — kestro-cli's librarian commands on the built-in
// instrument: one slot fetched and stored, small banks restored, files listed,
// and every failure naming its slot with exit status 1.
#include "cli_fixture.h"

using namespace clitest;

namespace {

// The patch's five data sets at slot n (0..63) of bank a3 (01 internal, 02 card).
Bytes slot_syx(uint8_t a3, int n, const Patch& p)
{
    // Slot n goes into the second address byte as 0x40 + n, so I17 (n = 16) is at 0x50 and I64 (n
    // = 63) at 0x7F.
    Bytes out = data_set(0x10, {a3, (uint8_t)(0x40 + n), 0x20, 0x00}, p.common);
    for (int t = 0; t < 4; t++) {
        // The tones follow the common part at 0x28 to 0x2B in the third address byte, one data set
        // each.
        Bytes m = data_set(0x10, {a3, (uint8_t)(0x40 + n), (uint8_t)(0x28 + t), 0x00}, p.tones[t]);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

// Joins the parts byte for byte in the order given, which lets a test build files with repeated,
// mixed or split patches.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Gives each test a temporary directory of its own, so that a test can check the complete list of
// files left in it.
class CliBank : public ::testing::Test {
protected:
    void SetUp() override { dir_ = harness::temp_dir(); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

}  // namespace

// The built-in JV-880's slots are named "Internal 01" .. "Internal 64".
TEST_F(CliBank, GetSlotWritesTheSlotsFiveDataSetsAtItsAddress)
{
    std::string out = path("i17.syx");
    jackenv::run_result r = cli({"--virtual", "--unit", "17", "get", "--slot", "I17", out});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.err, out + "  written\n");
    Bytes f = read_file(out);
    // One common data set of 45 bytes and four tone data sets of 127: 45 + 4 * 127 = 553.
    ASSERT_EQ(f.size(), 553u);
    // Five header bytes, four address bytes and the twelve characters of the name, "Internal 17"
    // with a blank after it. Unit 17 appears as 0x10, one less than the number typed.
    EXPECT_EQ(harness::hex(Bytes(f.begin(), f.begin() + 21)),
              "F0 41 10 46 12 01 50 20 00 49 6E 74 65 72 6E 61 6C 20 31 37 20");
    // Offset 45 is where the common data set ends, so the first tone's header and address must
    // start there.
    EXPECT_EQ(harness::hex(Bytes(f.begin() + 45, f.begin() + 54)), "F0 41 10 46 12 01 50 28 00");

    r = cli({"list", out});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.out, "* I17 Internal 17\n");
}

// Put --slot takes a patch file of any address and model size, re-addresses it
// and reads it back; on one instrument run, get --slot gives it back.
TEST_F(CliBank, PutSlotReAddressesAOnePatchFileAndReadsItBack)
{
    Patch p = pattern("Put In Slot ", 116, 5);
    write_file(path("one.syx"), syx(0x13, p));  // the temporary address, another unit
    jackenv::run_result r =
        cli({"--virtual", "--unit", "17", "put", "--slot", "I05", path("one.syx")});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.err, "Patch written to I05\n");

    // Two whole patches for different slots: with one target slot there is no single patch to
    // store, so the command fails with status 1 and gives the count.
    write_file(path("two.syx"), cat({slot_syx(1, 0, p), slot_syx(1, 1, p)}));
    r = cli({"--virtual", "--unit", "17", "put", "--slot", "I05", path("two.syx")});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_EQ(r.err, "kestro-cli: " + path("two.syx") +
                         " holds 2 patches; put --slot takes a file of one\n");
}

// One command line and the complete error output it must produce. The text is a std::string
// because some cases build it from the test's temporary path.
struct FailCase {
    const char* what;
    std::vector<std::string> args;
    std::string err;
};

TEST_F(CliBank, FailuresNameTheSlotAndExitWithOne)
{
    write_file(path("one.syx"), slot_syx(1, 3, pattern("One Patch   ", 116, 7)));
    write_file(path("card.syx"), slot_syx(2, 3, pattern("For The Card", 116, 8)));
    // Built at run time since the paths depend on the fixture. The restore case also shows that
    // the summary of the file is printed before the failure: n = 3 in bank 2 is reported as C04.
    const FailCase cases[] = {
        // The built-in instrument has no card.
        {"get from the card", {"get", "--slot", "C01", path("c.syx")}, "no card\n"},
        {"get from a card slot",
         {"get", "--slot", "C17", path("c.syx")},
         "Slot C17 did not answer\n"},
        {"restore to the card",
         {"restore", path("card.syx")},
         "0 internal, 1 card, 0 temporary patches read from " + path("card.syx") +
             "\nSlot C04 did not answer\n"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The options that choose the built-in instrument come before the command word, so each
        // case lists just its command and arguments.
        std::vector<std::string> args = {"--virtual", "--unit", "17"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        jackenv::run_result r = cli(args);
        EXPECT_EQ(r.status, 1) << report(r);
        EXPECT_EQ(r.err, c.err);
    }
    // Neither failed get may leave c.syx behind, not even an empty one.
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"card.syx", "one.syx"}));
}

TEST_F(CliBank, RestoreWritesEverySlotReadsItBackAndSkipsTemporaryPatches)
{
    Patch a = pattern("Restore A   ", 116, 1), b = pattern("Restore B   ", 116, 2);
    // The temporary patch stands between the two slot patches, and I64 comes before I01, so
    // neither a skipped patch nor descending slots may stop the restore.
    write_file(path("bank.syx"), cat({slot_syx(1, 63, a), syx(0x10, b), slot_syx(1, 0, b)}));
    jackenv::run_result r = cli({"--virtual", "--unit", "17", "restore", path("bank.syx")});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{
                  "2 internal, 0 card, 1 temporary patches read from " + path("bank.syx"),
                  "kestro-cli: 1 temporary patches skipped: they belong to no slot",
                  "kestro-cli: 2 patches written and read back"}));
    // The star marks what a restore would write, so the two slot patches carry it and the
    // temporary one does not. The order is the file's, not the slots'.
    r = cli({"list", path("bank.syx")});
    EXPECT_EQ(r.out, "* I64 Restore A\n  TMP Restore B\n* I01 Restore B\n");
}

// One file to list and the complete output expected from it. The file is a function, so its bytes
// are built only when its case runs.
struct ListCase {
    const char* what;
    std::function<Bytes()> file;
    std::string out;
    // Empty by default, so a case that expects no complaint can leave it out.
    std::string err = "";
};

// Every patch of the file in its order, the ones a restore writes starred.
TEST_F(CliBank, ListNamesEveryPatchInFileOrderAndStarsTheOnesRestoreWrites)
{
    // Names are passed padded with blanks to twelve characters; the listing is expected without
    // the trailing ones.
    auto named = [](const char* n) { return pattern(n, 116, 4); };
    std::string temps;
    for (int t = 1; t <= 130; t++) {
        char line[32];
        snprintf(line, sizeof line, "  TMP Temp %03d\n", t);
        temps += line;
    }
    const ListCase cases[] = {
        {"three patches for one slot, the last one written",
         [&] {
             // Three patches claim I01 and only the last is starred, since it is the one a restore
             // would leave there; C05 has no rival and keeps its star.
             return cat({slot_syx(1, 0, named("First I01   ")), syx(0x10, named("Temporary   ")),
                         slot_syx(1, 0, named("Second I01  ")),
                         slot_syx(2, 4, named("Card Five   ")),
                         slot_syx(1, 0, named("Third I01   "))});
         },
         "  I01 First I01\n  TMP Temporary\n  I01 Second I01\n* C05 Card Five\n* I01 Third I01\n"},
        {"130 temporary patches",
         [&] {
             Bytes all;
             for (int t = 1; t <= 130; t++) {
                 // Twelve characters and the terminator: "Temp " is five, the number three and the
                 // padding four.
                 char n[13];
                 snprintf(n, sizeof n, "Temp %03d    ", t);
                 Bytes one = syx(0x10, named(n));
                 all.insert(all.end(), one.begin(), one.end());
             }
             return all;
         },
         temps},
        {"a patch begun before another that ends first is listed first",
         [&] {
             Bytes one = slot_syx(1, 0, named("Begun First ")),
                   two = slot_syx(1, 1, named("Ends First  "));
             // Cut after the 45-byte common data set, so the second patch lies whole between the
             // first one's common part and its tones. The listing must therefore match tones to
             // patches by address and order them by where they begin.
             return cat(
                 {Bytes(one.begin(), one.begin() + 45), two, Bytes(one.begin() + 45, one.end())});
         },
         "* I01 Begun First\n* I02 Ends First\n"},
        {"a patch without its tones",
         [&] {
             Bytes part = slot_syx(1, 1, named("Only Common "));
             // The second patch is its common data set alone. It is counted on the error output
             // and left out of the list, and the command still succeeds.
             return cat(
                 {slot_syx(1, 0, named("Whole       ")), Bytes(part.begin(), part.begin() + 45)});
         },
         "* I01 Whole\n", "kestro-cli: 1 incomplete patches skipped\n"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so nothing of the previous one may remain in it.
        write_file(path("many.syx"), c.file());
        jackenv::run_result r = cli({"list", path("many.syx")});
        EXPECT_EQ(r.status, 0) << report(r);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// Mistakes in the command line exit with 2, which keeps them apart from the status 1 of commands
// that were understood but failed.
TEST_F(CliBank, BadCommandLinesAreUsageErrors)
{
    const FailCase cases[] = {
        {"no such slot",
         {"get", "--slot", "I65", "x.syx"},
         "kestro-cli: --slot needs a slot from I01 to I64 or C01 to C64\n"},
        {"slot letter",
         {"put", "--slot", "X01", "x.syx"},
         "kestro-cli: --slot needs a slot from I01 to I64 or C01 to C64\n"},
        {"slot with list",
         {"list", "--slot", "I01", "x.syx"},
         "kestro-cli: --slot goes with get and put only\n"},
        {"backup without file", {"backup"}, "kestro-cli: backup needs one file name\n"},
        {"internal with restore",
         {"restore", "--internal", "x.syx"},
         "kestro-cli: --internal goes with backup only\n"},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No built-in instrument is asked for here: the refusal must come from the words alone,
        // and x.syx need not exist.
        jackenv::run_result r = cli(c.args);
        EXPECT_EQ(r.status, 2) << report(r);
        EXPECT_EQ(r.err, c.err);
    }
}
