// startup_test.cpp — the main window, its menu, the program's folder and the way out.
#include <cstdio>
#include <filesystem>

#include "program.h"

namespace {

// One expected row of a menu. Rows are compared by position, so a separator takes up a row of its
// own and shifts the index of what follows it.
struct MenuRow {
    UINT id;           // (UINT)-1 for a popup or a separator
    const char* text;  // "" for a separator
};

void expect_menu(HMENU menu, const std::vector<MenuRow>& rows, const char* where)
{
    // A wrong count ends this helper before rows and items get out of step, but not the calling
    // test, which goes on to its next menu.
    ASSERT_EQ((int)rows.size(), GetMenuItemCount(menu)) << where;
    for (int i = 0; i < (int)rows.size(); i++) {
        char text[64] = "";
        GetMenuString(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        // The index and the menu's name go into each message, since this one loop serves four
        // menus.
        EXPECT_EQ(rows[i].id, GetMenuItemID(menu, i)) << where << " item " << i;
        EXPECT_STREQ(rows[i].text, text) << where << " item " << i;
        if (GetSubMenu(menu, i))
            continue;  // a popup's state carries its item count in the high byte
        bool separator = (GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
        // Checked both ways: a row without text must be a separator, and a row with text must not
        // be one.
        EXPECT_EQ(rows[i].text[0] == '\0', separator) << where << " item " << i;
    }
}

// Stands for separators as well, as the tables below use it; the text tells the two apart.
const UINT kPopup = (UINT)-1;

TEST_F(Program, MainWindowTitleAndMenuInOrder)
{
    char title[80] = "";
    GetWindowText(App_hwnd, title, sizeof title);
    EXPECT_STREQ("Roland JV Series Patch Editor", title);
    EXPECT_TRUE(IsWindowVisible(App_hwnd));

    HMENU bar = GetMenu(App_hwnd);
    ASSERT_NE(0u, bar);
    expect_menu(bar, {{kPopup, "&File"}, {kPopup, "&Edit"}}, "bar");
    expect_menu(GetSubMenu(bar, 0),
                {{IDM_READ, "&Read Patch from disk"},
                 {IDM_WRITE, "&Write Patch to disk"},
                 {IDM_GET, "&Get Patch from JV"},
                 {IDM_PUT, "&Put Patch into JV"},
                 {kPopup, ""},
                 {IDM_ABOUT, "&About"},
                 {kPopup, ""},
                 {IDM_EXIT, "E&xit"}},
                "File");
    HMENU edit = GetSubMenu(bar, 1);
    expect_menu(edit,
                {{IDM_MIXER, "&Mixer"},
                 {IDM_CONFIG, "&Configure for your JV"},
                 {IDM_SELUNIT, "Select &Unit Number"},
                 {IDM_PORTS, "MIDI &Ports..."},
                 {IDM_LIBRARY, "&Library..."},
                 {IDM_ARCHIVE, "&Archive..."},
                 {kPopup, ""},
                 {IDM_UNDO, "U&ndo\tCtrl+Z"},
                 {IDM_REDO, "&Redo\tCtrl+Y"},
                 {IDM_COMPARE, "Compare with &Original"},
                 {IDM_PERFORMANCE, "P&erformance..."},
                 {IDM_RHYTHM, "R&hythm Set..."},
                 {IDM_SYSTEM, "&System Settings..."},
                 {IDM_EXPLORE, "E&xplore..."},
                 {kPopup, "&Trouble shooting"}},
                "Edit");
    // Position 14 is the last row of Edit, counted from 0 with the separator at 6 included. A row
    // added above it moves this index.
    expect_menu(GetSubMenu(edit, 14),
                {{IDM_MIDIERRORS, "M&IDI Errors"}, {IDM_XFERTIMES, "&Transfer Times"}},
                "Trouble shooting");
}

TEST_F(Program, ExitEndsTheLoopWithCodeZero)
{
    // Posted rather than sent, so the command waits in the queue until kestro_loop itself picks it
    // up.
    post_command(IDM_EXIT);
    EXPECT_EQ(0, kestro_loop());
    EXPECT_FALSE(IsWindow(App_hwnd));
    EXPECT_EQ(0, ProcInstanceCount());
    // Also marks the program as ended, so that TearDown passes that on to stop_program.
    shut_down();
    // Leaving an unedited patch asks nothing.
    EXPECT_TRUE(harness::take_prompts().empty());
}

TEST_F(Program, ClosingTheWindowEndsTheLoopToo)
{
    PostMessage(App_hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, kestro_loop());
    EXPECT_FALSE(IsWindow(App_hwnd));
    shut_down();
}

TEST_F(Program, AppDirIsTheExecutablesFolder)
{
    // The link gives the running file's real path, independent of how the test was started or of
    // the current directory.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(exe.parent_path().string(), std::string(szAppDir));
    EXPECT_TRUE(std::filesystem::exists(std::string(szAppDir) + "/" + exe.filename().string()));
}

TEST(ModuleDir, FolderPlusSlashPlusNameIsTheFile)
{
    struct Case {
        const char* path;
        const char* dir;
    } cases[] = {
        {"/usr/local/bin/kestro", "/usr/local/bin"},
        {"/kestro", ""},                            // root: "" + "/KESTRO.CFG"
        {"/opt/jv:tools/kestro", "/opt/jv:tools"},  // a colon is just a character here
        {"kestro", "."},
        {"/home/u/My Patches/kestro", "/home/u/My Patches"},
    };
    for (const Case& c : cases) {
        // module_dir cuts the path in place, so each case needs a writable copy of its own.
        // "/usr/local/bin/kestro" loses its last slash and the name; with no slash at all the
        // result is "." instead.
        char buf[APP_DIR_SIZE];
        std::snprintf(buf, sizeof buf, "%s", c.path);
        module_dir(buf);
        EXPECT_STREQ(c.dir, buf) << c.path;
    }
}

}  // namespace
