// memfile_test.cpp — global memory, files by handle, the module path, faults.
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fixture.h"
#include "platform/faults.h"

// Checks global memory blocks, file calls by handle, and queries about the process, along with the
// fault switches that make chosen calls fail. Block counts are compared with a base taken at the
// start of the test, so blocks that were alive before do not matter. A fault setting belongs to no
// block or file and would carry over into later calls, so the tests lift it themselves or leave it
// to the TearDown of Files. The file tests work in a directory from the harness and build their
// names with path.
TEST(Memory, BlocksLockFreeAndAreFoundByAddress)
{
    long base = GlobalBlockCount();
    HGLOBAL h = GlobalAlloc(GHND | GMEM_SHARE, 100);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(GlobalBlockCount(), base + 1);
    EXPECT_EQ(GlobalSize(h), 100u);
    auto* p = (unsigned char*)GlobalLock(h);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0) << "GMEM_ZEROINIT";
    EXPECT_EQ(GlobalLock(h), p) << "the block does not move";
    EXPECT_EQ(GlobalHandle(p), h);
    // Only the start of a block leads back to its handle, not an address inside it.
    EXPECT_EQ(GlobalHandle(p + 1), 0u);
    // Two locks are held here. The first unlock leaves one and returns TRUE, the second reaches
    // zero and returns FALSE, so FALSE is no sign of an error by itself.
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "not locked at all";
    EXPECT_EQ(GlobalPageLock(h), 1u);
    // Zero means success; a refused free returns the handle it was given, as the second call
    // shows. The page lock just taken does not prevent the free.
    EXPECT_EQ(GlobalFree(h), 0u);
    EXPECT_EQ(GlobalBlockCount(), base);
    EXPECT_EQ(GlobalFree(h), h) << "a freed handle is refused";
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalHandle(p), 0u);
    EXPECT_EQ(GlobalSize(h), 0u);
}

TEST(Memory, FaultsFailTheChosenAllocations)
{
    // Lets two allocations pass and fails the next two, so of the indices 0 to 4 just 2 and 3 come
    // back as zero.
    FaultGlobalAlloc(2, 2);
    std::vector<HGLOBAL> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(GlobalAlloc(GMEM_MOVEABLE, 8));
    EXPECT_NE(got[0], 0u);
    EXPECT_NE(got[1], 0u);
    EXPECT_EQ(got[2], 0u);
    EXPECT_EQ(got[3], 0u);
    EXPECT_NE(got[4], 0u);
    FaultGlobalAlloc(0, 1);
    FaultClear();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(h, 0u) << "FaultClear lifts a pending fault";
    got.push_back(h);
    for (HGLOBAL g : got)
        if (g)
            GlobalFree(g);
}

TEST(Memory, SafeFromManyThreads)
{
    long base = GlobalBlockCount();
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                HGLOBAL h = GlobalAlloc(GHND, 16);
                auto* p = (char*)GlobalLock(h);
                p[0] = 1;
                // Other threads add and remove blocks all the while, but this one is still owned
                // here, so the lookup must find it. A failed ASSERT leaves this thread's lambda,
                // not the test.
                ASSERT_EQ(GlobalHandle(p), h);
                GlobalUnlock(h);
                ASSERT_EQ(GlobalFree(h), 0u);
            }
        });
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(GlobalBlockCount(), base);
}

// The test framework builds a new fixture object for each test, so temp_dir is called afresh each
// time.
class Files : public ::testing::Test {
protected:
    std::string dir = harness::temp_dir();
    std::string path(const char* name) { return dir + "/" + name; }
    // Runs after a failed ASSERT too, so a write limit or move fault cannot reach the next test.
    void TearDown() override { FaultClear(); }
};

TEST_F(Files, CreateWriteSeekRead)
{
    OFSTRUCT of;
    std::string p = path("a.syx");
    HFILE f = OpenFile(p.c_str(), &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, p.c_str());
    EXPECT_EQ(_lwrite(f, "\xF0\x41\x10\xF7", 4), 4u);
    // Origin 2 is the end of the file, so seeking by 0 returns its size. Origin 0 counts from the
    // start.
    EXPECT_EQ(_llseek(f, 0, 2), 4);
    EXPECT_EQ(_llseek(f, 1, 0), 1);
    char buf[8] = {};
    // From position 1 of 4 bytes, three are left.
    EXPECT_EQ(_lread(f, buf, 8), 3u) << "short at the end of the file";
    EXPECT_EQ(std::memcmp(buf, "\x41\x10\xF7", 3), 0);
    EXPECT_EQ(_lread(f, buf, 8), 0u);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);

    f = OpenFile(p.c_str(), &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "x", 1), (UINT)HFILE_ERROR) << "opened for reading only";
    _lclose(f);
    f = OpenFile(p.c_str(), &of, OF_CREATE);
    EXPECT_EQ(_llseek(f, 0, 2), 0) << "creating truncates";
    _lclose(f);
}

TEST_F(Files, OpenErrorsExistAndDelete)
{
    OFSTRUCT of;
    // Error 2 is Windows' "file not found" and 5 "access denied"; a missing directory on the way
    // also gives 2, while opening a directory itself gives 5.
    struct Case {
        std::string path;
        UINT mode;
        bool ok;
        WORD err;
    } cases[] = {
        {path("missing"), OF_READ, false, 2},
        {path("missing"), OF_EXIST, false, 2},
        {path("nodir/x"), OF_CREATE, false, 2},
        {dir, OF_READ, false, 5},
        {"", OF_READ, false, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        HFILE f = OpenFile(c.path.c_str(), &of, c.mode);
        EXPECT_EQ(f == HFILE_ERROR, !c.ok);
        EXPECT_EQ(of.nErrCode, c.err);
    }
    std::string p = path("b");
    std::ofstream(p) << "x";
    EXPECT_NE(OpenFile(p.c_str(), &of, OF_EXIST), HFILE_ERROR);
    // This removes the file, so both calls after it must fail.
    EXPECT_NE(OpenFile(p.c_str(), &of, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(OpenFile(p.c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile(p.c_str(), &of, OF_DELETE), HFILE_ERROR);
}

TEST_F(Files, WriteLimitCutsTheCrossingWriteShort)
{
    OFSTRUCT of;
    HFILE f = OpenFile(path("c").c_str(), &of, OF_CREATE);
    // The limit counts bytes over several writes: 4 fit, then 2 of the next 4, then none. A cut
    // write returns what it wrote, not HFILE_ERROR. With the limit lifted 2 more follow, so the
    // file ends at 4 + 2 + 0 + 2 = 8 bytes.
    FaultFileWriteLimit(6);
    EXPECT_EQ(_lwrite(f, "abcd", 4), 4u);
    EXPECT_EQ(_lwrite(f, "efgh", 4), 2u);
    EXPECT_EQ(_lwrite(f, "ijkl", 4), 0u);
    FaultFileWriteLimit(-1);
    EXPECT_EQ(_lwrite(f, "mn", 2), 2u);
    _lclose(f);
    struct stat st;
    stat(path("c").c_str(), &st);
    EXPECT_EQ(st.st_size, 8);
}

TEST_F(Files, MoveReplacesOnlyWhenAsked)
{
    std::ofstream(path("new")) << "new";
    std::ofstream(path("old")) << "old";
    EXPECT_FALSE(MoveFileEx(path("new").c_str(), path("old").c_str(), 0));
    FaultMoveFile(true);
    // Fails by the fault alone, since the flag would allow it. The source must survive both
    // failures, or the third move had nothing to move.
    EXPECT_FALSE(MoveFileEx(path("new").c_str(), path("old").c_str(), MOVEFILE_REPLACE_EXISTING));
    FaultMoveFile(false);
    EXPECT_TRUE(MoveFileEx(path("new").c_str(), path("old").c_str(), MOVEFILE_REPLACE_EXISTING));
    std::string text;
    std::ifstream(path("old")) >> text;
    EXPECT_EQ(text, "new");
    EXPECT_TRUE(DeleteFile(path("old").c_str()));
    EXPECT_FALSE(DeleteFile(path("old").c_str()));
}

TEST_F(Files, DirectoryWritable)
{
    EXPECT_TRUE(IsDirectoryWritable(dir.c_str()));
    EXPECT_FALSE(IsDirectoryWritable(path("nothere").c_str()));
    // This directory exists but takes no new files, so existence alone must not count as writable.
    EXPECT_FALSE(IsDirectoryWritable("/proc"));
    // The probe leaves nothing behind.
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
        (void)e, ++n;
    EXPECT_EQ(n, 0);
}

TEST(Process, ModuleFileNameAndEnvironment)
{
    char buf[MAX_PATH];
    DWORD n = GetModuleFileName(0, buf, sizeof buf);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(n, std::strlen(buf));
    EXPECT_EQ(buf[0], '/');
    EXPECT_NE(std::string(buf).find("test_platform"), std::string::npos);
    char small[4];
    // A path that is cut returns the full buffer size, 4, although just 3 characters and the NUL
    // are stored.
    EXPECT_EQ(GetModuleFileName(0, small, sizeof small), 4u) << "cut short: the room given";
    EXPECT_EQ(std::strlen(small), 3u);

    setenv("KESTRO_T_VAR", "hello", 1);
    EXPECT_EQ(GetEnvironmentVariable("KESTRO_T_VAR", buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "hello");
    // Success returns the length without the NUL, 5 for "hello". A buffer that is too small gets
    // an empty string, and the result, 6, counts the NUL.
    EXPECT_EQ(GetEnvironmentVariable("KESTRO_T_VAR", small, sizeof small), 6u) << "room needed";
    EXPECT_STREQ(small, "");
    unsetenv("KESTRO_T_VAR");
    EXPECT_EQ(GetEnvironmentVariable("KESTRO_T_VAR", buf, sizeof buf), 0u);
}
