// keep_cli_test.cpp — what kestro-cli fetches, backs up, reads and writes goes
// into the archive once, with where it came from; an archive that cannot be
// used changes nothing of the command but one line on standard error.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive_fixture.h"
#include "cli/cli_fixture.h"
#include "jv/jvreader.h"

using namespace archivetest;
using clitest::cli;
using clitest::lines;
using clitest::report;

namespace {

// The built-in instrument's wire and pauses take no real time.
const char* const Test_clock = "KESTRO_TEST_CLOCK=1";

// Reads the whole file unconverted, so two results can be compared byte for byte. A file that
// cannot be opened gives empty Bytes, not an error.
Bytes file_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Local date as YYYY-MM-DD, ten characters and the terminator, the form in which a fetch's origin
// carries its day.
std::string today()
{
    char date[16];
    time_t t = time(nullptr);
    struct tm tm;
    localtime_r(&t, &tm);
    strftime(date, sizeof date, "%Y-%m-%d", &tm);
    return date;
}

// One numbered folder with an archive path of its own, so that no case sees what another kept. The
// constructor makes the folder but not the db folder inside it; that is left to the command under
// test.
struct Kept {
    std::string dir = harness::temp_dir() + "/" + std::to_string(++Runs);
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string db = dir + "/db/archive.sqlite";
    static inline int Runs = 0;

    Kept() { std::filesystem::create_directories(dir); }
    std::string at(const std::string& name) const { return dir + "/" + name; }

    // Puts the instrument options before the command and --archive after it: {"get", "p.syx"}
    // becomes --virtual --unit 17 get p.syx --archive and the path. An empty archive means this
    // folder's own db, while "None" turns keeping off. args is a copy, so the caller's list stays
    // as it was.
    jackenv::run_result run(std::vector<std::string> args, const std::string& archive = "")
    {
        args.insert(args.begin(), {"--virtual", "--unit", "17"});
        args.insert(args.end(), {"--archive", archive.empty() ? db : archive});
        return cli(args, {Test_clock});
    }
    // Lists the whole archive through its own interface, with an empty query. A missing database
    // and one that will not open both give an empty list, so callers must check the size before
    // they index.
    std::vector<archive_entry> entries() const
    {
        std::vector<archive_entry> all;
        std::string notice, err;
        // Looked at first because archive_open makes a database where there is none, and looking
        // must not create what a test expects to be absent.
        if (!std::filesystem::exists(db))
            return all;
        archive_db* d = archive_open(db, &notice, &err);
        if (!d)
            return all;
        archive_list(d, archive_query{}, &all, &err);
        archive_close(d);
        return all;
    }
    // "origin (how)" of the entry, in the order they were first seen.
    std::vector<std::string> origins(int64_t id) const
    {
        // Reads the table directly and read-only, because an archive_entry does not give the full
        // list with each "how". Results are not checked on the way: if the open or the prepare
        // fails, s stays null, the step returns no row and the list comes back empty, which fails
        // the caller's comparison.
        std::vector<std::string> out;
        sqlite3* d = nullptr;
        sqlite3_open_v2(db.c_str(), &d, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            d, "SELECT origin || ' (' || how || ')' FROM origins WHERE sound = ?1 ORDER BY rowid",
            -1, &s, nullptr);
        sqlite3_bind_int64(s, 1, id);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back((const char*)sqlite3_column_text(s, 0));
        // The statement goes before its connection, since sqlite3_close refuses to close while one
        // is still open.
        sqlite3_finalize(s);
        sqlite3_close(d);
        return out;
    }
};

TEST(CliKeeps, EachCommandKeepsWhatItFetchedReadOrWroteOnceWithItsOrigins)
{
    struct Case {
        std::vector<std::string> made;  // run first, with the archive off: the file to read
        std::vector<std::string> args;
        size_t entries;
        // Counts from 0 and must be below entries: 4 is the fifth of the backup's 64, "Internal
        // 05".
        size_t shown;  // the entry looked at
        int kind;
        int model;
        std::string name;
        std::vector<std::string> origins;  // "@" is the case's folder, "D" today
    };
    const Case cases[] = {
        {{},
         {"get", "p.syx"},
         1,
         0,
         KIND_PATCH,
         MODEL_JV880,
         "Analog Pad 1",
         {"unit 17 temporary, D (fetch)", "@/p.syx (write)"}},
        {{},
         {"get", "--slot", "I05", "s.syx"},
         1,
         0,
         KIND_PATCH,
         MODEL_JV880,
         "Internal 05",
         {"unit 17 internal I05, D (fetch)", "@/s.syx (write)"}},
        {{},
         {"backup", "b.syx"},
         64,
         4,
         KIND_PATCH,
         MODEL_JV880,
         "Internal 05",
         {"unit 17 internal I05, D (fetch)", "@/b.syx (write)"}},
        {{},
         {"get", "--performance", "f.syx"},
         1,
         0,
         KIND_PERFORMANCE,
         MODEL_JV880,
         "Sim Perform",
         {"unit 17 temporary, D (fetch)", "@/f.syx (write)"}},
        {{},
         {"get", "--performance", "--slot", "I03", "f.syx"},
         1,
         0,
         KIND_PERFORMANCE,
         MODEL_JV880,
         "Perf Int 03",
         {"unit 17 performance I03, D (fetch)", "@/f.syx (write)"}},
        {{},
         {"get", "--rhythm", "r.syx"},
         1,
         0,
         KIND_RHYTHM,
         MODEL_JV880,
         "",
         {"unit 17 temporary, D (fetch)", "@/r.syx (write)"}},
        {{},
         {"get", "--system", "y.syx"},
         1,
         0,
         KIND_SYSTEM,
         MODEL_JV880,
         "",
         {"unit 17 temporary, D (fetch)", "@/y.syx (write)"}},
        // The whole instrument: every sound of the file, the file its origin.
        {{},
         {"backup", "--all", "w.syx"},
         82,
         0,
         KIND_SYSTEM,
         MODEL_JV880,
         "",
         {"@/w.syx (write)"}},
        // What is sent is the file read: its path is its origin.
        {{"get", "p.syx"},
         {"put", "p.syx"},
         1,
         0,
         KIND_PATCH,
         MODEL_117,  // a patch file of 117-byte tones tells no model
         "Analog Pad 1",
         {"@/p.syx (read)"}},
        {{"get", "--slot", "I05", "s.syx"},
         {"put", "--slot", "I09", "s.syx"},
         1,
         0,
         KIND_PATCH,
         MODEL_JV880,
         "Internal 05",
         {"@/s.syx (read)"}},
        {{"backup", "b.syx"},
         {"restore", "b.syx"},
         64,
         63,
         KIND_PATCH,
         MODEL_JV880,
         "Internal 64",
         {"@/b.syx (read)"}},
        {{"backup", "--all", "w.syx"},
         {"restore", "w.syx"},
         82,
         81,
         KIND_RHYTHM,
         MODEL_JV880,
         "",
         {"@/w.syx (read)"}},
        {{"get", "--rhythm", "r.syx"},
         {"put", "--rhythm", "r.syx"},
         1,
         0,
         KIND_RHYTHM,
         MODEL_JV880,
         "",
         {"@/r.syx (read)"}},
        {{"get", "--performance", "f.syx"},
         {"put", "--performance", "f.syx"},
         1,
         0,
         KIND_PERFORMANCE,
         MODEL_JV880,
         "Sim Perform",
         {"@/f.syx (read)"}},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the entry counts start from an empty archive.
        Kept k;
        std::string said = c.args[0] + " " + c.args.back();
        // Turns bare .syx names into paths in the case's folder and leaves words such as "I05"
        // alone. The length test comes first because size() - 4 would wrap round for a short word
        // like "get", and substr would throw.
        auto in_folder = [&](std::vector<std::string> args) {
            for (std::string& a : args)
                if (a.size() > 4 && a.substr(a.size() - 4) == ".syx")
                    a = k.at(a);
            return args;
        };
        if (!c.made.empty()) {
            // With the archive on, this run would add its own fetch and write origins, and the
            // read cases expect the read alone.
            jackenv::run_result m = k.run(in_folder(c.made), "None");
            ASSERT_EQ(m.status, 0) << report(m);
            ASSERT_FALSE(std::filesystem::exists(k.db)) << "Archive None kept something";
        }
        const std::vector<std::string> args = in_folder(c.args);
        for (int n = 0; n < 2; ++n) {  // twice: nothing doubles
            jackenv::run_result r = k.run(args);
            ASSERT_EQ(r.status, 0) << said << "\n" << report(r);
        }
        std::vector<archive_entry> e = k.entries();
        // Stops the test here on a wrong count, because the next line indexes e.
        ASSERT_EQ(e.size(), c.entries) << said;
        const archive_entry& got = e[c.shown];
        EXPECT_EQ(got.kind, c.kind) << said;
        EXPECT_EQ(got.name, c.name) << said;
        EXPECT_EQ(got.model, c.model) << said;
        std::vector<std::string> want;
        for (std::string o : c.origins) {
            if (o[0] == '@')
                o = k.dir + o.substr(1);
            // For "unit 17 temporary, D (fetch)" d is 17: the first 19 characters keep the comma
            // and space, the date replaces the D, and the rest from 20 is " (fetch)".
            size_t d = o.find(", D ");
            if (d != std::string::npos)
                o = o.substr(0, d + 2) + today() + o.substr(d + 3);
            want.push_back(o);
        }
        // Compares the complete list, so a missing origin, a doubled one or a changed order fails.
        EXPECT_EQ(k.origins(got.id), want) << said;
    }
}

// The command's output, status and file are as with the archive off; standard
// error gains one line at most.
TEST(CliKeeps, AnArchiveThatCannotBeUsedChangesNothingOfTheCommandButOneLine)
{
    // Shared by all the cases, and their order matters: the last one puts the p.syx that the first
    // one fetched.
    Kept k;
    // No folder can be made beneath a plain file, so any database path under it is unusable.
    const std::string blocker = k.at("plain-file");
    write(blocker, Bytes{1, 2, 3});
    struct Case {
        std::vector<std::string> args;
        std::string file;
    };
    const Case cases[] = {
        {{"get", "p.syx"}, "p.syx"},
        {{"backup", "b.syx"}, "b.syx"},
        {{"get", "--performance", "f.syx"}, "f.syx"},
        {{"put", "p.syx"}, "p.syx"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.back() = k.at(args.back());
        // The run to measure against. Its file is read at once, before the runs below write to the
        // same path.
        const jackenv::run_result off = k.run(args, "None");
        const Bytes off_file = file_bytes(k.at(c.file));
        // A database under a plain file, and a data folder of the same kind.
        const std::vector<jackenv::run_result> broken = {
            k.run(args, blocker + "/db/archive.sqlite"),
            cli(
                [&] {
                    // Built by hand because run() always adds --archive, and here the place must
                    // come from XDG_DATA_HOME.
                    std::vector<std::string> a = {"--virtual", "--unit", "17"};
                    a.insert(a.end(), args.begin(), args.end());
                    return a;
                }(),
                {Test_clock, "XDG_DATA_HOME=" + blocker}),
        };
        for (const jackenv::run_result& r : broken) {
            EXPECT_EQ(r.status, off.status) << report(r);
            EXPECT_EQ(r.out, off.out) << report(r);
            std::vector<std::string> want = lines(off.err), got = lines(r.err);
            ASSERT_EQ(got.size(), want.size() + 1) << report(r);
            // Finds the added line wherever it stands. With want {A, B} and got {A, X, B} it stops
            // at 1. If the line comes last, extra equals want.size(), still a valid index into got
            // because of the size check above.
            size_t extra = 0;
            while (extra < want.size() && got[extra] == want[extra])
                ++extra;
            EXPECT_EQ(got[extra].rfind("kestro-cli: the archive cannot be used: ", 0), 0u)
                << report(r);
            // Without the added line the rest must match exactly, in text and in order.
            got.erase(got.begin() + (long)extra);
            EXPECT_EQ(got, want) << report(r);
            EXPECT_EQ(file_bytes(k.at(c.file)), off_file);
        }
    }
}

}  // namespace
