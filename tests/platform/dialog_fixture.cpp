// dialog_fixture.cpp — the logging dialog procedure and the dialog test fixture.
#include "dialog_fixture.h"

#include <cstdio>

// Records each message a test dialog receives in the shared Log, then lets Dlg_hook answer it
// before the default. DialogTest resets the hook for each test and opens dialogs on this
// procedure; notes() reads Log back as strings.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> Dlg_hook;
INT_PTR Init_result = TRUE;

INT_PTR test_dlg_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // Logged before the hook runs, so a message counts even if the hook answers it or destroys the
    // dialog.
    Log.push_back({dlg, msg, wp, lp});
    if (auto hook = Dlg_hook) {  // a copy: the hook may replace itself
        if (INT_PTR r = hook(dlg, msg, wp, lp))
            return r;
    }
    return msg == WM_INITDIALOG ? Init_result : FALSE;
}

std::vector<std::string> notes(HWND dlg)
{
    std::vector<std::string> out;
    char b[64];
    for (auto& m : Log) {
        if (m.hwnd != dlg)
            continue;
        const char* name = m.msg == WM_COMMAND   ? "WM_COMMAND"
                           : m.msg == WM_HSCROLL ? "WM_HSCROLL"
                           : m.msg == WM_VSCROLL ? "WM_VSCROLL"
                                                 : nullptr;
        if (!name)
            continue;
        // The short cast prints a negative scroll position as such: 0xFFFF becomes -1.
        std::snprintf(b, sizeof b, "%s %d %d", name, (int)LOWORD(m.wp), (int)(short)HIWORD(m.wp));
        out.push_back(b);
    }
    return out;
}

void DialogTest::SetUp()
{
    PlatformTest::SetUp();
    Dlg_hook = nullptr;
    Init_result = TRUE;
    owner = make_window(0, "Owner");
    harness::settle();
}

void DialogTest::TearDown() { Dlg_hook = nullptr; }

HWND DialogTest::open_modeless(const char* name, LPARAM param)
{
    HWND d = CreateDialogParam(inst, name, owner, test_dlg_proc, param);
    ShowWindow(d, SW_SHOW);
    harness::settle();
    // Drops the messages of creation and showing, so tests start with an empty log.
    Log.clear();
    return d;
}
