// codec_test.cpp — the pure SysEx rules: checksum, 7-bit address arithmetic, verify.
#include <gtest/gtest.h>

#include <vector>

#include "jv/jvsysex.h"
#include "settings/settings.h"
#include "support/harness.h"

namespace {

// Checks calc_cksum, jvaddr_add, verify and copy with tables of worked bytes; no MIDI driver takes
// part. Addresses are built lowest digit first, the reverse of their order in a message, where
// tone 1 level reads 00 08 28 5C. They are compared as vectors of four digits, since that gives
// both equality and readable output on failure. Each verify test sets the global cDeviceID itself,
// because verify holds the message's device byte against it and an earlier test may have left
// another value.
jvaddr A(int d0, int d1, int d2, int d3)  // stored order, lowest digit first
{
    return jvaddr{{(unsigned char)d0, (unsigned char)d1, (unsigned char)d2, (unsigned char)d3}};
}

std::vector<uint8_t> digits(const jvaddr& a)
{
    return {a.adr_bytes[0], a.adr_bytes[1], a.adr_bytes[2], a.adr_bytes[3]};
}

TEST(Checksum, CoveredBytesAndResultSumToMultipleOf128)
{
    // The expected value is (128 - sum % 128) % 128. For 00 08 28 5C 64 the sum is 240, 240 % 128
    // is 112, and 128 - 112 gives 16, or 10h.
    struct Case {
        const char* bytes;
        int n;
        int expect;
    } cases[] = {
        {"00 08 20 00 58", 5, 0x00},           // sum 0x80: 0, never 128
        {"00 08 28 5C 64", 5, 0x10},           // tone 1 level 100
        {"00 08 20 00 00 00 00 22", 8, 0x36},  // request for the common block
        {"00 08 28 00 00 00 00 75", 8, 0x5B},  // request for tone 1
        {"01", 1, 0x7F},
        {"7F 7F 7F", 3, 0x03},      // 381 = 2*128 + 125
        {"00 08 20 00", 0, 0x00},   // n = 0
        {"00 08 20 00", -3, 0x00},  // n < 0
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = harness::hex(c.bytes);
        // The count is passed apart from the buffer: the rows with n = 0 and n = -3 still hold
        // three bytes, and the result 0 shows that none of them was added.
        EXPECT_EQ(c.expect, calc_cksum(b.data(), c.n)) << c.bytes << " n=" << c.n;
    }
}

TEST(Checksum, BytesAboveSevenBitsGiveTheSameResultSignedOrNot)
{
    // 0xFF read as -1 or as 255 leaves the same residue modulo 128.
    std::vector<uint8_t> b = harness::hex("FF 01");
    // Read unsigned the sum is 255 + 1 = 256, read signed it is -1 + 1 = 0; both are multiples of
    // 128.
    EXPECT_EQ(0, calc_cksum(b.data(), 2));
}

TEST(AddressArithmetic, CarriesAndBorrowsBetweenDigits)
{
    // Each digit counts to 128. 300 is 2 * 128 + 44, so the lowest digit becomes 2Ch and the next
    // goes from 20h to 22h; -200 is -2 * 128 + 56, which gives 38h and 1Eh.
    struct Case {
        jvaddr base;
        short offset;
        jvaddr expect;
    } cases[] = {
        {A(0x7F, 0x20, 0x08, 0x00), 1, A(0x00, 0x21, 0x08, 0x00)},     // carry
        {A(0x00, 0x21, 0x08, 0x00), -1, A(0x7F, 0x20, 0x08, 0x00)},    // borrow
        {A(0x00, 0x28, 0x08, 0x00), 92, A(0x5C, 0x28, 0x08, 0x00)},    // tone 1 level
        {A(0x00, 0x2B, 0x08, 0x00), 116, A(0x74, 0x2B, 0x08, 0x00)},   // tone 4 re-damper
        {A(0x00, 0x20, 0x08, 0x00), 300, A(0x2C, 0x22, 0x08, 0x00)},   // carry of 2
        {A(0x00, 0x20, 0x08, 0x00), -200, A(0x38, 0x1E, 0x08, 0x00)},  // borrow of 2
        {A(0x7F, 0x7F, 0x7F, 0x00), 1, A(0x00, 0x00, 0x00, 0x01)},     // ripples to the top
        {A(0x00, 0x00, 0x00, 0x01), -1, A(0x7F, 0x7F, 0x7F, 0x00)},
        {A(0x7F, 0x7F, 0x7F, 0x7F), 1, A(0x00, 0x00, 0x00, 0x00)},  // beyond 28 bits wraps
        {A(0x00, 0x00, 0x00, 0x00), -1, A(0x7F, 0x7F, 0x7F, 0x7F)},
        {A(0x10, 0x20, 0x08, 0x00), 0, A(0x10, 0x20, 0x08, 0x00)},
    };
    for (const Case& c : cases) {
        // 55h occurs in no expected address, so a digit that jvaddr_add fails to write is noticed.
        jvaddr r = A(0x55, 0x55, 0x55, 0x55);
        jvaddr_add(&r, &c.base, c.offset);
        EXPECT_EQ(digits(c.expect), digits(r)) << harness::hex(digits(c.base)) << " + " << c.offset;
        jvaddr same = c.base;  // result and base may be one variable
        jvaddr_add(&same, &same, c.offset);
        EXPECT_EQ(digits(c.expect), digits(same)) << "in place, offset " << c.offset;
    }
}

// ---------------------------------------------------------------- verify
// A valid data set for device 10h: tone 1 level 100.
const char* const kGood = "F0 41 10 46 12 00 08 28 5C 64 10 F7";

struct VerifyCase {
    const char* name;
    const char* msg;
    unsigned short expect;
};

// The header lies outside the checksum, so a wrong header byte raises its own flag and leaves 10h
// valid. In the last row 29h + 5Bh equals 28h + 5Ch, which keeps the checksum right for another
// address.
TEST(Verify, FlagsAreEvaluatedIndependently)
{
    cDeviceID = 0x10;
    // clang-format off
    const VerifyCase cases[] = {
        {"valid", kGood, 0},
        {"valid, no data", "F0 41 10 46 12 00 08 20 00 58 F7", 0},
        {"valid checksum-0 data set", "F0 41 10 46 12 00 08 20 00 58 00 F7", 0},
        {"other device", "F0 41 11 46 12 00 08 28 5C 64 10 F7", VF_DEVICE},
        {"bad checksum, no F7", "F0 41 10 46 12 00 08 28 5C 64 11 00", VF_CHECKSUM | VF_END},
        {"status", "F1 41 10 46 12 00 08 28 5C 64 10 F7", VF_STATUS},
        {"maker", "F0 42 10 46 12 00 08 28 5C 64 10 F7", VF_MAKER},
        {"model", "F0 41 10 47 12 00 08 28 5C 64 10 F7", VF_MODEL},
        {"request is not a data set", "F0 41 10 46 11 00 08 28 5C 64 10 F7", VF_COMMAND},
        {"every header byte wrong", "00 00 00 00 00 00 08 28 5C 64 10 F7",
         VF_STATUS | VF_MAKER | VF_DEVICE | VF_MODEL | VF_COMMAND},
        // the address is not looked at
        {"other address", "F0 41 10 46 12 00 08 29 5B 64 10 F7", 0},
    };
    // clang-format on
    for (const VerifyCase& c : cases) {
        std::vector<uint8_t> m = harness::hex(c.msg);
        EXPECT_EQ(c.expect, verify(m.data(), (unsigned short)m.size())) << c.name;
    }
}

TEST(Verify, DeviceIsTheConfiguredOne)
{
    std::vector<uint8_t> m = harness::hex(kGood);
    cDeviceID = 0x1F;
    EXPECT_EQ(VF_DEVICE, verify(m.data(), (unsigned short)m.size()));
    m[2] = 0x1F;
    EXPECT_EQ(0, verify(m.data(), (unsigned short)m.size()));
}

// All lengths tried are below 11, the size of a data set without data: 5 header bytes, 4 address
// digits, checksum and F7h.
TEST(Verify, TooShortToBeADataSetIsFlaggedWithoutReadingPastIt)
{
    cDeviceID = 0x10;
    // Exactly-sized heap copies, so a read past the end is caught by the sanitizers.
    for (size_t len : {0u, 1u, 5u, 7u, 10u}) {
        std::vector<uint8_t> full = harness::hex(kGood);
        std::vector<uint8_t> m(full.begin(), full.begin() + len);
        unsigned short f = verify(m.data(), (unsigned short)len);
        EXPECT_TRUE(f & VF_END) << len;
        EXPECT_TRUE(f & VF_CHECKSUM) << len;
        // The device byte is at index 2, so it can only be compared from length 3 on; from there
        // it matches and its flag must be clear.
        EXPECT_EQ(len <= 2, (f & VF_DEVICE) != 0) << len;
    }
}

TEST(Copy, CopiesNBytesAndNoMore)
{
    const unsigned char src[4] = {1, 2, 3, 4};
    unsigned char dst[5] = {9, 9, 9, 9, 9};
    // The source has a fourth byte, so one step too many would put 4 where the 9 has to stay.
    copy(src, dst, 3);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 9, 9}), std::vector<uint8_t>(dst, dst + 5));
    copy(src, dst, 0);
    EXPECT_EQ(1, dst[0]);
}

}  // namespace
