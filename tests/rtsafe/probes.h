// probes.h — counts the mutex locks and allocations a thread makes while it
// probes (probes.cpp stands in for the libraries' own calls in this program).
#pragma once

#include <atomic>

extern thread_local bool Probing;
extern std::atomic<int> Locks;
extern std::atomic<int> Allocations;
