// jvsim_port.cpp — the simulated instrument behind a timed model of the MIDI
// wire: one thread that receives, answers after the reply delay and delivers.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "sim/jvsim.h"

using port_clock = std::chrono::steady_clock;

struct jvsim_port {
    jvsim* sim;
    port_clock::duration byte_time;  // 10 bits a byte on the wire
    port_clock::duration reply_delay;
    jvsim_deliver deliver;
    jvsim_deliver receipt;  // may be empty

    std::mutex mu;
    std::condition_variable wake;  // new work, or stop
    std::condition_variable idle;  // nothing left to do
    // Host to instrument: in wire order, each due when its last byte is in.
    std::deque<std::pair<port_clock::time_point, std::vector<uint8_t>>> inbound;
    // Instrument to host: due when the reply's last byte has left; the sequence
    // number keeps replies of equal time in order.
    std::map<std::pair<port_clock::time_point, uint64_t>, std::vector<uint8_t>> outbound;
    uint64_t seq = 0;
    port_clock::time_point in_wire_free{}, out_wire_free{};
    int busy = 0;  // items taken off the queues and not yet finished
    bool stop = false;
    // Another clock for the wire (a test's clock that jumps ahead): how far it
    // is ahead of the steady clock. Null: the steady clock itself.
    int64_t (*skew_us)(void*) = nullptr;
    void* skew_ctx = nullptr;
    std::thread thread;
};

static port_clock::duration skew(const jvsim_port* p)
{
    return p->skew_us ? std::chrono::microseconds(p->skew_us(p->skew_ctx))
                      : port_clock::duration::zero();
}

// The wire's time: the steady clock, moved ahead as far as its clock has been.
static port_clock::time_point port_now(const jvsim_port* p) { return port_clock::now() + skew(p); }

// When the earlier of the two queue heads falls due; false when both are empty.
static bool next_due(const jvsim_port* p, port_clock::time_point* due, bool* take_in)
{
    bool have_in = !p->inbound.empty(), have_out = !p->outbound.empty();
    if (!have_in && !have_out)
        return false;
    // A reply due at the same time as a message's arrival goes first (it was
    // on the wire before).
    *take_in =
        have_in && (!have_out || p->inbound.front().first < p->outbound.begin()->first.first);
    *due = *take_in ? p->inbound.front().first : p->outbound.begin()->first.first;
    return true;
}

static port_clock::duration wire_time(const jvsim_port* p, size_t len)
{
    return p->byte_time * (long)len;
}

static bool port_idle(const jvsim_port* p)
{
    return p->inbound.empty() && p->outbound.empty() && p->busy == 0;
}

// Runs the instrument on a message whose last byte arrived at `arrived`, and
// puts its replies on the outgoing wire. Called with the lock released.
static void handle_inbound(jvsim_port* p, port_clock::time_point arrived,
                           const std::vector<uint8_t>& msg)
{
    std::vector<std::vector<uint8_t>> replies;
    if (p->receipt)
        p->receipt(msg.data(), msg.size());
    auto us = [](port_clock::time_point t) {
        return (int64_t)std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch())
            .count();
    };
    int64_t not_before_us = 0;
    jvsim_receive_held(p->sim, msg.data(), msg.size(), &replies,
                       us(arrived - wire_time(p, msg.size())), us(arrived), &not_before_us);
    auto ready = arrived + p->reply_delay + std::chrono::milliseconds(jvsim_late_ms(p->sim));
    ready = std::max(ready, port_clock::time_point(std::chrono::microseconds(not_before_us)));
    auto gap = std::chrono::milliseconds(jvsim_get_options(p->sim).reply_gap_ms);
    std::lock_guard<std::mutex> lk(p->mu);
    bool first = true;
    for (auto& r : replies) {
        if (!first)
            ready = p->out_wire_free + gap;
        first = false;
        auto start = std::max(ready, p->out_wire_free);
        p->out_wire_free = start + wire_time(p, r.size());
        p->outbound.emplace(std::make_pair(p->out_wire_free, p->seq++), std::move(r));
    }
}

static void port_thread(jvsim_port* p)
{
    std::unique_lock<std::mutex> lk(p->mu);
    while (!p->stop) {
        port_clock::time_point due;
        bool take_in = false;
        if (!next_due(p, &due, &take_in)) {
            p->wake.wait(lk);
            continue;
        }
        if (port_now(p) < due) {
            // A jump of the wire's clock wakes us too (jvsim_port_settle).
            p->wake.wait_until(lk, due - skew(p));
            continue;
        }
        p->busy++;
        if (take_in) {
            auto item = std::move(p->inbound.front());
            p->inbound.pop_front();
            lk.unlock();
            handle_inbound(p, item.first, item.second);
        } else {
            auto node = p->outbound.extract(p->outbound.begin());
            lk.unlock();
            p->deliver(node.mapped().data(), node.mapped().size());
        }
        lk.lock();
        p->busy--;
        p->idle.notify_all();
    }
    p->idle.notify_all();
}

jvsim_port* jvsim_port_create(jvsim* s, int baud, int reply_delay_ms, jvsim_deliver deliver)
{
    if (!s || !deliver || baud < 0 || reply_delay_ms < 0)
        return nullptr;
    jvsim_port* p = new jvsim_port;
    p->sim = s;
    p->byte_time = baud > 0 ? std::chrono::duration_cast<port_clock::duration>(
                                  std::chrono::nanoseconds(10'000'000'000LL / baud))
                            : port_clock::duration::zero();
    p->reply_delay = std::chrono::milliseconds(reply_delay_ms);
    p->deliver = std::move(deliver);
    p->thread = std::thread(port_thread, p);
    return p;
}

void jvsim_port_send(jvsim_port* p, const uint8_t* bytes, size_t len)
{
    if (!p || !bytes || len == 0)
        return;
    std::lock_guard<std::mutex> lk(p->mu);
    if (p->stop)
        return;
    auto start = std::max(port_now(p), p->in_wire_free);
    p->in_wire_free = start + wire_time(p, len);
    p->inbound.emplace_back(p->in_wire_free, std::vector<uint8_t>(bytes, bytes + len));
    p->wake.notify_one();
}

void jvsim_port_on_receipt(jvsim_port* p, jvsim_deliver receipt)
{
    if (!p)
        return;
    std::lock_guard<std::mutex> lk(p->mu);
    p->receipt = std::move(receipt);
}

void jvsim_port_drain(jvsim_port* p)
{
    if (!p)
        return;
    std::unique_lock<std::mutex> lk(p->mu);
    p->idle.wait(lk, [p] { return p->stop || port_idle(p); });
}

void jvsim_port_set_clock(jvsim_port* p, int64_t (*skew_us)(void* ctx), void* ctx)
{
    if (!p)
        return;
    std::lock_guard<std::mutex> lk(p->mu);
    p->skew_us = skew_us;
    p->skew_ctx = ctx;
    p->wake.notify_all();
}

int64_t jvsim_port_next_due_us(jvsim_port* p)
{
    if (!p)
        return -1;
    std::lock_guard<std::mutex> lk(p->mu);
    port_clock::time_point due;
    bool take_in = false;
    if (!next_due(p, &due, &take_in))
        return p->busy ? 0 : -1;
    auto left = std::chrono::ceil<std::chrono::microseconds>(due - port_now(p)).count();
    return p->busy || left < 0 ? 0 : left;
}

void jvsim_port_settle(jvsim_port* p)
{
    if (!p)
        return;
    std::unique_lock<std::mutex> lk(p->mu);
    p->wake.notify_all();
    p->idle.wait(lk, [p] {
        port_clock::time_point due;
        bool take_in = false;
        return p->stop || (p->busy == 0 && (!next_due(p, &due, &take_in) || due > port_now(p)));
    });
}

void jvsim_port_destroy(jvsim_port* p)
{
    if (!p)
        return;
    {
        std::lock_guard<std::mutex> lk(p->mu);
        p->stop = true;
        p->wake.notify_all();
    }
    p->thread.join();
    delete p;
}
