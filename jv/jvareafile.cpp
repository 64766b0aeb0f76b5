// jvareafile.cpp — the bytes of performance, rhythm-set and system files. The
// reader takes a file only when every data set is where the map puts it: a
// file that holds less, more or something else is refused whole.
#include "jv/jvareafile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "app/keepsound.h"
#include "app/loadfile.h"
#include "jv/jvsysex.h"
#include "settings/settings.h"

namespace {

// One data set of the file, found in place.
struct found_set {
    unsigned char d3, d2, d1, d0;  // the address, highest digit first
    int size;
    // Points into the buffer given to split, so a found_set is of use just as long as that buffer
    // is held.
    const unsigned char* data;
};

// Splits the file into data sets: each a Roland DT1 of this model from any
// unit, ending with F7, its checksum right; false for anything else.
bool split(const unsigned char* b, long n, found_set* out, int max, int* count)
{
    long pos = 0;
    int k = 0;
    while (pos < n) {
        // Room for at least one data byte is required before the fixed positions m[0] to m[4] are
        // read. A message beyond max refuses the whole buffer, however well formed it is.
        if (k == max || n - pos < SYSEX_FRAME_BYTES + 1)
            return false;
        const unsigned char* m = b + pos;
        if (m[0] != SYSEX_START || m[1] != ROLAND_ID || m[2] > 0x7F || m[3] != JV_MODEL_ID ||
            m[4] != CMD_DT1)
            return false;
        long end = pos + 5;
        while (end < n && b[end] != SYSEX_END) {
            // A byte with its top bit set before the F7 refuses the file, so the address digits
            // and data handed on are 7-bit values.
            if (b[end] & 0x80)
                return false;
            ++end;
        }
        if (end >= n)
            return false;
        // The F7 counts in len. With one data byte: 5 header bytes, 4 address bytes, 1 data byte,
        // checksum and F7 make 12, of which 11 are frame.
        const int len = (int)(end - pos + 1);
        const int data = len - SYSEX_FRAME_BYTES;
        if (data < 1 || data > AREA_SET_BYTES)
            return false;
        // The sum runs over the address and the data, from m[5] on; the checksum sits just before
        // the F7.
        if (calc_cksum(m + 5, 4 + data) != m[len - 2])
            return false;
        out[k++] = {m[5], m[6], m[7], m[8], data, m + SYSEX_DATA_OFFSET};
        pos = end + 1;
    }
    *count = k;
    // An empty buffer passes with a count of 0; the callers refuse it through their own tests of
    // the count.
    return true;
}

// Whether the configured model's layouts are known: a JV-90's or JV-1000's
// file holds its blocks as they came, of whatever size (one per kind).
bool layouts_known = true;

bool at(const found_set& s, int d3, int d2, int d1, int d0)
{
    return s.d3 == d3 && s.d2 == d2 && s.d1 == d1 && s.d0 == d0;
}

// The area's first two digits: temporary (t0, t1), or an internal or card slot.
bool slot_or_temp(const found_set& s, int temp_second, int slot_lo, int slot_hi)
{
    // A first digit of 0 is the temporary area, 1 internal and 2 card. The slot range matters for
    // the last two alone.
    if (s.d3 == 0)
        return s.d2 == temp_second;
    return (s.d3 == 1 || s.d3 == 2) && s.d2 >= slot_lo && s.d2 <= slot_hi;
}

bool check_system(const found_set* s, int n)
{
    // With layouts not known any size split let through is taken, but the address must still be 00
    // 00 00 00. The count is tested first, since s[0] means nothing when n is 0.
    return n == 1 && at(s[0], 0, 0, 0, 0) &&
           (s[0].size == SYSTEM_SIZE_JV80 || s[0].size == SYSTEM_SIZE_JV880 || !layouts_known);
}

bool check_performance(const found_set* s, int n, bool* with_patches)
{
    // Common block and eight parts make 9 sets; with seven part patches of five blocks each it is
    // 9 + 35 = 44. No other count is a performance.
    const int parts = 1 + PERF_PARTS;
    if (n != parts && n != parts + PERF_PART_PATCHES * N_BLOCKS)
        return false;
    // slot_or_temp judges the two upper digits; at() is then given the set's own upper digits
    // back, so that it tests just the lower two.
    if (!slot_or_temp(s[0], 0, 0, PERF_SLOTS - 1) || !at(s[0], s[0].d3, s[0].d2, 0x10, 0) ||
        (s[0].size != PERF_COMMON_SIZE && layouts_known))
        return false;
    // The first part sets the size that all the others must have, even where the layouts are not
    // known.
    const int part = s[1].size;
    if (part != PERF_PART_SIZE_JV80 && part != PERF_PART_SIZE_JV880 && layouts_known)
        return false;
    // Parts lie at third digits 18 to 1F under the same two upper digits as the common block, so
    // parts of two slots cannot be mixed.
    for (int p = 0; p < PERF_PARTS; ++p)
        if (!at(s[1 + p], s[0].d3, s[0].d2, 0x18 + p, 0) || s[1 + p].size != part)
            return false;
    *with_patches = n > parts;
    if (n == parts)
        return true;
    // Part patches are the temporary performance's.
    if (s[0].d3 != 0)
        return false;
    // s[parts] is the first part patch's common block, so the set after it is its first tone. Its
    // size binds every tone of all seven patches, and its range is tested whatever the model.
    const int tone = s[parts + 1].size;
    if (tone < 115 || tone > TONE_SIZE)
        return false;
    for (int p = 0; p < PERF_PART_PATCHES; ++p)
        for (int b = 0; b < N_BLOCKS; ++b) {
            // Patch by patch, five blocks each. For p = 2, b = 3 the index is 9 + 10 + 3 = 22 and
            // the address must be 00 02 2A 00.
            const found_set& x = s[parts + p * N_BLOCKS + b];
            if (!at(x, 0, p, b == 0 ? 0x20 : 0x27 + b, 0) ||
                x.size != (b == 0 ? COMMON_SIZE : tone))
                return false;
        }
    return true;
}

bool check_rhythm(const found_set* s, int n)
{
    // A file with a single note is refused: the full 61 are needed. The temporary set is at 00 07,
    // a bank's at 01 7F or 02 7F.
    if (n != RHYTHM_NOTES || !slot_or_temp(s[0], 0x07, 0x7F, 0x7F))
        return false;
    const int note = s[0].size;
    if (note != RHYTHM_NOTE_SIZE_JV80 && note != RHYTHM_NOTE_SIZE_JV880 && layouts_known)
        return false;
    // Notes run in order from third digit 40 to 7C (40 + 60 decimal), all of the first note's
    // size.
    for (int k = 0; k < RHYTHM_NOTES; ++k)
        if (!at(s[k], s[0].d3, s[0].d2, 0x40 + k, 0) || s[k].size != note)
            return false;
    return true;
}

}  // namespace

// Writes each data set as one DT1 message at the address the image holds for it, and returns 0, or
// -1 on any failure. The image's count is tested before the replacement is created.
int write_area_file(const char* path, const area_image* img)
{
    if (!img || img->n <= 0 || img->n > AREA_MAX_SETS)
        return -1;
    HFILE fh = CreateReplacement(path);
    if (fh == HFILE_ERROR)
        return -1;
    int r = 0;
    for (int i = 0; i < img->n && r == 0; ++i) {
        const area_set& s = img->set[i];
        unsigned char msg[AREA_SET_BYTES + SYSEX_FRAME_BYTES];
        // msg has room for AREA_SET_BYTES of data, so the size must be tested before framing.
        if (s.size <= 0 || s.size > AREA_SET_BYTES) {
            r = -1;
            break;
        }
        const int len = frame_message(msg, CMD_DT1, &s.addr, s.data, s.size);
        // A short write counts as a failure, as does HFILE_ERROR, which cast to UINT cannot equal
        // len.
        if (_lwrite(fh, msg, (UINT)len) != (UINT)len)
            r = -1;
    }
    // Reached after a failure too, so the handle is closed on both paths; the second argument
    // tells whether the contents are complete. A failure to close also fails the write.
    if (!CloseReplacement(fh, r == 0))
        r = -1;
    return r;
}

// Returns 0 when the file is taken, -1 when its contents are not the wanted area, 1 for a path too
// long, or load_file's own nonzero result. Except on 0, out is left with n = 0.
int read_area_file(const char* path, int kind, area_image* out, bool* with_patches)
{
    out->n = 0;
    *with_patches = false;
    file_info fi;
    memset(&fi, 0, sizeof fi);
    // Tested beforehand because snprintf would cut a long path short, and the cut path could name
    // another file.
    if (strlen(path) >= sizeof fi.filepath)
        return 1;
    snprintf(fi.filepath, sizeof fi.filepath, "%s", path);
    int r = load_file(&fi);
    if (r != 0)
        return r;
    // Set again on each read, before the checks that consult it, since the configured model may
    // have changed since the last one.
    layouts_known = JVType == JV80 || JVType == JV880;
    // Static, so calls share it and must not overlap. Its entries point into fi.bufr and go stale
    // once that memory is freed.
    static found_set sets[AREA_MAX_SETS];
    int n = 0;
    bool ok = split((const unsigned char*)fi.bufr, (long)fi.bufr_siz, sets, AREA_MAX_SETS, &n);
    if (ok && kind == AREA_KIND_SYSTEM)
        ok = check_system(sets, n);
    else if (ok && kind == AREA_KIND_PERFORMANCE)
        ok = check_performance(sets, n, with_patches);
    else if (ok)
        ok = kind == AREA_KIND_RHYTHM && check_rhythm(sets, n);
    // check_performance may have set *with_patches before a later block failed, which is why the
    // refusing branch clears it again.
    if (ok) {
        for (int i = 0; i < n; ++i) {
            area_set& s = out->set[i];
            // The addresses stay those of the file, so a slot's file gives slot addresses;
            // area_start_put moves them to wherever the area is sent.
            s.addr.adr_bytes[3] = sets[i].d3;
            s.addr.adr_bytes[2] = sets[i].d2;
            s.addr.adr_bytes[1] = sets[i].d1;
            s.addr.adr_bytes[0] = sets[i].d0;
            s.size = (short)sets[i].size;
            memcpy(s.data, sets[i].data, (size_t)sets[i].size);
        }
        out->n = n;
    } else {
        *with_patches = false;
    }
    // Must follow the copying above, since the sets' data lies in this memory. It is released
    // whether the file was taken or not.
    GlobalUnlock(fi.hmem);
    GlobalFree(fi.hmem);
    return ok ? 0 : -1;
}

// Builds the same bytes as write_area_file, but in memory, and hands them to keep_data_sets in one
// piece. One set of a bad size drops the whole image, so a partial area is not kept.
void keep_area(const area_image* img, const char* place, const char* how)
{
    if (!img || img->n <= 0 || img->n > AREA_MAX_SETS)
        return;
    std::vector<unsigned char> bytes;
    for (int i = 0; i < img->n; ++i) {
        const area_set& s = img->set[i];
        if (s.size <= 0 || s.size > AREA_SET_BYTES)
            return;
        unsigned char msg[AREA_SET_BYTES + SYSEX_FRAME_BYTES];
        const int len = frame_message(msg, CMD_DT1, &s.addr, s.data, s.size);
        bytes.insert(bytes.end(), msg, msg + len);
    }
    // The string unit_origin returns lasts until this call ends, so its pointer is good during the
    // call and not after.
    keep_data_sets(bytes.data(), bytes.size(), unit_origin(place).c_str(), how);
}

// ---------------------------------------------------------------- the whole instrument
namespace {

// The most a whole file may hold: twice what the largest model's is.
const long WHOLE_FILE_MAX = 256L * 1024L;

// The areas of a whole file, numbered: the system, each bank's 64 patches,
// 16 performances and rhythm set.
enum {
    WA_SYSTEM = 0,
    // With 64 patches and 16 performances to a bank, patches are 1..128, performances 129..160 and
    // rhythm sets 161 and 162, which makes WA_COUNT 163. The range tests below rely on this order.
    WA_PATCH = 1,
    WA_PERF = WA_PATCH + 2 * BANK_SLOTS,
    WA_RHYTHM = WA_PERF + 2 * PERF_SLOTS,
    WA_COUNT = WA_RHYTHM + 2
};

// Where a data set of a whole file belongs: its area and its block there
// (patch: 0 common, 1..4 tones; performance: 0 common, 1..8 parts; rhythm:
// the note); false where no block of the whole instrument begins.
bool whole_place(const found_set& s, int* area, int* block)
{
    if (at(s, 0, 0, 0, 0)) {
        *area = WA_SYSTEM;
        *block = 0;
        return true;
    }
    // Past the system area a first digit of 0 is refused, so temporary areas have no place in a
    // whole file.
    if ((s.d3 != 1 && s.d3 != 2) || s.d0 != 0)
        return false;
    const int bank = s.d3 - 1;
    // Example: 02 43 29 00 is the card bank (1), slot 3, so area 1 + 64 + 3 = 68, and block 29 -
    // 27 = 2, the second tone.
    if (s.d2 >= 0x40 && (s.d1 == 0x20 || (s.d1 >= 0x28 && s.d1 <= 0x2B))) {
        *area = WA_PATCH + bank * BANK_SLOTS + (s.d2 - 0x40);
        *block = s.d1 == 0x20 ? 0 : s.d1 - 0x27;
        return true;
    }
    // Example: 01 05 1A 00 is internal slot 5, so area 129 + 5 = 134, and block 1A - 17 = 3, the
    // third part.
    if (s.d2 < PERF_SLOTS && (s.d1 == 0x10 || (s.d1 >= 0x18 && s.d1 <= 0x1F))) {
        *area = WA_PERF + bank * PERF_SLOTS + s.d2;
        *block = s.d1 == 0x10 ? 0 : s.d1 - 0x17;
        return true;
    }
    // The last patch slot also has second digit 7F. The third digit parts them: a patch's blocks
    // end at 2B, notes begin at 40.
    if (s.d2 == 0x7F && s.d1 >= 0x40 && s.d1 < 0x40 + RHYTHM_NOTES) {
        *area = WA_RHYTHM + bank;
        *block = s.d1 - 0x40;
        return true;
    }
    return false;
}

// How many blocks read_whole_file waits for before it counts an area complete: 1, 5, 9 or 61.
int area_blocks(int area)
{
    if (area == WA_SYSTEM)
        return 1;
    if (area < WA_PERF)
        return N_BLOCKS;
    return area < WA_RHYTHM ? 1 + PERF_PARTS : RHYTHM_NOTES;
}

void whole_area_name(int area, char* buf, int size)
{
    char slot[4];
    if (area == WA_SYSTEM) {
        snprintf(buf, (size_t)size, "the system area");
    } else if (area < WA_PERF) {
        // Undoes the numbering of whole_place: area 68 gives 67 / 64 = bank 1 and 67 % 64 = slot
        // 3.
        bank_slot_name((area - WA_PATCH) / BANK_SLOTS, (area - WA_PATCH) % BANK_SLOTS, slot);
        snprintf(buf, (size_t)size, "patch %s", slot);
    } else {
        // The note field is left at its default of -1, so a rhythm area is named as the whole set.
        const area_where w = {area < WA_RHYTHM ? AREA_KIND_PERFORMANCE : AREA_KIND_RHYTHM,
                              area < WA_RHYTHM ? (area - WA_PERF) / PERF_SLOTS : area - WA_RHYTHM,
                              area < WA_RHYTHM ? (area - WA_PERF) % PERF_SLOTS : 0};
        area_name(w, buf, size);
    }
}

// The sizes a whole file's blocks have: one per kind, and on the models whose
// layouts are known, one model's.
struct whole_sizes {
    // 0 means no such block has come yet; the first one sets the size that the rest of its kind
    // must match.
    int system = 0, part = 0, note = 0;
    int model = 0;  // 80 or 880 once a system, part or note has told it
};

// Where a block of n bytes fits (kind: the area's kind of block) and what it
// tells of the model; an empty text when it does.
const char* size_fault(int area, int block, int n, int tone_of_patch, whole_sizes* z)
{
    // Patches say nothing of the model. Tone sizes may differ from patch to patch but not within
    // one, as bank_patch keeps a single tone_size; tone_of_patch is 0 until the first tone is
    // read.
    if (area >= WA_PATCH && area < WA_PERF) {
        if (block == 0)
            return n == COMMON_SIZE ? "" : "a patch's common block of a size no model has";
        if (n < 115 || n > TONE_SIZE)
            return "a tone of a size no model has";
        return tone_of_patch == 0 || tone_of_patch == n ? "" : "tones of two sizes in one patch";
    }
    // A performance's common block has one size on both known models, so it is tested without
    // touching z.
    if (area >= WA_PERF && area < WA_RHYTHM && block == 0)
        return n == PERF_COMMON_SIZE || !layouts_known
                   ? ""
                   : "a performance common block of a size no model has";
    int* kept = area == WA_SYSTEM ? &z->system : area < WA_RHYTHM ? &z->part : &z->note;
    const int jv80 = area == WA_SYSTEM  ? SYSTEM_SIZE_JV80
                     : area < WA_RHYTHM ? PERF_PART_SIZE_JV80
                                        : RHYTHM_NOTE_SIZE_JV80;
    const int jv880 = area == WA_SYSTEM  ? SYSTEM_SIZE_JV880
                      : area < WA_RHYTHM ? PERF_PART_SIZE_JV880
                                         : RHYTHM_NOTE_SIZE_JV880;
    // Holds for unknown layouts too: any size will do there, but it must be the same throughout
    // the file.
    if (*kept != 0 && *kept != n)
        return "blocks of one kind in two sizes";
    *kept = n;
    if (!layouts_known)
        return "";
    if (n != jv80 && n != jv880)
        return "a block of a size no model has";
    // System, part and note sizes each point to a model, and all must agree: JV-80 parts followed
    // by JV-880 rhythm notes are refused.
    const int model = n == jv80 ? 80 : 880;
    if (z->model != 0 && z->model != model)
        return "blocks of two models";
    z->model = model;
    return "";
}

// On failure *err is 1 when the file cannot be opened or read, and 2 when it is larger than
// WHOLE_FILE_MAX.
bool read_bytes(const char* path, std::vector<unsigned char>* out, int* err)
{
    OFSTRUCT of;
    HFILE fh = OpenFile(path, &of, OF_READ);
    if (fh == HFILE_ERROR) {
        *err = 1;
        return false;
    }
    unsigned char chunk[8192];
    for (;;) {
        UINT got = _lread(fh, chunk, sizeof chunk);
        // The error value is tested first, as it would otherwise be added as a huge count. The
        // limit is tested before the chunk is appended; a file of exactly 262144 bytes still
        // passes.
        if (got == (UINT)HFILE_ERROR || (long)(out->size() + got) > WHOLE_FILE_MAX) {
            *err = got == (UINT)HFILE_ERROR ? 1 : 2;
            _lclose(fh);
            return false;
        }
        if (got == 0)
            break;
        out->insert(out->end(), chunk, chunk + got);
    }
    _lclose(fh);
    return true;
}

void put_set(std::vector<unsigned char>* out, const jvaddr& a, const unsigned char* data, int n)
{
    // n must be from 1 to AREA_SET_BYTES: msg has room for no more, and it is not tested here.
    unsigned char msg[AREA_SET_BYTES + SYSEX_FRAME_BYTES];
    const int len = frame_message(msg, CMD_DT1, &a, data, (short)n);
    out->insert(out->end(), msg, msg + len);
}

void put_image(std::vector<unsigned char>* out, const area_image& img)
{
    // An image with n = 0 adds nothing, which is how absent areas stay out of the file.
    for (int i = 0; i < img.n; ++i)
        put_set(out, img.set[i].addr, img.set[i].data, img.set[i].size);
}

}  // namespace

void whole_clear(whole_image* w)
{
    // Absence is marked by a system size of 0, a patch not present and an image with n = 0. The
    // images' old data bytes stay where they are, so look at n before reading them.
    w->system.size = 0;
    memset(&w->patches, 0, sizeof w->patches);
    for (int b = 0; b < 2; ++b) {
        for (area_image& p : w->perf[b])
            p.n = 0;
        w->rhythm[b].n = 0;
    }
}

// Gathers everything in memory first, then writes it at once. Each area's blocks go out together
// and in order, as read_whole_file demands; the order of the areas themselves is free.
int write_whole_file(const char* path, const whole_image* w)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(WHOLE_FILE_MAX / 2);
    if (w->system.size > 0)
        put_set(&bytes, w->system.addr, w->system.data, w->system.size);
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b) {
        for (const area_image& p : w->perf[b])
            put_image(&bytes, p);
        for (int s = 0; s < BANK_SLOTS; ++s) {
            const bank_patch& p = w->patches.slot[b][s];
            if (!p.present)
                continue;
            for (int k = 0; k < N_BLOCKS; ++k) {
                // A bank patch holds no addresses, so they are made here as whole_place reads
                // them: card slot 3, k = 2 gives 02 43 29 00.
                jvaddr a;
                a.adr_bytes[3] = (unsigned char)(b + 1);
                a.adr_bytes[2] = (unsigned char)(0x40 + s);
                a.adr_bytes[1] = (unsigned char)(k == 0 ? 0x20 : 0x27 + k);
                a.adr_bytes[0] = 0;
                put_set(&bytes, a, k == 0 ? p.common : p.tone[k - 1],
                        k == 0 ? COMMON_SIZE : p.tone_size);
            }
        }
        put_image(&bytes, w->rhythm[b]);
    }
    // Tested before the replacement is created, so an image with nothing in it does not touch the
    // file at path.
    if (bytes.empty()) {
        errno = EINVAL;
        return -1;
    }
    HFILE fh = CreateReplacement(path);
    if (fh == HFILE_ERROR)
        return -1;
    bool ok = _lwrite(fh, bytes.data(), (UINT)bytes.size()) == (UINT)bytes.size();
    if (!CloseReplacement(fh, ok))
        ok = false;
    return ok ? 0 : -1;
}

// True when some message lies in the system area or a bank's rhythm set, or, with
// performances_too, in a performance slot. Patches alone do not count. A file that cannot be read,
// or is too large, gives false.
bool is_whole_file(const char* path, bool performances_too)
{
    std::vector<unsigned char> b;
    int err = 0;
    if (!read_bytes(path, &b, &err))
        return false;
    // Any message's address will do: whether it is well formed is the reader's to say.
    for (size_t pos = 0; pos + SYSEX_DATA_OFFSET <= b.size(); ++pos) {
        // The scan moves a byte at a time and skips over the unit number at pos + 2, so messages
        // need not follow each other directly.
        if (b[pos] != SYSEX_START || b[pos + 1] != ROLAND_ID || b[pos + 3] != JV_MODEL_ID ||
            b[pos + 4] != CMD_DT1)
            continue;
        // whole_place looks at the address digits alone, so size and data can stay empty.
        const found_set s = {b[pos + 5], b[pos + 6], b[pos + 7], b[pos + 8], 0, nullptr};
        int area, block;
        if (whole_place(s, &area, &block) &&
            (area < WA_PATCH || area >= (performances_too ? WA_PERF : WA_RHYTHM)))
            return true;
    }
    return false;
}

// Returns 0, read_bytes' 1 or 2, or -1 with the reason in why. The image is built in w and copied
// to out at the very end, so a refused file leaves out empty.
int read_whole_file(const char* path, whole_image* out, char* why, int why_size)
{
    whole_clear(out);
    snprintf(why, (size_t)why_size, "%s", "");
    std::vector<unsigned char> b;
    int err = 0;
    if (!read_bytes(path, &b, &err))
        return err;
    layouts_known = JVType == JV80 || JVType == JV880;
    static whole_image w;  // large: kept off the stack
    // w still holds what the last call read, so it has to be cleared before use. Being static, it
    // also rules out overlapping calls.
    whole_clear(&w);
    bool seen[WA_COUNT] = {};
    int open = -1, next = 0, tone = 0;  // the area being read, its next block, its tones' size
    long open_at = 0;
    whole_sizes z;
    long pos = 0;
    const long n = (long)b.size();
    // Ends the read: gives the byte offset and the reason, adds the area's name unless area is -1,
    // and empties out.
    auto refuse = [&](long at_byte, const char* what, int area) {
        char name[64] = "";
        if (area >= 0)
            whole_area_name(area, name, sizeof name);
        snprintf(why, (size_t)why_size, "byte %ld: %s%s%s", at_byte, what, area >= 0 ? ": " : "",
                 name);
        whole_clear(out);
        return -1;
    };
    while (pos < n) {
        found_set s;
        int count = 0;
        long end = pos;
        // Cutting out one message at a time, up to its F7, lets each fault be reported at its own
        // offset.
        while (end < n && b[(size_t)end] != SYSEX_END)
            ++end;
        if (end >= n)
            return refuse(pos, "the file ends inside a message", -1);
        if (!split(b.data() + pos, end - pos + 1, &s, 1, &count) || count != 1) {
            // Finds which reason to give. The length test comes first so that the fixed positions
            // exist. The summed count is end - pos - 6: for a 12-byte message 11 - 6 = 5, the
            // address and one data byte.
            const bool sum =
                end - pos + 1 > SYSEX_FRAME_BYTES && b[(size_t)pos] == SYSEX_START &&
                b[(size_t)pos + 4] == CMD_DT1 &&
                calc_cksum(b.data() + pos + 5, (int)(end - pos - 6)) != b[(size_t)end - 1];
            return refuse(pos, sum ? "a bad checksum" : "not a data set of these instruments", -1);
        }
        int area = 0, block = 0;
        if (!whole_place(s, &area, &block)) {
            char what[96];
            snprintf(what, sizeof what,
                     "a data set at %02X %02X %02X %02X, where no block of the whole "
                     "instrument begins",
                     s.d3, s.d2, s.d1, s.d0);
            return refuse(pos, what, -1);
        }
        // An area must be finished before another begins. The offset given is where the unfinished
        // area started, not where the break was noticed.
        if (open >= 0 && area != open)
            return refuse(open_at, "not complete", open);
        if (open < 0) {
            // A second copy of an area is refused even if it is identical, so no area overwrites
            // another.
            if (seen[area])
                return refuse(pos, "in the file twice", area);
            if (block != 0)
                return refuse(pos, "not begun with its first block", area);
            seen[area] = true;
            open = area;
            open_at = pos;
            next = 0;
            tone = 0;
        }
        // Blocks must come as 0, 1, 2 and so on, so one that is missing, repeated or swapped ends
        // the read.
        if (block != next)
            return refuse(pos, "its blocks out of order", area);
        // Must come before the copying below: it holds a patch's blocks to the sizes of the arrays
        // they go into. The other blocks are bounded by split's limit of AREA_SET_BYTES.
        const char* fault = size_fault(area, block, s.size, tone, &z);
        if (fault[0] != '\0')
            return refuse(pos, fault, area);
        // Into the image.
        jvaddr a;
        a.adr_bytes[3] = s.d3;
        a.adr_bytes[2] = s.d2;
        a.adr_bytes[1] = s.d1;
        a.adr_bytes[0] = s.d0;
        if (area == WA_SYSTEM) {
            w.system.addr = a;
            w.system.size = (short)s.size;
            memcpy(w.system.data, s.data, (size_t)s.size);
        } else if (area < WA_PERF) {
            bank_patch& p =
                w.patches.slot[(area - WA_PATCH) / BANK_SLOTS][(area - WA_PATCH) % BANK_SLOTS];
            if (block == 0) {
                memcpy(p.common, s.data, COMMON_SIZE);
            } else {
                memcpy(p.tone[block - 1], s.data, (size_t)s.size);
                p.tone_size = (short)s.size;
                // Remembered so that the patch's remaining tones are held to the same size; it
                // goes back to 0 when the next area opens.
                tone = s.size;
            }
        } else {
            area_image& img =
                area < WA_RHYTHM
                    ? w.perf[(area - WA_PERF) / PERF_SLOTS][(area - WA_PERF) % PERF_SLOTS]
                    : w.rhythm[area - WA_RHYTHM];
            // As blocks come strictly in order, set[k] is block k, and n cannot pass the area's
            // block count, at most 61.
            area_set& set = img.set[img.n++];
            set.addr = a;
            set.size = (short)s.size;
            memcpy(set.data, s.data, (size_t)s.size);
        }
        // The last block closes the area. A patch is marked present just here, once its common
        // block and four tones are all in.
        if (++next == area_blocks(area)) {
            if (area >= WA_PATCH && area < WA_PERF)
                w.patches.slot[(area - WA_PATCH) / BANK_SLOTS][(area - WA_PATCH) % BANK_SLOTS]
                    .present = true;
            open = -1;
        }
        pos = end + 1;
    }
    // The file may end just between areas; one still open here lacks its last blocks.
    if (open >= 0)
        return refuse(open_at, "not complete", open);
    // pos is still 0 only if the loop did not run, which means an empty file.
    if (pos == 0)
        return refuse(0, "no data set", -1);
    *out = w;
    return 0;
}

void whole_contents_text(const whole_image* w, char* buf, int size)
{
    std::string t;
    // Puts a comma before each item but the first, giving for example "the system area, 64
    // internal patches, 1 card performance".
    auto add = [&](const std::string& s) { t += (t.empty() ? "" : ", ") + s; };
    if (w->system.size > 0)
        add("the system area");
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b) {
        const char* bank = b == BANK_INTERNAL ? "internal" : "card";
        int patches = 0, perfs = 0;
        for (int s = 0; s < BANK_SLOTS; ++s)
            patches += w->patches.slot[b][s].present ? 1 : 0;
        for (const area_image& p : w->perf[b])
            perfs += p.n > 0 ? 1 : 0;
        if (patches > 0)
            add(std::to_string(patches) + " " + bank + (patches == 1 ? " patch" : " patches"));
        if (perfs > 0)
            add(std::to_string(perfs) + " " + bank +
                (perfs == 1 ? " performance" : " performances"));
        if (w->rhythm[b].n > 0)
            add(std::string(b == BANK_INTERNAL ? "the internal" : "the card's") + " rhythm set");
    }
    // An image with no area in it reads "nothing"; a text longer than the buffer is cut to fit.
    snprintf(buf, (size_t)size, "%s", t.empty() ? "nothing" : t.c_str());
}
