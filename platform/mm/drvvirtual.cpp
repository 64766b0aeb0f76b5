// drvvirtual.cpp — the virtual driver: the program's built-in instrument
// in-process, one input device named after it and the mapper routed to it.
#include <cstdlib>
#include <cstring>

#include "mm/mmdrv.h"
#include "platform/testclock.h"

namespace {

struct VirtualDriver : MmDriver {
    const MIDI_INSTRUMENT* inst;
    void* sim = nullptr;
    void* wire = nullptr;
    std::string name;

    VirtualDriver(const MIDI_INSTRUMENT* i, const MIDI_SETTINGS& s) : inst(i)
    {
        sim = inst->create(inst->ctx, s, &name);
    }

    ~VirtualDriver() override
    {
        if (wire)
            inst->close(wire);
        if (sim)
            inst->destroy(sim);
    }

    int in_count() override { return sim ? 1 : 0; }
    std::string in_name(int) override { return name; }
    bool has_output() override { return sim != nullptr; }
    std::string out_name() override { return name; }
    MMRESULT open_in(int) override { return sim ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID; }
    void close_in(int) override {}
    // The wire exists while the mapper is open, so a closed driver leaves no
    // thread behind; the instrument keeps its memory across opens.
    MMRESULT open_out() override
    {
        if (!sim)
            return MIDIERR_NODEVICE;
        wire = inst->open(
            sim, [](void*, const uint8_t* bytes, size_t len) { mm_in_bytes(0, bytes, len); },
            nullptr);
        if (!wire)
            return MMSYSERR_NOMEM;
        // Under test, the whole transfer runs on the test clock: the wire is then
        // the only thing that answers, so an idle loop may skip ahead.
        if (test_clock()) {
            TimerFollowWire(inst, wire, true);
            TimerSkipWhenIdle(true);
        }
        return MMSYSERR_NOERROR;
    }
    void close_out() override
    {
        if (!wire)
            return;
        if (test_clock()) {
            TimerSkipWhenIdle(false);
            TimerFollowWire(inst, wire, false);
        }
        inst->close(wire);
        wire = nullptr;
    }
    static bool test_clock()
    {
        const char* v = getenv("KESTRO_TEST_CLOCK");
        return v && strcmp(v, "1") == 0;
    }
    MMRESULT transmit(const uint8_t* bytes, size_t len) override
    {
        if (!wire)
            return MIDIERR_NODEVICE;
        inst->send(wire, bytes, len);
        return MMSYSERR_NOERROR;
    }
};

}  // namespace

void TimerFollowWire(const MIDI_INSTRUMENT* inst, void* wire, bool on)
{
    int64_t (*skew_us)(void*) = [](void*) -> int64_t { return mm_timer_skipped_ms() * 1000; };
    inst->set_clock(wire, on ? skew_us : nullptr, nullptr);
    mm_clock_follow(ClockSource{inst->next_due_us, inst->settle, wire}, on);
}

std::unique_ptr<MmDriver> mm_make_virtual_driver(const MIDI_INSTRUMENT* inst,
                                                 const MIDI_SETTINGS& s)
{
    return std::make_unique<VirtualDriver>(inst, s);
}
