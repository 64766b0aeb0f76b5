// send_test.cpp — "Put Patch into JV": five data sets in block order, spaced
// for the instrument, and the instrument's memory afterwards.
#include "xfer/program_fixture.h"

using namespace fx;

TEST_F(ProgramTest, PutSendsFiveBlocksSpacedAndTheInstrumentHoldsThePatch)
{
    attach_sim(JVSIM_JV1000);
    // Something other than what the instrument starts with.
    for (int b = 0; b < 5; ++b) {
        Bytes p = pattern(b, block_count(b), 11);
        std::copy(p.begin(), p.end(), Default_patch.pbuf[b].memloc);
    }
    Tone_2_buffer[TONE_SIZE] = 0x33;  // the spare byte must never leave

    command(IDM_PUT);
    ASSERT_TRUE(wait_box("Patch sent to JV"));

    EXPECT_EQ(box_texts(), std::vector<std::string>{"Patch sent to JV"});
    std::vector<CAPTURED_MSG> sent = harness::sent_all();
    ASSERT_EQ(sent.size(), 5u);
    for (int b = 0; b < 5; ++b) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(sent[b].is_long);
        EXPECT_EQ(sent[b].bytes.size(), b == 0 ? 45u : 128u);
        EXPECT_EQ(sent[b].bytes, data_set(0x10, block_addr(b), pattern(b, block_count(b), 11)));
        if (b > 0) {
            DWORD gap = sent[b].time_ms - sent[b - 1].time_ms;
            EXPECT_GE(gap, 50u);
            EXPECT_LT(gap, 3000u);
        }
    }
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(sim_block(b), image_block(b)) << "block " << b;
}

TEST_F(ProgramTest, PutWaitsAfterTheLastBlockBeforeConfirming)
{
    DWORD t_box = 0;
    harness::answer({IDOK, "", [&] { t_box = timeGetTime(); }});
    command(IDM_PUT);
    ASSERT_TRUE(wait_box("Patch sent to JV"));
    std::vector<CAPTURED_MSG> sent = harness::sent_all();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_GE(t_box - sent[4].time_ms, 50u);
    EXPECT_GE(t_box - sent[0].time_ms, 250u);
}

// A send does not look at the fetch: a Put while a fetch waits goes out whole.
TEST_F(ProgramTest, PutDuringAFetchStillSendsEveryBlock)
{
    attach_sim(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    set_faults(f);
    command(IDM_GET);
    command(IDM_PUT);
    ASSERT_TRUE(wait_box("Patch sent to JV"));
    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_GE(sent.size(), 6u);
    EXPECT_EQ(sent[0], data_request(0x10, block_addr(0), COMMON_SIZE));
    int sets = 0;
    for (const Bytes& m : sent)
        sets += m[4] == 0x12;
    EXPECT_EQ(sets, 5);
}
