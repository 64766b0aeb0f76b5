// jvparams.cpp — the rows of the patch common block and the tone block.
#include "jv/jvparams.h"

#include "config/settings.h"
#include "jv/jvmem.h"

namespace {

// A byte on every model; P: a nibble pair; J: joined to the row before.
// clang-format off
#define C(off, mn, mx) {AREA_PATCH, BLOCK_COMMON, off, 1, false, mn, mx, ON_ALL, 0, 0, 0, false}
#define T(off, mn, mx) {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, mx, ON_ALL, 0, 0, 0, false}
#define TP(off, mn, mx) {AREA_PATCH, BLOCK_TONE, off, 2, true, mn, mx, ON_ALL, 0, 0, 0, false}
#define TM(off, mn, mx, m) {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, mx, m, 0, 0, 0, false}
#define ENV(off, mn, env, role, stage) \
    {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, 127, ON_ALL, env, role, stage, false}
#define ROUTE(off) T(off, 0, 12), T(off + 1, 1, 127)
// clang-format on

// clang-format off
constexpr param_row Common[N_COMMON_PARAMS] = {
    {AREA_PATCH, BLOCK_COMMON, 0, 12, false, 32, 125, ON_ALL, 0, 0, 0, false},  // name, ASCII
    C(12, 0, 1),    // velocity switch
    C(13, 0, 7),    // reverb type
    C(14, 0, 127),  // reverb level
    C(15, 0, 127),  // reverb time
    C(16, 0, 127),  // reverb feedback
    C(17, 0, 2),    // chorus type
    C(18, 0, 127),  // chorus level
    C(19, 0, 127),  // chorus depth
    C(20, 0, 127),  // chorus rate
    C(21, 0, 127),  // chorus feedback
    C(22, 0, 1),    // chorus output: mix, reverb
    C(23, 0, 127),  // analog feel
    C(24, 0, 127),  // level
    C(25, 0, 127),  // pan
    C(26, 16, 64),  // bend range down, -48..0
    C(27, 0, 12),   // bend range up
    C(28, 0, 1),    // key assign: poly, solo
    C(29, 0, 1),    // solo legato
    C(30, 0, 1),    // portamento
    C(31, 0, 1),    // portamento mode: legato, normal
    C(32, 0, 1),    // portamento type: time, rate
    C(33, 0, 127),  // portamento time
};

constexpr param_row Tone[N_TONE_PARAMS] = {
    T(0, 0, 2),  // wave group: internal, expansion board, card
    {AREA_PATCH, BLOCK_TONE, 1, 2, true, 0, 255, ON_ALL, 0, 0, 0, true},  // wave number
    T(3, 0, 1),     // tone switch
    T(4, 0, 1),     // FXM switch
    T(5, 0, 15),    // FXM depth
    T(6, 0, 127),   // velocity range lower
    T(7, 0, 127),   // velocity range upper
    T(8, 0, 1),     // volume switch
    T(9, 0, 1),     // hold switch
    ROUTE(10), ROUTE(12), ROUTE(14), ROUTE(16),  // modulation
    ROUTE(18), ROUTE(20), ROUTE(22), ROUTE(24),  // aftertouch
    ROUTE(26), ROUTE(28), ROUTE(30), ROUTE(32),  // expression
    T(34, 0, 5),    // LFO 1 waveform
    T(35, 0, 4),    // LFO 1 offset
    T(36, 0, 1),    // LFO 1 key sync
    T(37, 0, 127),  // LFO 1 rate
    TP(38, 0, 128), // LFO 1 delay; 128 is key-off
    T(40, 0, 1),    // LFO 1 fade mode: in, out
    T(41, 0, 127),  // LFO 1 fade time
    T(42, 1, 127),  // LFO 1 pitch depth
    T(43, 1, 127),  // LFO 1 TVF depth
    T(44, 1, 127),  // LFO 1 TVA depth
    T(45, 0, 5),    // LFO 2 ...
    T(46, 0, 4),
    T(47, 0, 1),
    T(48, 0, 127),
    TP(49, 0, 128),
    T(51, 0, 1),
    T(52, 0, 127),
    T(53, 1, 127),
    T(54, 1, 127),
    T(55, 1, 127),
    T(56, 16, 112),  // coarse tune, -48..48
    T(57, 14, 114),  // fine tune, -50..50
    T(58, 0, 15),    // random pitch depth
    T(59, 0, 15),    // pitch key follow
    T(60, 1, 127),   // pitch envelope velocity sensitivity
    T(61, 0, 14),    // pitch envelope velocity time 1
    T(62, 0, 14),    // pitch envelope velocity time 4
    T(63, 0, 14),    // pitch envelope time key follow
    T(64, 52, 76),   // pitch envelope depth, -12..12
    ENV(65, 0, ENVELOPE_PITCH, ROLE_TIME, 1),  ENV(66, 1, ENVELOPE_PITCH, ROLE_LEVEL, 1),
    ENV(67, 0, ENVELOPE_PITCH, ROLE_TIME, 2),  ENV(68, 1, ENVELOPE_PITCH, ROLE_LEVEL, 2),
    ENV(69, 0, ENVELOPE_PITCH, ROLE_TIME, 3),  ENV(70, 1, ENVELOPE_PITCH, ROLE_LEVEL, 3),
    ENV(71, 0, ENVELOPE_PITCH, ROLE_TIME, 4),  ENV(72, 1, ENVELOPE_PITCH, ROLE_LEVEL, 4),
    T(73, 0, 2),    // filter mode: off, low pass, high pass
    T(74, 0, 127),  // cutoff
    T(75, 0, 127),  // resonance
    T(76, 0, 1),    // resonance mode: soft, hard
    T(77, 0, 15),   // cutoff key follow
    T(78, 0, 6),    // TVF velocity curve
    T(79, 1, 127),  // TVF velocity sensitivity
    T(80, 0, 14),   // TVF velocity time 1
    T(81, 0, 14),   // TVF velocity time 4
    T(82, 0, 14),   // TVF time key follow
    T(83, 1, 127),  // TVF envelope depth
    ENV(84, 0, ENVELOPE_TVF, ROLE_TIME, 1),  ENV(85, 0, ENVELOPE_TVF, ROLE_LEVEL, 1),
    ENV(86, 0, ENVELOPE_TVF, ROLE_TIME, 2),  ENV(87, 0, ENVELOPE_TVF, ROLE_LEVEL, 2),
    ENV(88, 0, ENVELOPE_TVF, ROLE_TIME, 3),  ENV(89, 0, ENVELOPE_TVF, ROLE_LEVEL, 3),
    ENV(90, 0, ENVELOPE_TVF, ROLE_TIME, 4),  ENV(91, 0, ENVELOPE_TVF, ROLE_LEVEL, 4),
    T(92, 0, 127),   // level
    T(93, 0, 14),    // level key follow
    TP(94, 0, 128),  // pan; 128 is random
    T(96, 0, 14),    // pan key follow
    T(97, 0, 2),     // tone delay mode: normal, hold, play-mate
    TP(98, 0, 128),  // tone delay time; 128 is key-off
    T(100, 0, 6),    // TVA velocity curve
    T(101, 1, 127),  // TVA velocity sensitivity
    T(102, 0, 14),   // TVA velocity time 1
    T(103, 0, 14),   // TVA velocity time 4
    T(104, 0, 14),   // TVA time key follow
    ENV(105, 0, ENVELOPE_TVA, ROLE_TIME, 1),  ENV(106, 0, ENVELOPE_TVA, ROLE_LEVEL, 1),
    ENV(107, 0, ENVELOPE_TVA, ROLE_TIME, 2),  ENV(108, 0, ENVELOPE_TVA, ROLE_LEVEL, 2),
    ENV(109, 0, ENVELOPE_TVA, ROLE_TIME, 3),  ENV(110, 0, ENVELOPE_TVA, ROLE_LEVEL, 3),
    ENV(111, 0, ENVELOPE_TVA, ROLE_TIME, 4),  // the volume always ends at 0: no level 4
    T(112, 0, 127),  // dry level
    T(113, 0, 127),  // reverb send
    T(114, 0, 127),  // chorus send
    TM(115, 0, 1, ON_JV880_UP),  // output: main, sub
    TM(116, 0, 1, ON_JV90_UP),   // re-damper switch
};
// clang-format on

// Each row starts where the one before it ends, and the last ends at the block's end.
constexpr bool tiles(const param_row* rows, int n, int size)
{
    int at = 0;
    for (int i = 0; i < n; i++) {
        if (rows[i].offset != at || rows[i].nibbled != (rows[i].size == 2))
            return false;
        at += rows[i].size;
    }
    return at == size;
}
static_assert(tiles(Common, N_COMMON_PARAMS, COMMON_SIZE), "one common row per byte, in order");
static_assert(tiles(Tone, N_TONE_PARAMS, TONE_SIZE), "one tone row per byte, in order");

const param_table* In_use[N_PARAM_BLOCKS] = {&Patch_common_rows, &Patch_tone_rows};

}  // namespace

const param_table Patch_common_rows = {Common, N_COMMON_PARAMS};
const param_table Patch_tone_rows = {Tone, N_TONE_PARAMS};

const param_table& param_rows(int block)
{
    return *In_use[block == BLOCK_COMMON ? BLOCK_COMMON : BLOCK_TONE];
}

void param_rows_use(int block, const param_table* table)
{
    if (block != BLOCK_COMMON && block != BLOCK_TONE)
        return;
    In_use[block] = table != nullptr        ? table
                    : block == BLOCK_COMMON ? &Patch_common_rows
                                            : &Patch_tone_rows;
}

int param_row_at(int block, int offset)
{
    const param_table& t = param_rows(block);
    for (int i = 0; i < t.count; i++)
        if (offset >= t.rows[i].offset && offset < t.rows[i].offset + t.rows[i].size)
            return i;
    return -1;
}

void param_unit(int block, int key, int* first, int* size)
{
    const param_table& t = param_rows(block);
    int a = key, b = key;
    while (a > 0 && t.rows[a].joined)
        a--;
    while (b + 1 < t.count && t.rows[b + 1].joined)
        b++;
    *first = t.rows[a].offset;
    *size = t.rows[b].offset + t.rows[b].size - t.rows[a].offset;
}

bool param_on_model(int block, int key, int jvtype)
{
    int bit = jvtype == JV80    ? ON_JV80
              : jvtype == JV880 ? ON_JV880
              : jvtype == JV90  ? ON_JV90
                                : ON_JV1000;
    return (param_rows(block).rows[key].models & bit) != 0;
}

bool param_in_range(int block, int key, int value)
{
    const param_row& r = param_rows(block).rows[key];
    return value >= r.min && value <= r.max;
}
