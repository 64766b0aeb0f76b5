// midiring.cpp — input from drivers' real-time threads: one single-producer ring
// per input port, written without a lock or an allocation, and the layer's intake
// thread that hands each message on to the input queue.
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "mm/mmdrv.h"

// A ring of length-prefixed messages. head and tail count bytes ever written and
// read; only the producer moves head, only the intake moves tail.
struct MmInRing {
    static constexpr size_t SIZE = 1u << 18;  // a long dump, and more, between two drains
    int port = 0;
    std::atomic<size_t> head{0};
    std::atomic<size_t> tail{0};
    std::atomic<unsigned long> dropped{0};
    sem_t* wake = nullptr;
    uint8_t buf[SIZE];
};

namespace {

struct Entry {
    uint32_t len;
    uint32_t at_ms;
};

struct Intake {
    std::mutex mu;  // the ring list and the thread; never taken on a real-time thread
    std::map<int, MmInRing*> rings;
    sem_t wake;
    std::thread thread;
    bool stop = false;
    bool idle = true;  // every ring drained and handed on
    std::condition_variable idle_cv;
    Intake() { sem_init(&wake, 0, 0); }
};

// Made once and never destroyed: a driver's callback may write to a ring up to
// the moment its client is closed, whenever in the program's end that is.
Intake& I()
{
    static Intake* intake = new Intake;
    return *intake;
}

void put(MmInRing* r, size_t at, const void* src, size_t n)
{
    size_t off = at % MmInRing::SIZE;
    size_t first = std::min(n, MmInRing::SIZE - off);
    memcpy(r->buf + off, src, first);
    memcpy(r->buf, (const uint8_t*)src + first, n - first);
}

void get(const MmInRing* r, size_t at, void* dst, size_t n)
{
    size_t off = at % MmInRing::SIZE;
    size_t first = std::min(n, MmInRing::SIZE - off);
    memcpy(dst, r->buf + off, first);
    memcpy((uint8_t*)dst + first, r->buf, n - first);
}

// Hands on what one ring holds; true when it held anything.
bool drain(MmInRing* r, std::vector<uint8_t>* msg)
{
    size_t tail = r->tail.load(std::memory_order_relaxed);
    size_t head = r->head.load(std::memory_order_acquire);
    bool any = tail != head;
    while (tail != head) {
        Entry e;
        get(r, tail, &e, sizeof e);
        msg->resize(e.len);
        get(r, tail + sizeof e, msg->data(), e.len);
        tail += sizeof e + e.len;
        r->tail.store(tail, std::memory_order_release);
        mm_in_bytes_at(r->port, msg->data(), msg->size(), e.at_ms);
    }
    return any;
}

void intake_main()
{
    Intake& in = I();
    std::vector<uint8_t> msg;
    std::vector<MmInRing*> rings;
    for (;;) {
        while (sem_wait(&in.wake) != 0 && errno == EINTR) {
        }
        {
            std::lock_guard<std::mutex> lk(in.mu);
            if (in.stop)
                break;
            in.idle = false;
            rings.clear();
            for (auto& [port, r] : in.rings)
                rings.push_back(r);
        }
        // One post may stand for many messages, and a message may come with no
        // post of its own yet: drain until a whole pass finds nothing.
        bool any = true;
        while (any) {
            any = false;
            for (MmInRing* r : rings)
                any |= drain(r, &msg);
        }
        std::lock_guard<std::mutex> lk(in.mu);
        int pending = 0;
        sem_getvalue(&in.wake, &pending);
        if (pending <= 0) {
            in.idle = true;
            in.idle_cv.notify_all();
        }
    }
    std::lock_guard<std::mutex> lk(in.mu);
    in.idle = true;
    in.idle_cv.notify_all();
}

}  // namespace

MmInRing* mm_in_ring(int port)
{
    Intake& in = I();
    std::lock_guard<std::mutex> lk(in.mu);
    MmInRing*& r = in.rings[port];
    if (!r) {
        r = new MmInRing;
        r->port = port;
        r->wake = &in.wake;
    }
    if (!in.thread.joinable()) {
        in.stop = false;
        in.thread = std::thread(intake_main);
    }
    return r;
}

bool mm_in_rt(MmInRing* r, const uint8_t* bytes, size_t len)
{
    return mm_in_rt_at(r, bytes, len, timeGetTime());
}

bool mm_in_rt_at(MmInRing* r, const uint8_t* bytes, size_t len, DWORD at_ms)
{
    if (!r || !bytes || len == 0 || len > MmInRing::SIZE)
        return false;
    Entry e = {(uint32_t)len, at_ms};
    size_t need = sizeof e + len;
    size_t head = r->head.load(std::memory_order_relaxed);
    size_t tail = r->tail.load(std::memory_order_acquire);
    if (need > MmInRing::SIZE - (head - tail)) {
        r->dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    put(r, head, &e, sizeof e);
    put(r, head + sizeof e, bytes, len);
    r->head.store(head + need, std::memory_order_release);
    sem_post(r->wake);  // a counter and a futex wake: safe on a real-time thread
    return true;
}

void mm_rings_flush()
{
    Intake& in = I();
    std::unique_lock<std::mutex> lk(in.mu);
    auto drained = [&] {
        if (!in.thread.joinable())
            return true;  // stopped: nothing more is handed on
        for (auto& [port, r] : in.rings)
            if (r->tail.load(std::memory_order_acquire) != r->head.load(std::memory_order_acquire))
                return false;
        return in.idle;
    };
    in.idle_cv.wait(lk, drained);
}

void mm_rings_stop()
{
    Intake& in = I();
    std::thread t;
    {
        std::lock_guard<std::mutex> lk(in.mu);
        if (!in.thread.joinable())
            return;
        in.stop = true;
        t = std::move(in.thread);
    }
    sem_post(&in.wake);
    t.join();
    std::lock_guard<std::mutex> lk(in.mu);
    in.stop = false;
}
