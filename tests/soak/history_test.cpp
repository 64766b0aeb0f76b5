// history_test.cpp — a long session's edit history: a hundred thousand edits and
// hundreds of whole patches fetched keep the history within its step count and
// its memory budget, oldest steps dropped first, and what is kept still undoes:
// each undo puts the bytes back and sends them.
#include <cstdio>

#include "comforts/comfort_fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool Under_sanitizer = true;
#else
const bool Under_sanitizer = false;
#endif

using cf::Bytes;
using cf::data_set;
using cf::hex_lines;
using cf::tone_mem;

class History : public cf::ComfortTest {
protected:
    // A Get of the instrument's patch, as the menu command does it, to its box.
    void get_patch()
    {
        PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
        std::vector<std::string> seen;
        ASSERT_TRUE(harness::pump_until(
            [&] {
                for (const std::string& t : harness::take_box_texts())
                    seen.push_back(t);
                return !seen.empty();
            },
            5000));
        ASSERT_EQ(seen, std::vector<std::string>{"Patch received from JV"});
        harness::settle();
    }
    static bool nothing_to_undo() { return menu_grayed(IDM_UNDO); }
};

TEST_F(History, AHundredThousandEditsKeepTheLatestStepsAndEachStillUndoes)
{
    const int n_edits = 100000, settled_at = 10000;
    const int kept = HISTORY_MAX_STEPS;
    tone_mem(1)[112] = 20;  // tone 1's dry level, walked 20 -> 120 -> 20 ...
    std::vector<uint8_t> value(n_edits + 1);
    value[0] = 20;
    in_mixer([&](HWND m) {
        long rss_settled = -1;
        for (int i = 1; i <= n_edits; i++) {
            bool up = ((i - 1) / 100) % 2 == 0;
            ASSERT_TRUE(UiScroll(m, IDC_MIX_DRY, up ? SB_LINEDOWN : SB_LINEUP, 0)) << i;
            value[i] = tone_mem(1)[112];
            ASSERT_NE(value[i], value[i - 1]) << "edit " << i << " changed nothing";
            if (i % 100 == 0)
                harness::settle();  // the loop runs between edits, as the user's does
            if (i % 1000 == 0) {
                harness::sent_all();  // the capture driver keeps what it is not asked for
                ASSERT_LE(history_memory(), (size_t)HISTORY_BUDGET) << "after edit " << i;
            }
            if (i == settled_at)
                rss_settled = harness::rss_kb();
        }
        const long grown_kb = harness::rss_kb() - rss_settled;
        std::printf(
            "resident memory grew %ld kB from edit %d to edit %d; the history holds %zu "
            "bytes\n",
            grown_kb, settled_at, n_edits, history_memory());
        if (!Under_sanitizer) {
            EXPECT_LT(grown_kb, 2048);
        }
        harness::settle();
        sent();
        // The latest steps undo, newest first, each sending the value it restores.
        for (int k = 0; k < kept; k++) {
            const int step = n_edits - k;
            ASSERT_FALSE(nothing_to_undo()) << "undo " << k + 1;
            ctrl(m, 'Z');
            std::vector<Bytes> got = sent();
            ASSERT_EQ(got, std::vector<Bytes>{data_set(8, 112, {value[step - 1]})})
                << "undo of edit " << step << "\n"
                << hex_lines(got);
            ASSERT_EQ(tone_mem(1)[112], value[step - 1]) << "undo of edit " << step;
        }
        // The older ones are gone: there is nothing more to undo, nothing is sent.
        EXPECT_TRUE(nothing_to_undo());
        ctrl(m, 'Z');
        EXPECT_TRUE(sent().empty());
        EXPECT_EQ(tone_mem(1)[112], value[n_edits - kept]);
    });
}

TEST_F(History, WholePatchesFetchedOverAndOverStayWithinTheBudget)
{
    const int n_gets = 400;
    attach_sim();
    std::vector<std::vector<Bytes>> patch(n_gets + 1);
    patch[0] = cf::whole_patch();
    for (int g = 1; g <= n_gets; g++) {
        load_sim(g);  // every byte differs from the patch before
        get_patch();
        ASSERT_FALSE(HasFatalFailure()) << "Get " << g;
        patch[g] = cf::whole_patch();
        ASSERT_NE(patch[g], patch[g - 1]);
        ASSERT_LE(history_memory(), (size_t)HISTORY_BUDGET) << "after Get " << g;
        harness::sent_all();
    }
    std::printf("the history holds %zu bytes after %d Gets\n", history_memory(), n_gets);
    // Each kept Get undoes to the patch before it, sent whole; the oldest ones
    // were dropped for the budget.
    int undone = 0;
    while (!nothing_to_undo() && undone < n_gets) {
        const int g = n_gets - undone;
        ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
        std::vector<Bytes> got = harness::collect(5);
        ASSERT_EQ(got, patch[g - 1]) << "undo of Get " << g << "\n" << hex_lines(got);
        ASSERT_EQ(cf::whole_patch(), patch[g - 1]) << "undo of Get " << g;
        undone++;
    }
    std::printf("%d of %d Gets could be undone\n", undone, n_gets);
    EXPECT_GT(undone, 0);
    EXPECT_LT(undone, n_gets) << "the oldest Gets are dropped for the budget";
}

}  // namespace
