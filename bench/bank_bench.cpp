// bank_bench.cpp — the librarian's figures: kestro-cli restoring a 64-patch
// bank into jvsim and backing its banks up again, over a JACK dummy server
// (256-frame periods at 48 kHz) at 31,250 baud, for each model.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "support/jackenv.h"

namespace bench {

namespace {

// Measures the command-line program end to end against budgets worked out from message sizes, wire
// time and JACK periods. For each model, run_bank starts a server and a simulator, writes a
// generated bank to a file, then times a restore followed by a backup. The backup must reproduce
// the bank before either time is reported, so a quick but wrong run gives no figure. The first
// failure ends the group and leaves the remaining models unmeasured.
constexpr double kByteMs = 0.32;  // 10 bits at 31,250 baud
constexpr double kPeriodMs = 256.0 / 48000.0 * 1000.0;
constexpr double kWriteGapMs = 20;
constexpr int kRequestBytes = 15;
// Limits sit 10% above the computed budget.
constexpr double kSlack = 1.10;

struct Model {
    const char* name;  // as jvsim takes it
    const char* key;   // in the figure's name
    int tone;
};
const Model Models[] = {{"JV-80", "jv80", 115},
                        {"JV-880", "jv880", 116},
                        {"JV-90", "jv90", 117},
                        {"JV-1000", "jv1000", 117}};

// One common block of 34 data bytes and four tone blocks, each with 11 bytes of framing: five
// header bytes, four address bytes, the checksum and F7. A tone size of 116 gives 45 + 4 * 127 =
// 553 bytes.
int patch_bytes(int tone) { return 34 + 11 + 4 * (tone + 11); }

// Budgets, from the wire and the instrument's rules.
double backup_budget_ms(int tone)
{
    // Each patch costs a request, its reply and two periods. For tone size 116 that is 64 * 568 *
    // 0.32 + 128 * 5.33, about 12,315 ms.
    return 64 * (kRequestBytes + patch_bytes(tone)) * kByteMs + 64 * 2 * kPeriodMs;
}
double restore_budget_ms(int tone)
{
    // Each patch is sent, requested and read back, with five write gaps to match its five data
    // sets. For tone size 116, 64 * (1121 * 0.32 + 100) plus 448 periods comes to about 31,747 ms.
    return 64 * ((patch_bytes(tone) + kRequestBytes + patch_bytes(tone)) * kByteMs +
                 5 * kWriteGapMs) +
           64 * 7 * kPeriodMs;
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

// 64 recognisable patches at the internal slots, the model's tone size.
std::vector<uint8_t> bank_file(int tone)
{
    std::vector<uint8_t> out;
    for (int n = 0; n < 64; n++) {
        std::vector<uint8_t> common(34);
        char name[16];
        // The formatted name is exactly 12 characters for every n here, filling bytes 0 to 11; the
        // remaining 22 bytes get a pattern kept below 128, as SysEx data must be.
        snprintf(name, sizeof name, "Bench %02d    ", n + 1);
        for (int i = 0; i < 34; i++)
            common[i] = i < 12 ? (uint8_t)name[i] : (uint8_t)((i * 5 + n) % 128);
        // n runs from 0 to 63, so the second address byte runs from 0x40 to 0x7F.
        std::vector<uint8_t> m = data_set({0x01, (uint8_t)(0x40 + n), 0x20, 0x00}, common);
        out.insert(out.end(), m.begin(), m.end());
        for (int t = 0; t < 4; t++) {
            std::vector<uint8_t> d(tone);
            // The t * 17 term makes the four tones of a patch differ, so tones exchanged within a
            // patch fail the comparison in run_bank.
            for (int i = 0; i < tone; i++)
                d[i] = (uint8_t)((i * 3 + t * 17 + n) % 128);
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

// Runs kestro-cli on jack; its wall time in ms, or -1 (with the reason said).
double timed_cli(const std::vector<std::string>& args, std::string* why)
{
    // The unit must match the one run_bank gives the simulator; data_set carries it as 0x10, one
    // less than 17.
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
    return ms;
}

}  // namespace

void run_bank()
{
    // mkdtemp replaces the X's in place, so the template has to be a writable array.
    char dir_tmpl[] = "/tmp/kestro-bank-bench-XXXXXX";
    if (!mkdtemp(dir_tmpl)) {
        fail("bank", "no temporary folder");
        return;
    }
    const std::string dir = dir_tmpl;
    for (const Model& m : Models) {
        // Both objects are new for every model, so no patches carry over; sim is declared later
        // and therefore destroyed first.
        jackenv::jack_server jack;
        jackenv::sim_process sim;
        std::string err;
        if (!jack.start(&err)) {
            fail("bank", "JACK did not start: " + err);
            return;
        }
        // A card in, so the backup reads both banks without waiting on an empty slot.
        if (!sim.start({"--model", m.name, "--unit", "17", "--card"}, &err)) {
            fail("bank", std::string("jvsim did not start: ") + err);
            return;
        }
        const std::string file = dir + "/" + m.key + ".syx", back = dir + "/" + m.key + "-back.syx";
        const std::vector<uint8_t> bank = bank_file(m.tone);
        if (FILE* f = fopen(file.c_str(), "wb")) {
            fwrite(bank.data(), 1, bank.size(), f);
            fclose(f);
        }

        double restore_ms = timed_cli({"restore", file}, &err);
        // The backup is skipped after a failed restore, which also keeps the restore's reason in
        // err.
        double backup_ms = restore_ms < 0 ? -1 : timed_cli({"backup", back}, &err);
        sim.stop();
        jack.stop();
        if (restore_ms < 0 || backup_ms < 0) {
            fail("bank", err);
            return;
        }
        std::vector<uint8_t> got = read_all(back);
        // The file must hold two banks, and the first must equal what was restored; the second
        // counts only towards the size. Checking the size first keeps std::equal from reading past
        // the end of got.
        if (got.size() != 2 * bank.size() || !std::equal(bank.begin(), bank.end(), got.begin())) {
            fail("bank", std::string("the backup of ") + m.name + " is not the bank restored");
            return;
        }
        const double rb = restore_budget_ms(m.tone), bb = backup_budget_ms(m.tone);
        report({std::string("bank_restore_") + m.key + "_ms", restore_ms, kSlack * rb, 1.0, true,
                "kestro-cli restore of 64 patches with read-back, from start to exit; budget " +
                    std::to_string((int)rb) + " ms"});
        // Both banks are read (a card is in): the limit is two banks' budget.
        report({std::string("bank_backup_") + m.key + "_ms", backup_ms, 2 * kSlack * bb, 1.0, true,
                "kestro-cli backup of both banks (128 patches), from start to exit; budget 2 x " +
                    std::to_string((int)bb) + " ms"});
    }
    remark("bank: JACK dummy server, 256-frame periods at 48 kHz; jvsim at 31,250 baud");
}

}  // namespace bench
