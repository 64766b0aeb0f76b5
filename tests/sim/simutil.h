// simutil.h — small helpers for the simulator's tests: hex bytes, a fresh
// instrument, one exchange with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/jvsim.h"
#include "support/harness.h"

namespace simutil {

using bytes = std::vector<uint8_t>;
using sim_ptr = std::unique_ptr<jvsim, void (*)(jvsim*)>;

inline bytes hex(const std::string& text)
{
    bytes out;
    unsigned v;
    int used;
    const char* p = text.c_str();
    while (sscanf(p, " %2x%n", &v, &used) == 1) {
        out.push_back((uint8_t)v);
        p += used;
    }
    return out;
}

inline std::string hex(const bytes& b)
{
    std::string s;
    char buf[4];
    for (size_t i = 0; i < b.size(); i++) {
        snprintf(buf, sizeof buf, i ? " %02X" : "%02X", b[i]);
        s += buf;
    }
    return s;
}

inline sim_ptr make(jvsim_model m = JVSIM_JV1000, int unit = 17)
{
    return sim_ptr(jvsim_create(m, unit), jvsim_destroy);
}

inline std::vector<bytes> send(jvsim* s, const bytes& msg)
{
    std::vector<bytes> replies;
    jvsim_receive(s, msg.data(), msg.size(), &replies);
    return replies;
}

// Roland rule, stated as the receiver checks it: address, data and checksum
// add up to a multiple of 128.
inline bool checksum_ok(const bytes& m)
{
    if (m.size() < 11)
        return false;
    unsigned sum = 0;
    for (size_t i = 5; i + 1 < m.size(); i++)
        sum += m[i];
    return sum % 128 == 0;
}

// Appends the checksum and F7 to F0 .. data, for hand-built messages.
inline bytes seal(bytes m)
{
    m.push_back(harness::roland_sum(bytes(m.begin() + (m.size() > 5 ? 5 : m.size()), m.end())));
    m.push_back(0xF7);
    return m;
}

inline bytes request(uint8_t dev, const std::string& addr, const std::string& size)
{
    bytes m = {0xF0, 0x41, dev, 0x46, 0x11};
    for (uint8_t b : hex(addr + " " + size))
        m.push_back(b);
    return seal(m);
}

inline bytes data_set(uint8_t dev, const std::string& addr, const bytes& data)
{
    return harness::data_set(dev, hex(addr), data);
}

inline bytes memory(const jvsim* s) { return jvsim_dump_syx(s); }

}  // namespace simutil
