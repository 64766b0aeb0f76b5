// program_fixture.h — the program started the way WINMAIN starts it, on the
// capture driver, with an in-process simulated instrument answering on input 0.
// Shared by the transfer and the patch-file tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "jv/jvmem.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/testclock.h"
#include "platform/userhook.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "shell/kestro.h"
#include "sim/jvsim.h"
#include "support/harness.h"
#include "support/started.h"

namespace fx {

using Bytes = std::vector<uint8_t>;

// ------------------------------------------------------------ message builders
// Written from the instrument's protocol, not from the program's codec.
using harness::data_set;
using harness::roland_sum;

// addr as sent, highest digit first
// Built byte by byte: GCC 12 mistakes vector::insert after a short braced
// start for an overflow.
inline Bytes frame(uint8_t dev, uint8_t cmd, const Bytes& covered)
{
    Bytes m;
    m.reserve(covered.size() + 7);
    for (uint8_t b : {(uint8_t)0xF0, (uint8_t)0x41, dev, (uint8_t)0x46, cmd})
        m.push_back(b);
    for (uint8_t b : covered)
        m.push_back(b);
    m.push_back(roland_sum(covered));
    m.push_back(0xF7);
    return m;
}

inline Bytes data_request(uint8_t dev, const Bytes& addr, unsigned size)
{
    Bytes covered;
    covered.reserve(addr.size() + 4);
    for (uint8_t b : addr)
        covered.push_back(b);
    covered.push_back((size >> 21) & 0x7F);
    covered.push_back((size >> 14) & 0x7F);
    covered.push_back((size >> 7) & 0x7F);
    covered.push_back(size & 0x7F);
    return frame(dev, 0x11, covered);
}

// Block base addresses as sent: common, tones 1..4.
inline Bytes block_addr(int block)
{
    static const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    return {0x00, 0x08, mid[block], 0x00};
}

inline int block_count(int block) { return block == 0 ? COMMON_SIZE : TONE_SIZE; }

inline Bytes image_block(int block, int n = -1)
{
    const dlg_bearings& b = Default_patch.pbuf[block];
    return Bytes(b.memloc, b.memloc + (n < 0 ? b.count : n));
}

// The whole image as the buffers hold it, spare bytes included.
inline Bytes image_snapshot()
{
    Bytes all(Voice_common_buffer, Voice_common_buffer + COMMON_SIZE);
    for (unsigned char* t : {Tone_1_buffer, Tone_2_buffer, Tone_3_buffer, Tone_4_buffer})
        all.insert(all.end(), t, t + TONE_BUFFER_SIZE);
    return all;
}

// A deterministic, recognisable patch: every byte 0..127, different per block.
inline Bytes pattern(int block, int n, int seed)
{
    Bytes d(n);
    for (int i = 0; i < n; ++i)
        d[i] = (uint8_t)((i * 7 + block * 31 + seed * 13 + 5) % 128);
    return d;
}

// ------------------------------------------------------------ guarded image
// Points the five blocks of Default_patch at buffers fenced by guard bytes, so
// a write past a block shows up even without a sanitizer. Restores on exit.
class GuardedImage {
public:
    static constexpr int GUARD = 32;
    static constexpr uint8_t FILL = 0xA5;

    GuardedImage()
    {
        for (int b = 0; b < 5; ++b) {
            saved_[b] = Default_patch.pbuf[b].memloc;
            const int room = b == 0 ? COMMON_SIZE : TONE_BUFFER_SIZE;
            store_[b].assign(GUARD + room + GUARD, FILL);
            std::copy(saved_[b], saved_[b] + room, store_[b].begin() + GUARD);
            Default_patch.pbuf[b].memloc = store_[b].data() + GUARD;
        }
    }
    ~GuardedImage()
    {
        for (int b = 0; b < 5; ++b)
            Default_patch.pbuf[b].memloc = saved_[b];
    }
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;

    bool guards_intact() const
    {
        for (int b = 0; b < 5; ++b) {
            const Bytes& s = store_[b];
            for (int i = 0; i < GUARD; ++i)
                if (s[i] != FILL || s[s.size() - 1 - i] != FILL)
                    return false;
        }
        return true;
    }
    // Every block's bytes, spare bytes included.
    Bytes contents() const
    {
        Bytes all;
        for (int b = 0; b < 5; ++b)
            all.insert(all.end(), store_[b].begin() + GUARD, store_[b].end() - GUARD);
        return all;
    }
    static size_t block_start(int b)
    {
        return b == 0 ? 0 : COMMON_SIZE + (b - 1) * TONE_BUFFER_SIZE;
    }

private:
    unsigned char* saved_[5];
    Bytes store_[5];
};

// ------------------------------------------------------------ the instrument
struct SimLink {
    std::mutex mu;
    jvsim* sim = nullptr;
    int answer_requests = -1;  // answer only the first n requests (-1: all)
    int ignore_first = 0;      // swallow the replies to the first n requests
    int requests_seen = 0;
    std::atomic<int> replies{0};
};

inline void sim_responder(void* ctx, const uint8_t* bytes, size_t len)
{
    SimLink* link = (SimLink*)ctx;
    std::vector<Bytes> replies;
    {
        std::lock_guard<std::mutex> g(link->mu);
        if (len >= 5 && bytes[0] == 0xF0 && bytes[4] == 0x11) {
            ++link->requests_seen;
            if ((link->answer_requests >= 0 && link->requests_seen > link->answer_requests) ||
                link->requests_seen <= link->ignore_first) {
                // Let the instrument see it, but swallow what it says.
                std::vector<Bytes> dropped;
                jvsim_receive(link->sim, bytes, len, &dropped);
                return;
            }
        }
        jvsim_receive(link->sim, bytes, len, &replies);
    }
    for (const Bytes& r : replies) {
        link->replies++;
        CaptureInjectSysex(0, r.data(), r.size());
    }
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness::start_program());
        ASSERT_NE(App_hwnd, 0u);
        // Whatever a configuration file beside the test said: the defaults.
        cDeviceID = 16;
        MIDIthru_active = 1;
        JVType = JV880;
        // The simulated instrument answers from the driver's thread, so an idle
        // loop may skip the clock to its next timeout or pause.
        TimerSkipWhenIdle(true);
        harness::begin_clean();
    }

    void TearDown() override
    {
        CaptureSetResponder(nullptr, nullptr);
        kestro_shutdown();
        TimerSkipWhenIdle(false);
        if (link_.sim)
            jvsim_destroy(link_.sim);
        link_.sim = nullptr;
    }

    // Attaches a simulated instrument of this model, unit 17 (device ID 10h).
    jvsim* attach_sim(jvsim_model model)
    {
        link_.sim = jvsim_create(model, 17);
        CaptureSetResponder(sim_responder, &link_);
        return link_.sim;
    }

    // Fills the instrument's temporary patch with pattern() data.
    void load_sim_pattern(int seed)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        int tone = jvsim_tone_size(link_.sim);
        std::vector<Bytes> none;
        for (int b = 0; b < 5; ++b) {
            Bytes m = data_set(0x10, block_addr(b), pattern(b, b == 0 ? COMMON_SIZE : tone, seed));
            jvsim_receive(link_.sim, m.data(), m.size(), &none);
        }
        jvsim_clear_received(link_.sim);
    }

    void set_faults(const jvsim_faults& f)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        jvsim_set_faults(link_.sim, f);
    }

    Bytes sim_block(int block)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        if (block == 0)
            return Bytes(jvsim_common(link_.sim), jvsim_common(link_.sim) + COMMON_SIZE);
        const uint8_t* t = jvsim_tone(link_.sim, block);
        return Bytes(t, t + jvsim_tone_size(link_.sim));
    }

    static void command(int id) { PostMessage(App_hwnd, WM_COMMAND, (WPARAM)id, 0); }

    static std::vector<std::string> box_texts()
    {
        std::vector<std::string> out;
        for (const harness::Prompt& p : harness::prompts())
            if (p.kind == PROMPT_MESSAGEBOX)
                out.push_back(p.text);
        return out;
    }

    static bool box_shown(const std::string& text)
    {
        std::vector<std::string> t = box_texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }

    static bool wait_box(const std::string& text, int ms = 5000)
    {
        return harness::pump_until([&] { return box_shown(text); }, ms);
    }

    // Waits until every input buffer has gone back to device 0.
    static bool wait_buffers_back(int ms = 2000)
    {
        return harness::pump_until([] { return CaptureQueuedBuffers(0) == MIDI_IN_BUFFERS; }, ms);
    }

    SimLink link_;
};

}  // namespace fx
