// program.h — a fixture that starts the program as WINMAIN does, up to its loop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appglobals.h"
#include "appcmd/appmsg.h"
#include "platform/testclock.h"
#include "shell/kestro.h"
#include "support/harness.h"
#include "support/started.h"

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        started_ = harness::start_program();
        ASSERT_TRUE(started_);
        ASSERT_TRUE(IsWindow(App_hwnd));
        // Nothing answers from a thread of its own: an idle loop may skip the
        // clock to the program's next pause or timeout.
        TimerSkipWhenIdle(true);
        harness::begin_clean();
    }
    void TearDown() override
    {
        harness::stop_program(started_);
        TimerSkipWhenIdle(false);
    }
    // The program's end, as WINMAIN runs it after its loop.
    void shut_down()
    {
        kestro_shutdown();
        started_ = false;
    }

    static void post_command(UINT id) { PostMessage(App_hwnd, WM_COMMAND, id, 0); }
    // Runs a menu command to its end: boxes and waits inside it are handled
    // by their own loops before this returns.
    static LRESULT run_command(UINT id) { return SendMessage(App_hwnd, WM_COMMAND, id, 0); }

    static std::vector<std::string> box_texts() { return harness::take_box_texts(); }

private:
    bool started_ = false;
};
