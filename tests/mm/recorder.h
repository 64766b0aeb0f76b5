// recorder.h — a MIDI callback that records what the driver delivered, from
// whichever thread it runs on.
#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "platform/mmsystem.h"

// Collects each callback with its parameters and the thread it ran on. The driver passes the
// Recorder's address back as the instance value, and one mutex guards the list between that thread
// and the test.
struct Delivered {
    UINT msg;
    DWORD_PTR p1;
    DWORD_PTR p2;
    std::thread::id thread;
};

struct Recorder {
    std::mutex mu;
    std::vector<Delivered> got;

    static void callback(HANDLE, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2)
    {
        Recorder* r = (Recorder*)instance;
        std::lock_guard<std::mutex> lk(r->mu);
        r->got.push_back({msg, p1, p2, std::this_thread::get_id()});
    }
    std::vector<Delivered> take()
    {
        std::lock_guard<std::mutex> lk(mu);
        std::vector<Delivered> out;
        // Swapping empties got, so the next take returns only later messages.
        out.swap(got);
        return out;
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lk(mu);
        return got.size();
    }
};
