// classic_fixture.h — the program started as WINMAIN starts it, on the capture
// driver and a 1920 x 1080 screen (or another; optionally with 144-dpi fonts),
// with every dialog of the program opened the way the user opens it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "config/jvabout.h"
#include "config/jvconfig.h"
#include "config/selunit.h"
#include "editors/jvmix.h"
#include "editors/seldlg.h"
#include "jv/jvmem.h"
#include "platform/uitest.h"
#include "platform/win.h"
#include "platform/winui.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "support/harness.h"
#include "support/started.h"

namespace classic {

using Bytes = std::vector<uint8_t>;

// The dialogs of the program: template name, and how it is opened: a modal
// dialog with its procedure, or tone 1's editor of a kind (proc null).
struct Dialog {
    const char* name;
    DLGPROC proc;
    int kind;
};
inline const Dialog Dialogs[] = {
    {"JVMIXER", JVMIXDLGPROC, -1},   {"JVTVA", nullptr, ED_TVA},
    {"JVTVF", nullptr, ED_TVF},      {"JVPIT", nullptr, ED_PITCH},
    {"JVLFO", nullptr, ED_LFO},      {"JVWAVE", nullptr, ED_WAVE},
    {"JVXPR", nullptr, ED_XPR},      {"JVCONFIG", JVCONFIGDLGPROC, -1},
    {"SELUNIT", SELUNITDLGPROC, -1}, {"JVABOUT", JVABOUTDLGPROC, -1},
};

inline const DLG_TEMPLATE* find_template(const char* name)
{
    const RESOURCE_DIRECTORY& r = Kestro_resources;
    for (int i = 0; i < r.n_dialogs; i++)
        if (strcasecmp(r.dialogs[i].name, name) == 0)
            return &r.dialogs[i];
    return nullptr;
}

inline int focus_id() { return GetDlgCtrlID(GetFocus()); }

class ClassicTest : public ::testing::Test {
protected:
    // Font resolution for the whole process: set before the platform starts.
    virtual int font_dpi() const { return 96; }
    // The screen the offscreen platform reports, a file of tests/fixtures.
    virtual std::string screen_file() const { return "screen-1920x1080.json"; }

    void SetUp() override
    {
        std::string platform =
            std::string("offscreen:configfile=") + KESTRO_FIXTURES + "/" + screen_file();
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
        if (font_dpi() != 96) {
            setenv("QT_FONT_DPI", std::to_string(font_dpi()).c_str(), 1);
            setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);  // larger fonts, no scaling
        }
        started_ = harness::start_program();
        ASSERT_TRUE(started_);
        reset_default_patch();
        JVType = JV1000;  // every control shown
        cDeviceID = 16;
        harness::begin_clean();
    }
    void TearDown() override { harness::stop_program(started_); }

    // Opens a modal dialog over the main window and runs `body` inside its own
    // loop; the dialog is then closed (Escape, else its OK button).
    static INT_PTR in_modal(const char* name, DLGPROC proc, const std::function<void(HWND)>& body)
    {
        Body = body;
        Proc = proc;
        INT_PTR r = DialogBox(AppHInstance, name, App_hwnd, probe_proc);
        Body = nullptr;
        return r;
    }
    // Opens tone `tone`'s editor of a kind from a mixer's button (the mixer is
    // open and `mixer` is it).
    static HWND open_editor(HWND mixer, int tone, int kind)
    {
        UiClick(mixer, IDC_EDIT_FIRST + 6 * (tone - 1) + kind);
        harness::pump_until([&] { return Voice_dialogs[kind][tone - 1].hwnd != 0; }, 2000);
        return Voice_dialogs[kind][tone - 1].hwnd;
    }
    // Runs `body` with dialog `d` open, opened as the user opens it.
    static void with_dialog(const Dialog& d, const std::function<void(HWND)>& body)
    {
        if (d.proc) {
            in_modal(d.name, d.proc, body);
            return;
        }
        in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
            HWND ed = open_editor(mixer, 1, d.kind);
            ASSERT_TRUE(IsWindow(ed));
            activate(ed);
            body(ed);
        });
    }

    // Makes a window the active one, as a click on its caption does.
    static void activate(HWND w)
    {
        SetActiveWindow(w);
        harness::pump_until([&] { return GetActiveWindow() == w; }, 2000);
    }
    static bool key(HWND w, int vk, UINT mods = 0, int action = UIKEY_TAP)
    {
        return UiKeyEx(w, vk, mods, action);
    }
    static std::vector<Bytes> sent() { return harness::sent_long(); }

private:
    static constexpr UINT WM_RUN_BODY = WM_USER + 300;
    static inline std::function<void(HWND)> Body;
    static inline DLGPROC Proc = nullptr;

    // Stands in front of the dialog's own procedure only to start the body once
    // the dialog's loop runs; every message still reaches the procedure.
    static INT_PTR probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_INITDIALOG)
            PostMessage(dlg, WM_RUN_BODY, 0, 0);
        if (msg == WM_RUN_BODY) {
            if (Body) {
                auto b = Body;
                Body = nullptr;
                harness::pump_until([&] { return GetActiveWindow() == dlg; }, 2000);
                b(dlg);
            }
            if (IsWindow(dlg))
                UiKey(dlg, VK_ESCAPE);
            if (IsWindow(dlg) && IsWindowVisible(dlg))
                UiClick(dlg, IDOK);
            return TRUE;
        }
        return Proc(dlg, msg, wp, lp);
    }

    bool started_ = false;
};

}  // namespace classic
