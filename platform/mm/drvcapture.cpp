// drvcapture.cpp — the capture driver for tests: records what is sent, injects
// input as if from a device, refuses chosen calls, runs a responder.
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "mm/mmdrv.h"
#include "platform/portchoice.h"

namespace {

// One queued refusal. device -1 matches a call on every device, and times counts how many matching
// calls are still to fail.
struct Refusal {
    CAPTURE_CALL call;
    MMRESULT err;
    int times;
    int device;
};

struct CaptureDriver : MmDriver {
    // Guards the record, the refusals, the responder and both hooks with their contexts. The port
    // lists, the choice and the open names below are read and written without it.
    std::mutex mu;
    int n_inputs;
    std::vector<CAPTURED_MSG> record;
    std::vector<Refusal> refusals;
    CAPTURE_RESPONDER responder = nullptr;
    void* responder_ctx = nullptr;
    CAPTURE_ACCEPT_HOOK accept_hook = nullptr;
    void* accept_ctx = nullptr;
    CAPTURE_BUFFER_HOOK buffer_hook = nullptr;
    void* buffer_ctx = nullptr;

    // Standing for a system with named ports (CaptureSetPorts): the devices are
    // the ones the settings choose from them.
    bool named = false;
    std::vector<std::string> sys_ins, sys_outs, sys_apis;
    // Holds indexes into sys_ins and sys_outs, not names, so it means something only together with
    // the lists it was chosen from.
    PORT_CHOICE choice;

    // A negative count becomes 0, a driver with no inputs.
    explicit CaptureDriver(int n) : n_inputs(n < 0 ? 0 : n) {}

    int in_count() override { return named ? (int)choice.ins.size() : n_inputs; }
    std::string in_name(int port) override
    {
        // Two steps: the device number picks an entry of choice.ins, and that entry picks the
        // system port. With choice.ins = {2, 0}, device 0 is sys_ins[2] and device 1 is
        // sys_ins[0]. A number outside the choice gives an empty name.
        if (named)
            return port >= 0 && port < in_count() ? sys_ins[(size_t)choice.ins[(size_t)port]] : "";
        char name[MAXPNAMELEN];
        snprintf(name, sizeof name, "Capture In %d", port);
        return name;
    }
    bool has_output() override { return !named || choice.out >= 0 || choice.out_own; }
    std::string out_name() override
    {
        if (!named)
            return "Capture Out";
        return choice.out >= 0 ? sys_outs[(size_t)choice.out] : Port_client_name;
    }
    bool system_ports(std::vector<std::string>* ins, std::vector<std::string>* outs) override
    {
        if (named) {
            *ins = sys_ins;
            *outs = sys_outs;
        } else {
            for (int i = 0; i < n_inputs; i++)
                ins->push_back(in_name(i));
            outs->push_back(out_name());
        }
        return true;
    }
    std::vector<std::string> missing() override
    {
        return named ? choice.missing : std::vector<std::string>{};
    }
    std::vector<std::string> apis() override { return sys_apis; }
    // The API named in the settings when the listing has it, else the first one listed, else an
    // empty string.
    std::string api_name() override
    {
        const MIDI_SETTINGS& s = MidiCurrentSettings();
        if (std::find(sys_apis.begin(), sys_apis.end(), s.api) != sys_apis.end())
            return s.api;
        return sys_apis.empty() ? "" : sys_apis[0];
    }
    void apply_settings(const MIDI_SETTINGS& s) override
    {
        // Without named ports the settings change nothing: the devices stay the numbered ones.
        if (named)
            choice = PortChoose(s, sys_ins, sys_outs);
    }

    // The oldest matching entry answers and uses up one of its times, so refusals queued for the
    // same call play out in order. An entry with times 2 fails two matching calls and the third
    // goes through.
    MMRESULT refuse(CAPTURE_CALL call, int device) override
    {
        std::lock_guard<std::mutex> lk(mu);
        for (size_t i = 0; i < refusals.size(); i++) {
            Refusal& r = refusals[i];
            if (r.call != call || (r.device != -1 && r.device != device))
                continue;
            // Copied out first, because r refers into the vector and the erase below ends its life
            // there.
            MMRESULT err = r.err;
            if (--r.times <= 0)
                refusals.erase(refusals.begin() + (long)i);
            return err;
        }
        return MMSYSERR_NOERROR;
    }

    // The names of what is open, as the system listed them when it opened.
    std::map<int, std::string> open_ins;
    bool out_open = false;
    std::string out_at;
    MMRESULT open_in(int port) override
    {
        // The name is kept rather than the index, since a later listing may put the same port at
        // another place or drop it.
        open_ins[port] = in_name(port);
        return MMSYSERR_NOERROR;
    }
    void close_in(int port) override { open_ins.erase(port); }
    MMRESULT open_out() override
    {
        out_open = true;
        out_at = out_name();
        return MMSYSERR_NOERROR;
    }
    void close_out() override { out_open = false; }
    // A new listing: is a port in use missing from it?
    bool gone_from(const std::vector<std::string>& ins, const std::vector<std::string>& outs) const
    {
        auto missing = [](const std::vector<std::string>& v, const std::string& n) {
            return !n.empty() && std::find(v.begin(), v.end(), n) == v.end();
        };
        // Our own port (choice.out below 0) is not looked up in the listing, so its absence there
        // does not count as gone.
        if (out_open && choice.out >= 0 && missing(outs, out_at))
            return true;
        for (const auto& [port, name] : open_ins)
            if (missing(ins, name))
                return true;
        return false;
    }

    void accept(const uint8_t* bytes, size_t len, bool is_long) override
    {
        std::lock_guard<std::mutex> lk(mu);
        // The bytes are copied, so the record does not depend on the caller's buffer. The time is
        // read under the lock, which keeps the entries in the order of their times.
        record.push_back(
            CAPTURED_MSG{timeGetTime(), is_long, std::vector<uint8_t>(bytes, bytes + len)});
        // Runs with mu held, so the hook must not call CaptureTake, CapturePeek, CaptureRefuse or
        // the setters: they lock the same non-recursive mutex.
        if (accept_hook)
            accept_hook(accept_ctx, bytes, len, is_long);
    }

    MMRESULT transmit(const uint8_t* bytes, size_t len) override
    {
        // Before the block that takes mu, because refuse locks it itself.
        if (MMRESULT err = refuse(CAP_OUT_TRANSMIT, 0))
            return err;  // lost on the way: the responder never hears it
        CAPTURE_RESPONDER r;
        void* ctx;
        {
            // Function and context are copied as a pair, then called after the lock is released,
            // so a responder may itself use the functions that take mu.
            std::lock_guard<std::mutex> lk(mu);
            r = responder;
            ctx = responder_ctx;
        }
        if (r)
            r(ctx, bytes, len);
        return MMSYSERR_NOERROR;
    }

    void buffer_added(int port) override
    {
        CAPTURE_BUFFER_HOOK hook;
        void* ctx;
        {
            std::lock_guard<std::mutex> lk(mu);
            hook = buffer_hook;
            ctx = buffer_ctx;
        }
        if (hook)
            hook(ctx, port);
    }
};

// The capture driver in use, or null when another driver is.
CaptureDriver* capture() { return dynamic_cast<CaptureDriver*>(mm_current_driver()); }

}  // namespace

std::unique_ptr<MmDriver> mm_make_capture_driver(int n_inputs)
{
    return std::make_unique<CaptureDriver>(n_inputs);
}

void CaptureReset(int n_inputs) { mm_select_capture(n_inputs); }

void CaptureSetPorts(const std::vector<std::string>& inputs,
                     const std::vector<std::string>& outputs, const std::vector<std::string>& apis)
{
    CaptureDriver* c = capture();
    if (!c)
        return;
    // Comes before the lists and the choice change, because afterwards the same device numbers can
    // stand for other ports.
    mm_close_all();
    c->named = true;
    c->sys_ins = inputs;
    c->sys_outs = outputs;
    c->sys_apis = apis;
    // Last, since it does nothing until named is set and chooses from the lists just stored.
    c->apply_settings(MidiCurrentSettings());
}

void CaptureListPorts(const std::vector<std::string>& inputs,
                      const std::vector<std::string>& outputs)
{
    CaptureDriver* c = capture();
    if (!c || !c->named)
        return;
    // Compares the new lists with the names kept at opening: with "A" open as an input, a listing
    // of only "B" gives true. The choice is not made again here.
    const bool gone = c->gone_from(inputs, outputs);
    c->sys_ins = inputs;
    c->sys_outs = outputs;
    mm_ports_gone(gone);  // as a driver's port watcher tells it
}

// Swapping with an empty vector hands over the record and clears it in one step under the lock, so
// a message arriving meanwhile lands in this batch or the next. CapturePeek leaves the record as
// it was.
std::vector<CAPTURED_MSG> CaptureTake()
{
    CaptureDriver* c = capture();
    if (!c)
        return {};
    std::lock_guard<std::mutex> lk(c->mu);
    std::vector<CAPTURED_MSG> out;
    out.swap(c->record);
    return out;
}

std::vector<CAPTURED_MSG> CapturePeek()
{
    CaptureDriver* c = capture();
    if (!c)
        return {};
    std::lock_guard<std::mutex> lk(c->mu);
    return c->record;
}

void CaptureRefuse(CAPTURE_CALL call, MMRESULT err, int times, int device)
{
    CaptureDriver* c = capture();
    // A count of 0 must not be queued: refuse matches first and counts down afterwards, so it
    // would still fail one call.
    if (!c || times <= 0)
        return;
    std::lock_guard<std::mutex> lk(c->mu);
    c->refusals.push_back(Refusal{call, err, times, device});
}

// The injections go straight to the mm_in_ functions without asking capture() for the driver.
void CaptureInjectShort(int device, DWORD packed) { mm_in_short(device, packed); }

void CaptureInjectSysex(int device, const uint8_t* bytes, size_t len)
{
    if (bytes && len)
        mm_in_sysex(device, bytes, len);
}

void CaptureInjectError(int device, DWORD packed) { mm_in_error(device, packed); }

void CaptureFlush() { mm_flush(); }

void CaptureSetResponder(CAPTURE_RESPONDER r, void* ctx)
{
    CaptureDriver* c = capture();
    if (!c)
        return;
    std::lock_guard<std::mutex> lk(c->mu);
    // A transmit that has already copied the old pair may still call it after this returns, so the
    // old context must outlive such a call. A null r turns the responder off.
    c->responder = r;
    c->responder_ctx = ctx;
}

void CaptureSetAcceptHook(CAPTURE_ACCEPT_HOOK hook, void* ctx)
{
    CaptureDriver* c = capture();
    if (!c)
        return;
    std::lock_guard<std::mutex> lk(c->mu);
    // The accept hook is called under this same lock, so once the function returns the old hook is
    // no longer running and its context can go.
    c->accept_hook = hook;
    c->accept_ctx = ctx;
}

void CaptureSetBufferHook(CAPTURE_BUFFER_HOOK hook, void* ctx)
{
    CaptureDriver* c = capture();
    if (!c)
        return;
    std::lock_guard<std::mutex> lk(c->mu);
    // As with the responder, a buffer_added under way may still call the old hook with its old
    // context.
    c->buffer_hook = hook;
    c->buffer_ctx = ctx;
}

int CaptureQueuedBuffers(int device) { return mm_in_buffers(device); }
bool CaptureInputOpen(int device) { return mm_in_open(device); }
bool CaptureInputStarted(int device) { return mm_in_started(device); }
bool CaptureOutputOpen() { return mm_out_open(); }
