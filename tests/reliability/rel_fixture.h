// rel_fixture.h — the program started as WINMAIN starts it, with the simulated
// instrument either answering at once or behind a timed model of the MIDI wire,
// and helpers to see what the user saw and what the image holds.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/faults.h"
#include "shell/builtin.h"
#include "xfer/program_fixture.h"

namespace rel {

using fx::Bytes;

// The instrument at the end of a MIDI cable: each message takes its time on
// the wire, replies leave after the reply delay (plus the faults' late time).
class WiredTest : public fx::ProgramTest {
protected:
    void SetUp() override
    {
        fx::ProgramTest::SetUp();
        // Real time unless the instrument answers from the driver's thread.
        TimerSkipWhenIdle(false);
    }

    // The instrument without a wire, answering from the driver's thread: an
    // idle loop may skip the clock ahead again.
    jvsim* attach_sim(jvsim_model model)
    {
        jvsim* sim = fx::ProgramTest::attach_sim(model);
        TimerSkipWhenIdle(true);
        return sim;
    }

    void TearDown() override
    {
        CaptureSetResponder(nullptr, nullptr);
        if (port_) {
            TimerFollowWire(&Builtin_instrument, port_, false);
            jvsim_port_destroy(port_);
        }
        port_ = nullptr;
        FaultClear();
        fx::ProgramTest::TearDown();
    }

    jvsim* attach_wired_sim(jvsim_model model, int baud = 31250, int reply_delay_ms = 5)
    {
        link_.sim = jvsim_create(model, 17);
        port_ = jvsim_port_create(link_.sim, baud, reply_delay_ms,
                                  [](const uint8_t* b, size_t n) { CaptureInjectSysex(0, b, n); });
        CaptureSetResponder(
            [](void* ctx, const uint8_t* b, size_t n) { jvsim_port_send((jvsim_port*)ctx, b, n); },
            port_);
        // The wire keeps its times on the test clock, so an idle loop may skip
        // ahead to its next delivery as to a timeout.
        TimerFollowWire(&Builtin_instrument, port_, true);
        TimerSkipWhenIdle(true);
        return link_.sim;
    }

    // The instrument's memory as the image would hold it after a good fetch.
    std::vector<Bytes> sim_blocks()
    {
        std::vector<Bytes> b;
        for (int i = 0; i < 5; ++i)
            b.push_back(sim_block(i));
        return b;
    }

    // Which blocks of the image differ from the instrument's memory (a tone
    // compared over the instrument's tone size).
    std::string blocks_unlike_sim()
    {
        std::string bad;
        for (int b = 0; b < 5; ++b) {
            const Bytes s = sim_block(b);
            if (fx::image_block(b, (int)s.size()) != s)
                bad += (bad.empty() ? "" : ",") + std::to_string(b);
        }
        return bad;
    }

    // Every block of the image is either what it was or exactly the
    // instrument's: nothing half-taken, nothing of another block.
    static ::testing::AssertionResult blocks_old_or_instruments(const Bytes& before,
                                                                const std::vector<Bytes>& sim,
                                                                int tone_size)
    {
        const Bytes now = fx::image_snapshot();
        for (int b = 0; b < 5; ++b) {
            const size_t at = b == 0 ? 0 : COMMON_SIZE + (size_t)(b - 1) * TONE_BUFFER_SIZE;
            const size_t n = b == 0 ? COMMON_SIZE : TONE_SIZE;
            Bytes was(before.begin() + at, before.begin() + at + n);
            Bytes is(now.begin() + at, now.begin() + at + n);
            Bytes want = sim[b];
            want.resize(n, 0);
            if (b > 0 && (size_t)tone_size < n)
                std::fill(want.begin() + tone_size, want.end(), 0);
            if (is != was && is != want)
                return ::testing::AssertionFailure() << "block " << b << " holds neither";
        }
        return ::testing::AssertionSuccess();
    }

    // The outcome box of a fetch: received, no response, or an invalid reply.
    static bool fetch_ended()
    {
        for (const std::string& t : box_texts())
            if (t == "Patch received from JV" ||
                t.rfind("sysex_timeout(): No JV response", 0) == 0 ||
                t.rfind("Invalid SYSEX Patch data!", 0) == 0)
                return true;
        return false;
    }

    jvsim_port* port_ = nullptr;
};

// Runs a step inside the modal dialog a menu command opens, from a message that
// the dialog's own loop dispatches, as the user's clicks would arrive there.
class InDialog {
public:
    // Posts the command and pumps until the step has run and the dialog (found
    // by its caption) has ended. False when it never opened.
    static bool run(UINT command, const char* caption, std::function<void(HWND dlg)> step)
    {
        Caption = caption;
        Step = std::move(step);
        Dialog = 0;
        Tries = 0;
        Done = false;
        PostMessage(helper(), WM_USER, 0, 0);
        PostMessage(App_hwnd, WM_COMMAND, command, 0);
        harness::pump_until([] { return Done && (!Dialog || !IsWindow(Dialog)); }, 10000);
        return Dialog != 0;
    }

private:
    static LRESULT proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg != WM_USER)
            return DefWindowProc(h, msg, wp, lp);
        for (HWND w = h + 1; !Dialog && w < h + 4000; ++w) {
            char text[128] = "";
            if (IsWindow(w) && IsWindowVisible(w) && GetWindowText(w, text, sizeof text) &&
                Caption == text)
                Dialog = w;
        }
        if (!Dialog) {
            if (++Tries < 500)
                PostMessage(h, WM_USER, 0, 0);  // not open yet: look on the next turn
            else
                Done = true;
            return 0;
        }
        Step(Dialog);
        Done = true;
        return 0;
    }
    // Made anew for each test (the platform forgets windows between tests);
    // handles count up, so the dialog's lies above it.
    static HWND helper()
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc = {};
            wc.lpfnWndProc = proc;
            wc.lpszClassName = "RelDialogHelper";
            registered = RegisterClass(&wc) != FALSE;
        }
        if (!IsWindow(Helper))
            Helper = CreateWindow("RelDialogHelper", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
        return Helper;
    }

    static inline std::string Caption;
    static inline std::function<void(HWND)> Step;
    static inline HWND Dialog = 0, Helper = 0;
    static inline int Tries = 0;
    static inline bool Done = false;
};

// Injects short messages from a thread of its own, as a device would: `burst`
// messages, then a pause of `pause_us`, until stopped or `limit` have gone.
class Flooder {
public:
    Flooder(DWORD packed, int burst, int pause_us, long limit = -1)
        : packed_(packed), burst_(burst), pause_us_(pause_us), limit_(limit)
    {
        TimerSkipWhenIdle(false);  // it injects in real time
        thread_ = std::thread([this] {
            while (!stop_.load() && (limit_ < 0 || sent_.load() < limit_)) {
                CaptureInjectShort(0, packed_);
                if (++sent_ % burst_ == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(pause_us_));
            }
        });
    }
    ~Flooder() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    long sent() const { return sent_.load(); }

private:
    DWORD packed_;
    int burst_, pause_us_;
    long limit_;
    std::atomic<bool> stop_{false};
    std::atomic<long> sent_{0};
    std::thread thread_;
};

}  // namespace rel
