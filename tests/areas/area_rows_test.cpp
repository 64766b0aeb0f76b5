// area_rows_test.cpp — the rows of the system area, the performance and the
// rhythm note against the instrument's memory map: where each parameter lies,
// the data set it goes out in, its range and the models that show it.
#include <gtest/gtest.h>

#include <vector>

#include "jv/jvparams.h"
#include "settings/settings.h"

namespace {

struct UnitCase {
    const char* what;
    int block, key;
    int first, size;  // the data set: first byte and bytes, from the map
    int min, max;
    bool jv80, jv880;
};

// clang-format off
const UnitCase Units[] = {
    {"mode",                  BLOCK_SYSTEM, SY_MODE,               0x00, 1, 0, 1,    true,  true},
    {"master tune",           BLOCK_SYSTEM, SY_MASTER_TUNE,        0x01, 1, 1, 127,  true,  true},
    {"key transpose",         BLOCK_SYSTEM, SY_KEY_TRANSPOSE,      0x02, 1, 28, 100, true,  false},
    {"patch tx channel",      BLOCK_SYSTEM, SY_PATCH_TX_CHANNEL,   0x1F, 1, 0, 17,   true,  false},
    {"control channel",       BLOCK_SYSTEM, SY_CONTROL_CHANNEL,    0x20, 1, 0, 16,   true,  true},
    {"output mode",           BLOCK_SYSTEM, SY_OUTPUT_MODE,        0x21, 1, 0, 1,    false, true},
    {"part 1 scale tune C",   BLOCK_SYSTEM, SY_SCALE_TUNE,         0x24, 1, 0, 127,  false, true},
    {"patch mode tune B",     BLOCK_SYSTEM, SY_SCALE_TUNE + 107,   0x8F, 1, 0, 127,  false, true},
    {"perf name",             BLOCK_PERF_COMMON, PF_NAME,          0x00, 12, 32, 127, true, true},
    {"key mode",              BLOCK_PERF_COMMON, PF_KEY_MODE,      0x0C, 1, 0, 2,    true,  false},
    {"chorus output",         BLOCK_PERF_COMMON, PF_CHORUS_OUTPUT, 0x16, 1, 0, 1,    true,  true},
    {"voice reserve 1",       BLOCK_PERF_COMMON, PF_VOICE_RESERVE, 0x17, 1, 0, 28,   true,  true},
    {"voice reserve 8",       BLOCK_PERF_COMMON, PF_VOICE_RESERVE + 7, 0x1E, 1, 0, 28, true, true},
    {"tx program change",     BLOCK_PERF_PART, PP_TX_PROGRAM_CHANGE, 0x02, 2, 0, 128, true, false},
    {"tx pan",                BLOCK_PERF_PART, PP_TX_PAN,          0x06, 2, 0, 128,  true,  false},
    {"internal curve",        BLOCK_PERF_PART, PP_INT_VELOCITY_CURVE, 0x14, 1, 0, 6, true,  false},
    {"receive switch",        BLOCK_PERF_PART, PP_RX_SWITCH,       0x15, 1, 0, 1,    true,  true},
    {"patch number",          BLOCK_PERF_PART, PP_PATCH_NUMBER,    0x17, 2, 0, 255,  true,  true},
    {"part level",            BLOCK_PERF_PART, PP_LEVEL,           0x19, 1, 0, 127,  true,  true},
    {"receive hold",          BLOCK_PERF_PART, PP_RX_HOLD,         0x21, 1, 0, 1,    true,  true},
    {"part output select",    BLOCK_PERF_PART, PP_OUTPUT_SELECT,   0x22, 1, 0, 2,    false, true},
    // The wave number goes out with its group, as a tone's does.
    {"wave group",            BLOCK_RHYTHM_NOTE, RN_WAVE_GROUP,    0x00, 3, 0, 2,    true,  true},
    {"wave number",           BLOCK_RHYTHM_NOTE, RN_WAVE_NUMBER,   0x00, 3, 0, 254,  true,  true},
    {"random pitch",          BLOCK_RHYTHM_NOTE, RN_RANDOM_PITCH,  0x08, 1, 0, 15,   true,  true},
    {"pitch env level 4",     BLOCK_RHYTHM_NOTE, RN_PENV_L4,       0x14, 1, 1, 127,  true,  true},
    {"note level",            BLOCK_RHYTHM_NOTE, RN_LEVEL,         0x24, 1, 0, 127,  true,  true},
    {"note pan",              BLOCK_RHYTHM_NOTE, RN_PAN,           0x25, 2, 0, 128,  true,  true},
    {"TVA time 4",            BLOCK_RHYTHM_NOTE, RN_TVA_T4,        0x2F, 1, 0, 127,  true,  true},
    {"chorus send",           BLOCK_RHYTHM_NOTE, RN_CHORUS_SEND,   0x32, 1, 0, 127,  true,  true},
    {"note output select",    BLOCK_RHYTHM_NOTE, RN_OUTPUT_SELECT, 0x33, 1, 0, 1,    false, true},
};
// clang-format on

}  // namespace

TEST(AreaRows, EachParameterGoesOutAtTheMapsOffsetWithItsRangeAndModels)
{
    for (const UnitCase& c : Units) {
        SCOPED_TRACE(c.what);
        int first = -1, size = -1;
        param_unit(c.block, c.key, &first, &size);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(size, c.size);
        const param_row& r = param_rows(c.block).rows[c.key];
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.max, c.max);
        EXPECT_EQ(param_on_model(c.block, c.key, JV80), c.jv80);
        EXPECT_EQ(param_on_model(c.block, c.key, JV880), c.jv880);
        // No editing where the layout is not known.
        EXPECT_FALSE(param_on_model(c.block, c.key, JV90));
        EXPECT_FALSE(param_on_model(c.block, c.key, JV1000));
    }
}

// A nibbled parameter is two 4-bit halves, high first: its row says two bytes.
TEST(AreaRows, NibbledParametersAreExactlyTheMapsPairs)
{
    struct Pair {
        int block, offset;
    };
    const Pair pairs[] = {{BLOCK_PERF_PART, 0x02},   {BLOCK_PERF_PART, 0x04},
                          {BLOCK_PERF_PART, 0x06},   {BLOCK_PERF_PART, 0x17},
                          {BLOCK_RHYTHM_NOTE, 0x01}, {BLOCK_RHYTHM_NOTE, 0x25}};
    const int blocks[] = {BLOCK_SYSTEM, BLOCK_PERF_COMMON, BLOCK_PERF_PART, BLOCK_RHYTHM_NOTE};
    for (int b : blocks) {
        const param_table& t = param_rows(b);
        for (int k = 0; k < t.count; ++k) {
            bool listed = false;
            for (const Pair& p : pairs)
                listed |= p.block == b && p.offset == t.rows[k].offset;
            EXPECT_EQ(t.rows[k].nibbled, listed) << "block " << b << " offset " << t.rows[k].offset;
            // The second half belongs to the same row.
            if (listed) {
                EXPECT_EQ(param_row_at(b, t.rows[k].offset + 1), k);
            }
        }
    }
}

// Voice reserves of parts 1..8 at 17h..1Eh of the common block sum to at most 28.
TEST(AreaRows, AVoiceReserveHasTheRoomTheOtherPartsLeave)
{
    struct Case {
        std::vector<int> reserves;  // parts 1..8
        int part;
        int room;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 28},  {{4, 4, 4, 4, 4, 4, 4, 0}, 7, 0},
        {{4, 4, 4, 4, 4, 4, 4, 0}, 0, 4},   {{2, 2, 2, 2, 2, 2, 2, 2}, 3, 14},
        {{28, 0, 0, 0, 0, 0, 0, 0}, 1, 0},  {{20, 20, 0, 0, 0, 0, 0, 0}, 2, 0},  // over already
        {{0, 0, 0, 0, 0, 0, 0, 127}, 0, 0},  // a byte past the range counts as 28
    };
    for (const Case& c : cases) {
        unsigned char common[31] = {};
        for (int p = 0; p < 8; ++p)
            common[0x17 + p] = (unsigned char)c.reserves[p];
        EXPECT_EQ(perf_reserve_room(common, c.part), c.room) << "part " << c.part + 1;
    }
}
