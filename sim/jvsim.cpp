// jvsim.cpp — the simulated instrument's temporary patch and its SysEx protocol.
#include "sim/jvsim.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "sim/jvsim_proto.h"
#include "sim/jvsim_state.h"

using namespace jvsim_proto;

// ---------------------------------------------------------------- default patch
// "Analog Pad 1": only tone 1 is switched on (tone offset 3).
// clang-format off
static const uint8_t Default_common[COMMON_SIZE] = {
    0x41, 0x6E, 0x61, 0x6C, 0x6F, 0x67, 0x20, 0x50, 0x61, 0x64, 0x20, 0x31,
    0x00, 0x03, 0x64, 0x5A, 0x00, 0x02, 0x5F, 0x05, 0x05, 0x00, 0x00, 0x02,
    0x7F, 0x40, 0x3E, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x32,
};
// clang-format on

// clang-format off
static const uint8_t Default_tone[MAX_TONE_SIZE] = {
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40,
    0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40,
    0x00, 0x40, 0x00, 0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x02, 0x00,
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x40, 0x40, 0x40, 0x00, 0x0C, 0x40, 0x07, 0x07, 0x07,
    0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x7F, 0x00, 0x00, 0x0C, 0x00, 0x40,
    0x07, 0x07, 0x07, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x07, 0x04, 0x00,
    0x07, 0x00, 0x00, 0x00, 0x00, 0x40, 0x07, 0x07, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x7F, 0x7F, 0x7F, 0x00, 0x00,
};
// clang-format on

void load_default(patch_mem* m)
{
    memcpy(m->common, Default_common, sizeof m->common);
    for (int t = 0; t < 4; t++) {
        memcpy(m->tones[t], Default_tone, sizeof m->tones[t]);
        m->tones[t][3] = t == 0 ? 1 : 0;
    }
}

// Slot n of a bank: the default patch named "Internal 01", "Card 01" ...,
// with a few bytes that differ from slot to slot, so a patch read from or
// written to the wrong slot shows.
static void load_slot_default(patch_mem* m, int bank, int slot)
{
    load_default(m);
    // "Internal 01 " / "Card     01 ": the word, blanks to nine, the number, a blank.
    char name[12];
    memset(name, ' ', sizeof name);
    memcpy(name, bank == 0 ? "Internal" : "Card", bank == 0 ? 8 : 4);
    name[9] = (char)('0' + (slot + 1) / 10);
    name[10] = (char)('0' + (slot + 1) % 10);
    memcpy(m->common, name, 12);
    m->common[14] = (uint8_t)((slot * 3 + bank * 64) % 128);
    for (int t = 0; t < 4; t++)
        m->tones[t][20] = (uint8_t)((slot + t * 16 + bank * 7) % 128);
}

// ---------------------------------------------------------------- memory map
// The temporary patch sits at 00 08 xx xx, bank slot n at 01/02 (40h+n) xx xx;
// within a patch the blocks sit at the same offsets.
static const uint32_t Temp_base = addr_value(0x00, 0x08, 0x00, 0x00);

static uint32_t slot_base(int bank, int slot)
{
    return addr_value((uint8_t)(bank + 1), (uint8_t)(0x40 + slot), 0, 0);
}
// Block b (0 common, 1..4 tones): its base address, size and bytes.
static uint8_t* block_bytes(patch_mem* m, int b) { return b == 0 ? m->common : m->tones[b - 1]; }
static const uint8_t* block_bytes(const patch_mem* m, int b)
{
    return b == 0 ? m->common : m->tones[b - 1];
}
static uint32_t block_size(const patch_mem* m, int b)
{
    return b == 0 ? COMMON_SIZE : (uint32_t)m->tone_size;
}

// The block that holds address a (relative to its patch), or -1.
static int block_at(const patch_mem* m, uint32_t a)
{
    for (int b = 0; b < 5; b++)
        if (a >= Block_base[b] - Temp_base && a < Block_base[b] - Temp_base + block_size(m, b))
            return b;
    return -1;
}

// ---------------------------------------------------------------- lifecycle
static bool unit_ok(int unit) { return unit >= 17 && unit <= 32; }

static int model_tone_size(jvsim_model m)
{
    switch (m) {
    case JVSIM_JV80:
        return 115;
    case JVSIM_JV880:
        return 116;
    case JVSIM_JV90:
    case JVSIM_JV1000:
        return 117;
    }
    return 0;
}

jvsim* jvsim_create(jvsim_model model, int unit)
{
    int ts = model_tone_size(model);
    if (ts == 0 || !unit_ok(unit))
        return nullptr;
    jvsim* s = new jvsim;
    s->model = model;
    s->mem.tone_size = ts;
    s->device_id = unit - 1;
    load_default(&s->mem);
    for (int b = 0; b < 2; b++)
        for (int n = 0; n < BANK_SLOTS; n++) {
            s->bank[b][n].tone_size = ts;
            load_slot_default(&s->bank[b][n], b, n);
        }
    s->sizes = model_area_sizes(model);
    load_area_defaults(s);
    build_areas(s);
    return s;
}

void jvsim_destroy(jvsim* s) { delete s; }

const char* jvsim_model_name(jvsim_model model)
{
    switch (model) {
    case JVSIM_JV80:
        return "JV-80";
    case JVSIM_JV90:
        return "JV-90";
    case JVSIM_JV1000:
        return "JV-1000";
    default:
        return "JV-880";
    }
}

bool jvsim_parse_model(const std::string& text, jvsim_model* model)
{
    // "JV-880", "jv880", "JV 880": the letters, an optional separator, the number.
    std::string t;
    for (char c : text)
        t += (char)toupper((unsigned char)c);
    if (t.size() < 3 || t.compare(0, 2, "JV") != 0)
        return false;
    std::string num = t.substr(2);
    if (!num.empty() && (num[0] == '-' || num[0] == ' '))
        num.erase(0, 1);
    static const struct {
        const char* n;
        jvsim_model m;
    } names[] = {
        {"80", JVSIM_JV80}, {"880", JVSIM_JV880}, {"90", JVSIM_JV90}, {"1000", JVSIM_JV1000}};
    for (const auto& n : names)
        if (num == n.n) {
            *model = n.m;
            return true;
        }
    return false;
}

int jvsim_tone_size(const jvsim* s) { return s->mem.tone_size; }

int jvsim_device_id(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    return s->device_id;
}

bool jvsim_set_unit(jvsim* s, int unit)
{
    if (!unit_ok(unit))
        return false;
    std::lock_guard<std::mutex> lk(s->mu);
    s->device_id = unit - 1;
    return true;
}

void jvsim_reset_patch(jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    load_default(&s->mem);
}

const uint8_t* jvsim_common(const jvsim* s) { return s->mem.common; }

const uint8_t* jvsim_tone(const jvsim* s, int tone)
{
    return tone >= 1 && tone <= 4 ? s->mem.tones[tone - 1] : nullptr;
}

void jvsim_set_faults(jvsim* s, const jvsim_faults& f)
{
    std::lock_guard<std::mutex> lk(s->mu);
    s->faults = f;
}

const jvsim_faults& jvsim_get_faults(const jvsim* s) { return s->faults; }

int jvsim_late_ms(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    return s->faults.late_ms;
}

// ---------------------------------------------------------------- receiving
// Writes a data set's run into a patch; addr is relative to the patch's base.
// A run stops at its block's end, and a run that starts outside every block
// changes nothing.
static void apply_data_set(patch_mem* m, uint32_t addr, const uint8_t* data, size_t n)
{
    int b = block_at(m, addr);
    if (b < 0)
        return;
    uint32_t off = addr - (Block_base[b] - Temp_base);
    size_t room = block_size(m, b) - off;
    memcpy(block_bytes(m, b) + off, data, std::min(n, room));
}

static void shape_reply(const jvsim* s, uint32_t addr, const uint8_t* data, size_t n,
                        std::vector<std::vector<uint8_t>>* replies)
{
    const jvsim_faults& f = s->faults;
    if (f.silent)
        return;
    std::vector<uint8_t> body(data, data + n);
    if (f.other_size >= 0)
        body.resize((size_t)f.other_size, 0);  // pads with zeros
    int dev = f.other_device >= 0 ? (f.other_device & 0x7F) : s->device_id;
    std::vector<uint8_t> m = build_data_set((uint8_t)dev, addr, body.data(), body.size());
    if (f.bad_checksum)
        m[m.size() - 2] = (uint8_t)((m[m.size() - 2] + 1) & 0x7F);
    if (f.no_f7)
        m.pop_back();
    replies->push_back(m);
    if (f.twice)
        replies->push_back(m);
}

// The area a message is for; null for an address of no area and for the
// card's areas without a card.
static const mem_area* reachable_area(const jvsim* s, uint32_t a)
{
    const mem_area* at = area_at(s, a);
    return at && (at->bank != 1 || s->card) ? at : nullptr;
}

// A data request: one data set for each block of the addressed area (a patch,
// a performance, a rhythm set, the system) the requested range touches, each
// holding just the part of the block inside the range. Nothing for an address
// of no area.
static void answer_request(jvsim* s, uint32_t addr, uint32_t size,
                           std::vector<std::vector<uint8_t>>* replies)
{
    const mem_area* at = reachable_area(s, addr);
    if (!at)
        return;
    uint64_t lo = addr, hi = (uint64_t)addr + size;
    for (const mem_block& b : at->blocks) {
        uint64_t from = std::max<uint64_t>(lo, b.addr),
                 to = std::min<uint64_t>(hi, b.addr + b.size);
        if (from >= to)
            continue;
        shape_reply(s, (uint32_t)from, b.bytes + (from - b.addr), (size_t)(to - from), replies);
    }
}

// A data set's run into the block that holds its start, stopping at the
// block's end; a run that starts outside every block changes nothing. Says
// whether it wrote the system area's first byte (the mode). Without keep_long
// a run past its block's end changes nothing.
static bool apply_to_area(const mem_area* at, uint32_t addr, const uint8_t* data, size_t n,
                          bool keep_long)
{
    for (const mem_block& b : at->blocks)
        if (addr >= b.addr && addr < b.addr + b.size) {
            if (!keep_long && n > b.addr + b.size - addr)
                return false;
            memcpy(b.bytes + (addr - b.addr), data, std::min<size_t>(n, b.addr + b.size - addr));
            return addr == 0 && n > 0;
        }
    return false;
}

static int64_t now_us()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A data set for a bank: dropped while the instrument is still busy with the
// previous one (less than the write gap from its end to this one's start), and
// for internal memory while the memory protect is on.
static void apply_bank_write(jvsim* s, const mem_area* at, const parsed& p, int64_t start_us,
                             int64_t end_us)
{
    if (s->bank_write_end_us != 0 &&
        start_us - s->bank_write_end_us < (int64_t)s->opts.write_gap_ms * 1000)
        return;
    s->bank_write_end_us = end_us;
    if (at->bank == 0 && s->protect && s->opts.protect_drops)
        return;
    apply_to_area(at, p.address, p.data, p.size, s->opts.keep_long);
}

void jvsim_receive_held(jvsim* s, const uint8_t* msg, size_t len,
                        std::vector<std::vector<uint8_t>>* replies, int64_t start_us,
                        int64_t end_us, int64_t* not_before_us)
{
    if (not_before_us)
        *not_before_us = 0;
    std::lock_guard<std::mutex> lk(s->mu);
    if (msg && len) {
        s->log.emplace_back(msg, msg + len);
        while (s->log.size() > JVSIM_LOG_LIMIT)
            s->log.pop_front();
    }
    parsed p;
    if (!parse(msg, len, &p) || p.device != s->device_id)
        return;
    if (p.command == CMD_REQUEST) {
        size_t before = replies->size();
        answer_request(s, p.address, p.size, replies);
        // Switching modes keeps the instrument from answering for a while.
        int64_t ready = s->mode_set_end_us + (int64_t)s->opts.mode_settle_ms * 1000;
        if (not_before_us && replies->size() > before && s->mode_set_end_us != 0 && end_us < ready)
            *not_before_us = ready;
        return;
    }
    const mem_area* at = reachable_area(s, p.address);
    if (!at)
        return;
    if (at->bank >= 0)
        apply_bank_write(s, at, p, start_us, end_us);
    else if (apply_to_area(at, p.address, p.data, p.size, s->opts.keep_long))
        s->mode_set_end_us = end_us;
}

void jvsim_receive_timed(jvsim* s, const uint8_t* msg, size_t len,
                         std::vector<std::vector<uint8_t>>* replies, int64_t start_us,
                         int64_t end_us)
{
    jvsim_receive_held(s, msg, len, replies, start_us, end_us, nullptr);
}

void jvsim_receive(jvsim* s, const uint8_t* msg, size_t len,
                   std::vector<std::vector<uint8_t>>* replies)
{
    // Without the wire model the message takes no time: it starts as it ends.
    int64_t t = now_us();
    jvsim_receive_timed(s, msg, len, replies, t, t);
}

std::vector<std::vector<uint8_t>> jvsim_received(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    return {s->log.begin(), s->log.end()};
}

void jvsim_clear_received(jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    s->log.clear();
}

// ---------------------------------------------------------------- patch files
bool jvsim_load_syx(jvsim* s, const uint8_t* bytes, size_t len)
{
    if (!bytes || len == 0)
        return false;
    std::lock_guard<std::mutex> lk(s->mu);
    // Played into a copy first, so a bad file leaves the patch as it was.
    patch_mem copy_of = s->mem;
    size_t pos = 0;
    while (pos < len) {
        const uint8_t* end = (const uint8_t*)memchr(bytes + pos, SYSEX_END, len - pos);
        if (!end)
            return false;
        size_t mlen = (size_t)(end - (bytes + pos)) + 1;
        parsed p;
        if (!parse(bytes + pos, mlen, &p) || p.command != CMD_DATA_SET)
            return false;
        if (block_at(&copy_of, p.address - Temp_base) < 0)
            return false;
        apply_data_set(&copy_of, p.address - Temp_base, p.data, p.size);
        pos += mlen;
    }
    s->mem = copy_of;
    return true;
}

std::vector<uint8_t> jvsim_dump_syx(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    std::vector<uint8_t> out;
    for (int b = 0; b < 5; b++) {
        std::vector<uint8_t> m = build_data_set((uint8_t)s->device_id, Block_base[b],
                                                block_bytes(&s->mem, b), block_size(&s->mem, b));
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

// ---------------------------------------------------------------- banks
static std::vector<uint8_t> patch_data_sets(uint8_t dev, uint32_t base, const patch_mem* m)
{
    std::vector<uint8_t> out;
    for (int b = 0; b < 5; b++) {
        std::vector<uint8_t> msg = build_data_set(dev, base + (Block_base[b] - Temp_base),
                                                  block_bytes(m, b), block_size(m, b));
        out.insert(out.end(), msg.begin(), msg.end());
    }
    return out;
}

void jvsim_set_card(jvsim* s, bool present)
{
    std::lock_guard<std::mutex> lk(s->mu);
    s->card = present;
}

bool jvsim_has_card(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    return s->card;
}

void jvsim_set_protect(jvsim* s, bool on)
{
    std::lock_guard<std::mutex> lk(s->mu);
    s->protect = on;
}

void jvsim_set_options(jvsim* s, const jvsim_options& o)
{
    std::lock_guard<std::mutex> lk(s->mu);
    s->opts = o;
}

jvsim_options jvsim_get_options(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    return s->opts;
}

static const patch_mem* slot_mem(const jvsim* s, int bank, int slot)
{
    if (bank < JVSIM_INTERNAL || bank > JVSIM_CARD || slot < 1 || slot > BANK_SLOTS)
        return nullptr;
    return &s->bank[bank - 1][slot - 1];
}

const uint8_t* jvsim_slot_common(const jvsim* s, int bank, int slot)
{
    const patch_mem* m = slot_mem(s, bank, slot);
    return m ? m->common : nullptr;
}

const uint8_t* jvsim_slot_tone(const jvsim* s, int bank, int slot, int tone)
{
    const patch_mem* m = slot_mem(s, bank, slot);
    return m && tone >= 1 && tone <= 4 ? m->tones[tone - 1] : nullptr;
}

std::vector<uint8_t> jvsim_dump_slot(const jvsim* s, int bank, int slot)
{
    std::lock_guard<std::mutex> lk(s->mu);
    const patch_mem* m = slot_mem(s, bank, slot);
    if (!m)
        return {};
    return patch_data_sets((uint8_t)s->device_id, slot_base(bank - 1, slot - 1), m);
}

std::vector<uint8_t> jvsim_dump_banks(const jvsim* s)
{
    std::lock_guard<std::mutex> lk(s->mu);
    std::vector<uint8_t> out;
    for (int b = 0; b < (s->card ? 2 : 1); b++)
        for (int n = 0; n < BANK_SLOTS; n++) {
            std::vector<uint8_t> p =
                patch_data_sets((uint8_t)s->device_id, slot_base(b, n), &s->bank[b][n]);
            out.insert(out.end(), p.begin(), p.end());
        }
    return out;
}

bool jvsim_load_card(jvsim* s, const uint8_t* bytes, size_t len)
{
    if (!bytes || len == 0)
        return false;
    std::lock_guard<std::mutex> lk(s->mu);
    // Into a copy first, so a bad file leaves the card as it was.
    std::vector<patch_mem> card(s->bank[1], s->bank[1] + BANK_SLOTS);
    size_t pos = 0;
    while (pos < len) {
        const uint8_t* end = (const uint8_t*)memchr(bytes + pos, SYSEX_END, len - pos);
        if (!end)
            return false;
        size_t mlen = (size_t)(end - (bytes + pos)) + 1;
        parsed p;
        if (!parse(bytes + pos, mlen, &p) || p.command != CMD_DATA_SET)
            return false;
        uint32_t a3 = p.address >> 21, a2 = p.address >> 14 & 0x7F;
        if ((a3 != 1 && a3 != 2) || a2 < 0x40)
            return false;
        patch_mem* m = &card[a2 - 0x40];
        uint32_t rel = p.address - slot_base((int)a3 - 1, (int)a2 - 0x40);
        if (block_at(m, rel) < 0)
            return false;
        apply_data_set(m, rel, p.data, p.size);
        pos += mlen;
    }
    std::copy(card.begin(), card.end(), s->bank[1]);
    s->card = true;
    return true;
}
