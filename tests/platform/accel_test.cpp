// accel_test.cpp — accelerator tables in modeless and modal windows, push
// buttons that report press and release, and menus changed after they are built.
#include <cstring>

#include "dialog_fixture.h"

namespace {

// Acts as the user through UiKeyEx, UiPress and UiMenuCommand, then checks which commands reach
// the window. In the accelerator and button tests the window's messages collect in the shared Log,
// which commands() and notes() turn into short strings; Log therefore has to be cleared just
// before the action under test. The menu test takes its commands from the message queue with
// PeekMessage instead. Table rows run in order on one window, and in the button and menu tests a
// row builds on the state the rows before it left.
enum { CMD_UNDO = 501, CMD_REDO, CMD_NOTE, CMD_STEP, CMD_UNDO_ALL, CMD_QUIT_CHAR };

// Order matters: the modal dialog test builds its table from the first two entries only. The enum
// counts up from 501, so these entries send 501 to 506 in the order written.
const ACCEL Editor_keys[] = {
    {FVIRTKEY | FCONTROL, 'Z', CMD_UNDO},
    {FVIRTKEY | FCONTROL, 'Y', CMD_REDO},
    {FVIRTKEY | FNOREPEAT | FRELEASE, VK_F5, CMD_NOTE},
    {FVIRTKEY, VK_F6, CMD_STEP},
    {FVIRTKEY | FCONTROL | FSHIFT, 'Z', CMD_UNDO_ALL},
    {0, 'q', CMD_QUIT_CHAR},
};

// Text longer than 63 characters would come back cut, since the buffer also holds the terminating
// zero.
std::string edit_text(HWND d, int id)
{
    char b[64];
    GetDlgItemText(d, id, b, sizeof b);
    return b;
}

// The commands a window's procedure got, as "501 1".
std::vector<std::string> commands(HWND h)
{
    std::vector<std::string> out;
    // A control's notification carries its handle in lParam, so asking for lParam 0 keeps the edit
    // field's own messages out. The high word is 1 for an accelerator's press and 2 for the
    // release that FRELEASE asks for.
    for (auto& m : Log)
        if (m.hwnd == h && m.msg == WM_COMMAND && m.lp == 0)
            out.push_back(std::to_string(LOWORD(m.wp)) + " " + std::to_string(HIWORD(m.wp)));
    return out;
}

struct Key {
    int vk;
    UINT mods;
    int action;
};

}  // namespace

TEST_F(DialogTest, AcceleratorsInAModelessWindowTakeTheirKeysFromTheControls)
{
    HWND d = open_modeless("PAINTDLG");
    HACCEL t =
        CreateAcceleratorTable(Editor_keys, (int)(sizeof Editor_keys / sizeof Editor_keys[0]));
    ASSERT_TRUE(t);
    ASSERT_TRUE(SetWindowAccelerators(d, t));
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::vector<std::string> want;
        // Shows whether the key also reached the edit field: "abc" means it did not change the
        // text, "abcz" means it was typed as well.
        std::string text;  // the edit field afterwards
    } cases[] = {
        {"ctrl+z over the edit field is the accelerator's",
         {{'Z', MOD_CONTROL, UIKEY_TAP}},
         {"501 1"},
         "abc"},
        {"ctrl+y", {{'Y', MOD_CONTROL, UIKEY_TAP}}, {"502 1"}, "abc"},
        {"modifiers must match exactly",
         {{'Z', MOD_CONTROL | MOD_SHIFT, UIKEY_TAP}},
         {"505 1"},
         "abc"},
        {"alt+z matches nothing", {{'Z', MOD_ALT, UIKEY_TAP}}, {}, "abc"},
        {"a plain z is typed", {{'Z', 0, UIKEY_TAP}}, {}, "abcz"},
        {"held F5: pressed once, released once",
         {{VK_F5, 0, UIKEY_DOWN},
          {VK_F5, 0, UIKEY_REPEAT},
          {VK_F5, 0, UIKEY_REPEAT},
          {VK_F5, 0, UIKEY_UP}},
         {"503 1", "503 2"},
         "abc"},
        {"held F6 repeats, no release",
         {{VK_F6, 0, UIKEY_DOWN}, {VK_F6, 0, UIKEY_REPEAT}, {VK_F6, 0, UIKEY_UP}},
         {"504 1", "504 1"},
         "abc"},
        {"a character entry", {{'Q', 0, UIKEY_TAP}}, {"506 1"}, "abc"},
        {"the character is exact", {{'Q', MOD_SHIFT, UIKEY_TAP}}, {}, "abcQ"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly typed "abc" with the focus in the edit field. The log is
        // cleared after the typing, so only the case's own keys are counted.
        SetDlgItemText(d, IDC_T_PEDIT, "");
        ASSERT_TRUE(UiType(d, IDC_T_PEDIT, "abc"));
        Log.clear();
        for (const Key& k : c.keys)
            EXPECT_TRUE(UiKeyEx(d, k.vk, k.mods, k.action));
        EXPECT_EQ(commands(d), c.want);
        EXPECT_EQ(edit_text(d, IDC_T_PEDIT), c.text);
    }
    // F5 released after Ctrl came down is still F5's release.
    Log.clear();
    // The release has to be matched to the key that went down, not to the modifiers of the moment.
    // Matching Ctrl+F5 afresh would find no entry, and "503 2" would be lost.
    UiKeyEx(d, VK_F5, 0, UIKEY_DOWN);
    UiKeyEx(d, VK_F5, MOD_CONTROL, UIKEY_UP);
    EXPECT_EQ(commands(d), (std::vector<std::string>{"503 1", "503 2"}));

    // Without the table, Ctrl+Z is the edit field's own undo again.
    ASSERT_TRUE(SetWindowAccelerators(d, 0));
    SetDlgItemText(d, IDC_T_PEDIT, "");
    UiType(d, IDC_T_PEDIT, "abc");
    Log.clear();
    UiKeyEx(d, 'Z', MOD_CONTROL, UIKEY_TAP);
    EXPECT_EQ(commands(d), std::vector<std::string>{});
    // Only a change from "abc" is asked for; how much one undo takes back is left open.
    EXPECT_NE(edit_text(d, IDC_T_PEDIT), "abc") << "the edit field undid the typing";

    // A destroyed table is gone from its windows.
    SetWindowAccelerators(d, t);
    // The table is destroyed while still set on the window, so the Ctrl+Y below must find nothing.
    // The second call fails because the handle no longer names a table.
    EXPECT_TRUE(DestroyAcceleratorTable(t));
    EXPECT_FALSE(DestroyAcceleratorTable(t));
    Log.clear();
    UiKeyEx(d, 'Y', MOD_CONTROL, UIKEY_TAP);
    EXPECT_EQ(commands(d), std::vector<std::string>{});
    EXPECT_FALSE(SetWindowAccelerators(d, t)) << "no such table";
    EXPECT_FALSE(SetWindowAccelerators(GetDlgItem(d, IDC_T_PEDIT), 0)) << "a control has none";
    EXPECT_EQ(CreateAcceleratorTable(Editor_keys, 0), 0u);
}

TEST_F(DialogTest, AcceleratorsInAModalDialogAndNotInItsDisabledOwner)
{
    HACCEL dlg_keys = CreateAcceleratorTable(Editor_keys, 2);
    ACCEL main_keys[] = {{FVIRTKEY | FCONTROL, 'Z', 601}};
    HACCEL top_keys = CreateAcceleratorTable(main_keys, 1);
    ASSERT_TRUE(SetWindowAccelerators(owner, top_keys));
    // Static storage lets the hook use these without capturing them. They also outlive the test,
    // so the two result lists are cleared in case it runs again in the same process.
    static HACCEL Dlg_keys;
    static HWND Owner;
    static std::vector<std::string> In_dialog, In_owner;
    Dlg_keys = dlg_keys;
    Owner = owner;
    In_dialog.clear();
    In_owner.clear();
    Dlg_hook = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            SetWindowAccelerators(dlg, Dlg_keys);
            // WM_INITDIALOG comes before the modal loop runs. A posted message is handled by that
            // loop, when the owner is already disabled.
            PostMessage(dlg, WM_USER + 9, 0, 0);
        } else if (msg == WM_USER + 9) {
            // Inside the modal loop: the user presses the keys.
            Log.clear();
            // The key re-enters this hook with WM_COMMAND, which matches neither branch and falls
            // through to the 0. The result is read from Log at once, before the next clear wipes
            // it.
            UiKeyEx(dlg, 'Z', MOD_CONTROL, UIKEY_TAP);
            In_dialog = commands(dlg);
            Log.clear();
            EXPECT_FALSE(IsWindowEnabled(Owner));
            UiKeyEx(Owner, 'Z', MOD_CONTROL, UIKEY_TAP);
            In_owner = commands(Owner);
            // Ends the modal loop; without it DialogBoxParam would not return. IDOK is the value
            // checked at the call.
            EndDialog(dlg, IDOK);
        }
        // Zero leaves the answer to test_dlg_proc, so WM_INITDIALOG still returns Init_result.
        return 0;
    };
    EXPECT_EQ(DialogBoxParam(inst, "PAINTDLG", owner, test_dlg_proc, 0), IDOK);
    Dlg_hook = nullptr;
    EXPECT_EQ(In_dialog, std::vector<std::string>{"501 1"});
    EXPECT_EQ(In_owner, std::vector<std::string>{}) << "a disabled window gets none";
    // With the dialog closed the owner has its keys again.
    Log.clear();
    EXPECT_TRUE(UiKeyEx(owner, 'Z', MOD_CONTROL, UIKEY_TAP));
    EXPECT_EQ(commands(owner), std::vector<std::string>{"601 1"});
}

TEST_F(DialogTest, NotifyingButtonsReportPressAndRelease)
{
    HWND d = open_modeless("PAINTDLG");
    // The high word is the button's notification code: 2 for pushed, 3 for released, 0 for
    // clicked. A release over the button gives the 3 before the 0.
    const std::string down = "WM_COMMAND 183 2", up = "WM_COMMAND 183 3",
                      click = "WM_COMMAND 183 0";
    // The rows form one sequence: "mouse up" needs the press before it, and "not held" needs that
    // release. The space keys name only the dialog and reach the button because the first press
    // gave it the focus. Rows that expect a refusal negate the result, so act() is true for every
    // row.
    struct Case {
        const char* what;
        std::function<BOOL()> act;
        std::vector<std::string> want;
    } cases[] = {
        {"mouse down", [&] { return UiPress(d, IDC_T_PLAY, TRUE); }, {down}},
        {"mouse up over it", [&] { return UiPress(d, IDC_T_PLAY, FALSE); }, {up, click}},
        {"not held", [&] { return !UiPress(d, IDC_T_PLAY, FALSE); }, {}},
        {"space down", [&] { return UiKeyEx(d, VK_SPACE, 0, UIKEY_DOWN); }, {down}},
        {"space held", [&] { return UiKeyEx(d, VK_SPACE, 0, UIKEY_REPEAT); }, {}},
        {"space up", [&] { return UiKeyEx(d, VK_SPACE, 0, UIKEY_UP); }, {up, click}},
        {"a click", [&] { return UiClick(d, IDC_T_PLAY); }, {down, up, click}},
        {"a plain button says nothing on the press", [&] { return UiPress(d, IDOK, TRUE); }, {}},
        {"and clicks on the release", [&] { return UiPress(d, IDOK, FALSE); }, {"WM_COMMAND 1 0"}},
        {"an edit is no button", [&] { return !UiPress(d, IDC_T_PEDIT, TRUE); }, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log.clear();
        EXPECT_TRUE(c.act());
        EXPECT_EQ(notes(d), c.want);
        // rfind with position 0 tests for a prefix, so this runs for the first row only.
        if (std::string(c.what).rfind("mouse down", 0) == 0) {
            EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_T_PLAY)) << "a press gives the focus";
        }
    }
    // A disabled button refuses the press even though it is of the notifying kind.
    EnableWindow(GetDlgItem(d, IDC_T_PLAY), FALSE);
    EXPECT_FALSE(UiPress(d, IDC_T_PLAY, TRUE));
}

TEST_F(PlatformTest, MenuItemsGreyedRenamedAndRenumbered)
{
    HWND h = make_window();
    HMENU m = GetMenu(h);
    char text[64];
    // For EnableMenuItem, want is the state before the call, or -1 when there is no such item:
    // greying twice gives MF_ENABLED, then MF_GRAYED. For ModifyMenu it is plain success. Rows
    // build on each other: IDM_T_SAVE becomes 150 partway through, so later rows must use 150.
    struct Case {
        const char* what;
        std::function<BOOL()> act;
        BOOL want;
        UINT id;        // then the user picks this command ...
        BOOL can_pick;  // ... which is possible or not
    } cases[] = {
        {"grey", [&] { return EnableMenuItem(m, IDM_T_SAVE, MF_BYCOMMAND | MF_GRAYED); },
         MF_ENABLED, IDM_T_SAVE, FALSE},
        {"grey again", [&] { return EnableMenuItem(m, IDM_T_SAVE, MF_GRAYED); }, MF_GRAYED,
         IDM_T_SAVE, FALSE},
        {"enable", [&] { return EnableMenuItem(m, IDM_T_SAVE, MF_ENABLED); }, MF_GRAYED, IDM_T_SAVE,
         TRUE},
        {"enable a greyed one of the template",
         [&] { return EnableMenuItem(m, IDM_T_ABOUT, MF_ENABLED); }, MF_GRAYED, IDM_T_ABOUT, TRUE},
        {"no such item", [&] { return EnableMenuItem(m, 999, MF_GRAYED); }, -1, 999, FALSE},
        {"new text, same command",
         [&] {
             return ModifyMenu(m, IDM_T_SAVE, MF_BYCOMMAND | MF_STRING, IDM_T_SAVE,
                               "&Save\tCtrl+S");
         },
         TRUE, IDM_T_SAVE, TRUE},
        {"new command", [&] { return ModifyMenu(m, IDM_T_SAVE, MF_STRING, 150, "Save &All"); },
         TRUE, 150, TRUE},
        {"the old command is gone", [&] { return TRUE; }, TRUE, IDM_T_SAVE, FALSE},
        {"greyed by ModifyMenu",
         [&] { return ModifyMenu(m, 150, MF_STRING | MF_GRAYED, 150, "X"); }, TRUE, 150, FALSE},
        {"no such item to modify", [&] { return ModifyMenu(m, 998, MF_STRING, 1, "Y"); }, FALSE,
         998, FALSE},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.act(), c.want);
        MSG msg;
        // Empties the queue of this window's commands, so that the peek after the pick can find
        // only what the pick posted.
        while (PeekMessage(&msg, h, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        }
        EXPECT_EQ(UiMenuCommand(h, c.id), c.can_pick);
        // Comparing the whole wParam also requires a high word of 0, which is what a menu command
        // has. The && keeps msg from being read when nothing was found.
        bool posted = PeekMessage(&msg, h, WM_COMMAND, WM_COMMAND, PM_REMOVE) && msg.wParam == c.id;
        EXPECT_EQ(posted, c.can_pick != 0);
    }
    // 150 still reads "X": the last row tried to modify 998, which does not exist, and must have
    // left the other items alone.
    GetMenuString(m, 150, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "X");
    EXPECT_EQ(GetMenuState(m, 150, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_TRUE(DrawMenuBar(h));
    EXPECT_TRUE(UiMenuCommand(h, IDM_T_OPEN)) << "the bar still works after redrawing";
    // A popup greyed by position.
    EXPECT_EQ(EnableMenuItem(m, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    // For an item that opens a popup, GetMenuState puts the number of entries in the high byte, so
    // the flag has to be masked out before comparing.
    EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_FALSE(DrawMenuBar(0x7777));
}
