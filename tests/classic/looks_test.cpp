// looks_test.cpp — every dialog as drawn, at 96 dpi and with 144-dpi fonts: no
// control inside a group box touches its frame or its caption, the frame runs
// at half the caption's height, scroll-bar thumbs are square, and dragging a
// thumb over the whole track covers the whole range.
#include <strings.h>

#include "classic_fixture.h"

using namespace classic;
using harness::data_set;

namespace {

bool is_group_box(const DLG_ITEM& it)
{
    return strcasecmp(it.cls, "BUTTON") == 0 && (it.style & 0x0F) == BS_GROUPBOX;
}

// Whether item b's middle lies inside item a's template rectangle.
bool inside(const DLG_ITEM& a, const DLG_ITEM& b)
{
    int cx = 2 * b.x + b.cx, cy = 2 * b.y + std::min(b.cy, 12);  // a combo box closed
    return cx > 2 * a.x && cx < 2 * (a.x + a.cx) && cy > 2 * a.y && cy < 2 * (a.y + a.cy);
}

bool meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string str(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

struct Looks {
    int dpi;
    Dialog dialog;
};

std::vector<Looks> all_looks()
{
    std::vector<Looks> v;
    for (int dpi : {96, 144})
        for (const Dialog& d : Dialogs)
            v.push_back({dpi, d});
    return v;
}

class Drawn : public ClassicTest, public ::testing::WithParamInterface<Looks> {
protected:
    int font_dpi() const override { return GetParam().dpi; }
};

TEST_P(Drawn, GroupBoxesFrameTheirControlsCleanlyAndThumbsAreSquare)
{
    const Dialog& d = GetParam().dialog;
    const DLG_TEMPLATE* t = find_template(d.name);
    ASSERT_NE(t, nullptr);
    with_dialog(d, [&](HWND dlg) {
        std::vector<HWND> kids(512);
        ASSERT_EQ(UiControls(dlg, kids.data(), (int)kids.size()), t->count);
        for (int g = 0; g < t->count; g++) {
            const DLG_ITEM& box = t->items[g];
            if (!is_group_box(box))
                continue;
            SCOPED_TRACE(std::string("group box \"") + box.text + "\"");
            RECT frame, caption, shown;
            ASSERT_TRUE(UiGroupFrame(kids[g], &frame, &caption));
            ASSERT_TRUE(GetWindowRect(kids[g], &shown));
            int ch = caption.bottom - caption.top;
            if (ch > 0) {
                EXPECT_EQ(caption.top, shown.top);
                EXPECT_EQ(frame.top - shown.top, ch / 2)
                    << "the frame at half the caption's height";
            }
            for (int i = 0; i < t->count; i++) {
                const DLG_ITEM& it = t->items[i];
                if (i == g || !inside(box, it) || !IsWindowVisible(kids[i]))
                    continue;
                bool nested = false;  // belongs to a group box inside this one
                for (int k = 0; k < t->count; k++)
                    if (k != g && k != i && is_group_box(t->items[k]) && inside(box, t->items[k]) &&
                        inside(t->items[k], it))
                        nested = true;
                if (nested)
                    continue;
                RECT r;
                ASSERT_TRUE(GetWindowRect(kids[i], &r));
                SCOPED_TRACE(std::string("\"") + it.text + "\" " + std::to_string(it.id) + " at " +
                             str(r) + " in frame " + str(frame) + " caption " + str(caption));
                // The etched frame is two pixels wide on every side.
                EXPECT_GE(r.left, frame.left + 2);
                EXPECT_LE(r.right, frame.right - 2);
                EXPECT_GE(r.top, frame.top + 2);
                EXPECT_LE(r.bottom, frame.bottom - 2);
                if (ch > 0) {
                    EXPECT_FALSE(meet(r, caption)) << "on the caption";
                }
            }
        }
        for (int i = 0; i < t->count; i++) {
            const DLG_ITEM& it = t->items[i];
            if (strcasecmp(it.cls, "SCROLLBAR") != 0 || !IsWindowVisible(kids[i]))
                continue;
            RECT bar, thumb;
            ASSERT_TRUE(GetWindowRect(kids[i], &bar));
            ASSERT_TRUE(UiScrollThumb(dlg, it.id, &thumb)) << it.id;
            int thick = (it.style & SBS_VERT) ? bar.right - bar.left : bar.bottom - bar.top;
            EXPECT_EQ(thumb.right - thumb.left, thick) << it.id;
            EXPECT_EQ(thumb.bottom - thumb.top, thick) << it.id;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Dialogs, Drawn, ::testing::ValuesIn(all_looks()),
                         [](const ::testing::TestParamInfo<Looks>& i) {
                             return std::string(i.param.dialog.name) + "_" +
                                    std::to_string(i.param.dpi) + "dpi";
                         });

class Larger : public ClassicTest, public ::testing::WithParamInterface<int> {
protected:
    int font_dpi() const override { return GetParam(); }
};

// Larger fonts scale every dialog by the same factor.
TEST_P(Larger, DialogsGrowWithTheirFont)
{
    int dpi = GetParam();
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        RECT m;
        GetClientRect(mixer, &m);
        HWND tva = open_editor(mixer, 1, ED_TVA);
        RECT e;
        GetClientRect(tva, &e);
        // 506 x 382 units at 8 points, 280 x 246 at 7 points (each grown below its
        // own area for the controls every editor window has): about 760 x 573 and
        // 350 x 308 pixels at 96 dpi. A font half as large again makes them about
        // half as large again (font heights round), and keeps their proportions.
        double lo = dpi == 96 ? 0.95 : 1.25, hi = dpi == 96 ? 1.05 : 1.6;
        for (double got : {m.right / 760.0, m.bottom / 573.0, e.right / 350.0, e.bottom / 308.0}) {
            EXPECT_GE(got, lo);
            EXPECT_LE(got, hi);
        }
        EXPECT_NEAR((double)m.right / m.bottom, 760.0 / 573.0, 0.1);
        EXPECT_NEAR((double)e.right / e.bottom, 350.0 / 308.0, 0.1);
    });
}

INSTANTIATE_TEST_SUITE_P(Fonts, Larger, ::testing::Values(96, 144));

// Chorus level 430, 0..127: the thumb travels the whole track for the range.
TEST_F(ClassicTest, DraggingTheThumbOverTheTrackCoversTheRange)
{
    Voice_common_buffer[18] = 0;
    in_modal("JVMIXER", JVMIXDLGPROC, [&](HWND mixer) {
        RECT bar, thumb;
        ASSERT_TRUE(GetWindowRect(GetDlgItem(mixer, 430), &bar));
        ASSERT_TRUE(UiScrollThumb(mixer, 430, &thumb));
        int thick = bar.bottom - bar.top;
        int travel = (bar.right - bar.left) - 2 * thick - thick;
        ASSERT_GT(travel, 0);
        EXPECT_EQ(thumb.left, bar.left + thick) << "at 0 the thumb touches the left arrow";
        sent();
        ASSERT_EQ(focus_id(), 720);
        ASSERT_TRUE(UiDragThumb(mixer, 430, travel));
        EXPECT_EQ(focus_id(), 430) << "a bar the Tab key stops at takes the focus on a click";
        EXPECT_EQ(harness::hex_lines(sent()),
                  harness::hex_lines({data_set(0, 18, {127}), data_set(0, 18, {127})}));
        ASSERT_TRUE(UiScrollThumb(mixer, 430, &thumb));
        EXPECT_EQ(thumb.right, bar.right - thick) << "at 127 it touches the right arrow";
        // One pixel is a step of at most the range over the travel.
        ASSERT_TRUE(UiDragThumb(mixer, 430, -1));
        int v = Voice_common_buffer[18];
        EXPECT_LT(v, 127);
        EXPECT_GE(v, 127 - (127 + travel - 1) / travel);
        ASSERT_TRUE(UiDragThumb(mixer, 430, -travel));
        EXPECT_EQ(Voice_common_buffer[18], 0);
    });
}

}  // namespace

// The Expressivity bars are no tab stops: a click leaves the focus where it was.
TEST_F(ClassicTest, ABarWithoutATabStopTakesNoFocusOnAClick)
{
    with_dialog({"JVXPR", nullptr, ED_XPR}, [&](HWND xpr) {
        int before = focus_id();
        ASSERT_NE(before, 0);
        sent();
        ASSERT_TRUE(UiDragThumb(xpr, 100, 5));
        EXPECT_EQ(focus_id(), before);
        EXPECT_FALSE(sent().empty()) << "the drag itself still works";
    });
}
