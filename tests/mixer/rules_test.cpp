// rules_test.cpp — the value-text rules and the nibble pair, pinned down case by case.
#include <gtest/gtest.h>

#include "editors/params.h"

namespace {

// Three entries let a value of 4 wrap: 4 modulo 3 is 1, which gives "b".
const char* const Three[3] = {"a", "b", "c"};

struct TextCase {
    value_text rule;
    int value;
    const char* text;
};

// Centred values are shown less 64, so 16 reads "-48". Pan counts away from 64 on both sides: 63
// reads "L1" and 65 reads "1R", while 128 lies outside the scale and has its own text.
TEST(Rules, ValueTextsFollowTheirRule)
{
    // clang-format off
    const TextCase cases[] = {
        {VT_RULE(VT_PLAIN), 0, "0"},          {VT_RULE(VT_PLAIN), 127, "127"},
        {VT_RULE(VT_CENTRED), 1, "-63"},      {VT_RULE(VT_CENTRED), 64, "0"},
        {VT_RULE(VT_CENTRED), 127, "63"},     {VT_RULE(VT_CENTRED), 16, "-48"},
        {VT_RULE(VT_ONE_BASED), 0, "1"},      {VT_RULE(VT_ONE_BASED), 6, "7"},
        {VT_RULE(VT_PAN), 0, "L64"},          {VT_RULE(VT_PAN), 63, "L1"},
        {VT_RULE(VT_PAN), 64, ">C<"},         {VT_RULE(VT_PAN), 65, "1R"},
        {VT_RULE(VT_PAN), 127, "63R"},        {VT_RULE(VT_PAN), 128, "<?>"},
        {VT_RULE(VT_KEYOFF), 0, "0"},         {VT_RULE(VT_KEYOFF), 127, "127"},
        {VT_RULE(VT_KEYOFF), 128, "Key-Off"}, {VT_RULE(VT_KEYOFF), 200, "Key-Off"},
        {VT_TABLE_OF(Three), 0, "a"},         {VT_TABLE_OF(Three), 2, "c"},
        {VT_TABLE_OF(Three), 4, "b"},  // modulo the table's length, never past it
    };
    // clang-format on
    for (const TextCase& c : cases) {
        char buf[16];
        format_value(buf, sizeof buf, c.rule, c.value);
        EXPECT_STREQ(buf, c.text) << "rule " << c.rule.rule << " value " << c.value;
    }
}

TEST(Rules, ValueTextStaysInsideASmallBuffer)
{
    // Filled with x so that the terminator can only come from format_value. "Key-Off" has to be
    // cut to three letters to leave room for it.
    char buf[4] = {'x', 'x', 'x', 'x'};
    format_value(buf, sizeof buf, VT_KEYOFF, 128);
    EXPECT_STREQ(buf, "Key");
    // A buffer of one byte holds just the terminator, so nothing of "100" remains.
    char one[1] = {'x'};
    format_value(one, sizeof one, VT_PLAIN, 100);
    EXPECT_EQ(one[0], '\0');
}

TEST(Rules, NibblePairHoldsHighBitsFirst)
{
    // 100 is 6 times 16 plus 4, hence 0x06 and 0x04. 128 does not fit in seven bits but does fit
    // as a pair, 0x08 and 0x00.
    const struct {
        int value;
        unsigned char hi, lo;
    } cases[] = {
        {128, 0x08, 0x00}, {100, 0x06, 0x04}, {0, 0, 0}, {127, 0x07, 0x0F}, {255, 0x0F, 0x0F}};
    for (const auto& c : cases) {
        // The third byte is a guard: it must still be 0xAA after two bytes have been written.
        unsigned char b[3] = {0xAA, 0xAA, 0xAA};
        param_write(b, 2, c.value);
        EXPECT_EQ(b[0], c.hi) << c.value;
        EXPECT_EQ(b[1], c.lo) << c.value;
        EXPECT_EQ(b[2], 0xAA) << "the byte after the pair is not touched";
        EXPECT_EQ(param_read(b, 2), c.value);
    }
}

TEST(Rules, OneByteParameterKeepsSevenBits)
{
    unsigned char b = 0;
    // 0x85 without its top bit is 0x05. MIDI data bytes must keep that bit clear.
    param_write(&b, 1, 0x85);
    EXPECT_EQ(b, 0x05);
}

}  // namespace
