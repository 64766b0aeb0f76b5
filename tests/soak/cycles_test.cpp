// cycles_test.cpp — a long session's windows: an editor, a modal dialog and a
// message box, each opened and closed a thousand times inside one mixer, give
// back every window, control, painting object and widget they took, and the
// process does not grow with the cycles.
#include <cstdio>

#include "comforts/comfort_fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool Under_sanitizer = true;
#else
const bool Under_sanitizer = false;
#endif

std::string live_text()
{
    UI_LIVE_COUNTS c;
    UiLiveCounts(&c);
    char t[128];
    snprintf(t, sizeof t, "windows %ld, controls %ld, painting %ld, widgets %ld", c.windows,
             c.controls, c.painting, c.widgets);
    return t;
}

class Cycles : public cf::ComfortTest {
protected:
    // Runs `close` from inside the loop that `open` starts, once it succeeds.
    static void closed_from_inside(HWND mixer, std::function<bool()> close,
                                   const std::function<void()>& open)
    {
        std::function<void()> attempt;
        attempt = [mixer, close, &attempt] {
            if (!close()) {
                Posted = attempt;
                PostMessage(mixer, WM_RUN_POSTED, 0, 0);
            }
        };
        Posted = attempt;
        PostMessage(mixer, WM_RUN_POSTED, 0, 0);
        open();
        Posted = nullptr;
    }
};

struct CycleCase {
    const char* what;
    // One opening and closing, as the user does it, inside the mixer.
    std::function<void(HWND mixer)> cycle;
};

TEST_F(Cycles, AThousandOpeningsGiveBackWhatEachTook)
{
    // Under a sanitizer memory is not measured, and the counts need fewer cycles.
    const int n_cycles = Under_sanitizer ? 250 : 1000, settled_at = 50;
    const CycleCase cases[] = {
        {"a tone editor and its close box",
         [](HWND m) {
             HWND tva = open_editor(m, 1, ED_TVA);
             ASSERT_NE(tva, 0u);
             ASSERT_TRUE(UiClose(tva));
             ASSERT_TRUE(harness::pump_until([&] { return !IsWindow(tva); }));
         }},
        {"the Copy Tone dialog and Escape",
         [](HWND m) {
             closed_from_inside(
                 m,
                 [m] {
                     HWND d = GetActiveWindow();
                     return GetDlgItem(d, IDC_COPY_FROM * 10 + 1) != 0 && UiKey(d, VK_ESCAPE);
                 },
                 [m] { EXPECT_TRUE(UiClick(m, IDC_MIX_COPY_TONE)); });
             EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{});
         }},
        {"a message box shown and its OK",
         [](HWND m) {
             // An undo while comparing is refused with a box, shown here for real.
             ctrl(m, 'K');
             ASSERT_TRUE(Comparing);
             harness::answer({USER_HOOK_SHOW, "", nullptr});
             closed_from_inside(
                 m, [] { return UiBoxClick(IDOK) != FALSE; }, [m] { ctrl(m, 'Z'); });
             ctrl(m, 'K');
             EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{Compare_refusal});
         }},
    };
    in_mixer([&](HWND m) {
        for (const CycleCase& c : cases) {
            SCOPED_TRACE(c.what);
            harness::settle();
            const std::string before = live_text();
            long rss_settled = -1;
            for (int i = 1; i <= n_cycles && !HasFatalFailure(); i++) {
                SCOPED_TRACE(i);
                c.cycle(m);
                harness::settle();
                harness::sent_all();  // the capture driver keeps what it is not asked for
                if (i == settled_at)
                    rss_settled = harness::rss_kb();
            }
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(live_text(), before);
            const long grown_kb = harness::rss_kb() - rss_settled;
            std::printf("%s: resident memory grew %ld kB from cycle %d to cycle %d\n", c.what,
                        grown_kb, settled_at, n_cycles);
            if (!Under_sanitizer) {
                EXPECT_LT(grown_kb, 2048);
            }
        }
    });
}

}  // namespace
