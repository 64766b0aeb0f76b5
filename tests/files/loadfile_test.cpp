// loadfile_test.cpp — load_file's results and sizes, and the filter-list rule of
// REPLACECHARWITHNULL.
#include <cstring>
#include <ostream>

#include "app/loadfile.h"
#include "files/files_fixture.h"
#include "platform/faults.h"

using namespace fx;

namespace {

// Shared ground for the load_file tests: a folder to write files in, a zeroed record to load into,
// and the release of what a successful load left in it.
class LoadFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::init(1);
        dir_ = harness::temp_dir();
    }
    // An allocation fault that a test armed must not reach the next one, even when the test ended
    // early on a failed ASSERT.
    void TearDown() override { FaultClear(); }

    // Zeroed first, so a null hmem after a failed load shows that load_file stored no handle
    // there.
    file_info record_for(const std::string& path)
    {
        file_info fi;
        memset(&fi, 0, sizeof fi);
        snprintf(fi.filepath, sizeof fi.filepath, "%s", path.c_str());
        return fi;
    }

    // Only for a record that load_file filled: bufr points into the block hmem names, so it is
    // dead after this call.
    static void release(file_info* fi)
    {
        GlobalUnlock(fi->hmem);
        GlobalFree(fi->hmem);
    }

    std::string dir_;
};

}  // namespace

struct SizeCase {
    size_t size;
    int result;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.size << " bytes"; }

class LoadFileSize : public LoadFileTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LoadFileSize, LoadsUpTo65535BytesWhole)
{
    const std::string path = dir_ + "/f.bin";
    Bytes content(GetParam().size);
    // The step of 31 is odd, so the values run through all 256 before they repeat (7, 38, 69,
    // ...); a lost or shifted byte shows in the comparison.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = (uint8_t)(i * 31 + 7);
    write_bytes(path, content);
    // Counted before the load and again at the end: a loaded file must be back to this number
    // after release(), a refused one without it.
    const long blocks = GlobalBlockCount();

    file_info fi = record_for(path);
    ASSERT_EQ(load_file(&fi), GetParam().result);
    if (GetParam().result == 0) {
        EXPECT_EQ(fi.bufr_siz, GetParam().size);
        ASSERT_NE(fi.hmem, 0u);
        ASSERT_NE(fi.bufr, nullptr);
        EXPECT_EQ(Bytes(fi.bufr, fi.bufr + fi.bufr_siz), content);
        release(&fi);
    } else {
        EXPECT_EQ(fi.hmem, 0u) << "the record owns no buffer after a failure";
    }
    EXPECT_EQ(GlobalBlockCount(), blocks);
}

// The limit lies between 65535 (loaded) and 65536 (result 3). An empty file is a success too, with
// a real buffer of size 0. The size becomes the test's name, so each may stand here only once.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadFileSize,
                         ::testing::Values(SizeCase{0, 0}, SizeCase{1, 0}, SizeCase{557, 0},
                                           SizeCase{65535, 0}, SizeCase{65536, 3},
                                           SizeCase{200000, 3}),
                         [](const auto& info) { return std::to_string(info.param.size); });

TEST_F(LoadFileTest, MissingFileGivesOneAndAllocatesNothing)
{
    const long blocks = GlobalBlockCount();
    file_info fi = record_for(dir_ + "/missing.cfg");
    EXPECT_EQ(load_file(&fi), 1);
    EXPECT_EQ(fi.hmem, 0u);
    EXPECT_EQ(GlobalBlockCount(), blocks);
}

TEST_F(LoadFileTest, NoMemoryGivesTwo)
{
    const std::string path = dir_ + "/f.bin";
    write_bytes(path, Bytes(100, 1));
    const long blocks = GlobalBlockCount();
    // Armed after the file is written and the blocks are counted. It is spent on one failure: the
    // second load below succeeds without a FaultClear.
    FaultGlobalAlloc(0);
    file_info fi = record_for(path);
    EXPECT_EQ(load_file(&fi), 2);
    EXPECT_EQ(fi.hmem, 0u);
    EXPECT_EQ(GlobalBlockCount(), blocks);
    // The file was closed: it loads normally now.
    EXPECT_EQ(load_file(&fi), 0);
    release(&fi);
}

// A record that already holds a file keeps it, whole, when a load into it fails:
// the reader that keeps the last good file relies on it.
struct FailCase {
    const char* name;
    size_t size;  // bytes written to the file, or 0 for no file
    bool no_memory;
    int result;
};
inline void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class LoadFileFailure : public LoadFileTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LoadFileFailure, LeavesTheRecordAsItWas)
{
    const FailCase& c = GetParam();
    const std::string path = dir_ + "/f.bin";
    // Size 0 leaves the path without a file, which is how the "Missing" case gets its result 1.
    if (c.size)
        write_bytes(path, Bytes(c.size, 0x41));
    if (c.no_memory)
        FaultGlobalAlloc(0);
    file_info fi = record_for(path);
    char held[] = "held";
    fi.bufr_siz = 4;
    // A made-up handle and a stack array: they are only compared, never unlocked or freed, so this
    // test must not call release().
    fi.hmem = (HGLOBAL)77;
    fi.bufr = held;
    EXPECT_EQ(load_file(&fi), c.result);
    EXPECT_EQ(fi.bufr_siz, 4u);
    EXPECT_EQ(fi.hmem, (HGLOBAL)77);
    EXPECT_EQ(fi.bufr, held);
}

INSTANTIATE_TEST_SUITE_P(Failures, LoadFileFailure,
                         ::testing::Values(FailCase{"Missing", 0, false, 1},
                                           FailCase{"NoMemory", 100, true, 2},
                                           FailCase{"TooLarge", 65536, false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A text's last line without a line end can be ended in place.
TEST_F(LoadFileTest, EndsTheBytesWithASpareNul)
{
    const std::string path = dir_ + "/names.txt";
    write_bytes(path, Bytes{'A', 'B', 'C'});
    file_info fi = record_for(path);
    ASSERT_EQ(load_file(&fi), 0);
    EXPECT_EQ(fi.bufr_siz, 3u);
    // Asserted before bufr[3] is read, since that byte lies past the 3 counted in bufr_siz. The
    // block may be larger than 4, hence GE.
    ASSERT_GE(GlobalSize(fi.hmem), 4u);
    EXPECT_EQ(fi.bufr[3], 0);
    release(&fi);
}

// ------------------------------------------------------------ filter lists
struct ReplaceCase {
    const char* name;
    const char* text;
    size_t len;  // bytes of text to compare after, terminator included
    char ch;
    int result;
    const char* after;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceChar : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceChar, ReplacesEveryOccurrenceUpToTheOriginalEnd)
{
    const ReplaceCase& c = GetParam();
    char buf[64];
    // The Z fill makes a write past the text visible. A case's len must stay below 64, or the
    // check of buf[c.len] leaves the buffer.
    memset(buf, 'Z', sizeof buf);
    memcpy(buf, c.text, c.len);
    EXPECT_EQ(REPLACECHARWITHNULL(buf, c.ch), c.result);
    // Compared by length, as a C string comparison would stop at the first NUL put in.
    EXPECT_EQ(std::string(buf, c.len), std::string(c.after, c.len));
    EXPECT_EQ(buf[c.len], 'Z') << "nothing past the text is touched";
}

// "Adjacent" puts a NUL at index 0 and must still reach index 1, so the end has to be that of the
// text before any change. "Terminator" looks for NUL itself and gets 0: the closing NUL is not
// counted.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceChar,
    ::testing::Values(ReplaceCase{"ThreePieces", "a|b|c|", 7, '|', 3, "a\0b\0c\0\0"},
                      ReplaceCase{"NoSeparator", "abc", 4, '|', 0, "abc"},
                      ReplaceCase{"Adjacent", "||x", 4, '|', 2, "\0\0x\0"},
                      ReplaceCase{"Empty", "", 1, '|', 0, ""},
                      ReplaceCase{"Terminator", "ab", 3, '\0', 0, "ab"},
                      ReplaceCase{"SyxFilter", "SYX Card Files (*.SYX)|*.SYX|", 30, '|', 2,
                                  "SYX Card Files (*.SYX)\0*.SYX\0\0"}),
    [](const auto& info) { return std::string(info.param.name); });

// -1 keeps a null text apart from a text without the character, which gives 0.
TEST(ReplaceCharNull, NullTextGivesMinusOne) { EXPECT_EQ(REPLACECHARWITHNULL(nullptr, '|'), -1); }
