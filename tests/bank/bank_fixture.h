// bank_fixture.h — the program with an in-process simulated instrument (no
// wire model), and helpers to run bank jobs to their end and compare slots.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "editors/jvlib.h"
#include "jv/jvbank.h"
#include "jv/jvbankfile.h"
#include "xfer/program_fixture.h"

namespace bx {

using fx::Bytes;

// The request for a whole slot, written from the protocol: RQ1 at
// (01|02) (40h+n) 20 00, size 00 00 0C 00.
inline Bytes slot_request(int bank, int slot)
{
    return fx::data_request(0x10, {(uint8_t)(bank + 1), (uint8_t)(0x40 + slot), 0x20, 0x00},
                            0x0C << 7);  // 00 00 0C 00
}

inline Bytes file_bytes(const std::string& path)
{
    Bytes b;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return b;
    int c;
    while ((c = fgetc(f)) != EOF)
        b.push_back((uint8_t)c);
    fclose(f);
    return b;
}

inline void put_file(const std::string& path, const Bytes& b)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!b.empty())
        fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

// Without the wire model the instrument's five replies would arrive at once,
// faster than a wire could carry them, and the input has four buffers. This
// hands them in one after another, each once a buffer is free, as the wire
// spaces them.
struct ReplyPacer {
    fx::SimLink* link = nullptr;
    std::mutex mu;
    std::condition_variable wake;
    std::deque<Bytes> queue;
    bool stop = false;
    std::atomic<int> drop_nth{0};  // this data set (1 = the first) is lost before the instrument
    std::atomic<int> writes_seen{0};
    bool in_hand = false;  // a reply taken from the queue and not yet delivered
    std::thread thread;

    // Whether a reply is still on its way: the clock may not skip past it.
    static bool busy(void* ctx)
    {
        ReplyPacer* p = (ReplyPacer*)ctx;
        std::lock_guard<std::mutex> lk(p->mu);
        return p->in_hand || !p->queue.empty();
    }

    void run()
    {
        std::unique_lock<std::mutex> lk(mu);
        for (;;) {
            wake.wait(lk, [&] { return stop || !queue.empty(); });
            if (stop)
                return;
            Bytes r = std::move(queue.front());
            queue.pop_front();
            in_hand = true;
            lk.unlock();
            auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (CaptureQueuedBuffers(0) < 1 && std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            link->replies++;
            CaptureInjectSysex(0, r.data(), r.size());
            CaptureFlush();
            lk.lock();
            in_hand = false;
        }
    }

    static void respond(void* ctx, const uint8_t* bytes, size_t len)
    {
        ReplyPacer* p = (ReplyPacer*)ctx;
        fx::SimLink* link = p->link;
        std::vector<Bytes> replies;
        if (len >= 5 && bytes[4] == 0x12 && ++p->writes_seen == p->drop_nth)
            return;
        {
            std::lock_guard<std::mutex> g(link->mu);
            if (len >= 5 && bytes[0] == 0xF0 && bytes[4] == 0x11) {
                ++link->requests_seen;
                if (link->answer_requests >= 0 && link->requests_seen > link->answer_requests) {
                    std::vector<Bytes> dropped;
                    jvsim_receive(link->sim, bytes, len, &dropped);
                    return;
                }
            }
            jvsim_receive(link->sim, bytes, len, &replies);
        }
        std::lock_guard<std::mutex> lk(p->mu);
        for (Bytes& r : replies)
            p->queue.push_back(std::move(r));
        p->wake.notify_one();
    }
};

class BankTest : public fx::ProgramTest {
protected:
    // The instrument answers through the pacer.
    jvsim* attach_sim(jvsim_model model)
    {
        link_.sim = jvsim_create(model, 17);
        pacer_.link = &link_;
        pacer_.thread = std::thread([this] { pacer_.run(); });
        CaptureSetResponder(ReplyPacer::respond, &pacer_);
        TimerSkipWhenIdle(false);  // the pacer's thread answers in real time

        return link_.sim;
    }

    void TearDown() override
    {
        if (library_window() != 0)
            DestroyWindow(library_window());
        if (bank_status() == BANK_RUNNING) {
            bank_cancel();
            harness::pump_until([] { return bank_status() != BANK_RUNNING; }, 5000);
        }
        bank_take_status();
        Bank_tone_size = 0;
        CaptureSetResponder(nullptr, nullptr);
        if (pacer_.thread.joinable()) {
            {
                std::lock_guard<std::mutex> lk(pacer_.mu);
                pacer_.stop = true;
                pacer_.wake.notify_one();
            }
            pacer_.thread.join();
        }
        fx::ProgramTest::TearDown();
    }

    // For a test that only reads: the clock skips ahead while the pacer holds
    // no reply. (Writes keep real time: the instrument's write gap is timed on
    // the real clock.)
    void skip_idle_time_while_reading() { TimerSkipWhenIdle(true, ReplyPacer::busy, &pacer_); }

    ReplyPacer pacer_;

    // Runs a job started by start() to its end; returns its outcome.
    static int run(bool started, int ms = 20000)
    {
        if (!started)
            return -1;
        harness::pump_until([] { return bank_status() != BANK_RUNNING; }, ms);
        return bank_take_status();
    }

    // The slot as the instrument holds it: five data sets at its address.
    Bytes sim_slot(int bank, int slot)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        return jvsim_dump_slot(link_.sim, bank + 1, slot + 1);
    }

    Bytes sim_temp()
    {
        std::lock_guard<std::mutex> g(link_.mu);
        return jvsim_dump_syx(link_.sim);
    }

    void sim_card(bool on)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        jvsim_set_card(link_.sim, on);
    }

    void sim_protect(bool on)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        jvsim_set_protect(link_.sim, on);
    }

    // Writes data sets straight into the instrument, bypassing the write gap.
    void sim_write(const Bytes& m)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        jvsim_options o = jvsim_get_options(link_.sim), none = o;
        none.write_gap_ms = 0;
        jvsim_set_options(link_.sim, none);
        std::vector<Bytes> replies;
        size_t pos = 0;
        while (pos < m.size()) {
            size_t end = pos;
            while (m[end] != 0xF7)
                ++end;
            jvsim_receive(link_.sim, m.data() + pos, end + 1 - pos, &replies);
            pos = end + 1;
        }
        jvsim_set_options(link_.sim, o);
        jvsim_clear_received(link_.sim);
    }

    static std::vector<Bytes> requests_sent()
    {
        std::vector<Bytes> out;
        for (const Bytes& m : harness::sent_long())
            if (m.size() > 4 && m[4] == 0x11)
                out.push_back(m);
        return out;
    }
};

}  // namespace bx
