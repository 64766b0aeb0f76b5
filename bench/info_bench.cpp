// info_bench.cpp — kestro-cli info over a 1 MB file of SysEx and a 1 MB MIDI
// file, from start to exit: a dump of every kind of block, repeated.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "support/jackenv.h"

namespace bench {

namespace {

// Builds two files of about 1 MB in memory from the same list of messages, one as raw SysEx and
// one as a MIDI track with each message split in two. Each is written to a temporary folder, then
// kestro-cli info runs on it as a separate process while the wall clock is read around the call. A
// failed write or run, or output without the expected counts, ends the benchmark with a failure
// instead of a figure.
constexpr double kLimitMs = 50;
constexpr int kRuns = 7;
constexpr size_t kSize = 1u << 20;

using Bytes = std::vector<uint8_t>;

Bytes data_set(uint8_t a0, uint8_t a1, uint8_t a2, size_t n, int seed)
{
    // Nine bytes precede the data, so a message is n + 11 bytes long; mid_file splits at this same
    // offset of 9.
    Bytes m = {0xF0, 0x41, 0x10, 0x46, 0x12, a0, a1, a2, 0x00};
    // The modulo keeps data bytes below 0x80, as SysEx requires.
    for (size_t i = 0; i < n; i++)
        m.push_back((uint8_t)((i * 7 + (size_t)seed) % 128));
    unsigned sum = 0;
    for (size_t i = 5; i < m.size(); i++)
        sum += m[i];
    // Address, data and checksum must add up to a multiple of 128. A sum of 192 leaves 64, giving
    // 64; a remainder of 0 would give 128, which the outer modulo turns into 0.
    m.push_back((uint8_t)((128 - sum % 128) % 128));
    m.push_back(0xF7);
    return m;
}

// A JV-880's whole memory and its system block, as messages.
std::vector<Bytes> dump()
{
    std::vector<Bytes> out;
    out.push_back(data_set(0, 0, 0, 144, 1));
    // 64 is the most that fits: 0x40 + 63 is 0x7F, the highest 7-bit address byte.
    for (int p = 0; p < 64; p++) {
        out.push_back(data_set(0x01, (uint8_t)(0x40 + p), 0x20, 34, p));
        for (int t = 0; t < 4; t++)
            out.push_back(data_set(0x01, (uint8_t)(0x40 + p), (uint8_t)(0x28 + t), 116, p + t));
    }
    for (int n = 0; n < 16; n++) {
        out.push_back(data_set(0x01, (uint8_t)n, 0x10, 31, n));
        for (int k = 0; k < 8; k++)
            out.push_back(data_set(0x01, (uint8_t)n, (uint8_t)(0x18 + k), 35, n + k));
    }
    for (int k = 0; k < 61; k++)
        out.push_back(data_set(0x01, 0x7F, (uint8_t)(0x40 + k), 52, k));
    return out;
}

Bytes syx_file()
{
    Bytes out;
    const std::vector<Bytes> d = dump();
    // The size is tested only between whole dumps. One dump is 45,950 bytes, so 23 passes make
    // 1,056,850, and the resize cuts that to exactly 1,048,576, inside a message.
    while (out.size() < kSize)
        for (const Bytes& m : d)
            out.insert(out.end(), m.begin(), m.end());
    out.resize(kSize);
    return out;
}

void vlq(Bytes* out, size_t v)
{
    // Seven bits a byte, highest first, with the top bit set on all but the last: 146 becomes 81
    // 12, and 0 still gives one byte.
    Bytes b = {(uint8_t)(v & 0x7F)};
    while (v >>= 7)
        b.insert(b.begin(), (uint8_t)(0x80 | (v & 0x7F)));
    out->insert(out->end(), b.begin(), b.end());
}

// Format 1, one track: each message split into an F0 and an F7 event with a
// note between them in running status.
Bytes mid_file()
{
    Bytes track;
    const std::vector<Bytes> d = dump();
    track.insert(track.end(), {0x00, 0x90, 0x3C, 0x40});
    while (track.size() < kSize - 64)
        for (const Bytes& m : d) {
            track.insert(track.end(), {0x00, 0xF0, 0x08});
            track.insert(track.end(), m.begin() + 1, m.begin() + 9);
            track.insert(track.end(), {0x01, 0x3C, 0x00, 0x00, 0xF7});
            vlq(&track, m.size() - 9);
            track.insert(track.end(), m.begin() + 9, m.end());
            // The break leaves only the inner loop; the outer condition then fails too. Messages
            // stay whole, so the size is approximate.
            if (track.size() >= kSize - 64)
                break;
        }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    // Big-endian length, taken after the end-of-track event is appended because it must count it.
    for (int s = 24; s >= 0; s -= 8)
        out.push_back((uint8_t)(track.size() >> s));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

bool write_all(const std::string& path, const Bytes& b)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first so the file is closed even after a short write, and its result catches
    // errors in flushing.
    return fclose(f) == 0 && ok;
}

}  // namespace

void run_info()
{
    char dir_tmpl[] = "/tmp/kestro-info-bench-XXXXXX";
    if (!mkdtemp(dir_tmpl)) {
        fail("info", "no temporary folder");
        return;
    }
    const std::string dir = dir_tmpl;
    struct File {
        const char* key;
        Bytes bytes;
    };
    const File files[] = {{"syx", syx_file()}, {"mid", mid_file()}};
    for (const File& f : files) {
        const std::string path = dir + "/dump." + f.key;
        if (!write_all(path, f.bytes)) {
            fail("info", "could not write " + path);
            return;
        }
        std::vector<double> ms;
        for (int i = 0; i < kRuns + 1; i++) {
            Clock::time_point t0 = Clock::now();
            jackenv::run_result r = jackenv::run(
                {std::string(KESTRO_BINARY_DIR) + "/kestro-cli", "info", path}, {}, 60000);
            double t = ms_since(t0, Clock::now());
            if (r.status != 0 || r.out.find(" patches, ") == std::string::npos ||
                r.out.find(" rhythm sets, ") == std::string::npos) {
                fail("info", "kestro-cli info " + path + " did not tell the dump: " + r.err);
                return;
            }
            if (i > 0)  // the first run warms the page cache
                ms.push_back(t);
        }
        report({std::string("info_1mb_") + f.key + "_ms", median(ms), kLimitMs, 1.0, true,
                std::string("budget: kestro-cli info of a 1 MB ") +
                    (f.key[0] == 's' ? "file of SysEx" : "MIDI file (split SysEx)") +
                    ", from start to exit; median of 7"});
        // rmdir below needs an empty folder.
        unlink(path.c_str());
    }
    rmdir(dir.c_str());
}

}  // namespace bench
