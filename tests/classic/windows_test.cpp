// windows_test.cpp — where tone editors open (beside the mixer in free space,
// cascading only when the screen has no room, never exactly on another open
// window, on the screen), a modal dialog keeping the keyboard when its owner is
// clicked, and a box as wide as its caption needs.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/mmtimer.h"
#include "classic_fixture.h"

using namespace classic;

namespace {

RECT rect_of(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string text_of(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

TEST_F(ClassicTest, EditorsFillTheRoomBesideTheMixerAndAClosedOnesPlaceIsTakenAgain)
{
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        RECT mix = rect_of(mixer);
        HWND tva = open_editor(mixer, 1, ED_TVA);
        RECT a = rect_of(tva);
        EXPECT_EQ(a.left, mix.right) << "beside the mixer, not over its tone columns";
        EXPECT_EQ(a.top, mix.top);
        // The next one goes under the first, in the same column.
        HWND tvf = open_editor(mixer, 1, ED_TVF);
        RECT b = rect_of(tvf);
        EXPECT_EQ(b.left, a.left);
        EXPECT_EQ(b.top, a.bottom);
        HWND pit = open_editor(mixer, 2, ED_PITCH);
        RECT c = rect_of(pit);
        EXPECT_FALSE(overlap(c, a) || overlap(c, b) || overlap(c, mix)) << text_of(c);

        // Closed, its room is free again: the next one opened takes it.
        UiClose(tvf);
        harness::pump_until([&] { return !IsWindow(tvf); });
        HWND lfo = open_editor(mixer, 3, ED_LFO);
        RECT d = rect_of(lfo);
        EXPECT_EQ(d.left, b.left);
        EXPECT_EQ(d.top, b.top);
        // Raising an open one does not move it.
        UiClick(mixer, IDC_EDIT_FIRST + ED_TVA);
        harness::settle();
        EXPECT_EQ(rect_of(tva).left, a.left);
        EXPECT_EQ(rect_of(tva).top, a.top);
    });
}

// The six editors of tone 1 opened from the mixer on screens of several sizes
// and font resolutions: where there is room none covers the mixer or another;
// where there is not they cascade, one step down and right each, on the screen.
struct Screen {
    const char* name;
    const char* file;
    int dpi;
    bool room;
};
const Screen Screens[] = {
    {"S1600x1200at96dpi", "screen-1600x1200.json", 96, true},
    {"S2400x1800at144dpi", "screen-2400x1800.json", 144, true},
    {"S1920x1080at96dpi", "screen-1920x1080.json", 96, true},
    {"S1024x768at96dpi", "screen-1024x768.json", 96, false},
};

class OnAScreen : public ClassicTest, public ::testing::WithParamInterface<Screen> {
protected:
    int font_dpi() const override { return GetParam().dpi; }
    std::string screen_file() const override { return GetParam().file; }
};

TEST_P(OnAScreen, TheSixEditorsOfAToneCoverNothingWhereThereIsRoomElseTheyCascade)
{
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        const int step = GetSystemMetrics(SM_CYCAPTION);
        std::vector<RECT> seen{rect_of(mixer)};
        for (int kind = 0; kind < N_EDITOR_KINDS; kind++) {
            HWND ed = open_editor(mixer, 1, kind);
            ASSERT_TRUE(IsWindow(ed));
            RECT r = rect_of(ed);
            SCOPED_TRACE(std::string(Captions[kind]) + " at " + text_of(r));
            EXPECT_GE(r.left, screen.left);
            EXPECT_GE(r.top, screen.top);
            EXPECT_LE(r.right, screen.right);
            EXPECT_LE(r.bottom, screen.bottom);
            if (GetParam().room) {
                for (const RECT& other : seen)
                    EXPECT_FALSE(overlap(r, other)) << "covers " << text_of(other);
            } else if (kind > 0) {
                EXPECT_EQ(r.left, seen.back().left + step);
                EXPECT_EQ(r.top, seen.back().top + step);
            }
            seen.push_back(r);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, OnAScreen, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return i.param.name; });

TEST_F(ClassicTest, EveryEditorOpenAtOnceIsOnTheScreenAndOnNoOtherWindow)
{
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        std::set<std::pair<int, int>> corners;
        RECT mix = rect_of(mixer);
        corners.insert({mix.left, mix.top});
        for (int tone = 1; tone <= 4; tone++)
            for (int kind = 0; kind < N_EDITOR_KINDS; kind++) {
                HWND ed = open_editor(mixer, tone, kind);
                ASSERT_TRUE(IsWindow(ed));
                RECT r = rect_of(ed);
                SCOPED_TRACE(std::to_string(tone) + "/" + std::to_string(kind));
                EXPECT_GE(r.left, 0);
                EXPECT_GE(r.top, 0);
                EXPECT_LE(r.right, sw);
                EXPECT_LE(r.bottom, sh);
                EXPECT_TRUE(corners.insert({r.left, r.top}).second) << "exactly on another window";
            }
    });
}

TEST_F(ClassicTest, AClickOnTheBlockedOwnerLeavesTheModalDialogActive)
{
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        EXPECT_FALSE(IsWindowEnabled(App_hwnd));
        ASSERT_EQ(GetActiveWindow(), mixer);
        ASSERT_TRUE(UiClickWindow(App_hwnd));
        harness::settle();
        EXPECT_EQ(GetActiveWindow(), mixer);
        // The window manager hands the owner the keyboard (a click on its
        // frame): the mixer takes it back.
        SetActiveWindow(App_hwnd);
        EXPECT_TRUE(harness::pump_until([&] { return GetActiveWindow() == mixer; }, 2000));
        // The keyboard still works in it.
        EXPECT_TRUE(UiKeyEx(mixer, VK_TAB, 0, UIKEY_TAP));
        EXPECT_NE(focus_id(), 0);
        EXPECT_NE(focus_id(), 720);
    });
}

// Boxes with a short text and a long caption: each is at least as wide as its
// caption in a title bar's font plus the bar's three buttons.
RECT Box_seen;
bool Box_measured = false;

void measure_box(DWORD_PTR)
{
    if (!Box_measured && UiBoxRect(&Box_seen)) {
        Box_measured = true;
        UiBoxClick(IDOK);
    }
}

TEST_F(ClassicTest, ABoxIsWideEnoughForItsCaption)
{
    SetUserHook(nullptr, nullptr);  // shown for real
    for (const char* cap : {"RI Zazuv Udavar Message", "Possible Patch Loss", "A"}) {
        SCOPED_TRACE(cap);
        Box_measured = false;
        // Measured from inside the box's own loop, then answered.
        UINT_PTR id = timeoutSet(30, 5, measure_box, 0, 1);
        MessageBox(App_hwnd, "OK", cap, MB_OK | MB_ICONEXCLAMATION);
        timeoutCancel(id);
        ASSERT_TRUE(Box_measured);
        int need = UiTitleTextWidth(cap) + 3 * GetSystemMetrics(SM_CYCAPTION);
        EXPECT_GE(Box_seen.right - Box_seen.left, need);
    }
}

}  // namespace
