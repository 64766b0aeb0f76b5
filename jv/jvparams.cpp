// jvparams.cpp — the rows of the patch common block and the tone block.
#include "jv/jvparams.h"

#include "jv/jvrows.h"

#include "jv/jvmem.h"
#include "settings/settings.h"

namespace {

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
static_assert(tiles(Common_rows, N_COMMON_PARAMS, COMMON_SIZE),
              "one common row per byte, in order");
static_assert(tiles(Tone_rows, N_TONE_PARAMS, TONE_SIZE), "one tone row per byte, in order");

const param_table* In_use[N_PARAM_BLOCKS] = {&Patch_common_rows, &Patch_tone_rows};

}  // namespace

const param_table Patch_common_rows = {Common_rows, N_COMMON_PARAMS};
const param_table Patch_tone_rows = {Tone_rows, N_TONE_PARAMS};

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
