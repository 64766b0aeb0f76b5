// jvparams.cpp — the rows of every block: the patch's common and tone, the
// system area's, the performance's common and part, the rhythm set's note.
#include "jv/jvparams.h"

#include "jv/jvarearows.h"
#include "jv/jvrows.h"

#include "jv/jvmem.h"
#include "settings/settings.h"

namespace {

// Each row starts where the one before it ends, and the last ends at the block's end.
constexpr bool tiles(const param_row* rows, int n, int size)
{
    // Running end of the rows so far. After a 12-byte name at offset 0 the next row must start at
    // 12; 11 would be an overlap and 13 a gap, and both fail.
    int at = 0;
    for (int i = 0; i < n; i++) {
        // The nibble flag must agree with the size as well, since other code here reads a second
        // byte on the strength of the flag alone.
        if (rows[i].offset != at || rows[i].nibbled != (rows[i].size == 2))
            return false;
        at += rows[i].size;
    }
    // Catches a table that is in order but stops short of the block's end or runs past it.
    return at == size;
}
static_assert(tiles(Common_rows, N_COMMON_PARAMS, COMMON_SIZE),
              "one common row per byte, in order");
static_assert(tiles(Tone_rows, N_TONE_PARAMS, TONE_SIZE), "one tone row per byte, in order");
static_assert(tiles(Sys_rows, N_SYSTEM_PARAMS, SYSTEM_SIZE), "one system row per byte, in order");
static_assert(tiles(Perf_common, N_PERF_COMMON_PARAMS, PERF_COMMON_SIZE),
              "one performance common row per byte, in order");
static_assert(tiles(Perf_part, N_PERF_PART_PARAMS, PERF_PART_SIZE),
              "one part row per byte, in order");
static_assert(tiles(Rhythm_note, N_RHYTHM_NOTE_PARAMS, RHYTHM_NOTE_SIZE),
              "one rhythm note row per byte, in order");

// The JV-80's block is the first `size` bytes: every row past them is another model's.
constexpr bool jv80_ends_at(const param_row* rows, int n, int size)
{
    for (int i = 0; i < n; i++)
        if (rows[i].offset >= size && (rows[i].models & ON_JV80))
            return false;
    return true;
}
static_assert(jv80_ends_at(Sys_rows, N_SYSTEM_PARAMS, SYSTEM_SIZE_JV80));
static_assert(jv80_ends_at(Perf_part, N_PERF_PART_PARAMS, PERF_PART_SIZE_JV80));
static_assert(jv80_ends_at(Rhythm_note, N_RHYTHM_NOTE_PARAMS, RHYTHM_NOTE_SIZE_JV80));

// Both arrays are indexed by param_block, so their order must follow that enum. This one is
// constant and is what a null table restores from.
const param_table* const Program_tables[N_PARAM_BLOCKS] = {
    &Patch_common_rows, &Patch_tone_rows, &System_rows,
    &Perf_common_rows,  &Perf_part_rows,  &Rhythm_note_rows,
};
const param_table* In_use[N_PARAM_BLOCKS] = {
    &Patch_common_rows, &Patch_tone_rows, &System_rows,
    &Perf_common_rows,  &Perf_part_rows,  &Rhythm_note_rows,
};

}  // namespace

const param_table Patch_common_rows = {Common_rows, N_COMMON_PARAMS};
const param_table Patch_tone_rows = {Tone_rows, N_TONE_PARAMS};
const param_table System_rows = {Sys_rows, N_SYSTEM_PARAMS};
const param_table Perf_common_rows = {Perf_common, N_PERF_COMMON_PARAMS};
const param_table Perf_part_rows = {Perf_part, N_PERF_PART_PARAMS};
const param_table Rhythm_note_rows = {Rhythm_note, N_RHYTHM_NOTE_PARAMS};

const param_table& param_rows(int block)
{
    // A block number out of range gets the tone table, so the reference is valid for every
    // argument.
    return *In_use[block >= 0 && block < N_PARAM_BLOCKS ? block : BLOCK_TONE];
}

void param_rows_use(int block, const param_table* table)
{
    if (block < 0 || block >= N_PARAM_BLOCKS)
        return;
    // Only the pointer is kept, so a table put in use must outlive its use.
    In_use[block] = table != nullptr ? table : Program_tables[block];
}

int param_row_at(int block, int offset)
{
    const param_table& t = param_rows(block);
    // Either byte of a nibble pair finds the same row, as does each character of a name: offset 5
    // of the patch common block gives PC_NAME.
    for (int i = 0; i < t.count; i++)
        if (offset >= t.rows[i].offset && offset < t.rows[i].offset + t.rows[i].size)
            return i;
    return -1;
}

void param_unit(int block, int key, int* first, int* size)
{
    // key is not checked and must be a row of this block.
    const param_table& t = param_rows(block);
    int a = key, b = key;
    // Back to the row that opens the joined run, then forward over the rows joined to it, so each
    // member of a run gives the same answer. Wave group (byte 0) and wave number (bytes 1 and 2)
    // both give first 0, size 3.
    while (a > 0 && t.rows[a].joined)
        a--;
    while (b + 1 < t.count && t.rows[b + 1].joined)
        b++;
    *first = t.rows[a].offset;
    *size = t.rows[b].offset + t.rows[b].size - t.rows[a].offset;
}

bool param_on_model(int block, int key, int jvtype)
{
    // A jvtype other than the three tested counts as a JV-1000.
    int bit = jvtype == JV80    ? ON_JV80
              : jvtype == JV880 ? ON_JV880
              : jvtype == JV90  ? ON_JV90
                                : ON_JV1000;
    return (param_rows(block).rows[key].models & bit) != 0;
}

int perf_reserve_room(const unsigned char* common, int part)
{
    const param_table& t = param_rows(BLOCK_PERF_COMMON);
    int others = 0;
    for (int p = 0; p < 8; ++p) {
        const param_row& r = t.rows[PF_VOICE_RESERVE + p];
        // The part's own reserve is left out, so the result is a ceiling for its value and not
        // what is left to add.
        if (p != part)
            others += common[r.offset] > r.max ? r.max : common[r.offset];
    }
    const int room = PERF_VOICES - others;
    const int max = t.rows[PF_VOICE_RESERVE + part].max;
    // With the others at 20 the room is 8; at 30 it would be -2 and becomes 0.
    return room < 0 ? 0 : room > max ? max : room;
}

namespace {

// What the program's own default patch holds in row r of block, or -1.
int default_value(int block, const param_row& r)
{
    // Only the two patch blocks have a default here; the other blocks, and the name by its size,
    // give -1 and keep their rows' plain ranges.
    const unsigned char* d = block == BLOCK_COMMON ? Default_common
                             : block == BLOCK_TONE ? Default_tone
                                                   : nullptr;
    if (!d || r.size > 2)
        return -1;
    return r.nibbled ? d[r.offset] * 16 + d[r.offset + 1] : d[r.offset];
}

}  // namespace

int param_misfits(int block, const unsigned char* data, int n, param_misfit* out, int max)
{
    const param_table& t = param_rows(block);
    int found = 0;
    // Counts even when out is full, so the return value can exceed max and a caller must read no
    // more than max entries.
    auto tell = [&](int key, int offset, int value, int lo, int hi) {
        if (found < max)
            out[found] = param_misfit{(short)key, (short)offset, value, (short)lo, (short)hi};
        ++found;
    };
    for (int k = 0; k < t.count; ++k) {
        const param_row& r = t.rows[k];
        // A row only partly inside the n bytes is skipped too, so a nibble pair cut in half is not
        // read.
        if (r.offset + r.size > n)
            continue;
        int lo = r.min, hi = r.max;
        const int d = default_value(block, r);
        if (d >= 0) {
            lo = d < lo ? d : lo;
            hi = d > hi ? d : hi;
        }
        if (r.nibbled) {
            const int a = data[r.offset], b = data[r.offset + 1];
            const int v = a * 16 + b;
            // The halves are tested before the joined value, because a bad half can still add up
            // to a value in range: 0 and 20 join to 20, just as 1 and 4 do.
            if (a > 15 || b > 15)
                tell(k, r.offset, -1, lo, hi);
            else if (v < lo || v > hi)
                tell(k, r.offset, v, lo, hi);
            continue;
        }
        // A name: each character on its own.
        for (int i = 0; i < r.size; ++i) {
            const int v = data[r.offset + i];
            if (v < lo || v > hi) {
                tell(k, r.offset + i, v, lo, hi);
                // One report per row is enough: a name with several bad characters is told once,
                // at the first of them.
                break;
            }
        }
    }
    return found;
}
