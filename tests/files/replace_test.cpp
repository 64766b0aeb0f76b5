// replace_test.cpp — replacing a file in one step, over every kind of thing that
// may stand at the path: through the platform call itself and through "Write
// Patch to disk"; the temporary file gone after a signal; the lock file.
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "files/files_fixture.h"
#include "files/targets.h"
#include "platform/faults.h"

using namespace targets;

namespace {

// Turns a case's description into a name gtest accepts: letters and digits stay, every other
// character becomes an underscore, so "a full disk" gives "a_full_disk". Names must differ within
// a suite, so two descriptions may not differ in punctuation alone.
std::string case_name(const char* what)
{
    std::string n;
    // isalnum is undefined for negative values, hence the cast to unsigned char.
    for (const char* p = what; *p; p++)
        n += std::isalnum((unsigned char)*p) ? *p : '_';
    return n;
}

// stat follows a symlink, so a link to a file yields that file's bytes. The S_ISREG test also
// keeps slurp from opening a FIFO, which would wait for a writer. An empty result tells
// expect_outcome there is nothing to compare.
Bytes contents_before(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? slurp(path) : Bytes();
}

// ------------------------------------------------------------ the call itself
class ReplaceCall : public ::testing::TestWithParam<target_case> {
protected:
    // Runs even when an ASSERT or a skip leaves the test early, so no fault carries over into the
    // next case.
    void TearDown() override { FaultClear(); }
};

TEST_P(ReplaceCall, WritesRefusesAndLeavesWhatTheTargetCalls)
{
    const target_case& c = GetParam();
    std::string dir = harness::temp_dir();
    made m = c.make(dir);
    if (m.skip)
        GTEST_SKIP() << m.why_skipped;
    Bytes before = contents_before(m.path);
    const std::string news = "the new contents";
    Bytes written(news.begin(), news.end());

    // Five bytes is less than the 16 of the new contents, so the write comes up short.
    if (c.disk_full)
        FaultFileWriteLimit(5);
    // Cleared so that an old value can't pass for the refusal's own error.
    errno = 0;
    bool ok = false;
    HFILE h = CreateReplacement(m.path.c_str());
    int err = errno;
    if (h != HFILE_ERROR) {
        bool whole = _lwrite(h, written.data(), (UINT)written.size()) == written.size();
        if (!whole)
            err = errno;  // the full disk's
        // Called after a short write as well, with whole false; the full-disk case then expects
        // the old file and no temporary in the folder.
        ok = CloseReplacement(h, whole);
        // A failed close supplies errno only when the write was whole; otherwise the write's error
        // is the one to report.
        if (whole && !ok)
            err = errno;
        ok = ok && whole;
    }
    FaultClear();

    EXPECT_EQ(ok, c.replaced);
    // errno means something only after a failure, so a successful replacement doesn't look at it.
    if (!c.replaced) {
        EXPECT_EQ(err, c.error) << std::strerror(err);
    }
    expect_outcome(c, dir, m.path, written, before);
}

INSTANTIATE_TEST_SUITE_P(Targets, ReplaceCall, ::testing::ValuesIn(cases(true)),
                         [](const auto& i) { return case_name(i.param.what); });

TEST(ReplaceCall, ARefusedRenameKeepsTheOldFileAndLeavesNoTemporary)
{
    std::string dir = harness::temp_dir();
    put(dir + "/t.syx", kOld);
    HFILE h = CreateReplacement((dir + "/t.syx").c_str());
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "new", 3), 3u);
    // Set after the write has succeeded, so that only the move inside CloseReplacement can fail.
    FaultMoveFile(true);
    EXPECT_FALSE(CloseReplacement(h, TRUE));
    FaultClear();
    EXPECT_EQ(text(slurp(dir + "/t.syx")), kOld);
    EXPECT_EQ(listing(dir), std::vector<std::string>{"t.syx"});
}

// ------------------------------------------------------------ signals
// The child starts a replacement whose first write the stall fault holds; once
// its temporary exists, the signal ends it, and the temporary must go with it.
class ReplaceSignal : public ::testing::TestWithParam<int> {};

TEST_P(ReplaceSignal, RemovesTheTemporaryWhenTheSignalEndsTheProcess)
{
    int sig = GetParam();
    std::string dir = harness::temp_dir();
    std::string target = dir + "/t.syx";
    put(target, kOld);
    // The child has its own copy of memory, so the stall fault set there doesn't touch the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FaultFileWriteStall(true);
        HFILE h = CreateReplacement(target.c_str());
        // _exit skips the exit handlers and gtest's reporting inherited from the parent. Codes 3
        // and 4 show up in the status message below if the child ends without the signal.
        if (h == HFILE_ERROR)
            _exit(3);
        _lwrite(h, "new", 3);  // held here until the signal comes
        _exit(4);
    }
    auto has_temporary = [&] {
        for (const std::string& n : listing(dir))
            if (n != "t.syx")
                return true;
        return false;
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!has_temporary() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    // An EXPECT, not an ASSERT: the child must still be killed and waited for when this fails.
    EXPECT_TRUE(has_temporary()) << "the child never created its temporary file";
    kill(child, sig);
    int status = 0;
    // Waiting comes before the listing, because the temporary may vanish at any moment until the
    // child has ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must die of the signal itself. A handler that cleaned up and then exited normally
    // would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_EQ(listing(dir), std::vector<std::string>{"t.syx"});
    EXPECT_EQ(text(slurp(target)), kOld);
}

INSTANTIATE_TEST_SUITE_P(Signals, ReplaceSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& i) {
                             return std::string(i.param == SIGINT    ? "SIGINT"
                                                : i.param == SIGTERM ? "SIGTERM"
                                                                     : "SIGHUP");
                         });

// ------------------------------------------------------------ lock files
struct LockCase {
    const char* what;
    std::function<void(const std::string& path)> make;
    bool locks;
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.what; }

const LockCase Lock_cases[] = {
    {"no file yet", [](const std::string&) {}, true},
    {"a lock file left by an earlier run", [](const std::string& p) { put(p, ""); }, true},
    {"a symlink",
     [](const std::string& p) {
         // The link's target exists, so the refusal is due to the link and not to a missing file.
         put(p + ".elsewhere", "keep");
         symlink((p + ".elsewhere").c_str(), p.c_str());
     },
     false},
    {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, false},
};

class LockFile : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockFile, IsHeldOnlyOnARegularFileThatStays)
{
    std::string dir = harness::temp_dir();
    std::string path = dir + "/KESTRO.CFG.lock";
    GetParam().make(path);
    HFILE h = OpenLockFile(path.c_str());
    EXPECT_EQ(h != HFILE_ERROR, GetParam().locks);
    if (h == HFILE_ERROR)
        return;
    // Another open description of the same file cannot take it meanwhile.
    int other = open(path.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    // flock belongs to the open description, so a second open conflicts even within one process.
    // LOCK_NB makes the conflict an error instead of a wait.
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    _lclose(h);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    close(other);
    // The file has to outlast the lock. If it were removed, one process could hold the old inode
    // while another locked a new file of the same name.
    EXPECT_TRUE(S_ISREG(mode_of(path)));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockFile, ::testing::ValuesIn(Lock_cases),
                         [](const auto& i) { return case_name(i.param.what); });

// ------------------------------------------------------------ Write Patch to disk
class WritePatchTarget : public fx::ProgramTest, public ::testing::WithParamInterface<target_case> {
protected:
    void TearDown() override
    {
        // Cleared first, so that the program's own teardown runs without the fault.
        FaultClear();
        fx::ProgramTest::TearDown();
    }
};

TEST_P(WritePatchTarget, SavesOrShowsTheWritingError)
{
    const target_case& c = GetParam();
    std::string dir = harness::temp_dir();
    made m = c.make(dir);
    if (m.skip)
        GTEST_SKIP() << m.why_skipped;
    Bytes before = contents_before(m.path);
    // 300 falls inside the 557 bytes of the patch file.
    if (c.disk_full)
        FaultFileWriteLimit(300);

    std::string box = c.replaced ? m.path + "  written" : "Error (-1) writing " + m.path;
    box = box.substr(0, STR_SIZE - 1);  // Str holds what fits
    // The answer is queued before the command that opens the dialog.
    harness::answer({1, m.path, nullptr});
    command(IDM_WRITE);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    FaultClear();
    EXPECT_EQ(box_texts(), std::vector<std::string>{box});
    expect_outcome(c, dir, m.path, fx::fixture("default_557.syx"), before);
}

INSTANTIATE_TEST_SUITE_P(Targets, WritePatchTarget, ::testing::ValuesIn(cases(true)),
                         [](const auto& i) { return case_name(i.param.what); });

}  // namespace
