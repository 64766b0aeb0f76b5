// screenshot_test.cpp — renders the mixer with the default patch to a PNG, for
// docs/screenshots/mixer.png and for looking at the layout, and checks what its
// controls show on screen.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "mixer_fixture.h"

using namespace mx;

namespace {

class MixerShot : public MixerTest {};

TEST_F(MixerShot, TheMixerRendersToAPicture)
{
    JVType = JV1000;  // every control shown
    std::string dir = std::string(KESTRO_BINARY_DIR) + "/screenshots";
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/mixer.png";
    std::remove(path.c_str());
    in_mixer([&](HWND dlg) {
        harness::settle();
        ASSERT_TRUE(UiGrab(dlg, path.c_str()));
        // The picture is the dialog's size and shows more than a background.
        harness::Picture whole = harness::grab(dlg);
        RECT r;
        GetClientRect(dlg, &r);
        EXPECT_EQ(whole.width, r.right - r.left);
        EXPECT_EQ(whole.height, r.bottom - r.top);
        EXPECT_GT(whole.colours(), 4u);
        // The DONE button shows its caption: more than its face and frame.
        EXPECT_GT(harness::grab(GetDlgItem(dlg, IDC_MIX_DONE)).colours(), 3u);
    });
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
}

// A bar's thumb is drawn where its value puts it: at the left end for the lowest
// value, at the right end for the highest, and the middle of the bar is the same
// in both pictures.
TEST_F(MixerShot, ABarsThumbIsDrawnAtItsValue)
{
    in_mixer([](HWND dlg) {
        const int bar = 410;  // tone 1 chorus send, 0..127
        HWND w = GetDlgItem(dlg, bar);
        ASSERT_TRUE(scroll(dlg, bar, SB_TOP, 0));
        harness::Picture low = harness::grab(w);
        ASSERT_TRUE(scroll(dlg, bar, SB_BOTTOM, 0));
        harness::Picture high = harness::grab(w);
        ASSERT_GT(low.width, 0);
        std::vector<int> moved = low.columns_differing(high);
        ASSERT_FALSE(moved.empty()) << "the thumb moved";
        EXPECT_LT(moved.front(), low.width / 2);
        EXPECT_GT(moved.back(), low.width / 2);
        for (int x : moved)
            EXPECT_NE(x, low.width / 2) << "the middle is trough in both";
    });
}

}  // namespace
