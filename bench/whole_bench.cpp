// whole_bench.cpp — kestro-cli backup --all of a JV-880 with a card over a
// JACK dummy server (256-frame periods at 48 kHz) at 31,250 baud, from process
// start to exit, against the floor of everything it reads: the wire time of
// every request and answer, and one period per exchange (an answer reaches
// the program a cycle after it came in, as JACK runs the connection that
// closes a loop, and the next request can only go in the cycle after that).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "support/jackenv.h"

namespace bench {

namespace {

constexpr double kByteMs = 0.32;  // 10 bits at 31,250 baud
constexpr double kPeriodMs = 256.0 / 48000.0 * 1000.0;
constexpr int kRequestBytes = 15;
constexpr int kRuns = 3;

// Every byte on the cable, both ways: each request and the data sets that
// answer it. Per bank: 64 patches (five data sets each, 116-byte tones), 16
// performances (nine), the rhythm set (61); once the system area.
constexpr int kPatch = 45 + 4 * 127, kPerf = 42 + 8 * 46, kRhythm = 61 * 63, kSystem = 155;
constexpr int kRequests = 2 * (64 + 16 + 1) + 1;
constexpr long kBytes =
    kRequests * kRequestBytes + 2L * (64 * kPatch + 16 * kPerf + kRhythm) + kSystem;
constexpr double kWireMs = kBytes * kByteMs;
constexpr double kFloorMs = kWireMs + kRequests * kPeriodMs;

}  // namespace

void run_whole()
{
    char dir_tmpl[] = "/tmp/kestro-whole-bench-XXXXXX";
    if (!mkdtemp(dir_tmpl)) {
        fail("whole", "no temporary folder");
        return;
    }
    const std::string file = std::string(dir_tmpl) + "/whole.syx";
    jackenv::jack_server jack;
    jackenv::sim_process sim;
    std::string err;
    if (!jack.start(&err) ||
        !sim.start({"--model", "JV-880", "--unit", "17", "--baud", "31250", "--card"}, &err)) {
        fail("whole", "JACK or jvsim did not start: " + err);
        return;
    }
    const std::vector<std::string> argv = {std::string(KESTRO_BINARY_DIR) + "/kestro-cli",
                                           "--midi-api",
                                           "jack",
                                           "--midi-out",
                                           "jvsim",
                                           "--midi-in",
                                           "jvsim",
                                           "--unit",
                                           "17",
                                           "backup",
                                           "--all",
                                           file};
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        Clock::time_point t0 = Clock::now();
        jackenv::run_result r = jackenv::run(argv, {}, 300000);
        ms.push_back(ms_since(t0, Clock::now()));
        struct stat st;
        if (r.status != 0 || stat(file.c_str(), &st) != 0 || st.st_size != 155 + 2 * 45795) {
            fail("whole", "kestro-cli backup --all failed: " + r.err);
            return;
        }
    }
    sim.stop();
    jack.stop();
    report({"whole_backup_jv880_card_ms", median(ms), 1.05 * kFloorMs, 1.0, true,
            "kestro-cli backup --all of a JV-880 with a card, start to exit, median of " +
                std::to_string(kRuns) + "; floor " + std::to_string((int)kFloorMs) +
                " ms: the wire time of every request and reply (" + std::to_string(kBytes) +
                " bytes) and a period for each of the " + std::to_string(kRequests) +
                " exchanges; limit 1.05 x"});
    char wire[160];
    snprintf(wire, sizeof wire, "whole: against the wire time alone (%.0f ms) the backup is %.3f x",
             kWireMs, median(ms) / kWireMs);
    remark(wire);
    remark("whole: JACK dummy server, 256-frame periods at 48 kHz; jvsim at 31,250 baud");
}

}  // namespace bench
