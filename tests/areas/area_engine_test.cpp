// area_engine_test.cpp — getting and sending the system area, performances
// and rhythm sets, and reading and setting the mode, against the in-process
// simulated instrument: the requests on the wire, what comes back, and how
// each job ends.
#include <ostream>

#include "areas/area_fixture.h"
#include "jv/sysexown.h"

using namespace ax;

namespace {

// Shared by the tests: a Get fills it and the Put that follows sends it, so a test must run its
// own Get before it relies on the contents.
area_image Image;  // large: one for the whole program

// One area to get: the simulated model, the place asked for, the exact request expected on the
// wire and the addresses of the blocks that must come back.
struct GetCase {
    const char* what;
    jvsim_model model;
    area_where where;
    Bytes request;              // written from the map
    std::vector<Bytes> blocks;  // the addresses that answer, in order
};
// Lets a failing case be shown by its description instead of as raw bytes.
inline void PrintTo(const GetCase& c, std::ostream* os) { *os << c.what; }

// A performance is nine blocks: the common one at 10 00, then parts 1 to 8 at 18 00 to 1F 00. The
// first two address bytes choose the place, so 02 0F gives card performance C16.
std::vector<Bytes> perf_blocks(uint8_t top, uint8_t second)
{
    std::vector<Bytes> v = {{top, second, 0x10, 0x00}};
    for (int p = 0; p < 8; ++p)
        v.push_back({top, second, (uint8_t)(0x18 + p), 0x00});
    return v;
}

// One block for each of 61 notes, the third address byte running from 40h to 7Ch. Index k is note
// 36 + k: note 38 is index 2, at 42 00.
std::vector<Bytes> rhythm_blocks(uint8_t top, uint8_t second)
{
    std::vector<Bytes> v;
    for (int k = 0; k < 61; ++k)
        v.push_back({top, second, (uint8_t)(0x40 + k), 0x00});
    return v;
}

// Asks for a single byte at 00 00 00 00, the first byte of the system area, which holds the mode.
const Bytes Mode_request = request({0, 0, 0, 0}, {0, 0, 0, 1});

// clang-format off
const GetCase Gets[] = {
    {"JV-880 temporary performance", JVSIM_JV880, {AREA_KIND_PERFORMANCE, -1, 0},
     request({0x00, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}), perf_blocks(0x00, 0x00)},
    {"JV-80 temporary performance", JVSIM_JV80, {AREA_KIND_PERFORMANCE, -1, 0},
     request({0x00, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}), perf_blocks(0x00, 0x00)},
    {"JV-880 performance I03", JVSIM_JV880, {AREA_KIND_PERFORMANCE, BANK_INTERNAL, 2},
     request({0x01, 0x02, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}), perf_blocks(0x01, 0x02)},
    {"JV-80 performance C16", JVSIM_JV80, {AREA_KIND_PERFORMANCE, BANK_CARD, 15},
     request({0x02, 0x0F, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}), perf_blocks(0x02, 0x0F)},
    {"JV-880 temporary rhythm set", JVSIM_JV880, {AREA_KIND_RHYTHM, -1, 0},
     request({0x00, 0x07, 0x40, 0x00}, {0x00, 0x00, 0x3D, 0x00}), rhythm_blocks(0x00, 0x07)},
    {"JV-80 internal rhythm set", JVSIM_JV80, {AREA_KIND_RHYTHM, BANK_INTERNAL, 0},
     request({0x01, 0x7F, 0x40, 0x00}, {0x00, 0x00, 0x3D, 0x00}), rhythm_blocks(0x01, 0x7F)},
    {"JV-880 card rhythm set", JVSIM_JV880, {AREA_KIND_RHYTHM, BANK_CARD, 0},
     request({0x02, 0x7F, 0x40, 0x00}, {0x00, 0x00, 0x3D, 0x00}), rhythm_blocks(0x02, 0x7F)},
    {"JV-80 system", JVSIM_JV80, {AREA_KIND_SYSTEM, -1, 0},
     request({0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x21}), {{0x00, 0x00, 0x00, 0x00}}},
    {"JV-880 system", JVSIM_JV880, {AREA_KIND_SYSTEM, -1, 0},
     request({0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x01, 0x10}), {{0x00, 0x00, 0x00, 0x00}}},
};
// clang-format on

const size_t Sizes_jv80[] = {31, 34, 51, 33};
// Both tables run in the order performance common, performance part, rhythm note, system. The
// system sizes are those the requests above spell in 7-bit bytes: 01 10 is 1 * 128 + 16 = 144, and
// 21h is 33.
const size_t Sizes_jv880[] = {31, 35, 52, 144};

// The third address byte alone tells the kind of block, as the areas use separate ranges of it.
// What falls in none of the ranges tested is taken for the system area, so this serves only the
// addresses listed in Gets, not those of patches.
size_t block_size(jvsim_model m, const Bytes& a)
{
    const size_t* s = m == JVSIM_JV80 ? Sizes_jv80 : Sizes_jv880;
    if (a[2] == 0x10)
        return s[0];
    if (a[2] >= 0x18 && a[2] <= 0x1F)
        return s[1];
    if (a[2] >= 0x40)
        return s[2];
    return s[3];
}

}  // namespace

// Runs the one test below over each row of Gets, on a fresh fixture for each.
class AreaGet : public AreaTest, public ::testing::WithParamInterface<GetCase> {};

TEST_P(AreaGet, OneRequestBringsEveryBlockAsTheInstrumentHoldsIt)
{
    const GetCase& c = GetParam();
    use_model(c.model);
    // Some rows read card addresses, so the card is put in for every row alike.
    sim_card(true);
    ASSERT_EQ(run(area_start_get(c.where, false, &Image)), BANK_DONE) << Area_text;

    std::vector<Bytes> reqs = requests_sent();
    // Must hold before the first element is read; the exact count depends on the kind and is
    // checked below.
    ASSERT_GE(reqs.size(), 1u);
    EXPECT_EQ(harness::hex(reqs[0]), harness::hex(c.request));
    // A performance's Get reads the mode too; nothing else is asked.
    if (c.where.kind == AREA_KIND_PERFORMANCE) {
        // The request for the performance starts at 00 00 10 00 and so cannot bring the mode byte
        // at address 0; that takes a second request, sent after the first.
        ASSERT_EQ(reqs.size(), 2u);
        EXPECT_EQ(harness::hex(reqs[1]), harness::hex(Mode_request));
        EXPECT_EQ(Area_mode, 1);  // the instrument starts in patch mode
    } else {
        EXPECT_EQ(reqs.size(), 1u);
    }
    // Stops the test on a wrong count, since the loop uses the same index for the image and for
    // the expected addresses.
    ASSERT_EQ(Image.n, (int)c.blocks.size());
    for (int i = 0; i < Image.n; ++i) {
        SCOPED_TRACE(harness::hex(c.blocks[i]));
        EXPECT_EQ(addr_of(Image.set[i]), c.blocks[i]);
        // The size is checked against the tables apart from the bytes, so a wrong model's layout
        // shows up as a size and not only as differing data.
        EXPECT_EQ((size_t)Image.set[i].size, block_size(c.model, c.blocks[i]));
        EXPECT_EQ(bytes_of(Image.set[i]), block(c.blocks[i]));
    }
    // A finished job must give up its claim on the wire. One that kept it would have the next job
    // refused, as the test with another transfer running shows.
    EXPECT_EQ(sysex_owner(), SYSEX_NONE);
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaGet, ::testing::ValuesIn(Gets));

// With the flag set, the job also fetches the patches of parts 1 to 7. Part 8 has none: 00 07 is
// where the temporary rhythm set lies.
TEST_F(AreaTest, PerformanceWithPatchesFetchesEachPartPatchBlockByBlock)
{
    use_model(JVSIM_JV880);
    const area_where temp = {AREA_KIND_PERFORMANCE, -1, 0};
    ASSERT_EQ(run(area_start_get(temp, true, &Image)), BANK_DONE) << Area_text;
    std::vector<Bytes> reqs = requests_sent();
    // One request for the performance, five for each of seven patches and one for the mode make
    // 37. The patches are looked for at 1 to 35, which leaves the mode's place at the end.
    ASSERT_EQ(reqs.size(), 1u + 7 * 5 + 1) << harness::hex_lines(reqs);
    for (int p = 0; p < 7; ++p) {
        SCOPED_TRACE(p);
        // A patch is asked for as its common block of 34 bytes and then its four tones of 116
        // bytes, each by itself. Part 3, with p = 2, has its common request at index 11 and its
        // tones at 12 to 15.
        EXPECT_EQ(reqs[1 + p * 5], request({0x00, (uint8_t)p, 0x20, 0x00}, {0, 0, 0, 34}));
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(reqs[2 + p * 5 + t],
                      request({0x00, (uint8_t)p, (uint8_t)(0x28 + t), 0x00}, {0, 0, 0, 116}));
    }
    // The nine performance blocks come first in the image and the 35 patch blocks after them.
    // Sending to a slot depends on telling the two groups apart.
    ASSERT_EQ(Image.n, 9 + 35);
    for (int i = 9; i < Image.n; ++i)
        EXPECT_EQ(bytes_of(Image.set[i]), block(addr_of(Image.set[i]))) << i;
    // The last block is tone 4 of part 7: second byte 06, third byte 28h + 3 = 2Bh.
    EXPECT_EQ(addr_of(Image.set[Image.n - 1]), (Bytes{0x00, 0x06, 0x2B, 0x00}));
}

// The answer shows the model, as a patch's tones do.
TEST_F(AreaTest, AJV80AnswersWhateverModelIsConfigured)
{
    // The instrument stays a JV-80 while the program is told it is a JV-880, so only the sizes in
    // the answer can show which it is.
    use_model(JVSIM_JV80);
    JVType = JV880;
    const area_where rhythm = {AREA_KIND_RHYTHM, -1, 0};
    ASSERT_EQ(run(area_start_get(rhythm, false, &Image)), BANK_DONE) << Area_text;
    ASSERT_EQ(Image.n, 61);
    // A JV-80 note has 51 bytes where a JV-880 note has 52; the image must keep the size that
    // came.
    EXPECT_EQ(Image.set[60].size, 51);
    EXPECT_EQ(bytes_of(Image.set[60]), block({0x00, 0x07, 0x7C, 0x00}));
}

// ------------------------------------------------------------ sending
TEST_F(AreaTest, PutPerformanceToASlotReaddressesEveryBlockAndPacesTheWrites)
{
    use_model(JVSIM_JV880);
    sim_card(true);
    const area_where temp = {AREA_KIND_PERFORMANCE, -1, 0};
    const area_where c16 = {AREA_KIND_PERFORMANCE, BANK_CARD, 15};
    ASSERT_EQ(run(area_start_get(temp, false, &Image)), BANK_DONE) << Area_text;
    // Taking the captured messages also empties the log, so what is read after the Put is the
    // Put's own.
    harness::sent_long();
    // Set 0 is the common block, so set 4 is part 4, at 18h + 3 = 1Bh. The changed byte is looked
    // for at 02 0F 1B 00 further down, which shows that the edited image was sent and not the data
    // first fetched.
    Image.set[4].data[0x19] = 99;  // part 4's level
    ASSERT_EQ(run(area_start_put(c16, &Image)), BANK_DONE) << Area_text;

    std::vector<Bytes> sent = data_sets_sent();
    ASSERT_EQ(sent.size(), 9u);
    for (size_t i = 0; i < sent.size(); ++i) {
        // Five bytes stand before the address in a data set, F0 41 10 46 12, so the address is at
        // offsets 5 to 8. It must be the card slot's, although the image was read from the
        // temporary performance.
        Bytes a(sent[i].begin() + 5, sent[i].begin() + 9);
        EXPECT_EQ(a, perf_blocks(0x02, 0x0F)[i]) << i;
    }
    // The card's memory drops a data set that comes too soon: every block in
    // shows the pause held.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(block(perf_blocks(0x02, 0x0F)[i]), bytes_of(Image.set[i])) << i;
    // The stored block must carry the edit itself, not merely agree with the image.
    EXPECT_EQ(block({0x02, 0x0F, 0x1B, 0x00})[0x19], 99);
}

// The mode is byte 0 of the system area, so the send starts at byte 1. Writing the whole block
// would switch the instrument's mode as a side effect of sending its settings.
TEST_F(AreaTest, SystemSendNeverWritesTheMode)
{
    for (jvsim_model m : {JVSIM_JV80, JVSIM_JV880}) {
        SCOPED_TRACE(m);
        use_model(m);
        const area_where sys = {AREA_KIND_SYSTEM, -1, 0};
        ASSERT_EQ(run(area_start_get(sys, false, &Image)), BANK_DONE) << Area_text;
        harness::sent_long();
        // The instrument must start in patch mode, 1, or the unchanged mode at the end would prove
        // nothing against the 0 put into the image.
        ASSERT_EQ(sim_mode(), 1);
        const int n = Image.set[0].size;
        for (int i = 0; i < n; ++i)
            Image.set[0].data[i] = (uint8_t)(i == 1 ? 70 : 0);  // the mode byte says performance
        ASSERT_EQ(run(area_start_put(sys, &Image)), BANK_DONE) << Area_text;
        std::vector<Bytes> sent = data_sets_sent();
        ASSERT_EQ(sent.size(), 1u);
        // One data set, addressed one byte into the area.
        EXPECT_EQ(Bytes(sent[0].begin() + 5, sent[0].begin() + 9), (Bytes{0, 0, 0, 1}));
        // The message holds n - 1 data bytes and 11 others: five of header, four of address, the
        // checksum and F7. For the JV-80 that is 32 + 11 = 43 bytes, for the JV-880 143 + 11 =
        // 154.
        EXPECT_EQ(sent[0].size(), (size_t)(n - 1 + 11));
        EXPECT_EQ(sim_mode(), 1);
        Bytes now = block({0, 0, 0, 0});
        // The first byte sent and the last one are both looked at, so a block shifted by one or
        // cut short would be noticed.
        EXPECT_EQ(now[1], 70);
        EXPECT_EQ(now[n - 1], 0);
        // The simulator is taken down by hand so that the next round can start another model
        // within the same test. It is detached before it is destroyed, and the pointer is cleared
        // so that nothing is left naming the destroyed one.
        pacer_.detach();
        TimerSkipWhenIdle(false);
        jvsim_destroy(link_.sim);
        link_.sim = nullptr;
    }
}

// Mode 0 is performance and 1 is patch. The two sets go to opposite values, so neither can pass by
// the mode already being right.
TEST_F(AreaTest, ModeSetThenReadAndTheInstrumentsPauseIsKept)
{
    use_model(JVSIM_JV880);
    ASSERT_EQ(run(area_start_mode_set(0)), BANK_DONE) << Area_text;
    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(harness::hex(sent[0]), "F0 41 10 46 12 00 00 00 00 00 00 F7");
    EXPECT_EQ(sim_mode(), 0);
    // A value that is no mode: the 0 checked below can then only come from the read, not from the
    // set before it.
    Area_mode = -1;
    ASSERT_EQ(run(area_start_mode_read()), BANK_DONE) << Area_text;
    EXPECT_EQ(harness::hex(requests_sent()[0]), harness::hex(Mode_request));
    EXPECT_EQ(Area_mode, 0);
    ASSERT_EQ(run(area_start_mode_set(1)), BANK_DONE) << Area_text;
    // The last byte before F7 is the checksum, which brings the sum of address and data to a
    // multiple of 128: here the sum is 1, so 7Fh. For mode 0 the sum is 0 and so is the checksum.
    EXPECT_EQ(harness::hex(harness::sent_long()[0]), "F0 41 10 46 12 00 00 00 00 01 7F F7");
    EXPECT_EQ(sim_mode(), 1);
}

// ------------------------------------------------------------ failures
TEST_F(AreaTest, SilentInstrumentIsAskedThreeTimesThenSaidSo)
{
    use_model(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    const area_where rhythm = {AREA_KIND_RHYTHM, -1, 0};
    ASSERT_EQ(run(area_start_get(rhythm, false, &Image)), BANK_FAILED);
    // The first request and two repeats, after which the job fails.
    EXPECT_EQ(requests_sent().size(), 3u);
    // The address named is that of the first block expected, note 36 at 40 00.
    EXPECT_STREQ(Area_text, "The temporary rhythm set did not answer (no data at 00 07 40 00)");
    // Failure must free the wire just as success does.
    EXPECT_EQ(sysex_owner(), SYSEX_NONE);
}

TEST_F(AreaTest, DataSetsOfAnotherModelsSizeAreNotTaken)
{
    use_model(JVSIM_JV880);
    const area_where perf = {AREA_KIND_PERFORMANCE, BANK_INTERNAL, 0};
    jvsim_faults f;
    // A size is what tells a usable block from a foreign one: 40 is in neither size table, so each
    // answer is passed over and the job ends as if nothing had come.
    f.other_size = 40;  // no model's block
    set_faults(f);
    ASSERT_EQ(run(area_start_get(perf, false, &Image)), BANK_FAILED);
    EXPECT_EQ(Image.n, 0);
    EXPECT_STREQ(Area_text, "Performance I01 did not answer (no data at 01 00 10 00)");
}

TEST_F(AreaTest, AnotherTransferRunningRefusesTheJob)
{
    use_model(JVSIM_JV880);
    // Holds the wire as a bank transfer would. The area job must then refuse at the start,
    // returning false, and send nothing.
    ASSERT_TRUE(sysex_claim(SYSEX_BANK, nullptr));
    const area_where sys = {AREA_KIND_SYSTEM, -1, 0};
    EXPECT_FALSE(area_start_get(sys, false, &Image));
    EXPECT_TRUE(harness::sent_long().empty());
    // Taken by hand above, so no job's end gives it back.
    sysex_release(SYSEX_BANK, 0);
}

TEST_F(AreaTest, UnknownLayoutKeepsWhatAnswersAndSaysWhenNothingDoes)
{
    use_model(JVSIM_JV90);  // the simulated JV-90 has no such areas
    const area_where perf = {AREA_KIND_PERFORMANCE, -1, 0};
    ASSERT_EQ(run(area_start_get(perf, false, &Image)), BANK_FAILED);
    // A single area is tried three times here too, as on a known model; only a job of many areas
    // gives up on a silent one after one request.
    std::vector<Bytes> reqs = requests_sent();
    ASSERT_EQ(reqs.size(), 3u);  // no mode read: its layout is not known either
    // The JV-880's request size.
    EXPECT_EQ(reqs[0], request({0x00, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}));
    EXPECT_STREQ(Area_text, "The temporary performance did not answer (no data at 00 00 10 00)");
}

// The part patches go to their own addresses, and only to the temporary
// performance: a slot's performance names stored patches.
TEST_F(AreaTest, PartPatchesGoWithTheTemporaryPerformanceOnly)
{
    use_model(JVSIM_JV880);
    const area_where temp = {AREA_KIND_PERFORMANCE, -1, 0};
    ASSERT_EQ(run(area_start_get(temp, true, &Image)), BANK_DONE) << Area_text;
    harness::sent_long();
    // Clears what the instrument holds, so that the blocks compared after the Put can only have
    // arrived by it.
    sim_blank();
    ASSERT_EQ(run(area_start_put(temp, &Image)), BANK_DONE) << Area_text;
    std::vector<Bytes> sent = data_sets_sent();
    // Nine performance blocks and 7 * 5 patch blocks. Index 9 is therefore the common block of
    // part 1's patch, and index 43 is tone 4 of part 7's.
    ASSERT_EQ(sent.size(), 44u);
    EXPECT_EQ(Bytes(sent[9].begin() + 5, sent[9].begin() + 9), (Bytes{0x00, 0x00, 0x20, 0x00}));
    EXPECT_EQ(Bytes(sent[43].begin() + 5, sent[43].begin() + 9), (Bytes{0x00, 0x06, 0x2B, 0x00}));
    for (int i = 0; i < Image.n; ++i)
        EXPECT_EQ(block(addr_of(Image.set[i])), bytes_of(Image.set[i])) << i;

    const area_where i05 = {AREA_KIND_PERFORMANCE, BANK_INTERNAL, 4};
    // The same image, patches included, now goes to a slot: only its nine performance blocks may
    // be sent, each readdressed to 01 04.
    ASSERT_EQ(run(area_start_put(i05, &Image)), BANK_DONE) << Area_text;
    sent = data_sets_sent();
    ASSERT_EQ(sent.size(), 9u);
    for (const Bytes& m : sent) {
        EXPECT_EQ(m[5], 0x01);
        EXPECT_EQ(m[6], 0x04);
    }
}

// Where the configured model's layout is not known, whatever answers within
// the reply timeout is kept as it came, and the mode is not asked for.
TEST_F(AreaTest, UnknownLayoutKeepsWhateverAnswersAsItCame)
{
    use_model(JVSIM_JV880);
    // The instrument still answers as a JV-880; only the program's idea of the model changes, to
    // one whose block sizes it does not know.
    JVType = JV1000;
    const area_where perf = {AREA_KIND_PERFORMANCE, -1, 0};
    ASSERT_EQ(run(area_start_get(perf, false, &Image)), BANK_DONE) << Area_text;
    std::vector<Bytes> reqs = requests_sent();
    // One request and no second try, since something answered; the absent second message is the
    // mode request.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0], request({0x00, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}));
    ASSERT_EQ(Image.n, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(bytes_of(Image.set[i]), block(perf_blocks(0, 0)[i])) << i;
}

namespace {

// An answer that breaks off: the first request gets only its first `keep`
// data sets, every later one the whole answer, all handed in at once (the
// inputs have a buffer for each data set of the largest answer).
struct BrokenAnswer {
    // Borrowed from the fixture, which still owns it.
    jvsim* sim;
    // How many data sets of the first answer get through; a shorter answer passes whole.
    size_t keep;
    int requests = 0;
    // Stands in for the fixture's link: each message sent is given to the simulator, and its
    // replies are put into input 0.
    static void respond(void* ctx, const uint8_t* bytes, size_t len)
    {
        BrokenAnswer* b = (BrokenAnswer*)ctx;
        std::vector<Bytes> replies;
        jvsim_receive(b->sim, bytes, len, &replies);
        // The order of the tests matters. Byte 4 is 11h in a request, and only then is the counter
        // raised, so data sets are not counted. The length is tested first because a short message
        // has no byte 4.
        if (len > 4 && bytes[4] == 0x11 && ++b->requests == 1 && replies.size() > b->keep)
            replies.resize(b->keep);
        for (const Bytes& r : replies)
            CaptureInjectSysex(0, r.data(), r.size());
    }
};

}  // namespace

TEST_F(AreaTest, AnAnswerThatBrokeOffIsAskedForAgainAndCompleted)
{
    use_model(JVSIM_JV880);
    // The fixture's own link must let go first, or it would answer the requests beside the
    // responder set below.
    pacer_.detach();
    TimerSkipWhenIdle(true);
    // Of the 61 notes the first answer brings 30, notes 36 to 65, and leaves 31 to be had from the
    // second request.
    BrokenAnswer broken = {link_.sim, 30};
    CaptureSetResponder(BrokenAnswer::respond, &broken);
    const area_where rhythm = {AREA_KIND_RHYTHM, -1, 0};
    ASSERT_EQ(run(area_start_get(rhythm, false, &Image)), BANK_DONE) << Area_text;
    EXPECT_EQ(requests_sent().size(), 2u);
    // Blocks from both answers must end as exactly 61, each note once and in address order,
    // however the two answers overlap.
    ASSERT_EQ(Image.n, 61);
    for (int k = 0; k < 61; ++k)
        EXPECT_EQ(bytes_of(Image.set[k]), block(rhythm_blocks(0, 7)[k])) << k;
    // The responder was given the address of a local variable, so it must be unset before the test
    // returns.
    CaptureSetResponder(nullptr, nullptr);
}

TEST_F(AreaTest, OneNoteIsGotAndSentAlone)
{
    for (jvsim_model m : {JVSIM_JV80, JVSIM_JV880}) {
        SCOPED_TRACE(m);
        use_model(m);
        // A single note is asked for by its exact size, 33h = 51 or 34h = 52 bytes, where a whole
        // set is asked for by a span of addresses.
        const uint8_t size = m == JVSIM_JV80 ? 0x33 : 0x34;
        area_where n38 = {AREA_KIND_RHYTHM, -1, 0};
        // The note field counts from the lowest note, 36: note 38 is 2, hence the address 00 07 42
        // 00.
        n38.note = 38 - 36;
        ASSERT_EQ(run(area_start_get(n38, false, &Image)), BANK_DONE) << Area_text;
        std::vector<Bytes> reqs = requests_sent();
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0], request({0x00, 0x07, 0x42, 0x00}, {0x00, 0x00, 0x00, size}));
        ASSERT_EQ(Image.n, 1);
        EXPECT_EQ(bytes_of(Image.set[0]), block({0x00, 0x07, 0x42, 0x00}));

        area_where n40 = {AREA_KIND_RHYTHM, BANK_INTERNAL, 0};
        n40.note = 40 - 36;
        // The target must differ from what will be sent, or finding the bytes there afterwards
        // would not show that the Put wrote them.
        ASSERT_NE(block({0x01, 0x7F, 0x44, 0x00}), bytes_of(Image.set[0]));
        // The neighbour's block is saved to show that writing note 40 leaves note 41 alone.
        const Bytes n41 = block({0x01, 0x7F, 0x45, 0x00});
        ASSERT_EQ(run(area_start_put(n40, &Image)), BANK_DONE) << Area_text;
        std::vector<Bytes> sent = data_sets_sent();
        ASSERT_EQ(sent.size(), 1u);
        // The image was read from note 38 of the temporary set; the Put's own place decides the
        // address, 40h + 4 = 44h in the internal set.
        EXPECT_EQ(Bytes(sent[0].begin() + 5, sent[0].begin() + 9), (Bytes{0x01, 0x7F, 0x44, 0x00}));
        EXPECT_EQ(block({0x01, 0x7F, 0x44, 0x00}), bytes_of(Image.set[0]));
        EXPECT_EQ(block({0x01, 0x7F, 0x45, 0x00}), n41);
        pacer_.detach();
        TimerSkipWhenIdle(false);
        jvsim_destroy(link_.sim);
        link_.sim = nullptr;
    }
}

// Many areas as one job, as backup --all reads them: each into its own image,
// one request each and no mode read; on a model whose layout is not known an
// area that sends nothing is left empty at once, and so are the rest of its
// kind in its bank, while a known model's silent area ends the job.
TEST_F(AreaTest, ManyAreasAreGotEachIntoItsOwnImageAndASilentKindIsSkipped)
{
    // The list is the system area and, for each bank, 16 performances and a rhythm set: 1 + 2 * 17
    // = 35. The images are static because each is large, too much for the stack in such numbers.
    static area_where where[1 + 2 * 17];
    static area_image into[1 + 2 * 17];
    int n = 0;
    where[n++] = {AREA_KIND_SYSTEM, -1, 0};
    // The order fixes the indexes used below: internal performances at 1 to 16, the internal
    // rhythm set at 17, the card's performances at 18 to 33 and its rhythm set at 34.
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b) {
        for (int s = 0; s < PERF_SLOTS; ++s)
            where[n++] = {AREA_KIND_PERFORMANCE, b, s};
        where[n++] = {AREA_KIND_RHYTHM, b, 0};
    }
    use_model(JVSIM_JV880);
    sim_card(true);
    ASSERT_EQ(run(area_start_get_many(where, n, into)), BANK_DONE) << Area_text;
    std::vector<Bytes> reqs = requests_sent();
    // As many requests as areas, so no performance brought a mode request with it, unlike a single
    // Get.
    ASSERT_EQ(reqs.size(), (size_t)n);
    EXPECT_EQ(reqs[0], request({0, 0, 0, 0}, {0, 0, 0x01, 0x10}));
    // Index 1 is I01, so 1 + 3 is I04, whose second address byte is 03.
    EXPECT_EQ(reqs[1 + 3], request({0x01, 0x03, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}));
    EXPECT_EQ(reqs[n - 1], request({0x02, 0x7F, 0x40, 0x00}, {0x00, 0x00, 0x3D, 0x00}));
    ASSERT_EQ(into[0].n, 1);
    EXPECT_EQ(bytes_of(into[0].set[0]), block({0, 0, 0, 0}));
    ASSERT_EQ(into[1 + 17 + 15].n, 9);  // performance C16
    // Set 8 is the last part of the performance, at 18h + 7 = 1Fh.
    EXPECT_EQ(addr_of(into[1 + 17 + 15].set[8]), (Bytes{0x02, 0x0F, 0x1F, 0x00}));
    EXPECT_EQ(bytes_of(into[1 + 17 + 15].set[8]), block({0x02, 0x0F, 0x1F, 0x00}));
    ASSERT_EQ(into[n - 1].n, 61);
    EXPECT_EQ(bytes_of(into[n - 1].set[60]), block({0x02, 0x7F, 0x7C, 0x00}));

    // The simulated JV-90 has none of these areas: five silent requests, once each.
    use_model(JVSIM_JV90);
    // The job still ends as done: on an unknown layout silence means that the area does not exist,
    // not that the transfer failed.
    ASSERT_EQ(run(area_start_get_many(where, n, into)), BANK_DONE) << Area_text;
    reqs = requests_sent();
    // The five are the system area, I01, the internal rhythm set, C01 and the card's rhythm set.
    // The silence of I01 spares the other 15 internal performances, but neither the rhythm set nor
    // the other bank.
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[1], request({0x01, 0x00, 0x10, 0x00}, {0x00, 0x00, 0x10, 0x00}));
    EXPECT_EQ(reqs[2], request({0x01, 0x7F, 0x40, 0x00}, {0x00, 0x00, 0x3D, 0x00}));
    // The images still held the JV-880's blocks from the first job, so a skipped area must have
    // its count set to 0 and not merely be passed over.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(into[i].n, 0) << i;

    // A JV-880 that says nothing: the job fails, naming the area.
    use_model(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    // The system area is first in the list, so it is the one named, and the job ends there without
    // going on to the rest.
    ASSERT_EQ(run(area_start_get_many(where, n, into)), BANK_FAILED);
    EXPECT_STREQ(Area_text, "The system area did not answer (no data at 00 00 00 00)");
}
