// listbox_test.cpp — list boxes: the messages a program sends, what the
// user's clicks and keys select and report, and what stays silent.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "dialog_fixture.h"

namespace {

// Sends the message to the control and waits for it, so the result is the list's own answer and
// its state is up to date on return.
LRESULT lb(HWND d, int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    return SendDlgItemMessage(d, id, msg, wp, lp);
}

// Strings go in through LB_ADDSTRING, so a sorted list puts each in its sorted place and the index
// of a string need not match its place in names.
void fill(HWND d, int id, std::initializer_list<const char*> names)
{
    for (const char* s : names)
        lb(d, id, LB_ADDSTRING, 0, (LPARAM)s);
}

std::string text_of(HWND d, int id, int i)
{
    // The length comes first, because LB_GETTEXT is given no buffer size. LB_ERR is negative and
    // gives "<err>"; otherwise there is room for the terminator too, which is cut off again:
    // "Organ" needs 6 bytes and ends as a string of 5.
    LRESULT n = lb(d, id, LB_GETTEXTLEN, (WPARAM)i);
    if (n < 0)
        return "<err>";
    std::string s((size_t)n + 1, '\0');
    lb(d, id, LB_GETTEXT, (WPARAM)i, (LPARAM)s.data());
    s.resize((size_t)n);
    return s;
}

std::string items_of(HWND d, int id)
{
    // Joins the texts with commas and no spaces, in list order; an empty list gives an empty
    // string.
    std::string out;
    for (int i = 0; i < (int)lb(d, id, LB_GETCOUNT); ++i)
        out += (i ? "," : "") + text_of(d, id, i);
    return out;
}

// "cur=2" for a single-selection list; "sel=1,3 cur=2" for the others.
std::string state(HWND d, int id)
{
    char b[32];
    std::snprintf(b, sizeof b, "cur=%d", (int)lb(d, id, LB_GETCURSEL));
    // Only lists with multiple or extended selection answer LB_GETSELCOUNT. LB_ERR therefore marks
    // a single-selection list, for which the current item is the whole state; with nothing
    // selected that is "cur=-1".
    LRESULT n = lb(d, id, LB_GETSELCOUNT);
    if (n == LB_ERR)
        return b;
    int sel[64];
    // The return value is the number of indexes written, at most the 64 that fit. It must agree
    // with the count asked for above, so the two messages check each other.
    int k = (int)lb(d, id, LB_GETSELITEMS, 64, (LPARAM)sel);
    std::string out = "sel=";
    for (int i = 0; i < k; ++i)
        out += (i ? "," : "") + std::to_string(sel[i]);
    EXPECT_EQ(k, n);
    return out + " " + b;
}

// Opens LISTDLG with the same six items, 0 to 5, in the three notifying lists. The two sorted
// lists stay empty for the tests to fill, and the Log is cleared last so that only the test's own
// actions show in it.
class ListTest : public DialogTest {
protected:
    HWND open()
    {
        HWND d = open_modeless("LISTDLG");
        for (int id : {IDC_T_LIST, IDC_T_MULTI, IDC_T_EXT})
            fill(d, id, {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"});
        Log.clear();
        return d;
    }
};

}  // namespace

TEST_F(ListTest, ProgramMessagesChangeTheListSilently)
{
    HWND d = open();
    // The cases build on each other, so their order is part of the test. After the delete, Q holds
    // bass, Organ, Pad, Harp: "PAD" is found at 2, and a search for "organ" starting after 2 looks
    // at 3, wraps, and finds 1. In M, index -1 selects all 6 items, and clearing item 0 leaves 5.
    const int Q = IDC_T_QUIET, L = IDC_T_LIST, M = IDC_T_MULTI;
    struct Case {
        const char* what;
        int id;
        UINT msg;
        WPARAM wp;
        // Carries a string pointer, an index or item data, depending on the message. The item data
        // case uses a value wider than 32 bits, so a list that kept only an int would fail it.
        LPARAM lp;
        LRESULT want;
        const char* items;  // null: unchanged, not checked
    } cases[] = {
        {"sorted add", Q, LB_ADDSTRING, 0, (LPARAM) "Pad", 0, "Pad"},
        {"sorted add before", Q, LB_ADDSTRING, 0, (LPARAM) "bass", 0, "bass,Pad"},
        {"sorted add between", Q, LB_ADDSTRING, 0, (LPARAM) "Organ", 1, "bass,Organ,Pad"},
        {"insert ignores sorting", Q, LB_INSERTSTRING, 0, (LPARAM) "Zither", 0,
         "Zither,bass,Organ,Pad"},
        {"insert at the end", Q, LB_INSERTSTRING, (WPARAM)-1, (LPARAM) "Harp", 4,
         "Zither,bass,Organ,Pad,Harp"},
        {"insert past the end", Q, LB_INSERTSTRING, 9, (LPARAM) "X", LB_ERR, nullptr},
        {"delete", Q, LB_DELETESTRING, 0, 0, 4, "bass,Organ,Pad,Harp"},
        {"delete no such item", Q, LB_DELETESTRING, 7, 0, LB_ERR, "bass,Organ,Pad,Harp"},
        {"count", Q, LB_GETCOUNT, 0, 0, 4, nullptr},
        {"text length", Q, LB_GETTEXTLEN, 1, 0, 5, nullptr},
        {"text length no such item", Q, LB_GETTEXTLEN, 4, 0, LB_ERR, nullptr},
        {"find exact, any case", Q, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "PAD", 2, nullptr},
        {"find exact wraps after start", Q, LB_FINDSTRINGEXACT, 2, (LPARAM) "organ", 1, nullptr},
        {"find exact is not a prefix match", Q, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "Pa",
         LB_ERR, nullptr},
        {"item data", Q, LB_SETITEMDATA, 2, (LPARAM)0x1234567890LL, TRUE, nullptr},
        {"item data back", Q, LB_GETITEMDATA, 2, 0, (LRESULT)0x1234567890LL, nullptr},
        {"item data starts at 0", Q, LB_GETITEMDATA, 1, 0, 0, nullptr},
        {"item data no such item", Q, LB_SETITEMDATA, 9, 5, LB_ERR, nullptr},
        {"select in a single list", L, LB_SETCURSEL, 3, 0, 3, nullptr},
        {"selected?", L, LB_GETSEL, 3, 0, 1, nullptr},
        {"not selected?", L, LB_GETSEL, 2, 0, 0, nullptr},
        {"select no such item", L, LB_SETCURSEL, 9, 0, LB_ERR, nullptr},
        {"then nothing is selected", L, LB_GETCURSEL, 0, 0, LB_ERR, nullptr},
        {"a single list has no selection count", L, LB_GETSELCOUNT, 0, 0, LB_ERR, nullptr},
        {"nor LB_SETSEL", L, LB_SETSEL, TRUE, 1, LB_ERR, nullptr},
        {"multiple: set one", M, LB_SETSEL, TRUE, 4, 0, nullptr},
        {"multiple: set all", M, LB_SETSEL, TRUE, -1, 0, nullptr},
        {"multiple: count", M, LB_GETSELCOUNT, 0, 0, 6, nullptr},
        {"multiple: clear one", M, LB_SETSEL, FALSE, 0, 0, nullptr},
        {"multiple: no such item", M, LB_SETSEL, TRUE, 6, LB_ERR, nullptr},
        {"multiple: no LB_SETCURSEL", M, LB_SETCURSEL, 1, 0, LB_ERR, nullptr},
        {"multiple: cur is the focus item", M, LB_GETCURSEL, 0, 0, 0, nullptr},
        {"multiple: count after", M, LB_GETSELCOUNT, 0, 0, 5, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The return value is checked before the contents, since reading the contents sends
        // further messages to the same list.
        EXPECT_EQ(lb(d, c.id, c.msg, c.wp, c.lp), c.want);
        if (c.items) {
            EXPECT_EQ(items_of(d, c.id), c.items);
        }
    }
    // Adding, deleting and selecting by message must not look like a user's choice: notifications
    // are for clicks and keys.
    EXPECT_EQ(notes(d), std::vector<std::string>{}) << "the program's changes send nothing";

    // Deleting keeps the selection on its item; deleting the selected item clears it.
    lb(d, L, LB_SETCURSEL, 3);
    lb(d, L, LB_DELETESTRING, 0);
    // Delta was item 3 and is item 2 once Alpha is gone, so the index moves while the selection
    // stays on the same text. The next delete removes Delta itself, which leaves nothing selected.
    EXPECT_EQ(lb(d, L, LB_GETCURSEL), 2);
    lb(d, L, LB_DELETESTRING, 2);
    EXPECT_EQ(lb(d, L, LB_GETCURSEL), LB_ERR);
    // LB_GETSELITEMS fills only the room it is given.
    int two[3] = {-7, -7, -7};
    // Items 1 to 5 are still selected in M from the cases above. With room for two, 1 and 2 are
    // written, and the -7 in the third place shows that nothing was written beyond.
    EXPECT_EQ(lb(d, M, LB_GETSELITEMS, 2, (LPARAM)two), 2);
    EXPECT_EQ(two[0], 1);
    EXPECT_EQ(two[1], 2);
    EXPECT_EQ(two[2], -7);
    lb(d, M, LB_RESETCONTENT);
    EXPECT_EQ(lb(d, M, LB_GETCOUNT), 0);
    EXPECT_EQ(lb(d, M, LB_GETSELCOUNT), 0);
    EXPECT_EQ(notes(d), std::vector<std::string>{});
}

TEST_F(ListTest, ClicksAndKeysSelectAndReport)
{
    HWND d = open();
    const int L = IDC_T_LIST, M = IDC_T_MULTI, E = IDC_T_EXT;
    // The text holds the control's id and the notification code: 1 is LBN_SELCHANGE and 2 is
    // LBN_DBLCLK, which follows the selection change of the same click.
    const std::string sel_L = "WM_COMMAND 170 1", sel_M = "WM_COMMAND 171 1",
                      sel_E = "WM_COMMAND 172 1";
    // Each case starts from the selection and focus the one before it left. In the extended list a
    // click on 1 sets the anchor, Shift+Down gives 1 and 2, and Shift+End gives 1 to 5. Ctrl+Up
    // moves only the focus, to 4, Ctrl+Space takes 4 out, and a plain Up drops the rest and
    // selects 3.
    struct Case {
        const char* what;
        int id;
        // Must return TRUE for the case to pass. A case that expects a refusal negates the result,
        // as the click on item 6 does, one past the last.
        std::function<BOOL()> act;
        std::vector<std::string> want;
        // An empty string skips the check. Page Down uses it, because where it lands depends on
        // how many rows fit in the list.
        std::string state;
    } cases[] = {
        {"click", L, [&] { return UiListClick(d, L, 2); }, {sel_L}, "cur=2"},
        {"click the same item again reports again",
         L,
         [&] { return UiListClick(d, L, 2); },
         {sel_L},
         "cur=2"},
        {"down", L, [&] { return UiKeyEx(d, VK_DOWN, 0, UIKEY_TAP); }, {sel_L}, "cur=3"},
        {"up", L, [&] { return UiKeyEx(d, VK_UP, 0, UIKEY_TAP); }, {sel_L}, "cur=2"},
        {"end", L, [&] { return UiKeyEx(d, VK_END, 0, UIKEY_TAP); }, {sel_L}, "cur=5"},
        {"down at the end moves nothing",
         L,
         [&] { return UiKeyEx(d, VK_DOWN, 0, UIKEY_TAP); },
         {},
         "cur=5"},
        {"home", L, [&] { return UiKeyEx(d, VK_HOME, 0, UIKEY_TAP); }, {sel_L}, "cur=0"},
        {"page down", L, [&] { return UiKeyEx(d, VK_NEXT, 0, UIKEY_TAP); }, {sel_L}, ""},
        {"page up back to the top",
         L,
         [&] { return UiKeyEx(d, VK_PRIOR, 0, UIKEY_TAP); },
         {sel_L},
         "cur=0"},
        {"space in a single list",
         L,
         [&] { return UiKeyEx(d, VK_SPACE, 0, UIKEY_TAP); },
         {},
         "cur=0"},
        {"double click",
         L,
         [&] { return UiListDoubleClick(d, L, 4); },
         {sel_L, "WM_COMMAND 170 2"},
         "cur=4"},
        {"no such item", L, [&] { return !UiListClick(d, L, 6); }, {}, "cur=4"},

        {"multiple: click toggles on",
         M,
         [&] { return UiListClick(d, M, 1); },
         {sel_M},
         "sel=1 cur=1"},
        {"multiple: another", M, [&] { return UiListClick(d, M, 3); }, {sel_M}, "sel=1,3 cur=3"},
        {"multiple: click toggles off",
         M,
         [&] { return UiListClick(d, M, 1); },
         {sel_M},
         "sel=3 cur=1"},
        {"multiple: arrows move only the focus",
         M,
         [&] { return UiKeyEx(d, VK_DOWN, 0, UIKEY_TAP); },
         {},
         "sel=3 cur=2"},
        {"multiple: space toggles the focus item",
         M,
         [&] { return UiKeyEx(d, VK_SPACE, 0, UIKEY_TAP); },
         {sel_M},
         "sel=2,3 cur=2"},
        {"multiple: double click",
         M,
         [&] { return UiListDoubleClick(d, M, 5); },
         {sel_M, "WM_COMMAND 171 2"},
         "sel=2,3,5 cur=5"},

        {"extended: click selects one",
         E,
         [&] { return UiListClick(d, E, 1); },
         {sel_E},
         "sel=1 cur=1"},
        {"extended: shift+down extends",
         E,
         [&] { return UiKeyEx(d, VK_DOWN, MOD_SHIFT, UIKEY_TAP); },
         {sel_E},
         "sel=1,2 cur=2"},
        {"extended: shift+end extends to the end",
         E,
         [&] { return UiKeyEx(d, VK_END, MOD_SHIFT, UIKEY_TAP); },
         {sel_E},
         "sel=1,2,3,4,5 cur=5"},
        {"extended: ctrl+up moves only the focus",
         E,
         [&] { return UiKeyEx(d, VK_UP, MOD_CONTROL, UIKEY_TAP); },
         {},
         "sel=1,2,3,4,5 cur=4"},
        {"extended: ctrl+space toggles",
         E,
         [&] { return UiKeyEx(d, VK_SPACE, MOD_CONTROL, UIKEY_TAP); },
         {sel_E},
         "sel=1,2,3,5 cur=4"},
        {"extended: a plain arrow selects one",
         E,
         [&] { return UiKeyEx(d, VK_UP, 0, UIKEY_TAP); },
         {sel_E},
         "sel=3 cur=3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log.clear();
        EXPECT_TRUE(c.act());
        EXPECT_EQ(notes(d), c.want);
        if (!c.state.empty()) {
            EXPECT_EQ(state(d, c.id), c.state);
        }
        // The key cases name only the dialog and not a list, so they reach the right one only
        // because the click before them left the focus there.
        EXPECT_EQ(GetFocus(), GetDlgItem(d, c.id)) << "the list has the focus";
    }
}

TEST_F(ListTest, ListsWithoutNotifyStaySilentAndDisabledListsTakeNothing)
{
    HWND d = open();
    // The list sorts them to a, b, c, so the item at index 2 is "c" although it is also the last
    // one added.
    fill(d, IDC_T_QUIET, {"b", "a", "c"});
    EXPECT_TRUE(UiListClick(d, IDC_T_QUIET, 2));
    EXPECT_EQ(lb(d, IDC_T_QUIET, LB_GETCURSEL), 2);
    EXPECT_EQ(text_of(d, IDC_T_QUIET, 2), "c");
    // Neither the selection change nor the double click may be reported without LBS_NOTIFY, yet
    // the selection itself still moves, here to 0.
    EXPECT_TRUE(UiListDoubleClick(d, IDC_T_QUIET, 0));
    EXPECT_EQ(lb(d, IDC_T_QUIET, LB_GETCURSEL), 0);
    EXPECT_EQ(notes(d), std::vector<std::string>{});

    std::string on = ::testing::TempDir() + "list_on.png",
                off = ::testing::TempDir() + "list_off.png";
    ASSERT_TRUE(UiGrab(GetDlgItem(d, IDC_T_LIST), on.c_str()));
    EnableWindow(GetDlgItem(d, IDC_T_LIST), FALSE);
    ASSERT_TRUE(UiGrab(GetDlgItem(d, IDC_T_LIST), off.c_str()));
    // Reads a whole file as raw bytes; the default-made second iterator stands for the end of the
    // stream.
    auto bytes = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    EXPECT_NE(bytes(on), bytes(off)) << "a disabled list looks different (grey)";
    EXPECT_FALSE(UiListClick(d, IDC_T_LIST, 1));
    // Nothing had been selected in this list before, so LB_ERR shows that the refused click left
    // no selection behind.
    EXPECT_EQ(lb(d, IDC_T_LIST, LB_GETCURSEL), LB_ERR);
    EXPECT_EQ(notes(d), std::vector<std::string>{});
    // IDC_T_EDIT belongs to TESTDLG and does not exist in this dialog, while IDOK exists but is a
    // button; both must be refused.
    EXPECT_FALSE(UiListClick(d, IDC_T_EDIT, 0)) << "no such list";
    EXPECT_FALSE(UiListClick(d, IDOK, 0)) << "not a list";
}

TEST_F(ListTest, TopIndexAndScrollingToTheSelection)
{
    // Set from WM_INITDIALOG, before the list is shown: it holds once it is.
    Dlg_hook = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        // The items are added in the hook and not by open(), whose six items would come too late
        // for a top index set during WM_INITDIALOG.
        if (msg != WM_INITDIALOG)
            return 0;
        for (int i = 0; i < 40; ++i) {
            char b[16];
            std::snprintf(b, sizeof b, "Item %02d", i);
            SendDlgItemMessage(dlg, IDC_T_LIST, LB_ADDSTRING, 0, (LPARAM)b);
        }
        SendDlgItemMessage(dlg, IDC_T_LIST, LB_SETTOPINDEX, 12, 0);
        return 0;
    };
    HWND d = open_modeless("LISTDLG");
    EXPECT_EQ(lb(d, IDC_T_LIST, LB_GETTOPINDEX), 12);
    // The 40 items have the indexes 0 to 39, so 40 is the first invalid one. LB_SETTOPINDEX
    // returns 0 on success, not the new top index.
    EXPECT_EQ(lb(d, IDC_T_LIST, LB_SETTOPINDEX, 40), LB_ERR);
    EXPECT_EQ(lb(d, IDC_T_LIST, LB_SETTOPINDEX, 3), 0);
    EXPECT_EQ(lb(d, IDC_T_LIST, LB_GETTOPINDEX), 3);
    // Selecting an item below the view scrolls it into view.
    lb(d, IDC_T_LIST, LB_SETCURSEL, 30);
    // Item 30 is visible only if the top is at most 30. A top of 21 or more means that the view
    // moved down just far enough for a list of up to ten rows, whose exact number depends on the
    // font.
    int top = (int)lb(d, IDC_T_LIST, LB_GETTOPINDEX);
    EXPECT_GT(top, 20);
    EXPECT_LE(top, 30);
    // The user's End key too; and a click on a hidden item scrolls to it first.
    SetFocus(GetDlgItem(d, IDC_T_LIST));
    // Home gives a known start, with item and view at 0, before End is tried.
    UiKeyEx(d, VK_HOME, 0, UIKEY_TAP);
    EXPECT_EQ(lb(d, IDC_T_LIST, LB_GETTOPINDEX), 0);
    UiKeyEx(d, VK_END, 0, UIKEY_TAP);
    // With item 39 in view a top above 30 allows for nine rows at most.
    EXPECT_GT(lb(d, IDC_T_LIST, LB_GETTOPINDEX), 30);
    EXPECT_EQ(lb(d, IDC_T_LIST, LB_GETCURSEL), 39);
    // Item 2 is far above the view at this point, so the click can only land on it after the list
    // has scrolled back up.
    EXPECT_TRUE(UiListClick(d, IDC_T_LIST, 2));
    EXPECT_EQ(lb(d, IDC_T_LIST, LB_GETCURSEL), 2);
    EXPECT_LE(lb(d, IDC_T_LIST, LB_GETTOPINDEX), 2);
}

TEST_F(ListTest, AListShowsWholeRowsUnlessToldNotTo)
{
    HWND d = open();
    RECT whole, exact;
    // Both lists are 80 by 40 units in the template, so any difference in height comes from
    // LBS_NOINTEGRALHEIGHT, which IDC_T_QUIET lacks.
    GetWindowRect(GetDlgItem(d, IDC_T_QUIET), &whole);
    GetWindowRect(GetDlgItem(d, IDC_T_TALL), &exact);
    HDC dc = GetDC(GetDlgItem(d, IDC_T_QUIET));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(GetDlgItem(d, IDC_T_QUIET), dc);
    int h_whole = whole.bottom - whole.top, h_exact = exact.bottom - exact.top;
    EXPECT_LT(h_whole, h_exact) << "cut to whole rows";
    // The cut must stay below two text heights in the font of the device context, which leaves
    // some slack if a row is a little higher than its text.
    EXPECT_GT(h_whole, h_exact - 2 * tm.tmHeight) << "by less than a row";
    EXPECT_EQ(whole.right - whole.left, exact.right - exact.left);
}

TEST_F(ListTest, EnterAndEscapeInAListStillReachTheDialog)
{
    HWND d = open();
    SetFocus(GetDlgItem(d, IDC_T_LIST));
    Log.clear();
    // A list handles the arrow keys and Space itself but must leave these two to the dialog, where
    // Enter gives the default button's id 1 and Escape gives 2. The first command does not close
    // the dialog, so the second key still finds it open.
    UiKeyEx(d, VK_RETURN, 0, UIKEY_TAP);
    UiKeyEx(d, VK_ESCAPE, 0, UIKEY_TAP);
    EXPECT_EQ(notes(d), (std::vector<std::string>{"WM_COMMAND 1 0", "WM_COMMAND 2 0"}));
}

namespace {

// Takes the reading function as a parameter, so the screen and a fresh grab come back in the same
// form and can be compared. The capacity is passed in pixels, not bytes. An empty vector means
// that the reading failed.
std::vector<DWORD> pixels(BOOL (*grab)(HWND, int*, int*, DWORD*, int), HWND h)
{
    std::vector<DWORD> px(512 * 512);
    int w = 0, ht = 0;
    if (!grab(h, &w, &ht, px.data(), (int)px.size()))
        return {};
    // Cuts the buffer to the pixels in use; otherwise the unused zeros would count in the
    // comparison, and a picture would never be empty.
    px.resize((size_t)w * ht);
    return px;
}

}  // namespace

// What the screen shows of a list after each click and key is the list as it
// stands: the selection and the focus rectangle are painted at once.
TEST_F(ListTest, EveryChangeOfSelectionAndFocusIsPaintedAtOnce)
{
    HWND d = open();
    // Cases on the same list continue from each other: Down and End start at the clicked item, and
    // Space toggles the item the focus has just moved to. The last one needs its click first, to
    // set the focus and the anchor for Shift+Down.
    struct Case {
        const char* what;
        int id;
        std::function<BOOL()> act;
    } cases[] = {
        {"click", IDC_T_LIST, [&] { return UiListClick(d, IDC_T_LIST, 2); }},
        {"down", IDC_T_LIST, [&] { return UiKeyEx(d, VK_DOWN, 0, UIKEY_TAP); }},
        {"end", IDC_T_LIST, [&] { return UiKeyEx(d, VK_END, 0, UIKEY_TAP); }},
        {"multiple: click", IDC_T_MULTI, [&] { return UiListClick(d, IDC_T_MULTI, 1); }},
        {"multiple: the focus moves alone", IDC_T_MULTI,
         [&] { return UiKeyEx(d, VK_DOWN, 0, UIKEY_TAP); }},
        {"multiple: space", IDC_T_MULTI, [&] { return UiKeyEx(d, VK_SPACE, 0, UIKEY_TAP); }},
        {"extended: shift+down", IDC_T_EXT,
         [&] { return UiListClick(d, IDC_T_EXT, 0) && UiKeyEx(d, VK_DOWN, MOD_SHIFT, UIKEY_TAP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND list = GetDlgItem(d, c.id);
        std::vector<DWORD> before = pixels(UiScreenPixels, list);
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(c.act());
        // The screen is read first, before the second grab, so nothing that grab does can make up
        // for a repaint the action left out.
        std::vector<DWORD> shown = pixels(UiScreenPixels, list);
        std::vector<DWORD> now = pixels(UiGrabPixels, list);
        ASSERT_FALSE(now.empty());
        // Without this check an action with no visible effect would pass, since the screen and the
        // list would agree anyway.
        EXPECT_NE(now, before) << "the action changed nothing to see";
        // Compared inside EXPECT_TRUE, so a failure prints the message and not the contents of two
        // pixel vectors.
        EXPECT_TRUE(shown == now) << "the screen still shows the list as it was";
    }
}
