// row_test.cpp — a parameter's facts are written once: the windows built over a
// copy of the tone rows with one row changed follow that change everywhere, in
// the data set an edit sends, the value text, the envelope picture and undo.
#include <vector>

#include "comfort_fixture.h"
#include "editors/envpic.h"
#include "jv/jvparams.h"

namespace cf {
namespace {

struct MovedRow {
    const char* what;
    int key;         // the tone row changed
    int offset;      // where the copy puts it
    int old_offset;  // where the program's table has it
    int kind;        // the editor that shows it
    int bar, text;   // its bar and value text
    int env;         // its envelope, and the point it moves
    int point;
};

// The changed place is one no other control of the window shows, so whatever
// reads it there can only have read it through the row.
const MovedRow Moved[] = {
    {"TVF T1 moved onto the dry level's byte", TP_TVF_T1, 112, 84, ED_TVF, 118, 119, ENV_TVF, 1},
    {"Pitch T3 moved onto the chorus send's byte", TP_PENV_T3, 114, 69, ED_PITCH, 122, 123,
     ENV_PITCH, 3},
};

class RowCopy : public ComfortTest {
protected:
    void TearDown() override
    {
        param_rows_use(BLOCK_TONE, nullptr);
        ComfortTest::TearDown();
    }
};

TEST_F(RowCopy, EveryConsumerFollowsOneChangedRow)
{
    for (const MovedRow& c : Moved) {
        SCOPED_TRACE(c.what);
        const param_table& program = param_rows(BLOCK_TONE);
        std::vector<param_row> rows(program.rows, program.rows + program.count);
        rows[c.key].offset = (unsigned char)c.offset;
        param_table copy = {rows.data(), (int)rows.size()};
        param_rows_use(BLOCK_TONE, &copy);
        reset_default_patch();
        history_reset();
        tone_mem(1)[c.old_offset] = 20;
        tone_mem(1)[c.offset] = 50;

        in_mixer([&](HWND m) {
            HWND ed = open_editor(m, 1, c.kind);
            ASSERT_TRUE(IsWindow(ed));
            sent();
            // The value text and the bar show the byte the row names.
            EXPECT_EQ(harness::text(ed, c.text), "50");
            EXPECT_EQ(harness::thumb(ed, c.bar), 50);

            // An edit writes and sends that byte, and only that one.
            ASSERT_TRUE(UiScroll(ed, c.bar, SB_LINEDOWN, 0));
            harness::settle();
            std::vector<Bytes> got = sent();
            EXPECT_EQ(got, std::vector<Bytes>{data_set(8, c.offset, {51})}) << hex_lines(got);
            EXPECT_EQ(harness::text(ed, c.text), "51");
            EXPECT_EQ(tone_mem(1)[c.old_offset], 20);

            // The picture's point moves by the byte the row names.
            env_point pts[ENV_NPOINTS];
            envelope_points(c.env, tone_mem(1), pts);
            env_point before = pts[c.point - 1];
            EXPECT_EQ(pts[c.point].x - before.x, 51);

            // Undo sends the old value back to the same place.
            ctrl(ed, 'Z');
            got = sent();
            EXPECT_EQ(got, std::vector<Bytes>{data_set(8, c.offset, {50})}) << hex_lines(got);
            EXPECT_EQ(harness::text(ed, c.text), "50");
        });
        param_rows_use(BLOCK_TONE, nullptr);
    }
}

TEST(Rows, ThePatchBlocksAreCoveredOnceEachAndTheNibblePairsAreTheInstrumentsOwn)
{
    // Independent of the tables: the tone bytes the instrument sends in two 4-bit
    // halves, and the sizes of its blocks.
    const int pairs[] = {1, 38, 49, 94, 98};
    const param_table& tone = param_rows(BLOCK_TONE);
    int covered = 0;
    for (int i = 0; i < tone.count; i++) {
        bool pair = false;
        for (int p : pairs)
            pair = pair || tone.rows[i].offset == p;
        EXPECT_EQ(tone.rows[i].nibbled, pair) << "offset " << (int)tone.rows[i].offset;
        covered += tone.rows[i].size;
    }
    EXPECT_EQ(covered, 117);
    const param_table& common = param_rows(BLOCK_COMMON);
    covered = 0;
    for (int i = 0; i < common.count; i++)
        covered += common.rows[i].size;
    EXPECT_EQ(covered, 34);

    // The data sets undo sends: the name whole, the wave group with its number.
    int first = -1, size = -1;
    param_unit(BLOCK_COMMON, param_row_at(BLOCK_COMMON, 5), &first, &size);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(size, 12);
    param_unit(BLOCK_TONE, param_row_at(BLOCK_TONE, 2), &first, &size);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(size, 3);
    param_unit(BLOCK_TONE, param_row_at(BLOCK_TONE, 99), &first, &size);
    EXPECT_EQ(first, 98);
    EXPECT_EQ(size, 2);
}

}  // namespace
}  // namespace cf
