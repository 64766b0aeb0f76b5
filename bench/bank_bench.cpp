// bank_bench.cpp — the librarian's figures on the real path: kestro-cli
// restoring 16 slots with read-back into jvsim and backing the internal bank up
// again, over a JACK dummy server of the group's own at 128, 256, 1024 and 2048
// frames (48 kHz), jvsim at 31,250 baud, for each model. Each transfer is timed
// at the instrument, from jvsim's receipts: from the first byte it took to the
// last byte of its last reply.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "support/jackenv.h"

namespace bench {

namespace {

constexpr double kByteMs = 0.32;  // 10 bits at 31,250 baud
constexpr double kWriteGapMs = 20;
constexpr int kRequestBytes = 15;
constexpr int kRestoreSlots = 16;
constexpr int kBankSlots = 64;
constexpr double kAllowance = 1.05;
const int kRestorePeriods[] = {128, 256, 1024, 2048};
const int kBackupPeriods[] = {128, 256, 1024};

struct Model {
    const char* name;  // as jvsim takes it
    const char* key;   // in the figure's name
    int tone;
};
const Model Models[] = {{"JV-80", "jv80", 115},
                        {"JV-880", "jv880", 116},
                        {"JV-90", "jv90", 117},
                        {"JV-1000", "jv1000", 117}};

int patch_bytes(int tone)
{
    return COMMON_SIZE + SYSEX_FRAME_BYTES + 4 * (tone + SYSEX_FRAME_BYTES);
}
double period_ms(int frames) { return frames / 48.0; }

// Floors, from the wire and the instrument's rules only: per slot its five data
// sets, the read-back request and the five replies on the wire, and the 20 ms
// the instrument's memory needs after each data set. A backup is its wire.
double restore_floor_ms(int tone, int slots)
{
    return slots *
           ((patch_bytes(tone) + kRequestBytes + patch_bytes(tone)) * kByteMs + 5 * kWriteGapMs);
}
double backup_floor_ms(int tone, int slots)
{
    return slots * (kRequestBytes + patch_bytes(tone)) * kByteMs;
}
// At long periods one period a slot is allowed on top: the reply that ends a
// slot is read a cycle after its frame.
double allowance_ms(int frames, int slots)
{
    return frames >= 1024 ? slots * period_ms(frames) : 0;
}

std::vector<uint8_t> data_set(const std::vector<uint8_t>& addr, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> m = {0xF0, 0x41, 0x10, 0x46, 0x12};
    m.insert(m.end(), addr.begin(), addr.end());
    m.insert(m.end(), data.begin(), data.end());
    unsigned sum = 0;
    // The sum starts at index 5, so it covers the address and data but not the header.
    for (size_t i = 5; i < m.size(); i++)
        sum += m[i];
    // Address, data and checksum together sum to a multiple of 128. A sum of 300 leaves 44 and
    // gives 84; a sum of 256 would give 128, which the outer modulo turns into 0 so the byte stays
    // within seven bits.
    m.push_back((uint8_t)((128 - sum % 128) % 128));
    m.push_back(0xF7);
    return m;
}

// Recognisable patches at the first internal slots, the model's tone size,
// different for each seed.
std::vector<uint8_t> bank_file(int tone, int slots, int seed)
{
    std::vector<uint8_t> out;
    for (int n = 0; n < slots; n++) {
        std::vector<uint8_t> common(COMMON_SIZE);
        char name[32];  // the first 12 are the name
        snprintf(name, sizeof name, "Bench %02d %02d ", n + 1, seed % 100);
        for (int i = 0; i < COMMON_SIZE; i++)
            common[i] = i < 12 ? (uint8_t)name[i] : (uint8_t)((i * 5 + n + seed) % 128);
        std::vector<uint8_t> m = data_set({0x01, (uint8_t)(0x40 + n), 0x20, 0x00}, common);
        out.insert(out.end(), m.begin(), m.end());
        for (int t = 0; t < 4; t++) {
            std::vector<uint8_t> d(tone);
            for (int i = 0; i < tone; i++)
                d[i] = (uint8_t)((i * 3 + t * 17 + n + seed * 7) % 128);
            m = data_set({0x01, (uint8_t)(0x40 + n), (uint8_t)(0x28 + t), 0x00}, d);
            out.insert(out.end(), m.begin(), m.end());
        }
    }
    return out;
}

std::vector<uint8_t> read_all(const std::string& path)
{
    std::vector<uint8_t> b;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = fgetc(f)) != EOF)
            b.push_back((uint8_t)c);
        fclose(f);
    }
    return b;
}

// One message jvsim took: when its last byte was in (ms, monotonic), its length.
struct Receipt {
    double ms;
    size_t len;
};
std::vector<Receipt> receipts(const std::string& path)
{
    std::vector<Receipt> r;
    std::ifstream f(path);
    long long ns;
    size_t len;
    std::string addr;
    while (f >> ns >> len >> addr)
        r.push_back({ns / 1e6, len});
    return r;
}

// A transfer at the instrument: from its first message's first byte to the
// last byte of the replies to its last request (jvsim answers at once, back to
// back), and the write gaps seen (F7 of a data set to the F0 of what follows).
struct Span {
    double ms = -1;
    std::vector<double> gaps;
};
Span span_of(const std::vector<Receipt>& r, size_t from, int tone)
{
    Span s;
    if (from >= r.size())
        return s;
    const double first = r[from].ms - r[from].len * kByteMs;
    double last_request = -1;
    for (size_t i = from; i < r.size(); i++) {
        if (r[i].len == (size_t)kRequestBytes)
            last_request = r[i].ms;
        if (i > from && r[i - 1].len > (size_t)kRequestBytes)
            s.gaps.push_back(r[i].ms - r[i].len * kByteMs - r[i - 1].ms);
    }
    if (last_request >= 0)
        s.ms = last_request + patch_bytes(tone) * kByteMs - first;
    return s;
}

// Runs kestro-cli on jack; its wall time in ms, or -1 (with the reason said).
double timed_cli(const std::vector<std::string>& args, std::string* why)
{
    std::vector<std::string> argv = {std::string(KESTRO_BINARY_DIR) + "/kestro-cli",
                                     "--midi-api",
                                     "jack",
                                     "--midi-out",
                                     "jvsim",
                                     "--midi-in",
                                     "jvsim",
                                     "--unit",
                                     "17"};
    argv.insert(argv.end(), args.begin(), args.end());
    Clock::time_point t0 = Clock::now();
    jackenv::run_result r = jackenv::run(argv, {}, 300000);
    double ms = ms_since(t0, Clock::now());
    if (r.status != 0) {
        *why = "kestro-cli " + args[0] + " failed: " + r.err;
        return -1;
    }
    if (r.err.find("read back different") != std::string::npos) {
        *why = "kestro-cli " + args[0] + " sent a slot twice: " + r.err;
        return -1;
    }
    return ms;
}

std::string figure(const char* what, const Model& m, int frames)
{
    return std::string("bank_") + what + "_" + m.key + "_" + std::to_string(frames) + "f_ms";
}

void restore_at(const Model& m, const std::string& dir, const std::string& got, int frames,
                int seed)
{
    const std::string name = figure("restore16", m, frames);
    std::string why;
    if (!jackenv::set_buffer_size(frames, &why)) {
        fail(name, why);
        return;
    }
    const std::string file = dir + "/" + m.key + "-" + std::to_string(frames) + ".syx";
    const std::vector<uint8_t> bank = bank_file(m.tone, kRestoreSlots, seed);
    if (FILE* f = fopen(file.c_str(), "wb")) {
        fwrite(bank.data(), 1, bank.size(), f);
        fclose(f);
    }
    const size_t from = receipts(got).size();
    const double whole = timed_cli({"restore", file}, &why);
    if (whole < 0) {
        fail(name, why);
        return;
    }
    const Span s = span_of(receipts(got), from, m.tone);
    if (s.ms < 0 || s.gaps.empty()) {
        fail(name, "jvsim's receipts do not hold the restore");
        return;
    }
    const double floor = restore_floor_ms(m.tone, kRestoreSlots);
    const double extra = allowance_ms(frames, kRestoreSlots);
    char note[400];
    std::snprintf(
        note, sizeof note,
        "physical: %d x ((%d + 15 + %d bytes) x 0.32 ms + 5 x 20 ms) = %.1f ms%s; "
        "first byte at jvsim to its last reply's last; write gaps at jvsim min %.2f, "
        "median %.2f ms; whole process %.0f ms",
        kRestoreSlots, patch_bytes(m.tone), patch_bytes(m.tone), floor,
        extra > 0 ? (" + one period a slot, " + std::to_string((int)extra) + " ms").c_str() : "",
        *std::min_element(s.gaps.begin(), s.gaps.end()), median(s.gaps), whole);
    report({name, s.ms, floor * kAllowance + extra, 1.0, true, note});
}

void backup_at(const Model& m, const std::string& dir, const std::string& got, int frames,
               const std::vector<uint8_t>& restored)
{
    const std::string name = figure("backup_internal", m, frames);
    std::string why;
    if (!jackenv::set_buffer_size(frames, &why)) {
        fail(name, why);
        return;
    }
    const std::string back = dir + "/" + m.key + "-back-" + std::to_string(frames) + ".syx";
    const size_t from = receipts(got).size();
    const double whole = timed_cli({"backup", "--internal", back}, &why);
    if (whole < 0) {
        fail(name, why);
        return;
    }
    const std::vector<uint8_t> b = read_all(back);
    if (b.size() != (size_t)kBankSlots * patch_bytes(m.tone) ||
        !std::equal(restored.begin(), restored.end(), b.begin())) {
        fail(name, std::string("the backup of ") + m.name + " does not hold the slots restored");
        return;
    }
    const Span s = span_of(receipts(got), from, m.tone);
    if (s.ms < 0) {
        fail(name, "jvsim's receipts do not hold the backup");
        return;
    }
    const double floor = backup_floor_ms(m.tone, kBankSlots);
    const double extra = allowance_ms(frames, kBankSlots);
    char note[300];
    std::snprintf(
        note, sizeof note,
        "physical: %d x (15 + %d bytes) x 0.32 ms = %.1f ms%s; first byte at jvsim to "
        "its last reply's last; whole process %.0f ms",
        kBankSlots, patch_bytes(m.tone), floor,
        extra > 0 ? (" + one period a slot, " + std::to_string((int)extra) + " ms").c_str() : "",
        whole);
    report({name, s.ms, floor * kAllowance + extra, 1.0, true, note});
}

}  // namespace

void run_bank(const char* model)
{
    char dir_tmpl[] = "/tmp/kestro-bank-bench-XXXXXX";
    if (!mkdtemp(dir_tmpl)) {
        fail("bank", "no temporary folder");
        return;
    }
    const std::string dir = dir_tmpl;
    for (const Model& m : Models) {
        if (std::strcmp(m.name, model) != 0)
            continue;
        jackenv::jack_server jack;
        jackenv::sim_process sim;
        std::string err;
        if (!jack.start(&err)) {
            fail("bank", "JACK did not start: " + err);
            return;
        }
        const std::string got = dir + "/" + m.key + "-receipts.txt";
        if (!sim.start({"--model", m.name, "--unit", "17", "--baud", "31250", "--receipts", got},
                       &err)) {
            fail("bank", std::string("jvsim did not start: ") + err);
            return;
        }
        int seed = 0;
        for (int frames : kRestorePeriods)
            restore_at(m, dir, got, frames, ++seed);
        // The slots the last restore wrote come back first.
        const std::vector<uint8_t> restored = bank_file(m.tone, kRestoreSlots, seed);
        for (int frames : kBackupPeriods)
            backup_at(m, dir, got, frames, restored);
        sim.stop();
        jack.stop();
    }
    jackenv::run({"rm", "-rf", dir});
    remark(std::string("bank, ") + model + ": JACK dummy server at 48 kHz; jvsim at 31,250 baud");
}

}  // namespace bench
