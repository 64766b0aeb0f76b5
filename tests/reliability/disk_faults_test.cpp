// disk_faults_test.cpp — a disk that fills up, or a write that comes up short,
// while a patch is saved and while KESTRO.CFG is rewritten: the old file stays
// whole, no temporary file is left, and the user is told.
#include "reliability/rel_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/cfgfile.h"
#include "config/jvconfig.h"
#include "jv/jvdiskio.h"
#include "shell/kestro.h"

using namespace fx;
using namespace rel;

namespace {

Bytes read_all(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_bytes_file(const std::string& path, const Bytes& b)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write((const char*)b.data(), (std::streamsize)b.size());
}

void write_all(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

std::vector<std::string> folder(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The program's folder is a fresh one, so KESTRO.CFG is the test's own.
class DiskTest : public WiredTest {
protected:
    void SetUp() override
    {
        WiredTest::SetUp();
        dir_ = harness::temp_dir();
        snprintf(szAppDir, APP_DIR_SIZE, "%s", dir_.c_str());
    }
    std::string dir_;
};

struct Shortfall {
    const char* name;
    long limit;  // bytes the disk still takes; -1: all, but the rename fails
};
inline void PrintTo(const Shortfall& c, std::ostream* os) { *os << c.name; }

class FullDiskSave : public DiskTest, public ::testing::WithParamInterface<Shortfall> {};

void arm(const Shortfall& c)
{
    if (c.limit >= 0)
        FaultFileWriteLimit(c.limit);
    else
        FaultMoveFile(true);
}

}  // namespace

// "Write Patch to disk" over an existing patch file when the disk fills.
TEST_P(FullDiskSave, KeepsTheOldFileSaysSoAndKeepsTheWarningArmed)
{
    const std::string path = dir_ + "/mine.syx";
    const Bytes old = read_all(std::string(KESTRO_FIXTURES) + "/pattern_553.syx");
    write_bytes_file(path, old);
    Mixer_entered = 1;  // edits the file would have kept
    arm(GetParam());

    harness::answer({1, path, nullptr});
    command(IDM_WRITE);
    ASSERT_TRUE(harness::pump_until([] { return !box_texts().empty(); }));
    FaultClear();

    EXPECT_EQ(box_texts(), std::vector<std::string>{"Error (-1) writing " + path});
    EXPECT_EQ(read_all(path), old) << "the old file is whole";
    EXPECT_EQ(folder(dir_), std::vector<std::string>{"mine.syx"}) << "no temporary file is left";
    EXPECT_EQ(Mixer_entered, 1) << "the edits are still unsaved";

    // The disk has room again: the same command saves.
    harness::take_prompts();
    harness::answer({1, path, nullptr});
    command(IDM_WRITE);
    ASSERT_TRUE(wait_box(path + "  written"));
    EXPECT_EQ(read_all(path).size(), (size_t)SYX_FILE_SIZE);
    EXPECT_EQ(Mixer_entered, 0);
}

INSTANTIATE_TEST_SUITE_P(Disk, FullDiskSave,
                         ::testing::Values(Shortfall{"NothingFits", 0},
                                           Shortfall{"InsideTheFirstMessage", 5},
                                           Shortfall{"InsideATone", 300},
                                           Shortfall{"LastByte", SYX_FILE_SIZE - 1},
                                           Shortfall{"RenameRefused", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

class FullDiskConfig : public DiskTest, public ::testing::WithParamInterface<Shortfall> {};

// "Update" in the configuration dialog rewrites KESTRO.CFG key by key.
TEST_P(FullDiskConfig, UpdateKeepsTheOldFileAndSaysSo)
{
    const std::string cfg = dir_ + "/" CONFIG_FILE_NAME;
    const std::string old = "UnitNumber 18\r\nMIDIthru Yes\r\nJVType JV880\r\nMy own line\r\n";
    write_all(cfg, old);
    arm(GetParam());

    ASSERT_TRUE(InDialog::run(IDM_CONFIG, "JV  Configuration  Options", [](HWND dlg) {
        SendMessage(dlg, WM_COMMAND, IDC_CFG_JV1000, 0);
        SendMessage(dlg, WM_COMMAND, IDC_CFG_UPDATE, 0);
        SendMessage(dlg, WM_COMMAND, IDOK, 0);
    }));
    FaultClear();

    EXPECT_EQ(box_texts(), std::vector<std::string>{"Error (4) writing " + cfg});
    const Bytes now = read_all(cfg);
    EXPECT_EQ(std::string(now.begin(), now.end()), old) << "the old settings are whole";
    // The lock file stays; no temporary file does.
    EXPECT_EQ(folder(dir_), (std::vector<std::string>{CONFIG_FILE_NAME, CONFIG_FILE_NAME ".lock"}));
    EXPECT_EQ(JVType, JV1000) << "the choice holds for this session";

    // With room on the disk again, Update writes the choice.
    harness::take_prompts();
    ASSERT_TRUE(InDialog::run(IDM_CONFIG, "JV  Configuration  Options", [](HWND dlg) {
        SendMessage(dlg, WM_COMMAND, IDC_CFG_UPDATE, 0);
        SendMessage(dlg, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_TRUE(box_texts().empty()) << ::testing::PrintToString(box_texts());
    const Bytes after = read_all(cfg);
    EXPECT_EQ(std::string(after.begin(), after.end()),
              "UnitNumber 18\r\nMIDIthru Yes\r\nJVType JV1000\r\nMy own line\r\n"
              "EXPboard None\r\nPCMcard None\r\n");
}

INSTANTIATE_TEST_SUITE_P(Disk, FullDiskConfig,
                         ::testing::Values(Shortfall{"NothingFits", 0},
                                           Shortfall{"InsideALine", 20},
                                           Shortfall{"RenameRefused", -1}),
                         [](const auto& info) { return std::string(info.param.name); });
