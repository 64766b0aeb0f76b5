// jvsim_areas.cpp — the simulated instrument's areas besides the temporary
// patch: what each holds at the start, where each sits in the address space,
// and the whole memory as one dump.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim/jvsim_state.h"

using namespace jvsim_proto;

area_sizes model_area_sizes(jvsim_model m)
{
    switch (m) {
    case JVSIM_JV80:
        return {33, 34, 51};
    case JVSIM_JV880:
        return {144, 35, 52};
    default:
        return {0, 0, 0};
    }
}

// ---------------------------------------------------------------- start patterns
// System: patch mode, master tune 440 Hz, effects on, receive and transmit
// switches on, patch receive channel 1, control channel 16; on the JV-880 the
// scale tunes all at 0 cents.
// clang-format off
static const uint8_t Default_system[0x24] = {
    0x01, 0x40, 0x40, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x40, 0x00, 0x01, 0x07, 0x01, 0x01, 0x40,
    0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x10,
    0x0F, 0x00, 0x00, 0x00,
};
// Performance common after its name: layer, Hall 1, chorus 1, voice reserve
// summing to 28.
static const uint8_t Default_perf_common[PERF_COMMON_SIZE - NAME_SIZE] = {
    0x00, 0x04, 0x40, 0x40, 0x00, 0x00, 0x40, 0x20, 0x20, 0x00, 0x00,
    0x04, 0x04, 0x04, 0x04, 0x02, 0x02, 0x02, 0x06,
};
// A part: zones off over the whole keyboard, transmit program, volume and pan
// off (128 as two halves), receive on, level 100, centred, output by patch.
static const uint8_t Default_part[PART_MAX] = {
    0x00, 0x00, 0x08, 0x00, 0x08, 0x00, 0x08, 0x00, 0x00, 0x7F, 0x40, 0x40, 0x7F, 0x00, 0x00, 0x00,
    0x7F, 0x40, 0x40, 0x7F, 0x00, 0x01, 0x00, 0x00, 0x00, 0x64, 0x40, 0x40, 0x40, 0x01, 0x01, 0x01,
    0x01, 0x01, 0x02,
};
// A rhythm note: internal wave, on, no envelope movement, filter off, level
// 100, centred (64 as two halves), dry out full, a little reverb.
static const uint8_t Default_note[NOTE_MAX] = {
    0x00, 0x00, 0x00, 0x01, 0x3C, 0x00, 0x00, 0x40, 0x00, 0x02, 0x40, 0x07, 0x40, 0x00, 0x40, 0x00,
    0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x7F, 0x00, 0x00, 0x40, 0x07, 0x40, 0x00, 0x7F, 0x00, 0x7F,
    0x00, 0x7F, 0x00, 0x00, 0x64, 0x04, 0x00, 0x40, 0x07, 0x00, 0x7F, 0x00, 0x7F, 0x00, 0x7F, 0x00,
    0x7F, 0x20, 0x00, 0x00,
};
// clang-format on

static void set_name(uint8_t* at, const char* name)
{
    memset(at, ' ', NAME_SIZE);
    memcpy(at, name, std::min(strlen(name), (size_t)NAME_SIZE));
}

// A performance: bank -1 the temporary one, else slot n of a bank, named
// "Perf Int 01 " / "Perf Card 01" with a few bytes that differ from slot to
// slot (reverb level, each part's level), so one read from or written to the
// wrong slot shows.
static void load_perf_default(perf_mem* m, int bank, int slot)
{
    memcpy(m->common + NAME_SIZE, Default_perf_common, sizeof Default_perf_common);
    for (int p = 0; p < PARTS; p++) {
        uint8_t* part = m->parts[p];
        memcpy(part, Default_part, PART_MAX);
        part[0x01] = (uint8_t)p;                // transmit channel
        part[0x16] = (uint8_t)(p < 7 ? p : 9);  // receive channel; the rhythm part on 10
        part[0x18] = (uint8_t)(p < 7 ? p : 0);  // patch number's low half: internal p + 1
        if (bank >= 0)
            part[0x19] = (uint8_t)((slot + p * 16 + bank * 7) % 128);
    }
    if (bank < 0) {
        set_name(m->common, "Sim Perform");
        return;
    }
    char name[24];  // room for any int, so the formatter never cuts
    snprintf(name, sizeof name, bank == 0 ? "Perf Int %02d" : "Perf Card %02d", slot + 1);
    set_name(m->common, name);
    m->common[0x0E] = (uint8_t)((slot * 3 + bank * 64 + 10) % 128);
}

// A rhythm set: note k sounds wave k (+61 internal, +122 card) at its own key,
// so each set and each note can be told apart.
static void load_rhythm_default(rhythm_mem* m, int bank)
{
    for (int k = 0; k < RHYTHM_NOTES; k++) {
        uint8_t* n = m->notes[k];
        memcpy(n, Default_note, NOTE_MAX);
        int wave = k + (bank + 1) * RHYTHM_NOTES;
        n[0x01] = (uint8_t)(wave >> 4);
        n[0x02] = (uint8_t)(wave & 0x0F);
        n[0x04] = (uint8_t)(36 + k);
    }
}

// Part p's patch: the default patch named "Part 1 Patch" .. "Part 7 Patch",
// with a few bytes of its own.
static void load_part_patch_default(patch_mem* m, int p)
{
    load_default(m);
    char name[24];  // room for any int, so the formatter never cuts
    snprintf(name, sizeof name, "Part %d Patch", p + 1);
    set_name(m->common, name);
    m->common[14] = (uint8_t)((p * 11 + 5) % 128);
    for (int t = 0; t < 4; t++)
        m->tones[t][20] = (uint8_t)((p * 5 + t * 16 + 3) % 128);
}

void load_area_defaults(jvsim* s)
{
    memset(s->system, 0x40, sizeof s->system);  // JV-880 scale tunes: 0 cents
    memcpy(s->system, Default_system, sizeof Default_system);
    load_perf_default(&s->perf, -1, 0);
    for (int p = 0; p < PART_PATCHES; p++) {
        s->part_patch[p].tone_size = s->mem.tone_size;
        load_part_patch_default(&s->part_patch[p], p);
    }
    load_rhythm_default(&s->rhythm, -1);
    for (int b = 0; b < 2; b++) {
        for (int n = 0; n < PERF_SLOTS; n++)
            load_perf_default(&s->bank_perf[b][n], b, n);
        load_rhythm_default(&s->bank_rhythm[b], b);
    }
}

// ---------------------------------------------------------------- the address map
static uint32_t at(int a3, int a2, int a1)
{
    return addr_value((uint8_t)a3, (uint8_t)a2, (uint8_t)a1, 0);
}

static mem_area perf_area(const jvsim* s, perf_mem* m, int top, int second, int bank)
{
    mem_area a{at(top, second, 0x10), at(top, second, 0x20), bank, {}};
    a.blocks.push_back({a.lo, PERF_COMMON_SIZE, m->common});
    for (int p = 0; p < PARTS; p++)
        a.blocks.push_back({at(top, second, 0x18 + p), s->sizes.part, m->parts[p]});
    return a;
}

// A patch with its common at top second 20 00; the area reaches down to
// second 00 00 (a request may start in the gap before the common).
static mem_area patch_area(patch_mem* m, int top, int second, int bank, int from)
{
    mem_area a{at(top, second, from), at(top, second, 0x40), bank, {}};
    a.blocks.push_back({at(top, second, 0x20), COMMON_SIZE, m->common});
    for (int t = 0; t < 4; t++)
        a.blocks.push_back({at(top, second, 0x28 + t), (uint32_t)m->tone_size, m->tones[t]});
    return a;
}

static mem_area rhythm_area(const jvsim* s, rhythm_mem* m, int top, int second, int bank)
{
    // To the end of its second address byte (for 7Fh, into the next top byte).
    mem_area a{at(top, second, 0x40), at(top, second, 0) + (1u << 14), bank, {}};
    for (int k = 0; k < RHYTHM_NOTES; k++)
        a.blocks.push_back({at(top, second, 0x40 + k), s->sizes.note, m->notes[k]});
    return a;
}

void build_areas(jvsim* s)
{
    const bool known = s->sizes.system != 0;
    std::vector<mem_area>& v = s->areas;
    v.clear();
    if (known) {
        v.push_back({at(0, 0, 0), at(0, 0, 0x10), -1, {{at(0, 0, 0), s->sizes.system, s->system}}});
        v.push_back(perf_area(s, &s->perf, 0, 0, -1));
        for (int p = 0; p < PART_PATCHES; p++)
            v.push_back(patch_area(&s->part_patch[p], 0, p, -1, 0x20));
        v.push_back(rhythm_area(s, &s->rhythm, 0, 7, -1));
    }
    // The temporary patch takes requests from anywhere in 00 08.
    mem_area temp = patch_area(&s->mem, 0, 8, -1, 0x00);
    temp.hi = at(0, 9, 0);
    v.push_back(temp);
    for (int b = 0; b < 2; b++) {
        if (known)
            for (int n = 0; n < PERF_SLOTS; n++)
                v.push_back(perf_area(s, &s->bank_perf[b][n], b + 1, n, b));
        for (int n = 0; n < BANK_SLOTS; n++)
            v.push_back(patch_area(&s->bank[b][n], b + 1, 0x40 + n, b, 0x00));
        if (known)
            v.push_back(rhythm_area(s, &s->bank_rhythm[b], b + 1, 0x7F, b));
    }
}

const mem_area* area_at(const jvsim* s, uint32_t a)
{
    for (const mem_area& m : s->areas)
        if (a >= m.lo && a < m.hi)
            return &m;
    return nullptr;
}

// ---------------------------------------------------------------- the whole memory
static void blank_patch(patch_mem* m)
{
    memset(m->common, 0, sizeof m->common);
    memset(m->tones, 0, sizeof m->tones);
    memset(m->common, ' ', NAME_SIZE);
}

static void blank_perf(perf_mem* m)
{
    memset(m, 0, sizeof *m);
    memset(m->common, ' ', NAME_SIZE);
}

void blank_all(jvsim* s)
{
    memset(s->system, 0, sizeof s->system);
    blank_perf(&s->perf);
    for (patch_mem& p : s->part_patch)
        blank_patch(&p);
    memset(&s->rhythm, 0, sizeof s->rhythm);
    blank_patch(&s->mem);
    for (int b = 0; b < 2; b++) {
        for (patch_mem& p : s->bank[b])
            blank_patch(&p);
        for (perf_mem& p : s->bank_perf[b])
            blank_perf(&p);
        memset(&s->bank_rhythm[b], 0, sizeof s->bank_rhythm[b]);
    }
}

void jvsim_blank(jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    blank_all(s);
}

int jvsim_mode(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    return s->sizes.system ? s->system[0] : -1;
}

const uint8_t* jvsim_block(const jvsim* s, const uint8_t address[4], size_t* size)
{
    uint32_t a = addr_value(address[0], address[1], address[2], address[3]);
    for (const mem_area& m : s->areas)
        for (const mem_block& b : m.blocks)
            if (b.addr == a) {
                if (size)
                    *size = b.size;
                return b.bytes;
            }
    return nullptr;
}

std::vector<uint8_t> jvsim_dump_all(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    std::vector<uint8_t> out;
    for (const mem_area& m : s->areas) {
        if (m.bank == 1 && !s->card)
            continue;
        for (const mem_block& b : m.blocks) {
            std::vector<uint8_t> msg =
                build_data_set((uint8_t)s->device_id, b.addr, b.bytes, b.size);
            out.insert(out.end(), msg.begin(), msg.end());
        }
    }
    return out;
}
