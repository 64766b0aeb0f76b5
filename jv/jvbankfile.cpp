// jvbankfile.cpp — writing and reading bank files: data sets at patch
// addresses, five per patch, built and checked here.
#include "jv/jvbankfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "platform/win.h"
#include "settings/settings.h"

namespace {

const unsigned char BLOCK_MID[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};

void put_data_set(std::vector<unsigned char>* out, const unsigned char addr[4],
                  const unsigned char* data, int n)
{
    const size_t at = out->size();
    const unsigned char head[SYSEX_DATA_OFFSET] = {SYSEX_START, ROLAND_ID, (unsigned char)cDeviceID,
                                                   JV_MODEL_ID, CMD_DT1,   addr[0],
                                                   addr[1],     addr[2],   addr[3]};
    out->insert(out->end(), head, head + SYSEX_DATA_OFFSET);
    out->insert(out->end(), data, data + n);
    out->push_back(calc_cksum(out->data() + at + 5, n + 4));
    out->push_back(SYSEX_END);
}

// a3 is the address's first byte: 00 (with 08 after it) temporary, 01 internal, 02 card.
void put_patch(std::vector<unsigned char>* out, const bank_patch& p, unsigned char a3,
               unsigned char a2)
{
    for (int b = 0; b < 5; ++b) {
        const unsigned char addr[4] = {a3, a2, BLOCK_MID[b], 0};
        put_data_set(out, addr, b == 0 ? p.common : p.tone[b - 1],
                     b == 0 ? COMMON_SIZE : p.tone_size);
    }
}

// The whole file, or nothing: a failed write leaves the old file as it was.
int replace_file(const char* path, const std::vector<unsigned char>& bytes)
{
    HFILE fh = CreateReplacement(path);
    if (fh == HFILE_ERROR)
        return -1;
    bool ok = _lwrite(fh, bytes.data(), (UINT)bytes.size()) == (UINT)bytes.size();
    if (!CloseReplacement(fh, ok))
        ok = false;
    return ok ? 0 : -1;
}

bool read_whole(const char* path, std::vector<unsigned char>* out, int* err)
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
        if (got == (UINT)HFILE_ERROR) {
            *err = 1;
            _lclose(fh);
            return false;
        }
        if (got == 0)
            break;
        if ((long)(out->size() + got) > BANK_FILE_MAX) {
            *err = 2;
            _lclose(fh);
            return false;
        }
        out->insert(out->end(), chunk, chunk + got);
    }
    _lclose(fh);
    return true;
}

// A patch being gathered from the file: its blocks as they turn up.
struct gathering {
    int where;  // -1 temporary, else bank * BANK_SLOTS + slot
    int begun;  // its place among the patches the file begins
    unsigned got;
    bank_patch p;
};

// A performance being gathered: its nine blocks as they turn up.
struct perf_gathering {
    int where;  // bank * PERF_SLOTS + slot
    unsigned got;
    area_image img;
};

// A data set of an internal or card performance (01|02 0n 10 00, 18 00 .. 1F 00)
// of a size some model's block has: its slot, else -1.
int perf_slot_of(const unsigned char* m, int n)
{
    if ((m[5] != 0x01 && m[5] != 0x02) || m[6] >= PERF_SLOTS || m[8] != 0)
        return -1;
    if (m[7] == 0x10
            ? n != PERF_COMMON_SIZE
            : m[7] < 0x18 || m[7] > 0x1F || (n != PERF_PART_SIZE_JV80 && n != PERF_PART_SIZE_JV880))
        return -1;
    return (m[5] - 1) * PERF_SLOTS + m[6];
}

int perf_block_of(const unsigned char* m) { return m[7] == 0x10 ? 0 : m[7] - 0x17; }

}  // namespace

int write_bank_file(const char* path, const bank_set* set)
{
    return write_bank_file_with(path, set, nullptr);
}

int write_bank_file_with(const char* path, const bank_set* set, const perf_set* perfs)
{
    std::vector<unsigned char> bytes;
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b)
        for (int s = 0; s < BANK_SLOTS; ++s)
            if (set->slot[b][s].present)
                put_patch(&bytes, set->slot[b][s], (unsigned char)(b + 1),
                          (unsigned char)(0x40 + s));
    for (int b = BANK_INTERNAL; perfs && b <= BANK_CARD; ++b)
        for (int s = 0; s < PERF_SLOTS; ++s)
            if (perfs->slot[b][s].present) {
                area_image img;
                perf_to_image(&perfs->slot[b][s], b, s, &img);
                for (int i = 0; i < img.n; ++i) {
                    const area_set& d = img.set[i];
                    const unsigned char addr[4] = {d.addr.adr_bytes[3], d.addr.adr_bytes[2],
                                                   d.addr.adr_bytes[1], d.addr.adr_bytes[0]};
                    put_data_set(&bytes, addr, d.data, d.size);
                }
            }
    return replace_file(path, bytes);
}

int write_slot_file(const char* path, const bank_patch* p, int bank, int slot)
{
    std::vector<unsigned char> bytes;
    put_patch(&bytes, *p, (unsigned char)(bank + 1), (unsigned char)(0x40 + slot));
    return replace_file(path, bytes);
}

static int read_bank(const char* path, bank_file* out, bool perfs_alone);

int read_bank_file(const char* path, bank_file* out) { return read_bank(path, out, false); }

int read_bank_file_any(const char* path, bank_file* out) { return read_bank(path, out, true); }

static int read_bank(const char* path, bank_file* out, bool perfs_alone)
{
    std::vector<unsigned char> bytes;
    int err = 0;
    if (!read_whole(path, &bytes, &err))
        return err;

    static bank_file f;  // large: kept off the stack
    memset(&f, 0, sizeof f);
    bool have_first = false;
    std::vector<gathering> open;  // patches with some blocks in
    std::vector<int> begun;       // for each listed patch, where the file began it
    int n_begun = 0;
    std::vector<perf_gathering> perfs;  // performances with some blocks in
    bool have_perf = false;
    // A complete performance goes to its slot; one with a block missing, or
    // whose parts differ in size, is counted incomplete.
    auto perf_complete = [&](const perf_gathering& g) {
        bank_perf p;
        if (g.got != 0x1FF || !perf_from_image(&g.img, &p)) {
            ++f.n_incomplete;
            return;
        }
        have_perf = true;
        bank_perf& slot = f.perfs.slot[g.where / PERF_SLOTS][g.where % PERF_SLOTS];
        if (!slot.present)
            ++(g.where / PERF_SLOTS == BANK_INTERNAL ? f.n_perf_internal : f.n_perf_card);
        slot = p;
    };

    auto complete = [&](const gathering& g) {
        if (g.got != 0x1F) {
            ++f.n_incomplete;
            return;
        }
        if (!have_first) {
            f.first = g.p;
            have_first = true;
        }
        if (f.n_patches < BANK_FILE_PATCHES) {
            bank_file_patch& e = f.patches[f.n_patches++];
            e.where = (short)g.where;
            bank_patch_name(&g.p, e.name);
            begun.push_back(g.begun);
        }
        if (g.where < 0) {
            ++f.n_temp;
            return;
        }
        bank_patch& slot = f.set.slot[g.where / BANK_SLOTS][g.where % BANK_SLOTS];
        if (!slot.present)
            ++(g.where / BANK_SLOTS == BANK_INTERNAL ? f.n_internal : f.n_card);
        slot = g.p;
        slot.present = true;
    };

    size_t pos = 0;
    while (pos < bytes.size()) {
        const unsigned char* m = bytes.data() + pos;
        const void* end = memchr(m, SYSEX_END, bytes.size() - pos);
        if (!end)
            return -1;
        const size_t len = (size_t)((const unsigned char*)end - m) + 1;
        pos += len;
        // Any device ID: a file from another unit is still a patch.
        if (len < (size_t)SYSEX_FRAME_BYTES || len > 0xFFFF ||
            (verify(m, (unsigned short)len) & ~VF_DEVICE) != 0)
            return -1;
        const int n = (int)len - SYSEX_FRAME_BYTES;
        const int perf_where = perf_slot_of(m, n);
        if (perf_where >= 0) {
            const int block = perf_block_of(m);
            perf_gathering* g = nullptr;
            for (perf_gathering& o : perfs)
                if (o.where == perf_where)
                    g = &o;
            // A block seen before at the same slot starts the next performance there.
            if (g && (g->got & (1u << block))) {
                perf_complete(*g);
                perfs.erase(perfs.begin() + (g - perfs.data()));
                g = nullptr;
            }
            if (!g) {
                perfs.push_back(perf_gathering{});
                g = &perfs.back();
                g->where = perf_where;
            }
            area_set& d = g->img.set[g->img.n++];
            d.addr.adr_bytes[3] = m[5];
            d.addr.adr_bytes[2] = m[6];
            d.addr.adr_bytes[1] = m[7];
            d.addr.adr_bytes[0] = m[8];
            d.size = (short)n;
            memcpy(d.data, m + SYSEX_DATA_OFFSET, (size_t)n);
            g->got |= 1u << block;
            if (g->got == 0x1FF) {
                perf_complete(*g);
                perfs.erase(perfs.begin() + (g - perfs.data()));
            }
            continue;
        }
        int where;
        if (m[5] == 0x00 && m[6] == 0x08)
            where = -1;
        else if ((m[5] == 0x01 || m[5] == 0x02) && m[6] >= 0x40)
            where = (m[5] - 1) * BANK_SLOTS + (m[6] - 0x40);
        else
            continue;  // no patch's data (a system setting): not ours to take
        int block = -1;
        for (int b = 0; b < 5; ++b)
            if (m[7] == BLOCK_MID[b] && m[8] == 0)
                block = b;
        if (block < 0 || (block == 0 && n != COMMON_SIZE) ||
            (block > 0 && (n < 115 || n > TONE_SIZE)))
            continue;

        // A block seen before at the same place starts the next patch there
        // (a file of several temporary patches, back to back).
        gathering* g = nullptr;
        for (gathering& o : open)
            if (o.where == where)
                g = &o;
        if (g && (g->got & (1u << block))) {
            complete(*g);
            *g = gathering{};
            g->where = where;
            g->begun = n_begun++;
        }
        if (!g) {
            open.push_back(gathering{});
            g = &open.back();
            g->where = where;
            g->begun = n_begun++;
        }
        if (block == 0) {
            memcpy(g->p.common, m + SYSEX_DATA_OFFSET, COMMON_SIZE);
        } else {
            memcpy(g->p.tone[block - 1], m + SYSEX_DATA_OFFSET, (size_t)n);
            // Bytes a shorter tone lacks stay zero; the patch keeps the
            // longest tone it came with.
            if (n > g->p.tone_size)
                g->p.tone_size = (short)n;
        }
        g->p.present = true;
        g->got |= 1u << block;
        if (g->got == 0x1F) {
            complete(*g);
            open.erase(open.begin() + (g - open.data()));
        }
    }
    for (const gathering& g : open)
        complete(g);
    for (const perf_gathering& g : perfs)
        perf_complete(g);
    if (!have_first && !(perfs_alone && have_perf))
        return 3;
    // Patches interleaved in the file complete out of order: list them as begun.
    std::vector<int> order((size_t)f.n_patches);
    for (int i = 0; i < f.n_patches; ++i)
        order[(size_t)i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return begun[(size_t)a] < begun[(size_t)b]; });
    std::vector<bank_file_patch> sorted((size_t)f.n_patches);
    for (int i = 0; i < f.n_patches; ++i)
        sorted[(size_t)i] = f.patches[order[(size_t)i]];
    // A slot's last patch in the file is the one the set holds, and a restore writes.
    bool seen[2 * BANK_SLOTS] = {};
    for (int i = f.n_patches - 1; i >= 0; --i) {
        bank_file_patch& e = sorted[(size_t)i];
        e.written = e.where >= 0 && !seen[e.where];
        if (e.where >= 0)
            seen[e.where] = true;
        f.patches[i] = e;
    }
    *out = f;
    return 0;
}

void bank_patch_name(const bank_patch* p, char* buf) { patch_name_text(p->common, buf); }

void bank_file_report(const bank_file* f, const char* path, char* buf, int size)
{
    int n =
        f->n_perf_internal + f->n_perf_card == 0
            ? snprintf(buf, (size_t)size, "%d internal, %d card, %d temporary patches read from %s",
                       f->n_internal, f->n_card, f->n_temp, path)
            : snprintf(buf, (size_t)size,
                       "%d internal, %d card, %d temporary patches and %d internal, %d card "
                       "performances read from %s",
                       f->n_internal, f->n_card, f->n_temp, f->n_perf_internal, f->n_perf_card,
                       path);
    if (f->n_incomplete > 0 && n > 0 && n < size)
        snprintf(buf + n, (size_t)(size - n), " (%d incomplete skipped)", f->n_incomplete);
}
