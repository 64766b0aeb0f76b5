// sim_bank_test.cpp — the simulated instrument's memory banks: slot addresses,
// whole-patch requests, the card, the memory protect and the write gap.
#include <gtest/gtest.h>

#include <cstring>

#include "simutil.h"

using namespace simutil;

namespace {

std::string slot_addr(int bank, int slot, int block)
{
    static const int mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    char buf[16];
    snprintf(buf, sizeof buf, "%02X %02X %02X 00", bank, 0x40 + slot - 1, mid[block]);
    return buf;
}

bytes name_of(const bytes& common_reply)
{
    return bytes(common_reply.begin() + 9, common_reply.begin() + 21);
}

bytes text(const char* t) { return bytes(t, t + strlen(t)); }

}  // namespace

struct ModelSize {
    jvsim_model model;
    size_t tone_reply;  // 11 framing bytes and the tone
};

class BankRequest : public ::testing::TestWithParam<ModelSize> {};

// One request for the whole patch: five data sets, each at its block's address
// and of the model's size, holding the slot's own bytes.
TEST_P(BankRequest, OneRequestReadsTheWholeSlotAsFiveDataSets)
{
    const ModelSize c = GetParam();
    auto s = make(c.model);
    jvsim_set_card(s.get(), true);
    struct {
        int bank, slot;
        const char* name;
    } cases[] = {{1, 1, "Internal 01 "},
                 {1, 64, "Internal 64 "},
                 {2, 1, "Card     01 "},
                 {2, 17, "Card     17 "}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto r = send(s.get(), request(0x10, slot_addr(k.bank, k.slot, 0), "00 00 0C 00"));
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[0].size(), 45u);
        EXPECT_EQ(name_of(r[0]), text(k.name));
        for (int b = 0; b < 5; b++) {
            EXPECT_EQ(hex(bytes(r[b].begin() + 5, r[b].begin() + 9)), slot_addr(k.bank, k.slot, b));
            EXPECT_TRUE(checksum_ok(r[b]));
            if (b > 0) {
                EXPECT_EQ(r[b].size(), c.tone_reply);
            }
        }
        bytes dumped = jvsim_dump_slot(s.get(), k.bank, k.slot);
        bytes joined;
        for (const auto& m : r)
            joined.insert(joined.end(), m.begin(), m.end());
        EXPECT_EQ(joined, dumped);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, BankRequest,
                         ::testing::Values(ModelSize{JVSIM_JV80, 126}, ModelSize{JVSIM_JV880, 127},
                                           ModelSize{JVSIM_JV90, 128},
                                           ModelSize{JVSIM_JV1000, 128}));

TEST(SimBanks, NoCardNoAnswerAndWritesToTheCardChangeNothing)
{
    auto s = make(JVSIM_JV880);
    EXPECT_TRUE(send(s.get(), request(0x10, slot_addr(2, 1, 0), "00 00 0C 00")).empty());
    bytes before(jvsim_slot_common(s.get(), 2, 1), jvsim_slot_common(s.get(), 2, 1) + 34);
    send(s.get(), data_set(0x10, slot_addr(2, 1, 0), text("Overwritten!")));
    jvsim_set_card(s.get(), true);
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 2, 1), jvsim_slot_common(s.get(), 2, 1) + 34),
              before);
    EXPECT_EQ(send(s.get(), request(0x10, slot_addr(2, 1, 0), "00 00 0C 00")).size(), 5u);
    // Only the internal bank is dumped while no card is in.
    jvsim_set_card(s.get(), false);
    EXPECT_EQ(jvsim_dump_banks(s.get()).size(), 64u * (45 + 4 * 127));
    jvsim_set_card(s.get(), true);
    EXPECT_EQ(jvsim_dump_banks(s.get()).size(), 128u * (45 + 4 * 127));
}

// Writes to a slot land in that slot only; the temporary patch is another memory.
TEST(SimBanks, AWriteToASlotChangesThatSlotOnly)
{
    auto s = make(JVSIM_JV880);
    bytes temp = jvsim_dump_syx(s.get());
    bytes other = jvsim_dump_slot(s.get(), 1, 18);
    send(s.get(), data_set(0x10, slot_addr(1, 17, 0), text("My Strings  ")));
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 1, 17), jvsim_slot_common(s.get(), 1, 17) + 12),
              text("My Strings  "));
    EXPECT_EQ(jvsim_dump_syx(s.get()), temp);
    EXPECT_EQ(jvsim_dump_slot(s.get(), 1, 18), other);
}

TEST(SimBanks, MemoryProtectDropsInternalWritesUnlessTheOptionSaysOtherwise)
{
    struct {
        bool drops;
        const char* expect;
    } cases[] = {{true, "Internal 05 "}, {false, "Protected?  "}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.drops);
        auto s = make(JVSIM_JV880);
        jvsim_set_card(s.get(), true);
        jvsim_options o;
        o.protect_drops = k.drops;
        o.write_gap_ms = 0;  // two writes back to back here; the gap has a test of its own
        jvsim_set_options(s.get(), o);
        jvsim_set_protect(s.get(), true);
        send(s.get(), data_set(0x10, slot_addr(1, 5, 0), text("Protected?  ")));
        EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 1, 5), jvsim_slot_common(s.get(), 1, 5) + 12),
                  text(k.expect));
        // The card has no protect of its own here.
        send(s.get(), data_set(0x10, slot_addr(2, 5, 0), text("On the card ")));
        EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 2, 5), jvsim_slot_common(s.get(), 2, 5) + 12),
                  text("On the card "));
    }
}

// Data sets for the banks need 20 ms from the end of one to the start of the
// next; one sooner is dropped. The temporary patch has no such rule.
TEST(SimBanks, ABankWriteSoonerThanTheGapIsDroppedTemporaryWritesAreNot)
{
    auto s = make(JVSIM_JV880);
    const int64_t t0 = 1'000'000'000;
    std::vector<bytes> none;
    struct {
        const char* addr;
        const char* name;
        int64_t start_ms;
        bool taken;
    } cases[] = {
        {"01 40 20 00", "First       ", 0, true},
        {"01 41 20 00", "Too soon    ", 19, false},  // 19 ms after the first ended
        {"00 08 20 00", "Temporary   ", 20, true},   // the temporary patch takes it at once
        {"01 42 20 00", "In time     ", 21, true},  // 21 ms after the first: the drop did not count
        {"01 43 20 00", "Also in time", 41, true},
    };
    for (const auto& k : cases) {
        bytes m = data_set(0x10, k.addr, text(k.name));
        int64_t start = t0 + k.start_ms * 1000;
        jvsim_receive_timed(s.get(), m.data(), m.size(), &none, start, start);
    }
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 1, 1), jvsim_slot_common(s.get(), 1, 1) + 12),
              text("First       "));
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 1, 2), jvsim_slot_common(s.get(), 1, 2) + 12),
              text("Internal 02 "));
    EXPECT_EQ(bytes(jvsim_common(s.get()), jvsim_common(s.get()) + 12), text("Temporary   "));
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 1, 3), jvsim_slot_common(s.get(), 1, 3) + 12),
              text("In time     "));
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 1, 4), jvsim_slot_common(s.get(), 1, 4) + 12),
              text("Also in time"));
}

TEST(SimBanks, ACardFileFillsTheCardAndABadOneChangesNothing)
{
    auto s = make(JVSIM_JV880);
    bytes file = data_set(0x10, slot_addr(2, 3, 0), text("From a file "));
    bytes internal_addr = data_set(0x10, slot_addr(1, 4, 0), text("Was internal"));
    file.insert(file.end(), internal_addr.begin(), internal_addr.end());
    ASSERT_TRUE(jvsim_load_card(s.get(), file.data(), file.size()));
    EXPECT_TRUE(jvsim_has_card(s.get()));
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 2, 3), jvsim_slot_common(s.get(), 2, 3) + 12),
              text("From a file "));
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 2, 4), jvsim_slot_common(s.get(), 2, 4) + 12),
              text("Was internal"));
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 1, 4), jvsim_slot_common(s.get(), 1, 4) + 12),
              text("Internal 04 "));

    bytes bad = data_set(0x10, slot_addr(2, 5, 0), text("Half a file "));
    bytes temp = data_set(0x10, "00 08 20 00", text("Temporary   "));
    bad.insert(bad.end(), temp.begin(), temp.end());
    EXPECT_FALSE(jvsim_load_card(s.get(), bad.data(), bad.size()));
    EXPECT_EQ(bytes(jvsim_slot_common(s.get(), 2, 5), jvsim_slot_common(s.get(), 2, 5) + 12),
              text("Card     05 "));
}
