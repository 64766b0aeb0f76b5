// perf_fixture.h — the Performance window opened from its menu command over
// the in-process simulated instrument, and what the instrument holds.
#pragma once

#include <string>
#include <vector>

#include "areas/area_fixture.h"
#include "editors/jvperf.h"
#include "platform/uitest.h"
#include "resources/menuids.h"

namespace px {

using fx::Bytes;

class PerfTest : public ax::AreaTest {
protected:
    void TearDown() override
    {
        if (perf_window() != 0)
            DestroyWindow(perf_window());
        harness::clear_answers();
        ax::AreaTest::TearDown();
    }

    // The instrument in performance (0) or patch (1) mode, as its panel sets it.
    void sim_mode_to(int mode)
    {
        sim_write(harness::data_set(0x10, {0, 0, 0, 0}, {(uint8_t)mode}));
    }

    // Opens the window from the menu and waits until its Get (and whatever it
    // asked) is over.
    HWND open_window()
    {
        command(IDM_PERFORMANCE);
        if (!harness::pump_until([] { return perf_window() != 0; }))
            return 0;
        HWND w = perf_window();
        harness::pump_until([w] { return idle(w); }, 20000);
        return w;
    }

    // Nothing runs: the Get button is usable again and the engine is idle.
    static bool idle(HWND w)
    {
        return area_status() != BANK_RUNNING && IsWindowEnabled(GetDlgItem(w, IDC_PF_GET)) &&
               harness::pump_until([] { return true; }, 0);
    }

    // The instrument's common block and part p (0..7).
    Bytes sim_common() { return block({0, 0, 0x10, 0}); }
    Bytes sim_part(int p) { return block({0, 0, (uint8_t)(0x18 + p), 0}); }

    static std::vector<std::string> boxes()
    {
        std::vector<std::string> out;
        for (const harness::Prompt& p : harness::take_prompts())
            if (p.kind == PROMPT_MESSAGEBOX)
                out.push_back(p.text);
        return out;
    }
};

}  // namespace px
