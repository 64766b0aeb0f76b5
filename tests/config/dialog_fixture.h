// dialog_fixture.h — the program started as WINMAIN starts it, and a way to act
// inside one of its modal dialogs: steps run one by one in the dialog's own
// loop, as the user's clicks and keys would arrive there.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "config/cfg_fixture.h"
#include "platform/uitest.h"
#include "shell/kestro.h"
#include "support/started.h"

namespace cfgtest {

using Step = std::function<void(HWND dlg)>;

class DialogTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        started_ = harness::start_program();
        ASSERT_TRUE(started_);
        // The program's folder, for KESTRO.CFG and the file chooser, is ours.
        snprintf(szAppDir, APP_DIR_SIZE, "%s", dir_.c_str());
        cDeviceID = 16;
        MIDIthru_active = 1;
        JVType = JV880;
        make_driver(AppHInstance);
        harness::begin_clean();
    }
    void TearDown() override
    {
        if (driver_)
            DestroyWindow(driver_);
        harness::stop_program(started_);
        ConfigTest::TearDown();
    }

    // Chooses the menu command and runs the steps inside the modal dialog it opens
    // (found by its caption). The last step is expected to end the dialog.
    // Returns the number of steps that ran with the dialog open.
    int in_dialog(UINT command, const char* caption, std::vector<Step> steps)
    {
        Caption = caption;
        Steps.assign(steps.begin(), steps.end());
        Ran = 0;
        Dialog = 0;
        Tries = 0;
        PostMessage(driver_, WM_USER, 0, 0);
        PostMessage(App_hwnd, WM_COMMAND, command, 0);
        harness::pump_until([] { return Steps.empty() && (!Dialog || !IsWindow(Dialog)); }, 10000);
        return Ran;
    }

    // Every control of a dialog with its text, in creation order.
    static std::vector<std::string> control_texts(HWND dlg)
    {
        std::vector<std::string> out;
        for (HWND h = dlg + 1; h < dlg + 400; h++) {
            if (IsWindow(h) && GetParent(h) == dlg) {
                char buf[256] = "";
                GetWindowText(h, buf, sizeof buf);
                out.push_back(buf);
            }
        }
        return out;
    }

    static std::string text(HWND dlg, int id) { return harness::text(dlg, id); }
    static bool checked(HWND dlg, int id) { return harness::checked(dlg, id); }
    static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

    static inline HWND Dialog = 0;

private:
    static LRESULT driver_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg != WM_USER)
            return DefWindowProc(h, msg, wp, lp);
        if (!Dialog)
            Dialog = find_dialog();
        if (!Dialog) {
            // The command has not opened it yet: look again on the next turn.
            if (++Tries < 500)
                PostMessage(h, WM_USER, 0, 0);
            else
                Steps.clear();
            return 0;
        }
        if (Steps.empty())
            return 0;
        Step s = Steps.front();
        Steps.pop_front();
        if (!IsWindow(Dialog)) {
            Steps.clear();  // it ended early: the remaining steps cannot run
            return 0;
        }
        Ran++;
        s(Dialog);
        if (!Steps.empty())
            PostMessage(h, WM_USER, 0, 0);
        return 0;
    }

    // Handles count up, so the dialog's lies above the driver made before it.
    static HWND find_dialog()
    {
        for (HWND h = Driver_handle + 1; h < Driver_handle + 4000; h++) {
            char buf[128] = "";
            if (IsWindow(h) && IsWindowVisible(h) && GetWindowText(h, buf, sizeof buf) &&
                Caption == buf)
                return h;
        }
        return 0;
    }

    void make_driver(HINSTANCE inst)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc = {};
            wc.lpfnWndProc = driver_proc;
            wc.hInstance = inst;
            wc.lpszClassName = "CfgTestDriver";
            registered = RegisterClass(&wc) != FALSE;
        }
        driver_ = CreateWindow("CfgTestDriver", "", WS_POPUP, 0, 0, 0, 0, 0, 0, inst, nullptr);
        Driver_handle = driver_;
    }

    bool started_ = false;
    HWND driver_ = 0;
    static inline std::string Caption;
    static inline std::deque<Step> Steps;
    static inline int Ran = 0;
    static inline int Tries = 0;
    static inline HWND Driver_handle = 0;
};

}  // namespace cfgtest
