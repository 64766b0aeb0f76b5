// jvsim_proto.h — the instrument side of the Roland SysEx protocol: checksum,
// 7-bit address digits, parsing a received message, building a data set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jvsim_proto {

constexpr uint8_t SYSEX_START = 0xF0;
constexpr uint8_t SYSEX_END = 0xF7;
constexpr uint8_t ROLAND = 0x41;
constexpr uint8_t MODEL_JV = 0x46;
constexpr uint8_t CMD_REQUEST = 0x11;
constexpr uint8_t CMD_DATA_SET = 0x12;

constexpr uint32_t COMMON_SIZE = 34;
constexpr uint32_t MAX_TONE_SIZE = 117;

// Four 7-bit digits, highest first, as one number.
constexpr uint32_t addr_value(uint8_t a3, uint8_t a2, uint8_t a1, uint8_t a0)
{
    return (uint32_t)a3 << 21 | (uint32_t)a2 << 14 | (uint32_t)a1 << 7 | a0;
}

// Temporary patch: common at 00 08 20 00, tones at 00 08 28 00 .. 00 08 2B 00.
// clang-format off
constexpr uint32_t Block_base[5] = {
    addr_value(0x00, 0x08, 0x20, 0x00), addr_value(0x00, 0x08, 0x28, 0x00),
    addr_value(0x00, 0x08, 0x29, 0x00), addr_value(0x00, 0x08, 0x2A, 0x00),
    addr_value(0x00, 0x08, 0x2B, 0x00),
};
// clang-format on

// Roland checksum: what makes the covered bytes sum to a multiple of 128.
uint8_t checksum(const uint8_t* p, size_t n);

// A well-formed request or data set for model 46h, any device ID.
struct parsed {
    uint8_t device;
    uint8_t command;  // CMD_REQUEST or CMD_DATA_SET
    uint32_t address;
    uint32_t size;        // request: the size asked for; data set: data bytes
    const uint8_t* data;  // data set only
};
// False for anything else: wrong framing, a byte of 80h or more inside, another
// manufacturer, model or command, a request that is not 15 bytes, a bad checksum.
bool parse(const uint8_t* msg, size_t len, parsed* out);

// F0 41 dev 46 12 addr(4) data checksum F7.
std::vector<uint8_t> build_data_set(uint8_t device, uint32_t addr, const uint8_t* data, size_t n);

}  // namespace jvsim_proto
