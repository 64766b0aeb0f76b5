// comfort_fixture.h — the program started as WINMAIN starts it, on the capture
// driver, with the mixer open over the main window and editors opened from it, for
// undo, compare, copying a tone, the test note and the envelope pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "editors/comfort.h"
#include "editors/jvmix.h"
#include "editors/seldlg.h"
#include "jv/jvmem.h"
#include "jv/jvxfr.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/testclock.h"
#include "platform/uitest.h"
#include "platform/win.h"
#include "resources/menuids.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "sim/jvsim.h"
#include "support/harness.h"
#include "support/started.h"

namespace cf {

using Bytes = std::vector<uint8_t>;
using harness::data_set;
using harness::hex_lines;

inline unsigned char* tone_mem(int tone) { return Default_patch.pbuf[tone].memloc; }

// The whole patch as the instrument gets it: the common block, then the tones.
inline std::vector<Bytes> whole_patch()
{
    std::vector<Bytes> m;
    m.push_back(data_set(0, 0, Bytes(Voice_common_buffer, Voice_common_buffer + COMMON_SIZE)));
    for (int t = 1; t <= 4; t++)
        m.push_back(data_set(7 + t, 0, Bytes(tone_mem(t), tone_mem(t) + TONE_SIZE)));
    return m;
}

// The instrument answering data requests, for a Get.
struct SimLink {
    std::mutex mu;
    jvsim* sim = nullptr;
};
inline void sim_responder(void* ctx, const uint8_t* bytes, size_t len)
{
    SimLink* link = (SimLink*)ctx;
    std::vector<Bytes> replies;
    {
        std::lock_guard<std::mutex> g(link->mu);
        jvsim_receive(link->sim, bytes, len, &replies);
    }
    for (const Bytes& r : replies)
        CaptureInjectSysex(0, r.data(), r.size());
}

class ComfortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        started_ = harness::start_program();
        ASSERT_TRUE(started_);
        reset_default_patch();
        history_reset();
        JVType = JV880;
        cDeviceID = 16;
        Mixer_entered = 0;
        // The instrument answers from the driver's thread, so an idle loop may
        // skip the clock to the program's next pause or timeout.
        TimerSkipWhenIdle(true);
        harness::begin_clean();
    }
    void TearDown() override
    {
        CaptureSetResponder(nullptr, nullptr);
        harness::stop_program(started_);
        TimerSkipWhenIdle(false);
        if (link_.sim)
            jvsim_destroy(link_.sim);
        link_.sim = nullptr;
        history_reset();
    }

    void attach_sim()
    {
        link_.sim = jvsim_create(JVSIM_JV880, 17);
        CaptureSetResponder(sim_responder, &link_);
    }
    // Sets the instrument's temporary patch: byte k of block b holds (k * 7 + b + seed) & 0x7F.
    void load_sim(int seed)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        std::vector<Bytes> none;
        for (int b = 0; b < 5; b++) {
            int n = b == 0 ? COMMON_SIZE : TONE_SIZE;
            Bytes d(n);
            for (int k = 0; k < n; k++)
                d[k] = (uint8_t)((k * 7 + b + seed) & 0x7F);
            if (b == 0)
                for (int k = 0; k < 12; k++)
                    d[k] = (uint8_t)('A' + (k + seed) % 26);
            Bytes m = data_set(b == 0 ? 0 : 7 + b, 0, d);
            jvsim_receive(link_.sim, m.data(), m.size(), &none);
        }
    }

    // Runs `body` inside the mixer's own modal loop, opened from its template.
    static void in_mixer(const std::function<void(HWND)>& body)
    {
        Body = body;
        DialogBox(AppHInstance, "JVmixer", App_hwnd, probe_proc);
        Body = nullptr;
    }
    // Opens tone `tone`'s editor of `kind` with the mixer's button.
    static HWND open_editor(HWND mixer, int tone, int kind)
    {
        EXPECT_TRUE(UiClick(mixer, IDC_EDIT_FIRST + 6 * (tone - 1) + kind));
        harness::settle();
        return Voice_dialogs[kind][tone - 1].hwnd;
    }
    // Ctrl + key in window w, as the user presses it.
    static void ctrl(HWND w, int vk, int action = UIKEY_TAP)
    {
        EXPECT_TRUE(UiKeyEx(w, vk, MOD_CONTROL, action));
        harness::settle();
    }
    static std::vector<Bytes> sent() { return harness::sent_long(); }
    static std::string menu_text(UINT id)
    {
        char buf[128] = "";
        GetMenuString(GetMenu(App_hwnd), id, buf, sizeof buf, MF_BYCOMMAND);
        return buf;
    }
    static bool menu_grayed(UINT id)
    {
        return (GetMenuState(GetMenu(App_hwnd), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    static std::vector<std::string> boxes() { return harness::take_box_texts(); }

    SimLink link_;

private:
    static constexpr UINT WM_RUN_BODY = WM_USER + 300;
    static inline std::function<void(HWND)> Body;

public:
    // Runs `Posted` from inside whatever loop is running when the mixer gets
    // WM_RUN_POSTED (a dialog the mixer opened, for instance).
    static constexpr UINT WM_RUN_POSTED = WM_USER + 301;
    static inline std::function<void()> Posted;

private:
    static INT_PTR probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_INITDIALOG)
            PostMessage(dlg, WM_RUN_BODY, 0, 0);
        if (msg == WM_RUN_BODY) {
            if (Body) {
                auto b = Body;
                Body = nullptr;
                b(dlg);
            }
            if (IsWindow(dlg))
                EndDialog(dlg, 1);
            return TRUE;
        }
        if (msg == WM_RUN_POSTED) {
            auto p = Posted;
            Posted = nullptr;
            if (p)
                p();
            return TRUE;
        }
        return JVMIXDLGPROC(dlg, msg, wp, lp);
    }

    bool started_ = false;
};

}  // namespace cf
