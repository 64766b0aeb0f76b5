// listview_test.cpp — the report-style list view in its virtual mode: rows
// asked of the dialog only as they are shown, the user's clicks and keys
// choosing rows and reported, and the program's messages silent.
#include <set>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/commctrl.h"

namespace {

LRESULT lv(HWND d, int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    return SendDlgItemMessage(d, id, msg, wp, lp);
}

class ListViewTest : public DialogTest {
protected:
    std::set<int> asked;            // rows the list asked for
    std::vector<std::string> told;  // "changed 3", "click 2", "dblclk 2", "key 46"
    HWND open(int rows)
    {
        Dlg_hook = [this](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
            if (msg != WM_NOTIFY)
                return 0;
            NMHDR* h = (NMHDR*)lp;
            switch (h->code) {
            case LVN_GETDISPINFO: {
                LVITEM& it = ((NMLVDISPINFO*)h)->item;
                asked.insert(it.iItem);
                snprintf(it.pszText, (size_t)it.cchTextMax, "row %d col %d", it.iItem, it.iSubItem);
                return TRUE;
            }
            case LVN_ITEMCHANGED:
                told.push_back("changed " + std::to_string(((NMLISTVIEW*)h)->iItem));
                return TRUE;
            case NM_CLICK:
                told.push_back("click " + std::to_string(((NMITEMACTIVATE*)h)->iItem));
                return TRUE;
            case NM_DBLCLK:
                told.push_back("dblclk " + std::to_string(((NMITEMACTIVATE*)h)->iItem));
                return TRUE;
            case LVN_KEYDOWN:
                told.push_back("key " + std::to_string(((NMLVKEYDOWN*)h)->wVKey));
                return TRUE;
            }
            return 0;
        };
        HWND d = open_modeless("VIEWDLG");
        for (int id : {IDC_T_VIEW, IDC_T_VIEW1}) {
            const char* titles[] = {"Name", "Kind", "Model"};
            for (int c = 0; c < 3; ++c) {
                LVCOLUMN col{};
                col.mask = LVCF_TEXT | LVCF_WIDTH;
                col.pszText = (LPSTR)titles[c];
                col.cx = 100;
                lv(d, id, LVM_INSERTCOLUMN, (WPARAM)c, (LPARAM)&col);
            }
            lv(d, id, LVM_SETITEMCOUNT, (WPARAM)rows);
        }
        return d;
    }
    static std::string chosen(HWND d, int id)
    {
        std::string out;
        for (int i = -1; (i = (int)lv(d, id, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;)
            out += (out.empty() ? "" : ",") + std::to_string(i);
        return out;
    }
    static std::string shown(HWND d, int row, int col)
    {
        char buf[64] = "";
        UiListViewText(d, IDC_T_VIEW, row, col, buf, sizeof buf);
        return buf;
    }
};

}  // namespace

TEST_F(ListViewTest, OnlyTheRowsShownAreAskedForHoweverLongTheList)
{
    HWND d = open(100000);
    EXPECT_EQ(lv(d, IDC_T_VIEW, LVM_GETITEMCOUNT), 100000);
    harness::grab(d);  // painted as the screen paints it
    int first = -1;
    const int rows = UiListViewShown(d, IDC_T_VIEW, &first);
    ASSERT_GT(rows, 2);
    EXPECT_EQ(first, 0);
    ASSERT_FALSE(asked.empty());
    EXPECT_LE(*asked.rbegin(), rows);  // the rows on screen, and the one cut off below
    EXPECT_EQ(shown(d, -1, 1), "Kind");
    EXPECT_EQ(shown(d, 7, 2), "row 7 col 2");
    // Far down, only the rows there.
    asked.clear();
    lv(d, IDC_T_VIEW, LVM_ENSUREVISIBLE, 99999);
    harness::grab(d);
    ASSERT_FALSE(asked.empty());
    // The rows there, and at most a few the view measures its rows by.
    EXPECT_LE(asked.size(), (size_t)rows + 3);
    EXPECT_EQ(*asked.rbegin(), 99999);
    EXPECT_GE(lv(d, IDC_T_VIEW, LVM_GETTOPINDEX), 99999 - rows);
}

TEST_F(ListViewTest, ClicksAndKeysChooseRowsAndAreReported)
{
    HWND d = open(50);
    struct Step {
        const char* what;
        int row;  // -1: a key instead
        UINT mods;
        int vk;
        const char* chosen;
        std::vector<std::string> told;
    };
    const Step steps[] = {
        {"click", 2, 0, 0, "2", {"changed 2", "click 2"}},
        {"shift+click", 5, MOD_SHIFT, 0, "2,3,4,5", {"changed 5", "click 5"}},
        {"ctrl+click", 3, MOD_CONTROL, 0, "2,4,5", {"changed 3", "click 3"}},
        {"the same click again", 3, 0, 0, "3", {"changed 3", "click 3"}},
        {"down", -1, 0, VK_DOWN, "4", {"changed 4"}},
        {"shift+down", -1, MOD_SHIFT, VK_DOWN, "4,5", {"changed 5"}},
        {"end", -1, 0, VK_END, "49", {"changed 49"}},
        {"down at the end: nothing changes", -1, 0, VK_DOWN, "49", {}},
        {"ctrl+a", -1, MOD_CONTROL, 'A', "", {"changed 49"}},
        {"delete", -1, 0, VK_DELETE, "", {"key 46"}},
    };
    for (const Step& s : steps) {
        told.clear();
        if (s.row >= 0)
            ASSERT_TRUE(UiListViewClick(d, IDC_T_VIEW, s.row, s.mods)) << s.what;
        else
            ASSERT_TRUE(UiKeyEx(GetDlgItem(d, IDC_T_VIEW), s.vk, s.mods, UIKEY_TAP)) << s.what;
        harness::settle();
        if (std::string(s.what) == "ctrl+a" || std::string(s.what) == "delete")
            EXPECT_EQ(lv(d, IDC_T_VIEW, LVM_GETSELECTEDCOUNT), 50) << s.what;
        else
            EXPECT_EQ(chosen(d, IDC_T_VIEW), s.chosen) << s.what;
        EXPECT_EQ(told, s.told) << s.what;
    }
    // A press on one of the rows chosen keeps them all (it may start a drag);
    // let go without a drag, that row alone is chosen.
    told.clear();
    ASSERT_TRUE(UiListViewDoubleClick(d, IDC_T_VIEW, 7));
    EXPECT_EQ(told, (std::vector<std::string>{"click 7", "changed 7", "dblclk 7"}));
    EXPECT_EQ(chosen(d, IDC_T_VIEW), "7");
    // One row at most in a single-selection list, whatever keys are held.
    ASSERT_TRUE(UiListViewClick(d, IDC_T_VIEW1, 1, 0));
    ASSERT_TRUE(UiListViewClick(d, IDC_T_VIEW1, 3, MOD_CONTROL));
    ASSERT_TRUE(UiListViewClick(d, IDC_T_VIEW1, 4, MOD_SHIFT));
    EXPECT_EQ(chosen(d, IDC_T_VIEW1), "4");
}

TEST_F(ListViewTest, TheProgramsChangesAreSilentAndANewCountStartsAgain)
{
    HWND d = open(20);
    LVITEM it{};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    told.clear();
    EXPECT_TRUE(lv(d, IDC_T_VIEW, LVM_SETITEMSTATE, 4, (LPARAM)&it));
    EXPECT_TRUE(lv(d, IDC_T_VIEW, LVM_SETITEMSTATE, 9, (LPARAM)&it));
    EXPECT_EQ(chosen(d, IDC_T_VIEW), "4,9");
    EXPECT_EQ(lv(d, IDC_T_VIEW, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 9);
    EXPECT_EQ(lv(d, IDC_T_VIEW, LVM_GETITEMSTATE, 4, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED);
    EXPECT_FALSE(lv(d, IDC_T_VIEW, LVM_SETITEMSTATE, 20, (LPARAM)&it));  // no such row
    it.state = 0;
    EXPECT_TRUE(lv(d, IDC_T_VIEW, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&it));
    EXPECT_EQ(chosen(d, IDC_T_VIEW), "");
    EXPECT_TRUE(told.empty());
    it.state = LVIS_SELECTED;
    lv(d, IDC_T_VIEW, LVM_SETITEMSTATE, 3, (LPARAM)&it);
    lv(d, IDC_T_VIEW, LVM_SETITEMCOUNT, 5);
    EXPECT_EQ(chosen(d, IDC_T_VIEW), "");
    EXPECT_EQ(lv(d, IDC_T_VIEW, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), -1);
    EXPECT_FALSE(UiListViewClick(d, IDC_T_VIEW, 5, 0));  // beyond the new count
    EXPECT_TRUE(told.empty());
}
