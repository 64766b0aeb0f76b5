// area_bench.cpp — the figures of the areas outside the patch, on the real
// path: the program on its rtmidi driver over a JACK dummy server (256-frame
// periods at 48 kHz) and jvsim at 31,250 baud, getting a performance (with and
// without its part patches) and the rhythm set, and sending the rhythm set.
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "jv/jvarea.h"
#include "platform/mididrv.h"
#include "settings/settings.h"
#include "support/jackenv.h"

namespace bench {

namespace {

constexpr double kByteMs = 0.32;  // 10 bits at 31,250 baud
constexpr double kPeriodMs = 256.0 / 48000.0 * 1000.0;
constexpr double kWriteGapMs = 20;
constexpr int kRequestBytes = 15;
constexpr int kRuns = 3;

struct Model {
    const char* name;
    const char* key;
    short type;
    int part, note, tone;
};
const Model Models[] = {{"JV-80", "jv80", JV80, 34, 51, 115},
                        {"JV-880", "jv880", JV880, 35, 52, 116}};

area_image Image, Sent;

// One job from its start to its end, in ms; -1 when it did not end done.
double timed(const std::function<bool()>& start)
{
    Clock::time_point t0 = Clock::now();
    if (!start())
        return -1;
    if (!pump_until([] { return area_status() != BANK_RUNNING; }, 60000))
        return -1;
    const double ms = ms_since(t0, Clock::now());
    return area_take_status() == BANK_DONE ? ms : -1;
}

double median_of(const std::function<bool()>& start)
{
    std::vector<double> ms;
    for (int i = -1; i < kRuns; ++i) {  // run -1 warms up
        double t = timed(start);
        if (t < 0)
            return -1;
        if (i >= 0)
            ms.push_back(t);
    }
    return median(ms);
}

}  // namespace

void run_areas(const char* model)
{
    const Model* m = nullptr;
    for (const Model& x : Models)
        if (std::string(x.name) == model)
            m = &x;
    if (!m) {
        fail("areas", std::string("no model ") + model);
        return;
    }
    jackenv::jack_server jack;
    jackenv::sim_process sim;
    std::string err;
    if (!jack.start(&err) ||
        !sim.start({"--model", m->name, "--unit", "17", "--baud", "31250"}, &err)) {
        fail("areas", "JACK or jvsim did not start: " + err);
        return;
    }
    MIDI_SETTINGS midi;
    midi.driver = MIDI_DRIVER_RTMIDI;
    midi.api = "jack";
    midi.out_port = "jvsim";
    midi.in_port = "jvsim";
    if (!start_program_on(midi)) {
        fail("areas", "the program did not start on JACK");
        return;
    }
    JVType = m->type;
    const area_where perf = {AREA_KIND_PERFORMANCE, -1, 0}, rhythm = {AREA_KIND_RHYTHM, -1, 0};
    const double perf_ms = median_of([&] { return area_start_get(perf, false, &Image); });
    const double all_ms = median_of([&] { return area_start_get(perf, true, &Image); });
    const double get_ms = median_of([&] { return area_start_get(rhythm, false, &Sent); });
    const double put_ms =
        get_ms < 0 ? -1 : median_of([&] { return area_start_put(rhythm, &Sent); });
    stop_program();
    sim.stop();
    jack.stop();
    if (perf_ms < 0 || all_ms < 0 || get_ms < 0 || put_ms < 0) {
        fail("areas", std::string("a transfer did not end done: ") + Area_text);
        return;
    }
    const std::string k = m->key;
    const double perf_floor = (kRequestBytes + 42 + 8 * (m->part + 11)) * kByteMs;
    // Every Get of a performance reads the mode too: its request and answer
    // and their two periods are added to the performance's budget.
    const double mode = (kRequestBytes + 12) * kByteMs + 2 * kPeriodMs;
    // A patch's fetch as the temporary patch's is budgeted: 325.96 ms for a
    // JV-880, its tones' bytes less or more for the other models.
    const double patch_fetch = 325.96 + 4 * (m->tone - 116) * kByteMs;
    const double rhythm_floor = (kRequestBytes + 61 * (m->note + 11)) * kByteMs;
    const double rhythm_send = 61 * ((m->note + 11) * kByteMs + kWriteGapMs);
    report({"area_get_performance_" + k + "_ms", perf_ms, perf_floor + 2 * kPeriodMs + 5 + mode,
            1.0, true,
            "get of the temporary performance: floor " + std::to_string((int)perf_floor) +
                " ms + 2 periods + 5 ms, and the mode read (" + std::to_string((int)mode) +
                " ms); median of 3"});
    report({"area_get_performance_patches_" + k + "_ms", all_ms,
            1.05 * (perf_floor + 7 * patch_fetch) + mode, 1.0, true,
            "with its part patches: 1.05 x (floor + 7 x " + std::to_string((int)patch_fetch) +
                " ms), and the mode read; median of 3"});
    report({"area_get_rhythm_" + k + "_ms", get_ms, 1.05 * rhythm_floor, 1.0, true,
            "get of the rhythm set: 1.05 x floor " + std::to_string((int)rhythm_floor) +
                " ms; median of 3"});
    report({"area_put_rhythm_" + k + "_ms", put_ms, 1.05 * rhythm_send + 61 * kPeriodMs, 1.0, true,
            "send of the rhythm set: 1.05 x 61 x (wire + 20 ms) + a period a note; median of 3"});
}

}  // namespace bench
