// keys_test.cpp — keys with modifiers as the user presses them, and the
// per-window data slots.
#include <cstring>

#include "dialog_fixture.h"

namespace {

// Presses keys through UiKeyEx and checks the edit control's text and the notes the dialog logged,
// then checks the values stored per window. The key tests clear Log before each case, so the notes
// belong to that case alone. The slot tests store values, including a replacement dialog
// procedure, and read them back through GetWindowLongPtr. That replacement, other_proc, counts
// commands and passes messages on to test_dlg_proc, so logging continues after the swap.
std::string edit_text(HWND d)
{
    char b[64];
    GetDlgItemText(d, IDC_T_EDIT, b, sizeof b);
    return b;
}

// One call of UiKeyEx: a virtual key, a mask of MOD_ flags, and whether the key is tapped,
// pressed, repeated or released.
struct Key {
    int vk;
    UINT mods;
    int action;
};

}  // namespace

TEST_F(DialogTest, KeysWithModifiersReachTheFocusedEdit)
{
    HWND d = open_modeless();
    // Cases start from an empty edit. In "left and delete" the text is "ab" with the caret at 2;
    // two Lefts bring it to 0 and Delete removes the "a", leaving "b". Letter keys give lower case
    // unless Shift is in the mask.
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string want;
    } cases[] = {
        {"letters and digits",
         {{'A', 0, UIKEY_TAP}, {'B', MOD_SHIFT, UIKEY_TAP}, {'7', 0, UIKEY_TAP}},
         "aB7"},
        {"space", {{'X', 0, UIKEY_TAP}, {VK_SPACE, 0, UIKEY_TAP}, {'Y', 0, UIKEY_TAP}}, "x y"},
        {"backspace", {{'A', 0, UIKEY_TAP}, {'B', 0, UIKEY_TAP}, {VK_BACK, 0, UIKEY_TAP}}, "a"},
        {"home then type",
         {{'A', 0, UIKEY_TAP}, {VK_HOME, 0, UIKEY_TAP}, {'B', 0, UIKEY_TAP}},
         "ba"},
        {"left and delete",
         {{'A', 0, UIKEY_TAP},
          {'B', 0, UIKEY_TAP},
          {VK_LEFT, 0, UIKEY_TAP},
          {VK_LEFT, 0, UIKEY_TAP},
          {VK_DELETE, 0, UIKEY_TAP}},
         "b"},
        {"shift+home selects, typing replaces",
         {{'A', 0, UIKEY_TAP},
          {'B', 0, UIKEY_TAP},
          {VK_HOME, MOD_SHIFT, UIKEY_TAP},
          {'C', 0, UIKEY_TAP}},
         "c"},
        {"ctrl+a selects all",
         {{'A', 0, UIKEY_TAP},
          {'B', 0, UIKEY_TAP},
          {'A', MOD_CONTROL, UIKEY_TAP},
          {'Z', MOD_SHIFT, UIKEY_TAP}},
         "Z"},
        {"a held key repeats",
         {{'Q', 0, UIKEY_DOWN}, {'Q', 0, UIKEY_REPEAT}, {'Q', 0, UIKEY_UP}},
         "qq"},
        {"a release alone types nothing", {{'Q', 0, UIKEY_UP}}, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetDlgItemText(d, IDC_T_EDIT, "");
        ASSERT_EQ(edit_text(d), "");
        SetFocus(GetDlgItem(d, IDC_T_EDIT));
        ASSERT_EQ(GetFocus(), GetDlgItem(d, IDC_T_EDIT));
        // Cleared after the text is emptied, since setting the text can itself report a change
        // that the user did not make.
        Log.clear();
        for (const Key& k : c.keys)
            EXPECT_TRUE(UiKeyEx(d, k.vk, k.mods, k.action));
        EXPECT_EQ(edit_text(d), c.want);
        // Each change the user made was reported.
        int changes = 0;
        // 140 is IDC_T_EDIT and 768 is EN_CHANGE. The number of reports is not fixed here, just
        // that there are some exactly when text is expected.
        for (auto& n : notes(d))
            changes += n == "WM_COMMAND 140 768";
        EXPECT_EQ(changes > 0, !c.want.empty());
    }
}

TEST_F(DialogTest, KeysWithoutFocusGoToTheWindowItself)
{
    HWND d = open_modeless();
    // Takes the focus out of the dialog, so no control in it can claim the key and the dialog's
    // own Enter and Escape handling answers.
    SetFocus(owner);
    struct Case {
        int vk;
        std::vector<std::string> want;
    } cases[] = {
        {VK_ESCAPE, {"WM_COMMAND 2 0"}},
        {VK_RETURN, {"WM_COMMAND 1 0"}},
    };
    for (auto& c : cases) {
        Log.clear();
        EXPECT_TRUE(UiKeyEx(d, c.vk, 0, UIKEY_TAP));
        EXPECT_EQ(notes(d), c.want);
    }
    EXPECT_FALSE(UiKeyEx(d, 0x07, 0, UIKEY_TAP)) << "no such key";
    EXPECT_FALSE(UiKeyEx(d, 'A', 0, 9)) << "no such action";
    EXPECT_FALSE(UiKeyEx(0x7777, 'A', 0, UIKEY_TAP)) << "no such window";
}

TEST_F(DialogTest, WindowDataSlots)
{
    HWND d = open_modeless();
    HWND top = owner;
    HWND ctl = GetDlgItem(d, IDC_T_EDIT);
    struct Case {
        const char* what;
        HWND h;
        int index;
        bool has;
    } cases[] = {
        {"dialog user data", d, GWLP_USERDATA, true},
        {"dialog user slot", d, DWLP_USER, true},
        {"dialog result", d, DWLP_MSGRESULT, true},
        {"top window user data", top, GWLP_USERDATA, true},
        {"top window has no dialog slot", top, DWLP_USER, false},
        {"control user data", ctl, GWLP_USERDATA, true},
        {"control has no dialog slot", ctl, DWLP_USER, false},
        {"no such index", d, 40, false},
        {"no such window", (HWND)0x7777, GWLP_USERDATA, false},
    };
    // Differs for each row, so two slots sharing storage would be noticed.
    int v = 1000;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetWindowLongPtr(c.h, c.index), 0) << "starts at 0";
        // Needs more than 32 bits, so a slot that cut it to a LONG would fail the comparison
        // below.
        LONG_PTR big = (LONG_PTR)0x123456789ABCLL + v;  // pointer-sized
        EXPECT_EQ(SetWindowLongPtr(c.h, c.index, big), 0);
        EXPECT_EQ(GetWindowLongPtr(c.h, c.index), c.has ? big : 0);
        // Leaves the small value in place on purpose: the separateness checks after the loop
        // expect 1000 and 1001 from the first two rows.
        EXPECT_EQ(SetWindowLongPtr(c.h, c.index, v), c.has ? big : 0) << "returns the previous";
        EXPECT_EQ(GetWindowLongPtr(c.h, c.index), c.has ? v : 0);
        ++v;
    }
    // The slots are separate.
    EXPECT_EQ(GetWindowLongPtr(d, GWLP_USERDATA), 1000);
    EXPECT_EQ(GetWindowLongPtr(d, DWLP_USER), 1001);
    // A new dialog starts empty again.
    HWND d2 = open_modeless();
    EXPECT_EQ(GetWindowLongPtr(d2, DWLP_USER), 0);
    DestroyWindow(d2);
}

static int Other_calls = 0;
// Forwards to the usual procedure, so the notes are still written while the counter shows which
// procedure was called.
static INT_PTR other_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND)
        ++Other_calls;
    return test_dlg_proc(dlg, msg, wp, lp);
}

TEST_F(DialogTest, DialogProcedureSlotReplacesTheProcedure)
{
    HWND d = open_modeless();
    EXPECT_EQ(GetWindowLongPtr(d, DWLP_DLGPROC), (LONG_PTR)&test_dlg_proc);
    EXPECT_EQ(SetWindowLongPtr(d, DWLP_DLGPROC, (LONG_PTR)&other_proc), (LONG_PTR)&test_dlg_proc);
    Other_calls = 0;
    EXPECT_TRUE(UiClick(d, IDC_T_APPLY));
    // One call and one note together show that the new procedure took the old one's place and was
    // not run in addition to it.
    EXPECT_EQ(Other_calls, 1);
    EXPECT_EQ(notes(d), std::vector<std::string>{"WM_COMMAND 111 0"});
}
