// drvcapture.cpp — the capture driver for tests: records what is sent, injects
// input as if from a device, refuses chosen calls, runs a responder.
#include <cstdio>
#include <mutex>

#include "mm/mmdrv.h"

namespace {

struct Refusal {
    CAPTURE_CALL call;
    MMRESULT err;
    int times;
    int device;
};

struct CaptureDriver : MmDriver {
    std::mutex mu;
    int n_inputs;
    std::vector<CAPTURED_MSG> record;
    std::vector<Refusal> refusals;
    CAPTURE_RESPONDER responder = nullptr;
    void* responder_ctx = nullptr;
    CAPTURE_ACCEPT_HOOK accept_hook = nullptr;
    void* accept_ctx = nullptr;

    explicit CaptureDriver(int n) : n_inputs(n < 0 ? 0 : n) {}

    int in_count() override { return n_inputs; }
    std::string in_name(int port) override
    {
        char name[MAXPNAMELEN];
        snprintf(name, sizeof name, "Capture In %d", port);
        return name;
    }
    bool has_output() override { return true; }
    std::string out_name() override { return "Capture Out"; }

    MMRESULT refuse(CAPTURE_CALL call, int device) override
    {
        std::lock_guard<std::mutex> lk(mu);
        for (size_t i = 0; i < refusals.size(); i++) {
            Refusal& r = refusals[i];
            if (r.call != call || (r.device != -1 && r.device != device))
                continue;
            MMRESULT err = r.err;
            if (--r.times <= 0)
                refusals.erase(refusals.begin() + (long)i);
            return err;
        }
        return MMSYSERR_NOERROR;
    }

    MMRESULT open_in(int) override { return MMSYSERR_NOERROR; }
    void close_in(int) override {}
    MMRESULT open_out() override { return MMSYSERR_NOERROR; }
    void close_out() override {}

    void accept(const uint8_t* bytes, size_t len, bool is_long) override
    {
        std::lock_guard<std::mutex> lk(mu);
        record.push_back(CAPTURED_MSG{timeGetTime(), is_long, std::vector<uint8_t>(bytes, bytes + len)});
        if (accept_hook)
            accept_hook(accept_ctx, bytes, len, is_long);
    }

    void transmit(const uint8_t* bytes, size_t len) override
    {
        CAPTURE_RESPONDER r;
        void* ctx;
        {
            std::lock_guard<std::mutex> lk(mu);
            r = responder;
            ctx = responder_ctx;
        }
        if (r)
            r(ctx, bytes, len);
    }
};

// The capture driver in use, or null when another driver is.
CaptureDriver* capture()
{
    return dynamic_cast<CaptureDriver*>(mm_current_driver());
}

}  // namespace

std::unique_ptr<MmDriver> mm_make_capture_driver(int n_inputs)
{
    return std::make_unique<CaptureDriver>(n_inputs);
}

void CaptureReset(int n_inputs)
{
    mm_select_capture(n_inputs);
}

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
    if (!c || times <= 0)
        return;
    std::lock_guard<std::mutex> lk(c->mu);
    c->refusals.push_back(Refusal{call, err, times, device});
}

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
    c->responder = r;
    c->responder_ctx = ctx;
}

void CaptureSetAcceptHook(CAPTURE_ACCEPT_HOOK hook, void* ctx)
{
    CaptureDriver* c = capture();
    if (!c)
        return;
    std::lock_guard<std::mutex> lk(c->mu);
    c->accept_hook = hook;
    c->accept_ctx = ctx;
}

int CaptureQueuedBuffers(int device) { return mm_in_buffers(device); }
bool CaptureInputOpen(int device) { return mm_in_open(device); }
bool CaptureInputStarted(int device) { return mm_in_started(device); }
bool CaptureOutputOpen() { return mm_out_open(); }
