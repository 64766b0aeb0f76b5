// area_file_test.cpp — performance, rhythm-set and system files: written as
// the map lays the data sets out, read back, and refused whole when damaged.
#include <functional>
#include <ostream>

#include "areas/area_fixture.h"
#include "jv/jvareafile.h"

using namespace ax;

namespace {

// Builds files of data sets from block lists and checks that reading and writing them keeps each
// byte. The lists come from perf, rhythm and with_patches; file_of turns a list into messages,
// which go to a temp file, through read_area_file into an image and out again through
// write_area_file. The tests share the two images, so a check on one must follow the read that
// filled it. The later tests feed in damaged files and unusual part sizes, where a refused file
// gives -1 and one that does not exist gives 1.
area_image Image, Back;

// The data sets of an area written from the map, with a pattern per block.
struct FileCase {
    const char* what;
    int kind;
    // The order here is the order in the file, and it matters: a file with two parts swapped is
    // refused.
    std::vector<std::pair<Bytes, int>> blocks;  // address (highest first), size
    // A block takes its size plus 11 bytes: five of header, four of address, the checksum and the
    // end byte. A JV-880 performance is (31 + 11) + 8 * (35 + 11) = 410.
    size_t file_size;                           // from the map
};
// gtest finds this by argument-dependent lookup, so it has to stay in FileCase's namespace;
// without it a failure would print the struct's raw bytes.
inline void PrintTo(const FileCase& c, std::ostream* os) { *os << c.what; }

// The first two address bytes choose the performance: 0, 0 is the temporary one, 1, 2 is I03 and
// 2, 15 is C16. The common block comes first, then the parts at 18h to 1Fh in the third byte.
std::vector<std::pair<Bytes, int>> perf(uint8_t top, uint8_t second, int part)
{
    std::vector<std::pair<Bytes, int>> v = {{{top, second, 0x10, 0}, 31}};
    for (int p = 0; p < 8; ++p)
        v.push_back({{top, second, (uint8_t)(0x18 + p), 0}, part});
    return v;
}

// Adds a common block and four tones for each of seven patches, 35 blocks in all. Their top byte
// is 0 whatever performance v holds, which the case of patches after a slot relies on.
std::vector<std::pair<Bytes, int>> with_patches(std::vector<std::pair<Bytes, int>> v, int tone)
{
    for (int p = 0; p < 7; ++p) {
        v.push_back({{0, (uint8_t)p, 0x20, 0}, 34});
        for (int t = 0; t < 4; ++t)
            v.push_back({{0, (uint8_t)p, (uint8_t)(0x28 + t), 0}, tone});
    }
    return v;
}

// One block per note, 61 of them, with the third address byte running from 40h to 7Ch.
std::vector<std::pair<Bytes, int>> rhythm(uint8_t top, uint8_t second, int note)
{
    std::vector<std::pair<Bytes, int>> v;
    for (int k = 0; k < 61; ++k)
        v.push_back({{top, second, (uint8_t)(0x40 + k), 0}, note});
    return v;
}

// clang-format off
const FileCase Files[] = {
    {"JV-880 performance", AREA_KIND_PERFORMANCE, perf(0, 0, 35), 410},
    {"JV-80 performance", AREA_KIND_PERFORMANCE, perf(0, 0, 34), 402},
    {"JV-880 performance I03", AREA_KIND_PERFORMANCE, perf(1, 2, 35), 410},
    {"JV-80 performance C16", AREA_KIND_PERFORMANCE, perf(2, 15, 34), 402},
    {"JV-880 performance with patches", AREA_KIND_PERFORMANCE, with_patches(perf(0, 0, 35), 116),
     410 + 7 * 553},
    {"JV-80 performance with patches", AREA_KIND_PERFORMANCE, with_patches(perf(0, 0, 34), 115),
     402 + 7 * 549},
    {"JV-880 rhythm set", AREA_KIND_RHYTHM, rhythm(0, 7, 52), 3843},
    {"JV-80 rhythm set", AREA_KIND_RHYTHM, rhythm(0, 7, 51), 3782},
    {"JV-880 card rhythm set", AREA_KIND_RHYTHM, rhythm(2, 0x7F, 52), 3843},
    {"JV-880 system", AREA_KIND_SYSTEM, {{{0, 0, 0, 0}, 144}}, 155},
    {"JV-80 system", AREA_KIND_SYSTEM, {{{0, 0, 0, 0}, 33}}, 44},
};
// clang-format on

Bytes file_of(const FileCase& c, uint8_t dev = 0x10)
{
    Bytes f;
    // The seed moves on with each block, so neighbours differ and a part stored in the wrong place
    // shows up in the comparison. Block 1 starts 7, 10, 13 and block 2 starts 14, 17, 20; the mask
    // keeps data bytes below 80h, as MIDI requires.
    int seed = 1;
    for (const auto& [addr, size] : c.blocks) {
        Bytes d(size);
        for (int i = 0; i < size; ++i)
            d[i] = (uint8_t)((seed * 7 + i * 3) & 0x7F);
        ++seed;
        Bytes m = harness::data_set(dev, addr, d);
        f.insert(f.end(), m.begin(), m.end());
    }
    return f;
}

}  // namespace

class AreaFile : public AreaTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(AreaFile, ReadThenWrittenGivesTheSameBytes)
{
    const FileCase& c = GetParam();
    const Bytes bytes = file_of(c);
    // Checks the test's own builder against the map's total before the reader is judged by its
    // output.
    ASSERT_EQ(bytes.size(), c.file_size);
    const std::string in = harness::temp_dir() + "/in.syx", out = harness::temp_dir() + "/out.syx";
    bx::put_file(in, bytes);
    bool patches = false;
    ASSERT_EQ(read_area_file(in.c_str(), c.kind, &Image, &patches), 0);
    EXPECT_EQ(Image.n, (int)c.blocks.size());
    // Only a performance with its patches has 44 blocks: 9 + 7 * 5. A plain performance has 9, a
    // rhythm set 61 and the system 1.
    EXPECT_EQ(patches, c.blocks.size() == 44);
    ASSERT_EQ(write_area_file(out.c_str(), &Image), 0);
    EXPECT_EQ(bx::file_bytes(out), bytes);

    // Another unit's file is read the same; it is written for this one.
    bx::put_file(in, file_of(c, 0x1F));
    // The result is compared with the bytes made for device 10h, so the 1Fh in the input must not
    // survive the round trip.
    ASSERT_EQ(read_area_file(in.c_str(), c.kind, &Back, &patches), 0);
    ASSERT_EQ(write_area_file(out.c_str(), &Back), 0);
    EXPECT_EQ(bx::file_bytes(out), bytes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AreaFile, ::testing::ValuesIn(Files));

TEST_F(AreaTest, DamagedFilesAreRefusedWhole)
{
    const FileCase& perf880 = Files[0];
    const Bytes good = file_of(perf880);
    // Whole message lengths, 35 + 11 and 31 + 11. The first part therefore begins at byte 42.
    const size_t part = 46, common = 42;
    struct Damage {
        const char* what;
        Bytes bytes;
        int kind;
    };
    std::vector<Damage> cases;
    // Each case damages its own copy of the good file, so one fault never carries over into the
    // next.
    auto with = [&](const char* what, std::function<void(Bytes&)> f,
                    int kind = AREA_KIND_PERFORMANCE) {
        Bytes b = good;
        f(b);
        cases.push_back({what, b, kind});
    };
    with("cut short by a byte", [](Bytes& b) { b.pop_back(); });
    // Byte 86, the last but one of part 1's message; the end byte follows it.
    with("a checksum wrong", [&](Bytes& b) { b[common + part - 2] ^= 1; });
    with("a data byte with its top bit", [&](Bytes& b) { b[common + 12] = 0x80; });
    with("the last part missing", [&](Bytes& b) { b.resize(b.size() - part); });
    with("a part twice",
         [&](Bytes& b) { b.insert(b.end(), b.begin() + common, b.begin() + common + part); });
    // Both messages stay whole with good checksums, so only their order can give them away.
    with("two parts swapped", [&](Bytes& b) {
        Bytes p1(b.begin() + common, b.begin() + common + part);
        std::copy(b.begin() + common + part, b.begin() + common + 2 * part, b.begin() + common);
        std::copy(p1.begin(), p1.end(), b.begin() + common + part);
    });
    with(
        "a performance read as a rhythm set", [](Bytes&) {}, AREA_KIND_RHYTHM);
    with(
        "a performance read as the system", [](Bytes&) {}, AREA_KIND_SYSTEM);
    with("another model", [](Bytes& b) { b[3] = 0x42; });
    with("a request in it", [](Bytes& b) { b[4] = 0x11; });
    with("junk after it", [](Bytes& b) { b.push_back(0x00); });
    // Parts of two models' sizes.
    {
        // Puts the JV-80's last part, 45 bytes, over the start of the JV-880's last one, 46 bytes,
        // and drops the byte left over. The message is sound by itself; it is its 34 data bytes
        // beside the 35 of the other parts that must be refused.
        Bytes b = file_of(Files[0]);
        Bytes jv80 = file_of(Files[1]);
        std::copy(jv80.end() - 45, jv80.end(), b.end() - 46);
        b.pop_back();
        cases.push_back({"parts of two sizes", b, AREA_KIND_PERFORMANCE});
    }
    // A slot's performance cannot carry part patches.
    {
        FileCase c = {"", AREA_KIND_PERFORMANCE, with_patches(perf(1, 0, 35), 116), 0};
        cases.push_back({"part patches after a slot", file_of(c), AREA_KIND_PERFORMANCE});
    }
    cases.push_back({"empty", {}, AREA_KIND_SYSTEM});
    // A rhythm set at a performance's slot address.
    cases.push_back({"rhythm at 01 05", file_of({"", AREA_KIND_RHYTHM, rhythm(1, 5, 52), 0}),
                     AREA_KIND_RHYTHM});

    const std::string path = harness::temp_dir() + "/bad.syx";
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        bx::put_file(path, d.bytes);
        // Both results start out wrong on purpose, so the checks below prove that a refusal resets
        // them rather than leaving them alone.
        bool patches = true;
        Image.n = 7;
        EXPECT_EQ(read_area_file(path.c_str(), d.kind, &Image, &patches), -1);
        EXPECT_EQ(Image.n, 0);
        EXPECT_FALSE(patches);
    }
    bool patches = false;
    EXPECT_EQ(read_area_file((harness::temp_dir() + "/none.syx").c_str(), AREA_KIND_SYSTEM, &Image,
                             &patches),
              1);
}

// A JV-90's or JV-1000's areas are kept as they came: their files are read
// back at whatever block size they hold, one size per kind of block; on the
// models whose layouts are known, only their sizes are taken.
TEST_F(AreaTest, UnknownLayoutsFilesAreReadAsTheyCame)
{
    // A part size that is neither the JV-80's 34 nor the JV-880's 35.
    const FileCase c37 = {"", AREA_KIND_PERFORMANCE, perf(0, 0, 37), 0};
    const std::string path = harness::temp_dir() + "/jv90.syx";
    bx::put_file(path, file_of(c37));
    bool patches = false;
    for (short model : {JV80, JV880}) {
        JVType = model;
        EXPECT_EQ(read_area_file(path.c_str(), AREA_KIND_PERFORMANCE, &Image, &patches), -1);
    }
    for (short model : {JV90, JV1000}) {
        JVType = model;
        ASSERT_EQ(read_area_file(path.c_str(), AREA_KIND_PERFORMANCE, &Image, &patches), 0);
        // Set 0 is the common block, so set 8 is the last part.
        EXPECT_EQ(Image.set[8].size, 37);
        // Still one size for every part.
        FileCase mixed = c37;
        // Index 5 is part 5, as the common block is at 0. One part of 36 bytes among seven of 37
        // is enough for a refusal, even on these models.
        mixed.blocks[5].second = 36;
        const std::string bad = harness::temp_dir() + "/mixed.syx";
        bx::put_file(bad, file_of(mixed));
        EXPECT_EQ(read_area_file(bad.c_str(), AREA_KIND_PERFORMANCE, &Image, &patches), -1);
    }
}
