// explore_perf_test.cpp — the Explore window changing the performance the
// Performance window holds: only what changed goes out, each value legal for
// its row, one step that the window's undo takes back at the instrument too;
// and what it says while there is no performance to change.
#include <cstring>

#include "editors/explore.h"
#include "jv/jvexplore.h"
#include "jv/jvparams.h"
#include "perf/perf_fixture.h"
#include "resources/exploreids.h"

using namespace px;

namespace {

class ExplorePerf : public PerfTest {
protected:
    void TearDown() override
    {
        if (explore_window() != 0)
            DestroyWindow(explore_window());
        PerfTest::TearDown();
    }
    HWND open_explore()
    {
        command(IDM_EXPLORE);
        harness::pump_until([] { return explore_window() != 0; });
        return explore_window();
    }
    // The instrument's nine blocks, as an image of the window's sets.
    std::vector<Bytes> sim_sets(int part_size)
    {
        std::vector<Bytes> out{sim_common()};
        for (int p = 0; p < 8; ++p) {
            Bytes b = sim_part(p);
            out.push_back(Bytes(b.begin(), b.begin() + part_size));
        }
        return out;
    }
    static std::vector<Bytes> sets_of(const area_image& img)
    {
        std::vector<Bytes> out;
        for (int i = 0; i < 9; ++i)
            out.push_back(bytes_of(img.set[i]));
        return out;
    }
    // Every data set sent is one parameter's (one byte, or a nibble pair) in
    // one of the nine blocks, and carries a value that differs there between
    // `from` and `to`, which it holds.
    static void only_changes(const std::vector<Bytes>& sent, const area_image& from,
                             const area_image& to)
    {
        for (const Bytes& m : sent) {
            SCOPED_TRACE(harness::hex_lines({m}));
            ASSERT_GT(m.size(), 11u);
            const int block = m[7] == 0x10 ? 0 : m[7] - 0x18 + 1;
            ASSERT_TRUE(m[5] == 0 && m[6] == 0 && block >= 0 && block <= 8);
            const int off = m[8], n = (int)m.size() - 11;
            ASSERT_LE(n, 2);
            ASSERT_LE(off + n, to.set[block].size);
            EXPECT_EQ(Bytes(m.begin() + 9, m.end() - 2),
                      Bytes(to.set[block].data + off, to.set[block].data + off + n));
            EXPECT_NE(std::memcmp(from.set[block].data + off, to.set[block].data + off, (size_t)n),
                      0);
        }
    }
};

TEST_F(ExplorePerf, RandomizeSendsOnlyWhatChangedInRangeAndUndoTakesItBack)
{
    use_model(JVSIM_JV880);
    sim_mode_to(0);
    HWND pf = open_window();
    ASSERT_NE(pf, 0u);
    area_image before;
    ASSERT_EQ(perf_explore_take(&before), nullptr);
    const int part_size = before.set[1].size;

    HWND x = open_explore();
    ASSERT_NE(x, 0u);
    ASSERT_TRUE(UiComboSelect(x, IDC_EXP_AREA, 1));
    ASSERT_TRUE(UiScroll(x, IDC_EXP_AMOUNT, SB_THUMBTRACK, 25));
    ASSERT_TRUE(UiType(x, IDC_EXP_SEED, "31"));
    harness::sent_long();
    ASSERT_TRUE(UiClick(x, IDC_EXP_RANDOMIZE));
    harness::settle();
    std::vector<Bytes> sent = data_sets_sent();

    area_image want = before;
    ASSERT_TRUE(explore_area_randomize(&want, AREA_KIND_PERFORMANCE, JV880, 25, 31));
    ASSERT_NE(sets_of(want), sets_of(before));
    EXPECT_FALSE(sent.empty());
    only_changes(sent, before, want);
    EXPECT_EQ(sim_sets(part_size), sets_of(want));
    EXPECT_EQ(harness::text(pf, IDC_PF_LEVEL + IDC_PF_TEXT_DELTA),
              std::to_string(want.set[1].data[0x19]));
    // Every row the model has holds a value its row allows.
    for (int i = 0; i < 9; ++i) {
        const int block = i == 0 ? BLOCK_PERF_COMMON : BLOCK_PERF_PART;
        const param_table& t = param_rows(block);
        for (int key = 0; key < t.count; ++key) {
            const param_row& r = t.rows[key];
            if (r.size > 2 || r.offset + r.size > want.set[i].size ||
                !param_on_model(block, key, JV880))
                continue;
            const int v = row_value(want.set[i].data, r);
            EXPECT_TRUE(v >= r.min && v <= r.max) << "set " << i << " row " << key << ": " << v;
        }
    }

    // One step of the Performance window: its undo puts back every byte.
    SetFocus(GetDlgItem(pf, IDC_PF_LEVEL));
    ASSERT_TRUE(UiKeyEx(pf, 'Z', MOD_CONTROL, UIKEY_TAP));
    harness::settle();
    sent = data_sets_sent();
    EXPECT_FALSE(sent.empty());
    only_changes(sent, want, before);
    EXPECT_EQ(sim_sets(part_size), sets_of(before));
    area_image now;
    ASSERT_EQ(perf_explore_take(&now), nullptr);
    EXPECT_EQ(sets_of(now), sets_of(before));
    ASSERT_TRUE(UiKeyEx(pf, 'Z', MOD_CONTROL, UIKEY_TAP));
    harness::settle();
    EXPECT_EQ(data_sets_sent(), std::vector<Bytes>{}) << "nothing more to undo";
}

// Without a performance to change, the window says why and sends nothing; a
// morph drag is the patch's only.
TEST_F(ExplorePerf, WithoutAPerformanceItSaysWhyAndSendsNothing)
{
    use_model(JVSIM_JV880);
    HWND x = open_explore();
    ASSERT_NE(x, 0u);
    ASSERT_TRUE(UiComboSelect(x, IDC_EXP_AREA, 1));
    boxes();
    harness::sent_long();
    ASSERT_TRUE(UiClick(x, IDC_EXP_MUTATE));
    harness::settle();
    EXPECT_EQ(boxes(),
              std::vector<std::string>{
                  "Open the Performance window first: it holds the performance to change."});
    EXPECT_EQ(data_sets_sent(), std::vector<Bytes>{});
}

}  // namespace
