// fixture.h — the platform tests' own resources and a window class that logs
// what its procedure receives.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win.h"
#include "support/harness.h"

#define IDM_T_OPEN 101
#define IDM_T_SAVE 102
#define IDM_T_EXIT 103
#define IDM_T_ABOUT 201
#define WMU_PING (WM_USER + 1)

// Controls of the "TESTDLG" dialog.
#define IDC_T_LEFT 100
#define IDC_T_CENTRE 101
#define IDC_T_RIGHT 102
#define IDC_T_GROUP 103
#define IDC_T_R1 104
#define IDC_T_R2 105
#define IDC_T_R3 106
#define IDC_T_S1 107
#define IDC_T_S2 108
#define IDC_T_CHECK 109
#define IDC_T_PLAINCHECK 110
#define IDC_T_APPLY 111
#define IDC_T_HSCROLL 120
#define IDC_T_VSCROLL 121
#define IDC_T_DROPDOWN 130
#define IDC_T_SIMPLE 131
#define IDC_T_EDIT 140
#define IDC_T_OFF 150
#define IDC_T_ICON 160

// Controls of the "LISTDLG" dialog.
#define IDC_T_LIST 170   // single selection, notifies
#define IDC_T_MULTI 171  // multiple selection, notifies
#define IDC_T_EXT 172    // extended selection, notifies
#define IDC_T_QUIET 173  // sorted, single selection, no notifications
#define IDC_T_TALL 174   // as IDC_T_QUIET, but keeps its height to the pixel

// Controls of the "PAINTDLG" dialog: two of the "Picture" class, an edit, a
// button that reports press and release.
#define IDC_T_PIC 180
#define IDC_T_PIC2 181
#define IDC_T_PEDIT 182
#define IDC_T_PLAY 183
#define IDC_T_VIEW 190   // report-style list view, virtual, several rows chosen
#define IDC_T_VIEW1 191  // the same with one row chosen at most

extern const RESOURCE_DIRECTORY Test_resources;

struct LoggedMsg {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Everything the "PTEST" class procedure received, in order.
extern std::vector<LoggedMsg> Log;
int count_of(UINT msg, HWND hwnd = 0);

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    // A shown top-level window of the logging class.
    HWND make_window(HWND owner = 0, const char* title = "Test window");
    HINSTANCE inst = 0;
};
