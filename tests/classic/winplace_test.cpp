// winplace_test.cpp — the placement rule of modeless windows on its own, for the
// sides the mixer's editors seldom reach: right of the anchor, else left, else
// below, else a cascade, never off the screen.
#include <gtest/gtest.h>

#include <vector>

#include "app/winplace.h"

namespace {

struct Case {
    const char* name;
    RECT anchor;
    std::vector<RECT> taken;
    bool has_last;
    RECT last;
    int cx, cy;
    POINT want;
};

const RECT Screen{0, 0, 1000, 800};
const int Step = 20;

// clang-format off
const Case Cases[] = {
    {"RightOfTheAnchorAtItsTop",       {100, 50, 500, 400}, {}, false, {}, 300, 200, {500, 50}},
    {"UnderTheOneOnTheRight",          {100, 50, 500, 400}, {{500, 50, 800, 250}}, false, {}, 300, 200, {500, 250}},
    {"LeftWhenTheRightIsTooNarrow",    {400, 50, 900, 400}, {}, false, {}, 300, 200, {100, 50}},
    {"BelowWhenNeitherSideHasRoom",    {100, 50, 900, 400}, {}, false, {}, 300, 200, {100, 400}},
    {"BelowBesideTheOneBelow",         {100, 50, 900, 400}, {{100, 400, 400, 600}}, false, {}, 300, 200, {400, 400}},
    {"ACascadeGoesOnFromTheLast",      {0, 0, 1000, 700}, {{300, 100, 600, 400}}, true, {300, 100, 600, 400}, 300, 300, {320, 120}},
    {"ACascadeStartsWithRoomForMore",  {0, 0, 1000, 700}, {}, false, {}, 300, 300, {600, 0}},
    {"OffTheEdgeItWrapsToTheOtherOne", {0, 0, 1000, 700}, {{690, 100, 990, 400}}, true, {690, 100, 990, 400}, 300, 300, {0, 120}},
    {"LargerThanTheScreenAtItsCorner", {0, 0, 100, 100}, {}, false, {}, 1200, 900, {0, 0}},
};
// clang-format on

class PlacementRule : public ::testing::TestWithParam<Case> {};

TEST_P(PlacementRule, PutsTheWindowWhereTheRuleSays)
{
    const Case& c = GetParam();
    place_request r;
    r.screen = Screen;
    r.anchor = c.anchor;
    r.taken = c.taken.data();
    r.n_taken = (int)c.taken.size();
    r.last = c.has_last ? &c.last : nullptr;
    r.cx = c.cx;
    r.cy = c.cy;
    r.step = Step;
    POINT at = place_window_at(r);
    EXPECT_EQ(at.x, c.want.x);
    EXPECT_EQ(at.y, c.want.y);
    // Never off the screen, as far as the window fits on it.
    EXPECT_GE(at.x, Screen.left);
    EXPECT_GE(at.y, Screen.top);
    if (c.cx <= Screen.right && c.cy <= Screen.bottom) {
        EXPECT_LE(at.x + c.cx, Screen.right);
        EXPECT_LE(at.y + c.cy, Screen.bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementRule, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
