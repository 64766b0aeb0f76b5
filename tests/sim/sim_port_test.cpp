// sim_port_test.cpp — the timed transport: wire time both ways, reply delay,
// late replies, order, draining and shutting down.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "simutil.h"

using namespace simutil;
using std::chrono::steady_clock;

namespace {

// Collects deliveries with the time each one arrived.
struct recorder {
    // Guards got while deliveries may still come in; the tests read got without it once the
    // expected replies are in or the port is gone.
    std::mutex mu;
    std::condition_variable cv;
    std::vector<std::pair<steady_clock::time_point, bytes>> got;

    // The returned function keeps a pointer to this recorder, so the recorder has to outlive the
    // port it is given to.
    jvsim_deliver fn()
    {
        return [this](const uint8_t* b, size_t n) {
            std::lock_guard<std::mutex> lk(mu);
            // Copies the bytes, so the record does not depend on the buffer after the call
            // returns.
            got.emplace_back(steady_clock::now(), bytes(b, b + n));
            cv.notify_all();
        };
    }
    // True as soon as at least n deliveries are in, including ones that came before the call, and
    // false after ms without them. More than n also passes, so an exact count needs a check of its
    // own.
    bool wait_for(size_t n, int ms = 5000)
    {
        std::unique_lock<std::mutex> lk(mu);
        return cv.wait_for(lk, std::chrono::milliseconds(ms), [&] { return got.size() >= n; });
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lk(mu);
        return got.size();
    }
};

double ms_between(steady_clock::time_point a, steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Asks for the common block: address 00 08 20 00, size 22h = 34 bytes. The checksum brings address
// and size to a multiple of 128: 08 + 20 + 22 = 4Ah, and 80h - 4Ah = 36h.
const bytes Common_request = hex("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7");

}  // namespace

struct timing_case {
    const char* what;
    jvsim_model model;
    // Baud 0 takes the wire time away; late_ms comes on top of delay_ms.
    int baud, delay_ms, late_ms;
    bytes request;
    size_t replies;
    // A byte is 10 bits on the wire, 320 us at 31250 baud. Common block: (15 + 45) x 0.32 = 19.2
    // ms. Late reply: 19.2 + 20 + 80 = 119.2 ms. Whole patch: 572 x 0.32 = 183.04 ms for the last
    // reply.
    double first_min_ms, last_min_ms;  // lower bounds from the wire model
};

TEST(SimPort, WireTimeAndDelaysBoundEachReply)
{
    // Sizes have seven bits per byte, so 0C 00 is 12 x 128 = 1536 bytes, from 20 00 up to 2B 7F,
    // which takes in the common block and all four tones.
    const bytes whole = request(0x10, "00 08 20 00", "00 00 0C 00");
    const std::vector<timing_case> cases = {
        // 15 bytes in, 45 out, 320 us each.
        {"common block", JVSIM_JV880, 31250, 0, 0, Common_request, 1, 19.2, 19.2},
        {"reply delay", JVSIM_JV880, 31250, 60, 0, Common_request, 1, 79.2, 79.2},
        {"late reply", JVSIM_JV880, 31250, 20, 80, Common_request, 1, 119.2, 119.2},
        // Five replies share the wire back: 15 + 45 + 4 x 128 bytes before the last.
        {"whole patch", JVSIM_JV1000, 31250, 0, 0, whole, 5, 19.2, 183.0},
        {"instant wire", JVSIM_JV1000, 0, 0, 0, whole, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = make(c.model);
        jvsim_faults f;
        f.late_ms = c.late_ms;
        jvsim_set_faults(s.get(), f);
        recorder rec;
        jvsim_port* p = jvsim_port_create(s.get(), c.baud, c.delay_ms, rec.fn());
        ASSERT_TRUE(p);
        auto t0 = steady_clock::now();
        jvsim_port_send(p, c.request.data(), c.request.size());
        ASSERT_TRUE(rec.wait_for(c.replies));
        // Destroyed before got is read without the lock, so no delivery can change it during the
        // checks.
        jvsim_port_destroy(p);
        ASSERT_EQ(rec.got.size(), c.replies);
        EXPECT_GE(ms_between(t0, rec.got.front().first), c.first_min_ms - 0.5);
        EXPECT_GE(ms_between(t0, rec.got.back().first), c.last_min_ms - 0.5);
        // The upper bound is loose on purpose: a busy machine may deliver late, but never early.
        EXPECT_LT(ms_between(t0, rec.got.back().first), c.last_min_ms + 3000);
        // Byte 8 is the last address byte; with the 45 bytes it shows that the common block came
        // first.
        EXPECT_EQ(rec.got.front().second[8], 0x00);
        EXPECT_EQ(rec.got.front().second.size(), 45u);
    }
}

TEST(SimPort, MessagesQueueOnTheWireIntoTheInstrument)
{
    auto s = make(JVSIM_JV1000);
    recorder rec;
    jvsim_port* p = jvsim_port_create(s.get(), 31250, 0, rec.fn());
    bytes tone(117, 0x01);
    bytes set = data_set(0x10, "00 08 28 00", tone);
    // Taken before the first send, as the bound counts the whole queue: 1340 bytes x 0.32 = 428.8
    // ms.
    auto t0 = steady_clock::now();
    for (int i = 0; i < 10; i++)
        jvsim_port_send(p, set.data(), set.size());
    jvsim_port_send(p, Common_request.data(), Common_request.size());
    ASSERT_TRUE(rec.wait_for(1));
    // Ten 128-byte data sets and the request in, then the 45-byte reply out.
    EXPECT_GE(ms_between(t0, rec.got[0].first), (10 * 128 + 15 + 45) * 0.32 - 0.5);
    jvsim_port_destroy(p);
    EXPECT_EQ(jvsim_tone(s.get(), 1)[50], 0x01);
}

// A test's clock that only moves when told to.
std::atomic<int64_t> Skew_us{0};
// Gives the port the test's offset in microseconds; it is atomic so that the port may read it from
// a thread of its own.
int64_t skew_of_test(void*) { return Skew_us.load(); }

TEST(SimPort, OnAnotherClockTheWireMovesWhenThatClockDoes)
{
    auto s = make(JVSIM_JV880);
    recorder rec;
    // A reply delay that real time does not reach while the test runs.
    jvsim_port* p = jvsim_port_create(s.get(), 31250, 60000, rec.fn());
    jvsim_port_set_clock(p, skew_of_test, nullptr);
    // -1 stands for nothing on the wire, here before the request and again after the reply.
    EXPECT_EQ(jvsim_port_next_due_us(p), -1);
    const auto t0 = steady_clock::now();
    // Real time passes on top of the test's clock: what has passed since t0.
    auto real_us = [&] {
        return (int64_t)std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() -
                                                                              t0)
            .count();
    };
    jvsim_port_send(p, Common_request.data(), Common_request.size());
    // The request's 15 bytes, then the delay and the reply's 45 bytes.
    int64_t in = jvsim_port_next_due_us(p);
    // 15 x 320 us = 4800. Real time runs on between the send and the question, so a little less
    // may be left; real_us() is read after the answer and so covers at least that much. The 1
    // allows for rounding.
    EXPECT_GE(in, 4800 - real_us() - 1);
    EXPECT_LE(in, 4800);
    // Moves the clock to the moment the request is fully in; settle then has it answered, but the
    // reply is still held by the delay.
    Skew_us += in;
    jvsim_port_settle(p);
    EXPECT_EQ(rec.count(), 0u);
    int64_t out = jvsim_port_next_due_us(p);
    // 60 s of delay and 45 x 320 = 14,400 us for the reply.
    EXPECT_GE(out, 60'014'400 - real_us() - 1);
    EXPECT_LE(out, 60'014'400);
    // Stops a second short, which leaves room for the real time that passes as well.
    Skew_us += out - 1'000'000;
    jvsim_port_settle(p);
    EXPECT_EQ(rec.count(), 0u);  // a second early
    Skew_us += 1'000'000;
    jvsim_port_settle(p);
    ASSERT_EQ(rec.count(), 1u);
    EXPECT_EQ(rec.got[0].second.size(), 45u);
    EXPECT_EQ(jvsim_port_next_due_us(p), -1);
    jvsim_port_destroy(p);
}

TEST(SimPort, RepliesKeepTheOrderOfTheRequests)
{
    auto s = make(JVSIM_JV880);
    recorder rec;
    jvsim_port* p = jvsim_port_create(s.get(), 31250, 5, rec.fn());
    // Tone 4, common, tone 2: neither rising nor falling addresses, so replies sorted by address
    // would fail.
    const bytes reqs[] = {request(0x10, "00 08 2B 00", "00 00 00 75"), Common_request,
                          request(0x10, "00 08 29 00", "00 00 00 75")};
    for (const auto& r : reqs)
        jvsim_port_send(p, r.data(), r.size());
    jvsim_port_drain(p);
    ASSERT_EQ(rec.count(), 3u);
    // Byte 7 is the address byte that tells the blocks apart.
    EXPECT_EQ(rec.got[0].second[7], 0x2B);
    EXPECT_EQ(rec.got[1].second[7], 0x20);
    EXPECT_EQ(rec.got[2].second[7], 0x29);
    jvsim_port_destroy(p);
}

TEST(SimPort, DrainWaitsForDataSetsAndEveryReply)
{
    auto s = make(JVSIM_JV880);
    jvsim_faults f;
    f.twice = true;
    f.late_ms = 30;
    jvsim_set_faults(s.get(), f);
    recorder rec;
    jvsim_port* p = jvsim_port_create(s.get(), 31250, 10, rec.fn());
    bytes set = data_set(0x10, "00 08 28 5C", hex("64"));
    jvsim_port_send(p, set.data(), set.size());
    jvsim_port_send(p, Common_request.data(), Common_request.size());
    jvsim_port_drain(p);
    // The data set gets no reply and the request gets two, both of them late, so drain must have
    // waited for the second as well.
    EXPECT_EQ(rec.count(), 2u);
    EXPECT_EQ(jvsim_tone(s.get(), 1)[92], 0x64);
    EXPECT_EQ(jvsim_received(s.get()).size(), 2u);
    // A drained, idle port drains at once.
    jvsim_port_drain(p);
    jvsim_port_destroy(p);
}

TEST(SimPort, SilentInstrumentDeliversNothing)
{
    auto s = make(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;
    jvsim_set_faults(s.get(), f);
    recorder rec;
    jvsim_port* p = jvsim_port_create(s.get(), 0, 0, rec.fn());
    jvsim_port_send(p, Common_request.data(), Common_request.size());
    jvsim_port_drain(p);
    EXPECT_EQ(rec.count(), 0u);
    // Silence affects the answers only: the request still arrived and was logged.
    EXPECT_EQ(jvsim_received(s.get()).size(), 1u);
    jvsim_port_destroy(p);
}

TEST(SimPort, DestroyDropsWhatIsStillOnTheWire)
{
    auto s = make(JVSIM_JV880);
    recorder rec;
    jvsim_port* p = jvsim_port_create(s.get(), 31250, 2000, rec.fn());
    jvsim_port_send(p, Common_request.data(), Common_request.size());
    auto t0 = steady_clock::now();
    jvsim_port_destroy(p);
    // It did not sit out the reply delay, and nothing can arrive any more.
    EXPECT_LT(ms_between(t0, steady_clock::now()), 1500);
    EXPECT_EQ(rec.count(), 0u);
}

TEST(SimPort, RefusesBadSettings)
{
    auto s = make(JVSIM_JV880);
    recorder rec;
    EXPECT_EQ(jvsim_port_create(nullptr, 31250, 0, rec.fn()), nullptr);
    EXPECT_EQ(jvsim_port_create(s.get(), -1, 0, rec.fn()), nullptr);
    EXPECT_EQ(jvsim_port_create(s.get(), 31250, -5, rec.fn()), nullptr);
    // An empty function is refused at creation, when there is still nothing to deliver.
    EXPECT_EQ(jvsim_port_create(s.get(), 31250, 0, jvsim_deliver()), nullptr);
}
