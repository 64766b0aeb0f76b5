// bank_file_test.cpp — reading bank files of every shape: one patch or many, at
// the temporary, internal or card address, of each model's tone size, in any
// order; and what is refused.
#include "bank/bank_fixture.h"

using namespace bx;

namespace {

// Builds patches as SysEx messages in memory, stores them as files in the harness's temporary
// directory and checks what read_bank_file makes of them: its return code, the slots, the first
// patch and the report line. patch_sets makes the messages of one patch, join flattens messages
// into file bytes, and write stores them and returns the path to read. The tests share this one
// File, so its contents must be checked before the next read.
bank_file File;

// Five data sets of one patch at a3 a2 (00 08 temporary, 01/02 (40h+n) banks),
// the name in the common block, every other byte from a pattern.
std::vector<Bytes> patch_sets(uint8_t a3, uint8_t a2, const char* name, int tone_size, int seed,
                              uint8_t dev = 0x10)
{
    // Third address byte of each block: 0x20 for the common block, 0x28 to 0x2B for tones 1 to 4.
    // A patch at 01 45 thus starts with 01 45 20 00, then 01 45 28 00.
    static const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    std::vector<Bytes> out;
    for (int b = 0; b < 5; ++b) {
        // Block number, size and seed determine the bytes, so a test can call fx::pattern again to
        // get what a tone must hold.
        Bytes d = fx::pattern(b, b == 0 ? COMMON_SIZE : tone_size, seed);
        // Exactly 12 characters are copied, so shorter names must be padded with blanks by the
        // caller.
        if (b == 0)
            for (int i = 0; i < 12; ++i)
                d[i] = (uint8_t)name[i];
        out.push_back(fx::data_set(dev, {a3, a2, mid[b], 0x00}, d));
    }
    return out;
}

Bytes join(const std::vector<Bytes>& ms)
{
    Bytes b;
    for (const Bytes& m : ms)
        b.insert(b.end(), m.begin(), m.end());
    return b;
}

// The length is given because the name field has no terminator; the padding blanks stay in the
// result.
std::string name_of(const bank_patch& p) { return std::string((const char*)p.common, 12); }

std::string write(const std::string& name, const Bytes& b)
{
    std::string path = harness::temp_dir() + "/" + name;
    put_file(path, b);
    return path;
}

}  // namespace

// internal, card and temp are the counts expected in the report line; first_name and tone_size
// describe File.first.
struct ShapeCase {
    const char* what;
    std::vector<Bytes> messages;
    int internal, card, temp;
    const char* first_name;
    int tone_size;
};

TEST(BankFile, EveryShapeIsReadAndReportedInOneLine)
{
    auto cat = [](std::initializer_list<std::vector<Bytes>> parts) {
        std::vector<Bytes> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    std::vector<Bytes> scrambled = cat(
        {patch_sets(1, 0x45, "Scrambled   ", 116, 1), patch_sets(2, 0x40, "On the card ", 116, 2)});
    // Messages 0 to 4 are the internal patch, 5 to 9 the card patch. After both swaps the card
    // patch has its last block at index 8 and the internal one at index 9, so the card patch
    // counts as first.
    std::swap(scrambled[0], scrambled[7]);  // blocks of two patches interleaved
    std::swap(scrambled[2], scrambled[9]);
    // The mixed case has two patches at 00 08: both are counted, and the earlier one stays the
    // first.
    const ShapeCase cases[] = {
        {"one temporary patch, JV-80", patch_sets(0, 0x08, "Temporary 80", 115, 3), 0, 0, 1,
         "Temporary 80", 115},
        {"one temporary patch, JV-1000, another unit",
         patch_sets(0, 0x08, "Unit 20     ", 117, 4, 0x13), 0, 0, 1, "Unit 20     ", 117},
        {"one internal patch, JV-880", patch_sets(1, 0x50, "Slot I17    ", 116, 5), 1, 0, 0,
         "Slot I17    ", 116},
        {"mixed addresses",
         cat({patch_sets(0, 0x08, "Temp A      ", 116, 6),
              patch_sets(2, 0x7F, "Card 64     ", 116, 7),
              patch_sets(1, 0x40, "Int 1       ", 116, 8),
              patch_sets(0, 0x08, "Temp B      ", 116, 9)}),
         1, 1, 2, "Temp A      ", 116},
        {"interleaved blocks", scrambled, 1, 1, 0, "On the card ", 116},  // completed first
    };
    // File is reused from case to case, so the exact counts also show that each read starts
    // afresh.
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = write("shape.syx", join(c.messages));
        ASSERT_EQ(read_bank_file(path.c_str(), &File), 0);
        char line[512];
        bank_file_report(&File, path.c_str(), line, sizeof line);
        char expect[512];
        snprintf(expect, sizeof expect, "%d internal, %d card, %d temporary patches read from %s",
                 c.internal, c.card, c.temp, path.c_str());
        EXPECT_STREQ(line, expect);
        EXPECT_EQ(name_of(File.first), c.first_name);
        EXPECT_EQ(File.first.tone_size, c.tone_size);
    }
}

// A JV-80 bank read for a JV-1000: tones are zero past their 115 bytes; a
// JV-1000 patch keeps all 117.
TEST(BankFile, ShortTonesAreZeroFilledAndEveryByteLandsInItsSlot)
{
    // The second address byte is 0x40 plus the slot index counted from 0: 0x49 lands in
    // slot[BANK_INTERNAL][9], and 0x7F below in slot[BANK_CARD][63].
    Bytes file = join(patch_sets(1, 0x40 + 9, "Short tones ", 115, 11));
    Bytes longer = join(patch_sets(2, 0x40 + 63, "Long tones  ", 117, 12));
    file.insert(file.end(), longer.begin(), longer.end());
    std::string path = write("sizes.syx", file);
    ASSERT_EQ(read_bank_file(path.c_str(), &File), 0);
    const bank_patch& s = File.set.slot[BANK_INTERNAL][9];
    ASSERT_TRUE(s.present);
    EXPECT_EQ(s.tone_size, 115);
    for (int t = 0; t < 4; ++t) {
        // Tone t was built as block t + 1, since block 0 is the common block.
        EXPECT_EQ(Bytes(s.tone[t], s.tone[t] + 115), fx::pattern(t + 1, 115, 11));
        EXPECT_EQ(s.tone[t][115], 0);
        EXPECT_EQ(s.tone[t][116], 0);
    }
    const bank_patch& l = File.set.slot[BANK_CARD][63];
    ASSERT_TRUE(l.present);
    EXPECT_EQ(Bytes(l.tone[3], l.tone[3] + 117), fx::pattern(4, 117, 12));
    for (int b = 0; b < 64; ++b)
        EXPECT_EQ(File.set.slot[BANK_INTERNAL][b].present, b == 9) << b;
}

TEST(BankFile, BadFilesAreRefusedAndAnIncompletePatchIsNotTaken)
{
    Bytes good = join(patch_sets(1, 0x41, "Good        ", 116, 13));
    Bytes bad_sum = good;
    // Flipping the lowest bit leaves the top bit alone, so the byte cannot turn into a SysEx
    // status byte and only the sum is wrong.
    bad_sum[40] ^= 1;  // inside the common block: its checksum no longer holds
    Bytes cut = good;
    cut.resize(cut.size() - 3);  // the last message has no end
    std::vector<Bytes> four = patch_sets(1, 0x42, "Four blocks ", 116, 14);
    four.pop_back();
    Bytes partial = good;
    Bytes f = join(four);
    partial.insert(partial.end(), f.begin(), f.end());
    // A malformed stream gives -1, while a well-formed one without a complete patch gives 3, as
    // does an empty file. A path with no file gives 1, checked after the loop.
    struct {
        const char* what;
        Bytes bytes;
        int result;
    } cases[] = {
        {"bad checksum", bad_sum, -1},
        {"cut short", cut, -1},
        {"not SysEx", Bytes{'h', 'e', 'l', 'l', 'o', 0xF7}, -1},
        {"empty", Bytes{}, 3},
        {"only four blocks", join(four), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = write("bad.syx", c.bytes);
        EXPECT_EQ(read_bank_file(path.c_str(), &File), c.result);
    }
    EXPECT_EQ(read_bank_file((harness::temp_dir() + "/missing.syx").c_str(), &File), 1);

    // One whole patch is enough for a result of 0; the four-block patch at 0x42 is only counted as
    // skipped, and its slot, index 2, stays absent.
    std::string path = write("partial.syx", partial);
    ASSERT_EQ(read_bank_file(path.c_str(), &File), 0);
    char line[512];
    bank_file_report(&File, path.c_str(), line, sizeof line);
    EXPECT_EQ(std::string(line), "1 internal, 0 card, 0 temporary patches read from " + path +
                                     " (1 incomplete skipped)");
    EXPECT_FALSE(File.set.slot[BANK_INTERNAL][2].present);
}
