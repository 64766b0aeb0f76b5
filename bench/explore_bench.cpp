// explore_bench.cpp — a randomize of the whole patch with the mixer and all 24
// tone editors open: the image changed and every open window showing it again.
#include <vector>

#include "bench/bench.h"
#include "editors/comfort.h"
#include "editors/seldlg.h"
#include "jv/jvexplore.h"
#include "jv/sendqueue.h"
#include "platform/uitest.h"
#include "settings/settings.h"

namespace bench {

namespace {

constexpr int kRuns = 101;
constexpr double kLimitMs = 10;

// The times of kRuns randomizes with the mixer and `editors` tone editors open:
// until every window holds the new values, and (into *painted) until the loop
// has painted them too.
std::vector<double> randomize_times(int editors, bool* opened, std::vector<double>* painted)
{
    std::vector<double> ms;
    in_mixer([&](HWND mixer) {
        for (int e = 0; e < editors && *opened; e++) {
            *opened = UiClick(mixer, IDC_EDIT_FIRST + e);
            pump_pending();
        }
        for (int i = 0; i < kRuns && *opened; i++) {
            Clock::time_point t0 = Clock::now();
            patch_image before, img;
            image_take(&before);
            img = before;
            explore_randomize(&img, JVType, explore_scope{}, explore_locks{}, 100, (uint64_t)i);
            image_put(&img);
            queue_changes(before);
            refresh_open_windows();
            ms.push_back(ms_since(t0, Clock::now()));
            pump_pending();
            painted->push_back(ms_since(t0, Clock::now()));
            pump_until([] { return queue_waiting() == 0; }, 2000);
            pump_pending();
        }
    });
    return ms;
}

}  // namespace

void run_explore()
{
    if (!start_program()) {
        fail("explore", "the program did not start");
        return;
    }
    bool opened = true;
    std::vector<double> six_painted, all_painted;
    std::vector<double> six = randomize_times(6, &opened, &six_painted);
    std::vector<double> all = randomize_times(24, &opened, &all_painted);
    stop_program();
    if (!opened || six.empty() || all.empty()) {
        fail("explore", "the editors did not open");
        return;
    }
    const char* note6 = "randomize of every parameter: image, mixer and tone 1's 6 editors shown";
    const char* note24 = "the same with all 24 tone editors open";
    report({"explore_randomize_6_editors_median_ms", median(six), kLimitMs, 1.0, true, note6});
    report({"explore_randomize_24_editors_median_ms", median(all), kLimitMs, 1.0, true, note24});
    report({"explore_randomize_24_editors_max_ms", maximum(all), kLimitMs, 1.0, true, note24});
    const char* painted = "the same, until the loop has painted every open window";
    report({"explore_randomize_6_editors_painted_median_ms", median(six_painted), kLimitMs, 1.0,
            true, painted});
    report({"explore_randomize_24_editors_painted_median_ms", median(all_painted), kLimitMs, 1.0,
            true, painted});
}

}  // namespace bench
