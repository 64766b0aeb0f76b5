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
