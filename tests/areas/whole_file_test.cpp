// whole_file_test.cpp — the whole-instrument file: the system area and each
// bank's patches, performances and rhythm set at their own addresses, written
// in the order of the addresses, read back whole, any part alone, and refused
// whole (with where and why) when damaged.
#include <functional>

#include "areas/area_fixture.h"
#include "jv/jvareafile.h"
#include "jv/jvbankfile.h"
#include "jv/jvperfbank.h"

using namespace ax;

namespace {

// Builds whole-instrument files from lists of blocks and checks how they are recognised, read,
// described and written back. The helpers patch, perf and rhythm give the blocks of one item,
// whole strings them together in address order, and file_of turns a list into bytes. Files then go
// through read_whole_file into the shared image and out through write_whole_file. Because the
// image is shared, checks on it belong right after a read. The damage test uses offset_of to work
// out the byte that the error text must name.
whole_image Whole;

using Block = std::pair<Bytes, int>;  // address (highest first), size

// One model's sizes.
struct Sizes {
    // Data bytes per block, without the 11 that a message adds. Common blocks are not listed
    // because they have one size on both models: 31 for a performance, 34 for a patch.
    int system, part, note, tone;
};
const Sizes JV880_sizes = {144, 35, 52, 116}, JV80_sizes = {33, 34, 51, 115};

// The slot, 0 to 63, goes into the second address byte as 40h to 7Fh. A negative slot reaches
// below that: 0x08 - 0x40 gives 08h, which the damage test uses for the temporary patch.
std::vector<Block> patch(uint8_t top, int slot, int tone)
{
    std::vector<Block> v = {{{top, (uint8_t)(0x40 + slot), 0x20, 0}, 34}};
    for (int t = 0; t < 4; ++t)
        v.push_back({{top, (uint8_t)(0x40 + slot), (uint8_t)(0x28 + t), 0}, tone});
    return v;
}
// Slots 0 to 15 are used as the second address byte unchanged, which keeps performances below the
// patches at 40h and up.
std::vector<Block> perf(uint8_t top, int slot, int part)
{
    std::vector<Block> v = {{{top, (uint8_t)slot, 0x10, 0}, 31}};
    for (int p = 0; p < 8; ++p)
        v.push_back({{top, (uint8_t)slot, (uint8_t)(0x18 + p), 0}, part});
    return v;
}
// Shares the second byte 7Fh with patch 64 of the same bank. The third byte tells them apart: 40h
// and up for notes, 20h and 28h to 2Bh for the patch.
std::vector<Block> rhythm(uint8_t top, int note)
{
    std::vector<Block> v;
    for (int k = 0; k < 61; ++k)
        v.push_back({{top, 0x7F, (uint8_t)(0x40 + k), 0}, note});
    return v;
}
void append(std::vector<Block>* to, const std::vector<Block>& v)
{
    to->insert(to->end(), v.begin(), v.end());
}

// The whole instrument in the order of its addresses: the system, then per
// bank its performances, patches and rhythm set.
std::vector<Block> whole(const Sizes& z, bool card)
{
    // Top byte 1 is the internal bank and 2 the card. Tests compare the writer's output with this
    // list directly, so the order of the loops below must remain the order of the addresses.
    std::vector<Block> v = {{{0, 0, 0, 0}, z.system}};
    for (uint8_t top = 1; top <= (card ? 2 : 1); ++top) {
        for (int s = 0; s < 16; ++s)
            append(&v, perf(top, s, z.part));
        for (int s = 0; s < 64; ++s)
            append(&v, patch(top, s, z.tone));
        append(&v, rhythm(top, z.note));
    }
    return v;
}

Bytes file_of(const std::vector<Block>& blocks, uint8_t dev = 0x10)
{
    Bytes f;
    // Gives each block a pattern that starts 7 further on than the last, so exchanged neighbours
    // are noticed. The starting values come round again after 128 blocks, when only the address
    // and size tell two such blocks apart.
    int seed = 1;
    for (const auto& [addr, size] : blocks) {
        Bytes d(size);
        for (int i = 0; i < size; ++i)
            d[i] = (uint8_t)((seed * 7 + i * 3) & 0x7F);
        ++seed;
        Bytes m = harness::data_set(dev, addr, d);
        f.insert(f.end(), m.begin(), m.end());
    }
    return f;
}

// Where the k-th data set of a file of these blocks begins.
size_t offset_of(const std::vector<Block>& blocks, size_t k)
{
    // Adds up the messages before the k-th, each 11 bytes longer than its data. With k equal to
    // the number of blocks the result is the length of the file, which is where anything appended
    // begins.
    size_t at = 0;
    for (size_t i = 0; i < k; ++i)
        at += blocks[i].second + 11;
    return at;
}

std::string path_of(const char* name) { return harness::temp_dir() + "/" + name; }

}  // namespace

TEST_F(AreaTest, WholeFilesAreReadAndWrittenBackByteForByte)
{
    struct Case {
        const char* what;
        short model;
        std::vector<Block> blocks;
        size_t size;
        const char* holds;
    };
    // A JV-880 bank is 16 * 410 + 64 * 553 + 3843 = 45795 bytes, a JV-80 bank 16 * 402 + 64 * 549
    // + 3782 = 45350. The text names patches before performances, although the file holds them the
    // other way round.
    const Case cases[] = {
        {"JV-880 with a card", JV880, whole(JV880_sizes, true), 155 + 2 * 45795,
         "the system area, 64 internal patches, 16 internal performances, the internal rhythm "
         "set, 64 card patches, 16 card performances, the card's rhythm set"},
        {"JV-80 without", JV80, whole(JV80_sizes, false), 44 + 45350,
         "the system area, 64 internal patches, 16 internal performances, the internal rhythm "
         "set"},
    };
    const std::string in = path_of("in.syx"), out = path_of("out.syx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JVType = c.model;
        const Bytes bytes = file_of(c.blocks);
        ASSERT_EQ(bytes.size(), c.size);
        // Only the input carries device 1Fh; the bytes compared at the end carry 10h.
        bx::put_file(in, file_of(c.blocks, 0x1F));  // another unit's
        EXPECT_TRUE(is_whole_file(in.c_str()));
        char why[160] = "";
        ASSERT_EQ(read_whole_file(in.c_str(), &Whole, why, sizeof why), 0) << why;
        char held[300];
        whole_contents_text(&Whole, held, sizeof held);
        EXPECT_STREQ(held, c.holds);
        ASSERT_EQ(write_whole_file(out.c_str(), &Whole), 0);
        EXPECT_EQ(bx::file_bytes(out), bytes);  // written for this unit
    }
}

// Any part may stand alone, in any order; the file is written back in the
// order of the addresses.
TEST_F(AreaTest, AnyPartOfAWholeFileIsReadAloneAndInAnyOrder)
{
    JVType = JV880;
    // Starts with the highest addresses and ends with the system at the lowest, so the writer has
    // to move all four items.
    std::vector<Block> parts = rhythm(2, 52);
    append(&parts, patch(1, 63, 116));
    append(&parts, perf(1, 15, 35));
    parts.push_back({{0, 0, 0, 0}, 144});
    const std::string in = path_of("parts.syx"), out = path_of("out.syx");
    bx::put_file(in, file_of(parts));
    char why[160] = "";
    ASSERT_EQ(read_whole_file(in.c_str(), &Whole, why, sizeof why), 0) << why;
    char held[300];
    whole_contents_text(&Whole, held, sizeof held);
    EXPECT_STREQ(held,
                 "the system area, 1 internal patch, 1 internal performance, the card's "
                 "rhythm set");
    // Slots count from 0 here, so I16 is index 15 and I64 is index 63. The 9 sets are the common
    // block and eight parts.
    EXPECT_EQ(Whole.perf[BANK_INTERNAL][15].n, 9);
    EXPECT_TRUE(Whole.patches.slot[BANK_INTERNAL][63].present);
    ASSERT_EQ(write_whole_file(out.c_str(), &Whole), 0);
    // The same data sets, moved into address order: system, performance, patch, rhythm.
    const Bytes f = bx::file_bytes(in), w = bx::file_bytes(out);
    const size_t rhythm_bytes = 61 * 63, patch_bytes = 553, perf_bytes = 410, sys = 155;
    ASSERT_EQ(w.size(), f.size());
    // Where the patch, the performance and the system begin in the input: 3843, 4396 and 4806. The
    // file ends 155 bytes later, at 4961.
    const size_t p0 = rhythm_bytes, q0 = p0 + patch_bytes, s0 = q0 + perf_bytes;
    EXPECT_EQ(Bytes(w.begin(), w.begin() + sys), Bytes(f.begin() + s0, f.end()));
    EXPECT_EQ(Bytes(w.begin() + sys, w.begin() + sys + perf_bytes),
              Bytes(f.begin() + q0, f.begin() + s0));
    EXPECT_EQ(Bytes(w.begin() + sys + perf_bytes, w.begin() + sys + perf_bytes + patch_bytes),
              Bytes(f.begin() + p0, f.begin() + q0));
    EXPECT_EQ(Bytes(w.end() - rhythm_bytes, w.end()), Bytes(f.begin(), f.begin() + p0));
}

TEST_F(AreaTest, WhatIsAWholeFileAndWhatIsABankFile)
{
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        bool whole;
        bool whole_for_library;  // which takes patches and performances as a bank file
    };
    // Patches in both banks still make a bank file: without a performance slot, rhythm set or
    // system area, neither form of the question says whole.
    std::vector<Block> bank = patch(1, 0, 116);
    append(&bank, patch(2, 5, 116));
    const Case cases[] = {
        {"a bank file of patches", bank, false, false},
        {"a temporary performance", perf(0, 0, 35), false, false},
        {"a performance slot", perf(1, 2, 35), true, false},
        {"the card's rhythm set", rhythm(2, 52), true, true},
        {"the system area", {{{0, 0, 0, 0}, 144}}, true, true},
    };
    const std::string path = path_of("kind.syx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bx::put_file(path, file_of(c.blocks));
        EXPECT_EQ(is_whole_file(path.c_str()), c.whole);
        // With false, a performance slot no longer makes a file whole, while a rhythm set or the
        // system area still does.
        EXPECT_EQ(is_whole_file(path.c_str(), false), c.whole_for_library);
    }
    EXPECT_FALSE(is_whole_file(path_of("none.syx").c_str()));
}

TEST_F(AreaTest, DamagedWholeFilesAreRefusedWholeSayingWhereAndWhy)
{
    JVType = JV880;
    // The system, performance I01, patch I01, the internal rhythm set.
    std::vector<Block> good = {{{0, 0, 0, 0}, 144}};
    append(&good, perf(1, 0, 35));
    append(&good, patch(1, 0, 116));
    append(&good, rhythm(1, 52));
    // Indexes into good: 0 is the system, 1 the performance's common block, 2 to 9 its parts, 10
    // the patch's common block, 11 to 14 its tones, and the notes from 15. The offsets come to
    // 155, 197, 565 and 1118. Inserting a block above would shift every index used in the cases
    // below.
    const size_t perf_at = offset_of(good, 1), part1 = offset_of(good, 2),
                 patch_at = offset_of(good, 10), rhythm_at = offset_of(good, 15);
    struct Damage {
        const char* what;
        // Damage done here is framed afterwards by file_of, so the messages keep good checksums
        // and the fault is in the layout. Damage to the bytes below leaves the layout as it was
        // and breaks a single message.
        std::function<void(std::vector<Block>&)> blocks;  // null: the blocks stay
        std::function<void(Bytes&)> bytes;                // null: the bytes as written
        std::string why;
    };
    const std::string at_perf = "byte " + std::to_string(perf_at) + ": ";
    // The byte named depends on the fault. An incomplete performance is told at its own start,
    // 155, but a block that is wrong in itself is told where that block begins: with parts 2 and 3
    // swapped that is 243, the place of part 2. In the case of two models the shorter system puts
    // the performance at 44, and its common block fits either model, so the fault appears only at
    // part 1, byte 86.
    const std::vector<Damage> cases = {
        {"a checksum wrong", nullptr, [&](Bytes& b) { b[part1 + 46 - 2] ^= 1; },
         "byte " + std::to_string(part1) + ": a bad checksum"},
        {"cut short", nullptr, [](Bytes& b) { b.pop_back(); },
         "byte " + std::to_string(offset_of(good, good.size() - 1)) +
             ": the file ends inside a message"},
        {"another maker's message", nullptr, [&](Bytes& b) { b[patch_at + 1] = 0x43; },
         "byte " + std::to_string(patch_at) + ": not a data set of these instruments"},
        {"the temporary patch in it", [](std::vector<Block>& v) { v = patch(0, 0x08 - 0x40, 116); },
         nullptr,
         "byte 0: a data set at 00 08 20 00, where no block of the whole instrument begins"},
        {"a part missing", [](std::vector<Block>& v) { v.erase(v.begin() + 9); }, nullptr,
         at_perf + "not complete: performance I01"},
        {"two parts swapped", [](std::vector<Block>& v) { std::swap(v[3], v[4]); }, nullptr,
         "byte " + std::to_string(offset_of(good, 3)) +
             ": its blocks out of order: performance I01"},
        {"a patch twice",
         [](std::vector<Block>& v) {
             // The second copy is complete and sound; it begins where the good file ended, at byte
             // 4961.
             const std::vector<Block> p = patch(1, 0, 116);
             v.insert(v.end(), p.begin(), p.end());
         },
         nullptr,
         "byte " + std::to_string(offset_of(good, good.size())) + ": in the file twice: patch I01"},
        {"a part of the JV-80's size", [](std::vector<Block>& v) { v[9].second = 34; }, nullptr,
         "byte " + std::to_string(offset_of(good, 9)) +
             ": blocks of one kind in two sizes: performance I01"},
        // Told at part 1, the first block of the other model.
        {"a JV-80 system with JV-880 parts", [](std::vector<Block>& v) { v[0].second = 33; },
         nullptr,
         "byte " + std::to_string(33 + 11 + 42) + ": blocks of two models: performance I01"},
        {"a note of no model's size",
         [](std::vector<Block>& v) {
             // Changes every note, so the sizes agree with each other and the fault can be told at
             // the first one. Changing a single note would mix two sizes instead.
             for (size_t i = 15; i < v.size(); ++i)
                 v[i].second = 50;
         },
         nullptr,
         "byte " + std::to_string(rhythm_at) +
             ": a block of a size no model has: the internal rhythm set"},
        {"a tone of another size in one patch", [](std::vector<Block>& v) { v[14].second = 115; },
         nullptr,
         "byte " + std::to_string(offset_of(good, 14)) +
             ": tones of two sizes in one patch: patch I01"},
        {"empty", [](std::vector<Block>& v) { v.clear(); }, nullptr, "byte 0: no data set"},
    };
    const std::string path = path_of("bad.syx");
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // A fresh copy for each case, since the functions change the list in place.
        std::vector<Block> blocks = good;
        if (d.blocks)
            d.blocks(blocks);
        Bytes bytes = file_of(blocks);
        if (d.bytes)
            d.bytes(bytes);
        bx::put_file(path, bytes);
        // Stands for something left by an earlier read. A refused file must leave the image empty,
        // not half filled or with its old contents.
        Whole.system.size = 9;
        char why[160] = "";
        EXPECT_EQ(read_whole_file(path.c_str(), &Whole, why, sizeof why), -1);
        EXPECT_EQ(std::string(why), d.why);
        EXPECT_EQ(Whole.system.size, 0);
        EXPECT_EQ(Whole.perf[0][0].n, 0);
        EXPECT_FALSE(Whole.patches.slot[0][0].present);
    }
    char why[160];
    // A file that does not exist is told apart from a damaged one, which gives -1.
    EXPECT_EQ(read_whole_file(path_of("none.syx").c_str(), &Whole, why, sizeof why), 1);
}

// A bank file the Library writes with performances after the patches is read
// as a whole-instrument file: restore writes its performances too.
TEST_F(AreaTest, ALibraryBankFileWithPerformancesIsReadAsPartOfTheWhole)
{
    JVType = JV880;
    static bank_set patches;
    static perf_set perfs;
    // Statics keep their contents if the test runs again in the same process, so both sets are
    // emptied before one slot of each is filled.
    memset(&patches, 0, sizeof patches);
    memset(&perfs, 0, sizeof perfs);
    // Internal slot 5. The tones stay zero, as only the size and the common block are filled in
    // here.
    bank_patch& p = patches.slot[BANK_INTERNAL][4];
    p.present = true;
    p.tone_size = 116;
    memset(p.common, 'P', COMMON_SIZE);
    bank_perf& f = perfs.slot[BANK_CARD][15];
    f.present = true;
    f.part_size = 35;
    memset(f.common, 'F', PERF_COMMON_SIZE);
    // Part 1 is filled with ones, part 2 with twos and so on up to 8, so a part's contents tell
    // its number. The fill values, like the letters above, are below 80h and can go out as MIDI
    // data.
    for (int k = 0; k < PERF_PARTS; ++k)
        memset(f.part[k], k + 1, 35);
    const std::string path = path_of("library.syx");
    ASSERT_EQ(write_bank_file_with(path.c_str(), &patches, &perfs), 0);
    EXPECT_TRUE(is_whole_file(path.c_str()));
    EXPECT_FALSE(is_whole_file(path.c_str(), false));  // the Library's lists take it
    char why[160] = "";
    ASSERT_EQ(read_whole_file(path.c_str(), &Whole, why, sizeof why), 0) << why;
    char held[300];
    whole_contents_text(&Whole, held, sizeof held);
    EXPECT_STREQ(held, "1 internal patch, 1 card performance");
    ASSERT_EQ(Whole.perf[BANK_CARD][15].n, 9);
    // The card's top byte 2, slot 16 as 0Fh and part 8 as 1Fh. The last part is checked because it
    // comes out right only if the common block and the seven parts before it took their places.
    EXPECT_EQ(addr_of(Whole.perf[BANK_CARD][15].set[8]), (Bytes{0x02, 0x0F, 0x1F, 0x00}));
    EXPECT_EQ(bytes_of(Whole.perf[BANK_CARD][15].set[8]), Bytes(35, 8));
}
