// dialog_fixture.h — a dialog procedure that logs what it receives and lets a
// test step in, for the dialog and control tests.
#pragma once

#include <functional>

#include "fixture.h"
#include "platform/uitest.h"

// Runs first for every message; a non-zero result is the procedure's answer.
extern std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> Dlg_hook;
// What WM_INITDIALOG returns when the hook leaves it.
extern INT_PTR Init_result;
INT_PTR test_dlg_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The notifications a dialog got, as "WM_COMMAND 111 0" / "WM_HSCROLL 1 0".
std::vector<std::string> notes(HWND dlg);

class DialogTest : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND open_modeless(const char* name = "TESTDLG", LPARAM param = 0);
    HWND owner = 0;
};
