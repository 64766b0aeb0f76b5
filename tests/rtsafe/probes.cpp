// probes.cpp — while a thread probes, every mutex it locks (or tries) and every
// allocation it makes is counted: these stand in for the C library's and the
// C++ library's own calls, for the whole of this test program.
#include "probes.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

thread_local bool Probing = false;
std::atomic<int> Locks{0};
std::atomic<int> Allocations{0};

namespace {

template <class Fn>
Fn real(const char* name)
{
    return (Fn)dlsym(RTLD_NEXT, name);
}
}  // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* m)
{
    static auto fn = real<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    if (Probing)
        Locks++;
    return fn(m);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* m)
{
    static auto fn = real<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
    if (Probing)
        Locks++;
    return fn(m);
}

void* operator new(size_t n)
{
    if (Probing)
        Allocations++;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
