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

constexpr int kBlocks = 6;    // blocks of closes, with one editor and with all in turn
constexpr int kRuns = 41;     // timed closes a block
constexpr int kWarmup = 5;    // untimed closes before them
constexpr int kEditors = 24;  // four tones of six kinds
constexpr int kTarget = 0;    // tone 1's TVA editor: the one closed and raised

int button(int editor) { return IDC_EDIT_FIRST + editor; }
HWND editor_window(int editor) { return Voice_dialogs[editor % 6][editor / 6].hwnd; }

// An editor's close box, until its window is gone and the loop has handled
// what the close left (its widgets deleted); the time it took in *us.
bool close_editor(int editor, double* us)
{
    HWND w = editor_window(editor);
    Clock::time_point t0 = Clock::now();
    if (!w || !UiClose(w))
        return false;
    bool gone = pump_until([w] { return !IsWindow(w); }, 2000);
    pump_pending();
    *us = us_since(t0, Clock::now());
    return gone;
}

bool open_editor(HWND mixer, int editor)
{
    if (!editor_window(editor) && !UiClick(mixer, button(editor)))
        return false;
    pump_pending();
    return editor_window(editor) != 0;
}

// One block: `open` editors open in all, the target closed and opened again
// kWarmup + kRuns times; the timed closes are added to *closes.
bool close_block(HWND mixer, int open, std::vector<double>* closes)
{
    double us = 0;
    for (int e = 0; e < kEditors; ++e) {
        bool want = e == kTarget || e < open;
        if (want && !open_editor(mixer, e))
            return false;
        if (!want && editor_window(e) && !close_editor(e, &us))
            return false;
    }
    for (int i = 0; i < kWarmup + kRuns; ++i) {
        if (!close_editor(kTarget, &us) || !open_editor(mixer, kTarget))
            return false;
        if (i >= kWarmup)
            closes->push_back(us);
    }
    return true;
}

// Blocks with the target alone and with every editor open, in turn, so that
// the machine's load moves both alike; the medians in *one and *all.
bool closes(HWND mixer, double* one, double* all)
{
    std::vector<double> alone, with_all;
    for (int b = 0; b < kBlocks; ++b)
        if (!close_block(mixer, 1, &alone) || !close_block(mixer, kEditors, &with_all))
            return false;
    *one = median(alone);
    *all = median(with_all);
    return true;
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
        if (!closes(dlg, &one, &all))
            one = all = -1;
        else
            raise = median_raise(dlg);
    });
    if (one <= 0 || all <= 0) {
        fail("editor_close_24_open_us", "an editor did not open or close");
    } else {
        char note[200];
        std::snprintf(note, sizeof note,
                      "budget: 1.2 x the close with that editor alone, %.0f us; close box to its "
                      "window gone and deleted, with all %d editors open; medians of %d closes "
                      "in %d blocks each, in turn",
                      one, kEditors, kRuns * kBlocks, kBlocks);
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
