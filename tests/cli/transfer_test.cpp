// transfer_test.cpp — kestro-cli get and put on the built-in instrument: the
// file written, the boxes as lines on standard error, the exit status, and an
// existing file left alone whenever something fails.
#include "cli_fixture.h"

using namespace clitest;

namespace {

// What a get prints when the unit never answers, as the unit 18 test expects it: the retry line
// twice, then the line that gives up.
const std::string Retry = "sysex_timeout(): Retry state 0";
const std::string No_response = "sysex_timeout(): No JV response, state is 0";

// Each test works in a temporary folder of its own, so a test can compare the folder's whole
// listing. A temporary file left behind, or a target made by a failed get, then shows up as an
// extra name.
class CliTransfer : public ::testing::Test {
protected:
    void SetUp() override { dir_ = harness::temp_dir(); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
};

TEST_F(CliTransfer, GetWritesTheInstrumentsPatchAs557Bytes)
{
    // The built-in JV-80 starts with a patch of 115-byte tones; the file holds
    // them padded to 117 with zeros, sent as device 10h (unit 17).
    Patch p = pattern("Get Me Now  ", 115, 21);
    // The start file holds the short 115-byte tones as they are. Only the file that get writes is
    // expected to be padded: five messages of 11 bytes around the data, 5 * 11 + 34 + 4 * 117 =
    // 557.
    write_file(path("start.syx"), syx(0x10, p));
    std::string out = path("got.syx");
    jackenv::run_result r =
        cli({"--virtual=JV-80", "--virtual-patch", path("start.syx"), "--unit", "17", "get", out});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{"Patch received from JV", out + "  written"}));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(harness::hex(read_file(out)), harness::hex(syx(0x10, padded(p))));
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"got.syx", "start.syx"}));
}

TEST_F(CliTransfer, GetReplacesAnExistingFile)
{
    // No --virtual-patch is given, so the instrument still holds its own default patch, which the
    // fixture file records.
    std::string out = path("old.syx");
    write_text(out, "an older patch");
    jackenv::run_result r = cli({"--virtual", "--unit", "17", "get", out});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(read_file(out), read_file(fixture("default_557.syx")));
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"old.syx"}));
}

TEST_F(CliTransfer, GetWritesAFileWhoseNameIsNearTheFileSystemsLimit)
{
    // Named from its own folder, so the path stays within the 259 characters
    // that check and put can open.
    std::string name = std::string(251, 'n') + ".syx";  // 255 characters
    // The file is named relative to dir_, so dir_ is passed as the working folder. A temporary
    // name made by lengthening this 255-byte one would be over the file system's limit, and the
    // get would fail.
    jackenv::run_result r =
        jackenv::run({cli_path(), "--virtual", "--unit", "17", "get", name}, {}, 60000, dir_);
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(read_file(path(name)), read_file(fixture("default_557.syx")));
    EXPECT_EQ(listing(dir_), std::vector<std::string>{name});
}

TEST_F(CliTransfer, GetFromAUnitThatDoesNotAnswerFailsAndKeepsTheOldFile)
{
    // The built-in instrument is unit 17; unit 18 gets no answer.
    std::string out = path("keep.syx");
    write_text(out, "keep me");
    jackenv::run_result r = cli({"--virtual", "--unit", "18", "get", out});
    EXPECT_EQ(r.status, 1) << report(r);
    // All the lines are compared, so a get that claimed to have received or written something
    // would fail here too.
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{Retry, Retry, No_response}));
    EXPECT_EQ(harness::hex(read_file(out)), harness::hex(Bytes{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"keep.syx"}));
}

TEST_F(CliTransfer, GetIntoAFolderThatIsNotThereFetchesNothing)
{
    std::string out = path("missing/got.syx");
    jackenv::run_result r = cli({"--virtual", "--unit", "17", "get", out});
    EXPECT_EQ(r.status, 1) << report(r);
    // The whole of standard error is compared. Neither "Patch received from JV" nor a retry line
    // is in it, which shows that the target was checked before the instrument was asked.
    EXPECT_EQ(r.err, "Error (-1) writing " + out + "\nkestro-cli: No such file or directory\n");
}

TEST_F(CliTransfer, GetOntoAFolderFailsWithTheWritingErrorAndLeavesNoTemporaryFile)
{
    std::string out = path("taken");
    std::filesystem::create_directory(out);
    jackenv::run_result r = cli({"--virtual", "--unit", "17", "get", out});
    EXPECT_EQ(r.status, 1) << report(r);
    // Refused before anything is fetched.
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{"Error (-1) writing " + out,
                                                      "kestro-cli: Is a directory"}));
    // The folder must still be a folder: a get that finishes by moving a new file into place must
    // not have replaced it.
    EXPECT_TRUE(std::filesystem::is_directory(out));
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"taken"}));
}

TEST_F(CliTransfer, PutSendsAGoodFileAndSaysSo)
{
    // Tones of 116 bytes are taken too, beside the 115 and 117 used elsewhere in these tests.
    write_file(path("p.syx"), syx(0x10, pattern("Put Me      ", 116, 3)));
    jackenv::run_result r = cli({"--virtual", "--unit", "17", "put", path("p.syx")});
    EXPECT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.err, "Patch sent to JV\n");
}

TEST_F(CliTransfer, PutOfAFileThatIsNoPatchFileFails)
{
    Bytes bad_sum = syx(0x10, pattern("Bad Sum     ", 117, 3));
    // In the first message the header and address take bytes 0 to 8 and the 34 common bytes 9 to
    // 42, so the checksum is byte 43. Flipping one bit leaves the length and the framing as they
    // were.
    bad_sum[43] ^= 0x01;  // the common block's checksum
    // Each file fails for a different reason. The last still has five blocks, so counting them is
    // not enough to refuse it: which blocks they are must be checked.
    const std::pair<const char*, Bytes> files[] = {
        {"a wrong checksum", bad_sum},
        {"another maker's data sets", with_headers([](int, Bytes& h) { h[1] = 0x43; })},
        {"tone 1 twice and no tone 4", with_headers([](int, Bytes&) {}, {0, 1, 1, 2, 3})},
    };
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        write_file(path("bad.syx"), bytes);
        jackenv::run_result r = cli({"--virtual", "--unit", "17", "put", path("bad.syx")});
        EXPECT_EQ(r.status, 1) << report(r);
        // The same single line is expected for all three causes, with no "Patch sent to JV".
        EXPECT_EQ(r.err, "Error (-1) reading " + path("bad.syx") + "\n");
    }
}

TEST_F(CliTransfer, AVirtualPatchThatIsNoPatchFileIsRefusedBeforeAnything)
{
    write_text(path("notes.syx"), "not a patch");
    jackenv::run_result r =
        cli({"--virtual-patch", path("notes.syx"), "--unit", "17", "get", path("got.syx")});
    // A bad --virtual-patch gives status 2, while a failed transfer gives 1. The listing below
    // shows that no got.syx was begun.
    EXPECT_EQ(r.status, 2) << report(r);
    EXPECT_EQ(r.err, "kestro-cli: --virtual-patch: Error (-1) reading " + path("notes.syx") + "\n");
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"notes.syx"}));
}

}  // namespace
