// datasets.h — a file or a --dump-all split into its data sets, and laid out
// again, for the e2e tests that compare what jvsim holds block by block.
#pragma once

#include <vector>

#include "cli/cli_fixture.h"

namespace clitest {

// A data set of a file: its address (highest digit first) and data.
struct Set {
    Bytes addr, data;
    bool operator==(const Set& o) const { return addr == o.addr && data == o.data; }
};

inline std::vector<Set> sets_of(const Bytes& f)
{
    std::vector<Set> out;
    size_t pos = 0;
    while (pos + 11 <= f.size()) {
        size_t end = pos;
        while (end < f.size() && f[end] != 0xF7)
            ++end;
        if (end >= f.size())
            break;
        out.push_back({Bytes(f.begin() + pos + 5, f.begin() + pos + 9),
                       Bytes(f.begin() + pos + 9, f.begin() + end - 1)});
        pos = end + 1;
    }
    return out;
}

inline Bytes file_of(const std::vector<Set>& sets)
{
    Bytes f;
    for (const Set& s : sets) {
        Bytes m = data_set(0x10, s.addr, s.data);
        f.insert(f.end(), m.begin(), m.end());
    }
    return f;
}

}  // namespace clitest
