// mmdrv.h — inside the MIDI layer: what a driver (capture, virtual, rtmidi)
// provides, and the calls through which it hands received bytes to the layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture.h"
#include "platform/mididrv.h"

// A driver moves bytes; the layer above it keeps the devices, headers, buffers,
// callbacks and threads, so every driver behaves alike towards the program.
struct MmDriver {
    virtual ~MmDriver() = default;
    virtual int in_count() = 0;
    virtual std::string in_name(int port) = 0;
    virtual bool has_output() = 0;
    virtual std::string out_name() = 0;
    // A refusal the driver wants for this call (capture only), else 0.
    virtual MMRESULT refuse(CAPTURE_CALL call, int device)
    {
        (void)call;
        (void)device;
        return 0;
    }
    // From now on, deliver what port receives through mm_in_*.
    virtual MMRESULT open_in(int port) = 0;
    virtual void close_in(int port) = 0;
    virtual MMRESULT open_out() = 0;
    virtual void close_out() = 0;
    // An outgoing message, on the caller's thread in call order, when the layer
    // has accepted it (the capture driver records it here).
    virtual void accept(const uint8_t* bytes, size_t len, bool is_long)
    {
        (void)bytes;
        (void)len;
        (void)is_long;
    }
    // The same message on the output thread: put it on the wire. MMSYSERR_NOERROR
    // when it went out; else why not, and a long message's header comes back
    // with MHDR_FAILED.
    virtual MMRESULT transmit(const uint8_t* bytes, size_t len) = 0;
    // When the last long message transmitted left the port (timeGetTime), where
    // the driver knows it better than the output thread: 1 with the time, 0 while
    // it cannot tell yet; -1 where it does not know (the output thread's time holds).
    virtual int left_at(DWORD* at_ms)
    {
        (void)at_ms;
        return -1;
    }
    // An input buffer has been added to port, on the adding thread, with the
    // layer's lock released (the capture driver tells its buffer hook).
    virtual void buffer_added(int port) { (void)port; }
    // The ports to choose from, listed anew (rtmidi: through the driver's own
    // clients); false: ask the system.
    virtual bool system_ports(std::vector<std::string>* ins, std::vector<std::string>* outs)
    {
        (void)ins;
        (void)outs;
        return false;
    }
    // Remembered names that matched no port, and the API the driver runs on.
    virtual std::vector<std::string> missing() { return {}; }
    virtual std::string api_name() { return ""; }
    virtual std::vector<std::string> apis() { return {}; }
    // New settings for a driver that stays (the capture driver's tests).
    virtual void apply_settings(const MIDI_SETTINGS& s) { (void)s; }
};

// Received input from a driver thread. The layer delivers it to the open,
// started device of that port from its own input thread, in arrival order.
void mm_in_bytes(int port, const uint8_t* bytes, size_t len);  // one whole message
void mm_in_short(int port, DWORD packed);                      // status < 80h: MIM_ERROR
void mm_in_error(int port, DWORD packed);
void mm_in_sysex(int port, const uint8_t* bytes, size_t len);
// The same as mm_in_bytes, received at at_ms (timeGetTime).
void mm_in_bytes_at(int port, const uint8_t* bytes, size_t len, DWORD at_ms);

// Input from a driver's real-time thread (JACK's process callback): each input
// port has one single-producer ring, written there without a lock or an
// allocation and drained by the layer's intake thread into mm_in_bytes_at.
struct MmInRing;
// The ring of port, made on first use and kept for the whole run (a late
// callback of a closing port may still write to it). Not for real-time threads.
MmInRing* mm_in_ring(int port);
// One whole message into the ring; false (and the message dropped, as a full
// hardware FIFO drops it) when it does not fit.
bool mm_in_rt(MmInRing* ring, const uint8_t* bytes, size_t len);
// The same, received at at_ms (timeGetTime): the time of the frame it came at.
bool mm_in_rt_at(MmInRing* ring, const uint8_t* bytes, size_t len, DWORD at_ms);
// Stops the intake thread (the layer's end); rings stay.
void mm_rings_stop();
// Waits until every ring has been handed on.
void mm_rings_flush();
// Waits until the output queue and every received message have been handled.
void mm_flush();
// Whether port is open / started, and how many buffers it holds.
bool mm_in_open(int port);
bool mm_in_started(int port);
int mm_in_buffers(int port);
bool mm_out_open();

// Puts a driver behind the layer (closing every device first, without
// callbacks). The layer owns it.
void mm_set_driver(std::unique_ptr<MmDriver> d);
// The driver in use, made from the current settings on first use.
MmDriver* mm_driver();
std::unique_ptr<MmDriver> mm_make_selected_driver();
// The driver in use without making one (null before first use).
MmDriver* mm_current_driver();
// Makes the capture driver with n inputs the one in use (CaptureReset).
void mm_select_capture(int n_inputs);
void mm_close_all();
void mm_timer_reset();
// Another timed source on the timer's clock (a simulated wire): when its next
// event falls due, in microseconds (0 now, -1 none), and a call that lets it
// catch up after the clock jumped, returning when what fell due has run.
struct ClockSource {
    long long (*next_due_us)(void* ctx);
    void (*settle)(void* ctx);
    void* ctx;
};
// Adds or removes (by ctx) a source; off before the source goes.
void mm_clock_follow(const ClockSource& src, bool on);
// How far tests have moved the clock ahead so far.
long long mm_timer_skipped_ms();
// Whether an idle message loop may skip the clock ahead now (TimerSkipWhenIdle,
// and no answering thread of the test's busy).
bool mm_timer_may_skip();

// The number of bytes a short message with this status byte carries.
int mm_short_length(BYTE status);

// Drivers
std::unique_ptr<MmDriver> mm_make_capture_driver(int n_inputs);
// The virtual driver over the program's instrument (not null).
std::unique_ptr<MmDriver> mm_make_virtual_driver(const MIDI_INSTRUMENT* inst,
                                                 const MIDI_SETTINGS& s);
// Null with a one-line reason when the API cannot be used.
std::unique_ptr<MmDriver> mm_make_rtmidi_driver(const MIDI_SETTINGS& s, std::string* why);
// The JACK driver: its one client is opened on first use (`attempts` tries) and
// kept for the whole run; null with a one-line reason when no server answers.
std::unique_ptr<MmDriver> mm_make_jack_driver(const MIDI_SETTINGS& s, int attempts,
                                              std::string* why);
// Names of the ports an rtmidi driver for these settings would see (its clients
// list them and go: for an API other than the one in use); false, with the
// reason in why, when no API is usable.
bool mm_rtmidi_list(const MIDI_SETTINGS& s, std::vector<std::string>* in,
                    std::vector<std::string>* out, std::string* why = nullptr);
// The APIs that are compiled in and can be used now.
std::vector<std::string> mm_rtmidi_apis();
// Whether the driver sees any MIDI port besides ALSA's loopback and our own.
bool mm_rtmidi_any_port(MmDriver* rtmidi_driver);
