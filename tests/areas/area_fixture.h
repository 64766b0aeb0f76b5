// area_fixture.h — the program with the in-process simulated instrument, and
// helpers to run area jobs to their end and read the instrument's blocks.
#pragma once

#include <string>
#include <vector>

#include "bank/bank_fixture.h"
#include "jv/jvarea.h"
#include "settings/settings.h"

namespace ax {

using fx::Bytes;

// A request written from the protocol: RQ1 for device 10h at addr (highest
// digit first) with the size field's four digits.
inline Bytes request(const Bytes& addr, const Bytes& size)
{
    Bytes covered = addr;
    covered.insert(covered.end(), size.begin(), size.end());
    return fx::frame(0x10, 0x11, covered);
}

class AreaTest : public bx::BankTest {
protected:
    void TearDown() override
    {
        if (area_status() == BANK_RUNNING) {
            area_cancel();
            harness::pump_until([] { return area_status() != BANK_RUNNING; }, 5000);
        }
        area_take_status();
        bx::BankTest::TearDown();
    }

    void use_model(jvsim_model m)
    {
        JVType = m == JVSIM_JV80    ? JV80
                 : m == JVSIM_JV880 ? JV880
                 : m == JVSIM_JV90  ? JV90
                                    : JV1000;
        attach_sim(m);
    }

    static int run(bool started, int ms = 30000)
    {
        if (!started)
            return -1;
        harness::pump_until([] { return area_status() != BANK_RUNNING; }, ms);
        return area_take_status();
    }

    // The instrument's block at this address (highest digit first).
    Bytes block(const Bytes& addr)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        size_t n = 0;
        const uint8_t* p = jvsim_block(link_.sim, addr.data(), &n);
        return p ? Bytes(p, p + n) : Bytes();
    }

    int sim_mode()
    {
        std::lock_guard<std::mutex> g(link_.mu);
        return jvsim_mode(link_.sim);
    }

    void sim_blank()
    {
        std::lock_guard<std::mutex> g(link_.mu);
        jvsim_blank(link_.sim);
    }

    // A set of the image, as bytes.
    static Bytes bytes_of(const area_set& s) { return Bytes(s.data, s.data + s.size); }
    static Bytes addr_of(const area_set& s)
    {
        return {s.addr.adr_bytes[3], s.addr.adr_bytes[2], s.addr.adr_bytes[1], s.addr.adr_bytes[0]};
    }

    static std::vector<Bytes> data_sets_sent()
    {
        std::vector<Bytes> out;
        for (const Bytes& m : harness::sent_long())
            if (m.size() > 4 && m[4] == 0x12)
                out.push_back(m);
        return out;
    }
};

}  // namespace ax
