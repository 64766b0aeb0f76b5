// sim_areas_test.cpp — the simulated instrument's system area, performances,
// part patches and rhythm sets: what one request gets back, what data sets
// change, the mode byte and its pause, the whole-memory dump and the blank start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "simutil.h"

using namespace simutil;

namespace {

// "aa bb cc dd" with the third byte moved on by `step`.
std::string addr_plus(const std::string& addr, int step)
{
    // Adds to the third byte alone and carries nothing into the second, so callers must stay
    // within 7Fh. The longest run here, a rhythm set, goes from 40h by 60 steps to 7Ch.
    bytes a = hex(addr);
    a[2] = (uint8_t)(a[2] + step);
    return hex(a);
}

// The address follows F0, 41, device, 46 and the command, so it is bytes 5 to 8. The message must
// have at least nine bytes.
std::string addr_of(const bytes& msg) { return hex(bytes(msg.begin() + 5, msg.begin() + 9)); }
// What lies between the address and the closing checksum and F7. A message shorter than eleven
// bytes would give a reversed range.
bytes data_of(const bytes& msg) { return bytes(msg.begin() + 9, msg.end() - 2); }
// The characters without the terminating zero, to compare with the data of a reply.
bytes text(const char* t) { return bytes(t, t + strlen(t)); }

// The data sets of a dump, one by one.
std::vector<bytes> split(const bytes& dump)
{
    std::vector<bytes> out;
    size_t from = 0;
    // F7 can serve as the divider because data bytes in SysEx stay below 80h. Bytes after the last
    // F7 would be left out of the result.
    for (size_t i = 0; i < dump.size(); i++)
        if (dump[i] == 0xF7) {
            out.emplace_back(dump.begin() + from, dump.begin() + i + 1);
            from = i + 1;
        }
    return out;
}

// A run of data sets: `count` blocks of `size` bytes from `first`, one
// third-address-byte apart.
struct run {
    // Address of the first block, in the spaced hex form that addr_of gives, so the two compare as
    // text.
    std::string first;
    int count;
    // Data bytes only; the eleven bytes of frame are added where messages are compared.
    size_t size;
};

std::vector<std::pair<std::string, size_t>> expand(const std::vector<run>& runs)
{
    // One pair of address and size for each expected message, in sending order. {"00 07 40 00",
    // 61, 51} becomes 61 pairs of size 51, the last at 00 07 7C 00.
    std::vector<std::pair<std::string, size_t>> out;
    for (const run& r : runs)
        for (int i = 0; i < r.count; i++)
            out.emplace_back(addr_plus(r.first, i), r.size);
    return out;
}

// Sizes of a model's blocks, from the memory map.
struct model_sizes {
    jvsim_model model;
    size_t system, part, note, tone;
};
// 33 bytes of system data end at offset 20h, so on this model nothing answers at 00 00 01 00.
const model_sizes Jv80 = {JVSIM_JV80, 33, 34, 51, 115};
// 144 bytes of system data run past 7Fh. Addresses count in steps of 128, so the last byte, 143,
// is at 00 00 01 0F. Part, note and tone are each one byte longer than the JV-80's.
const model_sizes Jv880 = {JVSIM_JV880, 144, 35, 52, 116};

// A whole patch at aa bb 20 00: common and four tones.
std::vector<run> patch_runs(const std::string& common, size_t tone)
{
    // The tones lie eight steps after the common block: 20h gives 28h to 2Bh. The common block has
    // 34 bytes on both models.
    return {{common, 1, 34}, {addr_plus(common, 8), 4, tone}};
}

// A whole performance at aa bb 10 00: common and eight parts.
std::vector<run> perf_runs(const std::string& common, size_t part)
{
    // Parts 1 to 8 sit at 18h to 1Fh, right below the first patch address at 20h.
    return {{common, 1, 31}, {addr_plus(common, 8), 8, part}};
}

void expect_replies(const std::vector<bytes>& r,
                    const std::vector<std::pair<std::string, size_t>>& want, const char* what)
{
    // Has to stop the helper on a wrong count, because the loop indexes want by the position in r.
    ASSERT_EQ(r.size(), want.size()) << what;
    for (size_t i = 0; i < r.size(); i++) {
        EXPECT_EQ(addr_of(r[i]), want[i].first) << what << " #" << i;
        // Eleven bytes of frame: five up to the command, four of address, the checksum and F7.
        EXPECT_EQ(r[i].size(), want[i].second + 11) << what << " #" << i;
        EXPECT_EQ(r[i][2], 0x10) << what << " #" << i;
        EXPECT_TRUE(checksum_ok(r[i])) << what << " #" << i;
    }
}

}  // namespace

// ---------------------------------------------------------------- requests
class SimAreas : public ::testing::TestWithParam<model_sizes> {};

TEST_P(SimAreas, EachRequestIsAnsweredWithTheBlocksItsRangeTouches)
{
    // Runs once for each model. The table takes its expected sizes from m, so the same requests
    // serve both.
    const model_sizes m = GetParam();
    struct request_case {
        const char* what;
        const char* addr;
        const char* size;
        bool card;
        std::vector<run> replies;
    };
    // A reply carries the overlap of the request and a block. A request for 21h bytes of system
    // data gets 33 from either model, though the JV-880 has 144; one for 34h (52) bytes of a
    // rhythm note gets 51 from the JV-80. An empty list means that no reply may come.
    const std::vector<request_case> cases = {
        {"mode byte", "00 00 00 00", "00 00 00 01", false, {{"00 00 00 00", 1, 1}}},
        {"system, JV-80 size", "00 00 00 00", "00 00 00 21", false, {{"00 00 00 00", 1, 33}}},
        {"system, JV-880 size",
         "00 00 00 00",
         "00 00 01 10",
         false,
         {{"00 00 00 00", 1, m.system}}},
        {"system past 7Fh", "00 00 01 00", "00 00 00 10", false,
         m.system > 128 ? std::vector<run>{{"00 00 01 00", 1, 16}} : std::vector<run>{}},
        {"temporary performance", "00 00 10 00", "00 00 10 00", false,
         perf_runs("00 00 10 00", m.part)},
        {"performance common", "00 00 10 00", "00 00 00 1F", false, {{"00 00 10 00", 1, 31}}},
        {"part 3 at the JV-880's size",
         "00 00 1A 00",
         "00 00 00 23",
         false,
         {{"00 00 1A 00", 1, m.part}}},
        {"part 1's patch", "00 00 20 00", "00 00 0C 00", false, patch_runs("00 00 20 00", m.tone)},
        {"part 7's patch", "00 06 20 00", "00 00 0C 00", false, patch_runs("00 06 20 00", m.tone)},
        {"temporary rhythm set",
         "00 07 40 00",
         "00 00 3D 00",
         false,
         {{"00 07 40 00", 61, m.note}}},
        {"rhythm note 38", "00 07 42 00", "00 00 00 34", false, {{"00 07 42 00", 1, m.note}}},
        {"internal performance 1", "01 00 10 00", "00 00 10 00", false,
         perf_runs("01 00 10 00", m.part)},
        {"internal performance 16", "01 0F 10 00", "00 00 10 00", false,
         perf_runs("01 0F 10 00", m.part)},
        {"internal rhythm set", "01 7F 40 00", "00 00 3D 00", false, {{"01 7F 40 00", 61, m.note}}},
        {"internal patch 64 beside it", "01 7F 20 00", "00 00 0C 00", false,
         patch_runs("01 7F 20 00", m.tone)},
        {"card performance 9", "02 08 10 00", "00 00 10 00", true,
         perf_runs("02 08 10 00", m.part)},
        {"card performance, no card", "02 08 10 00", "00 00 10 00", false, {}},
        {"card rhythm set", "02 7F 40 00", "00 00 3D 00", true, {{"02 7F 40 00", 61, m.note}}},
        {"card rhythm set, no card", "02 7F 40 00", "00 00 3D 00", false, {}},
        {"between the part patches and the rhythm set", "00 07 00 00", "00 00 40 00", false, {}},
        {"a range reaching past its area",
         "00 00 1F 00",
         "00 00 10 00",
         false,
         {{"00 00 1F 00", 1, m.part}}},
        {"internal performance 17 does not exist", "01 10 10 00", "00 00 10 00", false, {}},
    };
    for (const auto& c : cases) {
        // A new instrument for each case, so that the card setting of one does not carry over to
        // the next.
        auto s = make(m.model);
        jvsim_set_card(s.get(), c.card);
        expect_replies(send(s.get(), request(0x10, c.addr, c.size)), expand(c.replies), c.what);
    }
}

TEST_P(SimAreas, StartPatternsNameEachSlotAndTellSetsApart)
{
    const model_sizes m = GetParam();
    auto s = make(m.model);
    // Needed for the addresses that begin with 02, which are silent without a card.
    jvsim_set_card(s.get(), true);
    const struct {
        const char* addr;
        const char* name;
    } names[] = {
        {"00 00 10 00", "Sim Perform "}, {"01 00 10 00", "Perf Int 01 "},
        {"01 0F 10 00", "Perf Int 16 "}, {"02 00 10 00", "Perf Card 01"},
        {"02 0F 10 00", "Perf Card 16"}, {"00 00 20 00", "Part 1 Patch"},
        {"00 06 20 00", "Part 7 Patch"},
    };
    for (const auto& n : names) {
        // 0Ch is the twelve characters of a name, so the reply's data is the name and nothing
        // else.
        auto r = send(s.get(), request(0x10, n.addr, "00 00 00 0C"));
        ASSERT_EQ(r.size(), 1u) << n.addr;
        EXPECT_EQ(data_of(r[0]), text(n.name)) << n.addr;
    }
    // Two slots, two part patches and the three rhythm sets differ beyond their names.
    const std::pair<const char*, const char*> differ[] = {
        {"01 00 10 0C", "01 01 10 0C"}, {"01 00 18 00", "01 01 18 00"},
        {"00 00 20 0C", "00 01 20 0C"}, {"00 07 40 00", "01 7F 40 00"},
        {"01 7F 40 00", "02 7F 40 00"},
    };
    for (const auto& d : differ) {
        // 23h is 35 bytes, which stays inside one block or the gap behind it, so one reply is
        // expected from either model.
        auto a = send(s.get(), request(0x10, d.first, "00 00 00 23"));
        auto b = send(s.get(), request(0x10, d.second, "00 00 00 23"));
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_NE(data_of(a[0]), data_of(b[0])) << d.first << " / " << d.second;
    }
    // The instrument starts in patch mode.
    EXPECT_EQ(jvsim_mode(s.get()), 1);
}

// ---------------------------------------------------------------- data sets
TEST_P(SimAreas, DataSetsChangeTheirBytesAndNothingElse)
{
    const model_sizes m = GetParam();
    struct write_case {
        const char* what;
        const char* addr;
        const char* data;
        const char* read_addr;  // read back from here ...
        const char* read_size;  // ... this much
        std::string expect;     // "" when nothing may change
    };
    // Picks the expected result where the JV-880's blocks are longer and a write lands on bytes
    // that the JV-80 lacks.
    const bool jv880 = m.model == JVSIM_JV880;
    // The split cases show the sizes at work. Offset 22h of a part is byte 34, one past the
    // JV-80's last. The run from 7Eh puts 11 and 22 at 7Eh and 7Fh and goes on with 33 and 44 at
    // 01 00; on the JV-80, whose system data ends at 20h, all four fall outside.
    const std::vector<write_case> cases = {
        {"master tune", "00 00 00 01", "41", "00 00 00 01", "00 00 00 01", "41"},
        {"system run over 7Fh into 01 00", "00 00 00 7E", "11 22 33 44", "00 00 01 00",
         "00 00 00 02", jv880 ? "33 44" : ""},
        {"last system byte of the model", jv880 ? "00 00 01 0F" : "00 00 00 20", "55",
         jv880 ? "00 00 01 0F" : "00 00 00 20", "00 00 00 01", "55"},
        {"performance name", "00 00 10 00", "42 61 73 73", "00 00 10 00", "00 00 00 04",
         "42 61 73 73"},
        {"part 2 patch number, two halves", "00 00 19 17", "0C 08", "00 00 19 17", "00 00 00 02",
         "0C 08"},
        {"part 8 output select", "00 00 1F 22", "01", "00 00 1F 22", "00 00 00 01",
         jv880 ? "01" : ""},
        {"part 4 patch, tone 2 level", "00 03 29 5C", "55", "00 03 29 5C", "00 00 00 01", "55"},
        {"rhythm note 38 pan, two halves", "00 07 42 25", "07 0F", "00 07 42 25", "00 00 00 02",
         "07 0F"},
        {"rhythm note 96 output select", "00 07 7C 33", "01", "00 07 7C 33", "00 00 00 01",
         jv880 ? "01" : ""},
        {"internal performance 5 level of part 1", "01 04 18 19", "22", "01 04 18 19",
         "00 00 00 01", "22"},
        {"internal rhythm note 36 level", "01 7F 40 24", "33", "01 7F 40 24", "00 00 00 01", "33"},
        {"a gap between blocks", "00 00 17 00", "01", "00 00 17 00", "00 00 00 01", ""},
        {"a rhythm note that does not exist", "00 07 7D 00", "01", "00 07 7D 00", "00 00 00 01",
         ""},
    };
    for (const auto& c : cases) {
        auto s = make(m.model);
        // The whole memory is dumped before and after, so a byte that lands in a wrong place shows
        // up wherever it went.
        bytes before = jvsim_dump_all(s.get());
        // A data set is taken silently; a reply of any kind would be an error.
        EXPECT_TRUE(send(s.get(), data_set(0x10, c.addr, hex(c.data))).empty()) << c.what;
        bytes after = jvsim_dump_all(s.get());
        size_t changed = 0;
        for (size_t i = 0; i < after.size() && i < before.size(); i++)
            changed += after[i] != before[i];
        EXPECT_EQ(after.size(), before.size()) << c.what;
        if (c.expect.empty()) {
            // The bytes fall outside the model's blocks.
            EXPECT_EQ(after, before) << c.what;
            // No read-back here: the address may lie outside the blocks, where a request gets no
            // answer to look at.
            continue;
        }
        auto r = send(s.get(), request(0x10, c.read_addr, c.read_size));
        ASSERT_EQ(r.size(), 1u) << c.what;
        EXPECT_EQ(hex(data_of(r[0])), c.expect) << c.what;
        // An upper bound, since a written byte may equal what was there. The dump carries one
        // checksum for each block and each write stays in one block, hence the single extra byte.
        EXPECT_LE(changed, hex(c.data).size() + 1) << c.what;  // + the block's checksum
    }
}

TEST(SimAreasJv80, ASystemRunPastTheEndStopsThere)
{
    auto s = make(JVSIM_JV80);
    // The JV-80's last two system bytes are 1Fh and 20h. They take 0A and 0B, and 0C has nowhere
    // to go.
    send(s.get(), data_set(0x10, "00 00 00 1F", hex("0A 0B 0C")));
    // Asks for 16 bytes but gets the two that are left. The comparison of the complete message
    // also covers the address and checksum of such a cut reply.
    auto r = send(s.get(), request(0x10, "00 00 00 1F", "00 00 00 10"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(hex(r[0]), hex(seal(hex("F0 41 10 46 12 00 00 00 1F 0A 0B"))));
}

INSTANTIATE_TEST_SUITE_P(Models, SimAreas, ::testing::Values(Jv80, Jv880),
                         [](const ::testing::TestParamInfo<model_sizes>& i) {
                             // Gives the test a readable suffix instead of an index. gtest wants
                             // such names unique and made of plain letters and digits.
                             return "JV" + std::to_string((int)i.param.model);
                         });

// Banks of performances and rhythm sets follow the patch banks' rules.
TEST(SimAreasBanks, ProtectCardAndWriteGapHoldForPerformancesAndRhythmSets)
{
    // Microseconds, like the times handed to jvsim_receive_timed; the cases count in milliseconds
    // and are multiplied by 1000.
    const int64_t t0 = 1'000'000'000;
    struct gap_case {
        const char* addr;
        int64_t start_ms;  // after t0
        bool taken;
    };
    // The third write comes 21 ms after the first but 2 ms after the refused one and is still
    // taken, so a refused write does not start the gap again. The fourth follows the last taken
    // one by 24 ms.
    const gap_case cases[] = {
        {"01 00 10 00", 0, true},
        {"01 7F 40 00", 19, false},  // 19 ms after the first ended
        {"01 7F 41 00", 21, true},
        {"02 7F 40 00", 45, true},
    };
    auto s = make(JVSIM_JV880);
    jvsim_set_card(s.get(), true);
    std::vector<bytes> none;
    for (const auto& c : cases) {
        bytes msg = data_set(0x10, c.addr, hex("7E 7D"));
        int64_t at = t0 + c.start_ms * 1000;
        // Start and end are the same instant, so the distances between the cases are exactly the
        // gaps that the instrument sees.
        jvsim_receive_timed(s.get(), msg.data(), msg.size(), &none, at, at);
    }
    for (const auto& c : cases) {
        size_t n = 0;
        const uint8_t* b = jvsim_block(s.get(), hex(c.addr).data(), &n);
        ASSERT_TRUE(b) << c.addr;
        // Both bytes are compared, because a start pattern could hold one of the two values by
        // chance.
        EXPECT_EQ(b[0] == 0x7E && b[1] == 0x7D, c.taken) << c.addr;
    }

    // The memory protect drops internal writes; the card's are taken.
    auto p = make(JVSIM_JV80);
    jvsim_set_card(p.get(), true);
    jvsim_options o;
    // No gap in this part: the four writes follow each other at once, and a write dropped for
    // coming too soon would look like one dropped by the protect.
    o.write_gap_ms = 0;
    jvsim_set_options(p.get(), o);
    jvsim_set_protect(p.get(), true);
    for (const char* addr : {"01 03 10 00", "01 7F 50 00", "02 03 10 00", "02 7F 50 00"})
        send(p.get(), data_set(0x10, addr, hex("01 02")));
    for (const auto& [addr, taken] : {std::pair{"01 03 10 00", false},
                                      {"01 7F 50 00", false},
                                      {"02 03 10 00", true},
                                      {"02 7F 50 00", true}}) {
        const uint8_t* b = jvsim_block(p.get(), hex(addr).data(), nullptr);
        ASSERT_TRUE(b) << addr;
        EXPECT_EQ(b[0] == 0x01 && b[1] == 0x02, taken) << addr;
    }

    // Without a card, a card performance takes nothing.
    auto q = make(JVSIM_JV880);
    // Written while no card is in. The card goes in afterwards, and its first performance must
    // still have the name it started with.
    send(q.get(), data_set(0x10, "02 00 10 00", hex("01 02")));
    jvsim_set_card(q.get(), true);
    const uint8_t* b = jvsim_block(q.get(), hex("02 00 10 00").data(), nullptr);
    EXPECT_EQ(bytes(b, b + 12), text("Perf Card 01"));
}

// ---------------------------------------------------------------- models without a layout
TEST(SimAreasUnknownLayout, TheJv90AndJv1000AnswerOnlyTheirPatches)
{
    for (jvsim_model model : {JVSIM_JV90, JVSIM_JV1000}) {
        SCOPED_TRACE(jvsim_model_name(model));
        auto s = make(model);
        jvsim_set_card(s.get(), true);
        // Taken before the loop, so that the one comparison after it covers the data sets to all
        // eight addresses.
        bytes before = jvsim_dump_all(s.get());
        for (const char* addr : {"00 00 00 00", "00 00 10 00", "00 00 20 00", "00 07 40 00",
                                 "01 00 10 00", "01 7F 40 00", "02 0F 10 00", "02 7F 40 00"}) {
            EXPECT_TRUE(send(s.get(), request(0x10, addr, "00 00 10 00")).empty()) << addr;
            // Its effect is not checked here; a byte taken anywhere would make the dumps differ
            // below.
            send(s.get(), data_set(0x10, addr, hex("00 01 02")));
        }
        EXPECT_EQ(jvsim_dump_all(s.get()), before);
        // -1 stands for a model that has no mode, as against 0 for performance and 1 for patch
        // mode.
        EXPECT_EQ(jvsim_mode(s.get()), -1);
        // The patches are all there is: the temporary one and both banks.
        bytes patches = jvsim_dump_syx(s.get());
        bytes banks = jvsim_dump_banks(s.get());
        patches.insert(patches.end(), banks.begin(), banks.end());
        // Equal byte for byte, so the order counts too: the temporary patch first, then the banks.
        EXPECT_EQ(before, patches);
        // Internal patch 64 shares its first two address bytes with the rhythm set that stayed
        // silent above. It still answers with its common block and four tones.
        EXPECT_EQ(send(s.get(), request(0x10, "01 7F 20 00", "00 00 0C 00")).size(), 5u);
    }
}

// ---------------------------------------------------------------- the mode
TEST(SimMode, TheModeByteIsReadAndSetAsTheMapShowsIt)
{
    for (jvsim_model model : {JVSIM_JV80, JVSIM_JV880}) {
        auto s = make(model);
        auto r = send(s.get(), request(0x10, "00 00 00 00", "00 00 00 01"));
        ASSERT_EQ(r.size(), 1u);
        // Mode 1 makes the sum 1, so the checksum is 128 - 1 = 7Fh. In the message for mode 0 the
        // sum is 0 and the checksum 00.
        EXPECT_EQ(hex(r[0]), "F0 41 10 46 12 00 00 00 00 01 7F F7");
        send(s.get(), hex("F0 41 10 46 12 00 00 00 00 00 00 F7"));  // to performance mode
        EXPECT_EQ(jvsim_mode(s.get()), 0);
        r = send(s.get(), request(0x10, "00 00 00 00", "00 00 00 01"));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(hex(r[0]), "F0 41 10 46 12 00 00 00 00 00 00 F7");
    }
}

namespace {

// How far the port's clock runs ahead of real time. It is only ever added to, also from one case
// to the next, so that clock never goes back. Atomic, so the port may read it on another thread
// while the test moves it on.
std::atomic<int64_t> Mode_skew_us{0};
int64_t mode_skew(void*) { return Mode_skew_us.load(); }

}  // namespace

// Over the wire on a clock of the test's own: a request that follows a change
// of mode is answered 200 ms after the change came in; after any other data
// set, or once the time is up, at once.
TEST(SimMode, ARequestRightAfterAModeChangeIsAnsweredWhenTheInstrumentIsReady)
{
    // 12 bytes of data set (3,840 us) and 15 of request (4,800 us) in; the
    // 12-byte reply (3,840 us) out.
    struct hold_case {
        const char* what;
        const char* set;
        int64_t wait_us;  // between the data set and the request
        int64_t due_us;   // the reply's last byte out, after the request is in
    };
    // Counted from the first byte of the data set: its own 3,840 us on the wire, then 200 ms of
    // pause. A byte takes 320 us, ten bits at 31,250 baud.
    const int64_t ready = 3'840 + 200'000;
    // due_us counts from the moment the request is in, which is 3,840 + 4,800 = 8,640 us after the
    // start when there is no wait. The reply ends at 203,840 + 3,840 = 207,680 us, so 199,040 us
    // remain. Setting the mode it already has costs the same pause; master tune costs none; after
    // 250 ms the pause is over and just the reply's own 3,840 us are left.
    const hold_case cases[] = {
        {"to performance mode", "F0 41 10 46 12 00 00 00 00 00 00 F7", 0, ready + 3'840 - 8'640},
        {"to patch mode, the mode it is in", "F0 41 10 46 12 00 00 00 00 01 7F F7", 0,
         ready + 3'840 - 8'640},
        {"master tune", "F0 41 10 46 12 00 00 00 01 40 3F F7", 0, 3'840},
        {"mode, then the request 250 ms on", "F0 41 10 46 12 00 00 00 00 00 00 F7", 250'000, 3'840},
    };
    const bytes req = request(0x10, "00 00 00 00", "00 00 00 01");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = make(JVSIM_JV880);
        std::mutex mu;
        std::vector<bytes> got;
        jvsim_port* p = jvsim_port_create(s.get(), 31250, 0, [&](const uint8_t* b, size_t n) {
            // Guards got, which the test reads below while the port may be delivering.
            std::lock_guard<std::mutex> lk(mu);
            got.emplace_back(b, b + n);
        });
        jvsim_port_set_clock(p, mode_skew, nullptr);
        const auto t0 = std::chrono::steady_clock::now();
        auto real_us = [&] {
            return (int64_t)std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - t0)
                .count();
        };
        bytes set = hex(c.set);
        jvsim_port_send(p, set.data(), set.size());
        // Jumps over the time that the data set needs on the wire plus the case's wait, so the
        // request starts exactly that much later without any real waiting.
        Mode_skew_us += 3'840 + c.wait_us;
        jvsim_port_settle(p);
        jvsim_port_send(p, req.data(), req.size());
        // With only the request under way, the next thing due is its last byte. Skipping that long
        // and settling brings it in.
        int64_t in = jvsim_port_next_due_us(p);
        Mode_skew_us += in;
        jvsim_port_settle(p);
        // The request is in; the reply waits on the wire's clock.
        const int64_t out_at = real_us();
        int64_t out = jvsim_port_next_due_us(p);
        // Real time passes during the steps above and can only shorten what is left, so due_us is
        // the upper limit.
        EXPECT_LE(out, c.due_us);
        // The lower limit allows for the real time spent since t0, and for one microsecond lost to
        // rounding.
        EXPECT_GE(out, c.due_us - real_us() - 1);
        {
            std::lock_guard<std::mutex> lk(mu);
            // Real time runs on under the skew: the reply may have gone by now,
            // but never before its time.
            if (!got.empty()) {
                EXPECT_GE(real_us() - out_at, out) << "the reply left early";
            }
        }
        // Jumps to the end of the reply; after the settle exactly one message must have arrived.
        Mode_skew_us += out;
        jvsim_port_settle(p);
        {
            std::lock_guard<std::mutex> lk(mu);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(addr_of(got[0]), "00 00 00 00");
        }
        jvsim_port_destroy(p);
    }
}

// ---------------------------------------------------------------- the whole memory
TEST(SimDumpAll, EveryAreaInAddressOrderAtItsOwnAddress)
{
    struct dump_case {
        model_sizes m;
        bool card;
    };
    for (const dump_case& c :
         {dump_case{Jv80, false}, dump_case{Jv880, false}, dump_case{Jv880, true}}) {
        SCOPED_TRACE(std::to_string((int)c.m.model) + (c.card ? " with a card" : ""));
        // Unit numbers start at 17 for device 10h, so unit 20 is 13h. A number other than the
        // usual one shows that the dump uses the instrument's own.
        auto s = make(c.m.model, 20);  // device 13h
        jvsim_set_card(s.get(), c.card);
        // The expected list is built in rising address order, as the dump must be; moving one of
        // the add calls below would break the comparison.
        std::vector<run> runs = {{"00 00 00 00", 1, c.m.system}};
        auto add = [&](const std::vector<run>& more) {
            runs.insert(runs.end(), more.begin(), more.end());
        };
        add(perf_runs("00 00 10 00", c.m.part));
        // Parts 1 to 7 have a patch each at 00 00 to 00 06. The eighth place, 00 07, belongs to
        // the rhythm set.
        for (int p = 0; p < 7; p++)
            add(patch_runs(hex(bytes{0x00, (uint8_t)p, 0x20, 0x00}), c.m.tone));
        add({{"00 07 40 00", 61, c.m.note}});
        add(patch_runs("00 08 20 00", c.m.tone));
        // Bank 1 is internal memory and bank 2 the card, which is in the dump only while a card is
        // in.
        for (uint8_t bank = 1; bank <= (c.card ? 2 : 1); bank++) {
            for (int n = 0; n < 16; n++)
                add(perf_runs(hex(bytes{bank, (uint8_t)n, 0x10, 0x00}), c.m.part));
            // Patches 1 to 64 sit at 40h to 7Fh. The last one, at 7F 20 00, comes just before the
            // rhythm set at 7F 40 00.
            for (int n = 0; n < 64; n++)
                add(patch_runs(hex(bytes{bank, (uint8_t)(0x40 + n), 0x20, 0x00}), c.m.tone));
            add({{hex(bytes{bank, 0x7F, 0x40, 0x00}), 61, c.m.note}});
        }
        std::vector<bytes> sets = split(jvsim_dump_all(s.get()));
        auto want = expand(runs);
        // Without a card that makes 111 messages for the system and temporary areas and 525 for
        // the internal bank, 636 in all.
        ASSERT_EQ(sets.size(), want.size());
        for (size_t i = 0; i < sets.size(); i++) {
            // Stops at the first wrong address, since one missing or extra block would shift each
            // one after it.
            ASSERT_EQ(addr_of(sets[i]), want[i].first) << i;
            ASSERT_EQ(sets[i].size(), want[i].second + 11) << want[i].first;
            EXPECT_EQ(sets[i][2], 0x13) << want[i].first;
            EXPECT_TRUE(checksum_ok(sets[i])) << want[i].first;
        }
        // Each block is what a request for it answers.
        for (const char* addr : {"00 00 00 00", "00 00 1F 00", "00 07 7C 00", "01 0F 10 00"}) {
            // 01 10 is 144 bytes, enough for the largest block, yet from these four addresses it
            // reaches no second one. One reply with the complete block is therefore expected.
            auto r = send(s.get(), request(0x13, addr, "00 00 01 10"));
            ASSERT_EQ(r.size(), 1u) << addr;
            bool found = false;
            for (const bytes& m : sets)
                found |= m == r[0];
            EXPECT_TRUE(found) << addr;
        }
        // The whole JV-880 memory with its system block: 45,950 bytes (memory map).
        if (c.m.model == JVSIM_JV880 && !c.card) {
            size_t internal = 0;
            // Counts complete messages with their frames: system 155, sixteen performances of 410,
            // 64 patches of 553 and 61 rhythm notes of 63, or 155 + 6,560 + 35,392 + 3,843 =
            // 45,950.
            for (const bytes& m : sets)
                internal += m[5] == 0x01 || (m[5] == 0 && m[6] == 0 && m[7] == 0) ? m.size() : 0;
            EXPECT_EQ(internal, 45'950u);
        }
    }
}

TEST(SimDumpAll, BlankMemoryIsZeroWithBlankNames)
{
    for (jvsim_model model : {JVSIM_JV80, JVSIM_JV880, JVSIM_JV1000}) {
        SCOPED_TRACE(jvsim_model_name(model));
        auto s = make(model);
        // Put in before the blanking, so the card's bank is blanked and checked as well.
        jvsim_set_card(s.get(), true);
        jvsim_blank(s.get());
        std::vector<bytes> sets = split(jvsim_dump_all(s.get()));
        ASSERT_FALSE(sets.empty());
        for (const bytes& m : sets) {
            // Names: a patch common at xx xx 20 00, a performance common at
            // xx 0n 10 00 (n < 10h).
            bool named = (m[7] == 0x20 && m[8] == 0) || (m[6] < 0x10 && m[7] == 0x10 && m[8] == 0);
            bytes d = data_of(m);
            // A name is twelve spaces (20h); the rest of a named block, and blocks without a name,
            // are zero throughout.
            for (size_t i = 0; i < d.size(); i++)
                ASSERT_EQ(d[i], named && i < 12 ? 0x20 : 0x00) << addr_of(m) << " +" << i;
        }
        // The mode byte is blanked with the rest, and 0 means performance mode. The JV-1000 has no
        // mode byte here.
        EXPECT_EQ(jvsim_mode(s.get()), model == JVSIM_JV1000 ? -1 : 0);
        // What is written afterwards shows against the blank.
        send(s.get(), data_set(0x10, "00 08 28 5C", hex("64")));
        // 00 08 28 00 is tone 1 of the temporary patch, and 5Ch is its byte 92.
        EXPECT_EQ(jvsim_tone(s.get(), 1)[92], 0x64);
    }
}
