// jvareafile.cpp — the bytes of performance, rhythm-set and system files. The
// reader takes a file only when every data set is where the map puts it: a
// file that holds less, more or something else is refused whole.
#include "jv/jvareafile.h"

#include <cstring>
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
    const unsigned char* data;
};

// Splits the file into data sets: each a Roland DT1 of this model from any
// unit, ending with F7, its checksum right; false for anything else.
bool split(const unsigned char* b, long n, found_set* out, int max, int* count)
{
    long pos = 0;
    int k = 0;
    while (pos < n) {
        if (k == max || n - pos < SYSEX_FRAME_BYTES + 1)
            return false;
        const unsigned char* m = b + pos;
        if (m[0] != SYSEX_START || m[1] != ROLAND_ID || m[2] > 0x7F || m[3] != JV_MODEL_ID ||
            m[4] != CMD_DT1)
            return false;
        long end = pos + 5;
        while (end < n && b[end] != SYSEX_END) {
            if (b[end] & 0x80)
                return false;
            ++end;
        }
        if (end >= n)
            return false;
        const int len = (int)(end - pos + 1);
        const int data = len - SYSEX_FRAME_BYTES;
        if (data < 1 || data > AREA_SET_BYTES)
            return false;
        if (calc_cksum(m + 5, 4 + data) != m[len - 2])
            return false;
        out[k++] = {m[5], m[6], m[7], m[8], data, m + SYSEX_DATA_OFFSET};
        pos = end + 1;
    }
    *count = k;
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
    if (s.d3 == 0)
        return s.d2 == temp_second;
    return (s.d3 == 1 || s.d3 == 2) && s.d2 >= slot_lo && s.d2 <= slot_hi;
}

bool check_system(const found_set* s, int n)
{
    return n == 1 && at(s[0], 0, 0, 0, 0) &&
           (s[0].size == SYSTEM_SIZE_JV80 || s[0].size == SYSTEM_SIZE_JV880 || !layouts_known);
}

bool check_performance(const found_set* s, int n, bool* with_patches)
{
    const int parts = 1 + PERF_PARTS;
    if (n != parts && n != parts + PERF_PART_PATCHES * N_BLOCKS)
        return false;
    if (!slot_or_temp(s[0], 0, 0, PERF_SLOTS - 1) || !at(s[0], s[0].d3, s[0].d2, 0x10, 0) ||
        (s[0].size != PERF_COMMON_SIZE && layouts_known))
        return false;
    const int part = s[1].size;
    if (part != PERF_PART_SIZE_JV80 && part != PERF_PART_SIZE_JV880 && layouts_known)
        return false;
    for (int p = 0; p < PERF_PARTS; ++p)
        if (!at(s[1 + p], s[0].d3, s[0].d2, 0x18 + p, 0) || s[1 + p].size != part)
            return false;
    *with_patches = n > parts;
    if (n == parts)
        return true;
    // Part patches are the temporary performance's.
    if (s[0].d3 != 0)
        return false;
    const int tone = s[parts + 1].size;
    if (tone < 115 || tone > TONE_SIZE)
        return false;
    for (int p = 0; p < PERF_PART_PATCHES; ++p)
        for (int b = 0; b < N_BLOCKS; ++b) {
            const found_set& x = s[parts + p * N_BLOCKS + b];
            if (!at(x, 0, p, b == 0 ? 0x20 : 0x27 + b, 0) ||
                x.size != (b == 0 ? COMMON_SIZE : tone))
                return false;
        }
    return true;
}

bool check_rhythm(const found_set* s, int n)
{
    if (n != RHYTHM_NOTES || !slot_or_temp(s[0], 0x07, 0x7F, 0x7F))
        return false;
    const int note = s[0].size;
    if (note != RHYTHM_NOTE_SIZE_JV80 && note != RHYTHM_NOTE_SIZE_JV880 && layouts_known)
        return false;
    for (int k = 0; k < RHYTHM_NOTES; ++k)
        if (!at(s[k], s[0].d3, s[0].d2, 0x40 + k, 0) || s[k].size != note)
            return false;
    return true;
}

}  // namespace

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
        if (s.size <= 0 || s.size > AREA_SET_BYTES) {
            r = -1;
            break;
        }
        const int len = frame_message(msg, CMD_DT1, &s.addr, s.data, s.size);
        if (_lwrite(fh, msg, (UINT)len) != (UINT)len)
            r = -1;
    }
    if (!CloseReplacement(fh, r == 0))
        r = -1;
    return r;
}

int read_area_file(const char* path, int kind, area_image* out, bool* with_patches)
{
    out->n = 0;
    *with_patches = false;
    file_info fi;
    memset(&fi, 0, sizeof fi);
    if (strlen(path) >= sizeof fi.filepath)
        return 1;
    snprintf(fi.filepath, sizeof fi.filepath, "%s", path);
    int r = load_file(&fi);
    if (r != 0)
        return r;
    layouts_known = JVType == JV80 || JVType == JV880;
    static found_set sets[AREA_MAX_SETS];
    int n = 0;
    bool ok = split((const unsigned char*)fi.bufr, (long)fi.bufr_siz, sets, AREA_MAX_SETS, &n);
    if (ok && kind == AREA_KIND_SYSTEM)
        ok = check_system(sets, n);
    else if (ok && kind == AREA_KIND_PERFORMANCE)
        ok = check_performance(sets, n, with_patches);
    else if (ok)
        ok = kind == AREA_KIND_RHYTHM && check_rhythm(sets, n);
    if (ok) {
        for (int i = 0; i < n; ++i) {
            area_set& s = out->set[i];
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
    GlobalUnlock(fi.hmem);
    GlobalFree(fi.hmem);
    return ok ? 0 : -1;
}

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
    keep_data_sets(bytes.data(), bytes.size(), unit_origin(place).c_str(), how);
}
