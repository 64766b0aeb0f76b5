// timer_bench.cpp — how late the program's waits end: millisleep(25) timed
// around the call, and the 200 ms reply timeout timed from the request it
// guards to the retry box it brings, with a silent instrument.
#include <cstdio>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/waits.h"
#include "bench/bench.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/mididrv.h"
#include "shell/kestro.h"

namespace bench {

namespace {

constexpr int kSleeps = 41;
constexpr int kFetches = 7;  // three timeouts each: two retries, then no response
constexpr double kReplyTimeoutMs = 200;

std::vector<Clock::time_point> Requests;

void note_request(void*, const uint8_t* b, size_t n, bool is_long)
{
    if (is_long && n > 4 && b[4] == 0x11)
        Requests.push_back(Clock::now());
}

bool reply_timeouts(std::vector<double>* over, std::string* why)
{
    // No responder: the instrument is silent and every request times out.
    on_accept(note_request, nullptr);
    const std::string retry = "sysex_timeout(): Retry state 0";
    const std::string gave_up = "sysex_timeout(): No JV response, state is 0";
    for (int f = 0; f < kFetches; ++f) {
        Requests.clear();
        take_prompts();
        PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
        Clock::time_point end;
        if (!wait_prompt(gave_up, 3000, &end)) {
            *why = "the fetch did not give up within 3 s";
            return false;
        }
        std::vector<Prompt> seen = take_prompts();
        if (seen.size() != 3 || Requests.size() != 3 || seen[0].text != retry ||
            seen[1].text != retry) {
            *why = "expected three requests and boxes, got " + std::to_string(Requests.size()) +
                   " and " + std::to_string(seen.size());
            return false;
        }
        for (int i = 0; i < 3; ++i)
            over->push_back(ms_since(Requests[i], seen[i].when) - kReplyTimeoutMs);
        pump_for(20);
    }
    on_accept(nullptr, nullptr);
    return Voice_state == S_INACTIVE;
}

}  // namespace

void run_timer()
{
    if (!start_program()) {
        fail("timer", "the program did not start");
        return;
    }
    std::vector<double> over;
    millisleep(25);  // warm-up: the first wait starts the timer thread's work
    for (int i = 0; i < kSleeps; ++i) {
        Clock::time_point t0 = Clock::now();
        millisleep(25);
        over.push_back(ms_since(t0, Clock::now()) - 25.0);
    }
    char note[128];
    std::snprintf(note, sizeof note, "budget: %d waits; the deadline is kept in whole ms", kSleeps);
    report({"sleep25_overshoot_median_ms", median(over), 1.0, 1.0, true, note});
    report({"sleep25_overshoot_max_ms", maximum(over), 5.0, 1.0, true, note});

    over.clear();
    std::string why;
    if (reply_timeouts(&over, &why)) {
        std::snprintf(note, sizeof note, "budget: %zu timeouts, request accepted to retry box",
                      over.size());
        report({"reply_timeout_overshoot_median_ms", median(over), 1.0, 1.0, true, note});
        report({"reply_timeout_overshoot_max_ms", maximum(over), 5.0, 1.0, true, note});
    } else {
        fail("reply_timeout_overshoot_median_ms", why);
        fail("reply_timeout_overshoot_max_ms", why);
    }
    stop_program();
}

}  // namespace bench
