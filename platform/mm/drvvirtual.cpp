// drvvirtual.cpp — the virtual driver: the simulated instrument in-process, one
// input device named after it and the mapper routed to it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "mm/mmdrv.h"
#include "platform/testclock.h"
#include "sim/jvsim.h"

namespace {

// The sim's wire model: MIDI's 31,250 baud and a short think before replying,
// so transfers pace the way they do with the instrument.
constexpr int kBaud = 31250;
constexpr int kReplyDelayMs = 5;

struct VirtualDriver : MmDriver {
    jvsim* sim = nullptr;
    jvsim_port* port = nullptr;
    std::string name;

    explicit VirtualDriver(const MIDI_SETTINGS& s)
    {
        jvsim_model model = JVSIM_JV880;
        if (!jvsim_parse_model(s.virtual_model, &model))
            fprintf(stderr,
                    "kestro: unknown instrument model '%s'; the built-in instrument is a JV-880\n",
                    s.virtual_model.c_str());
        int unit = s.virtual_unit;
        if (unit < 17 || unit > 32)
            unit = 17;
        name = jvsim_model_name(model);
        sim = jvsim_create(model, unit);
        if (!s.virtual_patch.empty())
            load_patch(s.virtual_patch);
    }

    ~VirtualDriver() override
    {
        if (port)
            jvsim_port_destroy(port);
        jvsim_destroy(sim);
    }

    void load_patch(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        if (!f.is_open()) {
            fprintf(stderr,
                    "kestro: cannot read %s; the built-in instrument keeps its default patch\n",
                    path.c_str());
            return;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                   std::istreambuf_iterator<char>());
        if (bytes.empty() || !jvsim_load_syx(sim, bytes.data(), bytes.size()))
            fprintf(
                stderr,
                "kestro: %s is not a patch file; the built-in instrument keeps its default patch\n",
                path.c_str());
    }

    int in_count() override { return 1; }
    std::string in_name(int) override { return name; }
    bool has_output() override { return true; }
    std::string out_name() override { return name; }
    MMRESULT open_in(int) override { return MMSYSERR_NOERROR; }
    void close_in(int) override {}
    // The wire exists while the mapper is open, so a closed driver leaves no
    // thread behind; the instrument keeps its memory across opens.
    MMRESULT open_out() override
    {
        port = jvsim_port_create(sim, kBaud, kReplyDelayMs, [](const uint8_t* bytes, size_t len) {
            mm_in_bytes(0, bytes, len);
        });
        if (!port)
            return MMSYSERR_NOMEM;
        // Under test, the whole transfer runs on the test clock: the wire is then
        // the only thing that answers, so an idle loop may skip ahead.
        if (test_clock()) {
            TimerFollowPort(port, true);
            TimerSkipWhenIdle(true);
        }
        return MMSYSERR_NOERROR;
    }
    void close_out() override
    {
        if (port && test_clock()) {
            TimerSkipWhenIdle(false);
            TimerFollowPort(port, false);
        }
        jvsim_port_destroy(port);
        port = nullptr;
    }
    static bool test_clock()
    {
        const char* v = getenv("KESTRO_TEST_CLOCK");
        return v && strcmp(v, "1") == 0;
    }
    MMRESULT transmit(const uint8_t* bytes, size_t len) override
    {
        if (!port)
            return MIDIERR_NODEVICE;
        jvsim_port_send(port, bytes, len);
        return MMSYSERR_NOERROR;
    }
};

}  // namespace

void TimerFollowPort(jvsim_port* port, bool on)
{
    ClockSource src;
    src.next_due_us = [](void* ctx) -> long long {
        return jvsim_port_next_due_us((jvsim_port*)ctx);
    };
    src.settle = [](void* ctx) { jvsim_port_settle((jvsim_port*)ctx); };
    src.ctx = port;
    int64_t (*skew_us)(void*) = [](void*) -> int64_t { return mm_timer_skipped_ms() * 1000; };
    jvsim_port_set_clock(port, on ? skew_us : nullptr, nullptr);
    mm_clock_follow(src, on);
}

std::unique_ptr<MmDriver> mm_make_virtual_driver(const MIDI_SETTINGS& s)
{
    return std::make_unique<VirtualDriver>(s);
}
