// input_bench.cpp — short MIDI input with MIDI thru on: injected on a driver
// thread, queued by the callback library, drained by got_MIDI_input on the UI
// thread and echoed to the output. Counts every event, checks the order.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/bench.h"
#include "midi/mmmidi.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "settings/settings.h"

namespace bench {

namespace {

constexpr long kStreamEvents = 200000;
constexpr int kStreamRuns = 5;
// Events in flight (injected, not yet echoed) while streaming: below the
// queue's capacity, so nothing may be lost.
constexpr long kWindow = MIDI_QUEUE_EVENTS - 100;
constexpr int kBursts = 20;  // bursts of a full queue's worth, injected at once

// Event i as a note message whose channel and data bytes spell i, so the echo
// shows both loss and order.
DWORD packed(long i)
{
    return (DWORD)(0x90 | ((i >> 14) & 0x0F)) | (DWORD)(((i >> 7) & 0x7F) << 8) |
           (DWORD)((i & 0x7F) << 16);
}
long unpacked(const uint8_t* b) { return ((long)(b[0] & 0x0F) << 14) | ((long)b[1] << 7) | b[2]; }

struct Echo {
    std::atomic<long> seen{0};
    long next = 0;       // the number the next echo should carry
    long skipped = 0;    // numbers that never came back
    long backwards = 0;  // echoes older than one already seen
    Clock::time_point last;
};

void on_echo(void* ctx, const uint8_t* b, size_t n, bool is_long)
{
    Echo* e = (Echo*)ctx;
    if (is_long || n != 3)
        return;
    long got = unpacked(b);
    long want = e->next % (1L << 18);
    if (got == want) {
        e->next++;
    } else if (((got - want) & ((1L << 18) - 1)) < (1L << 17)) {
        e->skipped += (got - want) & ((1L << 18) - 1);
        e->next += ((got - want) & ((1L << 18) - 1)) + 1;
    } else {
        e->backwards++;
    }
    e->last = Clock::now();
    e->seen.fetch_add(1, std::memory_order_release);
}

// Streams n events with at most `window` in flight; returns the seconds from
// the first injection to the last echo, or a negative number on a stall.
double stream(Echo* e, long* injected, long n, long window)
{
    const long first = *injected;
    const long seen0 = e->seen.load();
    Clock::time_point t0 = Clock::now();
    std::atomic<bool> give_up{false};
    std::thread driver([&] {
        for (long i = 0; i < n && !give_up; ++i) {
            while (i - (e->seen.load(std::memory_order_acquire) - seen0) >= window && !give_up)
                std::this_thread::yield();
            CaptureInjectShort(0, packed(first + i));
        }
    });
    bool done = pump_until([&] { return e->seen.load() - seen0 >= n; }, 60000);
    give_up = true;  // after a stall the driver would wait for echoes that never come
    driver.join();
    *injected += n;
    CaptureTake();
    return done ? ms_since(t0, e->last) / 1000.0 : -1;
}

}  // namespace

void run_input()
{
    if (!start_program()) {
        fail("input", "the program did not start");
        return;
    }
    MIDIthru_active = 1;
    Echo echo;
    long injected = 0;
    on_accept(on_echo, &echo);

    stream(&echo, &injected, 20000, kWindow);  // warm-up
    std::vector<double> rates;
    bool stalled = false;
    for (int run = 0; run < kStreamRuns && !stalled; ++run) {
        double secs = stream(&echo, &injected, kStreamEvents, kWindow);
        stalled = secs <= 0;
        if (!stalled)
            rates.push_back(kStreamEvents / secs);
    }

    // Whole queues' worth at once: the driver outruns the loop, and the queue
    // must still hold every one.
    for (int b = 0; b < kBursts; ++b) {
        const long seen0 = echo.seen.load();
        for (long i = 0; i < MIDI_QUEUE_EVENTS; ++i)
            CaptureInjectShort(0, packed(injected + i));
        injected += MIDI_QUEUE_EVENTS;
        CaptureFlush();
        pump_until([&] { return echo.seen.load() - seen0 >= MIDI_QUEUE_EVENTS; }, 5000);
        CaptureTake();
    }
    pump_for(20);  // anything still on its way, or echoed twice, shows here
    on_accept(nullptr, nullptr);

    char note[160];
    if (!stalled) {
        std::snprintf(note, sizeof note,
                      "budget: median of %d runs of %ld events, at most %ld in flight", kStreamRuns,
                      kStreamEvents, kWindow);
        report({"input_throughput_events_per_s", median(rates), 200000, 1.0, false, note});
    } else {
        fail("input_throughput_events_per_s", "the echo stalled");
    }
    long missing = injected - echo.seen.load();
    long wrong = (missing < 0 ? -missing : missing) + echo.skipped + echo.backwards;
    std::snprintf(note, sizeof note,
                  "budget (none may be lost): of %ld (streams + %d bursts of %d): %ld not echoed, "
                  "%ld skipped, %ld reordered",
                  injected, kBursts, MIDI_QUEUE_EVENTS, missing, echo.skipped, echo.backwards);
    // Lost, repeated and reordered events all count against the figure.
    report({"input_lost_events", (double)wrong, (double)injected, 0.0, true, note});
    if (MidiInputBuffer && MidiInputBuffer->overflow)
        remark("the input queue overflowed during the input runs");
    stop_program();
}

}  // namespace bench
