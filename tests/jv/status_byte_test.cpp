// status_byte_test.cpp — a data set whose address or data hold a byte with the
// top bit set is no data set, even when its checksum adds up modulo 128.
#include <gtest/gtest.h>

#include <vector>

#include "jv/jvsysex.h"
#include "settings/settings.h"
#include "support/harness.h"

TEST(Verify, AStatusByteInsideTheMessageIsAChecksumError)
{
    cDeviceID = 0x10;
    struct Case {
        const char* name;
        const char* msg;
        unsigned short expect;
    } cases[] = {
        {"tone 1 level 100", "F0 41 10 46 12 00 08 28 5C 64 10 F7", 0},
        // 64h with its top bit: the sum modulo 128 is the same
        {"data byte E4h", "F0 41 10 46 12 00 08 28 5C E4 10 F7", VF_CHECKSUM},
        {"address digit A8h", "F0 41 10 46 12 00 08 A8 5C 64 10 F7", VF_CHECKSUM},
        // an end byte inside the data would cut the message short on the wire
        {"F7h as data", "F0 41 10 46 12 00 08 28 5C F7 7D F7", VF_CHECKSUM},
        {"F0h as data", "F0 41 10 46 12 00 08 28 5C F0 04 F7", VF_CHECKSUM},
        {"checksum byte 90h", "F0 41 10 46 12 00 08 28 5C 64 90 F7", VF_CHECKSUM},
        {"high byte and no F7", "F0 41 10 46 12 00 08 28 5C E4 10 00", VF_CHECKSUM | VF_END},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> m = harness::hex(c.msg);
        EXPECT_EQ(c.expect, verify(m.data(), (unsigned short)m.size())) << c.name;
    }
}

TEST(Verify, TheHeaderAndEndBytesAreNotTakenForData)
{
    cDeviceID = 0x10;
    // F0h, the IDs and F7h lie outside the covered bytes; only a 45-byte reply's
    // 34 data bytes and its address are looked at.
    std::vector<uint8_t> m = harness::hex("F0 41 10 46 12 00 08 20 00");
    for (int i = 0; i < 34; ++i)
        m.push_back((uint8_t)(0x7F - i));
    unsigned sum = 0;
    for (size_t i = 5; i < m.size(); ++i)
        sum += m[i];
    m.push_back((uint8_t)((128 - sum % 128) % 128));
    m.push_back(0xF7);
    EXPECT_EQ(0, verify(m.data(), (unsigned short)m.size()));
    m[20] |= 0x80;
    EXPECT_EQ(VF_CHECKSUM, verify(m.data(), (unsigned short)m.size()));
}
