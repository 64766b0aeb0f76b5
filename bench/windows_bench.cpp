// windows_bench.cpp — closing and raising an editor window: what a close costs
// with all 24 tone editors open against a close with that editor alone, and
// (a remark) what a click on an open editor's button, which raises it, costs.
#include <cstdio>
#include <vector>

#include "app/appglobals.h"
#include "bench/bench.h"
#include "editors/seldlg.h"
#include "platform/uitest.h"

namespace bench {

namespace {

constexpr int kRuns = 101;
constexpr int kWarmup = 5;
constexpr int kEditors = 24;  // four tones of six kinds
constexpr int kTarget = 0;    // tone 1's TVA editor: the one closed and raised

int button(int editor) { return IDC_EDIT_FIRST + editor; }
HWND editor_window(int editor) { return Voice_dialogs[editor % 6][editor / 6].hwnd; }

// The editor's close box, until its window is gone and its widgets deleted.
bool timed_close(double* us)
{
    HWND w = editor_window(kTarget);
    Clock::time_point t0 = Clock::now();
    if (!w || !UiClose(w))
        return false;
    bool gone = pump_until([w] { return !IsWindow(w); }, 2000);
    pump_pending();
    *us = us_since(t0, Clock::now());
    return gone;
}

// Closes and opens the editor kRuns times (after warm-up runs) with `open`
// editors open in all; the median close in microseconds, or -1.
double median_close(HWND mixer, int open)
{
    for (int e = 0; e < open; ++e)
        if (!editor_window(e))
            UiClick(mixer, button(e));
    pump_pending();
    std::vector<double> closes;
    for (int i = 0; i < kWarmup + kRuns; ++i) {
        double us = 0;
        if (!timed_close(&us))
            return -1;
        if (i >= kWarmup)
            closes.push_back(us);
        if (!UiClick(mixer, button(kTarget)) || !editor_window(kTarget))
            return -1;
        pump_pending();
    }
    return median(closes);
}

// A click on the button of the open editor, until it is handled.
double median_raise(HWND mixer)
{
    std::vector<double> raises;
    for (int i = 0; i < kWarmup + kRuns; ++i) {
        Clock::time_point t0 = Clock::now();
        if (!UiClick(mixer, button(kTarget)))
            return -1;
        pump_pending();
        if (i >= kWarmup)
            raises.push_back(us_since(t0, Clock::now()));
        UiClick(mixer, button(kEditors - 1));  // another editor on top again
        pump_pending();
    }
    return median(raises);
}

}  // namespace

void run_windows()
{
    if (!start_program()) {
        fail("windows", "the program did not start");
        return;
    }
    double one = -1, all = -1, raise = -1;
    in_mixer([&](HWND dlg) {
        one = median_close(dlg, 1);
        if (one > 0)
            all = median_close(dlg, kEditors);
        if (all > 0)
            raise = median_raise(dlg);
    });
    if (one <= 0 || all <= 0) {
        fail("editor_close_24_open_us", "an editor did not open or close");
    } else {
        char note[200];
        std::snprintf(note, sizeof note,
                      "budget: 1.2 x the close with that editor alone, %.0f us; close box to its "
                      "window gone and deleted, with all %d editors open; median of %d",
                      one, kEditors, kRuns);
        report({"editor_close_24_open_us", all, one, 1.2, true, note});
    }
    if (raise > 0) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "a click on an open editor's button (it comes to the front) with all %d "
                      "editors open: median %.0f us of %d, the window manager's part not in it",
                      kEditors, raise, kRuns);
        remark(text);
    }
    stop_program();
}

}  // namespace bench
