// controls_test.cpp — what each control sends when the user acts on it, that
// the program's own changes send nothing, and the control messages.
#include <cstring>

#include "dialog_fixture.h"

namespace {

HWND item(HWND d, int id) { return GetDlgItem(d, id); }

// The string travels as the LPARAM, so the same helper passes text in and takes it out:
// CB_GETLBTEXT below writes through this pointer, and then the caller must hand over a real
// writable buffer despite the const.
LRESULT cb(HWND d, int id, UINT msg, WPARAM wp = 0, const char* text = nullptr)
{
    return SendDlgItemMessage(d, id, msg, wp, (LPARAM)text);
}

// Appends without clearing, so the indexes hold only on a freshly opened dialog: "Delay" is then 2
// in the drop-down and "Strings" is 1 in the simple combo.
void fill_combos(HWND d)
{
    for (const char* s : {"Chorus 1", "Chorus 2", "Delay"})
        cb(d, IDC_T_DROPDOWN, CB_ADDSTRING, 0, s);
    for (const char* s : {"Piano", "Strings", "Brass"})
        cb(d, IDC_T_SIMPLE, CB_ADDSTRING, 0, s);
}

}  // namespace

// The cases run in table order on one dialog, and some lean on the one before: "same choice again"
// expects silence only because the previous case already chose item 2.
TEST_F(DialogTest, UserActionsSendTheirNotifications)
{
    HWND d = open_modeless();
    fill_combos(d);
    // Each wanted string is the message, then for WM_COMMAND the control's id and notification
    // code, for a scroll the SB_ code and position. A bar closes each action with SB_ENDSCROLL
    // (8), and a thumb drag sends the track (5) and the final position (4) before it. Typing "ab"
    // gives EN_SETFOCUS (256) once, then EN_UPDATE (1024) and EN_CHANGE (768) for each letter.
    struct Case {
        const char* what;
        std::function<BOOL()> act;
        std::vector<std::string> want;
    } cases[] = {
        {"push button", [&] { return UiClick(d, IDC_T_APPLY); }, {"WM_COMMAND 111 0"}},
        {"check box", [&] { return UiClick(d, IDC_T_CHECK); }, {"WM_COMMAND 109 0"}},
        {"plain check box", [&] { return UiClick(d, IDC_T_PLAINCHECK); }, {"WM_COMMAND 110 0"}},
        {"radio", [&] { return UiClick(d, IDC_T_R2); }, {"WM_COMMAND 105 0"}},
        {"line",
         [&] { return UiScroll(d, IDC_T_HSCROLL, SB_LINEDOWN, 0); },
         {"WM_HSCROLL 1 0", "WM_HSCROLL 8 0"}},
        {"page",
         [&] { return UiScroll(d, IDC_T_HSCROLL, SB_PAGEUP, 0); },
         {"WM_HSCROLL 2 0", "WM_HSCROLL 8 0"}},
        {"bottom",
         [&] { return UiScroll(d, IDC_T_VSCROLL, SB_BOTTOM, 0); },
         {"WM_VSCROLL 7 0", "WM_VSCROLL 8 0"}},
        {"thumb",
         [&] { return UiScroll(d, IDC_T_VSCROLL, SB_THUMBTRACK, 30); },
         {"WM_VSCROLL 5 30", "WM_VSCROLL 4 30", "WM_VSCROLL 8 0"}},
        {"combo choice", [&] { return UiComboSelect(d, IDC_T_DROPDOWN, 2); }, {"WM_COMMAND 130 1"}},
        {"same choice again", [&] { return UiComboSelect(d, IDC_T_DROPDOWN, 2); }, {}},
        {"simple combo", [&] { return UiComboSelect(d, IDC_T_SIMPLE, 1); }, {"WM_COMMAND 131 1"}},
        {"typing in a combo", [&] { return UiType(d, IDC_T_DROPDOWN, "xy"); }, {}},
        {"typing in the edit",
         [&] { return UiType(d, IDC_T_EDIT, "ab"); },
         {"WM_COMMAND 140 256", "WM_COMMAND 140 1024", "WM_COMMAND 140 768", "WM_COMMAND 140 1024",
          "WM_COMMAND 140 768"}},
        {"disabled button", [&] { return !UiClick(d, IDC_T_OFF); }, {}},
        {"a static", [&] { return !UiClick(d, IDC_T_LEFT); }, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Focus is parked on Apply before the log is cleared. Otherwise the case after the edit
        // one would also record the edit losing the focus, and the edit case might not start with
        // its focus notification.
        SetFocus(item(d, IDC_T_APPLY));
        Log.clear();
        // Cases where the control must refuse the action negate the result in their lambda, so
        // TRUE means "as expected" for the whole table.
        EXPECT_TRUE(c.act());
        EXPECT_EQ(notes(d), c.want);
    }
    // The commands carry the control's handle.
    Log.clear();
    // The logged strings leave the handle out, so lParam is checked separately here.
    UiClick(d, IDC_T_APPLY);
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.back().lp, (LPARAM)item(d, IDC_T_APPLY));
}

TEST_F(DialogTest, ButtonsChangeThemselvesOnlyWhenAutomatic)
{
    HWND d = open_modeless();
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_R1) + IsDlgButtonChecked(d, IDC_T_R2) +
                  IsDlgButtonChecked(d, IDC_T_R3),
              0u)
        << "a group may show none checked";
    // S1 belongs to another radio group and is set only as a witness: the clicks on R3 and R1 that
    // follow must not clear it.
    CheckDlgButton(d, IDC_T_S1, BST_CHECKED);
    // R3 goes first so that the click on R1 has a checked neighbour to uncheck.
    UiClick(d, IDC_T_R3);
    UiClick(d, IDC_T_R1);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_R1), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_R3), 0u) << "the group unchecks";
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_S1), 1u) << "another group is left alone";
    UiClick(d, IDC_T_R1);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_R1), 1u) << "clicking a checked radio keeps it";
    UiClick(d, IDC_T_CHECK);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_CHECK), 1u);
    UiClick(d, IDC_T_CHECK);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_CHECK), 0u);
    UiClick(d, IDC_T_PLAINCHECK);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_PLAINCHECK), 0u)
        << "BS_CHECKBOX leaves it to the procedure";
}

TEST_F(DialogTest, TheProgramsOwnChangesSendNothing)
{
    HWND d = open_modeless();
    fill_combos(d);
    HWND h = item(d, IDC_T_HSCROLL);
    Log.clear();
    // The range has to come before the position, since a position is clamped to the current range.
    // SetScrollPos returns the previous position, hence 0 and not 64.
    SetScrollRange(h, SB_CTL, 0, 127, TRUE);
    EXPECT_EQ(SetScrollPos(h, SB_CTL, 64, TRUE), 0);
    CheckDlgButton(d, IDC_T_CHECK, BST_CHECKED);
    CheckRadioButton(d, IDC_T_R1, IDC_T_R3, IDC_T_R2);
    cb(d, IDC_T_DROPDOWN, CB_SETCURSEL, 1);
    cb(d, IDC_T_SIMPLE, CB_SETCURSEL, 2);
    SetDlgItemText(d, IDC_T_LEFT, "New text");
    // The text matches no item, yet the selection set three lines up must survive it: CB_GETCURSEL
    // still gives 1 below.
    SetDlgItemText(d, IDC_T_DROPDOWN, "typed");
    EnableWindow(item(d, IDC_T_APPLY), FALSE);
    ShowWindow(item(d, IDC_T_RIGHT), SW_HIDE);
    // One look at the log covers every change since it was cleared; the checks after it prove that
    // the changes did take effect and were not merely silent.
    EXPECT_TRUE(notes(d).empty());
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 64);
    EXPECT_EQ(UiScrollShown(d, IDC_T_HSCROLL), 64);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_T_R2), 1u);
    EXPECT_EQ(cb(d, IDC_T_DROPDOWN, CB_GETCURSEL), 1);
    EXPECT_FALSE(IsWindowVisible(item(d, IDC_T_RIGHT)));
    EXPECT_FALSE(UiClick(d, IDC_T_APPLY));

    // Only the edit tells of a text the program sets, and that clears the flag.
    UiType(d, IDC_T_EDIT, "x");
    // The typed letter raises the modify flag first, so that the later FALSE shows the program's
    // text clearing it.
    EXPECT_TRUE(SendDlgItemMessage(d, IDC_T_EDIT, EM_GETMODIFY, 0, 0));
    Log.clear();
    SetDlgItemText(d, IDC_T_EDIT, "Piano 1");
    // Only EN_CHANGE (768) comes here, without the EN_UPDATE (1024) that typing sends before it.
    EXPECT_EQ(notes(d), std::vector<std::string>{"WM_COMMAND 140 768"});
    EXPECT_FALSE(SendDlgItemMessage(d, IDC_T_EDIT, EM_GETMODIFY, 0, 0));
    char buf[32];
    GetDlgItemText(d, IDC_T_EDIT, buf, sizeof buf);
    EXPECT_STREQ(buf, "Piano 1");
}

TEST_F(DialogTest, ScrollBarShowsOnlyWhatTheProcedureSets)
{
    HWND d = open_modeless();
    HWND h = item(d, IDC_T_HSCROLL);
    SetScrollRange(h, SB_CTL, 0, 20, FALSE);
    SetScrollPos(h, SB_CTL, 10, FALSE);
    UiScroll(d, IDC_T_HSCROLL, SB_LINEDOWN, 0);
    UiScroll(d, IDC_T_HSCROLL, SB_THUMBPOSITION, 18);
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 10);
    EXPECT_EQ(UiScrollShown(d, IDC_T_HSCROLL), 10) << "the bar does not move by itself";

    // A procedure that follows the user moves it.
    Dlg_hook = [](HWND, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
        // Returning 0 marks the message as not handled by the hook, so only the horizontal bar's
        // messages are taken over.
        if (msg != WM_HSCROLL)
            return 0;
        HWND bar = (HWND)lp;
        int pos = GetScrollPos(bar, SB_CTL);
        // Codes without a case, such as SB_THUMBTRACK and SB_ENDSCROLL, leave pos as it was read,
        // so the SetScrollPos below writes the same position back.
        switch (LOWORD(wp)) {
        case SB_LINEDOWN:
            pos += 1;
            break;
        case SB_THUMBPOSITION:
            // The position arrives as an unsigned 16-bit word; the cast to short keeps a negative
            // one negative.
            pos = (short)HIWORD(wp);
            break;
        }
        SetScrollPos(bar, SB_CTL, pos, TRUE);
        return TRUE;
    };
    UiScroll(d, IDC_T_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(UiScrollShown(d, IDC_T_HSCROLL), 11);
    // The hook ignores the tracking message; the bar reaches 18 through the SB_THUMBPOSITION that
    // ends the drag.
    UiScroll(d, IDC_T_HSCROLL, SB_THUMBTRACK, 18);
    EXPECT_EQ(UiScrollShown(d, IDC_T_HSCROLL), 18);

    // Positions stay inside the range, also when the range shrinks.
    EXPECT_EQ(SetScrollPos(h, SB_CTL, 99, FALSE), 18);
    // 99 was clamped to the top of the range, 20, while the call itself returned the old position,
    // 18.
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 20);
    SetScrollRange(h, SB_CTL, 0, 5, FALSE);
    EXPECT_EQ(GetScrollPos(h, SB_CTL), 5);
    // Starting at -1 makes an output that was never written fail the checks below.
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(h, SB_CTL, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 5);
    EXPECT_EQ(SetScrollPos(item(d, IDC_T_EDIT), SB_CTL, 3, FALSE), 0) << "not a scroll bar";
}

TEST_F(DialogTest, ComboBoxMessages)
{
    HWND d = open_modeless();
    const int id = IDC_T_DROPDOWN;
    EXPECT_EQ(cb(d, id, CB_GETCURSEL), CB_ERR);
    EXPECT_EQ(cb(d, id, CB_ADDSTRING, 0, "Room 1"), 0);
    EXPECT_EQ(cb(d, id, CB_ADDSTRING, 0, "Hall 1"), 1);
    // Index -1 appends, while index 0 on the next line pushes the rest down, giving Plate, Room 1,
    // Hall 1, Delay. Index 9 lies past the end and is refused, so the count stays 4.
    EXPECT_EQ(cb(d, id, CB_INSERTSTRING, (WPARAM)-1, "Delay"), 2);
    EXPECT_EQ(cb(d, id, CB_INSERTSTRING, 0, "Plate"), 0);
    EXPECT_EQ(cb(d, id, CB_INSERTSTRING, 9, "Far"), CB_ERR);
    EXPECT_EQ(cb(d, id, CB_GETCOUNT), 4);
    EXPECT_EQ(cb(d, id, CB_FINDSTRING, (WPARAM)-1, "hall"), 2) << "a prefix, any case";
    EXPECT_EQ(cb(d, id, CB_FINDSTRINGEXACT, (WPARAM)-1, "HALL 1"), 2);
    EXPECT_EQ(cb(d, id, CB_FINDSTRINGEXACT, (WPARAM)-1, "Hall"), CB_ERR);
    // The search starts after the given item: from 2 it looks at 3, then wraps round to find Plate
    // at 0.
    EXPECT_EQ(cb(d, id, CB_FINDSTRING, 2, "Plate"), 0) << "searches on past the end";
    EXPECT_EQ(cb(d, id, CB_SETCURSEL, 2), 2);
    char buf[32];
    GetDlgItemText(d, id, buf, sizeof buf);
    EXPECT_STREQ(buf, "Hall 1") << "the edit field shows the selection";
    EXPECT_EQ(cb(d, id, CB_GETLBTEXTLEN, 3), 5);
    EXPECT_EQ(cb(d, id, CB_GETLBTEXT, 3, buf), 5);
    EXPECT_STREQ(buf, "Delay");
    // CB_DELETESTRING returns how many items remain. Without Plate the list is Room 1, Hall 1,
    // Delay, so the selected Hall 1 moves from 2 to 1.
    EXPECT_EQ(cb(d, id, CB_DELETESTRING, 0), 3);
    EXPECT_EQ(cb(d, id, CB_GETCURSEL), 1) << "the selection follows its item";
    EXPECT_EQ(cb(d, id, CB_DELETESTRING, 1), 2);
    EXPECT_EQ(cb(d, id, CB_GETCURSEL), CB_ERR) << "its item is gone";
    // Selects by prefix in any case; the list is now Room 1, Delay. This also gives the next call
    // a selection to lose: an index out of range returns CB_ERR and clears it.
    EXPECT_EQ(cb(d, id, CB_SELECTSTRING, (WPARAM)-1, "del"), 1);
    EXPECT_EQ(cb(d, id, CB_SETCURSEL, 7), CB_ERR);
    EXPECT_EQ(cb(d, id, CB_GETCURSEL), CB_ERR);
    cb(d, id, CB_RESETCONTENT);
    EXPECT_EQ(cb(d, id, CB_GETCOUNT), 0);
    EXPECT_EQ(UiComboSelect(d, id, 0), FALSE) << "nothing to choose";
}

TEST_F(DialogTest, EditLimitSelectionAndNumbers)
{
    HWND d = open_modeless();
    HWND e = item(d, IDC_T_EDIT);
    // The limit cuts what is typed: of seven letters the first five are kept.
    SendMessage(e, EM_LIMITTEXT, 5, 0);
    UiType(d, IDC_T_EDIT, "ABCDEFG");
    char buf[32];
    GetWindowText(e, buf, sizeof buf);
    EXPECT_STREQ(buf, "ABCDE");
    // The end is exclusive, so 1 to 3 covers "BC", and typing x turns ABCDE into AxDE. EM_GETSEL
    // packs the start in the low word and the end in the high word.
    SendMessage(e, EM_SETSEL, 1, 3);
    LRESULT sel = SendMessage(e, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), 1);
    EXPECT_EQ(HIWORD(sel), 3);
    UiType(d, IDC_T_EDIT, "x");
    GetWindowText(e, buf, sizeof buf);
    EXPECT_STREQ(buf, "AxDE") << "typing replaces the selection";
    // An end of -1 means the end of the text, reported back as the real length, 4.
    SendMessage(e, EM_SETSEL, 0, (LPARAM)-1);
    sel = SendMessage(e, EM_GETSEL, 0, 0);
    EXPECT_EQ(HIWORD(sel), 4);

    SetDlgItemInt(d, IDC_T_EDIT, (UINT)-12, TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ((int)GetDlgItemInt(d, IDC_T_EDIT, &ok, TRUE), -12);
    EXPECT_TRUE(ok);
    GetDlgItemInt(d, IDC_T_EDIT, &ok, FALSE);
    EXPECT_FALSE(ok) << "no sign without is_signed";
    // A trailing letter fails the whole conversion, even though the text starts with digits.
    SetDlgItemText(d, IDC_T_EDIT, "12a");
    GetDlgItemInt(d, IDC_T_EDIT, &ok, TRUE);
    EXPECT_FALSE(ok);
}

TEST_F(DialogTest, EditReportsLosingTheFocus)
{
    HWND d = open_modeless();
    // Activation may move the focus by itself, so it is finished before the log is used. The
    // edit's own EN_SETFOCUS is then cleared away, leaving only EN_KILLFOCUS (512) to be seen.
    SetActiveWindow(d);
    harness::settle();
    SetFocus(item(d, IDC_T_EDIT));
    Log.clear();
    SetFocus(item(d, IDC_T_APPLY));
    EXPECT_EQ(notes(d), std::vector<std::string>{"WM_COMMAND 140 512"});
    EXPECT_EQ(GetFocus(), item(d, IDC_T_APPLY));
}

TEST_F(DialogTest, TabOrderAndGroups)
{
    HWND d = open_modeless();
    // A null start asks for the first tab stop. From R1, Tab goes straight to the check box,
    // passing over R2 and R3, which are reached by moving within the group; that movement wraps at
    // both ends.
    HWND first = GetNextDlgTabItem(d, 0, FALSE);
    EXPECT_EQ(first, item(d, IDC_T_R1));
    EXPECT_EQ(GetNextDlgTabItem(d, first, FALSE), item(d, IDC_T_CHECK));
    EXPECT_EQ(GetNextDlgTabItem(d, first, TRUE), item(d, IDC_T_APPLY)) << "wraps; Off is disabled";
    EXPECT_EQ(GetNextDlgGroupItem(d, item(d, IDC_T_R3), FALSE), item(d, IDC_T_R1));
    EXPECT_EQ(GetNextDlgGroupItem(d, item(d, IDC_T_R1), TRUE), item(d, IDC_T_R3));
    EXPECT_EQ(GetDlgCtrlID(item(d, IDC_T_EDIT)), IDC_T_EDIT);
    EXPECT_EQ(GetParent(item(d, IDC_T_EDIT)), d);
    EXPECT_EQ(GetDlgItem(d, 9999), 0u);
    char buf[16];
    GetDlgItemText(d, IDC_T_LEFT, buf, sizeof buf);
    EXPECT_STREQ(buf, "Left &text") << "the text is kept as given";
}

TEST_F(DialogTest, ControlsGoWithTheirDialog)
{
    HWND d = open_modeless();
    // Taken while the dialog lives, because the checks below need the handle of a control that is
    // already gone.
    HWND e = item(d, IDC_T_EDIT);
    // The procedure destroys the dialog from a control's notification.
    Dlg_hook = [](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
        // The dialog dies inside its own button's notification, so control returns through a click
        // whose button no longer exists. The click must still report TRUE, and both handles must
        // be invalid before any message is pumped.
        if (msg == WM_COMMAND && LOWORD(wp) == IDC_T_APPLY)
            DestroyWindow(h);
        return 0;
    };
    EXPECT_TRUE(UiClick(d, IDC_T_APPLY));
    EXPECT_FALSE(IsWindow(d));
    EXPECT_FALSE(IsWindow(e));
    harness::settle();  // the widgets are deleted once it is safe
    EXPECT_EQ(SendMessage(e, WM_SETTEXT, 0, (LPARAM) "x"), 0);
}

namespace {

// Dispatches until the queue is empty, including messages posted by those it dispatches, so
// pending painting is done before pixels are compared.
void settle()
{
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
}

// Sets every kind of control of the test dialog to one state: lists refilled
// from scratch, a selection, a bar's position, a box, a label.
void set_state(HWND d, const char* const* names, int n, int sel, int pos, int check,
               const char* label)
{
    // Emptying the lists first makes the result independent of the earlier state. A sel of -1
    // leaves the combo with no selection.
    for (int id : {IDC_T_DROPDOWN, IDC_T_SIMPLE}) {
        cb(d, id, CB_RESETCONTENT);
        for (int i = 0; i < n; i++)
            cb(d, id, CB_INSERTSTRING, (WPARAM)-1, names[i]);
        cb(d, id, CB_SETCURSEL, (WPARAM)sel);
    }
    SetScrollRange(item(d, IDC_T_HSCROLL), SB_CTL, 0, 100, FALSE);
    SetScrollPos(item(d, IDC_T_HSCROLL), SB_CTL, pos, FALSE);
    CheckDlgButton(d, IDC_T_CHECK, check);
    SetDlgItemText(d, IDC_T_LEFT, label);
}

// Gives the control's pixels row upon row, or an empty vector if they can't be grabbed. The buffer
// has room for 512 by 512 and is cut to the real size, so comparing two vectors compares only the
// control's own pixels and not the unused tail.
std::vector<DWORD> shown(HWND d, int id)
{
    std::vector<DWORD> px(512 * 512);
    int w = 0, h = 0;
    if (!UiGrabPixels(item(d, id), &w, &h, px.data(), (int)px.size()))
        return {};
    px.resize((size_t)w * h);
    return px;
}

}  // namespace

// A dialog held with WM_SETREDRAW shows nothing of what the program sets until
// it is let go, and then exactly what it shows when never held: refilling a list
// with what it held already may not be shown as a list of nothing.
TEST_F(DialogTest, AHeldDialogShowsTheOutcomeOnceLetGo)
{
    HWND d = open_modeless();
    const char* first[] = {"Room 1", "Hall 1", "Plate", "Delay"};
    const char* second[] = {"Chorus", "Flanger", "Delay"};
    const int ids[] = {IDC_T_DROPDOWN, IDC_T_SIMPLE, IDC_T_HSCROLL, IDC_T_CHECK, IDC_T_LEFT};
    struct Case {
        const char* what;
        const char* const* names;
        int n, sel, pos, check;
        const char* label;
    } cases[] = {
        {"the same lists again", first, 4, 1, 30, BST_CHECKED, "Reverb"},
        {"other lists", second, 3, 2, 70, BST_UNCHECKED, "Chorus"},
        {"no selection", first, 4, -1, 0, BST_CHECKED, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start state differs from each case, for example bar position 50 against 30, 70 and
        // 0, so a control left showing old content is noticed.
        set_state(d, first, 4, 0, 50, BST_UNCHECKED, "Start");
        settle();
        set_state(d, c.names, c.n, c.sel, c.pos, c.check, c.label);
        settle();
        std::vector<std::vector<DWORD>> never_held;
        for (int id : ids)
            never_held.push_back(shown(d, id));

        // The second run begins from the same painted start state, so holding is the only
        // difference between the two runs.
        set_state(d, first, 4, 0, 50, BST_UNCHECKED, "Start");
        settle();
        SendMessage(d, WM_SETREDRAW, FALSE, 0);
        set_state(d, c.names, c.n, c.sel, c.pos, c.check, c.label);
        EXPECT_EQ(UiScrollShown(d, IDC_T_HSCROLL), 50) << "held: the bar stays";
        EXPECT_EQ(cb(d, IDC_T_DROPDOWN, CB_GETCOUNT), c.n) << "the program sees its own state";
        SendMessage(d, WM_SETREDRAW, TRUE, 0);
        settle();
        EXPECT_EQ(UiScrollShown(d, IDC_T_HSCROLL), c.pos);
        // ids and never_held share their order, so k pairs a control with its reference picture.
        // Comparing inside EXPECT_TRUE keeps a failure from printing whole pixel vectors.
        for (size_t k = 0; k < std::size(ids); k++)
            EXPECT_TRUE(shown(d, ids[k]) == never_held[k]) << "control " << ids[k];
        if (c.sel >= 0) {
            EXPECT_TRUE(UiComboSelect(d, IDC_T_DROPDOWN, c.n - 1));
            char buf[32];
            GetDlgItemText(d, IDC_T_DROPDOWN, buf, sizeof buf);
            EXPECT_STREQ(buf, c.names[c.n - 1]) << "a pick reads the list shown";
        }
    }
    // Held twice is let go once; a dialog closed while held holds nothing after it.
    SendMessage(d, WM_SETREDRAW, FALSE, 0);
    // Holding is a flag and not a count: a single TRUE after two FALSE must show the bar at 10,
    // where the last case had left it at 0.
    SendMessage(d, WM_SETREDRAW, FALSE, 0);
    SetScrollPos(item(d, IDC_T_HSCROLL), SB_CTL, 10, FALSE);
    SendMessage(d, WM_SETREDRAW, TRUE, 0);
    EXPECT_EQ(UiScrollShown(d, IDC_T_HSCROLL), 10);
    SendMessage(d, WM_SETREDRAW, FALSE, 0);
    DestroyWindow(d);
    settle();
    HWND again = open_modeless();
    // A hold left over from the destroyed dialog would keep this new bar from showing 40.
    SetScrollPos(item(again, IDC_T_HSCROLL), SB_CTL, 40, FALSE);
    EXPECT_EQ(UiScrollShown(again, IDC_T_HSCROLL), 40);
}
