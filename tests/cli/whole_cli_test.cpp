// whole_cli_test.cpp — kestro-cli's whole-instrument commands: their command
// lines, and every file or choice refused with its reason before anything is
// sent.
#include "cli/cliopts.h"
#include "cli_fixture.h"

using namespace clitest;

namespace {

// One command line and what cli_parse must make of it. args leaves out the program's name, which
// the test puts in front. When err is set, only the refusal and its text are checked, so the
// fields after it in such a row are fillers. An empty only means that no --only was given.
struct Parse {
    std::vector<std::string> args;
    const char* err;  // null: taken
    bool all, with_system;
    const char* only;
};

// clang-format off
const Parse Parses[] = {
    {{"backup", "--all", "w.syx"},                              nullptr, true, false, ""},
    {{"backup", "--all", "--internal", "w.syx"},                nullptr, true, false, ""},
    {{"restore", "--with-system", "w.syx"},                     nullptr, false, true, ""},
    {{"restore", "--only", "performances", "w.syx"},            nullptr, false, false, "performances"},
    {{"restore", "--with-system", "--only=system", "w.syx"},    nullptr, false, true, "system"},
    {{"restore", "--only", "system", "w.syx"}, "--only system needs --with-system", false, false, ""},
    {{"restore", "--only", "tones", "w.syx"},
     "--only takes patches, performances, rhythm or system", false, false, ""},
    {{"restore", "--only", "rhythm", "--only", "patches", "w.syx"}, "--only goes once", false, false, ""},
    {{"restore", "--all", "w.syx"}, "--all goes with backup only", false, false, ""},
    {{"backup", "--with-system", "w.syx"}, "--with-system and --only go with restore only", false, false, ""},
    {{"put", "--only", "rhythm", "w.syx"}, "--with-system and --only go with restore only", false, false, ""},
};
// clang-format on

Bytes rhythm_set(uint8_t top)
{
    // Builds a rhythm set as 61 messages, one for each key, with 52 data bytes and 11 bytes around
    // them, 63 in all. The third address byte runs from 40h to 7Ch, and the data of key k is k
    // repeated, so both stay within 7 bits. The tests below read top 01h as the internal set and
    // 02h as the card's.
    Bytes f;
    for (int k = 0; k < 61; ++k) {
        Bytes m = data_set(0x10, {top, 0x7F, (uint8_t)(0x40 + k), 0}, Bytes(52, (uint8_t)k));
        f.insert(f.end(), m.begin(), m.end());
    }
    return f;
}

Bytes bank_patch(int slot)
{
    // slot goes into the patch's data as well as its address, so patches for two slots differ in
    // both.
    Patch p = pattern("Whole Test  ", 116, slot);
    Bytes f = data_set(0x10, {0x01, (uint8_t)(0x40 + slot), 0x20, 0x00}, p.common);
    // The common block lies at 20h in the slot and tones 1 to 4 at 28h to 2Bh, which makes five
    // messages for a patch.
    for (int t = 0; t < 4; ++t) {
        Bytes m =
            data_set(0x10, {0x01, (uint8_t)(0x40 + slot), (uint8_t)(0x28 + t), 0x00}, p.tones[t]);
        f.insert(f.end(), m.begin(), m.end());
    }
    return f;
}

}  // namespace

TEST(WholeOptions, EachLineIsTakenAsMeantOrRefusedWithItsReason)
{
    for (const Parse& p : Parses) {
        std::vector<std::string> words = {"kestro-cli"};
        words.insert(words.end(), p.args.begin(), p.args.end());
        std::string joined;
        std::vector<char*> argv;
        // argv points into the strings of words, so words must not change from here until
        // cli_parse has returned.
        for (std::string& w : words) {
            argv.push_back(w.data());
            joined += w + " ";
        }
        // Counted before the null is added, as main gets it: argv[argc] is the null pointer.
        const int argc = (int)argv.size();
        argv.push_back(nullptr);
        SCOPED_TRACE(joined);
        cli_options o;
        std::string err;
        const bool ok = cli_parse(argc, argv.data(), &o, &err);
        if (p.err) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(err, p.err);
            // What a refused line leaves in the options is not part of the test.
            continue;
        }
        ASSERT_TRUE(ok) << err;
        EXPECT_EQ(o.all, p.all);
        EXPECT_EQ(o.with_system, p.with_system);
        EXPECT_EQ(o.only, p.only);
    }
}

// Each refusal comes before MIDI is opened: the lines are all that is said,
// and the exit status is 1.
TEST(WholeRestore, FilesAndChoicesItCannotRestoreAreRefusedWithTheirReasons)
{
    const std::string dir = harness::temp_dir();
    const std::string rhythm = dir + "/rhythm.syx", damaged = dir + "/damaged.syx",
                      bank = dir + "/bank.syx";
    write_file(rhythm, rhythm_set(0x02));
    Bytes bad = rhythm_set(0x01);
    // Messages are 63 bytes long, so the sixth starts at 63 * 5 = 315, and with the lowest key as
    // note 36 it is note 36 + 5 = 41. Byte 20 of it is data, changed from 5 to 4. The expected
    // error names byte 315, where the message starts, and not the changed byte 335.
    bad[63 * 5 + 20] ^= 1;  // note 41's data, its checksum now wrong
    write_file(damaged, bad);
    Bytes b = bank_patch(0);
    write_file(bank, b);
    // Said once a whole-instrument file has been read, so it comes before the refusal in the cases
    // where the file is good and only the choice does not fit it. The bank file cases expect the
    // refusal alone.
    const std::string held = "the card's rhythm set read from " + rhythm;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said;
    };
    // --with-system asks for system settings that neither the rhythm file nor the bank holds.
    // --only fails in two ways: the rhythm file has nothing of the chosen part, while a bank can
    // hold no part but patches.
    const std::vector<Case> cases = {
        {{"restore", damaged},
         {"Error (-1) reading " + damaged,
          "kestro-cli: " + damaged + ", byte 315: a bad checksum"}},
        {{"restore", "--with-system", rhythm},
         {held, "kestro-cli: " + rhythm + " holds no system settings"}},
        {{"restore", "--only", "performances", rhythm},
         {held, "kestro-cli: nothing to restore in " + rhythm + " (--only performances)"}},
        {{"restore", "--with-system", bank}, {"kestro-cli: " + bank + " holds no system settings"}},
        {{"restore", "--only", "rhythm", bank},
         {"kestro-cli: " + bank + " is a bank file: it holds patches only"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--virtual"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        jackenv::run_result r = cli(args);
        EXPECT_EQ(r.status, 1) << report(r);
        // An exact match of all the lines, so a refusal followed by any word of something written
        // fails.
        EXPECT_EQ(lines(r.err), c.said);
    }
}

// A file of one part of the whole instrument is restored alone, and restore
// says what it read and what it wrote.
TEST(WholeRestore, AFileOfTheRhythmSetAloneIsWrittenAndSaidSo)
{
    const std::string dir = harness::temp_dir(), file = dir + "/rhythm.syx";
    write_file(file, rhythm_set(0x01));
    // --with-system asks for nothing the file lacks once --only leaves the system out.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{},
          std::vector<std::string>{"--with-system", "--only", "rhythm"}}) {
        // Both rounds must end alike: with no options the file decides what is restored, and with
        // --only rhythm the missing system settings are no reason to refuse.
        std::vector<std::string> args = {"--virtual", "restore"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(file);
        jackenv::run_result r = cli(args);
        ASSERT_EQ(r.status, 0) << report(r);
        // The 61 messages count as one set in what restore says.
        EXPECT_EQ(lines(r.err),
                  (std::vector<std::string>{"the internal rhythm set read from " + file,
                                            "kestro-cli: 1 rhythm set written"}));
    }
}
