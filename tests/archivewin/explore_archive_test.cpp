// explore_archive_test.cpp — the Explore window takes the second patch of a
// morph from the Archive window's chosen entry: another model's patch is
// converted first and the converter's line said, and the instrument ends on
// the morph of the converted patch.
#include <cstring>

#include "archivewin_fixture.h"
#include "editors/comfort.h"
#include "editors/explore.h"
#include "jv/jvconvert.h"
#include "jv/jvexplore.h"
#include "jv/sendqueue.h"
#include "resources/exploreids.h"

namespace {

using aw::ArchiveWindowTest;
using fx::Bytes;

class ExploreArchive : public ArchiveWindowTest {
protected:
    void TearDown() override
    {
        if (explore_window())
            DestroyWindow(explore_window());
        queue_reset();
        ArchiveWindowTest::TearDown();
    }
    HWND open_explore()
    {
        command(IDM_EXPLORE);
        harness::pump_until([] { return explore_window() != 0; });
        return explore_window();
    }
    static void drain()
    {
        ASSERT_TRUE(harness::pump_until([] { return queue_waiting() == 0; }, 5000));
        harness::let_time_pass(SEND_PAUSE_MS * 2);
    }
};

TEST_F(ExploreArchive, AnotherModelsArchivePatchIsConvertedSaidAndMorphedTo)
{
    store_four();
    attach_sim(JVSIM_JV880);
    // The patch being edited and the instrument's: one pattern, at the JV-880's size.
    load_sim_pattern(5);
    for (int b = 0; b < 5; ++b) {
        Bytes p = fx::pattern(b, b == 0 ? COMMON_SIZE : 116, 5);
        std::memcpy(Default_patch.pbuf[b].memloc, p.data(), p.size());
    }
    patch_image start;
    image_take(&start);

    HWND arc = open_window();
    ASSERT_NE(arc, 0u);
    ASSERT_TRUE(UiListViewClick(arc, IDC_ARC_LIST, 2, 0));  // the JV-80's piano
    HWND x = open_explore();
    ASSERT_NE(x, 0u);
    ASSERT_TRUE(UiClick(x, IDC_EXP_LOCK));  // nothing kept: every row morphs
    harness::take_prompts();
    ASSERT_TRUE(UiClick(x, IDC_EXP_ARCHIVE));
    harness::settle();

    // What the converter makes of the piano, by its own rows.
    std::vector<Bytes> blocks = aw::patch_blocks(aw::Piano);
    patch_image second{};
    std::memcpy(second.b[0], blocks[0].data(), COMMON_SIZE);
    convert_tally tally{};
    for (int t = 1; t <= 4; ++t)
        ASSERT_TRUE(convert_block(BLOCK_TONE, blocks[t].data(), 115, second.b[t], 116, &tally));
    const int by_size[3] = {1, 0, 0};
    const std::string line = convert_report("patch", "patches", by_size, BLOCK_TONE, JV880, tally);
    ASSERT_EQ(line.rfind("Converted 1 JV-80 patch for the JV-880", 0), 0u) << line;
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, line);
    EXPECT_EQ(harness::text(x, IDC_EXP_SECOND_NAME), "Piano 1");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(x, IDC_EXP_MORPH)));

    harness::sent_all();
    HWND bar = GetDlgItem(x, IDC_EXP_MORPH);
    for (int pos : {20, 40})
        SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_THUMBTRACK, pos), (LPARAM)bar);
    SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_ENDSCROLL, 0), (LPARAM)bar);
    drain();
    EXPECT_EQ(harness::text(x, IDC_EXP_MORPH_TEXT), "40 %");

    patch_image want;
    explore_morph(&want, start, second, 40, JV880, explore_scope{}, explore_locks{});
    EXPECT_NE(std::memcmp(&want, &start, sizeof want), 0);
    EXPECT_EQ(fx::image_block(0), Bytes(want.b[0], want.b[0] + COMMON_SIZE));
    EXPECT_EQ(sim_block(0), Bytes(want.b[0], want.b[0] + COMMON_SIZE));
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(fx::image_block(t, 116), Bytes(want.b[t], want.b[t] + 116)) << t;
        EXPECT_EQ(sim_block(t), Bytes(want.b[t], want.b[t] + 116)) << t;
    }
    EXPECT_FALSE(harness::sent_long().empty());

    // The second sound is a patch: with the performance chosen, a drag is told
    // once and changes nothing.
    ASSERT_TRUE(UiComboSelect(x, IDC_EXP_AREA, 1));
    for (int pos : {60, 80})
        SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_THUMBTRACK, pos), (LPARAM)bar);
    SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_ENDSCROLL, 0), (LPARAM)bar);
    harness::settle();
    b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Morph changes the patch: choose \"The patch\" under Change.");
    EXPECT_TRUE(harness::sent_long().empty());
    EXPECT_EQ(fx::image_block(0), Bytes(want.b[0], want.b[0] + COMMON_SIZE));
}

// Without an Archive window, or with no patch chosen in it, the second patch
// stays as it was and the box says what to do.
TEST_F(ExploreArchive, FromArchiveWithoutAChosenPatchSaysWhatToDo)
{
    store_four();
    store(archivetest::rhythm(7), "/sounds/drums.syx");
    HWND x = open_explore();
    ASSERT_NE(x, 0u);
    harness::take_prompts();
    ASSERT_TRUE(UiClick(x, IDC_EXP_ARCHIVE));
    harness::settle();
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Choose a patch in the Archive window first.");

    HWND arc = open_window();
    ASSERT_NE(arc, 0u);
    ASSERT_TRUE(UiListViewClick(arc, IDC_ARC_LIST, 4, 0));  // the rhythm set
    ASSERT_TRUE(UiClick(x, IDC_EXP_ARCHIVE));
    harness::settle();
    b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(b[0].text.find("is no patch: choose a patch in the Archive window."),
              std::string::npos)
        << b[0].text;
    EXPECT_EQ(harness::text(x, IDC_EXP_SECOND_NAME), "None chosen");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(x, IDC_EXP_MORPH)));
}

}  // namespace
