// rows_follow_test.cpp — the converter and the range check read the rows in
// use: with one row changed in a copy, both follow it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "jv/jvconvert.h"
#include "jv/jvmem.h"
#include "jv/jvparams.h"

namespace {

// A copy of block's rows with one changed, in use until the test ends.
class RowsFollow : public ::testing::Test {
protected:
    void use_copy(int block, int key, short min, short max)
    {
        block_ = block;
        const param_table& program = param_rows(block);
        rows_.assign(program.rows, program.rows + program.count);
        rows_[(size_t)key].min = min;
        rows_[(size_t)key].max = max;
        copy_ = {rows_.data(), (int)rows_.size()};
        param_rows_use(block, &copy_);
    }
    void TearDown() override { param_rows_use(block_, nullptr); }
    int block_ = BLOCK_TONE;
    std::vector<param_row> rows_;
    param_table copy_{};
};

}  // namespace

// A part the JV-80 lacks the output select of takes the row's least value: the
// row says main (0) as the program has it, or the patch's (2) in the copy.
TEST_F(RowsFollow, APartsDefaultOutputSelectIsItsRowsLeastValue)
{
    unsigned char from[35], to[35];
    for (int i = 0; i < 34; i++)
        from[i] = (unsigned char)(i + 1);
    struct follow_case {
        short min;
        int want;
        const char* said;
    };
    const follow_case cases[] = {{0, 0, "part output select set to main"},
                                 {2, 2, "part output select set to patch"}};
    for (const follow_case& c : cases) {
        SCOPED_TRACE(c.said);
        use_copy(BLOCK_PERF_PART, PP_OUTPUT_SELECT, c.min, 2);
        static convert_tally tally;
        memset(&tally, 0, sizeof tally);
        memset(to, 0x55, sizeof to);
        ASSERT_TRUE(convert_block(BLOCK_PERF_PART, from, 34, to, 35, &tally));
        EXPECT_EQ(memcmp(to, from, 34), 0);
        EXPECT_EQ(to[34], c.want);
        EXPECT_EQ(convert_tally_text(tally), c.said);
    }
}

// The default tone passes the program's rows, and so does LFO 1's waveform 4;
// a copy whose waveform row takes only 0..3 finds the 4.
TEST_F(RowsFollow, TheRangeCheckReadsTheRowInUse)
{
    unsigned char tone[TONE_BUFFER_SIZE];
    memcpy(tone, Default_tone, sizeof tone);
    param_misfit m[4];
    EXPECT_EQ(param_misfits(BLOCK_TONE, tone, TONE_SIZE, m, 4), 0);
    tone[34] = 4;  // RND1: 0..5 takes it
    EXPECT_EQ(param_misfits(BLOCK_TONE, tone, TONE_SIZE, m, 4), 0);
    use_copy(BLOCK_TONE, TP_LFO1_WAVE, 0, 3);
    ASSERT_EQ(param_misfits(BLOCK_TONE, tone, TONE_SIZE, m, 4), 1);
    EXPECT_EQ(m[0].offset, 34);
    EXPECT_EQ(m[0].value, 4);
    EXPECT_EQ(m[0].max, 3);
}
