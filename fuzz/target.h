// target.h — the body every fuzz target shares: start once, run the oracle,
// stop with the oracle's reason when the program misbehaved.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "oracles.h"
#include "support.h"

namespace fz {

typedef std::string (*oracle_fn)(const oracle::env& e, const uint8_t* d, size_t n);

inline int run(oracle_fn check, const uint8_t* d, size_t n)
{
    start();
    static const oracle::env e{dir(), take_boxes, drain};
    const std::string fail = check(e, d, n);
    if (!fail.empty()) {
        std::fprintf(stderr, "==kestro-fuzz== the program misbehaved: %s\n", fail.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace fz
