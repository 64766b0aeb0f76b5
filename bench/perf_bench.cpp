// perf_bench.cpp — opening the Performance window: from its menu command to
// the window painted, on the built-in JV-80 (whose window has its keyboard
// zones, 144 controls more) and JV-880; each opening's reading of the
// mode and the performance runs to its end before the window is closed again.
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "bench/bench.h"
#include "editors/jvperf.h"
#include "jv/jvarea.h"
#include "platform/uitest.h"
#include "resources/menuids.h"
#include "settings/settings.h"

namespace bench {

namespace {

constexpr int kRuns = 21;
constexpr int kWarmup = 3;
constexpr double kLimitMs = 30;

// One opening: the command handled, the window created and its first paint
// done (what a screen would show); the time in ms, -1 when it did not open.
double open_once()
{
    static std::vector<DWORD> px(2000 * 2000);
    Clock::time_point t0 = Clock::now();
    SendMessage(App_hwnd, WM_COMMAND, IDM_PERFORMANCE, 0);
    HWND w = perf_window();
    int cx = 0, cy = 0;
    if (w == 0 || !UiScreenPixels(w, &cx, &cy, px.data(), (int)px.size()))
        return -1;
    const double ms = ms_since(t0, Clock::now());
    // Its Get (and the mode question, answered) runs to its end.
    pump_until([] { return area_status() != BANK_RUNNING; }, 10000);
    pump_for(20);
    DestroyWindow(w);
    pump_pending();
    return ms;
}

}  // namespace

void run_perf(const char* model)
{
    const bool jv80 = std::string(model) == "JV-80";
    const std::string tag = jv80 ? "jv80" : "jv880";
    MIDI_SETTINGS midi;
    midi.driver = MIDI_DRIVER_VIRTUAL;
    midi.virtual_model = model;
    if (!start_program_on(midi)) {
        fail("perf" + tag, "the program did not start");
        return;
    }
    JVType = jv80 ? JV80 : JV880;
    std::vector<double> ms;
    for (int i = 0; i < kWarmup + kRuns; i++) {
        double t = open_once();
        if (t < 0) {
            fail("perf_window_open_" + tag + "_ms", "the Performance window did not open");
            stop_program();
            return;
        }
        if (i >= kWarmup)
            ms.push_back(t);
    }
    stop_program();
    report({"perf_window_open_" + tag + "_ms", median(ms), kLimitMs, 1.0, true,
            std::string("budget: menu command to the Performance window painted (") + model +
                ", offscreen), median of 21 openings"});
    report({"perf_window_open_" + tag + "_max_ms", maximum(ms), kLimitMs, 1.0, true,
            "the slowest of the same 21 openings"});
}

}  // namespace bench
