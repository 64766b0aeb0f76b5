// startup_bench.cpp — start-up time from the process's start to the main
// window shown, and the peak resident memory once the mixer and the six
// editors of tone 1 are open; each run a fresh process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "bench/bench.h"
#include "platform/uitest.h"
#include "resources/resources.h"
#include "shell/builtin.h"
#include "shell/kestro.h"

// Measures start-up time and peak memory by running the benchmark program again as a child and
// reading two kinds of line from its standard output. run_startup spawns one child to warm up and
// then kRuns measured ones, and reports the medians. In the child, startup_child hands child_main
// to PlatformRun, which prints a SHOWN line with a clock reading and later an RSS line with memory
// and window count. The parent subtracts its own reading from the child's, so Clock must have the
// same epoch in both processes.
extern char** environ;

namespace bench {

namespace {

constexpr int kRuns = 9;
constexpr int kFirstEditButton = 683;  // tone 1: TVA, TVF, Pitch, LFOs, Wave, Expr
constexpr int kEditors = 6;

long peak_rss_kb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    // Stays -1 when no VmHWM line is found; the parent then gets a size below zero, which the last
    // test in spawn_child rejects.
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

int count_modeless()
{
    int n = 0;
    for (dlg_node* d = ActList; d; d = d->next)
        ++n;
    return n;
}

long long now_ns()
{
    return (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(
               Clock::now().time_since_epoch())
        .count();
}

// The child's WINMAIN: the program's start-up, then the user's way to the
// editors.
int child_main(HINSTANCE inst, HINSTANCE prev, LPSTR, int show)
{
    if (!kestro_start(inst, prev, show))
        return 1;
    pump_pending();  // the window's first paint
    // The reading is taken before the text is written, so a delay in the pipe or in the parent's
    // reading does not count.
    std::printf("SHOWN %lld\n", now_ns());
    std::fflush(stdout);

    int editors = 0;
    in_mixer([&](HWND dlg) {
        for (int i = 0; i < kEditors; ++i)
            UiClick(dlg, kFirstEditButton + i);
        pump_for(100);  // let every window lay itself out and paint
        editors = count_modeless();
        std::printf("RSS %ld %d\n", peak_rss_kb(), editors);
        std::fflush(stdout);
    });
    DestroyWindow(App_hwnd);
    pump_pending();
    kestro_shutdown();
    return 0;
}

// The negative defaults mark a figure as not received: a child that ends before printing a line
// leaves them, and the run fails.
struct ChildRun {
    double startup_ms = -1;
    double rss_mb = -1;
    int editors = 0;
};

bool spawn_child(const char* self, ChildRun* run)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    char a0[] = "kestro_bench", a1[] = "--startup-child", a2[] = "--virtual";
    char* argv[] = {a0, a1, a2, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pid_t pid;
    // Read just before the spawn, so that loading the program and its libraries counts as
    // start-up.
    long long t0 = now_ns();
    int rc = posix_spawn(&pid, self, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent's copy of the write end has to go, or the loop below would not see the end of the
    // file when the child exits.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    FILE* in = fdopen(fds[0], "r");
    char line[256];
    while (in && std::fgets(line, sizeof line, in)) {
        long long shown;
        long kb;
        int eds;
        // Both readings are in nanoseconds: a difference of 120,000,000 gives 120 ms. Lines of
        // neither form are skipped.
        if (std::sscanf(line, "SHOWN %lld", &shown) == 1)
            run->startup_ms = (double)(shown - t0) / 1e6;
        else if (std::sscanf(line, "RSS %ld %d", &kb, &eds) == 2) {
            run->rss_mb = (double)kb / 1024.0;
            run->editors = eds;
        }
    }
    if (in)
        std::fclose(in);
    int status = 0;
    // Waits only after the pipe is read to its end, so the child cannot hang on a full pipe
    // meanwhile.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && run->startup_ms > 0 && run->rss_mb > 0;
}

}  // namespace

int startup_child(int argc, char** argv)
{
    MidiSetInstrument(&Builtin_instrument);
    return PlatformRun(argc, argv, &Kestro_resources, child_main);
}

void run_startup(const char* self)
{
    std::vector<double> ms, mb;
    ChildRun first;
    if (!spawn_child(self, &first)) {  // warm-up: libraries into the page cache
        fail("startup", "the start-up child failed");
        return;
    }
    for (int i = 0; i < kRuns; ++i) {
        ChildRun r;
        // Fewer windows would make the memory figure too low, so one incomplete run fails both
        // measurements and ends the series.
        if (!spawn_child(self, &r) || r.editors < kEditors) {
            char why[96];
            std::snprintf(why, sizeof why, "run %d failed (%d editor windows open)", i, r.editors);
            fail("startup_ms", why);
            fail("peak_rss_mib", why);
            return;
        }
        ms.push_back(r.startup_ms);
        mb.push_back(r.rss_mb);
    }
    report({"startup_ms", median(ms), 150, 1.0, true,
            "budget: process start to main window shown, offscreen, built-in instrument"});
    report({"peak_rss_mib", median(mb), 80, 1.0, true,
            "budget: VmHWM in MiB with the mixer and tone 1's six editors open"});
}

}  // namespace bench
