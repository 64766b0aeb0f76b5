// folders_test.cpp — each kind of file remembers the folder it was last chosen
// in: the patch dialogs and the Library's bank dialogs start there while it
// exists, the state file beside the user's other state holds one "kind path"
// line a kind, and KESTRO.CFG holds none of it.
#include <cstdlib>

#include "config/cfgfile.h"
#include "editors/jvlib.h"
#include "files/files_fixture.h"
#include "platform/uitest.h"
#include "resources/menuids.h"
#include "resources/resources.h"

using namespace fx;

namespace {

std::string text_file(const std::string& path)
{
    Bytes b = read_bytes(path);
    return std::string(b.begin(), b.end());
}

class FoldersTest : public ProgramTest {
protected:
    void SetUp() override
    {
        state_ = harness::temp_dir();
        setenv("XDG_STATE_HOME", state_.c_str(), 1);
        ProgramTest::SetUp();
        dir_ = harness::temp_dir();
    }
    std::string state_file() const { return state_ + "/kestro/folders"; }

    // Where the dialog of a command starts (it is cancelled).
    static std::string patch_dialog_dir(int cmd)
    {
        harness::take_prompts();
        command(cmd);
        harness::pump_until([] { return !harness::prompts().empty(); });
        return harness::prompts().empty() ? "(none)" : harness::prompts()[0].initial_dir;
    }
    static HWND library()
    {
        if (!library_window())
            command(IDM_LIBRARY);
        harness::pump_until([] { return library_window() != 0; });
        return library_window();
    }
    static std::string bank_dialog_dir(int button)
    {
        harness::take_prompts();
        EXPECT_TRUE(UiClick(library(), button));
        return harness::prompts().empty() ? "(none)" : harness::prompts()[0].initial_dir;
    }
    void write_patch(const std::string& path)
    {
        harness::answer({1, path, nullptr});
        command(IDM_WRITE);
        ASSERT_TRUE(wait_box(path + "  written")) << ::testing::PrintToString(box_texts());
    }
    void write_bank(const std::string& path)
    {
        harness::take_prompts();
        harness::answer({1, path, nullptr});
        ASSERT_TRUE(UiClick(library(), IDC_LIB_WRITEFILE));
        ASSERT_TRUE(wait_box(path + "  written")) << ::testing::PrintToString(box_texts());
    }

    std::string state_, dir_;
};

TEST_F(FoldersTest, EachKindStartsWhereAFileOfItsKindWasLastChosen)
{
    const std::string app = szAppDir;
    EXPECT_EQ(patch_dialog_dir(IDM_READ), app) << "nothing remembered yet";
    EXPECT_EQ(bank_dialog_dir(IDC_LIB_READFILE), app);

    const std::string patches = dir_ + "/my patches";  // blanks in the name
    std::filesystem::create_directories(patches);
    write_patch(patches + "/pad.syx");
    EXPECT_EQ(patch_dialog_dir(IDM_READ), patches);
    EXPECT_EQ(patch_dialog_dir(IDM_WRITE), patches);
    EXPECT_EQ(bank_dialog_dir(IDC_LIB_READFILE), app) << "a bank is another kind";

    const std::string banks = dir_ + "/banks";
    std::filesystem::create_directories(banks);
    write_bank(banks + "/all.syx");
    EXPECT_EQ(bank_dialog_dir(IDC_LIB_READFILE), banks);
    EXPECT_EQ(bank_dialog_dir(IDC_LIB_WRITEFILE), banks);
    EXPECT_EQ(patch_dialog_dir(IDM_READ), patches);

    EXPECT_EQ(text_file(state_file()), "patch " + patches + "\nbank " + banks + "\n");
    char cfg[MAX_PATH];
    ASSERT_TRUE(config_file_path(cfg, sizeof cfg));
    EXPECT_EQ(text_file(cfg).find(dir_), std::string::npos) << "not a setting";
}

TEST_F(FoldersTest, AGoneFolderIsPassedOverAndTheFileIsReadAsItComes)
{
    // A remembered folder longer than any path buffer of the program, with
    // blanks; a folder since removed; a kind of a later version; lines of no
    // shape; and CR LF line ends from another editor.
    std::string deep = dir_;
    while (deep.size() < 600)
        deep += "/a folder with blanks";
    std::filesystem::create_directories(deep);
    std::filesystem::create_directories(state_ + "/kestro");
    {
        std::ofstream f(state_file(), std::ios::binary);
        f << "garbage\n\n bank /x\npatch " << deep << "\r\nbank " << dir_
          << "/gone\nlater-kind /somewhere else\n";
    }
    EXPECT_EQ(patch_dialog_dir(IDM_READ), deep);
    EXPECT_EQ(bank_dialog_dir(IDC_LIB_READFILE), std::string(szAppDir));

    // Remembering one kind keeps every other line of a known shape.
    write_patch(dir_ + "/p.syx");
    EXPECT_EQ(text_file(state_file()),
              "patch " + dir_ + "\nbank " + dir_ + "/gone\nlater-kind /somewhere else\n");
}

// An installed copy's folder is the package manager's: with nothing
// remembered, the dialogs start in the user's home instead.
TEST_F(FoldersTest, AnInstalledCopyStartsInTheUsersHome)
{
    const std::string home = harness::temp_dir();
    setenv("HOME", home.c_str(), 1);
    const std::string app = szAppDir;
    snprintf(szAppDir, APP_DIR_SIZE, "/usr/bin");
    EXPECT_EQ(patch_dialog_dir(IDM_READ), home);
    EXPECT_EQ(patch_dialog_dir(IDM_WRITE), home);
    EXPECT_EQ(bank_dialog_dir(IDC_LIB_READFILE), home);
    write_patch(dir_ + "/p.syx");
    EXPECT_EQ(patch_dialog_dir(IDM_READ), dir_) << "a remembered folder still wins";
    snprintf(szAppDir, APP_DIR_SIZE, "%s", app.c_str());
}

TEST_F(FoldersTest, WithoutXdgStateHomeTheStateLivesUnderHome)
{
    const std::string home = harness::temp_dir();
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", home.c_str(), 1);
    write_patch(dir_ + "/p.syx");
    EXPECT_EQ(text_file(home + "/.local/state/kestro/folders"), "patch " + dir_ + "\n");
    EXPECT_EQ(patch_dialog_dir(IDM_READ), dir_);
}

}  // namespace
