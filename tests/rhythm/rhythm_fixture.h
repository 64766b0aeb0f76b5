// rhythm_fixture.h — the program with the in-process simulated instrument and
// the Rhythm Set or System window opened from the menu, as the user opens it.
#pragma once

#include <string>
#include <vector>

#include "areas/area_fixture.h"
#include "editors/jvrhythm.h"
#include "editors/jvsystem.h"
#include "editors/modeask.h"
#include "platform/uitest.h"
#include "resources/menuids.h"
#include "resources/rhythmids.h"
#include "resources/systemids.h"

namespace rx {

using fx::Bytes;

class WindowTest : public ax::AreaTest {
protected:
    void TearDown() override
    {
        if (rhythm_window())
            DestroyWindow(rhythm_window());
        if (system_window())
            DestroyWindow(system_window());
        harness::clear_answers();
        ax::AreaTest::TearDown();
    }

    // Opens the Rhythm Set window; the mode question is answered `answer`.
    // Returns once the set has come.
    HWND open_rhythm(jvsim_model m, int answer = IDYES)
    {
        if (!link_.sim)
            use_model(m);
        harness::answer({answer, "", nullptr});
        EXPECT_TRUE(UiMenuCommand(App_hwnd, IDM_RHYTHM));
        harness::pump_until([] { return rhythm_window() != 0; });
        HWND d = rhythm_window();
        EXPECT_NE(d, 0u);
        EXPECT_TRUE(harness::pump_until(
            [&] {
                return harness::text(d, IDC_RHY_STATUS).rfind("Rhythm set got from the JV", 0) == 0;
            },
            20000))
            << harness::text(d, IDC_RHY_STATUS);
        harness::settle();
        harness::sent_all();
        return d;
    }

    HWND open_system(jvsim_model m)
    {
        use_model(m);
        EXPECT_TRUE(UiMenuCommand(App_hwnd, IDM_SYSTEM));
        harness::pump_until([] { return system_window() != 0; });
        HWND d = system_window();
        EXPECT_NE(d, 0u);
        EXPECT_TRUE(harness::pump_until(
            [&] { return harness::text(d, IDC_SYS_STATUS) == "System settings got from the JV"; },
            20000))
            << harness::text(d, IDC_SYS_STATUS);
        harness::settle();
        harness::sent_all();
        return d;
    }

    // The instrument's temporary rhythm note (36..96).
    Bytes sim_note(int note) { return block({0x00, 0x07, (uint8_t)(0x40 + note - 36), 0x00}); }
    Bytes sim_system() { return block({0x00, 0x00, 0x00, 0x00}); }

    // A click (with `mods` held) on the middle of a note's key, as the user clicks it.
    static void click_key(HWND d, int note, UINT mods = 0, bool release = true)
    {
        HWND keys = GetDlgItem(d, IDC_RHY_KEYS);
        RECT rc;
        GetClientRect(keys, &rc);
        POINT p = rhythm_key_middle(note, rc.right, rc.bottom);
        EXPECT_TRUE(UiMouseEx(keys, WM_LBUTTONDOWN, p.x, p.y, mods));
        if (release) {
            EXPECT_TRUE(UiMouseEx(keys, WM_LBUTTONUP, p.x, p.y, mods));
        }
        harness::settle();
    }

    // Waits for whole notes sent through the area engine to be out.
    static void sends_done()
    {
        harness::pump_until([] { return area_status() != BANK_RUNNING; }, 20000);
        harness::settle();
    }

    // Waits for a message box to have been shown.
    static void wait_for_box()
    {
        harness::pump_until(
            [] {
                for (const harness::Prompt& p : harness::prompts())
                    if (p.kind == PROMPT_MESSAGEBOX)
                        return true;
                return false;
            },
            20000);
    }

    static Bytes note_set(int note, int offset, const Bytes& data)
    {
        return harness::data_set(0x10, {0x00, 0x07, (uint8_t)(0x40 + note - 36), (uint8_t)offset},
                                 data);
    }
};

}  // namespace rx
