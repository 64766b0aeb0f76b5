// bank_engine_test.cpp — reading and writing the instrument's banks against the
// in-process simulated instrument: what goes on the wire, what comes back,
// and every way a bank job ends.
#include <ostream>

#include "bank/bank_fixture.h"
#include "jv/jverror.h"
#include "jv/sysexown.h"
#include "midi/mmmidi.h"

using namespace bx;

namespace {

bank_set Set;  // large: one for the whole program
bank_file File;

// The patch as its five data sets at the slot's address.
Bytes slot_bytes(const bank_patch& p, int bank, int slot)
{
    std::string path = harness::temp_dir() + "/slot.syx";
    if (write_slot_file(path.c_str(), &p, bank, slot) != 0)
        return {};
    return file_bytes(path);
}

struct ModelCase {
    jvsim_model model;
    int tone_size;
};
inline void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.tone_size << "-byte tones"; }

}  // namespace

// ------------------------------------------------------------ backup
class BankBackup : public BankTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(BankBackup, BothBanksEqualTheInstrumentsMemoryAndNothingElseChanges)
{
    const ModelCase c = GetParam();
    attach_sim(c.model);
    sim_card(true);
    load_sim_pattern(4);
    const Bytes temp_before = sim_temp();
    const Bytes image_before = fx::image_snapshot();

    bank_target all[128];
    ASSERT_EQ(bank_all_targets(-1, all), 128);
    ASSERT_EQ(run(bank_start_read(all, 128, &Set, nullptr)), BANK_DONE) << Bank_text;

    std::vector<Bytes> reqs = requests_sent();
    ASSERT_EQ(reqs.size(), 128u);
    EXPECT_EQ(harness::hex(reqs[0]), "F0 41 10 46 11 01 40 20 00 00 00 0C 00 13 F7");
    EXPECT_EQ(harness::hex(reqs[127]), "F0 41 10 46 11 02 7F 20 00 00 00 0C 00 53 F7");
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(reqs[i], slot_request(i / 64, i % 64)) << i;
    EXPECT_FALSE(Set.no_card);
    EXPECT_EQ(Bank_tone_size, c.tone_size);
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 64; ++s) {
            ASSERT_TRUE(Set.slot[b][s].present) << b << " " << s;
            EXPECT_EQ(Set.slot[b][s].tone_size, c.tone_size);
            EXPECT_EQ(slot_bytes(Set.slot[b][s], b, s), sim_slot(b, s)) << b << " " << s;
        }
    // The replies went to the bank job, none to the patch fetch; the patch
    // being edited and the instrument's temporary patch are as they were.
    EXPECT_TRUE(box_texts().empty()) << box_texts()[0];
    EXPECT_EQ(fx::image_snapshot(), image_before);
    EXPECT_EQ(sim_temp(), temp_before);
    EXPECT_TRUE(wait_buffers_back());
}

INSTANTIATE_TEST_SUITE_P(Models, BankBackup,
                         ::testing::Values(ModelCase{JVSIM_JV80, 115}, ModelCase{JVSIM_JV880, 116},
                                           ModelCase{JVSIM_JV90, 117},
                                           ModelCase{JVSIM_JV1000, 117}));

// A card slot 1 that sends nothing in a whole reply timeout is no card: asked
// once, a second of program time. One that answers, however badly, gets its
// retries before it is given up.
struct CardCase {
    const char* what;
    bool card_in;
    bool garbled;   // every answer with a wrong checksum
    bool c01_only;  // the one target is card slot 1 (else both banks)
    int c01_asks;   // requests for card slot 1
    DWORD card_ms;  // program time from the first request for card slot 1 to the end
};
inline void PrintTo(const CardCase& c, std::ostream* os) { *os << c.what; }

class NoCard : public BankTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(NoCard, ReadsTheInternalBankOnlyAndSaysNoCard)
{
    const CardCase c = GetParam();
    attach_sim(JVSIM_JV880);
    sim_card(c.card_in);
    if (c.garbled) {
        jvsim_faults f;
        f.bad_checksum = true;
        set_faults(f);
    }
    bank_target all[128] = {{BANK_CARD, 0}};
    const int n = c.c01_only ? 1 : bank_all_targets(-1, all);
    static int last_total;
    static DWORD card_start, end;
    last_total = 0;
    end = 0;
    card_start = c.c01_only ? timeGetTime() : 0;
    auto notify = [](int done, int t, bool ended) {
        last_total = t;
        if (ended)
            end = timeGetTime();
        else if (done == 64)
            card_start = timeGetTime();  // the next request is card slot 1's
    };
    ASSERT_EQ(run(bank_start_read(all, n, &Set, notify)), BANK_DONE) << Bank_text;
    EXPECT_TRUE(Set.no_card);
    EXPECT_EQ(last_total, n == 1 ? 0 : 64);
    std::vector<Bytes> reqs = requests_sent();
    const size_t internal = n == 1 ? 0 : 64;
    ASSERT_EQ(reqs.size(), internal + (size_t)c.c01_asks);
    for (size_t i = internal; i < reqs.size(); ++i)
        EXPECT_EQ(reqs[i], slot_request(BANK_CARD, 0));
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(Set.slot[BANK_INTERNAL][s].present, n > 1);
        EXPECT_FALSE(Set.slot[BANK_CARD][s].present);
    }
    ASSERT_NE(card_start, 0u);
    EXPECT_GE(end - card_start, c.card_ms);
    EXPECT_LT(end - card_start, c.card_ms + 100);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cards, NoCard, ::testing::Values(
    CardCase{"no card", false, false, false, 1, 1000},
    CardCase{"a card whose answers do not check out", true, true, true, 3, 3000}));
// clang-format on

TEST_F(BankTest, ASilentSlotIsAskedThreeTimesThenReportedByName)
{
    attach_sim(JVSIM_JV880);
    link_.answer_requests = 2;  // slots 1 and 2 answer, then silence
    bank_target all[64];
    bank_all_targets(BANK_INTERNAL, all);
    ASSERT_EQ(run(bank_start_read(all, 64, &Set, nullptr)), BANK_FAILED);
    EXPECT_STREQ(Bank_text, "Slot I03 did not answer");
    std::vector<Bytes> reqs = requests_sent();
    ASSERT_EQ(reqs.size(), 5u);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(reqs[i], slot_request(BANK_INTERNAL, 2));
    EXPECT_EQ(sysex_owner(), SYSEX_NONE);
}

TEST_F(BankTest, CancelStopsAfterTheSlotUnderWay)
{
    attach_sim(JVSIM_JV880);
    bank_target all[64];
    bank_all_targets(BANK_INTERNAL, all);
    auto cancel_at_five = [](int done, int, bool ended) {
        if (!ended && done == 5)
            bank_cancel();
    };
    ASSERT_EQ(run(bank_start_read(all, 64, &Set, cancel_at_five)), BANK_CANCELLED);
    EXPECT_EQ(requests_sent().size(), 5u);
    EXPECT_TRUE(Set.slot[BANK_INTERNAL][4].present);
    EXPECT_FALSE(Set.slot[BANK_INTERNAL][5].present);
    // The next job may start at once.
    ASSERT_EQ(run(bank_start_read(all, 1, &Set, nullptr)), BANK_DONE);
}

// ------------------------------------------------------------ restore
TEST_F(BankTest, RestoreThenBackupGivesTheFileBackByteForByte)
{
    attach_sim(JVSIM_JV880);
    sim_card(true);
    // A file of three patches at I02, I03 and C64, taken from other slots of a
    // differently filled instrument.
    const std::string path = harness::temp_dir() + "/three.syx";
    Bytes file;
    auto slot_of = [&](int bank, int slot, const char* name) {
        Bytes one = sim_slot(0, 40);
        for (int i = 0; i < 12; ++i)
            one[9 + i] = (uint8_t)name[i];
        one[5] = (uint8_t)(bank + 1);
        one[6] = (uint8_t)(0x40 + slot);
        for (size_t at = 0, n = 0; n < 5; ++n) {
            size_t end = at;
            while (one[end] != 0xF7)
                ++end;
            one[at + 5] = (uint8_t)(bank + 1);
            one[at + 6] = (uint8_t)(0x40 + slot);
            unsigned sum = 0;
            for (size_t k = at + 5; k < end - 1; ++k)
                sum += one[k];
            one[end - 1] = (uint8_t)((128 - sum % 128) % 128);
            at = end + 1;
        }
        file.insert(file.end(), one.begin(), one.end());
    };
    slot_of(0, 1, "Restored 2  ");
    slot_of(0, 2, "Restored 3  ");
    slot_of(1, 63, "Restored C64");
    put_file(path, file);
    ASSERT_EQ(read_bank_file(path.c_str(), &File), 0);
    const Bytes temp_before = sim_temp();
    const Bytes image_before = fx::image_snapshot();

    const bank_target targets[3] = {{0, 1}, {0, 2}, {1, 63}};
    ASSERT_EQ(run(bank_start_write(targets, 3, &File.set, true, nullptr)), BANK_DONE) << Bank_text;

    // Five data sets a slot, exactly as in the file, each after the pause the
    // instrument needs (wire time, 20 ms), then the read-back request.
    std::vector<CAPTURED_MSG> sent = harness::sent_all();
    std::vector<Bytes> data_sets;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].bytes[4] != 0x12)
            continue;
        data_sets.push_back(sent[i].bytes);
        if (i > 0 && sent[i - 1].bytes[4] == 0x12) {
            const CAPTURED_MSG& prev = sent[i - 1];
            EXPECT_GE(sent[i].time_ms - prev.time_ms,
                      (DWORD)((prev.bytes.size() * 320 + 999) / 1000 + 20))
                << i;
        }
    }
    Bytes joined;
    for (const Bytes& d : data_sets)
        joined.insert(joined.end(), d.begin(), d.end());
    EXPECT_EQ(joined, file);
    ASSERT_GE(sent.size(), 6u);
    EXPECT_EQ(sent[5].bytes, slot_request(0, 1));

    ASSERT_EQ(run(bank_start_read(targets, 3, &Set, nullptr)), BANK_DONE);
    const std::string back = harness::temp_dir() + "/back.syx";
    ASSERT_EQ(write_bank_file(back.c_str(), &Set), 0);
    EXPECT_EQ(file_bytes(back), file);
    EXPECT_EQ(sim_temp(), temp_before);
    EXPECT_EQ(fx::image_snapshot(), image_before);
    EXPECT_TRUE(box_texts().empty());
}

static int count_data_sets(const std::vector<Bytes>& sent)
{
    int n = 0;
    for (const Bytes& m : sent)
        n += m[4] == 0x12;
    return n;
}

TEST_F(BankTest, MemoryProtectShowsInTheReadBack)
{
    attach_sim(JVSIM_JV880);
    sim_protect(true);
    const bank_target one[1] = {{BANK_INTERNAL, 16}};
    ASSERT_EQ(run(bank_start_read(one, 1, &Set, nullptr)), BANK_DONE);
    memcpy(Set.slot[BANK_INTERNAL][16].common, "Changed     ", 12);
    CaptureTake();
    ASSERT_EQ(run(bank_start_write(one, 1, &Set, true, nullptr)), BANK_FAILED);
    EXPECT_STREQ(Bank_text,
                 "Slot I17 differs after writing: is the instrument's memory protect on?");
    // Sent twice, read back twice, before it is called a difference.
    std::vector<Bytes> sent = harness::sent_long();
    EXPECT_EQ(count_data_sets(sent), 10);
    EXPECT_EQ(sent.size(), 12u);
    // Without the read-back nothing can tell.
    ASSERT_EQ(run(bank_start_write(one, 1, &Set, false, nullptr)), BANK_DONE);
}

// A data set lost on the way (a busy instrument drops one that comes too soon)
// shows in the read-back; the slot is sent once more and then holds.
TEST_F(BankTest, ALostDataSetIsMendedBySendingTheSlotAgain)
{
    attach_sim(JVSIM_JV880);
    const bank_target one[1] = {{BANK_INTERNAL, 30}};
    ASSERT_EQ(run(bank_start_read(one, 1, &Set, nullptr)), BANK_DONE);
    memcpy(Set.slot[BANK_INTERNAL][30].tone[2], "changed", 7);
    const Bytes wanted = slot_bytes(Set.slot[BANK_INTERNAL][30], 0, 30);
    CaptureTake();
    pacer_.drop_nth = 4;  // tone 3's data set: common, tone 1, tone 2, tone 3
    ASSERT_EQ(run(bank_start_write(one, 1, &Set, true, nullptr)), BANK_DONE) << Bank_text;
    EXPECT_EQ(count_data_sets(harness::sent_long()), 10);
    EXPECT_EQ(sim_slot(0, 30), wanted);
}

// The output thread sends a data set late: the pause before the next one is
// counted from when it left, so the instrument has its write gap and the slot
// goes once.
TEST_F(BankTest, ADataSetThatLeavesLateStillHasItsWriteGapBeforeTheNext)
{
    attach_sim(JVSIM_JV880);
    const bank_target one[1] = {{BANK_INTERNAL, 12}};
    ASSERT_EQ(run(bank_start_read(one, 1, &Set, nullptr)), BANK_DONE);
    for (int t = 0; t < 4; t++)  // every data set differs from what the instrument holds
        memcpy(Set.slot[BANK_INTERNAL][12].tone[t], "later", 5);
    const Bytes wanted = slot_bytes(Set.slot[BANK_INTERNAL][12], 0, 12);
    CaptureTake();
    Bank_rewrites = 0;
    pacer_.late_nth = 2;  // tone 1's data set
    pacer_.late_ms = 80;
    // On the real clock: a skip of the test's clock waits for the output thread
    // first, which would hide its lateness.
    TimerSkipWhenIdle(false);
    ASSERT_EQ(run(bank_start_write(one, 1, &Set, true, nullptr)), BANK_DONE) << Bank_text;
    EXPECT_EQ(count_data_sets(harness::sent_long()), 5);
    EXPECT_EQ(Bank_rewrites, 0);
    EXPECT_EQ(sim_slot(0, 12), wanted);
}

// Stopped while the slot is read back, a slot that differs is not sent again:
// nothing more goes out once the job has been told to stop.
TEST_F(BankTest, AWriteStoppedDuringTheReadBackSendsNoMend)
{
    attach_sim(JVSIM_JV880);
    const bank_target one[1] = {{BANK_INTERNAL, 30}};
    ASSERT_EQ(run(bank_start_read(one, 1, &Set, nullptr)), BANK_DONE);
    memcpy(Set.slot[BANK_INTERNAL][30].tone[2], "changed", 7);
    CaptureTake();
    pacer_.drop_nth = 4;  // the read-back will differ
    ASSERT_TRUE(bank_start_write(one, 1, &Set, true, nullptr));
    ASSERT_TRUE(harness::pump_until([] {
        for (const CAPTURED_MSG& m : CapturePeek())
            if (m.is_long && m.bytes.size() > 4 && m.bytes[4] == 0x11)
                return true;  // the read-back has been asked for
        return false;
    }));
    bank_cancel();
    EXPECT_EQ(run(true), BANK_CANCELLED) << Bank_text;
    EXPECT_EQ(count_data_sets(harness::sent_long()), 5);
}

// ------------------------------------------------------------ one owner
TEST_F(BankTest, GetPatchIsRefusedDuringABankTransfer)
{
    attach_sim(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    const bank_target one[1] = {{BANK_INTERNAL, 0}};
    ASSERT_TRUE(bank_start_read(one, 1, &Set, nullptr));
    CaptureTake();
    command(IDM_GET);
    ASSERT_TRUE(wait_box("A transfer is in progress; try again when it has ended."));
    EXPECT_EQ(Voice_state, S_INACTIVE);
    EXPECT_TRUE(requests_sent().empty());
    bank_cancel();
    EXPECT_EQ(run(true), BANK_CANCELLED);
}

TEST_F(BankTest, ABankTransferIsRefusedDuringGetPatch)
{
    attach_sim(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until([] { return Voice_state == 0; }));
    CaptureTake();
    const bank_target one[1] = {{BANK_INTERNAL, 0}};
    EXPECT_FALSE(bank_start_read(one, 1, &Set, nullptr));
    EXPECT_TRUE(box_shown("A transfer is in progress; try again when it has ended."));
    EXPECT_TRUE(requests_sent().empty());
    EXPECT_EQ(bank_status(), BANK_IDLE);
    // The fetch runs on to its own end.
    ASSERT_TRUE(wait_box("sysex_timeout(): No JV response, state is 0", 5000));
}

// ------------------------------------------------------------ back to back
// An instrument, or a USB interface, that delivers faster than the wire hands
// a slot's five data sets over at once, before the program has given any
// buffer back: each must find one.
class BankBackToBack : public BankTest {
protected:
    void attach_unpaced(jvsim_model model)
    {
        link_.sim = jvsim_create(model, 17);
        CaptureSetResponder(fx::sim_responder, &link_);
        TimerSkipWhenIdle(true);  // the replies come from the driver's thread
    }
};

TEST_F(BankBackToBack, ReadingAndWritingSlotsLoseNoReply)
{
    attach_unpaced(JVSIM_JV880);
    sim_card(true);
    const bank_target targets[3] = {{BANK_INTERNAL, 0}, {BANK_INTERNAL, 41}, {BANK_CARD, 63}};
    ASSERT_EQ(run(bank_start_read(targets, 3, &Set, nullptr)), BANK_DONE) << Bank_text;
    for (const bank_target& t : targets)
        EXPECT_EQ(slot_bytes(Set.slot[t.bank][t.slot], t.bank, t.slot), sim_slot(t.bank, t.slot))
            << t.bank << " " << t.slot;

    // Written with the read-back, whose answer comes back to back too.
    memcpy(Set.slot[BANK_INTERNAL][41].common, "Back to back", 12);
    const Bytes wanted = slot_bytes(Set.slot[BANK_INTERNAL][41], 0, 41);
    const bank_target one[1] = {{BANK_INTERNAL, 41}};
    ASSERT_EQ(run(bank_start_write(one, 1, &Set, true, nullptr)), BANK_DONE) << Bank_text;
    EXPECT_EQ(sim_slot(0, 41), wanted);
    EXPECT_TRUE(box_texts().empty()) << box_texts()[0];
    EXPECT_TRUE(wait_buffers_back());
}
