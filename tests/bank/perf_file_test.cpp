// perf_file_test.cpp — bank files holding performances: each model's part
// size, the last of a slot kept, and what is not a whole performance (a part
// missing, parts of two sizes, a common of no known size, the temporary
// performance) left out; a file of performances alone is no patch file.
#include "bank/bank_fixture.h"

using namespace bx;

namespace {

bank_file File;

std::vector<Bytes> perf_sets(uint8_t top, uint8_t slot, const char* name, int seed, int part = 35)
{
    std::vector<Bytes> out;
    for (int b = 0; b <= 8; ++b) {
        Bytes d = fx::pattern(b, b == 0 ? 31 : part, seed);
        if (b == 0)
            for (int i = 0; i < 12; ++i)
                d[i] = (uint8_t)name[i];
        out.push_back(fx::data_set(0x10, {top, slot, (uint8_t)(b == 0 ? 0x10 : 0x17 + b), 0}, d));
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

std::string name_of(const bank_perf& p) { return std::string((const char*)p.common, 12); }

}  // namespace

struct PerfShape {
    const char* what;
    std::vector<Bytes> messages;
    int any_result;  // read_bank_file_any
    int internal, card, incomplete;
    const char* name;  // of I01 (or C16 for the card case), "" when none
    int part_size;
};

TEST(PerfBankFile, WholePerformancesAreTakenAndTheRestLeftOut)
{
    auto with = [](std::vector<Bytes> v, auto change) {
        change(v);
        return v;
    };
    const std::vector<PerfShape> cases = {
        {"JV-880", perf_sets(1, 0, "Perf A      ", 1), 0, 1, 0, 0, "Perf A      ", 35},
        {"JV-80", perf_sets(1, 0, "Perf B      ", 2, 34), 0, 1, 0, 0, "Perf B      ", 34},
        {"card slot 16", perf_sets(2, 15, "Perf C      ", 3), 0, 0, 1, 0, "Perf C      ", 35},
        {"the last of a slot",
         with(perf_sets(1, 0, "First       ", 4),
              [](std::vector<Bytes>& v) {
                  for (const Bytes& m : perf_sets(1, 0, "Second      ", 5))
                      v.push_back(m);
              }),
         0, 1, 0, 0, "Second      ", 35},
        {"a part missing",
         with(perf_sets(1, 0, "Gap         ", 6),
              [](std::vector<Bytes>& v) { v.erase(v.begin() + 5); }),
         3, 0, 0, 1, "", 0},
        {"parts of two sizes",
         with(perf_sets(1, 0, "Mixed       ", 7),
              [](std::vector<Bytes>& v) { v[8] = perf_sets(1, 0, "Mixed       ", 7, 34)[8]; }),
         3, 0, 0, 1, "", 0},
        {"a common of no known size",
         with(perf_sets(1, 0, "Short       ", 8),
              [](std::vector<Bytes>& v) {
                  v[0] = fx::data_set(0x10, {1, 0, 0x10, 0}, fx::pattern(0, 30, 8));
              }),
         3, 0, 0, 1, "", 0},
        {"the temporary performance", perf_sets(0, 0, "Temporary   ", 9), 3, 0, 0, 0, "", 0},
    };
    for (const PerfShape& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = harness::temp_dir() + "/perf.syx";
        put_file(path, join(c.messages));
        // Performances alone are no patch file: the patch readers refuse them as before.
        EXPECT_EQ(read_bank_file(path.c_str(), &File), 3);
        ASSERT_EQ(read_bank_file_any(path.c_str(), &File), c.any_result);
        if (c.any_result != 0)
            continue;
        EXPECT_EQ(File.n_perf_internal, c.internal);
        EXPECT_EQ(File.n_perf_card, c.card);
        EXPECT_EQ(File.n_incomplete, c.incomplete);
        EXPECT_EQ(File.n_patches, 0);
        const bank_perf& p = File.perfs.slot[c.card ? BANK_CARD : BANK_INTERNAL][c.card ? 15 : 0];
        ASSERT_TRUE(p.present);
        EXPECT_EQ(name_of(p), c.name);
        EXPECT_EQ(p.part_size, c.part_size);
        // The bytes of each part land in the part.
        const Bytes& last = c.messages[c.messages.size() - 1];
        EXPECT_EQ(Bytes(p.part[7], p.part[7] + p.part_size),
                  Bytes(last.begin() + 9, last.end() - 2));
    }
}

// A file of patches with a performance among them: the patches are read as
// before, the performance beside them, and written back in the file's order
// (patches first) the bytes are the same.
TEST(PerfBankFile, PatchesAndPerformancesTogetherWriteBackTheSame)
{
    std::vector<Bytes> ms;
    const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    for (int b = 0; b < 5; ++b)
        ms.push_back(
            fx::data_set(0x10, {1, 0x43, mid[b], 0}, fx::pattern(b, b == 0 ? 34 : 116, 3)));
    for (const Bytes& m : perf_sets(1, 9, "Beside      ", 4))
        ms.push_back(m);
    const std::string path = harness::temp_dir() + "/mixed.syx";
    put_file(path, join(ms));
    ASSERT_EQ(read_bank_file(path.c_str(), &File), 0);
    EXPECT_EQ(File.n_internal, 1);
    EXPECT_EQ(File.n_perf_internal, 1);
    char report[300];
    bank_file_report(&File, "mixed.syx", report, sizeof report);
    EXPECT_STREQ(report,
                 "1 internal, 0 card, 0 temporary patches and 1 internal, 0 card performances "
                 "read from mixed.syx");
    const std::string out = harness::temp_dir() + "/out.syx";
    ASSERT_EQ(write_bank_file_with(out.c_str(), &File.set, &File.perfs), 0);
    EXPECT_EQ(file_bytes(out), join(ms));
}
