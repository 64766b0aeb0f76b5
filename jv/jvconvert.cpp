// jvconvert.cpp — converting tones, performance parts and rhythm notes between
// the models' sizes, by their rows.
#include "jv/jvconvert.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "jv/jvarea.h"
#include "jv/jvareas.h"
#include "jv/jvbank.h"
#include "jv/jvmem.h"
#include "settings/settings.h"

namespace {

// The sizes a block has, JV-80 first; the JV-90 and JV-1000 last.
struct block_sizes {
    int block;
    // A tone has three distinct sizes here, while the part and rhythm note rows of Sizes repeat
    // the JV-880 size for jv90. Code that tests jv880 before jv90 therefore answers "JV-880" for
    // both of those kinds.
    int jv80, jv880, jv90;
};
const block_sizes Sizes[] = {
    {BLOCK_TONE, 115, 116, TONE_SIZE},
    {BLOCK_PERF_PART, PERF_PART_SIZE_JV80, PERF_PART_SIZE_JV880, PERF_PART_SIZE_JV880},
    {BLOCK_RHYTHM_NOTE, RHYTHM_NOTE_SIZE_JV80, RHYTHM_NOTE_SIZE_JV880, RHYTHM_NOTE_SIZE_JV880},
};

const block_sizes* sizes_of(int block)
{
    for (const block_sizes& s : Sizes)
        if (s.block == block)
            return &s;
    return nullptr;
}

// Null-checks the table entry first, so a block kind that Sizes lacks has no known size, whatever
// the number.
bool size_known(int block, int size)
{
    const block_sizes* s = sizes_of(block);
    return s && (size == s->jv80 || size == s->jv880 || size == s->jv90);
}

// What the user is told of a row that only some models have: its name, and the
// names of its values for the default it takes.
struct row_words {
    // key is the row's index in its block's param_table, because convert_tally_text looks words up
    // with the same k it walks the rows by. An entry whose key is not that index would name the
    // wrong row.
    int block, key;
    const char* name;
    // Indexed by the default value itself, so the order matters: for the output bus 0 reads "main"
    // and 1 "sub". A null entry makes the report print the number instead.
    const char* values[3];
};
const row_words Words[] = {
    {BLOCK_TONE, TP_OUTPUT, "output bus", {"main", "sub", nullptr}},
    {BLOCK_TONE, TP_REDAMPER, "re-damper", {"off", "on", nullptr}},
    {BLOCK_PERF_PART, PP_OUTPUT_SELECT, "part output select", {"main", "sub", "patch"}},
    {BLOCK_RHYTHM_NOTE, RN_OUTPUT_SELECT, "rhythm note output select", {"main", "sub", nullptr}},
};

const row_words* words_of(int block, int key)
{
    for (const row_words& w : Words)
        if (w.block == block && w.key == key)
            return &w;
    return nullptr;
}

// Indexed by block number, so the words must stay in the order of the BLOCK_ constants.
const char* const Block_words[N_PARAM_BLOCKS] = {
    "common", "tone", "system", "performance common", "part", "rhythm note"};

// The value a row takes where the source has none.
int default_of(int block, const param_row& r)
{
    // A nibbled row holds its value in two bytes, high half first: bytes 5 and 10 give 5 * 16 + 10
    // = 90, which put_value splits into 5 and 10 again.
    if (block == BLOCK_TONE)
        return r.nibbled ? Default_tone[r.offset] * 16 + Default_tone[r.offset + 1]
                         : Default_tone[r.offset];
    // Parts and rhythm notes have no default image to draw on, so a row they lack starts at the
    // lowest value its table allows.
    return r.min;
}

void put_value(const param_row& r, int v, unsigned char* to)
{
    if (r.nibbled) {
        to[r.offset] = (unsigned char)((v >> 4) & 15);
        to[r.offset + 1] = (unsigned char)(v & 15);
    } else {
        // A row of several plain bytes gets the same value in each of them, cut to the seven bits
        // a MIDI data byte can carry.
        for (int i = 0; i < r.size; ++i)
            to[r.offset + i] = (unsigned char)(v & 0x7F);
    }
}

}  // namespace

bool convert_block_kind(int block) { return sizes_of(block) != nullptr; }

int convert_size(int block, int jvtype)
{
    const block_sizes* s = sizes_of(block);
    if (!s)
        return 0;
    // Any type other than JV80 and JV880 gets the largest size, so JV-90 and JV-1000 convert
    // alike.
    return jvtype == JV80 ? s->jv80 : jvtype == JV880 ? s->jv880 : s->jv90;
}

bool convert_parse_model(const char* text, int* jvtype)
{
    static const struct {
        const char* a;
        const char* b;
        int type;
    } Names[] = {
        {"JV-80", "JV80", JV80},
        {"JV-880", "JV880", JV880},
        {"JV-90", "JV90", JV90},
        {"JV-1000", "JV1000", JV1000},
    };
    // The match ignores case and accepts the name with or without its hyphen. When nothing
    // matches, *jvtype keeps its old value.
    for (const auto& n : Names)
        if (strcasecmp(text, n.a) == 0 || strcasecmp(text, n.b) == 0) {
            *jvtype = n.type;
            return true;
        }
    return false;
}

const char* convert_model_name(int jvtype)
{
    return jvtype == JV80    ? "JV-80"
           : jvtype == JV880 ? "JV-880"
           : jvtype == JV90  ? "JV-90"
                             : "JV-1000";
}

const char* convert_size_name(int block, int size)
{
    const block_sizes* s = sizes_of(block);
    if (!s)
        return "";
    return size == s->jv80 ? "JV-80" : size == s->jv880 ? "JV-880" : "117-byte";
}

// Works row by row instead of copying a prefix, so each parameter is carried over, defaulted or
// dropped as a whole. Bytes of `to` that no row covers are not written, which is why the callers
// pass a zeroed buffer. The two buffers must not overlap, and an unknown size returns false before
// anything is written.
bool convert_block(int block, const unsigned char* from, int from_size, unsigned char* to,
                   int to_size, convert_tally* tally)
{
    if (!size_known(block, from_size) || !size_known(block, to_size))
        return false;
    const param_table& t = param_rows(block);
    for (int k = 0; k < t.count; ++k) {
        const param_row& r = t.rows[k];
        const int end = r.offset + r.size;
        // A row counts as present only when its last byte fits. A one-byte row at offset 115 ends
        // at 116: a 115-byte tone lacks it, a 116-byte tone has it. Going up it is defaulted,
        // going down it is dropped.
        const bool in_from = end <= from_size, in_to = end <= to_size;
        if (in_to && in_from)
            memcpy(to + r.offset, from + r.offset, (size_t)r.size);
        else if (in_to)
            put_value(r, default_of(block, r), to);
        // The tally has room for CONVERT_KEYS_MAX rows a block. A row beyond that is still
        // converted, only not reported.
        if (tally && k < CONVERT_KEYS_MAX) {
            // These are flags and not counts, so a row lost in many tones is mentioned once in the
            // report.
            if (in_from && !in_to)
                tally->dropped[block][k] = true;
            if (in_to && !in_from)
                tally->defaulted[block][k] = true;
        }
    }
    if (tally && from_size != to_size)
        ++tally->blocks;
    return true;
}

std::string convert_tally_text(const convert_tally& tally)
{
    std::string out;
    char line[128];
    for (int b = 0; b < N_PARAM_BLOCKS; ++b) {
        const param_table& t = param_rows(b);
        for (int k = 0; k < t.count && k < CONVERT_KEYS_MAX; ++k) {
            if (!tally.dropped[b][k] && !tally.defaulted[b][k])
                continue;
            const row_words* w = words_of(b, k);
            char name[64];
            if (w)
                snprintf(name, sizeof name, "%s", w->name);
            else
                snprintf(name, sizeof name, "%s byte %d", Block_words[b], t.rows[k].offset);
            if (tally.dropped[b][k]) {
                snprintf(line, sizeof line, "%s%s dropped", out.empty() ? "" : "; ", name);
                out += line;
            }
            if (tally.defaulted[b][k]) {
                // Asks default_of again instead of storing the value in the tally, so the text
                // agrees with what convert_block wrote.
                const int v = default_of(b, t.rows[k]);
                const char* said = w && v >= 0 && v < 3 ? w->values[v] : nullptr;
                if (said)
                    snprintf(line, sizeof line, "%s%s set to %s", out.empty() ? "" : "; ", name,
                             said);
                else
                    snprintf(line, sizeof line, "%s%s set to %d", out.empty() ? "" : "; ", name, v);
                out += line;
            }
        }
    }
    return out;
}

// by_size counts converted items by their former size, in the order JV-80, JV-880, 117-byte. With
// {3, 2, 0} groups is 2, giving "Converted 3 JV-80 and 2 JV-880 patches for the JV-90" and then
// the tally's text after a colon. The result is empty when nothing was converted, which callers
// use to tell that there is nothing to say.
std::string convert_report(const char* one, const char* many, const int by_size[3], int block,
                           int jvtype, const convert_tally& tally)
{
    const block_sizes* s = sizes_of(block);
    if (!s)
        return "";
    const int sizes[3] = {s->jv80, s->jv880, s->jv90};
    std::string out;
    int total = 0, groups = 0;
    for (int i = 0; i < 3; ++i)
        if (by_size[i] > 0) {
            total += by_size[i];
            ++groups;
        }
    if (total == 0)
        return "";
    int said = 0;
    char part[96];
    for (int i = 0; i < 3; ++i) {
        if (by_size[i] <= 0)
            continue;
        const char* sep = said == 0 ? "Converted " : said + 1 == groups ? " and " : ", ";
        // The kind's word once, after the last count: "3 JV-80 and 2 JV-880 patches".
        const bool last = said + 1 == groups;
        // Singular or plural follows the total, not the last count: one patch of each of two sizes
        // still reads "patches".
        const char* kind = !last ? "" : total == 1 ? one : many;
        snprintf(part, sizeof part, "%s%d %s%s%s", sep, by_size[i],
                 convert_size_name(block, sizes[i]), last ? " " : "", kind);
        out += part;
        ++said;
    }
    out += std::string(" for the ") + convert_model_name(jvtype);
    const std::string what = convert_tally_text(tally);
    if (!what.empty())
        out += ": " + what;
    return out;
}

std::string convert_bank_set(bank_set* set, int jvtype)
{
    const int target = convert_size(BLOCK_TONE, jvtype);
    static convert_tally tally;
    // The tally is static, so marks from the previous call would show up in this report unless
    // cleared.
    memset(&tally, 0, sizeof tally);
    int by_size[3] = {};
    for (auto& bank : set->slot)
        for (bank_patch& p : bank) {
            // Empty slots, patches already at the target size and patches of an unrecognised size
            // are left exactly as they are and not counted.
            if (!p.present || p.tone_size == target || !size_known(BLOCK_TONE, p.tone_size))
                continue;
            for (auto& tone : p.tone) {
                unsigned char to[TONE_SIZE] = {};
                convert_block(BLOCK_TONE, tone, p.tone_size, to, target, &tally);
                memcpy(tone, to, sizeof to);  // bytes past the size stay zero
            }
            ++by_size[p.tone_size == 115 ? 0 : p.tone_size == 116 ? 1 : 2];
            // Changed only after all four tones and the count are done, since both need the old
            // size.
            p.tone_size = (short)target;
        }
    return convert_report("patch", "patches", by_size, BLOCK_TONE, jvtype, tally);
}

namespace {

// Index 0 JV-80, 1 JV-880, 2 the 117-byte size of block.
int size_index(int block, int size)
{
    const block_sizes* s = sizes_of(block);
    // jv880 is tested before jv90, so a part or rhythm note of the size those models share counts
    // under index 1.
    return !s || size == s->jv80 ? 0 : size == s->jv880 ? 1 : 2;
}

// Converts the data set in place when its size is block's and not target's;
// whether it did.
bool convert_set(area_set* set, int block, int target, convert_tally* tally)
{
    if (set->size == target || !size_known(block, set->size))
        return false;
    unsigned char to[AREA_SET_BYTES] = {};
    convert_block(block, set->data, set->size, to, target, tally);
    // Copies the whole buffer, so what is left of a longer block past the new size is overwritten
    // with zeros.
    memcpy(set->data, to, sizeof to);
    set->size = (short)target;
    return true;
}

}  // namespace

// Relies on the order of the sets. A performance has its common block at 0, its parts at 1 to
// PERF_PARTS, then groups of five for the part patches: a common block and four tones. In a rhythm
// image each set is offered for conversion as a note. Common blocks fit neither branch and stay
// unchanged.
std::string convert_area_image(area_image* img, int kind, int jvtype)
{
    if (kind != AREA_KIND_PERFORMANCE && kind != AREA_KIND_RHYTHM)
        return "";
    // Two tallies, so that what the parts lost and what the part patches' tones lost are told in
    // separate sentences.
    static convert_tally members, tones;
    memset(&members, 0, sizeof members);
    memset(&tones, 0, sizeof tones);
    const int block = kind == AREA_KIND_PERFORMANCE ? BLOCK_PERF_PART : BLOCK_RHYTHM_NOTE;
    const int target = convert_size(block, jvtype), tone_target = convert_size(BLOCK_TONE, jvtype);
    int by_size[3] = {}, patches_by_size[3] = {};
    bool any = false;
    for (int i = 0; i < img->n; ++i) {
        area_set& set = img->set[i];
        if (kind == AREA_KIND_RHYTHM || (i >= 1 && i <= PERF_PARTS)) {
            // Taken beforehand because convert_set overwrites set.size, and the report needs the
            // former size.
            const int from = set.size;
            // convert_set has to stand first in the condition: with `any` tested before it,
            // conversion would stop after the first block. The whole image counts as one
            // performance or rhythm set, under the size of its first converted block.
            if (convert_set(&set, block, target, &members) && !any) {
                any = true;
                ++by_size[size_index(block, from)];
            }
        } else if (i > PERF_PARTS && (i - PERF_PARTS - 1) % 5 != 0) {
            // A part patch's tone; its first one counts the patch.
            const int from = set.size;
            // The conversion again comes before the position test, so all four tones are converted
            // while only the one at remainder 1 adds to the count.
            if (convert_set(&set, BLOCK_TONE, tone_target, &tones) && (i - PERF_PARTS - 1) % 5 == 1)
                ++patches_by_size[size_index(BLOCK_TONE, from)];
        }
    }
    std::string out;
    if (kind == AREA_KIND_PERFORMANCE)
        out = convert_report("performance", "performances", by_size, block, jvtype, members);
    else
        out = convert_report("rhythm set", "rhythm sets", by_size, block, jvtype, members);
    const std::string p =
        convert_report("part patch", "part patches", patches_by_size, BLOCK_TONE, jvtype, tones);
    // The line break goes in only when a sentence precedes it, so part patches converted alone
    // give a single line.
    if (!p.empty())
        out += (out.empty() ? "" : "\n") + p;
    return out;
}
