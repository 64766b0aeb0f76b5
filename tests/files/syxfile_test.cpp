// syxfile_test.cpp — "Write Patch to disk" and "Read Patch from disk" driven
// through the menu: the file's bytes, what is sent after a read, every refusal.
#include <ostream>

#include "appcmd/patchfile.h"
#include "files/files_fixture.h"
#include "jv/jvdiskio.h"
#include "platform/commdlg.h"
#include "platform/faults.h"

using namespace fx;

namespace {

// The tests compare dialog flags with these values as a whole, so an extra or a missing flag
// fails. An open accepts only a file that exists, and a save needs an existing folder and asks
// before it replaces a file.
const unsigned READ_FLAGS = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
const unsigned SAVE_FLAGS = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// Each test queues the answer to the file dialog, posts the menu command, waits for the message
// box that ends it, then looks at the folder, the image and the messages sent. Tests that need
// only the reader call read_patch_from_disk_SYX directly and bypass the dialog.
class SyxFileTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        dir_ = harness::temp_dir();
    }
    void TearDown() override
    {
        // The write and rename faults are set through free functions, not through this object, so
        // one left on would reach the next test.
        FaultClear();
        ProgramTest::TearDown();
    }

    // Runs a command whose file dialog is answered with `path` and waits until
    // the box `box` has been shown.
    void run_with_file(int cmd, const std::string& path, const std::string& box)
    {
        // The answer has to be queued before the command is issued, because the command is what
        // opens the dialog.
        harness::answer({1, path, nullptr});
        command(cmd);
        // A fatal assertion inside a helper ends only the helper. The calling test goes on, so its
        // own checks may fail as well after a box that never came.
        ASSERT_TRUE(wait_box(box)) << ::testing::PrintToString(box_texts());
    }

    // A fresh folder for each test. The checks on folder(dir_) rely on it holding nothing but what
    // the test put there.
    std::string dir_;
};

}  // namespace

// ------------------------------------------------------------ writing
TEST_F(SyxFileTest, DefaultPatchIsWrittenAsTheFiveDataSets)
{
    const std::string path = dir_ + "/patch.syx";
    // Set to 1 beforehand so that the 0 expected below can only come from the write command.
    Mixer_entered = 1;
    run_with_file(IDM_WRITE, path, path + "  written");

    Bytes file = read_bytes(path);
    ASSERT_EQ(file.size(), 557u);
    // Nine bytes of header, of which the last four are the block address, then the first six data
    // bytes.
    EXPECT_EQ(harness::hex(Bytes(file.begin(), file.begin() + 15)),
              "F0 41 10 46 12 00 08 20 00 41 6E 61 6C 6F 67");
    // The common message takes 45 bytes (34 of data and 11 around them), so offset 44 is its end
    // byte and offset 45 starts tone 1. Four tone messages of 128 bytes bring the file to 45 + 512
    // = 557.
    EXPECT_EQ(file[44], 0xF7);
    EXPECT_EQ(file[45], 0xF0);
    EXPECT_EQ(file, fixture("default_557.syx"));
    EXPECT_EQ(folder(dir_), std::vector<std::string>{"patch.syx"}) << "no temporary file left";

    // The dialog comes first and the result box second. Any further prompt would be an extra box.
    ASSERT_EQ(harness::prompts().size(), 2u);
    const harness::Prompt& dlg = harness::prompts()[0];
    EXPECT_EQ(dlg.kind, PROMPT_SAVEFILE);
    EXPECT_EQ(dlg.caption, "Save your patch in .SYX format");
    EXPECT_EQ(dlg.flags, SAVE_FLAGS);
    EXPECT_EQ(dlg.filter, "SYX Card Files (*.SYX)|*.SYX");
    EXPECT_EQ(dlg.initial_dir, std::string(szAppDir));
    EXPECT_EQ(dlg.owner, App_hwnd);
    EXPECT_EQ(Mixer_entered, 0);
    EXPECT_TRUE(harness::sent_all().empty());
}

TEST_F(SyxFileTest, WritingReplacesAnExistingFile)
{
    const std::string path = dir_ + "/old.syx";
    // The old file is longer than the new one. Writing over it without cutting it would leave 900
    // - 557 = 343 old bytes at the end, which the comparison would catch.
    write_bytes(path, Bytes(900, 0x11));
    run_with_file(IDM_WRITE, path, path + "  written");
    EXPECT_EQ(read_bytes(path), fixture("default_557.syx"));
    EXPECT_EQ(folder(dir_), std::vector<std::string>{"old.syx"});
}

// A full disk or a failed rename must leave the file that was there intact.
struct WriteFault {
    const char* name;
    // The number of bytes that can be written before the fault strikes. 0 is a real limit, hence
    // -1 for no limit.
    long write_limit;  // -1: none
    bool move_fails;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const WriteFault& c, std::ostream* os) { *os << c.name; }

class FailedWrite : public SyxFileTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(FailedWrite, KeepsTheOldFileAndSaysSo)
{
    const std::string path = dir_ + "/keep.syx";
    // The old file is 553 bytes and the patch being written is 557, so a replaced or half-written
    // file cannot pass for the old one.
    const Bytes old = fixture("pattern_553.syx");
    write_bytes(path, old);
    if (GetParam().write_limit >= 0)
        FaultFileWriteLimit(GetParam().write_limit);
    // Called in every case, also with false, so the rename behaves as the parameter says whatever
    // the write limit is.
    FaultMoveFile(GetParam().move_fails);

    run_with_file(IDM_WRITE, path, "Error (-1) writing " + path);

    EXPECT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(read_bytes(path), old);
    EXPECT_EQ(folder(dir_), std::vector<std::string>{"keep.syx"}) << "temporary file removed";
}

// The limits fall at different places in the 557 bytes. 5 stops before the address of the common
// message; 300 stops one byte short of the end of tone 2, which covers offsets 173 to 300; 556
// lacks just the final F7. In the last case the write has no limit and only the rename fails.
INSTANTIATE_TEST_SUITE_P(Faults, FailedWrite,
                         ::testing::Values(WriteFault{"NothingWritten", 0, false},
                                           WriteFault{"InsideTheFirstHeader", 5, false},
                                           WriteFault{"InsideATone", 300, false},
                                           WriteFault{"LastByteMissing", 556, false},
                                           WriteFault{"RenameFails", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyxFileTest, FileThatCannotBeCreatedIsReported)
{
    const std::string path = dir_ + "/no/such/folder/patch.syx";
    run_with_file(IDM_WRITE, path, "Error (-1) writing " + path);
    // The folder stays empty, so the missing parent folders were not created on the way.
    EXPECT_TRUE(folder(dir_).empty());
}

TEST_F(SyxFileTest, CancelledSaveWritesAndShowsNothing)
{
    harness::answer({0, "", nullptr});
    command(IDM_WRITE);
    // A cancel brings no box to wait for, so the test waits for the dialog itself. The pause after
    // it gives an unwanted box or message time to turn up before the counts are taken.
    ASSERT_TRUE(harness::pump_until([] { return !harness::prompts().empty(); }));
    harness::let_time_pass(100);
    ASSERT_EQ(harness::prompts().size(), 1u);
    EXPECT_EQ(harness::prompts()[0].kind, PROMPT_SAVEFILE);
    EXPECT_TRUE(folder(dir_).empty());
    EXPECT_TRUE(harness::sent_all().empty());
}

TEST_F(SyxFileTest, FailedDialogsShowTheirCode)
{
    // An answer of 1 accepts the path and 0 cancels. A negative one makes the dialog fail with
    // that code, which the box must show in hex: -FNERR_BUFFERTOOSMALL appears as 0x3003.
    harness::answer({-FNERR_BUFFERTOOSMALL, "", nullptr});
    command(IDM_WRITE);
    ASSERT_TRUE(wait_box("GetSaveFileName() failed, ecode is 0x3003"));
    harness::answer({-FNERR_INVALIDFILENAME, "", nullptr});
    command(IDM_READ);
    ASSERT_TRUE(wait_box("GetOpenFileName() failed, ecode is 0x3002"));
    harness::let_time_pass(100);
    EXPECT_EQ(box_texts().size(), 2u);
    EXPECT_TRUE(harness::sent_all().empty());
}

// Str holds 255 characters: the text of a long path is cut, never overrun.
TEST_F(SyxFileTest, LongPathsAreCutInTheBoxText)
{
    std::string sub = dir_ + "/" + std::string(180, 'd');
    std::filesystem::create_directory(sub);
    std::string path = sub + "/";
    // Fills the path up to 259 characters, the longest one accepted. The folder name needs 182
    // characters beyond dir_, so dir_ must be at most 76 long to leave room for a file name;
    // beyond 77 the unsigned subtraction would wrap.
    path += std::string(259 - path.size(), 'f');
    ASSERT_EQ(path.size(), 259u);

    // The full text has 259 + 9 = 268 characters, so the box shows only the first 255 and the word
    // at the end is lost. The file must still be written under the whole path.
    run_with_file(IDM_WRITE, path, (path + "  written").substr(0, STR_SIZE - 1));
    EXPECT_EQ(read_bytes(path), fixture("default_557.syx"));

    harness::take_prompts();
    // Ten bytes is no accepted patch size, so the reader answers -1. The 19 characters before the
    // path leave room for 236 characters of it.
    write_bytes(path, Bytes(10, 0));
    run_with_file(IDM_READ, path, ("Error (-1) reading " + path).substr(0, STR_SIZE - 1));
}

// ------------------------------------------------------------ reading
TEST_F(SyxFileTest, ReadCopiesThePatchAndSendsItWithTheConfiguredID)
{
    const std::string path = dir_ + "/default.syx";
    const Bytes file = fixture("default_557.syx");
    write_bytes(path, file);
    // Scrambled first, so that the expected image can only come from the file and not from what
    // was there before.
    scramble_image();
    // The fixture carries device ID 10h. Setting 11h shows that the messages take their ID from
    // the configuration and are not the file's bytes passed through.
    cDeviceID = 0x11;
    Mixer_entered = 0;

    run_with_file(IDM_READ, path, "Patch file read and copied into JV");

    EXPECT_EQ(box_texts(), std::vector<std::string>{"Patch file read and copied into JV"});
    EXPECT_EQ(image_snapshot(), expected_image(file, 117));
    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 5u);
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(sent[b], data_set(0x11, block_addr(b), file_block(file, b, 117))) << b;

    const harness::Prompt& dlg = harness::prompts()[0];
    EXPECT_EQ(dlg.kind, PROMPT_OPENFILE);
    EXPECT_EQ(dlg.caption, "Read a .SYX format patch");
    EXPECT_EQ(dlg.flags, READ_FLAGS);
    EXPECT_EQ(dlg.filter, "SYX Card Files (*.SYX)|*.SYX");
    EXPECT_EQ(dlg.initial_dir, std::string(szAppDir));
}

TEST_F(SyxFileTest, WrittenFileReadsBackUnchangedUnderAnotherDeviceID)
{
    const std::string path = dir_ + "/round.syx";
    scramble_image();
    const Bytes before = image_snapshot();
    run_with_file(IDM_WRITE, path, path + "  written");
    // Without this reset the image would already equal the snapshot, and a read that did nothing
    // would pass.
    reset_default_patch();
    // Changed after the write, so the file holds a device ID other than the one now configured.
    // The reader must accept it all the same.
    cDeviceID = 0x11;
    ASSERT_EQ(read_patch_from_disk_SYX(path.c_str(), &Default_patch), 0);
    EXPECT_EQ(image_snapshot(), before);
}

// tone_len is the number of data bytes each tone has in the file: 45 + 4 * (116 + 11) = 553 and 45
// + 4 * (115 + 11) = 549. The name is padded with spaces to its 12 characters.
struct ShortTones {
    const char* fixture;
    int tone_len;
    const char* name;
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const ShortTones& c, std::ostream* os) { *os << c.fixture; }

class ShortToneFile : public SyxFileTest, public ::testing::WithParamInterface<ShortTones> {};

TEST_P(ShortToneFile, FillsTonesWithZerosAfterTheData)
{
    const std::string path = dir_ + "/short.syx";
    const Bytes file = fixture(GetParam().fixture);
    write_bytes(path, file);
    // Marks the last two bytes of each tone, so that the zeros expected there must have been
    // written by the read. A 116-byte tone leaves byte 116 to be cleared, a 115-byte tone leaves
    // both.
    for (int t = 1; t <= 4; ++t)
        Default_patch.pbuf[t].memloc[115] = Default_patch.pbuf[t].memloc[116] = 0x66;

    ASSERT_EQ(read_patch_from_disk_SYX(path.c_str(), &Default_patch), 0);
    EXPECT_EQ(image_snapshot(), expected_image(file, GetParam().tone_len));
    // The read was given Default_patch, yet the result is looked up in the separate buffers: both
    // must show the same storage.
    EXPECT_EQ(std::string(Voice_common_buffer, Voice_common_buffer + 12), GetParam().name);
    EXPECT_EQ(Tone_4_buffer[116], 0);
}

// The tone length becomes the end of the test's name, so it has to differ between the cases.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortToneFile,
                         ::testing::Values(ShortTones{"pattern_553.syx", 116, "Fixture 553 "},
                                           ShortTones{"pattern_549.syx", 115, "Fixture 549 "}),
                         [](const auto& info) { return std::to_string(info.param.tone_len); });

// Sets byte i of message n of a 557-byte file (i < 9: the header) and makes
// the message's checksum right again, so only that byte is wrong.
void set_header(Bytes& f, int n, size_t i, uint8_t v)
{
    // For n = 3 the message starts at 45 + 256 = 301 and is 128 long, so its checksum is at 427
    // and its end byte at 428. The sum runs over 306 to 426, which is four address bytes and 117
    // data bytes.
    const size_t at = n == 0 ? 0 : 45 + 128 * (size_t)(n - 1), len = n == 0 ? 45 : 128;
    f[at + i] = v;
    // Computed after the byte is set. Bytes 0 to 4 lie outside the sum, so changing one of those
    // leaves the checksum as it was; an address byte, 5 to 8, changes it.
    f[at + len - 2] = roland_sum(Bytes(f.begin() + (long)at + 5, f.begin() + (long)(at + len - 2)));
}

// Fits bytes that are alike in all five messages. Byte 7 tells the blocks apart, so giving it one
// value throughout would destroy their order.
void set_every_header(Bytes& f, size_t i, uint8_t v)
{
    for (int n = 0; n < 5; ++n)
        set_header(f, n, i, v);
}

// A plain function pointer is enough because the lambdas in the table capture nothing. Each one
// changes a copy of the valid 557-byte file.
struct BadFile {
    const char* name;
    void (*spoil)(Bytes&);
};
// Names the case in test listings instead of dumping its bytes.
inline void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class RefusedFile : public SyxFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(RefusedFile, IsNotAPatchAndLeavesTheImage)
{
    const std::string path = dir_ + "/bad.syx";
    Bytes file = fixture("default_557.syx");
    GetParam().spoil(file);
    write_bytes(path, file);
    scramble_image();
    const Bytes before = image_snapshot();

    run_with_file(IDM_READ, path, "Error (-1) reading " + path);

    EXPECT_EQ(image_snapshot(), before);
    // The error box is already up. The pause would let a second box or a late message appear
    // before they are counted.
    harness::let_time_pass(100);
    EXPECT_EQ(box_texts().size(), 1u);
    EXPECT_TRUE(harness::sent_all().empty()) << "nothing sent after a failed read";
}

// The first seven cases break the size, a checksum or an end byte. The rest keep 557 bytes and
// correct checksums, so only a check of the header or address can refuse them.
INSTANTIATE_TEST_SUITE_P(
    Spoiled, RefusedFile,
    ::testing::Values(BadFile{"OneByteMore", [](Bytes& f) { f.push_back(0xF7); }},
                      BadFile{"OneByteLess", [](Bytes& f) { f.pop_back(); }},
                      BadFile{"WrongChecksumInTone3", [](Bytes& f) { f[301 + 126] ^= 0x01; }},
                      BadFile{"WrongDataInCommon", [](Bytes& f) { f[20] ^= 0x02; }},
                      BadFile{"MissingEndOfTone1", [](Bytes& f) { f[45 + 127] = 0x00; }},
                      BadFile{"MissingLastEnd", [](Bytes& f) { f[556] = 0x7F; }},
                      BadFile{"Empty", [](Bytes& f) { f.clear(); }},
                      // Data sets that are no patch of this instrument, every checksum right.
                      BadFile{"AnotherMaker", [](Bytes& f) { set_every_header(f, 1, 0x43); }},
                      BadFile{"AnotherModel", [](Bytes& f) { set_every_header(f, 3, 0x45); }},
                      BadFile{"DataRequests", [](Bytes& f) { set_every_header(f, 4, 0x11); }},
                      BadFile{"NoStatusByte", [](Bytes& f) { set_every_header(f, 0, 0x00); }},
                      BadFile{"Tone4OfAnotherMaker", [](Bytes& f) { set_header(f, 4, 1, 0x43); }},
                      BadFile{"Tone1TwiceNoTone4",
                              [](Bytes& f) {
                                  // common, tone 1, tone 1, tone 2, tone 3
                                  Bytes t1(f.begin() + 45, f.begin() + 173);
                                  // Tone 4 is erased first, while offset 429 is still its start.
                                  // The copy of tone 1 then brings the size back to 557, and the
                                  // third message carries tone 1's address where tone 2's belongs.
                                  f.erase(f.begin() + 429, f.end());
                                  f.insert(f.begin() + 173, t1.begin(), t1.end());
                              }},
                      BadFile{"Tone2AtTone3sPlace", [](Bytes& f) { set_header(f, 2, 7, 0x2A); }},
                      BadFile{"NoPatchArea", [](Bytes& f) { set_every_header(f, 6, 0x10); }},
                      BadFile{"ThirdBank", [](Bytes& f) { set_every_header(f, 5, 0x03); }}),
    [](const auto& info) { return std::string(info.param.name); });

// hi and mid are the first two address bytes, header bytes 5 and 6; dev is the device ID, header
// byte 2.
struct PatchArea {
    const char* name;
    uint8_t hi, mid, dev;
};
inline void PrintTo(const PatchArea& c, std::ostream* os) { *os << c.name; }

class AcceptedArea : public SyxFileTest, public ::testing::WithParamInterface<PatchArea> {};

// A patch saved from any patch area of any unit goes to the temporary patch of
// the unit configured.
TEST_P(AcceptedArea, IsReadAndSentAsTheTemporaryPatch)
{
    const std::string path = dir_ + "/slot.syx";
    Bytes file = fixture("default_557.syx");
    set_every_header(file, 2, GetParam().dev);
    set_every_header(file, 5, GetParam().hi);
    set_every_header(file, 6, GetParam().mid);
    write_bytes(path, file);
    scramble_image();
    cDeviceID = 0x10;

    run_with_file(IDM_READ, path, "Patch file read and copied into JV");

    EXPECT_EQ(image_snapshot(), expected_image(file, 117));
    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 5u);
    // The address comes from block_addr, not from the file. A patch read from 01 40 is still sent
    // to the temporary area, under the configured ID 10h.
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(sent[b], data_set(0x10, block_addr(b), file_block(file, b, 117))) << b;
}

// The values sit at the edges of what is accepted: 00 with 08 or with 00 to 06, and 01 or 02 with
// 40 to 7F. The device IDs include both ends, 00 and 7F.
INSTANTIATE_TEST_SUITE_P(Areas, AcceptedArea,
                         ::testing::Values(PatchArea{"Temporary", 0x00, 0x08, 0x10},
                                           PatchArea{"PerformancePart1", 0x00, 0x00, 0x11},
                                           PatchArea{"PerformancePart7", 0x00, 0x06, 0x10},
                                           PatchArea{"Internal01", 0x01, 0x40, 0x1F},
                                           PatchArea{"Internal64", 0x01, 0x7F, 0x10},
                                           PatchArea{"Card01", 0x02, 0x40, 0x00},
                                           PatchArea{"Card64", 0x02, 0x7F, 0x7F}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyxFileTest, CancelledReadSendsAndShowsNothing)
{
    const Bytes before = image_snapshot();
    harness::answer({0, "", nullptr});
    command(IDM_READ);
    ASSERT_TRUE(harness::pump_until([] { return !harness::prompts().empty(); }));
    harness::let_time_pass(400);
    ASSERT_EQ(harness::prompts().size(), 1u);
    EXPECT_EQ(harness::prompts()[0].kind, PROMPT_OPENFILE);
    EXPECT_EQ(image_snapshot(), before);
    EXPECT_TRUE(harness::sent_all().empty());
    // The command shows only that nothing happened, so the return value is checked by calling the
    // function itself.
    EXPECT_NE(read_one_SYX_patch(App_hwnd, &Default_patch), 0) << "a cancel is not a success";
}

TEST_F(SyxFileTest, MissingFileAndOverlongPath)
{
    const std::string missing = dir_ + "/none.syx";
    // A file that cannot be opened gives 1, while one that opens but holds no valid patch gives
    // -1. The box shows the difference.
    run_with_file(IDM_READ, missing, "Error (1) reading " + missing);

    // One character more than a file record holds: refused, not cut to another name.
    std::string longer = dir_ + "/" + std::string(260 - dir_.size() - 1, 'x');
    ASSERT_EQ(longer.size(), 260u);
    EXPECT_EQ(read_patch_from_disk_SYX(longer.c_str(), &Default_patch), 1);
}

TEST_F(SyxFileTest, ChecksumOfABlock)
{
    unsigned char one = 0x58;
    dlg_bearings b = {{{0x00, 0x20, 0x08, 0x00}}, 1, &one};
    // A sum that is a multiple of 80h must give 0, not 128, which would not fit in a 7-bit data
    // byte.
    EXPECT_EQ(dlg_bearing_cksum(&b), 0);  // 08 + 20 + 58 = 80h
    unsigned char two[2] = {0x00, 0x01};
    dlg_bearings c = {{{0x00, 0x20, 0x08, 0x00}}, 2, two};
    EXPECT_EQ(dlg_bearing_cksum(&c), 0x57);  // 128 - (20 + 08 + 01)
    // This value belongs to the built-in patch, so it holds only while the common block has its
    // default contents.
    EXPECT_EQ(dlg_bearing_cksum(&Default_patch.pbuf[0]), 0x21);
}
