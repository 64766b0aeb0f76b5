// sim_protocol_test.cpp — the simulated instrument's answers to data requests,
// its memory after data sets, what it ignores, its fault modes and patch files.
#include <gtest/gtest.h>

#include "simutil.h"

using namespace simutil;

// ---------------------------------------------------------------- models
struct model_case {
    jvsim_model model;
    // Bytes in one tone block without framing. A reply or dump message adds 11: five header bytes,
    // four address bytes, the checksum and F7.
    int tone_size;
    // Length of the full patch dump: the 45-byte common message plus four tone messages. For the
    // JV-80 that is 45 + 4 * (115 + 11) = 549.
    size_t dump_size;
};
// clang-format off
static const model_case Models[] = {
    {JVSIM_JV80, 115, 549}, {JVSIM_JV880, 116, 553}, {JVSIM_JV90, 117, 557}, {JVSIM_JV1000, 117, 557}};

class SimModel : public ::testing::TestWithParam<model_case> {};

TEST_P(SimModel, AnswersEachBlockRequestWithTheDefaultPatch) {
    const model_case& mc = GetParam();
    // Unit numbers run one above the device ID, so unit 17 answers to ID 10h, the third byte of
    // the request below.
    auto s = make(mc.model, 17);
    ASSERT_TRUE(s);
    EXPECT_EQ(jvsim_tone_size(s.get()), mc.tone_size);

    // Spelled out byte by byte instead of built with request(), so the wire format is checked
    // apart from the helper. The size 22h asks for 34 bytes, and the checksum brings address and
    // size to a multiple of 128: 08h + 20h + 22h = 4Ah, and 80h - 4Ah = 36h.
    auto r = send(s.get(), hex("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].size(), 45u);
    EXPECT_EQ(hex(bytes(r[0].begin(), r[0].begin() + 9)), "F0 41 10 46 12 00 08 20 00");
    // Nine bytes of header and address come before the data, checksum and F7 after it; cutting
    // both off leaves the bare block.
    EXPECT_EQ(hex(bytes(r[0].begin() + 9, r[0].end() - 2)), hex(harness::default_common()));
    EXPECT_TRUE(checksum_ok(r[0]));
    EXPECT_EQ(r[0].back(), 0xF7);

    bytes tone = harness::default_tone();
    for (int t = 1; t <= 4; t++) {
        char addr[16];
        // Tones 1 to 4 sit at 28h, 29h, 2Ah and 2Bh in the third address byte, hence 27h + t.
        snprintf(addr, sizeof addr, "00 08 %02X 00", 0x27 + t);
        // 75h is 117, the longest tone of the models listed. Shorter models clip the reply to
        // their own size, so one request serves them all.
        auto rt = send(s.get(), request(0x10, addr, "00 00 00 75"));
        ASSERT_EQ(rt.size(), 1u) << "tone " << t;
        ASSERT_EQ(rt[0].size(), (size_t)mc.tone_size + 11) << "tone " << t;
        EXPECT_EQ(hex(bytes(rt[0].begin() + 5, rt[0].begin() + 9)), addr);
        // default_tone() must hold at least as many bytes as the largest tone_size, because the
        // expected block is cut from its front.
        bytes want(tone.begin(), tone.begin() + mc.tone_size);
        want[3] = t == 1 ? 1 : 0;  // only tone 1 sounds
        EXPECT_EQ(hex(bytes(rt[0].begin() + 9, rt[0].end() - 2)), hex(want)) << "tone " << t;
        EXPECT_TRUE(checksum_ok(rt[0])) << "tone " << t;
    }
    EXPECT_EQ(memory(s.get()).size(), mc.dump_size);
}

INSTANTIATE_TEST_SUITE_P(Models, SimModel, ::testing::ValuesIn(Models),
                         [](const ::testing::TestParamInfo<model_case>& i) {
                             // gtest needs test names that are unique and free of spaces and
                             // dashes, so the suffix is built from the number behind the enum.
                             return "JV" + std::to_string((int)i.param.model);
                         });

TEST(SimSetup, ParsesModelNamesAndRefusesBadOnes) {
    static const struct { const char* text; bool ok; jvsim_model m; } cases[] = {
        {"JV-80", true, JVSIM_JV80},     {"jv880", true, JVSIM_JV880}, {"JV 90", true, JVSIM_JV90},
        {"jv-1000", true, JVSIM_JV1000}, {"JV-800", false, JVSIM_JV80}, {"880", false, JVSIM_JV80},
        {"", false, JVSIM_JV80},         {"JV-", false, JVSIM_JV80},  {"XV-880", false, JVSIM_JV80}};
    for (const auto& c : cases) {
        jvsim_model m = JVSIM_JV90;
        EXPECT_EQ(jvsim_parse_model(c.text, &m), c.ok) << c.text;
        // The model is compared for accepted names only; the JVSIM_JV80 in the refused rows just
        // fills the field.
        if (c.ok) {
            EXPECT_EQ(m, c.m) << c.text;
        }
    }
}

TEST(SimSetup, UnitSetsTheDeviceIdAndOutOfRangeIsRefused) {
    // Units 17 to 32 are valid. 16 and 33 lie just outside on either side, and make() hands back
    // an empty pointer for them, as it does for a model number that does not exist.
    EXPECT_FALSE(make(JVSIM_JV880, 16));
    EXPECT_FALSE(make(JVSIM_JV880, 33));
    EXPECT_FALSE(make((jvsim_model)81, 17));
    auto s = make(JVSIM_JV880, 32);
    ASSERT_TRUE(s);
    EXPECT_EQ(jvsim_device_id(s.get()), 0x1F);
    // The same request for ID 10h that unit 17 answers; unit 32 listens on 1Fh and stays silent.
    EXPECT_TRUE(send(s.get(), hex("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7")).empty());
    EXPECT_EQ(send(s.get(), request(0x1F, "00 08 20 00", "00 00 00 22")).size(), 1u);
    // A refused unit must leave the old ID in force, which the next line checks before a valid
    // change to unit 18, ID 11h.
    EXPECT_FALSE(jvsim_set_unit(s.get(), 40));
    EXPECT_EQ(jvsim_device_id(s.get()), 0x1F);
    EXPECT_TRUE(jvsim_set_unit(s.get(), 18));
    EXPECT_EQ(send(s.get(), request(0x11, "00 08 20 00", "00 00 00 22")).size(), 1u);
}

// ---------------------------------------------------------------- requests
struct span_case {
    const char* what;
    const char* addr;
    // Four bytes of seven bits each, so 00 00 01 75 means 128 + 117 = 245 bytes, not 175h.
    const char* size;
    // The data sets expected, in address order. The counts leave out the 11 framing bytes, and an
    // empty list means no answer at all.
    std::vector<std::pair<std::string, size_t>> replies;  // address, data bytes
};
// clang-format on

TEST(SimRequest, RangesGiveOneDataSetPerBlockTouched)
{
    // The span is laid over the address space and cut to each block it meets. From 28 70 ten bytes
    // are asked for, but offset 112 of a 116-byte tone leaves 4. From 27 00 a span of 130 uses 128
    // on the gap and has 2 left for tone 1. The whole patch needs 0Ch * 128 bytes to reach from 20
    // 00 to the end of the 2B page.
    const std::vector<span_case> cases = {
        {"whole patch in one request",
         "00 08 20 00",
         "00 00 0C 00",
         {{"00 08 20 00", 34},
          {"00 08 28 00", 116},
          {"00 08 29 00", 116},
          {"00 08 2A 00", 116},
          {"00 08 2B 00", 116}}},
        {"two tones", "00 08 29 00", "00 00 01 75", {{"00 08 29 00", 116}, {"00 08 2A 00", 116}}},
        {"part of a block", "00 08 28 5C", "00 00 00 03", {{"00 08 28 5C", 3}}},
        {"past the end of a tone", "00 08 28 70", "00 00 00 0A", {{"00 08 28 70", 4}}},
        {"from a gap into a block", "00 08 27 00", "00 00 01 02", {{"00 08 28 00", 2}}},
        {"the gap only", "00 08 22 00", "00 00 00 10", {}},
        {"outside every area", "00 07 00 00", "00 00 10 00", {}},
        {"size zero", "00 08 20 00", "00 00 00 00", {}},
    };
    // One instrument serves all the rows, since requests do not alter its memory.
    auto s = make(JVSIM_JV880);
    for (const auto& c : cases) {
        auto r = send(s.get(), request(0x10, c.addr, c.size));
        // Has to be an ASSERT: the loop below indexes c.replies by the reply count.
        ASSERT_EQ(r.size(), c.replies.size()) << c.what;
        for (size_t i = 0; i < r.size(); i++) {
            EXPECT_EQ(hex(bytes(r[i].begin() + 5, r[i].begin() + 9)), c.replies[i].first) << c.what;
            EXPECT_EQ(r[i].size(), c.replies[i].second + 11) << c.what;
            EXPECT_TRUE(checksum_ok(r[i])) << c.what;
        }
    }
}

TEST(SimRequest, PartOfABlockCarriesThoseBytes)
{
    auto s = make(JVSIM_JV880);
    auto r = send(s.get(), request(0x10, "00 08 20 0C", "00 00 00 04"));
    ASSERT_EQ(r.size(), 1u);
    // Offset 0Ch is the first byte after the 12-character name. The reply carries the address
    // asked for, not the start of the block.
    EXPECT_EQ(hex(r[0]), hex(seal(hex("F0 41 10 46 12 00 08 20 0C 00 03 64 5A"))));
}

// ---------------------------------------------------------------- data sets
struct set_case {
    const char* what;
    const char* addr;
    const char* data;
    int block;  // 0 common, 1..4 tones
    // Where the comparison starts, which may be before the written run so that the byte in front
    // is checked too. The pan row writes at 5Eh = 94 but compares from 93.
    int offset;
    const char* expect;  // the block bytes from offset after the data set
};

TEST(SimDataSet, WritesParametersRunsAndBlocks)
{
    // In the last row only two of the four bytes fit: offsets 32 and 33 end the 34-byte common
    // block, and the rest must not spill into anything else.
    const std::vector<set_case> cases = {
        {"tone level", "00 08 28 5C", "64", 1, 92, "64 07"},
        {"tone pan nibble pair", "00 08 29 5E", "07 0F", 2, 93, "07 07 0F 07"},
        {"wave group and number", "00 08 2B 00", "01 02 03", 4, 0, "01 02 03 00"},
        {"patch name", "00 08 20 00", "53 74 72 69 6E 67 73 20 20 20 20 20", 0, 0,
         "53 74 72 69 6E 67 73 20 20 20 20 20 00 03"},
        {"last byte of the common block", "00 08 20 21", "10", 0, 32, "00 10"},
        {"run past the end of the common block stops there", "00 08 20 20", "11 22 33 44", 0, 32,
         "11 22"},
    };
    for (const auto& c : cases) {
        // A new instrument for each row, because writes stay in memory and the expected bytes
        // include untouched defaults.
        auto s = make(JVSIM_JV1000);
        bytes before = memory(s.get());
        EXPECT_TRUE(send(s.get(), data_set(0x10, c.addr, hex(c.data))).empty()) << c.what;
        // Tones are counted from 1 here, so block 0 has to go to the common block's own accessor.
        const uint8_t* blk = c.block == 0 ? jvsim_common(s.get()) : jvsim_tone(s.get(), c.block);
        bytes want = hex(c.expect);
        EXPECT_EQ(hex(bytes(blk + c.offset, blk + c.offset + want.size())), c.expect) << c.what;
        // Nothing else moved: the dumps differ only inside the written run.
        bytes after = memory(s.get());
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); i++)
            changed += after[i] != before[i];
        // An upper bound, not an exact count, because a written byte may equal the old one and
        // bytes past the block are dropped. A one-byte write may change two dump bytes at most:
        // the data and the checksum.
        EXPECT_LE(changed, hex(c.data).size() + 1) << c.what;  // + the block's checksum
    }
}

TEST(SimDataSet, WholeToneBlockStopsAtTheModelsToneSize)
{
    for (const auto& mc : Models) {
        auto s = make(mc.model);
        // 117 bytes fill the longest tone exactly and overrun the JV-80 by two and the JV-880 by
        // one.
        bytes data(117);
        // The remainder by 100 keeps each value below 80h, as data bytes in a SysEx message must
        // be.
        for (size_t i = 0; i < data.size(); i++)
            data[i] = (uint8_t)(i % 100);
        send(s.get(), data_set(0x10, "00 08 2A 00", data));
        auto r = send(s.get(), request(0x10, "00 08 2A 00", "00 00 00 75"));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(hex(bytes(r[0].begin() + 9, r[0].end() - 2)),
                  hex(bytes(data.begin(), data.begin() + mc.tone_size)));
        // Tone 3 took it all; its neighbours kept the default.
        EXPECT_EQ(jvsim_tone(s.get(), 2)[92], 0x7F);
        EXPECT_EQ(jvsim_tone(s.get(), 4)[0], 0x00);
    }
}

// --refuse-long: a data set longer than its block changes nothing; one of the
// model's own size is taken as ever.
TEST(SimDataSet, RefusingLongDataSetsTakesOnlyTheModelsOwnSize)
{
    for (const auto& mc : Models) {
        SCOPED_TRACE(mc.tone_size);
        auto s = make(mc.model);
        jvsim_options o;
        o.keep_long = false;
        jvsim_set_options(s.get(), o);
        // The long data set has to go first: its refusal is seen by the defaults still being
        // there, and the second write replaces them. On models with 117-byte tones both sizes are
        // the same and both are taken.
        for (size_t n : {(size_t)117, (size_t)mc.tone_size}) {
            // The fill depends on the length, 17 for 117 bytes and 15 for 115, so the two writes
            // can be told apart.
            bytes data(n, (uint8_t)(n - 100));
            send(s.get(), data_set(0x10, "00 08 2A 00", data));
            const bool taken = n <= (size_t)mc.tone_size;
            EXPECT_EQ(jvsim_tone(s.get(), 3)[0], taken ? data[0] : 0x00) << n;
            EXPECT_EQ(jvsim_tone(s.get(), 3)[92], taken ? data[92] : 0x7F) << n;
        }
    }
}

TEST(SimDataSet, ResetRestoresTheDefaultPatch)
{
    auto s = make(JVSIM_JV880);
    bytes fresh = memory(s.get());
    send(s.get(), data_set(0x10, "00 08 20 00", hex("53 74 72")));
    // Without this check the test would also pass if the data set had never been taken.
    ASSERT_NE(memory(s.get()), fresh);
    jvsim_reset_patch(s.get());
    EXPECT_EQ(memory(s.get()), fresh);
}

// ---------------------------------------------------------------- ignored input
TEST(SimIgnores, ForeignBrokenAndOutOfRangeMessagesChangeNothing)
{
    bytes good = data_set(0x10, "00 08 20 0E", hex("10"));
    bytes bad_sum = good;
    // The checksum is the last byte but one. Flipping its lowest bit keeps it a valid seven-bit
    // byte, so only the sum is wrong.
    bad_sum[bad_sum.size() - 2] ^= 1;
    bytes high_bit = data_set(0x10, "00 08 20 0E", hex("90"));
    // The rows made with seal() get a checksum that fits their altered bytes, so they must be
    // ignored for the fault named and not for a bad sum.
    const std::vector<std::pair<const char*, bytes>> cases = {
        {"other device ID", data_set(0x11, "00 08 20 0E", hex("10"))},
        {"bad checksum", bad_sum},
        {"no F7", bytes(good.begin(), good.end() - 1)},
        {"truncated", bytes(good.begin(), good.begin() + 7)},
        {"data byte of 80h or more", high_bit},
        {"other manufacturer", seal(hex("F0 43 10 46 12 00 08 20 0E 10"))},
        {"other model", seal(hex("F0 41 10 45 12 00 08 20 0E 10"))},
        {"other command", seal(hex("F0 41 10 46 13 00 08 20 0E 10"))},
        {"request of the wrong length", seal(hex("F0 41 10 46 11 00 08 20 00 00 00 22"))},
        {"outside the temporary patch", data_set(0x10, "00 08 24 00", hex("10"))},
        {"past the model's tone size", data_set(0x10, "00 08 28 73", hex("01"))},
        {"no F0", bytes(good.begin() + 1, good.end())},
        {"empty", bytes()},
    };
    // The JV-80 matters for the tone size row: its tones have 115 bytes, offsets 0 to 72h, so 73h
    // is the first address past the end.
    auto s = make(JVSIM_JV80);
    bytes before = memory(s.get());
    jvsim_clear_received(s.get());
    for (const auto& c : cases) {
        EXPECT_TRUE(send(s.get(), c.second).empty()) << c.first;
        EXPECT_EQ(memory(s.get()), before) << c.first;
    }
    // A request with another device ID gets no answer either.
    EXPECT_TRUE(send(s.get(), request(0x11, "00 08 20 00", "00 00 00 22")).empty());
    // The log keeps what arrived, ignored or not (the empty one carried nothing).
    auto log = jvsim_received(s.get());
    // The counts match because the empty message adds no entry and the request sent after the loop
    // adds one.
    ASSERT_EQ(log.size(), cases.size());
    EXPECT_EQ(log[0], cases[0].second);
    EXPECT_EQ(hex(log.back()), hex(request(0x11, "00 08 20 00", "00 00 00 22")));
}

TEST(SimIgnores, LogKeepsTheNewestMessages)
{
    auto s = make(JVSIM_JV880);
    // Five more messages than the log holds, so those numbered 0 to 4 fall out and number 5
    // becomes the oldest. Byte 9 of each message is its single data byte, which carries the number
    // modulo 128.
    for (int i = 0; i < JVSIM_LOG_LIMIT + 5; i++)
        send(s.get(), data_set(0x10, "00 08 20 0E", bytes{(uint8_t)(i % 128)}));
    auto log = jvsim_received(s.get());
    ASSERT_EQ(log.size(), (size_t)JVSIM_LOG_LIMIT);
    EXPECT_EQ(log.front()[9], 5);
    EXPECT_EQ(log.back()[9], (JVSIM_LOG_LIMIT + 4) % 128);
    jvsim_clear_received(s.get());
    EXPECT_TRUE(jvsim_received(s.get()).empty());
}

// ---------------------------------------------------------------- faults
TEST(SimFaults, EachFaultShapesEveryReply)
{
    struct fault_case {
        const char* what;
        jvsim_faults f;
        // Must return void, because the ASSERT macros inside use a plain return. A failed ASSERT
        // leaves only the check, and the rest of the loop body still runs.
        std::function<void(const std::vector<bytes>&)> check;
    };
    // Starts from default faults and lets the given function switch on a single one, so each row
    // tests one fault alone.
    auto with = [](auto set) {
        jvsim_faults f;
        set(f);
        return f;
    };
    const std::vector<fault_case> cases = {
        {"silent", with([](jvsim_faults& f) { f.silent = true; }),
         [](const std::vector<bytes>& r) { EXPECT_TRUE(r.empty()); }},
        {"bad checksum", with([](jvsim_faults& f) { f.bad_checksum = true; }),
         [](const std::vector<bytes>& r) {
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(r[0].size(), 45u);
             EXPECT_FALSE(checksum_ok(r[0]));
             EXPECT_EQ(r[0].back(), 0xF7);
         }},
        {"other device", with([](jvsim_faults& f) { f.other_device = 0x11; }),
         [](const std::vector<bytes>& r) {
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(r[0][2], 0x11);
             // The checksum covers address and data but not the device ID, so a changed ID leaves
             // it valid.
             EXPECT_TRUE(checksum_ok(r[0]));
         }},
        {"other size, longer", with([](jvsim_faults& f) { f.other_size = 49; }),
         [](const std::vector<bytes>& r) {
             ASSERT_EQ(r.size(), 1u);
             // 49 data bytes and 11 of framing: the 34 bytes of the common block padded with 15
             // zeros.
             EXPECT_EQ(r[0].size(), 60u);
             EXPECT_TRUE(checksum_ok(r[0]));
             EXPECT_EQ(r[0][9 + 33], 0x32);  // the block, then zeros
             EXPECT_EQ(r[0][9 + 34], 0x00);
         }},
        {"other size, empty", with([](jvsim_faults& f) { f.other_size = 0; }),
         [](const std::vector<bytes>& r) {
             // Size 0 is a fault of its own, a data set with an address and no data, and not the
             // same as leaving other_size at its default.
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(hex(r[0]), hex(seal(hex("F0 41 10 46 12 00 08 20 00"))));
         }},
        {"twice", with([](jvsim_faults& f) { f.twice = true; }),
         [](const std::vector<bytes>& r) {
             ASSERT_EQ(r.size(), 2u);
             EXPECT_EQ(r[0], r[1]);
             EXPECT_EQ(r[0].size(), 45u);
         }},
        {"no F7", with([](jvsim_faults& f) { f.no_f7 = true; }),
         [](const std::vector<bytes>& r) {
             ASSERT_EQ(r.size(), 1u);
             EXPECT_EQ(r[0].size(), 44u);
             EXPECT_NE(r[0].back(), 0xF7);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = make(JVSIM_JV1000);
        jvsim_set_faults(s.get(), c.f);
        c.check(send(s.get(), hex("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7")));
        // Data sets are still taken while the replies misbehave.
        send(s.get(), data_set(0x10, "00 08 20 0E", hex("11")));
        // Address 20 0E is offset 14 of the common block.
        EXPECT_EQ(jvsim_common(s.get())[14], 0x11);
        // Cleared, it answers properly again.
        jvsim_set_faults(s.get(), jvsim_faults{});
        auto r = send(s.get(), hex("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7"));
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].size(), 45u);
        EXPECT_TRUE(checksum_ok(r[0]));
    }
}

TEST(SimFaults, ApplyToEveryDataSetOfASpanningRequest)
{
    auto s = make(JVSIM_JV880);
    jvsim_faults f;
    f.other_device = 0x20;
    f.twice = true;
    jvsim_set_faults(s.get(), f);
    auto r = send(s.get(), request(0x10, "00 08 20 00", "00 00 0C 00"));
    // Five blocks, each sent twice.
    ASSERT_EQ(r.size(), 10u);
    for (const auto& m : r)
        EXPECT_EQ(m[2], 0x20);
    EXPECT_EQ(jvsim_get_faults(s.get()).other_device, 0x20);
}

// ---------------------------------------------------------------- patch files
TEST(SimPatchFile, DumpIsFiveDataSetsThatLoadBack)
{
    auto a = make(JVSIM_JV880, 17);
    send(a.get(), data_set(0x10, "00 08 20 00", hex("53 74 72 69 6E 67 73")));
    // Offset 5Ch = 92 of tone 4, in the last message of the file, so loading it back proves the
    // whole file was read.
    send(a.get(), data_set(0x10, "00 08 2B 5C", hex("22")));
    bytes file = memory(a.get());
    ASSERT_EQ(file.size(), 553u);
    EXPECT_EQ(hex(bytes(file.begin(), file.begin() + 16)),
              "F0 41 10 46 12 00 08 20 00 53 74 72 69 6E 67 73");
    EXPECT_EQ(file[44], 0xF7);
    EXPECT_EQ(file[45], 0xF0);
    // Start of each message in the file: 45 bytes of common block, then 127 for each tone, so 45,
    // 172, 299 and 426, ending at 553.
    for (size_t at : {0u, 45u, 172u, 299u, 426u}) {
        size_t len = at == 0 ? 45 : 127;
        EXPECT_TRUE(checksum_ok(bytes(file.begin() + at, file.begin() + at + len))) << at;
    }

    // Another unit takes the file whatever device ID it was written with.
    auto b = make(JVSIM_JV880, 20);
    // The file carries ID 10h while unit 20 has 13h. Loading ignores the ID, unlike send(), where
    // a foreign one makes the message count for nothing.
    ASSERT_TRUE(jvsim_load_syx(b.get(), file.data(), file.size()));
    EXPECT_EQ(jvsim_tone(b.get(), 4)[92], 0x22);
    EXPECT_EQ(hex(bytes(jvsim_common(b.get()), jvsim_common(b.get()) + 7)), "53 74 72 69 6E 67 73");
}

TEST(SimPatchFile, LongerTonesLoadIntoAShorterModel)
{
    auto big = make(JVSIM_JV1000);
    bytes tone(117, 0x05);
    send(big.get(), data_set(0x10, "00 08 28 00", tone));
    bytes file = memory(big.get());
    ASSERT_EQ(file.size(), 557u);
    auto small = make(JVSIM_JV80);
    ASSERT_TRUE(jvsim_load_syx(small.get(), file.data(), file.size()));
    auto r = send(small.get(), request(0x10, "00 08 28 00", "00 00 00 75"));
    ASSERT_EQ(r.size(), 1u);
    // The surplus two bytes of each 117-byte tone are dropped on loading instead of the file being
    // refused.
    EXPECT_EQ(hex(bytes(r[0].begin() + 9, r[0].end() - 2)), hex(bytes(115, 0x05)));
}

TEST(SimPatchFile, MalformedFilesAreRefusedAndChangeNothing)
{
    auto src = make(JVSIM_JV1000);
    // Makes the file differ from the default patch. Otherwise a partly loaded file could leave
    // memory unchanged and go unnoticed.
    send(src.get(), data_set(0x10, "00 08 20 00", hex("53 74 72")));
    const bytes good = memory(src.get());
    bytes bad_sum = good;
    bad_sum[299] ^= 1;  // the checksum of tone 2 (173 + 126)
    bytes foreign = good;
    // Byte 3 is the model ID, outside the checksum, so the message stays well formed and only the
    // model is wrong.
    foreign[3] = 0x45;
    bytes outside = good;
    outside[7] = 0x24;                                     // common message moved to 00 08 24 00
    // The address byte rose by 4, so the checksum must fall by 4; adding 7Ch = 124 and keeping
    // seven bits does that modulo 128.
    outside[43] = (uint8_t)((outside[43] + 0x7C) & 0x7F);  // checksum kept right
    const std::vector<std::pair<const char*, bytes>> cases = {
        {"bad checksum", bad_sum},
        {"extra byte",
         [&] {
             bytes b = good;
             b.push_back(0x00);
             return b;
         }()},
        {"cut short", bytes(good.begin(), good.end() - 1)},
        {"other model", foreign},
        {"addressed outside the temporary patch", outside},
        {"empty", bytes()},
    };
    for (const auto& c : cases) {
        auto s = make(JVSIM_JV1000);
        bytes before = memory(s.get());
        EXPECT_FALSE(jvsim_load_syx(s.get(), c.second.data(), c.second.size())) << c.first;
        // In the bad checksum file the common block and tone 1 come first and are valid, yet they
        // must not be stored: a file is taken whole or not at all.
        EXPECT_EQ(memory(s.get()), before) << c.first;
    }
    // The unaltered file loads, which shows that the refusals above come from the edits and not
    // from the file they started from.
    auto s = make(JVSIM_JV1000);
    EXPECT_TRUE(jvsim_load_syx(s.get(), good.data(), good.size()));
    EXPECT_EQ(memory(s.get()), good);
}
