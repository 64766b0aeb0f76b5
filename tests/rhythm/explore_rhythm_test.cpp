// explore_rhythm_test.cpp — the Explore window changing the Rhythm Set
// window's chosen note: that note alone is sent, whole, each value legal for
// its row, and the window's undo takes it back at the instrument too.
#include "editors/explore.h"
#include "jv/jvexplore.h"
#include "jv/jvparams.h"
#include "resources/exploreids.h"
#include "rhythm/rhythm_fixture.h"

using namespace rx;

namespace {

// Closes the Explore window before the base class destroys the Rhythm Set window and takes the
// rest of the program down.
class ExploreRhythm : public WindowTest {
protected:
    void TearDown() override
    {
        if (explore_window() != 0)
            DestroyWindow(explore_window());
        WindowTest::TearDown();
    }
};

TEST_F(ExploreRhythm, MutateChangesOnlyTheChosenNoteAndUndoTakesItBack)
{
    HWND d = open_rhythm(JVSIM_JV880);
    click_key(d, 42);
    std::vector<Bytes> before;
    // Notes run from 36 to 96, so note n is kept at index n - 36: note 42 is before[6].
    for (int n = 36; n <= 96; ++n)
        before.push_back(sim_note(n));
    area_image img;
    int note = -1;
    // Taken before the mutation, as the starting point from which the expected result is worked
    // out below; the note comes back counted from 0, so 42 gives 6.
    ASSERT_EQ(rhythm_explore_take(&img, &note), nullptr);
    ASSERT_EQ(note, 42 - 36);

    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_EXPLORE));
    harness::pump_until([] { return explore_window() != 0; });
    HWND x = explore_window();
    ASSERT_NE(x, 0u);
    ASSERT_TRUE(UiComboSelect(x, IDC_EXP_AREA, 2));
    ASSERT_TRUE(UiScroll(x, IDC_EXP_AMOUNT, SB_BOTTOM, 0));
    ASSERT_TRUE(UiType(x, IDC_EXP_SEED, "77"));
    // Drops what has been sent so far, so that the comparison below sees the mutation's messages
    // alone.
    harness::sent_long();
    ASSERT_TRUE(UiClick(x, IDC_EXP_MUTATE));
    sends_done();

    area_image want = img;
    // The same amount and seed as set in the window, applied to the earlier copy: the test relies
    // on equal inputs giving equal results.
    ASSERT_TRUE(explore_area_mutate(&want, AREA_KIND_RHYTHM, JV880, 100, 77));
    const Bytes changed(want.set[note].data, want.set[note].data + want.set[note].size);
    // If the mutation left the note as it was, the checks for the change and for its undo would
    // prove nothing.
    ASSERT_NE(changed, before[(size_t)note]);
    EXPECT_EQ(harness::hex_lines(harness::sent_long()),
              harness::hex_lines({note_set(42, 0, changed)}));
    for (int n = 36; n <= 96; ++n)
        EXPECT_EQ(sim_note(n), n == 42 ? changed : before[(size_t)(n - 36)]) << n;
    const param_table& t = param_rows(BLOCK_RHYTHM_NOTE);
    for (int key = 0; key < t.count; ++key) {
        const param_row& r = t.rows[key];
        // Passes over rows wider than two bytes, rows that end beyond this note's data and rows
        // the JV880 lacks.
        if (r.size > 2 || r.offset + r.size > (int)changed.size() ||
            !param_on_model(BLOCK_RHYTHM_NOTE, key, JV880))
            continue;
        const int v = row_value(changed.data(), r);
        EXPECT_TRUE(v >= r.min && v <= r.max) << "row " << key << ": " << v;
    }

    // One step of the Rhythm Set window's history.
    EXPECT_TRUE(UiKeyEx(GetDlgItem(d, IDC_RHY_KEYS), 'Z', MOD_CONTROL, UIKEY_TAP));
    std::vector<Bytes> sent = harness::collect(1);
    ASSERT_EQ(sent.size(), 1u);
    // Undo sends the whole old note from offset 0, not just the bytes that differ.
    EXPECT_EQ(harness::hex(sent[0]), harness::hex(note_set(42, 0, before[(size_t)note])));
    EXPECT_EQ(sim_note(42), before[(size_t)note]);
}

// Without the Rhythm Set window there is no note to change: told, nothing sent.
TEST_F(ExploreRhythm, WithoutTheWindowItSaysWhyAndSendsNothing)
{
    // Sets up the instrument without open_rhythm(), so no note is chosen.
    use_model(JVSIM_JV880);
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_EXPLORE));
    harness::pump_until([] { return explore_window() != 0; });
    HWND x = explore_window();
    ASSERT_NE(x, 0u);
    ASSERT_TRUE(UiComboSelect(x, IDC_EXP_AREA, 2));
    harness::take_box_texts();
    harness::sent_long();
    ASSERT_TRUE(UiClick(x, IDC_EXP_RANDOMIZE));
    // Gives a wrongly sent message time to go out before the check that nothing was sent.
    harness::settle();
    EXPECT_EQ(harness::take_box_texts(),
              std::vector<std::string>{
                  "Open the Rhythm Set window first: its chosen note is the one to change."});
    EXPECT_TRUE(harness::sent_long().empty());
}

}  // namespace
