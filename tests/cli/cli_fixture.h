// cli_fixture.h — running kestro-cli as a user runs it, and patch files built
// from the instrument's protocol (not by the program) to compare against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/jackenv.h"

namespace clitest {

using Bytes = std::vector<uint8_t>;

inline std::string cli_path() { return std::string(KESTRO_BINARY_DIR) + "/kestro-cli"; }
inline std::string kestro_path() { return std::string(KESTRO_BINARY_DIR) + "/kestro"; }
inline std::string fixture(const std::string& name)
{
    return std::string(KESTRO_FIXTURES) + "/" + name;
}

// kestro-cli with these arguments, to its end.
inline jackenv::run_result cli(const std::vector<std::string>& args,
                               const std::vector<std::string>& env = {})
{
    std::vector<std::string> argv = {cli_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return jackenv::run(argv, env, 60000);
}

// Standard error as lines.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

inline std::string report(const jackenv::run_result& r)
{
    return "exit " + std::to_string(r.status) + "\nstdout:\n" + r.out + "stderr:\n" + r.err;
}

// ------------------------------------------------------------ patch files
using harness::data_set;

// The patch's blocks: common 34 bytes, then four tones.
struct Patch {
    Bytes common;
    std::vector<Bytes> tones;
};

// A patch named `name` (12 characters) whose every byte follows from seed.
inline Patch pattern(const std::string& name, size_t tone_len, int seed)
{
    Patch p;
    p.common.assign(34, 0);
    for (size_t i = 0; i < 34; i++)
        p.common[i] = i < 12 ? (uint8_t)name[i] : (uint8_t)((i * 3 + seed) % 128);
    for (int t = 0; t < 4; t++) {
        Bytes tone(tone_len);
        for (size_t i = 0; i < tone_len; i++)
            tone[i] = (uint8_t)((i * 7 + t * 31 + seed) % 128);
        p.tones.push_back(tone);
    }
    return p;
}

inline Bytes syx(uint8_t dev, const Patch& p)
{
    Bytes out = data_set(dev, {0x00, 0x08, 0x20, 0x00}, p.common);
    for (int t = 0; t < 4; t++) {
        Bytes m = data_set(dev, {0x00, 0x08, (uint8_t)(0x28 + t), 0x00}, p.tones[t]);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

// A 557-byte file of "Header Case" whose message n carries block `blocks[n]`'s
// data, and whose header bytes (F0 41 dev 46 12 and the address) `edit` may
// change; every checksum is right for the bytes it covers.
inline Bytes with_headers(const std::function<void(int n, Bytes& head)>& edit,
                          const std::vector<int>& blocks = {0, 1, 2, 3, 4})
{
    Patch p = pattern("Header Case ", 117, 2);
    Bytes out;
    for (int n = 0; n < 5; n++) {
        int b = blocks[(size_t)n];
        Bytes head = {0xF0, 0x41, 0x10, 0x46, 0x12, 0x00, 0x08, (uint8_t)(b ? 0x27 + b : 0x20), 0};
        edit(n, head);
        const Bytes& data = b == 0 ? p.common : p.tones[(size_t)b - 1];
        Bytes covered(head.begin() + 5, head.end());
        covered.insert(covered.end(), data.begin(), data.end());
        out.insert(out.end(), head.begin(), head.end());
        out.insert(out.end(), data.begin(), data.end());
        out.push_back(harness::roland_sum(covered));
        out.push_back(0xF7);
    }
    return out;
}

// The patch as the program keeps it: tones padded with zeros to 117 bytes.
inline Patch padded(Patch p)
{
    for (auto& t : p.tones)
        t.resize(117, 0);
    return p;
}

// The blocks of a .SYX file of five data sets with tones of tone_len bytes.
inline Patch parse(const Bytes& file, size_t tone_len)
{
    Patch p;
    size_t at = 0;
    p.common.assign(file.begin() + 9, file.begin() + 9 + 34);
    at = 45;
    for (int t = 0; t < 4; t++) {
        p.tones.emplace_back(file.begin() + (long)(at + 9),
                             file.begin() + (long)(at + 9 + tone_len));
        at += tone_len + 11;
    }
    return p;
}

inline Bytes read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

inline void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Names in a folder, to see that nothing (a temporary file) was left behind.
inline std::vector<std::string> listing(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace clitest
