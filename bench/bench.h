// bench.h — what the benchmark's figure groups share: the clock, statistics,
// the program started on the capture driver, prompts seen with their times,
// pumping the message loop, and the result lines each group reports.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/mididrv.h"
#include "platform/win.h"

namespace bench {

// ------------------------------------------------------------ clock, statistics
using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC: one clock for every process
inline double us_since(Clock::time_point t0, Clock::time_point t1)
{
    return std::chrono::duration<double, std::micro>(t1 - t0).count();
}
inline double ms_since(Clock::time_point t0, Clock::time_point t1)
{
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}
double median(std::vector<double> v);
double percentile(std::vector<double> v, double p);  // nearest rank, p in 0..100
double maximum(const std::vector<double>& v);

// ------------------------------------------------------------ results
// One figure. `lower_is_better` says which way the ratio must go: a time or a
// size must stay at or below target × limit, a rate at or above it.
struct Figure {
    std::string name;  // with its unit: fetch_wire_ms, edit_throughput_steps_per_s, ...
    double measured;
    double limit;
    double target;  // the ratio to meet
    bool lower_is_better;
    std::string note;  // how it was measured, shown in the table
};
// A group prints its figures on stdout as "FIGURE ..." lines; the driver
// collects them from every group's process.
void report(const Figure& f);
// A line of context for the table ("#" lines), e.g. a figure restated.
void remark(const std::string& text);
// A group that could not measure says why; its figures count as missed.
void fail(const std::string& group, const std::string& why);

// ------------------------------------------------------------ the program
// Starts the platform and the program the way WINMAIN does up to its loop, on
// the capture driver with one input device, with the defaults of the settings
// (device ID 10h, JV-880, MIDI thru on). FALSE when it could not start.
bool start_program();
// The same on the MIDI driver and ports the settings name (the real path).
bool start_program_on(const MIDI_SETTINGS& midi);
void stop_program();

// Pumps the loop as the program's own loop does (modeless dialogs first) until
// cond() holds or timeout_ms passes; returns cond().
bool pump_until(const std::function<bool()>& cond, int timeout_ms);
void pump_for(int ms);
// Handles every message that is waiting, without waiting for more.
void pump_pending();

// Boxes the program showed, answered with OK at once, with the time each
// appeared.
struct Prompt {
    std::string text;
    Clock::time_point when;
};
std::vector<Prompt> take_prompts();
const std::vector<Prompt>& prompts();
// The time the box with this text appeared, waiting for it up to timeout_ms;
// false when it did not appear.
bool wait_prompt(const std::string& text, int timeout_ms, Clock::time_point* when);

// Called for every message the capture driver accepts, on the sending thread.
typedef void (*AcceptFn)(void* ctx, const uint8_t* bytes, size_t len, bool is_long);
void on_accept(AcceptFn fn, void* ctx);

// Opens the mixer from its template, modal over the main window as the menu
// command does, runs body inside the mixer's own loop, then ends the mixer
// with its "DONE" button. Scroll messages reaching it are stamped for the
// edit figures.
void in_mixer(const std::function<void(HWND)>& body);

// ------------------------------------------------------------ the groups
// Each runs in a process of its own and reports its figures.
void run_xfer();
void run_edit();
void run_input();
void run_timer();
// Closing and raising editor windows with many open (windows_bench.cpp).
void run_windows();
// The librarian over JACK (bank_bench.cpp).
void run_bank(const char* model);  // "JV-880"
// Performances and the rhythm set over JACK (area_bench.cpp).
void run_areas(const char* model);
// backup --all of a JV-880 with a card over JACK (whole_bench.cpp).
void run_whole();
// kestro-cli info over 1 MB files (info_bench.cpp).
void run_info();
void run_archive();
// A randomize with every window open (explore_bench.cpp).
void run_explore();
// A whole morph drag over JACK to jvsim (morph_bench.cpp).
void run_morph();
void run_perf(const char* model);  // "JV-80" or "JV-880"
void run_perf_edit();
// Over JACK: a dummy server of the group's own, jvsim as the given model.
void run_jack(const char* model);
// Start-up: the driver's side (spawns the child below several times) and the
// child's side (started as "kestro_bench --startup-child").
void run_startup(const char* self);
int startup_child(int argc, char** argv);

}  // namespace bench
