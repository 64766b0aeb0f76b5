// jvexplore.cpp — randomize, mutate and morph over a patch image. Every range,
// model, group and kind of value comes from the rows; the walk over the rows is
// one, and each action is the rule it applies to one value.
#include "jv/jvexplore.h"

#include <strings.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "settings/settings.h"

namespace {

// The rows an action may change in block n (0 common, 1..4 tones), in the order
// of the bytes, which is also the order the generator is drawn in.
template <typename Fn>
void each_row_in_scope(int jvtype, const explore_scope& scope, const explore_locks& locks, Fn fn)
{
    // Visiting order is part of the result: blocks, then table rows, with one callback per row
    // that passes. A row skipped here draws nothing, so changing the scope, a lock or the model
    // shifts what later rows get from the same seed.
    for (int n = 0; n < N_BLOCKS; n++) {
        // Scope tone 0 takes in the common block and all four tones; 1 to 4 takes that tone alone,
        // which leaves the common block out.
        if (scope.tone != 0 && n != scope.tone)
            continue;
        int block = n == 0 ? BLOCK_COMMON : BLOCK_TONE;
        const param_table& t = param_rows(block);
        const bool* locked = n == 0 ? locks.common : locks.tone;
        int lockable = n == 0 ? (int)N_COMMON_PARAMS : (int)N_TONE_PARAMS;
        for (int key = 0; key < t.count; key++) {
            const param_row& r = t.rows[key];
            if (r.size > 2)  // the name: what the user called it stays
                continue;
            if (!param_on_model(block, key, jvtype))
                continue;
            if (scope.group != GROUP_NONE && r.group != scope.group)
                continue;
            // The lock arrays hold lockable entries, so the key is compared first; a row past them
            // would be read out of bounds. A tone row is held by either the lock for every tone or
            // the lock for its own tone.
            if (key < lockable && (locked[key] || (n > 0 && locks.one_tone[n - 1][key])))
                continue;
            fn(n, r);
        }
    }
}

int clamp(int v, const param_row& r) { return v < r.min ? r.min : v > r.max ? r.max : v; }

}  // namespace

// ---------------------------------------------------------------- the image
void image_from_patch(patch_image* img, const patchref* patch)
{
    // The common block fills only COMMON_SIZE bytes of its slot, so the rest is zeroed to give
    // equal patches equal images.
    std::memset(img, 0, sizeof *img);
    std::memcpy(img->b[0], patch->pbuf[0].memloc, COMMON_SIZE);
    for (int n = 1; n < N_BLOCKS; n++)
        std::memcpy(img->b[n], patch->pbuf[n].memloc, TONE_BUFFER_SIZE);
}

// Copies whole buffers back, including bytes no row covers; each tone's memloc must have room for
// TONE_BUFFER_SIZE bytes.
void image_to_patch(patchref* patch, const patch_image& img)
{
    std::memcpy(patch->pbuf[0].memloc, img.b[0], COMMON_SIZE);
    for (int n = 1; n < N_BLOCKS; n++)
        std::memcpy(patch->pbuf[n].memloc, img.b[n], TONE_BUFFER_SIZE);
}

unsigned char* image_block(patch_image* img, int n) { return img->b[n]; }

const unsigned char* image_block(const patch_image& img, int n) { return img.b[n]; }

// A nibbled value spans two bytes, high half first: 0A 05 reads as 10 * 16 + 5 = 165. Other rows
// are read from their first byte alone, and nothing is held to the row's range here.
int row_value(const unsigned char* block, const param_row& r)
{
    if (r.nibbled)
        return (block[r.offset] & 0x0F) << 4 | (block[r.offset + 1] & 0x0F);
    return block[r.offset];
}

// The inverse of row_value: 165 in a nibbled row is stored as 0A 05. Both forms keep every byte
// below 80h, as SysEx data must be, but a value outside the row's range is not caught, so callers
// clamp or draw within it first.
void set_row_value(unsigned char* block, const param_row& r, int value)
{
    if (r.nibbled) {
        block[r.offset] = (unsigned char)((value >> 4) & 0x0F);
        block[r.offset + 1] = (unsigned char)(value & 0x0F);
    } else {
        block[r.offset] = (unsigned char)(value & 0x7F);
    }
}

// ---------------------------------------------------------------- locks, groups
explore_locks default_locks()
{
    explore_locks l;
    lock_group(&l, GROUP_WAVE);
    l.tone[TP_LEVEL] = true;
    l.common[PC_LEVEL] = true;
    return l;
}

// Adds to the locks already set and never clears one, so several groups can be locked in turn.
// GROUP_NONE or a number outside the groups changes nothing.
void lock_group(explore_locks* locks, int group)
{
    if (group <= GROUP_NONE || group >= N_PARAM_GROUPS)
        return;
    const param_table& c = param_rows(BLOCK_COMMON);
    for (int k = 0; k < c.count && k < N_COMMON_PARAMS; k++)
        locks->common[k] = locks->common[k] || c.rows[k].group == group;
    const param_table& t = param_rows(BLOCK_TONE);
    for (int k = 0; k < t.count && k < N_TONE_PARAMS; k++)
        locks->tone[k] = locks->tone[k] || t.rows[k].group == group;
}

// Takes "common:N", "tone:N" or "tone1:N" to "tone4:N", N being a byte offset in the block,
// decimal or 0x hex. For example "tone2:0x10" gives tone 2 and offset 16, and sets one_tone[1] for
// the row covering byte 16. On false the locks are untouched.
bool lock_parameter(explore_locks* locks, const char* what)
{
    if (what == nullptr)
        return false;
    const char* colon = std::strchr(what, ':');
    if (colon == nullptr)
        return false;
    std::string part(what, colon);
    int tone = -1;  // 0: every tone
    if (strcasecmp(part.c_str(), "tone") == 0)
        tone = 0;
    else if (part.size() == 5 && strncasecmp(part.c_str(), "tone", 4) == 0 && part[4] >= '1' &&
             part[4] <= '4')
        tone = part[4] - '0';
    else if (strcasecmp(part.c_str(), "common") != 0)
        return false;
    const char* digits = colon + 1;
    // strtol would also accept leading blanks and a sign, so the first character must be a digit.
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (hex && !std::isxdigit((unsigned char)digits[2]))
        return false;
    // The base is given outright, so a leading zero does not mean octal: "010" is byte 10.
    long offset = std::strtol(hex ? digits + 2 : digits, &end, hex ? 16 : 10);
    if (*end != '\0' || errno == ERANGE || offset < 0)
        return false;
    const param_table& t = param_rows(tone < 0 ? BLOCK_COMMON : BLOCK_TONE);
    int lockable = tone < 0 ? (int)N_COMMON_PARAMS : (int)N_TONE_PARAMS;
    for (int key = 0; key < t.count && key < lockable; key++) {
        const param_row& r = t.rows[key];
        // Either byte of a two-byte row finds it. The name's row can't be locked, as no action
        // changes it anyway.
        if (r.size > 2 || offset < r.offset || offset >= r.offset + r.size)
            continue;
        if (tone < 0)
            locks->common[key] = true;
        else if (tone == 0)
            locks->tone[key] = true;
        else
            locks->one_tone[tone - 1][key] = true;
        return true;
    }
    return false;
}

// All or nothing: the words are applied to a copy, which replaces the caller's locks only when
// every word was good. On failure bad receives the first refused word. A null or empty list
// succeeds and locks nothing more.
bool lock_parameters(explore_locks* locks, const char* list, std::string* bad)
{
    explore_locks l = *locks;
    std::string s = list != nullptr ? list : "";
    size_t at = 0;
    while (at < s.size()) {
        size_t end = s.find_first_of(" ,\t", at);
        std::string word = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? s.size() : end + 1;
        // Separators in a row, as in "common:3, tone:5", leave empty words between them.
        if (word.empty())
            continue;
        if (!lock_parameter(&l, word.c_str())) {
            if (bad != nullptr)
                *bad = word;
            return false;
        }
    }
    *locks = l;
    return true;
}

// Indexed by group number, so the order must follow the group constants.
const char* const Group_names[N_PARAM_GROUPS] = {
    "", "envelopes", "filter", "pitch", "lfos", "effects", "levels", "wave",
};

// The search starts after GROUP_NONE, so an empty name matches no group and gives -1.
int group_named(const char* name)
{
    for (int g = GROUP_NONE + 1; g < N_PARAM_GROUPS; g++)
        if (strcasecmp(name, Group_names[g]) == 0)
            return g;
    return -1;
}

// ---------------------------------------------------------------- the generator
uint64_t explore_random::next()
{
    // SplitMix64: the state steps by an odd constant, wrapping at 64 bits, and the mixing works on
    // a copy. The same seed therefore gives the same sequence on any platform.
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int explore_random::below(int n)
{
    if (n <= 1)
        return 0;
    // Draws under 2^64 mod n would make the low values likelier: drawn again.
    const uint64_t un = (uint64_t)n;
    // Unsigned wraparound makes this 2^64 mod n. For n = 3 it is 1, so only a draw of 0 is
    // repeated and the remaining count divides evenly by 3.
    const uint64_t skip = (0 - un) % un;
    uint64_t r;
    do
        r = next();
    while (r < skip);
    return (int)(r % un);
}

// ---------------------------------------------------------------- the actions
uint64_t explore_randomize(patch_image* img, int jvtype, const explore_scope& scope,
                           const explore_locks& locks, int amount, uint64_t seed)
{
    explore_random g{seed};
    each_row_in_scope(jvtype, scope, locks, [&](int n, const param_row& r) {
        // Amount is the percentage chance for each row: 0 changes none, 100 changes all. The
        // second draw is made only for a chosen row; the + 1 lets r.max itself come up.
        if (g.below(100) < amount)
            set_row_value(image_block(img, n), r, r.min + g.below(r.max - r.min + 1));
    });
    return seed;
}

uint64_t explore_mutate(patch_image* img, int jvtype, const explore_scope& scope,
                        const explore_locks& locks, int amount, uint64_t seed)
{
    explore_random g{seed};
    each_row_in_scope(jvtype, scope, locks, [&](int n, const param_row& r) {
        unsigned char* b = image_block(img, n);
        // At amount 100 a value moves by up to a quarter of its range. For 0 to 127 at amount 50
        // the reach is 6350 / 400 = 15, a step of -15 to 15. A short range can round down to reach
        // 0; that row then stays put and draws nothing.
        int reach = amount * (r.max - r.min) / 400;
        int step = reach > 0 ? g.below(2 * reach + 1) - reach : 0;
        set_row_value(b, r, clamp(row_value(b, r) + step, r));
    });
    return seed;
}

void explore_morph(patch_image* out, const patch_image& a, const patch_image& b, int at, int jvtype,
                   const explore_scope& scope, const explore_locks& locks)
{
    at = at < 0 ? 0 : at > 100 ? 100 : at;
    // Starting from a leaves every row that is locked or out of scope at a's value. Since out is
    // written last, it may be the same image as a or b.
    patch_image m = a;
    each_row_in_scope(jvtype, scope, locks, [&](int n, const param_row& r) {
        int va = row_value(image_block(a, n), r);
        int vb = row_value(image_block(b, n), r);
        // Named values have no meaningful in-between, so they switch from a to b at 50. Numbers
        // are blended and rounded to nearest: 10 and 21 at 50 give (500 + 1050 + 50) / 100 = 16.
        int v =
            r.values == VALUES_NAMED ? (at < 50 ? va : vb) : (va * (100 - at) + vb * at + 50) / 100;
        set_row_value(image_block(&m, n), r, clamp(v, r));
    });
    *out = m;
}

// ---------------------------------------------------------------- areas
namespace {

// The block of data set i of an area of this kind; -1 for a set past the area's.
int area_block(int kind, int i)
{
    if (kind == AREA_KIND_PERFORMANCE)
        return i == 0 ? BLOCK_PERF_COMMON : i <= PERF_PARTS ? BLOCK_PERF_PART : -1;
    if (kind == AREA_KIND_RHYTHM)
        return i < RHYTHM_NOTES ? BLOCK_RHYTHM_NOTE : -1;
    return -1;
}

// Any kind but a performance counts as rhythm here, so the kind must be checked beforehand.
int area_sets(int kind) { return kind == AREA_KIND_PERFORMANCE ? 1 + PERF_PARTS : RHYTHM_NOTES; }

// fn(set index, its data, row) for every row an action may change.
template <typename Fn>
bool each_area_row(area_image* img, int kind, int jvtype, Fn fn)
{
    if (kind != AREA_KIND_PERFORMANCE && kind != AREA_KIND_RHYTHM)
        return false;
    // Other models are refused outright, before any row is visited.
    if (jvtype != JV80 && jvtype != JV880)
        return false;
    const int sets = area_sets(kind);
    // A performance may carry its seven part patches after its own nine.
    const bool whole = kind == AREA_KIND_PERFORMANCE
                           ? img->n == sets || img->n == sets + PERF_PART_PATCHES * N_BLOCKS
                           : img->n == sets;
    // An incomplete area is refused. Part patches may be present, but the loop below stops at the
    // area's own sets and leaves them unchanged.
    if (!whole)
        return false;
    for (int i = 0; i < sets; i++) {
        const int block = area_block(kind, i);
        const param_table& t = param_rows(block);
        area_set& set = img->set[i];
        for (int key = 0; key < t.count; key++) {
            const param_row& r = t.rows[key];
            // Besides the name, this skips rows reaching past the data the set really holds, as
            // when its layout is the shorter model's.
            if (r.size > 2 || r.offset + r.size > set.size)
                continue;
            if (!param_on_model(block, key, jvtype))
                continue;
            fn(i, set.data, r);
        }
    }
    return true;
}

}  // namespace

// Works on a copy, so img is unchanged when the kind, model or set count is refused.
bool explore_area_randomize(area_image* img, int kind, int jvtype, int amount, uint64_t seed)
{
    area_image out = *img;
    explore_random g{seed};
    if (!each_area_row(&out, kind, jvtype, [&](int, unsigned char* data, const param_row& r) {
            if (g.below(100) < amount)
                set_row_value(data, r, r.min + g.below(r.max - r.min + 1));
        }))
        return false;
    *img = out;
    return true;
}

bool explore_area_mutate(area_image* img, int kind, int jvtype, int amount, uint64_t seed)
{
    area_image out = *img;
    explore_random g{seed};
    if (!each_area_row(&out, kind, jvtype, [&](int, unsigned char* data, const param_row& r) {
            int reach = amount * (r.max - r.min) / 400;
            int step = reach > 0 ? g.below(2 * reach + 1) - reach : 0;
            set_row_value(data, r, clamp(row_value(data, r) + step, r));
        }))
        return false;
    *img = out;
    return true;
}

bool explore_area_morph(area_image* out, const area_image& a, const area_image& b, int at, int kind,
                        int jvtype)
{
    if (a.n != b.n)
        return false;
    const int sets = kind == AREA_KIND_PERFORMANCE ? 1 + PERF_PARTS : RHYTHM_NOTES;
    // Sets are paired by index, so each pair must have the same size and address, or values of
    // different parameters would be blended. Part patches after the area's own sets are not
    // compared; the result keeps a's.
    for (int i = 0; i < a.n && i < sets; i++)
        if (a.set[i].size != b.set[i].size ||
            std::memcmp(a.set[i].addr.adr_bytes, b.set[i].addr.adr_bytes, 4) != 0)
            return false;
    at = at < 0 ? 0 : at > 100 ? 100 : at;
    area_image m = a;
    if (!each_area_row(&m, kind, jvtype, [&](int i, unsigned char* data, const param_row& r) {
            int va = row_value(a.set[i].data, r);
            int vb = row_value(b.set[i].data, r);
            int v = r.values == VALUES_NAMED ? (at < 50 ? va : vb)
                                             : (va * (100 - at) + vb * at + 50) / 100;
            set_row_value(data, r, clamp(v, r));
        }))
        return false;
    *out = m;
    return true;
}
