// windows_test.cpp — where tone editors open (beside the mixer, cascading from
// the last one opened, never on another open window, on the screen), a modal
// dialog keeping the keyboard when its owner is clicked, and a box as wide as
// its caption needs.
#include <set>
#include <utility>

#include "classic_fixture.h"
#include "midi/mmtimer.h"

using namespace classic;

namespace {

RECT rect_of(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

TEST_F(ClassicTest, EditorsOpenBesideTheMixerAndCascadeFromTheLastOneOpened)
{
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        RECT mix = rect_of(mixer);
        int step = GetSystemMetrics(SM_CYCAPTION);
        ASSERT_GT(step, 0);
        HWND tva = open_editor(mixer, 1, ED_TVA);
        RECT a = rect_of(tva);
        EXPECT_EQ(a.left, mix.right) << "beside the mixer, not over its tone columns";
        EXPECT_EQ(a.top, mix.top);
        HWND tvf = open_editor(mixer, 1, ED_TVF);
        HWND pit = open_editor(mixer, 2, ED_PITCH);
        RECT b = rect_of(tvf), c = rect_of(pit);
        EXPECT_EQ(b.left, a.left + step);
        EXPECT_EQ(b.top, a.top + step);
        EXPECT_EQ(c.left, b.left + step);
        EXPECT_EQ(c.top, b.top + step);

        // The last one closed: the next cascades on without landing on an open one.
        UiClose(pit);
        harness::pump_until([&] { return !IsWindow(pit); });
        HWND lfo = open_editor(mixer, 3, ED_LFO);
        RECT d = rect_of(lfo);
        EXPECT_EQ(d.left, b.left + step);
        EXPECT_EQ(d.top, b.top + step);
        // Raising an open one does not move it.
        UiClick(mixer, IDC_EDIT_FIRST + ED_TVA);
        harness::settle();
        EXPECT_EQ(rect_of(tva).left, a.left);
    });
}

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
