// layout_test.cpp — the six editor templates: size and font, every control inside
// the window, no two controls on top of each other, one ID per control, and a
// screenshot of each editor for the documentation.
#include <sys/stat.h>

#include <cstring>
#include <set>

#include "editor_fixture.h"
#include "editors/jvlfo.h"
#include "editors/jvpit.h"
#include "editors/jvtva.h"
#include "editors/jvtvf.h"
#include "editors/jvwave.h"
#include "editors/jvxpr.h"

using namespace ed;

namespace {

struct Layout {
    const char* file;  // screenshot name
    const DLG_TEMPLATE* tmpl;
    const char* name;
    int kind;
    int n_bars;  // scroll bars 100, 102, ... each with its text at ID + 1
};

// clang-format off
const Layout Layouts[] = {
    {"tva", &Jvtva_template, "JVTVA", ED_TVA, 15},
    {"tvf", &Jvtvf_template, "JVTVF", ED_TVF, 17},
    {"pitch", &Jvpit_template, "JVPIT", ED_PITCH, 17},
    {"lfo", &Jvlfo_template, "JVLFO", ED_LFO, 12},
    {"wave", &Jvwave_template, "JVWAVE", ED_WAVE, 0},
    {"xpr", &Jvxpr_template, "JVXPR", ED_XPR, 12},
};
// clang-format on

bool is_group_box(const DLG_ITEM& it)
{
    return strcmp(it.cls, "BUTTON") == 0 && (it.style & 0x0F) == BS_GROUPBOX;
}

// A drop-down combo box's template height is its opened list; closed, its field
// is about 12 units high.
int height(const DLG_ITEM& i)
{
    return strcmp(i.cls, "COMBOBOX") == 0 && (i.style & 3) != CBS_SIMPLE ? 12 : i.cy;
}

bool overlap(const DLG_ITEM& a, const DLG_ITEM& b)
{
    auto h = height;
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + h(b) && b.y < a.y + h(a);
}

class Template : public ::testing::TestWithParam<Layout> {};

TEST_P(Template, FitsItsWindowWithoutOverlapsAndPairsEveryBarWithItsText)
{
    const Layout& l = GetParam();
    const DLG_TEMPLATE& t = *l.tmpl;
    EXPECT_STREQ(t.name, l.name);
    EXPECT_EQ(t.cx, 280);
    // The window grows only below its own 280 x 180 area, for the controls every
    // editor window has beyond its own (IDs outside 100..199).
    EXPECT_GE(t.cy, 180);
    EXPECT_STREQ(t.font, "Arial");
    EXPECT_EQ(t.pointsize, 7);
    EXPECT_TRUE(t.style & WS_CAPTION);
    EXPECT_TRUE(t.style & WS_SYSMENU);

    std::set<int> ids;
    for (int i = 0; i < t.count; i++) {
        const DLG_ITEM& it = t.items[i];
        SCOPED_TRACE(std::string(it.text) + " " + std::to_string(it.id));
        EXPECT_GE(it.x, 0);
        EXPECT_GE(it.y, 0);
        EXPECT_LE(it.x + it.cx, t.cx);
        EXPECT_LE(it.y + height(it), t.cy);
        bool added = it.id >= 200;
        if (added)
            EXPECT_GE(it.y, 180) << "an added control inside the editor's own area";
        else
            EXPECT_LE(it.y + height(it), 180);
        if (it.id != -1) {
            EXPECT_TRUE(ids.insert(it.id).second) << "ID used twice";
        }
        for (int j = i + 1; j < t.count; j++) {
            const DLG_ITEM& o = t.items[j];
            if (!is_group_box(it) && !is_group_box(o)) {
                EXPECT_FALSE(overlap(it, o)) << "overlaps " << o.text << " " << o.id;
            }
        }
    }
    for (int k = 0; k < l.n_bars; k++) {
        int bar = 100 + 2 * k;
        bool have_bar = false, have_text = false;
        for (int i = 0; i < t.count; i++) {
            if (t.items[i].id == bar)
                have_bar = strcmp(t.items[i].cls, "SCROLLBAR") == 0;
            if (t.items[i].id == bar + 1)
                have_text = strcmp(t.items[i].cls, "STATIC") == 0;
        }
        EXPECT_TRUE(have_bar) << bar;
        EXPECT_TRUE(have_text) << bar + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, Template, ::testing::ValuesIn(Layouts),
                         [](const ::testing::TestParamInfo<Layout>& i) {
                             return std::string(i.param.file);
                         });

class Screenshot : public EditorTest, public ::testing::WithParamInterface<Layout> {};

// Written beside the build for a person to look at; docs/screenshots holds the
// copies that were looked at.
TEST_P(Screenshot, OfTheEditorWithTheDefaultPatch)
{
    const Layout& l = GetParam();
    HWND dlg = open(1, l.kind);
    ASSERT_TRUE(IsWindow(dlg));
    harness::settle();
    std::string dir = std::string(KESTRO_BINARY_DIR) + "/screenshots";
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + l.file + ".png";
    ASSERT_TRUE(UiGrab(dlg, path.c_str()));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);

    if (UiScrollShown(dlg, TONE_BAR_FIRST) < 0) {
        // The waveform selector has lists, no bars: its list shows the wave names.
        ASSERT_EQ(l.kind, ED_WAVE);
        EXPECT_GT(harness::grab(GetDlgItem(dlg, IDC_WAVE_LIST)).colours(), 2u);
        return;
    }
    // The first bar's thumb is drawn at its value: at the left end for the lowest,
    // at the right end for the highest.
    HWND bar = GetDlgItem(dlg, TONE_BAR_FIRST);
    ASSERT_TRUE(UiScroll(dlg, TONE_BAR_FIRST, SB_TOP, 0));
    harness::Picture low = harness::grab(bar);
    ASSERT_TRUE(UiScroll(dlg, TONE_BAR_FIRST, SB_BOTTOM, 0));
    harness::Picture high = harness::grab(bar);
    ASSERT_GT(low.width, 0);
    std::vector<int> moved = low.columns_differing(high);
    ASSERT_FALSE(moved.empty()) << "the thumb moved";
    EXPECT_LT(moved.front(), low.width / 2);
    EXPECT_GT(moved.back(), low.width / 2);
    // Its value text is drawn: more than the background.
    EXPECT_GT(harness::grab(GetDlgItem(dlg, TONE_BAR_FIRST + 1)).colours(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Editors, Screenshot, ::testing::ValuesIn(Layouts),
                         [](const ::testing::TestParamInfo<Layout>& i) {
                             return std::string(i.param.file);
                         });

}  // namespace
