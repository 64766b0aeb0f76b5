// morph_bench.cpp — a whole morph drag on the real path: the program's JACK driver
// on a dummy server, jvsim as a JV-880 on the 31,250-baud wire beyond it. A
// hundred slider steps from one patch to another that differs in every
// parameter, each step as the Explore window makes it (image, send queue, every
// window shown again), then how long after the drag ends jvsim's last data set
// is in and whether its memory is then the last step's patch.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "bench/bench.h"
#include "editors/comfort.h"
#include "jv/jvexplore.h"
#include "jv/sendqueue.h"
#include "platform/mididrv.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "support/jackenv.h"

namespace bench {

namespace {

constexpr int kSteps = 100;
constexpr int kStepMs = 4;  // a quick drag: the whole way in under half a second
constexpr int kRuns = 5;
constexpr double kPatchWireMs = 553 * 0.32;  // a JV-880's whole patch on the wire
constexpr double kAllowMs = 60;

// Patch b of a: every parameter of the model moved half its range away, so
// that each one differs (a range of one value excepted).
patch_image every_parameter_other(const patch_image& a)
{
    patch_image b = a;
    for (int n = 0; n < N_BLOCKS; n++) {
        int block = n == 0 ? BLOCK_COMMON : BLOCK_TONE;
        const param_table& t = param_rows(block);
        for (int key = 0; key < t.count; key++) {
            const param_row& r = t.rows[key];
            if (r.size > 2 || !param_on_model(block, key, JV880))
                continue;
            int span = r.max - r.min + 1;
            int v = row_value(image_block(a, n), r);
            v = v < r.min || v > r.max ? r.min : v;
            set_row_value(image_block(&b, n), r, r.min + (v - r.min + span / 2) % span);
        }
    }
    return b;
}

// The last receipt jvsim stamped (nanoseconds on the steady clock), 0 for none.
long long last_receipt_ns(const std::string& path)
{
    std::ifstream f(path);
    long long ns, last = 0;
    size_t len;
    std::string addr;
    while (f >> ns >> len >> addr)
        last = ns;
    return last;
}

// Whether jvsim's temporary patch (a .SYX dump) holds the image's bytes.
bool dump_is_image(const std::vector<uint8_t>& dump)
{
    size_t at = 0;
    for (int n = 0; n < N_BLOCKS; n++) {
        const dlg_bearings& b = Default_patch.pbuf[n];
        size_t end = at;
        while (end < dump.size() && dump[end] != 0xF7)
            end++;
        // The model's own size of the block: what the instrument keeps of it.
        size_t data = end - at + 1 >= 11 ? end - at + 1 - 11 : 0;
        if (end >= dump.size() || data == 0 || data > (size_t)b.count)
            return false;
        if (std::memcmp(dump.data() + at + 9, b.memloc, data) != 0)
            return false;
        at = end + 1;
    }
    return true;
}

// One drag from a to b; the time from its end to jvsim's last receipt, or -1
// with why.
double one_drag(const patch_image& a, const patch_image& b, jackenv::sim_process& sim,
                const std::string& receipts, std::string* why)
{
    for (int step = 1; step <= kSteps; step++) {
        patch_image before, m;
        image_take(&before);
        explore_morph(&m, a, b, step * 100 / kSteps, JV880, explore_scope{}, explore_locks{});
        image_put(&m);
        queue_changes(before);
        refresh_open_windows();
        pump_for(kStepMs);
    }
    Clock::time_point end = Clock::now();
    if (!pump_until([] { return queue_waiting() == 0; }, 5000)) {
        *why = "the queue still held values 5 s after the drag";
        return -1;
    }
    std::vector<uint8_t> mem;
    for (int i = 0; i < 50; i++) {
        if (!sim.dump(&mem, why))
            return -1;
        if (dump_is_image(mem))
            break;
        pump_for(20);
    }
    if (!dump_is_image(mem)) {
        *why = "jvsim did not end on the patch shown";
        return -1;
    }
    long long end_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
    long long last = last_receipt_ns(receipts);
    return last > end_ns ? (double)(last - end_ns) / 1e6 : 0;
}

// The receipts after t0: how many bytes they carried, and when the last was in.
struct Receipts {
    long long bytes = 0;
    long long last_ns = 0;
    int sets = 0;
};
Receipts receipts_after(const std::string& path, long long t0_ns)
{
    Receipts r;
    std::ifstream f(path);
    long long ns;
    size_t len;
    std::string addr;
    while (f >> ns >> len >> addr) {
        if (ns <= t0_ns)
            continue;
        r.bytes += (long long)len;
        r.last_ns = ns;
        r.sets++;
    }
    return r;
}

// A randomize of the whole patch at `amount` %, as the window's button makes it:
// from the press to jvsim's last receipt against the wire time of the data sets
// it carried (their bytes at 0.32 ms). The ratio, or -1 with why.
double randomize_wire_ratio(int amount, uint64_t seed, jackenv::sim_process& sim,
                            const std::string& receipts, int* sets, std::string* why)
{
    Clock::time_point t0 = Clock::now();
    patch_image before, img;
    image_take(&before);
    img = before;
    explore_randomize(&img, JV880, explore_scope{}, explore_locks{}, amount, seed);
    image_put(&img);
    queue_changes(before);
    refresh_open_windows();
    if (!pump_until([] { return queue_waiting() == 0; }, 5000)) {
        *why = "the queue still held values 5 s after a randomize";
        return -1;
    }
    std::vector<uint8_t> mem;
    for (int i = 0; i < 50; i++) {
        if (!sim.dump(&mem, why))
            return -1;
        if (dump_is_image(mem))
            break;
        pump_for(20);
    }
    if (!dump_is_image(mem)) {
        *why = "jvsim did not end on the randomized patch";
        return -1;
    }
    long long t0_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
    Receipts r = receipts_after(receipts, t0_ns);
    if (r.bytes == 0) {
        *why = "jvsim received nothing";
        return -1;
    }
    *sets = r.sets;
    return (double)(r.last_ns - t0_ns) / 1e6 / (r.bytes * 0.32);
}

}  // namespace

void run_morph()
{
    const char* figure = "jack_morph_drag_jv880_ms";
    char tmpl[] = "/tmp/kestro-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        fail(figure, "no temporary folder");
        return;
    }
    std::string dir = tmpl, receipts = dir + "/receipts.txt", why;
    jackenv::jack_server jack;
    jackenv::sim_process sim;
    jack.set_period(256);
    if (!jack.start(&why) ||
        !sim.start({"--model", "JV-880", "--unit", "17", "--baud", "31250", "--receipts", receipts},
                   &why)) {
        fail(figure, "JACK or jvsim did not start: " + why);
        return;
    }
    MIDI_SETTINGS midi;
    midi.driver = MIDI_DRIVER_RTMIDI;
    midi.api = "jack";
    midi.out_port = "jvsim";
    midi.in_port = "jvsim";
    if (!start_program_on(midi)) {
        fail(figure, "the program did not start on JACK");
        return;
    }
    JVType = JV880;
    // The instrument holds a first: the program's own Send Patch puts it there.
    patch_image a;
    image_take(&a);
    patch_image b = every_parameter_other(a);
    a = every_parameter_other(b);  // both inside every range
    image_put(&a);
    take_prompts();
    PostMessage(App_hwnd, WM_COMMAND, IDM_PUT, 0);
    Clock::time_point sent;
    if (!wait_prompt("Patch sent to JV", 5000, &sent)) {
        fail(figure, "the first patch was not sent");
        stop_program();
        return;
    }
    pump_for(300);
    std::vector<double> ms;
    for (int run = 0; run < kRuns; run++) {
        double t = one_drag(run % 2 ? b : a, run % 2 ? a : b, sim, receipts, &why);
        if (t < 0) {
            fail(figure, why);
            break;
        }
        ms.push_back(t);
        pump_for(300);
    }
    // Randomizes: at 30 % most blocks change in under half their parameters and
    // go one data set each; at 100 % every block goes whole, 50 ms apart.
    // At 256 frames a period (5.33 ms) is longer than a one-parameter data set
    // on the wire (3.84 ms); at 128 frames (2.67 ms) it is shorter.
    struct Amount {
        int amount, frames;
        const char* name;
    } amounts[] = {{30, 256, "jack_randomize_30_wire_ratio_jv880_256f"},
                   {100, 256, "jack_randomize_100_wire_ratio_jv880_256f"},
                   {30, 128, "jack_randomize_30_wire_ratio_jv880_128f"},
                   {100, 128, "jack_randomize_100_wire_ratio_jv880_128f"}};
    for (const Amount& am : amounts) {
        MIDI_JACK_INFO info;
        if (!jackenv::set_buffer_size(am.frames, &why) ||
            !pump_until([&] { return MidiJackInfo(&info) && info.period == (uint32_t)am.frames; },
                        5000)) {
            fail(am.name, "the server's period did not become " + std::to_string(am.frames));
            continue;
        }
        std::vector<double> ratios;
        int sets = 0;
        for (int run = 0; run < kRuns && ms.size() == (size_t)kRuns; run++) {
            double r =
                randomize_wire_ratio(am.amount, (uint64_t)(run + 1), sim, receipts, &sets, &why);
            if (r < 0) {
                fail(am.name, why);
                ratios.clear();
                break;
            }
            ratios.push_back(r);
            pump_for(300);
        }
        if (ratios.empty())
            continue;
        char rnote[300];
        std::snprintf(rnote, sizeof rnote,
                      "randomize of every parameter at %d %%: press to jvsim's last receipt "
                      "over the wire time of its data sets (%d in the last run); %d frames; "
                      "median of %d",
                      am.amount, sets, am.frames, kRuns);
        report({am.name, median(ratios), 1.05, 1.0, true, rnote});
    }
    stop_program();
    sim.stop();
    jack.stop();
    jackenv::run({"rm", "-rf", dir});
    if (ms.size() != (size_t)kRuns)
        return;
    char note[300];
    std::snprintf(note, sizeof note,
                  "100 morph steps %d ms apart between patches differing in every parameter; "
                  "drag's end to jvsim's last data set, which leaves it on the patch shown; "
                  "limit %.0f ms (553 x 0.32) + %.0f ms; median of %d, 256 frames",
                  kStepMs, kPatchWireMs, kAllowMs, kRuns);
    report({figure, median(ms), kPatchWireMs + kAllowMs, 1.0, true, note});
    report({"jack_morph_drag_jv880_max_ms", maximum(ms), kPatchWireMs + kAllowMs, 1.0, true, note});
}

}  // namespace bench
