// edit_bench.cpp — editing in the mixer: the time from a scroll message
// reaching the mixer's dialog procedure to its data set being accepted by the
// MIDI driver, and the steps per second the whole path sustains.
#include <cstdio>
#include <functional>
#include <vector>

#include "app/appglobals.h"
#include "bench/bench.h"
#include "editors/jvmix.h"
#include "jv/jvmem.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"

namespace bench {

namespace {

constexpr int kLatencySteps = 10000;
constexpr int kThroughputSteps = 40000;
constexpr int kThroughputRuns = 5;
constexpr int kBurst = 1000;       // well inside the 10,000 the queue holds
constexpr int kBar = IDC_MIX_DRY;  // tone 1 "Dry Level": tone offset 112, 0..127
constexpr int kToneOffset = 112;
constexpr int kMessageBytes = 12;  // a one-byte data set
constexpr double kWireMs = kMessageBytes * 0.32;
constexpr UINT WM_RUN_BODY = WM_USER + 300;

// ------------------------------------------------------------ the mixer, probed
// Stands in front of JVMIXDLGPROC only to stamp each scroll message as it
// arrives and to run the measurement inside the mixer's own modal loop.
std::function<void(HWND)> Body;
Clock::time_point Entry;
bool Pending = false;

INT_PTR probe_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        PostMessage(dlg, WM_RUN_BODY, 0, 0);
        break;
    case WM_RUN_BODY:
        if (Body) {
            auto b = Body;
            Body = nullptr;
            b(dlg);
        }
        UiClick(dlg, IDC_MIX_DONE);  // as the user ends it
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        Pending = true;
        Entry = Clock::now();
        break;
    default:
        break;
    }
    return JVMIXDLGPROC(dlg, msg, wp, lp);
}

// ------------------------------------------------------------ what the driver accepts
struct Accepted {
    std::vector<double> latency_us;
    long messages = 0;
    long wrong = 0;  // not the data set for tone 1's dry level
    bool sample = false;
};

void on_data_set(void* ctx, const uint8_t* b, size_t n, bool is_long)
{
    Accepted* a = (Accepted*)ctx;
    Clock::time_point now = Clock::now();
    if (!is_long)
        return;
    a->messages++;
    if (n != (size_t)kMessageBytes || b[4] != 0x12 || b[5] != 0x00 || b[6] != 0x08 ||
        b[7] != 0x28 || b[8] != kToneOffset)
        a->wrong++;
    if (Pending) {
        Pending = false;
        if (a->sample)
            a->latency_us.push_back(us_since(Entry, now));
    }
}

// One user step down or up, alternately, so the value stays inside its range.
// Each brings two scroll messages (the step, then SB_ENDSCROLL) and two data sets.
bool user_step(HWND dlg, int i)
{
    return UiScroll(dlg, kBar, i % 2 ? SB_LINEUP : SB_LINEDOWN, 0) != FALSE;
}

}  // namespace

void in_mixer(const std::function<void(HWND)>& body)
{
    Body = body;
    DialogBox(AppHInstance, "JVmixer", App_hwnd, probe_proc);
    Body = nullptr;
}

void run_edit()
{
    if (!start_program()) {
        fail("edit", "the program did not start");
        return;
    }
    Default_patch.pbuf[1].memloc[kToneOffset] = 64;
    Accepted acc;
    on_accept(on_data_set, &acc);
    bool reached = true;
    std::vector<double> rates;  // steps per second, one a run
    long before = 0, lat_messages = 0, lat_wrong = 0;

    in_mixer([&](HWND dlg) {
        // Latency: every scroll message, one user action at a time, the loop
        // drained between actions as the program's loop would.
        for (int i = 0; i < 200 && reached; ++i) {  // warm-up
            reached = user_step(dlg, i);
            pump_pending();
        }
        acc.sample = true;
        acc.messages = 0;
        acc.wrong = 0;
        for (int i = 0; (int)acc.latency_us.size() < kLatencySteps && reached; ++i) {
            reached = user_step(dlg, i);
            pump_pending();
        }
        acc.sample = false;
        lat_messages = acc.messages;
        lat_wrong = acc.wrong;
        pump_until([] { return false; }, 50);
        CaptureTake();

        // Throughput: steps queued the way fast input queues up, in bursts the
        // posted-message queue holds, taken by the mixer's loop; end to end:
        // each data set accepted, sent by the output thread, and its header
        // given back and freed.
        HWND bar = GetDlgItem(dlg, kBar);
        acc.wrong = 0;
        for (int run = 0; run < kThroughputRuns && reached; ++run) {
            before = GlobalBlockCount();
            acc.messages = 0;
            Clock::time_point t0 = Clock::now();
            for (long posted = 0; posted < kThroughputSteps && reached;) {
                for (int k = 0; k < kBurst; ++k, ++posted)
                    reached =
                        reached && PostMessage(dlg, WM_HSCROLL,
                                               posted % 2 ? SB_LINEUP : SB_LINEDOWN, (LPARAM)bar);
                reached = reached && pump_until([&] { return acc.messages >= posted; }, 5000);
            }
            bool freed = pump_until([&] { return GlobalBlockCount() <= before; }, 5000);
            Clock::time_point t1 = Clock::now();
            if (!freed || !reached) {
                rates.clear();
                break;
            }
            rates.push_back(acc.messages / (ms_since(t0, t1) / 1000.0));
            CaptureTake();
        }
        if (acc.wrong)
            rates.clear();  // a rate of wrong messages is no figure
    });
    on_accept(nullptr, nullptr);

    if (!reached) {
        fail("edit", "the mixer's bar could not be scrolled");
        stop_program();
        return;
    }
    if (lat_wrong || lat_messages != (long)acc.latency_us.size()) {
        char why[128];
        std::snprintf(why, sizeof why, "%ld data sets for %zu scroll messages, %ld not for the bar",
                      lat_messages, acc.latency_us.size(), lat_wrong);
        fail("edit_latency_median_us", why);
        fail("edit_latency_p99_us", why);
    } else {
        double med = median(acc.latency_us), p99 = percentile(acc.latency_us, 99);
        char note[160];
        std::snprintf(note, sizeof note, "budget: %zu scroll messages, dialog procedure to driver",
                      acc.latency_us.size());
        report({"edit_latency_median_us", med, 20, 1.0, true, note});
        report({"edit_latency_p99_us", p99, 200, 1.0, true, note});
        std::snprintf(note, sizeof note,
                      "edit latency against the 12-byte data set's wire time (%.2f ms): median "
                      "%.4f%%, p99 %.4f%%",
                      kWireMs, med / 10.0 / kWireMs, p99 / 10.0 / kWireMs);
        remark(note);
    }
    if (!rates.empty()) {
        char note[128];
        std::snprintf(note, sizeof note,
                      "budget: median of %d runs of %d steps queued in bursts of %d, headers freed",
                      kThroughputRuns, kThroughputSteps, kBurst);
        report({"edit_throughput_steps_per_s", median(rates), 50000, 1.0, false, note});
    } else {
        fail("edit_throughput_steps_per_s",
             "the steps, their data sets or their output headers did not all come back right");
    }
    stop_program();
}

}  // namespace bench
