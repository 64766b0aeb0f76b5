// image_test.cpp — the patch image as the program starts with it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "jv/jvmem.h"
#include "support/harness.h"

namespace {

// Checks the patch held in memory: the block table Default_patch, the common and tone buffers it
// points to, and reset_default_patch, which restores them. The buffers are globals, so the last
// test saves copies before it overwrites them, and the reset it checks also leaves the default
// patch for whatever runs next.
std::vector<uint8_t> bytes(const unsigned char* p, int n) { return std::vector<uint8_t>(p, p + n); }

struct BlockRow {
    const char* address;  // stored order, lowest digit first
    // For a tone this is one less than the buffer size, as the spare byte is not part of the
    // block.
    short count;
    const unsigned char* buffer;
};

TEST(PatchImage, BlockTableAddressesCountsAndBuffers)
{
    // clang-format off
    const BlockRow rows[5] = {
        {"00 20 08 00", 34, Voice_common_buffer}, {"00 28 08 00", 117, Tone_1_buffer},
        {"00 29 08 00", 117, Tone_2_buffer},      {"00 2A 08 00", 117, Tone_3_buffer},
        {"00 2B 08 00", 117, Tone_4_buffer},
    };
    // clang-format on
    for (int i = 0; i < 5; i++) {
        const dlg_bearings& b = Default_patch.pbuf[i];
        EXPECT_EQ(harness::hex(rows[i].address), bytes(b.jvloc.adr_bytes, 4)) << "block " << i;
        EXPECT_EQ(rows[i].count, b.count) << "block " << i;
        // Compares the pointers, not the contents: the table must refer to the global buffers
        // themselves.
        EXPECT_EQ(rows[i].buffer, b.memloc) << "block " << i;
    }
}

TEST(PatchImage, StartsAsAnalogPad1WithOnlyTone1Sounding)
{
    EXPECT_EQ(harness::default_common(), bytes(Voice_common_buffer, COMMON_SIZE));
    EXPECT_EQ("Analog Pad 1", std::string((const char*)Voice_common_buffer, 12));

    std::vector<uint8_t> tone = harness::default_tone();
    tone.push_back(0);  // the buffer's spare byte
    ASSERT_EQ((size_t)TONE_BUFFER_SIZE, tone.size());
    EXPECT_EQ(tone, bytes(Tone_1_buffer, TONE_BUFFER_SIZE));
    // Byte 3 is the tone switch. It is cleared only after tone 1 has been compared, because the
    // same vector serves for both.
    tone[3] = 0;  // tones 2-4 are switched off, otherwise the same
    for (const unsigned char* t : {Tone_2_buffer, Tone_3_buffer, Tone_4_buffer})
        EXPECT_EQ(tone, bytes(t, TONE_BUFFER_SIZE));

    // The constant copies agree with what the buffers start with.
    EXPECT_EQ(bytes(Default_common, COMMON_SIZE), bytes(Voice_common_buffer, COMMON_SIZE));
    EXPECT_EQ(bytes(Default_tone, TONE_BUFFER_SIZE), bytes(Tone_1_buffer, TONE_BUFFER_SIZE));
}

TEST(PatchImage, ResetPutsTheDefaultPatchBack)
{
    std::vector<uint8_t> common = bytes(Voice_common_buffer, COMMON_SIZE);
    std::vector<uint8_t> t1 = bytes(Tone_1_buffer, TONE_BUFFER_SIZE);
    std::vector<uint8_t> t4 = bytes(Tone_4_buffer, TONE_BUFFER_SIZE);
    std::memset(Voice_common_buffer, 0x11, COMMON_SIZE);
    // The table's first entry is the common block, so this loop fills that buffer too. It writes
    // count bytes per block and so leaves the spare byte of each tone alone.
    for (dlg_bearings& b : Default_patch.pbuf)
        std::memset(b.memloc, 0x22, b.count);
    // Tone 4 is off by default, so the reset has to turn this switch back to 0.
    Tone_4_buffer[3] = 1;

    reset_default_patch();
    EXPECT_EQ(common, bytes(Voice_common_buffer, COMMON_SIZE));
    EXPECT_EQ(t1, bytes(Tone_1_buffer, TONE_BUFFER_SIZE));
    EXPECT_EQ(t4, bytes(Tone_4_buffer, TONE_BUFFER_SIZE));
    EXPECT_EQ(0, Tone_2_buffer[3]);
}

}  // namespace
