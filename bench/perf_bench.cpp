// perf_bench.cpp — opening the Performance window: from its menu command to
// the window painted, on the built-in JV-80 (whose window has its keyboard
// zones, 144 controls more) and JV-880; each opening's reading of the
// mode and the performance runs to its end before the window is closed again.
// And an edit's latency: a part's level bar scrolled, to its data set
// accepted by the MIDI driver, against the mixer's edit-latency budget.
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "bench/bench.h"
#include "editors/jvperf.h"
#include "jv/jvarea.h"
#include "platform/capture.h"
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

// ------------------------------------------------------------ an edit's latency
constexpr int kEditSteps = 10000;

struct Accepted {
    Clock::time_point sent;
    bool pending = false;
    long wrong = 0;  // not part 1's level
    std::vector<double> us;
};

void on_data_set(void* ctx, const uint8_t* b, size_t n, bool is_long)
{
    Accepted* a = (Accepted*)ctx;
    const Clock::time_point now = Clock::now();
    if (!is_long || !a->pending)
        return;
    a->pending = false;
    if (n != 12 || b[4] != 0x12 || b[5] != 0 || b[6] != 0 || b[7] != 0x18 || b[8] != 0x19)
        a->wrong++;
    a->us.push_back(us_since(a->sent, now));
}

// Part 1's level bar stepped down and up in turn, each step one scroll
// message sent to the window and the loop drained after it.
void edit_latency()
{
    if (!start_program()) {
        fail("perf_edit_latency_median_us", "the program did not start");
        return;
    }
    SendMessage(App_hwnd, WM_COMMAND, IDM_PERFORMANCE, 0);
    HWND w = perf_window();
    // No instrument answers: the window's Get fails (its box is answered) and
    // the window edits the performance it shows.
    pump_until(
        [w] {
            return w != 0 && area_status() != BANK_RUNNING &&
                   IsWindowEnabled(GetDlgItem(w, IDC_PF_LEVEL));
        },
        20000);
    HWND bar = w ? GetDlgItem(w, IDC_PF_LEVEL) : 0;
    if (bar == 0 || !IsWindowEnabled(bar)) {
        fail("perf_edit_latency_median_us", "the Performance window's level bar was not usable");
        stop_program();
        return;
    }
    Accepted acc;
    on_accept(on_data_set, &acc);
    for (int i = 0; i < 200 + kEditSteps; i++) {
        if (i == 200) {
            acc.us.clear();
            acc.wrong = 0;
        }
        acc.pending = true;
        acc.sent = Clock::now();
        SendMessage(w, WM_HSCROLL, i % 2 ? SB_LINEUP : SB_LINEDOWN, (LPARAM)bar);
        pump_pending();
    }
    on_accept(nullptr, nullptr);
    CaptureTake();
    stop_program();
    if (acc.wrong != 0 || (int)acc.us.size() != kEditSteps) {
        fail("perf_edit_latency_median_us", "not every step brought its one data set");
        return;
    }
    const char* note = "budget: the mixer's; a part's level bar, scroll message sent to driver";
    report({"perf_edit_latency_median_us", median(acc.us), 20, 1.0, true, note});
    report({"perf_edit_latency_p99_us", percentile(acc.us, 99), 200, 1.0, true, note});
}

}  // namespace

void run_perf_edit() { edit_latency(); }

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
