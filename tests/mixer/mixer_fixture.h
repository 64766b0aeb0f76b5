// mixer_fixture.h — the program started as WINMAIN starts it, on the capture
// driver, with the mixer opened from its template and the user's actions on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "editors/jvmix.h"
#include "editors/seldlg.h"
#include "jv/jvmem.h"
#include "platform/uitest.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "support/harness.h"
#include "support/started.h"

namespace mx {

using Bytes = std::vector<uint8_t>;

// ------------------------------------------------------------ expected messages
using harness::data_set;
using harness::param_bytes;
using harness::roland_sum;
inline unsigned char* block_mem(int block)
{
    return block == 0 ? Voice_common_buffer : Default_patch.pbuf[block - 7].memloc;
}

inline std::string hexs(const std::vector<Bytes>& ms) { return harness::hex_lines(ms); }

// ------------------------------------------------------------ the fixture
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        started_ = harness::start_program();
        ASSERT_TRUE(started_);
        reset_default_patch();
        JVType = JV880;
        cDeviceID = 16;
        Mixer_entered = 0;
        harness::begin_clean();
    }
    void TearDown() override { harness::stop_program(started_); }

    // Opens the mixer modally over the main window, from its template, and runs
    // `body` inside the mixer's own loop. The body ends the mixer as the user does
    // (or it is ended with Escape afterwards). Returns the dialog's result.
    // With auto_close false the body must end the mixer itself.
    static INT_PTR in_mixer(const std::function<void(HWND)>& body, bool auto_close = true)
    {
        Body = body;
        Auto_close = auto_close;
        Mixer = 0;
        INT_PTR r = DialogBox(AppHInstance, "JVmixer", App_hwnd, probe_proc);
        Body = nullptr;
        return r;
    }

    // What the mixer shows: the harness's text, title, checked and thumb.
    static std::string text(HWND dlg, int id) { return harness::text(dlg, id); }
    static std::string title(HWND w) { return harness::title(w); }
    static int thumb(HWND dlg, int id) { return harness::thumb(dlg, id); }
    static bool checked(HWND dlg, int id) { return harness::checked(dlg, id); }

    // The user's actions; each returns when the dialog has handled it.
    static bool scroll(HWND dlg, int id, int code, int pos = 0)
    {
        return UiScroll(dlg, id, code, pos);
    }
    static bool click(HWND dlg, int id) { return UiClick(dlg, id); }
    static bool choose(HWND dlg, int id, int index) { return UiComboSelect(dlg, id, index); }

    // The long messages sent since the last call.
    static std::vector<Bytes> sent() { return harness::sent_long(); }

    static inline HWND Mixer = 0;

private:
    static constexpr UINT WM_RUN_BODY = WM_USER + 300;
    static inline std::function<void(HWND)> Body;
    static inline bool Auto_close = true;

    // Stands in front of JVMIXDLGPROC only to start the test's body once the
    // mixer's loop is running; every message still reaches the mixer.
    static INT_PTR probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_INITDIALOG) {
            Mixer = dlg;
            PostMessage(dlg, WM_RUN_BODY, 0, 0);
        }
        if (msg == WM_RUN_BODY) {
            if (Body) {
                auto b = Body;
                Body = nullptr;
                b(dlg);
            }
            if (Auto_close && IsWindow(dlg))
                UiKey(dlg, VK_ESCAPE);
            return TRUE;
        }
        return JVMIXDLGPROC(dlg, msg, wp, lp);
    }

    bool started_ = false;
};

}  // namespace mx
