// dialog_test.cpp — modal and modeless dialogs: their loops, destruction, keys,
// the close box, activation, layout in dialog units, and a screenshot.
#include <algorithm>
#include <cstdlib>

#include "dialog_fixture.h"

// The dialog is followed from creation to destruction: the hook records handles and parameter, a
// posted ping ends the loop with 77, and the Log then tells in which order the two windows went.
TEST_F(DialogTest, ModalDialogRunsItsLoopAndReturnsTheResult)
{
    HWND dlg = 0, child = 0;
    bool owner_enabled = true;
    LPARAM init_param = 0;
    Dlg_hook = [&](HWND h, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
        // The !dlg test admits the first dialog only. CreateDialog below sends the child its own
        // WM_INITDIALOG through this same hook, so dlg must be set before that call, or each child
        // would create another.
        if (msg == WM_INITDIALOG && !dlg) {
            dlg = h;
            init_param = lp;
            // A modeless dialog owned by this one goes first when it is destroyed.
            child = CreateDialog(inst, "smalldlg", h, test_dlg_proc);
            // Posted rather than sent, so it waits in the queue until the dialog's own loop
            // fetches it; only then is the owner's disabled state worth reading.
            PostMessage(h, WMU_PING, 0, 0);
            return TRUE;
        }
        if (msg == WMU_PING && h == dlg) {
            owner_enabled = IsWindowEnabled(owner);
            EndDialog(h, 77);
            return TRUE;
        }
        return 0;
    };
    INT_PTR r = DialogBoxParam(inst, "testdlg", owner, test_dlg_proc, 1234);
    EXPECT_EQ(r, 77);
    EXPECT_EQ(init_param, 1234);
    EXPECT_FALSE(owner_enabled) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_FALSE(IsWindow(child));
    // SMALLDLG is a WS_POPUP, so it is owned by the dialog and not a child window of it. An owned
    // window is gone, down to its WM_NCDESTROY, before its owner gets WM_DESTROY; a real child
    // would get WM_DESTROY after its parent.
    std::vector<std::pair<HWND, UINT>> seq;
    for (auto& m : Log)
        if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY)
            seq.push_back({m.hwnd, m.msg});
    std::vector<std::pair<HWND, UINT>> want = {
        {child, WM_DESTROY}, {child, WM_NCDESTROY}, {dlg, WM_DESTROY}, {dlg, WM_NCDESTROY}};
    EXPECT_EQ(seq, want);
}

TEST_F(DialogTest, EndDialogDuringInitSkipsTheLoop)
{
    // Ending the dialog inside WM_INITDIALOG still has to deliver the result: 5 comes back
    // although nothing is ever posted that could end a loop.
    Dlg_hook = [](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG)
            EndDialog(h, 5);
        return 0;
    };
    EXPECT_EQ(DialogBox(inst, "TESTDLG", owner, test_dlg_proc), 5);
    // A missing template is reported differently by the two calls: -1 from the modal one, whose
    // result is a number, and a null handle from the modeless one. Neither may leave the owner
    // disabled.
    EXPECT_EQ(DialogBox(inst, "NOSUCH", owner, test_dlg_proc), -1);
    EXPECT_EQ(CreateDialog(inst, "NOSUCH", owner, test_dlg_proc), 0u);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, QuitEndsAModalDialogAndReachesTheMainLoop)
{
    Dlg_hook = [](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG)
            PostMessage(h, WMU_PING, 0, 0);
        // The hook never calls EndDialog, so WM_QUIT alone can end this dialog, and DialogBox then
        // has no result of its own to return but -1.
        if (msg == WMU_PING)
            PostQuitMessage(9);
        return 0;
    };
    EXPECT_EQ(DialogBox(inst, "TESTDLG", owner, test_dlg_proc), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG m;
    // GetMessage returns FALSE for WM_QUIT. The quit that the dialog's loop met must therefore
    // still reach the next loop, with the exit code 9 in wParam.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, 9u);
}

TEST_F(DialogTest, ModelessDialogIsInitialisedBeforeItReturns)
{
    bool init_seen = false;
    Dlg_hook = [&](HWND, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
        if (msg == WM_INITDIALOG && lp == 55)
            init_seen = true;
        return 0;
    };
    // The hook accepts only lp 55, so init_seen also proves that the parameter was passed on.
    // Nothing pumps messages before the check, hence WM_INITDIALOG must have been sent during the
    // call.
    HWND d = CreateDialogParam(inst, "TestDlg", owner, test_dlg_proc, 55);
    ASSERT_NE(d, 0u);
    EXPECT_TRUE(init_seen);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "modeless: the owner stays usable";
    EXPECT_FALSE(IsWindowVisible(d)) << "its template is not WS_VISIBLE";
    HWND small = CreateDialog(inst, "SMALLDLG", owner, test_dlg_proc);
    EXPECT_TRUE(IsWindowVisible(small)) << "WS_VISIBLE shows it at once";
    char title[32];
    GetWindowText(d, title, sizeof title);
    EXPECT_STREQ(title, "Test dialog");
}

TEST_F(DialogTest, IsDialogMessageTakesOnlyItsOwnMessages)
{
    HWND d = open_modeless();
    HWND ctl = GetDlgItem(d, IDC_T_APPLY);
    // One target for each kind of window: the dialog, a control in it, a window outside it, and no
    // window at all.
    struct Case {
        HWND to;
        BOOL taken;
    } cases[] = {{d, TRUE}, {ctl, TRUE}, {owner, FALSE}, {0, FALSE}};
    for (auto& c : cases) {
        MSG m{};
        m.hwnd = c.to;
        m.message = WMU_PING;
        Log.clear();
        EXPECT_EQ(IsDialogMessage(d, &m), c.taken);
        // The ping to the control is taken as well, but it goes to the control's own procedure, so
        // the dialog's count stays 0; it is 1 only for the ping addressed to d.
        EXPECT_EQ(count_of(WMU_PING, d), c.to == d ? 1 : 0) << "taken means dispatched";
    }
    MSG m{};
    m.hwnd = d;
    EXPECT_FALSE(IsDialogMessage(owner, &m)) << "not a dialog";
}

TEST_F(DialogTest, KeysAndTheCloseBox)
{
    HWND d = open_modeless();
    // The cases share one dialog and run in order, so the focus carries over: the third leaves it
    // on Apply, and the fourth must move it to the combo box, or Enter would give 111 again. In
    // the expected notes, 1 is IDOK, 2 is IDCANCEL, and the last number is the notification code.
    struct Case {
        std::function<void()> act;
        std::vector<std::string> want;
    } cases[] = {
        {[&] { UiKey(d, VK_RETURN); }, {"WM_COMMAND 1 0"}},
        {[&] { UiKey(d, VK_ESCAPE); }, {"WM_COMMAND 2 0"}},
        // Enter on a focused push button presses that button.
        {[&] {
             SetFocus(GetDlgItem(d, IDC_T_APPLY));
             UiKey(d, VK_RETURN);
         },
         {"WM_COMMAND 111 0"}},
        // Enter in the edit or a combo box's edit field is the dialog's Enter.
        {[&] {
             UiType(d, IDC_T_DROPDOWN, "");
             UiKey(d, VK_RETURN);
         },
         {"WM_COMMAND 1 0"}},
        {[&] {
             UiClose(d);
             harness::settle();
         },
         {"WM_COMMAND 2 0"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Log.clear();
        cases[i].act();
        EXPECT_EQ(notes(d), cases[i].want);
    }
    Log.clear();
    UiClose(d);
    harness::settle();
    EXPECT_EQ(count_of(WM_CLOSE, d), 1) << "the close box asks the procedure first";
    EXPECT_TRUE(IsWindow(d)) << "and the default handling only cancels";
}

TEST_F(DialogTest, DisabledCancelButtonStopsEscapeAndTheCloseBox)
{
    HWND d = open_modeless();
    // Escape and the close box both turn into the Cancel command, so disabling that one button has
    // to stop both, and not even a WM_COMMAND may arrive.
    EnableWindow(GetDlgItem(d, IDCANCEL), FALSE);
    UiKey(d, VK_ESCAPE);
    UiClose(d);
    harness::settle();
    EXPECT_TRUE(notes(d).empty());
}

TEST_F(DialogTest, ActivationIsReported)
{
    HWND a = open_modeless();
    HWND b = open_modeless();
    SetActiveWindow(a);
    // Messages from the first activation must be handled before the Log is cleared, or they could
    // be mistaken for those caused by the switch to b.
    harness::settle();
    Log.clear();
    SetActiveWindow(b);
    harness::pump_until([&] { return count_of(WM_ACTIVATE, b) > 0; }, 2000);
    // Searches from the end, so the latest WM_ACTIVATE of a window counts. The state is in the low
    // word of wParam; -1 means that none came and cannot be confused with WA_INACTIVE, which is 0.
    auto act = [&](HWND h) {
        for (auto it = Log.rbegin(); it != Log.rend(); ++it)
            if (it->hwnd == h && it->msg == WM_ACTIVATE)
                return (int)LOWORD(it->wp);
        return -1;
    };
    EXPECT_EQ(act(a), WA_INACTIVE);
    EXPECT_EQ(act(b), WA_ACTIVE);
    EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(DialogTest, DialogUnitsFollowTheFont)
{
    HWND d = open_modeless();
    RECT client, box;
    // TESTDLG is 222 by 146 dialog units. A unit is a quarter of the base width and an eighth of
    // the base height, so the client size gives the base units back: at 6 x 13 it would be 333 x
    // 237 pixels, and 333 * 4 / 222 is 6.
    GetClientRect(d, &client);
    // Arial (Liberation Sans) 8 pt: base units near Windows' own 6 x 13.
    double bx = client.right * 4.0 / 222, by = client.bottom * 8.0 / 146;
    EXPECT_GE(bx, 5.0);
    EXPECT_LE(bx, 8.0);
    EXPECT_GE(by, 12.0);
    EXPECT_LE(by, 16.0);
    // A control is placed and sized by the same units.
    GetWindowRect(GetDlgItem(d, IDC_T_HSCROLL), &box);
    RECT origin;
    GetWindowRect(d, &origin);
    // The scroll bar is 90 by 9 units in the template, about 135 x 15 pixels at 6 x 13. The
    // tolerance of 1.5 leaves room for rounding to whole pixels.
    EXPECT_NEAR(box.right - box.left, 90 * bx / 4, 1.5);
    EXPECT_NEAR(box.bottom - box.top, 9 * by / 8, 1.5);
}

TEST_F(DialogTest, Screenshot)
{
    HWND d = open_modeless();
    SendDlgItemMessage(d, IDC_T_DROPDOWN, CB_ADDSTRING, 0, (LPARAM) "Chorus 1");
    SendDlgItemMessage(d, IDC_T_DROPDOWN, CB_SETCURSEL, 0, 0);
    for (const char* s : {"Wave 1", "Wave 2", "Wave 3", "Wave 4"})
        SendDlgItemMessage(d, IDC_T_SIMPLE, CB_ADDSTRING, 0, (LPARAM)s);
    SendDlgItemMessage(d, IDC_T_SIMPLE, CB_SETCURSEL, 1, 0);
    SetDlgItemText(d, IDC_T_EDIT, "Patch name");
    CheckRadioButton(d, IDC_T_R1, IDC_T_R3, IDC_T_R2);
    CheckDlgButton(d, IDC_T_CHECK, BST_CHECKED);
    SetScrollRange(GetDlgItem(d, IDC_T_HSCROLL), SB_CTL, 0, 127, FALSE);
    SetScrollPos(GetDlgItem(d, IDC_T_HSCROLL), SB_CTL, 64, TRUE);
    std::string path = harness::temp_dir() + "/dialog.png";
    // The environment variable names a file to keep the picture in; otherwise it goes to the
    // harness's temporary directory.
    if (const char* keep = std::getenv("KESTRO_SCREENSHOT"))
        path = keep;
    ASSERT_TRUE(UiGrab(d, path.c_str()));
    EXPECT_FALSE(UiGrab(0, path.c_str()));

    // What the controls show follows their state: the check box's picture
    // changes when it is unchecked, and the thumb at 64 sits mid-bar, where the
    // one at 0 does not.
    harness::Picture checked = harness::grab(GetDlgItem(d, IDC_T_CHECK));
    CheckDlgButton(d, IDC_T_CHECK, BST_UNCHECKED);
    EXPECT_FALSE(harness::grab(GetDlgItem(d, IDC_T_CHECK)).columns_differing(checked).empty());
    HWND bar = GetDlgItem(d, IDC_T_HSCROLL);
    harness::Picture mid = harness::grab(bar);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    harness::Picture low = harness::grab(bar);
    // At 64 of 127 the thumb covers the middle column, so that column must differ once the thumb
    // has gone to 0. The new thumb lies near the left end, so the first differing column must be
    // in the left quarter.
    std::vector<int> moved = mid.columns_differing(low);
    ASSERT_FALSE(moved.empty());
    EXPECT_TRUE(std::find(moved.begin(), moved.end(), mid.width / 2) != moved.end());
    EXPECT_LT(moved.front(), mid.width / 4);
    EXPECT_FALSE(UiGrabPixels(0, nullptr, nullptr, nullptr, 0));
}

TEST_F(DialogTest, FocusChosenDuringInitIsKeptWhenShown)
{
    struct Case {
        BOOL init_result;
        int want;
    } cases[] = {{FALSE, IDC_T_EDIT}, {TRUE, IDC_T_R1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.want);
        HWND focus = 0, want = 0;
        // The hook returns 0 for WM_INITDIALOG, which leaves the answer to Init_result. With TRUE
        // the focus moves to IDC_T_R1, the first item in the template with WS_TABSTOP; with FALSE
        // it stays on the edit.
        Init_result = c.init_result;
        Dlg_hook = [&](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
            if (msg == WM_INITDIALOG) {
                // FALSE: the procedure chose; TRUE: the first Tab stop gets it.
                SetFocus(GetDlgItem(h, IDC_T_EDIT));
                // The focus is read from a posted message, after initialisation has finished,
                // because the dialog may still move it once WM_INITDIALOG has returned.
                PostMessage(h, WMU_PING, 0, 0);
                return 0;
            }
            if (msg == WMU_PING) {
                // The focus is the active window's: on a loaded machine the window system
                // may activate the dialog a moment after its loop has started.
                harness::pump_until([&] { return GetActiveWindow() == h; });
                focus = GetFocus();
                want = GetDlgItem(h, c.want);
                EndDialog(h, 1);
            }
            return 0;
        };
        DialogBox(inst, "TESTDLG", owner, test_dlg_proc);
        EXPECT_EQ(focus, want);
    }
}
