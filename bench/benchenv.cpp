// benchenv.cpp — the program started for a benchmark group on the capture
// driver, the prompt recorder, the loop pumps, statistics and result lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "bench/bench.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"
#include "platform/userhook.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "support/settle.h"

namespace bench {

// ------------------------------------------------------------ statistics
double median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    // The vector came by value, so sorting leaves the caller's samples in the order they were
    // taken.
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    // An even count has no middle element, so the two around it are averaged: 1, 2, 4, 9 gives 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    // Ranks count from 1: with 5 values and p = 50, 2.5 rounds up to rank 3, which is v[2]. p = 0
    // gives rank 0, which the clamp lifts to 1 so that the index below cannot wrap.
    size_t rank = (size_t)std::ceil(p / 100.0 * (double)v.size());
    rank = std::clamp<size_t>(rank, 1, v.size());
    return v[rank - 1];
}

double maximum(const std::vector<double>& v)
{
    return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
}

// ------------------------------------------------------------ results
void report(const Figure& f)
{
    std::printf("FIGURE\t%s\t%.6g\t%.6g\t%.6g\t%d\t%s\n", f.name.c_str(), f.measured, f.limit,
                f.target, f.lower_is_better ? 1 : 0, f.note.c_str());
    // Stdout is fully buffered when it goes to a pipe; flushing hands the line over even if the
    // process dies later.
    std::fflush(stdout);
}

void remark(const std::string& text)
{
    std::printf("REMARK\t%s\n", text.c_str());
    std::fflush(stdout);
}

void fail(const std::string& group, const std::string& why)
{
    std::printf("FAIL\t%s\t%s\n", group.c_str(), why.c_str());
    std::fflush(stdout);
}

// ------------------------------------------------------------ prompts
namespace {

std::vector<Prompt> Prompts;
AcceptFn Accept_fn = nullptr;
void* Accept_ctx = nullptr;
bool Started = false;

int prompt_hook(const USER_PROMPT* p, void*)
{
    // The time is taken as the box appears, before it is answered, so wait_prompt can report it
    // however late it looks.
    Prompts.push_back(Prompt{p->text ? p->text : "", Clock::now()});
    return p->kind == PROMPT_MESSAGEBOX ? IDOK : 0;
}

void accept_hook(void*, const uint8_t* bytes, size_t len, bool is_long)
{
    if (Accept_fn)
        Accept_fn(Accept_ctx, bytes, len, is_long);
}

}  // namespace

std::vector<Prompt> take_prompts()
{
    std::vector<Prompt> v;
    // The swap empties the record, so a later wait_prompt cannot match a box already taken.
    v.swap(Prompts);
    return v;
}

const std::vector<Prompt>& prompts() { return Prompts; }

bool wait_prompt(const std::string& text, int timeout_ms, Clock::time_point* when)
{
    // Matches the whole text, oldest box first, including boxes recorded before the call. *when is
    // written only on a match.
    auto seen = [&] {
        for (const Prompt& p : Prompts)
            if (p.text == text) {
                *when = p.when;
                return true;
            }
        return false;
    };
    return pump_until(seen, timeout_ms);
}

void on_accept(AcceptFn fn, void* ctx)
{
    // The hook runs on the UI thread for everything the benchmarks time, and
    // is only changed there while nothing is being sent.
    Accept_fn = fn;
    Accept_ctx = ctx;
}

// ------------------------------------------------------------ the program
bool start_program()
{
    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_CAPTURE;
    return start_program_on(s);
}

bool start_program_on(const MIDI_SETTINGS& midi)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static char arg0[] = "kestro_bench";
    static char* argv[] = {arg0, nullptr};
    HINSTANCE inst = PlatformInit(1, argv, &Kestro_resources);
    // Hooked before kestro_start, so a box shown during start-up is answered too.
    SetUserHook(prompt_hook, nullptr);
    const bool capture = midi.driver == MIDI_DRIVER_CAPTURE;
    if (capture)
        CaptureReset(1);
    MidiSelectDriver(midi);
    if (capture)
        CaptureSetAcceptHook(accept_hook, nullptr);
    if (!kestro_start(inst, 0, SW_SHOWNORMAL))
        return false;
    Started = true;
    // Whatever a KESTRO.CFG beside the benchmark says: the defaults.
    cDeviceID = 16;
    MIDIthru_active = 1;
    JVType = JV880;
    // Lets start-up messages run out, then drops the boxes they brought, so a group begins with an
    // empty record.
    pump_for(50);
    take_prompts();
    if (capture)
        CaptureTake();
    return true;
}

void stop_program()
{
    // Makes a second call, or one after a failed start, do nothing.
    if (!Started)
        return;
    CaptureSetResponder(nullptr, nullptr);
    // Detached before the window goes, so nothing sent while closing reaches the group's ctx.
    on_accept(nullptr, nullptr);
    if (IsWindow(App_hwnd))
        DestroyWindow(App_hwnd);
    kestro_shutdown();
    Started = false;
}

static void dispatch(MSG* m)
{
    if (!chk_modeless(m)) {
        TranslateMessage(m);
        DispatchMessage(m);
    }
}

bool pump_until(const std::function<bool()>& cond, int timeout_ms)
{
    // Fixed once, so a steady stream of messages cannot stretch the timeout.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!cond()) {
        // Truncates to whole milliseconds: with 0.6 ms left the count is 0 and the loop ends.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        MSG m;
        // Short slices, so a condition another thread makes true is seen soon.
        int r = UiWaitMessage(&m, (DWORD)std::min<long>(left.count(), 10));
        if (r < 0)
            continue;
        if (r == 0)
            break;  // quit: nothing more will come
        dispatch(&m);
    }
    // Asked once more, so a condition met during the last slice still counts; cond must therefore
    // bear repeated calls.
    return cond();
}

void pump_for(int ms)
{
    // The condition never holds, so this runs its full time unless a quit ends it early.
    pump_until([] { return false; }, ms);
}

void pump_pending() { settle_loop(false); }

}  // namespace bench
