// queue_test.cpp — changes that come faster than the wire wait in the send queue:
// a fast morph drag puts on the wire only what the output has room for, the
// newest value of each parameter after it, whole blocks where most of a block
// changed, and leaves the instrument holding exactly the patch shown.
#include "comforts/comfort_fixture.h"
#include "jv/jvexplore.h"
#include "jv/sendqueue.h"

namespace {

using cf::Bytes;

class SendQueue : public cf::ComfortTest {
protected:
    void SetUp() override
    {
        cf::ComfortTest::SetUp();
        JVType = JV1000;  // the instrument below takes every byte of a tone
        sim_ = jvsim_create(JVSIM_JV1000, 17);
        CaptureSetResponder(
            [](void* ctx, const uint8_t* bytes, size_t len) {
                std::vector<Bytes> none;
                std::lock_guard<std::mutex> g(((SendQueue*)ctx)->mu_);
                jvsim_receive(((SendQueue*)ctx)->sim_, bytes, len, &none);
            },
            this);
        queue_reset();
        harness::settle();
        harness::sent_all();
    }
    void TearDown() override
    {
        CaptureSetResponder(nullptr, nullptr);
        queue_reset();
        cf::ComfortTest::TearDown();
        jvsim_destroy(sim_);
    }
    // The instrument is told the patch the image holds, as a Get would leave it.
    void instrument_holds_image()
    {
        std::lock_guard<std::mutex> g(mu_);
        std::vector<Bytes> none;
        for (const Bytes& m : cf::whole_patch())
            jvsim_receive(sim_, m.data(), m.size(), &none);
    }
    // Where the instrument's temporary patch differs from the image, or "".
    std::string instrument_differs()
    {
        std::lock_guard<std::mutex> g(mu_);
        std::string out;
        for (int k = 0; k < COMMON_SIZE; k++)
            if (jvsim_common(sim_)[k] != Voice_common_buffer[k])
                out += " common " + std::to_string(k);
        for (int t = 1; t <= 4; t++)
            for (int k = 0; k < TONE_SIZE; k++)
                if (jvsim_tone(sim_, t)[k] != cf::tone_mem(t)[k])
                    out += " tone " + std::to_string(t) + ":" + std::to_string(k);
        return out;
    }
    // One drag of the morph slider from a to b in `steps` steps, each step's
    // change given to the queue at once, with no message handled in between.
    static void drag(const patch_image& a, const patch_image& b, int steps)
    {
        for (int i = 0; i <= steps; i++) {
            patch_image before, m;
            image_take(&before);
            explore_morph(&m, a, b, i * 100 / steps, JV1000, explore_scope{}, explore_locks{});
            image_put(&m);
            queue_changes(before);
        }
    }

    std::mutex mu_;
    jvsim* sim_ = nullptr;
};

// The sizes of the data sets, whole blocks marked.
struct Sent {
    int data_sets = 0;
    int whole_blocks = 0;
};
Sent tally(const std::vector<Bytes>& messages)
{
    Sent s;
    for (const Bytes& m : messages) {
        s.data_sets++;
        int data = (int)m.size() - 11;
        s.whole_blocks += (data == COMMON_SIZE && m[7] == 0x20) || data == TONE_SIZE;
    }
    return s;
}

struct DragCase {
    const char* what;
    int steps;
    bool every_parameter;  // b differs from a everywhere, or in the cutoff of tone 1 only
    int most_sets;         // data sets the whole drag may take
    int whole_blocks;      // of them, whole blocks
};

// clang-format off
const DragCase Drags[] = {
    {"100 steps, every parameter", 100, true, 2 + 5 * 2, 5},
    {"100 steps, one parameter", 100, false, 3, 0},
    {"3 steps, every parameter", 3, true, 2 + 5 * 2, 5},
};
// clang-format on

TEST_F(SendQueue, AFastMorphDragSendsTheNewestValuesAndEndsOnThePatchShown)
{
    for (const DragCase& c : Drags) {
        SCOPED_TRACE(c.what);
        reset_default_patch();
        patch_image a;
        image_take(&a);
        // The default patch holds 0 in two rows that start at 1; any morph
        // brings them inside, which is not what this drag is about.
        explore_morph(&a, a, a, 0, JV1000, explore_scope{}, explore_locks{});
        image_put(&a);
        instrument_holds_image();
        patch_image b = a;
        if (c.every_parameter) {
            explore_randomize(&b, JV1000, explore_scope{}, explore_locks{}, 100, 11);
        } else {
            b.b[1][param_rows(BLOCK_TONE).rows[TP_CUTOFF].offset] = 0;
            a.b[1][param_rows(BLOCK_TONE).rows[TP_CUTOFF].offset] = 127;
            image_put(&a);
            instrument_holds_image();
        }

        drag(a, b, c.steps);
        // Nothing was handled during the drag: the output got what it had room
        // for, and every parameter waits once, however often it moved.
        std::vector<Bytes> during = harness::sent_long();
        EXPECT_LE((int)during.size(), QUEUE_IN_FLIGHT) << harness::hex_lines(during);
        EXPECT_GT(queue_waiting(), 0);

        // The drag ends; the program runs on until the queue is empty.
        ASSERT_TRUE(harness::pump_until([] { return queue_waiting() == 0; }, 5000));
        harness::let_time_pass(SEND_PAUSE_MS * 2);
        std::vector<Bytes> after = harness::sent_long();
        during.insert(during.end(), after.begin(), after.end());
        Sent s = tally(during);
        EXPECT_LE(s.data_sets, c.most_sets) << harness::hex_lines(during);
        EXPECT_EQ(s.whole_blocks, c.whole_blocks) << harness::hex_lines(during);
        EXPECT_EQ(instrument_differs(), "");
        EXPECT_EQ(queue_waiting(), 0);
    }
}

}  // namespace
