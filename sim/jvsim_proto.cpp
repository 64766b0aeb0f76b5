// jvsim_proto.cpp — checking and building the instrument's SysEx messages.
#include "sim/jvsim_proto.h"

namespace jvsim_proto {

uint8_t checksum(const uint8_t* p, size_t n)
{
    unsigned sum = 0;
    for (size_t i = 0; i < n; i++)
        sum += p[i];
    // The outer mask turns 128 into 0 when the sum is already a multiple of 128. Address 00 08 20
    // 00 alone sums to 40, giving 88 (58h).
    return (uint8_t)((128 - (sum & 0x7F)) & 0x7F);
}

static uint32_t digits(const uint8_t* p) { return addr_value(p[0], p[1], p[2], p[3]); }

bool parse(const uint8_t* msg, size_t len, parsed* out)
{
    // F0 41 dev 46 cmd addr(4) ... checksum F7: at least 11 bytes.
    if (!msg || len < 11 || msg[0] != SYSEX_START || msg[len - 1] != SYSEX_END)
        return false;
    // Past this check each address or size digit fits in 7 bits, so digits() can join them without
    // overlap.
    for (size_t i = 1; i + 1 < len; i++)
        if (msg[i] & 0x80)
            return false;
    if (msg[1] != ROLAND || msg[3] != MODEL_JV)
        return false;
    if (msg[4] != CMD_REQUEST && msg[4] != CMD_DATA_SET)
        return false;
    if (msg[4] == CMD_REQUEST && len != 15)
        return false;
    // Covers address through last data byte: len less five header bytes, checksum and F7, so 8
    // bytes for a request.
    if (checksum(msg + 5, len - 7) != msg[len - 2])
        return false;
    // out is written only after all checks pass; its data pointer points into msg and lives no
    // longer than that buffer.
    out->device = msg[2];
    out->command = msg[4];
    out->address = digits(msg + 5);
    if (msg[4] == CMD_REQUEST) {
        out->size = digits(msg + 9);
        out->data = nullptr;
    } else {
        out->size = (uint32_t)(len - 11);
        out->data = msg + 9;
    }
    return true;
}

std::vector<uint8_t> build_data_set(uint8_t device, uint32_t addr, const uint8_t* data, size_t n)
{
    std::vector<uint8_t> m(n + 11);
    m[0] = SYSEX_START;
    m[1] = ROLAND;
    m[2] = device;
    m[3] = MODEL_JV;
    m[4] = CMD_DATA_SET;
    m[5] = (uint8_t)(addr >> 21 & 0x7F);
    m[6] = (uint8_t)(addr >> 14 & 0x7F);
    m[7] = (uint8_t)(addr >> 7 & 0x7F);
    m[8] = (uint8_t)(addr & 0x7F);
    // Bytes are copied unmasked, so each must be below 80h or parse() rejects the message.
    for (size_t i = 0; i < n; i++)
        m[9 + i] = data[i];
    m[9 + n] = checksum(m.data() + 5, n + 4);
    m[10 + n] = SYSEX_END;
    return m;
}

}  // namespace jvsim_proto
