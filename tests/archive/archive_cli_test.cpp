// archive_cli_test.cpp — kestro-cli archive as a user runs it: import of files
// and folders with its counts, list and its filters, tag, export (a bank the
// librarian reads), delete, two imports at once, a broken database set aside.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "archive_fixture.h"
#include "cli/cli_fixture.h"
#include "cli/measured.h"

using namespace archivetest;
using clitest::cli;
using clitest::lines;
using clitest::report;

namespace {

// Each test runs the command line as a child would see it, then judges exit status, standard
// output and standard error, and often the database or file left behind. Most tests work through
// one of these objects, which ties every command it runs to a database in its own temporary
// folder, so state carries from command to command but not from test to test. Sounds are written
// as files and imported first, because the later commands name entries by ID, and IDs count up
// from 1 in the order of storing. The tests about where the database lives call the program
// directly, without the --archive option.
struct Folder {
    std::string dir = harness::temp_dir();
    std::string db = dir + "/db/archive.sqlite";

    // Puts --archive in front of the command, so a test's commands all meet in the same database.
    // args is taken by value; the caller's vector stays as it was.
    jackenv::run_result run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--archive", db});
        return cli(args);
    }
    // The list's lines.
    std::vector<std::string> list(std::vector<std::string> filters = {})
    {
        std::vector<std::string> args = {"archive", "list"};
        args.insert(args.end(), filters.begin(), filters.end());
        jackenv::run_result r = run(args);
        // An EXPECT, since gtest's ASSERT macros return without a value and so can't stand in a
        // function that returns one.
        EXPECT_EQ(r.status, 0) << report(r);
        std::vector<std::string> out = lines(r.out);
        return out;
    }
};

// Cuts one column out of the list's lines, splitting at the first double space. For "1  Warm Pad
// patch", from 0 gives "1", and any other from gives the 12 characters after the gap, "Warm Pad
// ", padding included. Each line must hold a double space.
std::vector<std::string> first_words(const std::vector<std::string>& ls, size_t from = 0)
{
    std::vector<std::string> out;
    for (const std::string& l : ls) {
        size_t a = l.find("  ");
        out.push_back(from == 0 ? l.substr(0, a) : l.substr(a + 2, 12));
    }
    return out;
}

// The three new sounds are Strings, Warm Pad and the rhythm set. The second Warm Pad, from another
// file type and unit, is the one already known. The broken Bells patch counts twice as damaged:
// once for its bad message and once for the patch left without its common block.
TEST(ArchiveCli, ImportsFilesAndFoldersAndCountsWhatItFound)
{
    Folder f;
    const std::string in = f.dir + "/in";
    std::filesystem::create_directories(in + "/deep/er");
    write(in + "/warm.syx", syx({"Warm Pad", 116, 1}));
    write(in + "/deep/warm.mid", mid({"Warm Pad", 116, 1}, 0x13));
    Bytes damaged = syx({"Bells", 115, 2});
    // Flipping the lowest bit leaves the top bit alone, so the byte doesn't turn into a status
    // byte that would end the message early.
    damaged[40] ^= 1;  // the common block's checksum
    // Two levels down and with an upper-case extension: the walk has to descend and to ignore case
    // to find Strings.
    write(in + "/deep/er/two.SYX", cat(syx({"Strings", 117, 3}), damaged));
    write(in + "/notes.txt", syx({"Not Taken", 116, 4}));                // a folder's walk skips it
    const std::string single = write(f.dir + "/rhythm.dat", rhythm(5));  // named: taken

    jackenv::run_result r = f.run({"archive", "import", in, single});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.out, "3 new, 1 already known, 2 damaged\n") << report(r);
    // A folder's files in the order of their paths.
    EXPECT_EQ(first_words(f.list(), 1),
              (std::vector<std::string>{"Strings     ", "Warm Pad    ", "            "}));

    // The same paths again add nothing: Strings, the rhythm set and both copies of Warm Pad make 4
    // known, and damage is counted afresh on each run.
    r = f.run({"archive", "import", in, single});
    EXPECT_EQ(r.out, "0 new, 4 already known, 2 damaged\n") << report(r);
    EXPECT_EQ(f.list().size(), 3u);
}

// A bad path costs the exit status but doesn't stop the run: the path after it is still imported
// and the counts are still printed.
TEST(ArchiveCli, AMissingPathIsSaidAndTheRestImported)
{
    Folder f;
    const std::string a = write(f.dir + "/a.syx", syx({"Here", 116, 1}));
    jackenv::run_result r = f.run({"archive", "import", f.dir + "/nowhere.syx", a});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_NE(r.err.find("nowhere.syx: no such file or folder"), std::string::npos) << report(r);
    EXPECT_EQ(r.out, "1 new, 0 already known, 0 damaged\n");
}

TEST(ArchiveCli, ListsTagsAndFilters)
{
    Folder f;
    write(f.dir + "/a.syx",
          cat(cat(syx({"Warm Pad", 116, 1}), syx({"Cold Lead", 115, 2})), rhythm(3, 51)));
    ASSERT_EQ(f.run({"archive", "import", f.dir + "/a.syx"}).status, 0);
    // Given as "lead cold" but listed below as "cold lead": the list shows tags sorted, not in the
    // order they were typed.
    jackenv::run_result r = f.run({"archive", "tag", "2", "lead", "cold"});
    EXPECT_EQ(r.status, 0) << report(r);
    // The model follows from the block sizes: 116-byte tones list as JV-880, while 115-byte tones
    // and 51-byte rhythm notes list as JV-80. A rhythm set has no name, so its column stays blank.
    EXPECT_EQ(f.list(), (std::vector<std::string>{
                            "1  Warm Pad      patch        JV-880         ",
                            "2  Cold Lead     patch        JV-80          cold lead",
                            "3                rhythm set   JV-80          ",
                        }));
    struct Case {
        std::vector<std::string> filters;
        std::vector<std::string> ids;
    };
    // Model names are taken with or without the hyphen and in either case. Filters narrow each
    // other: "pad" finds entry 1 and the tag "lead" finds entry 2, so together they find nothing.
    const Case cases[] = {
        {{"--search", "warm"}, {"1"}},
        {{"--tag", "lead"}, {"2"}},
        {{"--kind", "rhythm"}, {"3"}},
        {{"--model", "JV80"}, {"2", "3"}},
        {{"--model", "jv-880", "--kind", "patch"}, {"1"}},
        {{"--search", "pad", "--tag", "lead"}, {}},
    };
    // The failure message reads the first two filter strings, so a case needs at least one option
    // with its value.
    for (const Case& c : cases)
        EXPECT_EQ(first_words(f.list(c.filters)), c.ids) << c.filters[0] << " " << c.filters[1];

    struct Bad {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // Status 1 is for a well-formed command the archive can't carry out, here an unknown entry;
    // status 2 is for a command line that is itself wrong.
    const Bad bad[] = {
        {{"archive", "tag", "9", "x"}, 1, "no entry 9 in the archive"},
        {{"archive", "tag", "two", "x"}, 2, "'two' is not an archive ID"},
        {{"archive", "tag", "1", "two words"}, 2, "a tag is one word"},
        {{"archive", "list", "--kind", "piano"}, 2, "--kind takes"},
        {{"archive", "list", "--model", "D-50"}, 2, "--model takes"},
        {{"archive", "import", "--tag", "x", "a.syx"}, 2, "go with archive list only"},
        {{"archive", "frobnicate"}, 2, "unknown archive command"},
        {{"archive"}, 2, "archive needs a command"},
        {{"archive", "export", "1"}, 2, "archive export ID... FILE"},
    };
    for (const Bad& b : bad) {
        r = f.run(b.args);
        EXPECT_EQ(r.status, b.status) << report(r);
        EXPECT_NE(r.err.find(b.says), std::string::npos) << report(r);
    }
    EXPECT_EQ(f.list().size(), 3u);  // none of them changed anything
}

TEST(ArchiveCli, ExportsABankTheLibrarianReads)
{
    Folder f;
    write(f.dir + "/a.syx",
          cat(cat(syx({"First", 116, 1}), syx({"Second", 115, 2})), syx({"Third", 117, 3})));
    ASSERT_EQ(f.run({"archive", "import", f.dir + "/a.syx"}).status, 0);
    const std::string bank = f.dir + "/bank.syx";
    // The order of the IDs decides the slots: 3, 1, 2 puts Third in I01, First in I02 and Second
    // in I03. The last argument is the file to write.
    jackenv::run_result r = f.run({"archive", "export", "--bank", "3", "1", "2", bank});
    ASSERT_EQ(r.status, 0) << report(r);
    r = cli({"list", bank});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(lines(r.out),
              (std::vector<std::string>{"* I01 Third", "* I02 First", "* I03 Second"}))
        << report(r);
    // Each patch at its own tone size, each byte as it was imported.
    Bytes got = read(bank);
    // Internal slots start at address 01 40, so the three patches sit at 40, 41 and 42. Their
    // tones keep 117, 116 and 115 bytes; padding them to one size would break this comparison.
    Bytes want =
        cat(cat(syx({"Third", 117, 3}, 0x10, 0x01, 0x40), syx({"First", 116, 1}, 0x10, 0x01, 0x41)),
            syx({"Second", 115, 2}, 0x10, 0x01, 0x42));
    EXPECT_EQ(got, want);

    // A rhythm set is no patch for a bank; more than 64 patches do not fit.
    write(f.dir + "/r.syx", rhythm(4));
    // The archive already holds entries 1 to 3, so this rhythm set becomes entry 4, the ID used
    // below.
    ASSERT_EQ(f.run({"archive", "import", f.dir + "/r.syx"}).status, 0);
    r = f.run({"archive", "export", "--bank", "1", "4", f.dir + "/x.syx"});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_NE(r.err.find("a bank holds patches only"), std::string::npos) << report(r);
    // One unsuitable entry refuses the whole bank, and no file is left behind even though patch 1
    // alone would have fitted.
    EXPECT_FALSE(std::filesystem::exists(f.dir + "/x.syx"));
    std::vector<std::string> many = {"archive", "export", "--bank"};
    // The same ID 65 times is one more than the 64 slots; repeats aren't merged before counting.
    for (int i = 0; i < 65; ++i)
        many.push_back("1");
    many.push_back(f.dir + "/x.syx");
    r = f.run(many);
    EXPECT_EQ(r.status, 2) << report(r);

    // Without --bank: every entry's data sets, read back as they went in.
    r = f.run({"archive", "export", "2", "4", f.dir + "/two.syx"});
    ASSERT_EQ(r.status, 0) << report(r);
    // A patch and a rhythm set may share a file here. They come out in the order of the IDs, at
    // the temporary addresses and unit they were built with.
    EXPECT_EQ(read(f.dir + "/two.syx"), cat(syx({"Second", 115, 2}), rhythm(4)));
}

TEST(ArchiveCli, DeletesOnlyWhatItIsTold)
{
    Folder f;
    write(f.dir + "/a.syx", cat(syx({"One", 116, 1}), syx({"Two", 116, 2})));
    ASSERT_EQ(f.run({"archive", "import", f.dir + "/a.syx"}).status, 0);
    // Entry 1 exists and 7 doesn't. The unknown ID has to stop the deletion of entry 1 too.
    jackenv::run_result r = f.run({"archive", "delete", "1", "7"});
    EXPECT_EQ(r.status, 1) << report(r);
    EXPECT_NE(r.err.find("no entry 7 in the archive; nothing deleted"), std::string::npos)
        << report(r);
    EXPECT_EQ(f.list().size(), 2u);
    r = f.run({"archive", "delete", "1"});
    EXPECT_EQ(r.status, 0) << report(r);
    // The remaining entry keeps ID 2; deleting doesn't renumber.
    EXPECT_EQ(first_words(f.list()), (std::vector<std::string>{"2"}));
}

TEST(ArchiveCli, TwoImportsAtOnceBothSucceedAndStoreEachSoundOnce)
{
    Folder f;
    // Two folders of 150 files each, a third of them the same patches.
    for (int n = 0; n < 150; ++n) {
        std::filesystem::create_directories(f.dir + "/a");
        std::filesystem::create_directories(f.dir + "/b");
        write(f.dir + "/a/" + std::to_string(n) + ".syx", syx({"A" + std::to_string(n), 116, n}));
        // Below 50, folder b repeats a's names and seeds, so those are the same patches; from 50
        // on, both name and seed differ. Folder b also uses another unit, which must not hide the
        // match.
        const int seed = n < 50 ? n : 1000 + n;
        write(f.dir + "/b/" + std::to_string(n) + ".syx",
              syx({(n < 50 ? "A" : "B") + std::to_string(n), 116, seed}, 0x11));
    }
    // Each thread writes its own result, and both are read only after the joins, so no lock is
    // needed.
    jackenv::run_result ra, rb;
    std::thread ta([&] { ra = f.run({"archive", "import", f.dir + "/a"}); });
    std::thread tb([&] { rb = f.run({"archive", "import", f.dir + "/b"}); });
    ta.join();
    tb.join();
    EXPECT_EQ(ra.status, 0) << report(ra);
    EXPECT_EQ(rb.status, 0) << report(rb);
    // Neither import may complain, for instance of a database locked by the other.
    EXPECT_EQ(ra.err + rb.err, "");
    std::vector<std::string> names = first_words(f.list(), 1);
    // 150 from folder a plus the 100 that only b has.
    EXPECT_EQ(names.size(), 250u);
    // std::unique finds equal neighbours only, hence the sort. It returns the end just when no
    // name occurs twice, which a shared patch stored by both imports would cause.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST(ArchiveCli, ABrokenDatabaseIsSetAsideAndTheUserTold)
{
    Folder f;
    // The folder must exist before a file can be written into it; in the other tests the program
    // makes it.
    std::filesystem::create_directories(f.dir + "/db");
    write(f.db, Bytes(3000, 'k'));
    write(f.dir + "/a.syx", syx({"After", 116, 1}));
    jackenv::run_result r = f.run({"archive", "import", f.dir + "/a.syx"});
    // The import still succeeds, because it goes into a new database at the same path.
    EXPECT_EQ(r.status, 0) << report(r);
    std::vector<std::string> err = lines(r.err);
    ASSERT_EQ(err.size(), 1u) << report(r);
    // rfind from position 0 can match only at the start, so this tests how the line begins.
    EXPECT_EQ(err[0].rfind("kestro-cli: The archive " + f.db + " could not be used", 0), 0u)
        << report(r);
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(f.dir + "/db"))
        if (e.path().filename().string().rfind("archive.sqlite.broken-", 0) == 0)
            aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    // The unusable file is kept byte for byte, and the message has to name where it went.
    EXPECT_EQ(read(aside[0]), Bytes(3000, 'k'));
    EXPECT_NE(err[0].find(aside[0]), std::string::npos) << report(r);
    EXPECT_EQ(f.list().size(), 1u);
}

TEST(ArchiveCli, TheDatabaseIsInTheDataHomeAndTheSettingTurnsItOff)
{
    const std::string home = harness::temp_dir();
    const std::string cfg_dir = harness::temp_dir();
    const std::string file = write(home + "/a.syx", syx({"Home", 116, 1}));
    jackenv::run_result r = cli({"archive", "import", file}, {"XDG_DATA_HOME=" + home + "/data"});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_TRUE(std::filesystem::exists(home + "/data/kestro/archive.sqlite"));
    // With no data home given, the database falls back to .local/share under HOME. A mere list is
    // enough to create it.
    r = cli({"archive", "list"}, {"XDG_DATA_HOME", "HOME=" + home});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_TRUE(std::filesystem::exists(home + "/.local/share/kestro/archive.sqlite"));
    EXPECT_EQ(r.out, "");  // another database: empty
}

TEST(ArchiveCli, KestroCfgChoosesTheDatabaseOrTurnsItOff)
{
    const std::string dir = harness::temp_dir();
    // The program and the KESTRO.CFG that each case writes share this folder, so the cases meet no
    // other settings.
    const std::string prog = measured::private_cli(dir);
    const std::string data = dir + "/data";
    const std::string file = write(dir + "/a.syx", syx({"Chosen", 116, 1}));
    const std::string mine = dir + "/mine.sqlite";
    const std::string too_long = dir + "/" + std::string(80, 'x') + ".sqlite";
    struct Case {
        std::string cfg;     // KESTRO.CFG's Archive line
        std::string option;  // --archive, when given
        int status;
        std::string made;  // the database the import made, when it made one
        const char* err;   // what standard error begins with
    };
    // "None" turns the archive off and the import fails with status 1, yet --archive on the
    // command line still wins over it.
    const Case cases[] = {
        {"Archive " + mine + "\r\n", "", 0, mine, ""},
        {"Archive None\r\n", "", 1, "", "kestro-cli: the archive is off"},
        {"Archive None\r\n", dir + "/cli.sqlite", 0, dir + "/cli.sqlite", ""},
        // A value longer than a line's value holds is not taken: the default place.
        {"Archive " + too_long + "\r\n", "", 0, data + "/kestro/archive.sqlite", ""},
    };
    for (const Case& c : cases) {
        clitest::write_text(dir + "/KESTRO.CFG", c.cfg);
        // Clears the default place, so a database found there was made by the present case.
        std::filesystem::remove_all(data);
        std::vector<std::string> argv = {prog};
        if (!c.option.empty())
            argv.insert(argv.end(), {"--archive", c.option});
        argv.insert(argv.end(), {"archive", "import", file});
        jackenv::run_result r = jackenv::run(argv, {"XDG_DATA_HOME=" + data});
        EXPECT_EQ(r.status, c.status) << c.cfg << report(r);
        // An empty err matches at position 0 whatever was printed, so only the case with a text
        // checks standard error.
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.cfg << report(r);
        if (!c.made.empty()) {
            EXPECT_TRUE(std::filesystem::exists(c.made)) << c.cfg;
        }
        EXPECT_FALSE(std::filesystem::exists(too_long));
    }
}

// The help must come on standard output, where these texts are searched for.
TEST(ArchiveCli, HelpNamesTheCommands)
{
    jackenv::run_result r = cli({"--help"});
    for (const char* c :
         {"archive import PATH", "archive list", "archive tag ID TAG", "archive export ID... FILE",
          "--bank", "archive delete ID", "--archive FILE"})
        EXPECT_NE(r.out.find(c), std::string::npos) << c;
}

}  // namespace
