// memory.cpp — global memory: a handle table over the heap, safe from any thread.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "core/internal.h"
#include "platform/faults.h"

namespace {

// Hands out heap blocks under handles and finds them again by handle or by address. Blocks and
// By_address mirror each other, so allocating and freeing change both under the one Lock, which
// also guards the counters that make chosen allocations fail.
struct Block {
    void* p;
    DWORD_PTR size;
    int locks;
};

std::mutex Lock;
std::map<HGLOBAL, Block> Blocks;
std::map<const void*, HGLOBAL> By_address;
long Fault_skip = 0;
long Fault_count = 0;

}  // namespace

void FaultGlobalAlloc(long skip, long count)
{
    std::lock_guard<std::mutex> g(Lock);
    Fault_skip = skip < 0 ? 0 : skip;
    Fault_count = count < 0 ? 0 : count;
}

void kp::clear_memory_faults()
{
    std::lock_guard<std::mutex> g(Lock);
    Fault_skip = Fault_count = 0;
}

HGLOBAL GlobalAlloc(UINT flags, DWORD_PTR bytes)
{
    std::lock_guard<std::mutex> g(Lock);
    // With skip 2 and count 1, two allocations pass, the third returns 0 and the fourth passes
    // again. The skip runs down only while failures are still due.
    if (Fault_count > 0) {
        if (Fault_skip > 0) {
            --Fault_skip;
        } else {
            --Fault_count;
            return 0;
        }
    }
    // A zero-byte block still gets an address of its own, so GlobalHandle works.
    size_t n = bytes ? (size_t)bytes : 1;
    void* p = (flags & GMEM_ZEROINIT) ? std::calloc(1, n) : std::malloc(n);
    if (!p)
        return 0;
    HGLOBAL h = kp::new_handle();
    // Keeps the size asked for, not n, so GlobalSize reports 0 for a zero-byte block.
    Blocks[h] = Block{p, bytes, 0};
    By_address[p] = h;
    return h;
}

LPVOID GlobalLock(HGLOBAL h)
{
    std::lock_guard<std::mutex> g(Lock);
    auto it = Blocks.find(h);
    if (it == Blocks.end())
        return nullptr;
    ++it->second.locks;
    return it->second.p;
}

BOOL GlobalUnlock(HGLOBAL h)
{
    std::lock_guard<std::mutex> g(Lock);
    auto it = Blocks.find(h);
    // An unlock without a matching lock is refused, so the count cannot drop below zero.
    if (it == Blocks.end() || it->second.locks == 0)
        return FALSE;
    --it->second.locks;
    return it->second.locks > 0;  // TRUE while still locked
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    std::lock_guard<std::mutex> g(Lock);
    auto it = Blocks.find(h);
    if (it == Blocks.end())
        return h;
    // The address entry goes first, while the block record still holds the pointer; left behind,
    // it would map a reused address to a dead handle. Success returns 0, an unknown handle comes
    // back unchanged.
    By_address.erase(it->second.p);
    std::free(it->second.p);
    Blocks.erase(it);
    return 0;
}

HGLOBAL GlobalHandle(const void* p)
{
    std::lock_guard<std::mutex> g(Lock);
    // Matches only the start of a block, not a pointer into its middle.
    auto it = By_address.find(p);
    return it == By_address.end() ? 0 : it->second;
}

DWORD_PTR GlobalSize(HGLOBAL h)
{
    std::lock_guard<std::mutex> g(Lock);
    auto it = Blocks.find(h);
    return it == Blocks.end() ? 0 : it->second.size;
}

UINT GlobalPageLock(HGLOBAL h)
{
    std::lock_guard<std::mutex> g(Lock);
    return Blocks.count(h) ? 1 : 0;
}

UINT GlobalPageUnlock(HGLOBAL) { return 0; }

long GlobalBlockCount()
{
    std::lock_guard<std::mutex> g(Lock);
    return (long)Blocks.size();
}
