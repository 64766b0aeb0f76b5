// explore_test.cpp — randomize, mutate and morph keep every value legal for its
// row and model, leave what is locked or out of scope alone, and give the same
// patch for the same seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "jv/jvexplore.h"
#include "settings/settings.h"
#include "support/harness.h"

namespace {

const int Models[] = {JV80, JV880, JV90, JV1000};

int block_of(int n) { return n == 0 ? BLOCK_COMMON : BLOCK_TONE; }

// The default patch with every value brought inside its row's range (it holds 0
// in a few rows that start at 1), so that any change seen is the action's.
patch_image default_image()
{
    reset_default_patch();
    patch_image img;
    image_from_patch(&img, &Default_patch);
    for (int n = 0; n < N_BLOCKS; n++) {
        const param_table& t = param_rows(block_of(n));
        for (int key = 0; key < t.count; key++) {
            const param_row& r = t.rows[key];
            int v = row_value(image_block(img, n), r);
            if (r.size <= 2 && (v < r.min || v > r.max))
                set_row_value(image_block(&img, n), r, v < r.min ? r.min : r.max);
        }
    }
    return img;
}
int tone_at(int key) { return param_rows(BLOCK_TONE).rows[key].offset; }

// Every failure of img against its rows on jvtype, with `before` as the patch it
// came from: a value off its range, a nibble with high bits, a row the model lacks
// or the name changed, the spare byte touched.
std::vector<std::string> faults(const patch_image& img, const patch_image& before, int jvtype)
{
    std::vector<std::string> out;
    for (int n = 0; n < N_BLOCKS; n++) {
        const param_table& t = param_rows(block_of(n));
        const unsigned char* b = image_block(img, n);
        const unsigned char* was = image_block(before, n);
        for (int key = 0; key < t.count; key++) {
            const param_row& r = t.rows[key];
            std::string at = "block " + std::to_string(n) + " row " + std::to_string(key);
            bool same = std::memcmp(b + r.offset, was + r.offset, r.size) == 0;
            if (r.size > 2 || !param_on_model(block_of(n), key, jvtype)) {
                if (!same)
                    out.push_back(at + " changed, but it is the name or off the model");
                continue;
            }
            int v = row_value(b, r);
            if (v < r.min || v > r.max)
                out.push_back(at + " holds " + std::to_string(v));
            if (r.nibbled && (b[r.offset] > 0x0F || b[r.offset + 1] > 0x0F))
                out.push_back(at + " has a nibble above 15");
        }
        if (n > 0 && b[TONE_SIZE] != was[TONE_SIZE])
            out.push_back("the spare byte of tone " + std::to_string(n) + " changed");
    }
    return out;
}

TEST(Explore, TenThousandRandomizationsStayLegalOnEveryModel)
{
    const patch_image start = default_image();
    for (int jvtype : Models) {
        patch_image img = start;
        for (uint64_t seed = 1; seed <= 2500; seed++) {
            explore_scope scope;
            scope.tone = (int)(seed % 5);
            scope.group = (int)(seed / 5 % N_PARAM_GROUPS);
            const patch_image before = img;
            // Each draw starts from the last one, so values far from the
            // default's are randomized and mutated too.
            if (seed % 3 == 0)
                explore_mutate(&img, jvtype, scope, explore_locks{}, (int)(seed % 101), seed);
            else
                explore_randomize(&img, jvtype, scope, explore_locks{}, (int)(seed % 101), seed);
            std::vector<std::string> f = faults(img, before, jvtype);
            ASSERT_TRUE(f.empty()) << "model " << jvtype << " seed " << seed << ": " << f[0];
        }
    }
}

TEST(Explore, RandomizeDrawsEveryValueOfARangeAndNoOther)
{
    // A wide row (the wave number, a nibble pair) and a narrow offset one (the
    // pitch envelope depth, 52..76): both ends are reached, nothing beyond them.
    struct Case {
        int key;
    } cases[] = {{TP_WAVE_NUMBER}, {TP_PENV_DEPTH}, {TP_FILTER_MODE}};
    for (const Case& c : cases) {
        const param_row& r = param_rows(BLOCK_TONE).rows[c.key];
        std::vector<int> seen(256, 0);
        for (uint64_t seed = 0; seed < 4000; seed++) {
            patch_image img = default_image();
            explore_randomize(&img, JV1000, explore_scope{1, 0}, explore_locks{}, 100, seed);
            seen[row_value(img.b[1], r)]++;
        }
        for (int v = 0; v < 256; v++) {
            bool legal = v >= r.min && v <= r.max;
            EXPECT_EQ(legal, seen[v] > 0) << "row " << c.key << " value " << v;
        }
    }
}

TEST(Explore, ScopeAndLocksKeepEverythingElse)
{
    struct Case {
        const char* what;
        explore_scope scope;
        bool use_default_locks;
        int lock_group;      // besides, or GROUP_NONE
        bool changes;        // whether anything is left to change
        const char* params;  // single parameters locked besides
    } cases[] = {
        {"tone 3 only", {3, GROUP_NONE}, false, GROUP_NONE, true, ""},
        {"the filter group", {0, GROUP_FILTER}, false, GROUP_NONE, true, ""},
        {"the default locks", {0, GROUP_NONE}, true, GROUP_NONE, true, ""},
        {"the envelopes locked", {0, GROUP_NONE}, false, GROUP_ENVELOPES, true, ""},
        {"levels of tone 2, levels locked", {2, GROUP_LEVELS}, false, GROUP_LEVELS, false, ""},
        {"single parameters",
         {0, GROUP_NONE},
         false,
         GROUP_NONE,
         true,
         "tone2:74 tone4:0x02 common:18 tone:92"},
        {"tone 2's filter, its cutoff locked",
         {2, GROUP_FILTER},
         false,
         GROUP_NONE,
         true,
         "tone2:74,tone1:75"},
    };
    const patch_image a = default_image();
    patch_image b = a;
    explore_randomize(&b, JV1000, explore_scope{}, explore_locks{}, 100, 99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        explore_locks locks = c.use_default_locks ? default_locks() : explore_locks{};
        lock_group(&locks, c.lock_group);
        ASSERT_TRUE(lock_parameters(&locks, c.params, nullptr));
        auto reached = [&](int n, int key) {
            const param_row& r = param_rows(block_of(n)).rows[key];
            bool locked =
                n == 0 ? locks.common[key] : locks.tone[key] || locks.one_tone[n - 1][key];
            return r.size <= 2 && !locked && (c.scope.tone == 0 || c.scope.tone == n) &&
                   (c.scope.group == GROUP_NONE || c.scope.group == r.group);
        };
        for (int action = 0; action < 3; action++) {
            patch_image img = a;
            if (action == 0)
                explore_randomize(&img, JV1000, c.scope, locks, 100, 7);
            else if (action == 1)
                explore_mutate(&img, JV1000, c.scope, locks, 100, 7);
            else
                explore_morph(&img, a, b, 100, JV1000, c.scope, locks);
            int changed = 0;
            for (int n = 0; n < N_BLOCKS; n++) {
                const param_table& t = param_rows(block_of(n));
                for (int key = 0; key < t.count; key++) {
                    const param_row& r = t.rows[key];
                    bool same =
                        row_value(image_block(img, n), r) == row_value(image_block(a, n), r);
                    if (!reached(n, key)) {
                        EXPECT_TRUE(same)
                            << "action " << action << " block " << n << " row " << key;
                    }
                    changed += same ? 0 : 1;
                }
            }
            EXPECT_EQ(c.changes, changed > 0) << "action " << action;
        }
    }
    // What a single lock names: the row holding the byte, in its tone or all.
    explore_locks one;
    ASSERT_TRUE(lock_parameters(&one, "tone3:2, common:0x12\ttone:74", nullptr));
    EXPECT_TRUE(one.one_tone[2][TP_WAVE_NUMBER]) << "the second byte of a nibble pair";
    EXPECT_FALSE(one.one_tone[1][TP_WAVE_NUMBER] || one.tone[TP_WAVE_NUMBER]);
    EXPECT_TRUE(one.common[PC_CHORUS_LEVEL]);
    EXPECT_TRUE(one.tone[TP_CUTOFF]);
    std::string bad;
    explore_locks before = one;
    EXPECT_FALSE(lock_parameters(&one, "tone1:74 tone0:74", &bad));
    EXPECT_EQ(bad, "tone0:74");
    EXPECT_EQ(std::memcmp(&one, &before, sizeof one), 0) << "nothing of a refused list";
    for (const char* refused : {"common:0", "common:11", "tone:128", "tone5:1", "tone1", "pan:1",
                                "tone1:x", "tone1:0x", "tone1:-1", "common:18junk"})
        EXPECT_FALSE(lock_parameter(&one, refused)) << refused;

    // The defaults: every tone's wave and level and the patch level.
    explore_locks d = default_locks();
    EXPECT_TRUE(d.tone[TP_WAVE_GROUP] && d.tone[TP_WAVE_NUMBER] && d.tone[TP_LEVEL] &&
                d.common[PC_LEVEL]);
    EXPECT_FALSE(d.tone[TP_CUTOFF] || d.tone[TP_PAN] || d.common[PC_PAN]);
}

TEST(Explore, MutateStepsAtMostAQuarterOfTheRangeTimesTheAmount)
{
    const patch_image a = default_image();
    for (int amount : {0, 10, 50, 100}) {
        int moved = 0;
        for (uint64_t seed = 0; seed < 200; seed++) {
            patch_image img = a;
            explore_mutate(&img, JV1000, explore_scope{}, explore_locks{}, amount, seed);
            for (int n = 0; n < N_BLOCKS; n++) {
                const param_table& t = param_rows(block_of(n));
                for (int key = 0; key < t.count; key++) {
                    const param_row& r = t.rows[key];
                    int step = std::abs(row_value(image_block(img, n), r) -
                                        row_value(image_block(a, n), r));
                    EXPECT_LE(step * 400, amount * (r.max - r.min))
                        << "amount " << amount << " block " << n << " row " << key;
                    moved += step != 0 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(amount == 0, moved == 0) << "amount " << amount;
    }
}

TEST(Explore, MorphEndsAtEachPatchAndRunsBetweenThem)
{
    const patch_image a = default_image();
    patch_image b = a;
    explore_randomize(&b, JV1000, explore_scope{}, explore_locks{}, 100, 2027);
    std::memcpy(b.b[0], "Other Name  ", 12);
    patch_image m;
    explore_morph(&m, a, b, 0, JV1000, explore_scope{}, explore_locks{});
    EXPECT_EQ(0, std::memcmp(&m, &a, sizeof m));
    explore_morph(&m, a, b, 100, JV1000, explore_scope{}, explore_locks{});
    patch_image b_named_a = b;
    std::memcpy(b_named_a.b[0], a.b[0], 12);
    b_named_a.b[1][TONE_SIZE] = a.b[1][TONE_SIZE];
    EXPECT_EQ(0, std::memcmp(&m, &b_named_a, sizeof m)) << "all of b but a's name";

    for (int at : {1, 49, 50, 99}) {
        explore_morph(&m, a, b, at, JV1000, explore_scope{}, explore_locks{});
        for (int n = 0; n < N_BLOCKS; n++) {
            const param_table& t = param_rows(block_of(n));
            for (int key = 0; key < t.count; key++) {
                const param_row& r = t.rows[key];
                if (r.size > 2)
                    continue;
                int va = row_value(image_block(a, n), r), vb = row_value(image_block(b, n), r);
                int v = row_value(image_block(m, n), r);
                if (r.values == VALUES_NAMED)
                    EXPECT_EQ(at < 50 ? va : vb, v)
                        << "at " << at << " block " << n << " row " << key;
                else
                    EXPECT_TRUE(v >= std::min(va, vb) && v <= std::max(va, vb))
                        << "at " << at << " block " << n << " row " << key << ": " << v;
            }
        }
    }
    // Halfway rounds: 0 and 127 meet at 64, and the wave (named) is b's.
    patch_image x = a, y = a;
    x.b[1][tone_at(TP_CUTOFF)] = 0;
    y.b[1][tone_at(TP_CUTOFF)] = 127;
    y.b[1][tone_at(TP_FILTER_MODE)] = 2;
    x.b[1][tone_at(TP_FILTER_MODE)] = 0;
    explore_morph(&m, x, y, 50, JV1000, explore_scope{}, explore_locks{});
    EXPECT_EQ(64, m.b[1][tone_at(TP_CUTOFF)]);
    EXPECT_EQ(2, m.b[1][tone_at(TP_FILTER_MODE)]);
}

TEST(Explore, SameSeedSamePatchAndAnotherSeedAnother)
{
    const patch_image a = default_image();
    patch_image p = a, q = a, r = a;
    EXPECT_EQ(41u, explore_randomize(&p, JV880, explore_scope{}, default_locks(), 60, 41));
    explore_randomize(&q, JV880, explore_scope{}, default_locks(), 60, 41);
    explore_randomize(&r, JV880, explore_scope{}, default_locks(), 60, 42);
    EXPECT_EQ(0, std::memcmp(&p, &q, sizeof p));
    EXPECT_NE(0, std::memcmp(&p, &r, sizeof p));
    // The generator's first draws, pinned: a change of it changes every stored seed.
    explore_random g{0};
    EXPECT_EQ(0xE220A8397B1DCDAFull, g.next());
    EXPECT_EQ(0x6E789E6AA1B965F4ull, g.next());
}

// The ranges come from the rows in use: a copy with a narrower cutoff is obeyed.
TEST(Explore, RangesAreTheRowsInUse)
{
    const param_table& program = param_rows(BLOCK_TONE);
    std::vector<param_row> rows(program.rows, program.rows + program.count);
    rows[TP_CUTOFF].min = 10;
    rows[TP_CUTOFF].max = 20;
    rows[TP_RESONANCE].group = GROUP_WAVE;
    param_table copy = {rows.data(), (int)rows.size()};
    param_rows_use(BLOCK_TONE, &copy);
    const patch_image a = default_image();
    for (uint64_t seed = 0; seed < 200; seed++) {
        patch_image img = a;
        explore_randomize(&img, JV1000, explore_scope{}, default_locks(), 100, seed);
        int v = img.b[2][tone_at(TP_CUTOFF)];
        EXPECT_TRUE(v >= 10 && v <= 20) << v;
        EXPECT_EQ(a.b[2][tone_at(TP_RESONANCE)], img.b[2][tone_at(TP_RESONANCE)])
            << "locked with the wave group it was moved to";
    }
    param_rows_use(BLOCK_TONE, nullptr);
}

TEST(Explore, GroupNames)
{
    EXPECT_EQ(GROUP_FILTER, group_named("filter"));
    EXPECT_EQ(GROUP_LFOS, group_named("LFOs"));
    EXPECT_EQ(GROUP_WAVE, group_named("wave"));
    EXPECT_EQ(-1, group_named(""));
    EXPECT_EQ(-1, group_named("waves"));
}

}  // namespace
