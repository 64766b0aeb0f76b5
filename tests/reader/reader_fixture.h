// reader_fixture.h — files of data sets built byte by byte from the
// instrument's protocol, remembering what the reader must take from them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/harness.h"

namespace readertest {

using Bytes = std::vector<uint8_t>;

// One block the reader must find: where its message begins, the sound it is
// in (by the order the file begins sounds), and its data.
struct Taken {
    size_t offset;
    int sound;
    Bytes data;
};

struct File {
    Bytes bytes;
    std::vector<Taken> taken;
};

// n data bytes; a common block's first 12 are the name, when it has one.
inline Bytes payload(size_t n, int seed, const std::string& name = "")
{
    Bytes d(n);
    for (size_t i = 0; i < n; ++i)
        d[i] = (uint8_t)((i * 5 + (size_t)seed * 11 + 3) % 128);
    // A name fills its 12 bytes, blanks after it.
    for (size_t i = 0; !name.empty() && i < 12 && i < n; ++i)
        d[i] = i < name.size() ? (uint8_t)name[i] : ' ';
    return d;
}

// A data set the reader must take, as block of sound `sound`.
inline void put(File* f, uint8_t dev, const Bytes& addr, const Bytes& data, int sound)
{
    f->taken.push_back({f->bytes.size(), sound, data});
    Bytes m = harness::data_set(dev, addr, data);
    f->bytes.insert(f->bytes.end(), m.begin(), m.end());
}

// Bytes the reader must step over or report.
inline void raw(File* f, const Bytes& b) { f->bytes.insert(f->bytes.end(), b.begin(), b.end()); }

// A whole patch at a0 a1 (00 08 temporary, 00 0s part, 01/02 4x slots).
inline void patch(File* f, uint8_t dev, uint8_t a0, uint8_t a1, size_t tone,
                  const std::string& name, int sound)
{
    put(f, dev, {a0, a1, 0x20, 0}, payload(34, sound, name), sound);
    for (int t = 0; t < 4; ++t)
        put(f, dev, {a0, a1, (uint8_t)(0x28 + t), 0}, payload(tone, sound * 5 + t), sound);
}

inline void performance(File* f, uint8_t dev, uint8_t a0, uint8_t a1, size_t part,
                        const std::string& name, int sound)
{
    put(f, dev, {a0, a1, 0x10, 0}, payload(31, sound, name), sound);
    for (int p = 0; p < 8; ++p)
        put(f, dev, {a0, a1, (uint8_t)(0x18 + p), 0}, payload(part, sound * 9 + p), sound);
}

inline void rhythm(File* f, uint8_t dev, uint8_t a0, uint8_t a1, size_t note, int sound)
{
    for (int k = 0; k < 61; ++k)
        put(f, dev, {a0, a1, (uint8_t)(0x40 + k), 0}, payload(note, sound + k), sound);
}

// ------------------------------------------------------------ MIDI files
inline Bytes vlq(unsigned long v)
{
    Bytes out = {(uint8_t)(v & 0x7F)};
    while (v >>= 7)
        out.insert(out.begin(), (uint8_t)(0x80 | (v & 0x7F)));
    return out;
}

inline Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes be32(size_t n)
{
    return {(uint8_t)(n >> 24), (uint8_t)(n >> 16), (uint8_t)(n >> 8), (uint8_t)n};
}

inline Bytes chunk(const char* id, const Bytes& body)
{
    return cat({Bytes(id, id + 4), be32(body.size()), body});
}

inline Bytes header(int format, int tracks)
{
    return chunk("MThd", {0, (uint8_t)format, 0, (uint8_t)tracks, 0x01, 0xE0});
}

// An F0 event carrying message m (F0 … F7) at delta 0: F0, its length, the rest.
inline Bytes f0_event(const Bytes& m)
{
    Bytes rest(m.begin() + 1, m.end());
    return cat({{0x00, 0xF0}, vlq(rest.size()), rest});
}

inline const Bytes End_of_track = {0x00, 0xFF, 0x2F, 0x00};

}  // namespace readertest

namespace readertest {

// A fault the reader must report at this offset.
struct Fault {
    size_t offset;
    int what;
};

struct Case {
    const char* what;
    File (*make)(std::vector<Fault>* faults);
    // Each sound begun: kind, area, slot, model, complete, name.
    struct Sound {
        int kind, area, slot, model;
        bool complete;
        const char* name;
    };
    std::vector<Sound> sounds;
};

// A Standard MIDI File being written: each track's length filled in at its end.
struct Smf {
    File f;
    size_t track_at = 0;

    Smf(int format, int tracks) { f.bytes = header(format, tracks); }
    void begin_track()
    {
        track_at = f.bytes.size();
        raw(&f, {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    }
    void end_track(bool with_end = true)
    {
        if (with_end)
            raw(&f, End_of_track);
        Bytes n = be32(f.bytes.size() - track_at - 8);
        std::copy(n.begin(), n.end(), f.bytes.begin() + (long)track_at + 4);
    }
    // A data set in one F0 event, which the reader must take.
    void data_set(uint8_t dev, const Bytes& addr, const Bytes& data, int sound)
    {
        f.taken.push_back({f.bytes.size() + 1, sound, data});
        raw(&f, f0_event(harness::data_set(dev, addr, data)));
    }
};

}  // namespace readertest
