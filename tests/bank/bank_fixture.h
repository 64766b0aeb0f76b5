// bank_fixture.h — the program with an in-process simulated instrument (no
// wire model), and helpers to run bank jobs to their end and compare slots.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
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
// hands them in one at a time: the next once the buffer of the one before has
// come back and the program has finished with it (a message of its own window,
// queued behind the handling), so none is dropped for want of room, their order
// stays, and the program's loop runs between two replies as it does on a wire.
// Data sets reach the instrument on the program's clock (timeGetTime), so its
// write gap holds when the test clock skips the program's pauses.
struct ReplyPacer {
    static constexpr UINT WM_NEXT_REPLY = WM_USER + 1;

    fx::SimLink* link = nullptr;
    HWND hwnd = 0;
    std::mutex mu;
    std::deque<Bytes> queue;
    bool in_flight = false;  // a reply handed in whose buffer has not come back
    DWORD clock_base = 0;
    std::atomic<int> drop_nth{0};  // this data set (1 = the first) is lost before the instrument
    // This data set (1 = the first) leaves the driver's output thread late_ms late.
    std::atomic<int> late_nth{0};
    int late_ms = 0;
    std::atomic<int> writes_seen{0};

    void attach(fx::SimLink* l)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc = {};
            wc.lpfnWndProc = wndproc;
            wc.hInstance = AppHInstance;
            wc.lpszClassName = "ReplyPacer";
            registered = RegisterClass(&wc);
        }
        link = l;
        clock_base = timeGetTime() - 1000;  // no time is 0, the instrument's "no write yet"
        hwnd = CreateWindow("ReplyPacer", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, AppHInstance, 0);
        Active = this;
        CaptureSetResponder(respond, this);
        CaptureSetBufferHook(buffer_back, this);
    }

    void detach()
    {
        CaptureFlush();  // no reply is being made while the instrument goes
        CaptureSetResponder(nullptr, nullptr);
        CaptureSetBufferHook(nullptr, nullptr);
        if (hwnd)
            DestroyWindow(hwnd);
        hwnd = 0;
        Active = nullptr;
    }

    // Microseconds of the program's clock since attach().
    int64_t now_us() const { return (int64_t)(DWORD)(timeGetTime() - clock_base) * 1000; }

    // Whether a reply is still on its way: the clock may not skip past it.
    static bool busy(void* ctx)
    {
        ReplyPacer* p = (ReplyPacer*)ctx;
        std::lock_guard<std::mutex> lk(p->mu);
        return p->in_flight || !p->queue.empty();
    }

    // On the program's thread: the next reply, when none is on its way and a
    // buffer is free.
    void hand_on()
    {
        std::lock_guard<std::mutex> lk(mu);
        if (in_flight || queue.empty() || CaptureQueuedBuffers(0) < 1)
            return;
        Bytes r = std::move(queue.front());
        queue.pop_front();
        in_flight = true;
        link->replies++;
        CaptureInjectSysex(0, r.data(), r.size());
    }

    static inline ReplyPacer* Active = nullptr;

    static LRESULT wndproc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg == WM_NEXT_REPLY) {
            if (Active)
                Active->hand_on();
            return 0;
        }
        return DefWindowProc(h, msg, wp, lp);
    }

    static void buffer_back(void* ctx, int device)
    {
        ReplyPacer* p = (ReplyPacer*)ctx;
        if (device != 0)
            return;
        bool more;
        {
            std::lock_guard<std::mutex> lk(p->mu);
            p->in_flight = false;
            more = !p->queue.empty();
        }
        if (more)
            PostMessage(p->hwnd, WM_NEXT_REPLY, 0, 0);
    }

    static void respond(void* ctx, const uint8_t* bytes, size_t len)
    {
        ReplyPacer* p = (ReplyPacer*)ctx;
        fx::SimLink* link = p->link;
        std::vector<Bytes> replies;
        if (len >= 5 && bytes[4] == 0x12) {
            const int n = ++p->writes_seen;
            if (n == p->late_nth)  // the output thread held up, as on a loaded machine
                std::this_thread::sleep_for(std::chrono::milliseconds(p->late_ms));
            if (n == p->drop_nth)
                return;
        }
        const int64_t t = p->now_us();
        {
            std::lock_guard<std::mutex> g(link->mu);
            if (len >= 5 && bytes[0] == 0xF0 && bytes[4] == 0x11) {
                ++link->requests_seen;
                if (link->answer_requests >= 0 && link->requests_seen > link->answer_requests) {
                    std::vector<Bytes> dropped;
                    jvsim_receive_timed(link->sim, bytes, len, &dropped, t, t);
                    return;
                }
            }
            jvsim_receive_timed(link->sim, bytes, len, &replies, t, t);
        }
        if (replies.empty())
            return;
        bool idle;
        {
            std::lock_guard<std::mutex> lk(p->mu);
            for (Bytes& r : replies)
                p->queue.push_back(std::move(r));
            idle = !p->in_flight;
        }
        if (idle)
            PostMessage(p->hwnd, WM_NEXT_REPLY, 0, 0);
    }
};

class BankTest : public fx::ProgramTest {
protected:
    // The instrument answers through the pacer.
    jvsim* attach_sim(jvsim_model model)
    {
        {
            std::lock_guard<std::mutex> g(link_.mu);
            if (link_.sim)
                jvsim_destroy(link_.sim);  // a test that changes the model
            link_.sim = jvsim_create(model, 17);
        }
        pacer_.attach(&link_);
        // The clock skips ahead only while the pacer holds no reply.
        TimerSkipWhenIdle(true, ReplyPacer::busy, &pacer_);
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
        pacer_.detach();
        TimerSkipWhenIdle(false);
        fx::ProgramTest::TearDown();
    }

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
            const int64_t t = pacer_.now_us();
            jvsim_receive_timed(link_.sim, m.data() + pos, end + 1 - pos, &replies, t, t);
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
