// archive_fixture.h — files of sounds built byte by byte from the instrument's
// protocol, for the archive's tests.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "reader/reader_fixture.h"
#include "support/harness.h"

namespace archivetest {

using Bytes = std::vector<uint8_t>;

// A patch's five blocks (common, then four tones of tone_len bytes) whose
// bytes follow from seed; its name fills the common block's first 12 bytes.
struct Patch {
    std::string name;
    size_t tone_len;
    int seed;
};

inline Bytes block_bytes(const Patch& p, int block)
{
    return readertest::payload(block == 0 ? 34 : p.tone_len, p.seed * 5 + block,
                               block == 0 ? p.name : "");
}

// The patch's data sets for unit dev at 00 08 (temporary), 00 0n (part n),
// 01 4s (internal slot s) or 02 4s (card).
inline Bytes syx(const Patch& p, uint8_t dev = 0x10, uint8_t a0 = 0x00, uint8_t a1 = 0x08)
{
    Bytes out;
    for (int b = 0; b < 5; ++b) {
        Bytes m =
            harness::data_set(dev, {a0, a1, (uint8_t)(b ? 0x27 + b : 0x20), 0}, block_bytes(p, b));
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

// The same data sets in a format-0 Standard MIDI File, one F0 event each.
inline Bytes mid(const Patch& p, uint8_t dev = 0x10)
{
    readertest::Smf smf(0, 1);
    smf.begin_track();
    for (int b = 0; b < 5; ++b)
        smf.data_set(dev, {0x00, 0x08, (uint8_t)(b ? 0x27 + b : 0x20), 0}, block_bytes(p, b), 0);
    smf.end_track();
    return smf.f.bytes;
}

// A rhythm set of 61 notes of note_len bytes.
inline Bytes rhythm(int seed, size_t note_len = 52)
{
    Bytes out;
    for (int k = 0; k < 61; ++k) {
        Bytes m = harness::data_set(0x10, {0x00, 0x07, (uint8_t)(0x40 + k), 0},
                                    readertest::payload(note_len, seed + k));
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

inline Bytes cat(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

inline std::string write(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return path;
}

inline Bytes read(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace archivetest
