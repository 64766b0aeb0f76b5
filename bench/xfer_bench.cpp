// xfer_bench.cpp — "Get Patch from JV" and "Put Patch into JV" against the
// in-process simulated JV-880 behind the timed MIDI wire model, each timed from
// the menu command to the box that ends it.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/appglobals.h"
#include "bench/bench.h"
#include "jv/jvmem.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "shell/kestro.h"
#include "sim/jvsim.h"

namespace bench {

namespace {

constexpr int kRuns = 9;
constexpr int kBaud = 31250;
constexpr double kByteMs = 0.32;   // 10 bits at 31,250 baud
constexpr int kRequestBytes = 15;  // F0 41 dev 46 11, address, size, sum, F7
constexpr int kDataSetOverhead = 11;
constexpr int kJv880Tone = 116;
constexpr double kReplyPauseMs = 25;
constexpr double kSendPauseMs = 50;

// The instrument on the far side of the wire: what the capture driver sends
// goes onto the port; the port's replies come in on input device 0.
struct Instrument {
    jvsim* sim = nullptr;
    jvsim_port* port = nullptr;

    bool open(int baud)
    {
        sim = jvsim_create(JVSIM_JV880, 17);  // unit 17: device ID 10h, the program's default
        if (!sim)
            return false;
        port = jvsim_port_create(sim, baud, 0,
                                 [](const uint8_t* b, size_t n) { CaptureInjectSysex(0, b, n); });
        if (!port)
            return false;
        CaptureSetResponder([](void* ctx, const uint8_t* b,
                               size_t n) { jvsim_port_send(((Instrument*)ctx)->port, b, n); },
                            this);
        return true;
    }
    void close()
    {
        CaptureSetResponder(nullptr, nullptr);
        if (port)
            jvsim_port_destroy(port);
        if (sim)
            jvsim_destroy(sim);
        port = nullptr;
        sim = nullptr;
    }
};

// A recognisable patch in every block, different for each seed.
void fill_image(int seed)
{
    for (int b = 0; b < 5; ++b) {
        dlg_bearings& blk = Default_patch.pbuf[b];
        for (int i = 0; i < blk.count; ++i)
            blk.memloc[i] = (unsigned char)((i * 5 + b * 17 + seed * 11 + 3) % 128);
    }
    // The name stays printable, as the instrument keeps it.
    std::memcpy(Default_patch.pbuf[0].memloc, "Bench Patch ", 12);
}

bool image_matches(const jvsim* sim)
{
    if (std::memcmp(Default_patch.pbuf[0].memloc, jvsim_common(sim), COMMON_SIZE) != 0)
        return false;
    for (int t = 1; t <= 4; ++t)
        if (std::memcmp(Default_patch.pbuf[t].memloc, jvsim_tone(sim, t),
                        (size_t)jvsim_tone_size(sim)) != 0)
            return false;
    return true;
}

// Runs one command from the menu and returns the milliseconds until `done`
// appeared, or a negative number when another box came or nothing did.
double timed_command(int command, const char* done, std::string* why)
{
    take_prompts();
    Clock::time_point t0 = Clock::now();
    PostMessage(App_hwnd, WM_COMMAND, (WPARAM)command, 0);
    Clock::time_point t1;
    bool ok = wait_prompt(done, 5000, &t1);
    std::vector<Prompt> seen = take_prompts();
    if (!ok || seen.size() != 1) {
        *why = seen.empty() ? "no box within 5 s" : "box: " + seen.front().text;
        return -1;
    }
    // Let the last output headers come back before the next run.
    pump_for(30);
    return ms_since(t0, t1);
}

bool fetch_runs(int baud, std::vector<double>* ms, std::string* why)
{
    Instrument inst;
    if (!inst.open(baud)) {
        *why = "the simulated instrument could not be made";
        return false;
    }
    bool ok = true;
    for (int run = -1; run < kRuns && ok; ++run) {  // run -1 warms up
        // The instrument holds a patch the image does not, so a fetch shows.
        fill_image(run + 2);
        jvsim_reset_patch(inst.sim);  // nothing is on the wire between runs
        double t = timed_command(IDM_GET, "Patch received from JV", why);
        jvsim_port_drain(inst.port);
        if (t < 0 || !image_matches(inst.sim)) {
            if (t >= 0)
                *why = "the image differs from the instrument after the fetch";
            ok = false;
        } else if (run >= 0) {
            ms->push_back(t);
        }
    }
    inst.close();
    return ok;
}

bool send_runs(std::vector<double>* ms, std::string* why)
{
    Instrument inst;
    if (!inst.open(kBaud)) {
        *why = "the simulated instrument could not be made";
        return false;
    }
    bool ok = true;
    for (int run = -1; run < kRuns && ok; ++run) {
        fill_image(run + 20);
        double t = timed_command(IDM_PUT, "Patch sent to JV", why);
        jvsim_port_drain(inst.port);
        if (t < 0 || !image_matches(inst.sim)) {
            if (t >= 0)
                *why = "the instrument does not hold the patch after the send";
            ok = false;
        } else if (run >= 0) {
            ms->push_back(t);
        }
    }
    inst.close();
    return ok;
}

}  // namespace

void run_xfer()
{
    if (!start_program()) {
        fail("xfer", "the program did not start");
        return;
    }
    const int reply_bytes = (COMMON_SIZE + kDataSetOverhead) + 4 * (kJv880Tone + kDataSetOverhead);
    const double wire_ms = (5 * kRequestBytes + reply_bytes) * kByteMs;
    const double pauses_ms = 5 * kReplyPauseMs;
    char note[160];

    std::vector<double> ms;
    std::string why;
    if (fetch_runs(kBaud, &ms, &why)) {
        std::snprintf(note, sizeof note, "physical: wire %.2f ms (%d bytes) + 5 x 25 ms pauses",
                      wire_ms, 5 * kRequestBytes + reply_bytes);
        report({"fetch_wire_ms", median(ms), wire_ms + pauses_ms, 1.05, true, note});
    } else {
        fail("fetch_wire_ms", why);
    }
    ms.clear();
    if (fetch_runs(0, &ms, &why))
        report({"fetch_nowire_ms", median(ms), pauses_ms, 1.05, true,
                "physical: 5 x 25 ms pauses, wire model off"});
    else
        fail("fetch_nowire_ms", why);
    ms.clear();
    if (send_runs(&ms, &why))
        report({"send_wire_ms", median(ms), 5 * kSendPauseMs, 1.03, true,
                "physical: 5 x 50 ms pauses (the 557-byte wire time overlaps them)"});
    else
        fail("send_wire_ms", why);
    stop_program();
}

}  // namespace bench
