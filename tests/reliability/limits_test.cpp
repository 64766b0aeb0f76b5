// limits_test.cpp — texts and paths at the edge of the fixed buffers they meet:
// a file record's 260 characters, Str and the transfer text, a file name near
// the file system's limit, KESTRO.CFG in a folder whose path nearly fills the
// record. Each either fits whole or is refused or cut, never written past.
#include "reliability/rel_fixture.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/cfgfile.h"
#include "config/jvconfig.h"
#include "config/wavenames.h"
#include "jv/jvdiskio.h"
#include "jv/jverror.h"
#include "shell/kestro.h"

using namespace fx;
using namespace rel;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void put(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

// A folder under base whose path is exactly len characters long.
std::string folder_of_length(const std::string& base, size_t len)
{
    std::string dir = base;
    while (len - dir.size() > 201) {
        dir += "/" + std::string(100, 'd');
        std::filesystem::create_directory(dir);
    }
    dir += "/" + std::string(len - dir.size() - 1, 'e');
    std::filesystem::create_directory(dir);
    return dir;
}

class LimitsTest : public WiredTest {
protected:
    void SetUp() override
    {
        WiredTest::SetUp();
        base_ = harness::temp_dir();
    }
    std::string base_;
};

}  // namespace

// A file name of 250 characters (the file system takes 255) saves and reads
// back: the temporary file beside it must not need a longer name.
TEST_F(LimitsTest, APatchFileNameNearTheFileSystemsLimitSavesAndReadsBack)
{
    // In /tmp itself, so that the whole path fits the dialog's 261 characters.
    std::string name = "kestro-" + std::to_string(getpid()) + "-";
    name += std::string(250 - name.size() - 4, 'n') + ".syx";
    const std::string path = "/tmp/" + name;
    struct Cleanup {
        std::string path;
        ~Cleanup() { std::filesystem::remove(path); }
    } cleanup{path};
    harness::answer({1, path, nullptr});
    command(IDM_WRITE);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    EXPECT_EQ(box_texts(), std::vector<std::string>{(path + "  written").substr(0, STR_SIZE - 1)});
    EXPECT_EQ(slurp(path).size(), (size_t)SYX_FILE_SIZE);
    for (const auto& e : std::filesystem::directory_iterator("/tmp"))
        EXPECT_EQ(e.path().filename().string().find(name.substr(0, 30) + "nnn.kestro-tmp"),
                  std::string::npos);

    harness::take_prompts();
    harness::answer({1, path, nullptr});
    command(IDM_READ);
    ASSERT_TRUE(wait_box("Patch file read and copied into JV"));
}

// KESTRO.CFG in a folder whose path leaves room for the file's name exactly,
// and in one a character longer: the settings are read and written in the
// first; in the second nothing is read and Update says it could not write,
// instead of using a path cut to another file.
TEST_F(LimitsTest, KestroCfgAtTheEdgeOfTheFileRecord)
{
    const std::string name = CONFIG_FILE_NAME;  // 10 characters and the slash
    const std::string fits = folder_of_length(base_, FILEPATH_SIZE - 1 - name.size() - 1);
    put(fits + "/" + name, "UnitNumber 20\r\n");
    snprintf(szAppDir, APP_DIR_SIZE, "%s", fits.c_str());
    EXPECT_EQ(configure(), 0);
    EXPECT_EQ(cDeviceID, 19);
    EXPECT_EQ(update_config_param("MIDIthru", "No"), CFG_OK);
    EXPECT_EQ(slurp(fits + "/" + name), "UnitNumber 20\r\nMIDIthru No\r\n");

    const std::string longer = fits.substr(0, fits.size() - 1) + "ee";
    std::filesystem::create_directory(longer);
    put(longer + "/" + name, "UnitNumber 21\r\n");
    snprintf(szAppDir, APP_DIR_SIZE, "%s", longer.c_str());
    cDeviceID = 16;
    EXPECT_EQ(configure(), 1) << "a path that does not fit names no file";
    EXPECT_EQ(cDeviceID, 16);

    ASSERT_TRUE(InDialog::run(IDM_CONFIG, "JV  Configuration  Options", [](HWND dlg) {
        SendMessage(dlg, WM_COMMAND, IDC_CFG_UPDATE, 0);
        SendMessage(dlg, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Error (4) writing KESTRO.CFG"});
    EXPECT_EQ(slurp(longer + "/" + name), "UnitNumber 21\r\n");
    EXPECT_EQ(slurp(fits + "/" + name), "UnitNumber 20\r\nMIDIthru No\r\n");
}

// A wave-name file named in KESTRO.CFG by a path of 259 characters loads; one of
// 260 is refused with a box, not skipped in silence, and the group stays "None".
TEST_F(LimitsTest, WaveFilePathsOfTheRecordsSizeAndOneMore)
{
    const std::string dir = folder_of_length(base_, 240);
    const std::string ok = dir + "/" + std::string(FILEPATH_SIZE - 1 - dir.size() - 1, 'w');
    ASSERT_EQ(ok.size(), (size_t)FILEPATH_SIZE - 1);
    put(ok, "First\r\nSecond\r\n");
    const std::string too_long = ok + "x";
    snprintf(szAppDir, APP_DIR_SIZE, "%s", base_.c_str());
    put(base_ + "/" CONFIG_FILE_NAME, "EXPboard " + ok + "\r\nPCMcard " + too_long + "\r\n");

    ASSERT_EQ(configure(), 0);
    EXPECT_EQ(std::string(ExpWaveFile.filepath), ok);
    ASSERT_EQ(WaveNames[1].name_cnt, 2);
    EXPECT_STREQ(WaveNames[1].names[1], "Second");
    EXPECT_STREQ(PcmWaveFile.filepath, "None");
    EXPECT_EQ(WaveNames[2].name_cnt, 0);
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Open failed on " + ok + "..."});
    free_file_buffer(&ExpWaveFile);
}

// The transfer times at their widest (every difference the most negative 32-bit
// value) still fit the transfer text buffer whole.
TEST_F(LimitsTest, TransferTimesAtTheirWidestFitTheTransferText)
{
    for (int i = 0; i < 10; ++i)
        Time_stamps[i] = (i % 2) ? (long)INT32_MIN : 0;
    command(IDM_XFERTIMES);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    // The odd differences wrap: 0 - INT32_MIN is INT32_MIN again in 32 bits.
    std::string want;
    for (int i = 0; i < 9; ++i)
        want += std::string(i ? ",  " : "") + "-2147483648";
    EXPECT_EQ(box_texts(), std::vector<std::string>{want});
    EXPECT_LT(want.size(), (size_t)XFER_TEXT_SIZE);
}

// A coded error whose detail fills the transfer text: the box holds the name,
// the error text and as much detail as Ebufr has room for.
TEST_F(LimitsTest, ACodedErrorWithTheLongestDetailIsCutAtEbufr)
{
    memset(Xfer_text, 'z', XFER_TEXT_SIZE);  // not even terminated
    logerror(ERRWORD(E_INPROGRESS, FN_GET_JV_VOICE) | ERR_APPEND);
    const std::string head = "get_JV_voice():  Transfer is in progress, ";
    const std::string want =
        (head + std::string(XFER_TEXT_SIZE - 1, 'z')).substr(0, EBUFR_SIZE - 1);
    EXPECT_EQ(box_texts(), std::vector<std::string>{want});
    Xfer_text[0] = 0;
}
