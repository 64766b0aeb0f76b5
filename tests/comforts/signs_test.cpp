// signs_test.cpp — comparing as the user meets it: a box opened by a press on a
// bar ends the bar's action, and the menu, the main window and the mixer say
// that the original is shown.
#include "comfort_fixture.h"

#include "app/mmtimer.h"
#include "resources/menuids.h"

namespace cf {
namespace {

#define VELO_SENS 110  // TVA velocity sensitivity: 64 in the original, room on both sides

// Where on the bar the user presses, in the bar's own pixels, from where its
// thumb is drawn; and how far the mouse then moves with the button held.
struct Press {
    const char* what;
    int (*x)(const RECT& bar, const RECT& thumb);
    int drag;
};
const Press Presses[] = {
    {"the trough right of the thumb", [](const RECT&, const RECT& t) { return (int)t.right + 3; },
     0},
    {"the trough left of the thumb", [](const RECT&, const RECT& t) { return (int)t.left - 3; }, 0},
    {"the right arrow", [](const RECT& b, const RECT&) { return (int)(b.right - b.left) - 3; }, 0},
    {"the thumb, dragged", [](const RECT&, const RECT& t) { return (int)(t.left + t.right) / 2; },
     12},
};

HWND Held_bar = 0;
int Held_x = 0, Held_y = 0;

// Inside the refusal box: the user lets go of the mouse, then presses Enter.
void let_go_and_answer(DWORD_PTR)
{
    UiMouse(Held_bar, WM_LBUTTONUP, Held_x, Held_y);
    UiBoxClick(IDOK);
}

TEST_F(ComfortTest, ABoxOpenedByAPressOnABarEndsTheBarsActionSoNothingRunsOnAfterIt)
{
    in_mixer([&](HWND m) {
        HWND tva = open_editor(m, 1, ED_TVA);
        ASSERT_TRUE(tva);
        ASSERT_TRUE(UiScroll(tva, VELO_SENS, SB_PAGEDOWN, 0));  // an edit: 64 -> 74
        harness::settle();
        std::vector<Bytes> edited = whole_patch();
        ctrl(m, 'K');
        harness::collect(5);
        const std::string shown = harness::text(tva, VELO_SENS + 1);
        EXPECT_EQ(shown, "0") << "the original's 64";
        SetUserHook(nullptr, nullptr);  // the refusal box is shown for real
        HWND bar = GetDlgItem(tva, VELO_SENS);
        for (const Press& p : Presses) {
            SCOPED_TRACE(p.what);
            RECT b, t;
            ASSERT_TRUE(GetWindowRect(bar, &b));
            ASSERT_TRUE(UiScrollThumb(tva, VELO_SENS, &t));
            Held_bar = bar;
            Held_x = p.x(RECT{0, 0, b.right - b.left, b.bottom - b.top},
                         RECT{t.left - b.left, t.top - b.top, t.right - b.left, t.bottom - b.top});
            Held_y = (b.bottom - b.top) / 2;
            UINT_PTR id = timeoutSet(30, 5, let_go_and_answer, 0, 1);
            ASSERT_TRUE(UiMouse(bar, WM_LBUTTONDOWN, Held_x, Held_y));
            if (p.drag)
                UiMouse(bar, WM_MOUSEMOVE, Held_x + p.drag, Held_y);
            timeoutCancel(id);
            harness::settle();
            EXPECT_EQ(UserPromptDepth(), 0) << "the box was answered";
            EXPECT_FALSE(UiScrollHeld(tva, VELO_SENS)) << "the bar still holds the mouse";
            EXPECT_EQ(harness::text(tva, VELO_SENS + 1), shown);
        }
        // Back to the edits: the bar does not go on by itself.
        ctrl(tva, 'K');
        std::vector<Bytes> got = harness::collect(5);
        EXPECT_EQ(got, edited) << hex_lines(got);
        EXPECT_FALSE(UiScrollHeld(tva, VELO_SENS));
        harness::settle();
        EXPECT_TRUE(sent().empty()) << hex_lines(sent());
        EXPECT_EQ(tone_mem(1)[101], 74);
        EXPECT_EQ(harness::text(tva, VELO_SENS + 1), "10");
    });
}

// The main window's patch line, as painted.
std::string patch_line()
{
    char buf[4096] = "";
    UiPaintedText(App_hwnd, buf, sizeof buf);
    std::string all = buf;
    size_t at = all.find("Patch: ");
    return at == std::string::npos ? "" : all.substr(at, all.find('\n', at) - at);
}

bool ends_with(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// While comparing, the menu item is checked, the main window's patch line ends
// in " (original)" and the mixer says so below its own area, also when it is
// opened while comparing; the titles stay; the signs go when comparing ends.
TEST_F(ComfortTest, WhileComparingTheMenuTheMainWindowAndTheMixerSaySo)
{
    auto menu_checked = [] {
        return (GetMenuState(GetMenu(App_hwnd), IDM_COMPARE, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    const std::string main_title = harness::title(App_hwnd);
    struct Sign {
        bool checked;
        bool original;
        const char* line;
    };
    auto expect_signs = [&](HWND m, const Sign& s) {
        EXPECT_EQ(menu_checked(), s.checked);
        EXPECT_EQ(ends_with(patch_line(), " (original)"), s.original) << patch_line();
        if (m) {
            EXPECT_EQ(harness::text(m, IDC_MIX_COMPARING), s.line);
            EXPECT_EQ(harness::title(m), "Patch   Mixer");
        }
        EXPECT_EQ(harness::title(App_hwnd), main_title);
    };
    const Sign off = {false, false, ""}, on = {true, true, Compare_line};
    in_mixer([&](HWND m) {
        expect_signs(m, off);
        ctrl(m, 'K');
        expect_signs(m, on);
        ctrl(m, 'K');
        expect_signs(m, off);
        ctrl(m, 'K');  // the mixer closes while comparing
    });
    harness::settle();
    expect_signs(0, on);
    in_mixer([&](HWND m) {
        expect_signs(m, on);
        // The line stands below the mixer's own controls and covers none of them.
        RECT line, done;
        ASSERT_TRUE(GetWindowRect(GetDlgItem(m, IDC_MIX_COMPARING), &line));
        ASSERT_TRUE(GetWindowRect(GetDlgItem(m, IDC_MIX_DONE), &done));
        EXPECT_GE(line.top, done.bottom);
        ctrl(m, 'K');
        expect_signs(m, off);
    });
    // The menu command, with the mixer closed.
    for (const Sign& s : {on, off}) {
        ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_COMPARE));
        harness::settle();
        expect_signs(0, s);
    }
}

}  // namespace
}  // namespace cf
