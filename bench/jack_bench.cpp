// jack_bench.cpp — the figures on the real path: the program's JACK driver on a
// JACK dummy server of the group's own (128, 256 and 1024 frames at 48 kHz), jvsim on the far
// side modelling the 31,250-baud wire for one model and its tone size, and the
// whole kestro-cli process. jvsim stamps each message when its last byte is in.
// Edit latency runs from a key on the mixer's focused bar to that stamp.
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/appglobals.h"
#include "bench/bench.h"
#include "editors/jvmix.h"
#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "support/jackenv.h"

namespace bench {

namespace {

constexpr int kRuns = 5;
constexpr double kByteMs = 0.32;   // 10 bits at 31,250 baud
constexpr int kRequestBytes = 15;  // F0 41 dev 46 11, address, size, sum, F7
constexpr double kReplyPauseMs = 25;
constexpr double kSendPauseMs = 50;
const int kPeriods[] = {128, 256, 1024};   // frames a cycle of the dummy server, at 48 kHz
constexpr double kCliBudgetMs = 400;       // kestro-cli's own start and exit, beyond the transfer
constexpr double kFirstPaintBudget = 1.5;  // first paint over JACK against --virtual's
constexpr int kEditKeys = 41;              // keys timed, after warm-up keys not counted
constexpr int kEditWarmUp = 5;
constexpr int kEditSet = 12;                 // a one-byte data set: tone 1's "Dry Level"
constexpr char kEditAddress[] = "00082870";  // tone 1, offset 112

struct Model {
    const char* name;  // as jvsim and the figure names spell it
    int tone;          // the tone size the simulator answers with
    short type;        // the program's JVType
};
// clang-format off
const Model Models[] = {
    {"JV-80", 115, JV80}, {"JV-880", 116, JV880}, {"JV-90", 117, JV90}, {"JV-1000", 117, JV1000},
};
// clang-format on

const Model* find_model(const char* name)
{
    for (const Model& m : Models)
        if (std::strcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

// A recognisable patch in every block, different for each seed.
void fill_image(int seed)
{
    for (int b = 0; b < N_BLOCKS; ++b) {
        dlg_bearings& blk = Default_patch.pbuf[b];
        for (int i = 0; i < blk.count; ++i)
            blk.memloc[i] = (unsigned char)((i * 7 + b * 13 + seed * 5 + 1) % 128);
    }
    std::memcpy(Default_patch.pbuf[0].memloc, "Jack Bench  ", 12);
}

// jvsim's receipt of the last data set for tone 4 (address 00 08 2B 00) after t0.
bool last_receipt_after(const std::string& path, Clock::time_point t0, Clock::time_point* at)
{
    const long long t0_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
    std::ifstream f(path);
    long long ns;
    size_t len;
    std::string addr;
    bool found = false;
    while (f >> ns >> len >> addr) {
        if (ns >= t0_ns && addr == "00082B00" && len > (size_t)kRequestBytes) {
            *at = Clock::time_point(std::chrono::nanoseconds(ns));
            found = true;  // the last such line is the one this send ended with
        }
    }
    return found;
}

// jvsim's first receipt after t0 of a data set of `len` bytes for `addr`.
bool receipt_after(const std::string& path, Clock::time_point t0, const char* addr, size_t len,
                   Clock::time_point* at)
{
    const long long t0_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
    std::ifstream f(path);
    long long ns;
    size_t n;
    std::string a;
    while (f >> ns >> n >> a) {
        if (ns > t0_ns && n == len && a == addr) {
            *at = Clock::time_point(std::chrono::nanoseconds(ns));
            return true;
        }
    }
    return false;
}

std::string model_figure(const char* what, const Model& m)
{
    std::string n = m.name;
    n.erase(0, 3);  // "JV-880" -> "880"
    return std::string("jack_") + what + "_jv" + n + "_ms";
}

struct Stage {
    jackenv::jack_server jack;
    jackenv::sim_process sim;
    std::string dir, receipts;
};

bool set_up(Stage* st, const Model& m, int frames, std::string* why)
{
    char tmpl[] = "/tmp/kestro-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        *why = "no temporary folder";
        return false;
    }
    st->dir = tmpl;
    st->receipts = st->dir + "/receipts.txt";
    st->jack.set_period(frames);
    if (!st->jack.start(why))
        return false;
    return st->sim.start(
        {"--model", m.name, "--unit", "17", "--baud", "31250", "--receipts", st->receipts}, why);
}

// Chooses the menu command and waits for its one box, `box`; t0 when it was
// chosen, `shown` when the box came. False, with why, for any other outcome.
bool command_to_box(UINT command, const char* box, Clock::time_point* t0, Clock::time_point* shown,
                    std::string* why)
{
    take_prompts();
    *t0 = Clock::now();
    PostMessage(App_hwnd, WM_COMMAND, command, 0);
    bool ok = wait_prompt(box, 5000, shown);
    std::vector<Prompt> seen = take_prompts();
    if (!ok || seen.size() != 1) {
        *why = seen.empty() ? "no box within 5 s" : "box: " + seen.front().text;
        return false;
    }
    pump_for(30);  // the last output headers come back
    return true;
}

double timed_fetch(std::string* why)
{
    Clock::time_point t0, t1;
    if (!command_to_box(IDM_GET, "Patch received from JV", &t0, &t1, why))
        return -1;
    return ms_since(t0, t1);
}

double timed_send(const std::string& receipts, std::string* why)
{
    Clock::time_point t0, done;
    if (!command_to_box(IDM_PUT, "Patch sent to JV", &t0, &done, why))
        return -1;
    Clock::time_point got;
    if (!pump_until([&] { return last_receipt_after(receipts, t0, &got); }, 2000)) {
        *why = "jvsim did not receive the fifth data set";
        return -1;
    }
    return ms_since(t0, got);
}

// Key presses on the mixer's focused "Dry Level" bar of tone 1, right and left
// in turn so the value stays in range: each timed from just before the platform
// receives the key press to jvsim's receipt of the data set it sends. The
// release's data set (SB_ENDSCROLL) is waited for before the next key.
std::vector<double> edit_latency(const std::string& receipts, std::string* why)
{
    std::vector<double> ms;
    Default_patch.pbuf[1].memloc[112] = 64;
    in_mixer([&](HWND dlg) {
        HWND bar = GetDlgItem(dlg, IDC_MIX_DRY);
        SetFocus(bar);
        if (!bar || GetFocus() != bar) {
            *why = "the mixer's bar did not take the focus";
            return;
        }
        unsigned phase = 12345;
        for (int i = 0; i < kEditWarmUp + kEditKeys; ++i) {
            const int vk = i % 2 ? VK_LEFT : VK_RIGHT;
            // A user's key falls anywhere in a cycle: each one a chosen part of
            // a period after the last receipt, so the keys do not keep step
            // with the cycles that carried the previous ones.
            MIDI_JACK_INFO info;
            if (MidiJackInfo(&info) && info.period > 0) {
                phase = phase * 1103515245u + 12345u;
                const uint32_t from = info.frame, wait = (phase >> 8) % info.period;
                pump_until(
                    [&] {
                        MIDI_JACK_INFO now;
                        return !MidiJackInfo(&now) || now.frame - from >= wait;
                    },
                    1000);
            }
            Clock::time_point t0 = Clock::now(), got, end;
            if (!UiKeyEx(dlg, vk, 0, UIKEY_DOWN) ||
                !pump_until(
                    [&] { return receipt_after(receipts, t0, kEditAddress, kEditSet, &got); },
                    2000)) {
                *why = "jvsim received no data set for the key within 2 s";
                ms.clear();
                return;
            }
            if (!UiKeyEx(dlg, vk, 0, UIKEY_UP) ||
                !pump_until(
                    [&] { return receipt_after(receipts, got, kEditAddress, kEditSet, &end); },
                    2000)) {
                *why = "jvsim received no data set for the key's release within 2 s";
                ms.clear();
                return;
            }
            if (Default_patch.pbuf[1].memloc[112] != (vk == VK_RIGHT ? 65 : 64)) {
                *why = "a key did not move the bar by one step";
                ms.clear();
                return;
            }
            if (i >= kEditWarmUp)
                ms.push_back(ms_since(t0, got));
        }
    });
    if (ms.empty() && why->empty())
        *why = "the mixer did not run";
    return ms;
}

// First paint as bench/firstpaint measures it: process start to painted pixels
// in the main window's menu bar on Xvfb with a window manager, median of three.
// -1 with the reason when the tool could not measure.
double first_paint_ms(const std::vector<std::string>& args, std::string* why)
{
    const std::string tool = std::string(KESTRO_BINARY_DIR) + "/bench/firstpaint/firstpaint";
    std::vector<std::string> argv = {tool, "--xvfb", "--runs",
                                     "3",  "--",     std::string(KESTRO_BINARY_DIR) + "/kestro"};
    argv.insert(argv.end(), args.begin(), args.end());
    jackenv::run_result r = jackenv::run(argv, {}, 120000);
    const size_t at = r.out.rfind("median: ");
    if (r.status != 0 || at == std::string::npos) {
        *why = "firstpaint ended with " + std::to_string(r.status) + ": " + r.err;
        return -1;
    }
    return std::atof(r.out.c_str() + at + 8);
}

// The figures at one period: a server of that period, jvsim and the program on
// it. Every floor is the wire and the protocol's pauses, no periods; the
// allowance each one states is what the period may add on top.
std::string period_figure(const char* what, const Model& m, int frames)
{
    std::string n = model_figure(what, m);
    return n.insert(n.size() - 3, "_" + std::to_string(frames) + "f");  // jack_fetch_jv880_128f_ms
}

// The server's period set, and the program's driver following it.
bool period_is(int frames, std::string* why)
{
    if (!jackenv::set_buffer_size(frames, why))
        return false;
    MIDI_JACK_INFO info;
    if (!pump_until([&] { return MidiJackInfo(&info) && info.period == (uint32_t)frames; }, 5000)) {
        *why = "the driver did not follow the period of " + std::to_string(frames) + " frames";
        return false;
    }
    return true;
}

double fetch_floor(const Model& m)
{
    const int bytes =
        5 * kRequestBytes + (COMMON_SIZE + SYSEX_FRAME_BYTES) + 4 * (m.tone + SYSEX_FRAME_BYTES);
    return bytes * kByteMs + 5 * kReplyPauseMs;
}

double fetch_allowance(int frames) { return frames <= 256 ? 1.03 : 1.20; }

// The program's figures at one period of the running server.
void program_at_period(const Model& m, const Stage& st, int frames)
{
    const double period_ms = frames / 48.0;
    auto figure = [&](const char* what) { return period_figure(what, m, frames); };
    std::string why;
    if (!period_is(frames, &why)) {
        fail(figure("fetch"), why);
        return;
    }
    char note[300];

    // Fetch: five requests out, five replies back, the 25 ms pause after each
    // reply (the last one's too, before the fetch is over).
    const int bytes =
        5 * kRequestBytes + (COMMON_SIZE + SYSEX_FRAME_BYTES) + 4 * (m.tone + SYSEX_FRAME_BYTES);
    const double floor_ms = fetch_floor(m);
    const double fetch_allow = fetch_allowance(frames);
    std::vector<double> ms;
    bool ok = true;
    for (int run = -1; run < kRuns && ok; ++run) {  // run -1 warms up
        double t = timed_fetch(&why);
        ok = t >= 0;
        if (ok && run >= 0)
            ms.push_back(t);
    }
    if (ok) {
        std::snprintf(note, sizeof note,
                      "floor: wire %.2f ms (%d bytes at 0.32 ms, tone %d) + 5 x 25 ms pauses; "
                      "allowance %.2f x at %d frames (period %.2f ms); median of %d",
                      bytes * kByteMs, bytes, m.tone, fetch_allow, frames, period_ms, kRuns);
        report({figure("fetch"), median(ms), floor_ms, fetch_allow, true, note});
    } else {
        fail(figure("fetch"), why);
    }

    // Send: to jvsim's receipt of the fifth data set's last byte; the program
    // pauses 50 ms after each data set, so four pauses lie before the last.
    const int last_set = Default_patch.pbuf[4].count + SYSEX_FRAME_BYTES;
    const double send_floor = 4 * kSendPauseMs + last_set * kByteMs;
    const double send_allow = frames <= 256 ? 1.03 : 1.06;
    ms.clear();
    ok = true;
    for (int run = -1; run < kRuns && ok; ++run) {
        fill_image(run + 3);
        double t = timed_send(st.receipts, &why);
        ok = t >= 0;
        if (ok && run >= 0)
            ms.push_back(t);
    }
    if (ok) {
        std::snprintf(note, sizeof note,
                      "floor: 4 x 50 ms pauses + the last data set's wire time %.2f ms (%d "
                      "bytes); allowance %.2f x at %d frames; median of %d",
                      last_set * kByteMs, last_set, send_allow, frames, kRuns);
        report({figure("send"), median(ms), send_floor, send_allow, true, note});
    } else {
        fail(figure("send"), why);
    }

    // Edit latency: the data set's wire time, and half a period on average for
    // the key to meet the next cycle; 1 ms for the program's own work.
    why.clear();
    ms = edit_latency(st.receipts, &why);
    if (!ms.empty()) {
        const double wire = kEditSet * kByteMs;
        const double limit = wire + period_ms / 2 + 1;
        std::snprintf(note, sizeof note,
                      "floor: the %d-byte data set's wire time %.2f ms; allowance half a period "
                      "(%.2f ms at %d frames) + 1 ms; key on the focused bar to jvsim's "
                      "receipt; median of %d keys",
                      kEditSet, wire, period_ms / 2, frames, kEditKeys);
        report({figure("edit_latency"), median(ms), limit, 1.0, true, note});
        std::snprintf(note, sizeof note,
                      "%s at %d frames: slowest of %d keys %.2f ms, against the wire time + one "
                      "period + 2 ms, %.2f ms",
                      m.name, frames, kEditKeys, maximum(ms), wire + period_ms + 2);
        remark(note);
    } else {
        fail(figure("edit_latency"), why);
    }
}

// The whole kestro-cli get, start to exit, with the program closed so the
// instrument has one listener.
void cli_at_period(const Model& m, const Stage& st, int frames)
{
    auto figure = [&](const char* what) { return period_figure(what, m, frames); };
    std::string why;
    if (!jackenv::set_buffer_size(frames, &why)) {
        fail(figure("cli_get"), why);
        return;
    }
    const double fetch_allow = fetch_allowance(frames);
    char note[300];
    std::vector<double> ms;
    bool ok = true;
    const std::string cli = std::string(KESTRO_BINARY_DIR) + "/kestro-cli";
    for (int run = -1; run < kRuns && ok; ++run) {
        const std::string out = st.dir + "/got" + std::to_string(run + 1) + ".syx";
        Clock::time_point t0 = Clock::now();
        jackenv::run_result r = jackenv::run({cli, "--midi-api", "jack", "--midi-out", "jvsim",
                                              "--midi-in", "jvsim", "--unit", "17", "get", out},
                                             {"QT_QPA_PLATFORM=offscreen"}, 20000);
        Clock::time_point t1 = Clock::now();
        if (r.status != 0) {
            why = "kestro-cli get ended with " + std::to_string(r.status) + ": " + r.err;
            ok = false;
        } else if (run >= 0) {
            ms.push_back(ms_since(t0, t1));
        }
    }
    if (ok) {
        std::snprintf(note, sizeof note,
                      "budget: the fetch's floor %.1f ms x %.2f + %.0f ms for the process's start "
                      "and exit; median of %d",
                      fetch_floor(m), fetch_allow, kCliBudgetMs, kRuns);
        report({figure("cli_get"), median(ms), fetch_floor(m) * fetch_allow + kCliBudgetMs, 1.0,
                true, note});
    } else {
        fail(figure("cli_get"), why);
    }
}

std::string one_line(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', '|');
    return text;
}

// First paint with JACK ports, against the built-in instrument's; then, on the
// same X server, how long after its first paint the program's ports are
// connected to jvsim's (a poller watches jvsim's two ports while firstpaint
// keeps each run going), and the program's memory then, as PSS: JACK's shared
// memory is mapped by every client and is not the program's own.
void first_paint(const Model& m, const Stage& st)
{
    char note[300];
    std::string why;
    const std::vector<std::string> on_jack = {"--midi-api", "jack",      "--midi-out",
                                              "jvsim",      "--midi-in", "jvsim"};
    const double fp_virtual = first_paint_ms({"--virtual"}, &why);
    const double fp_jack = fp_virtual < 0 ? -1 : first_paint_ms(on_jack, &why);
    if (fp_jack >= 0) {
        std::snprintf(note, sizeof note,
                      "budget: %.1f x the first paint with --virtual, %.0f ms; process start "
                      "to the menu bar painted on Xvfb with openbox; median of 3",
                      kFirstPaintBudget, fp_virtual);
        report({model_figure("first_paint", m), fp_jack, kFirstPaintBudget * fp_virtual, 1.0, true,
                note});
    } else {
        fail(model_figure("first_paint", m), why);
    }

    // This process's own client (its devices closed) is not the one started.
    MIDI_JACK_INFO own;
    const std::string mine = MidiJackInfo(&own) ? std::string(own.client) + ":" : "KESTRO:";
    auto theirs = [&](const std::string& port) {
        for (const std::string& c : jackenv::connections(port))
            if (c.rfind(mine, 0) != 0)
                return true;
        return false;
    };
    std::atomic<bool> stop{false};
    std::vector<long long> connected_us;  // each time both ports became connected
    std::thread poller([&] {
        bool was = false;
        while (!stop.load()) {
            const bool now = theirs(st.sim.input_port()) && theirs(st.sim.output_port());
            if (now && !was)
                connected_us.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                                           Clock::now().time_since_epoch())
                                           .count());
            was = now;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    // One run: once firstpaint has ended a program on JACK with SIGTERM, the
    // next one on the same server does not get its ports for seconds.
    const std::string tool = std::string(KESTRO_BINARY_DIR) + "/bench/firstpaint/firstpaint";
    std::vector<std::string> argv = {
        tool,          "--xvfb", "--runs", "1",
        "--linger-ms", "500",    "--",     std::string(KESTRO_BINARY_DIR) + "/kestro"};
    argv.insert(argv.end(), on_jack.begin(), on_jack.end());
    jackenv::run_result r = jackenv::run(argv, {}, 60000);
    stop.store(true);
    poller.join();
    std::vector<double> after, pss, hwm;
    double first_ms = 0;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        long long painted = 0;
        long ms = 0, p = 0, h = 0, rss = 0;
        int run = 0;
        if (std::sscanf(line.c_str(),
                        "run %d: %ld ms; painted_us %lld; pss_kib %ld; hwm_kib %ld; "
                        "rss_kib %ld",
                        &run, &ms, &painted, &p, &h, &rss) != 6)
            continue;
        if (run >= 1 && (size_t)run <= connected_us.size())
            after.push_back((connected_us[run - 1] - painted) / 1000.0);
        pss.push_back(p / 1024.0);
        hwm.push_back(h / 1024.0);
        first_ms = (double)ms;
    }
    const std::string ports_figure = model_figure("ports_after_paint", m);
    if (r.status != 0 || after.size() != 1 || connected_us.size() != 1) {
        std::string seen;
        for (long long t : connected_us)
            seen += " " + std::to_string(t);
        fail(ports_figure, "firstpaint ended with " + std::to_string(r.status) + "; ports " +
                               "connected at (us)" + seen +
                               "; firstpaint said: " + one_line(r.out));
        return;
    }
    std::snprintf(note, sizeof note,
                  "budget: the ports registered and connected to jvsim at most 80 ms after the "
                  "menu bar painted, on Xvfb with openbox; one run (first paint %.0f ms)",
                  first_ms);
    report({ports_figure, after[0], 80, 1.0, true, note});
    std::snprintf(note, sizeof note,
                  "budget: PSS 0.5 s after the first paint over JACK on Xvfb with openbox, as "
                  "peak_rss_mib's 80 MiB; VmHWM %.1f MiB (counts JACK's shared memory whole); "
                  "one run",
                  median(hwm));
    std::string pss_figure = model_figure("pss", m);  // jack_pss_jv880_mib
    pss_figure.replace(pss_figure.size() - 3, 3, "_mib");
    report({pss_figure, median(pss), 80, 1.0, true, note});
}

// User and system time a process has used, in seconds (/proc/PID/stat).
double cpu_seconds(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');  // the name may hold spaces
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

// The program on its own, idle with its JACK ports open and connected at 256
// frames: the share of one core it takes over ten seconds.
// The program has ended here (its loop has quit): a condition polled without it.
bool poll_until(const std::function<bool()>& cond, int timeout_ms)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!cond()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void idle_cpu(const Model& m, const Stage& st)
{
    const std::string name = model_figure("idle_cpu", m);
    const std::string figure = name.substr(0, name.size() - 3) + "_256f_percent";
    std::string why;
    if (!jackenv::set_buffer_size(256, &why)) {
        fail(figure, why);
        return;
    }
    const std::string exe = std::string(KESTRO_BINARY_DIR) + "/kestro";
    std::vector<std::string> args = {exe,     "--midi-api", "jack", "--midi-out",
                                     "jvsim", "--midi-in",  "jvsim"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, st.dir.c_str());
    pid_t pid = -1;
    const int r = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (r != 0) {
        fail(figure, std::string("kestro did not start: ") + strerror(r));
        return;
    }
    // Its client is not "KESTRO": this process's own (closed devices) has the name.
    const bool connected = poll_until(
        [&] {
            return !jackenv::connections(st.sim.input_port()).empty() &&
                   !jackenv::connections(st.sim.output_port()).empty();
        },
        10000);
    if (connected) {
        // Past its start-up, then ten seconds of nothing to do.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double c0 = cpu_seconds(pid);
        const Clock::time_point t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double c1 = cpu_seconds(pid);
        const double wall = ms_since(t0, Clock::now()) / 1000;
        char note[200];
        std::snprintf(note, sizeof note,
                      "kestro on its own with its JACK ports connected to jvsim, 256 "
                      "frames at 48 kHz; user + system time over %.1f s of wall time",
                      wall);
        if (c0 >= 0 && c1 >= 0)
            report({figure, 100 * (c1 - c0) / wall, 0.5, 1.0, true, note});
        else
            fail(figure, "its CPU time could not be read");
    } else {
        fail(figure, "kestro's JACK ports were not connected within 10 s");
    }
    kill(pid, SIGTERM);
    int status = 0;
    if (!poll_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 5000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

}  // namespace

void run_jack(const char* model)
{
    const Model* mp = find_model(model);
    if (!mp) {
        fail("jack", std::string("no model ") + model);
        return;
    }
    const Model& m = *mp;
    Stage st;
    std::string why;
    if (!set_up(&st, m, 256, &why)) {
        fail(model_figure("fetch", m), "JACK or jvsim did not start: " + why);
        return;
    }
    MIDI_SETTINGS midi;
    midi.driver = MIDI_DRIVER_RTMIDI;
    midi.api = "jack";
    midi.out_port = "jvsim";
    midi.in_port = "jvsim";
    if (!start_program_on(midi)) {
        fail(model_figure("fetch", m), "the program did not start on JACK");
        return;
    }
    JVType = m.type;
    for (int frames : kPeriods)
        program_at_period(m, st, frames);
    stop_program();
    for (int frames : kPeriods)
        cli_at_period(m, st, frames);
    idle_cpu(m, st);
    jackenv::set_buffer_size(256, &why);
    first_paint(m, st);
    st.sim.stop();
    st.jack.stop();
    jackenv::run({"rm", "-rf", st.dir});
}

}  // namespace bench
