// files_fixture.h — helpers of the patch-file tests: fixtures, files on disk,
// and the patch data inside a .SYX file.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "xfer/program_fixture.h"

namespace fx {

inline Bytes read_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const Bytes& b)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write((const char*)b.data(), (std::streamsize)b.size());
}

inline Bytes fixture(const char* name)
{
    Bytes b = read_bytes(std::string(KESTRO_FIXTURES) + "/" + name);
    EXPECT_FALSE(b.empty()) << "fixture " << name << " missing";
    return b;
}

// Names of the entries of a folder, sorted.
inline std::vector<std::string> folder(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Data bytes of message `block` in a well-formed file whose tones hold tone_len bytes.
inline Bytes file_block(const Bytes& file, int block, int tone_len)
{
    size_t pos = block == 0 ? 0 : 45 + (size_t)(block - 1) * (tone_len + 11);
    int n = block == 0 ? COMMON_SIZE : tone_len;
    return Bytes(file.begin() + pos + 9, file.begin() + pos + 9 + n);
}

// What the image holds after reading that file: the data, then zeros.
inline Bytes expected_image(const Bytes& file, int tone_len)
{
    Bytes all = file_block(file, 0, tone_len);
    for (int t = 1; t <= 4; ++t) {
        Bytes d = file_block(file, t, tone_len);
        d.resize(TONE_BUFFER_SIZE, 0);
        all.insert(all.end(), d.begin(), d.end());
    }
    return all;
}

// Fills the image with something no file holds.
inline void scramble_image()
{
    for (int b = 0; b < 5; ++b) {
        Bytes p = pattern(b, block_count(b), 21);
        std::copy(p.begin(), p.end(), Default_patch.pbuf[b].memloc);
    }
}

}  // namespace fx
