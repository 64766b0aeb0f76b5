// mididrv.h — choosing the MIDI driver behind mmsystem.h, and the capture
// driver's controls for tests. Program modules need none of this; the shell's
// option parsing and the tests do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mmsystem.h"

// ---------------------------------------------------------------- driver choice
enum MIDI_DRIVER_KIND {
    MIDI_DRIVER_AUTO = 0,  // rtmidi when the system has ports, else virtual
    MIDI_DRIVER_RTMIDI = 1,
    MIDI_DRIVER_VIRTUAL = 2,
    MIDI_DRIVER_CAPTURE = 3,
};

struct MIDI_SETTINGS {
    int driver = MIDI_DRIVER_AUTO;
    std::string api;       // "alsa", "jack" or empty (ALSA when available)
    std::string out_port;  // --midi-out / KESTRO_MIDI_OUT
    std::string in_port;   // --midi-in / KESTRO_MIDI_IN (listen on matching ports only)
    // Inputs chosen one by one (the MIDI Ports dialog, KESTRO.CFG), up to eight.
    std::vector<std::string> in_ports;
    // The output and inputs were remembered in KESTRO.CFG: one that is not there
    // is told (MidiMissingPorts) and the program runs on without it.
    bool api_remembered = false;
    bool out_remembered = false;
    bool ins_remembered = false;
    std::string virtual_model = "JV-880";  // --virtual=MODEL
    std::string virtual_patch;             // a .SYX file the built-in instrument starts with
    int virtual_unit = 17;
};

// Reads --midi-out, --midi-in, --midi-api, --virtual[=MODEL] and the KESTRO_MIDI_*
// environment into settings; removes what it used from argv. Returns FALSE with a
// one-line message in err for a malformed option.
bool MidiParseOptions(int* argc, char** argv, MIDI_SETTINGS* s, std::string* err);
// Applies settings (closing any open device first). The choice is fixed until the
// next call.
void MidiSelectDriver(const MIDI_SETTINGS& s);
const MIDI_SETTINGS& MidiCurrentSettings();
// Names of the system's MIDI ports, as --list-midi prints them; FALSE with the
// reason in why when there is no MIDI system to ask.
bool MidiListPorts(std::vector<std::string>* inputs, std::vector<std::string>* outputs,
                   std::string* why = nullptr);
// The ports the driver in use offers to choose from (the system's, KESTRO's own
// left out), listed anew; for the rtmidi driver as MidiListPorts, on api when it
// is given ("alsa", "jack"), else on the API of the settings.
void MidiSystemPorts(std::vector<std::string>* inputs, std::vector<std::string>* outputs,
                     const std::string& api = "");
// The APIs that can be chosen ("alsa", "jack"), and the one in use ("" for none).
std::vector<std::string> MidiAvailableApis();
std::string MidiApiInUse();
// The whole name of the mapper's port and of input device i (the capabilities'
// names are cut at MAXPNAMELEN); empty when there is none.
std::string MidiOutPortName();
std::string MidiInPortName(int device);
// Remembered port names that matched no port when the devices were chosen.
std::vector<std::string> MidiMissingPorts();
// Make the lower half of a timer event identifier the lowest free number, as
// some systems hand out, instead of counting up (tests: a number reused at once,
// inside its own callback or after a cancel). The whole identifier stays unique.
void TimerReuseIdentifiers(bool on);
// The rtmidi driver's input callback, as RtMidi calls it on its input thread,
// with the user value that binds it to input port `port` (tests: our part of
// that path takes no lock and allocates nothing).
typedef void (*MIDI_RT_INPUT)(double stamp, std::vector<unsigned char>* msg, void* user);
MIDI_RT_INPUT MidiRtInputCallback(int port, void** user);
// ---------------------------------------------------------------- JACK driver
// What the JACK driver knows of its server; false while it has no client.
struct MIDI_JACK_INFO {
    std::string client;   // the name the server gave our one client
    uint32_t period = 0;  // frames a cycle, followed as the server changes it
    uint32_t rate = 0;    // frames a second, likewise
    uint32_t frame = 0;   // the server's frame clock now
    uint32_t cycles = 0;  // process cycles run so far
};
bool MidiJackInfo(MIDI_JACK_INFO* info);
// Places a message on the mapper's port at a frame of the server's clock (a
// frame already past: the next cycle's start), behind what is queued (tests and
// benchmarks). False when the port is not open or the message cannot be queued.
bool MidiJackSendAt(const uint8_t* bytes, size_t len, uint32_t frame);
// Called on JACK's process thread at the start and the end of every cycle of
// the driver's callback (tests: what runs between takes no lock and allocates
// nothing). Null removes them.
typedef void (*MIDI_JACK_PROBE)();
void MidiJackSetProbe(MIDI_JACK_PROBE begin, MIDI_JACK_PROBE end);
// Closes every MIDI device and kills every timer event, without callbacks
// (PlatformReset calls it).
void MmPlatformReset();

// ---------------------------------------------------------------- capture driver
struct CAPTURED_MSG {
    DWORD time_ms;               // timeGetTime() when the driver accepted it
    bool is_long;                // SysEx from midiOutLongMsg
    std::vector<uint8_t> bytes;  // short messages as 1-3 bytes
};

enum CAPTURE_CALL {
    CAP_IN_OPEN,
    CAP_IN_CAPS,
    CAP_IN_PREPARE,
    CAP_IN_ADDBUFFER,
    CAP_IN_START,
    CAP_OUT_OPEN,
    CAP_OUT_PREPARE,
    CAP_OUT_LONGMSG,
    CAP_OUT_SHORTMSG,
    CAP_OUT_TRANSMIT,  // on the output thread, after the call was accepted
    CAP_CALL_COUNT
};

// Starts the capture driver afresh with n input devices (names "Capture In 0"...).
void CaptureReset(int n_inputs);
// Makes the capture driver stand for a system with these ports and APIs: its
// devices are then chosen from them by the settings, as on a real system.
void CaptureSetPorts(const std::vector<std::string>& inputs,
                     const std::vector<std::string>& outputs, const std::vector<std::string>& apis);
// Everything sent so far, in order; taking clears the record.
// The system's port listing changes under the open devices (a cable pulled, a
// client gone): MidiSystemPorts lists these from now on; nothing is closed.
void CaptureListPorts(const std::vector<std::string>& inputs,
                      const std::vector<std::string>& outputs);
std::vector<CAPTURED_MSG> CaptureTake();
std::vector<CAPTURED_MSG> CapturePeek();
// Refuse the next `times` calls of a kind (on device `device`, -1 for any) with err.
void CaptureRefuse(CAPTURE_CALL call, MMRESULT err, int times = 1, int device = -1);
// Input as if it arrived on input device `device` (driver thread semantics: the
// callback runs on a platform thread, not the caller's).
void CaptureInjectShort(int device, DWORD packed);
void CaptureInjectSysex(int device, const uint8_t* bytes, size_t len);
void CaptureInjectError(int device, DWORD packed);  // MIM_ERROR
// Waits until every injected input has reached its callback.
void CaptureFlush();
// A responder sees each outgoing message on the driver thread and may inject input
// (the in-process simulated instrument is one). Null removes it.
typedef void (*CAPTURE_RESPONDER)(void* ctx, const uint8_t* bytes, size_t len);
void CaptureSetResponder(CAPTURE_RESPONDER r, void* ctx);
// Number of input buffers currently added to a device and not yet returned.
int CaptureQueuedBuffers(int device);
// Called on the adding thread each time an input buffer has been added to a
// device, after the MIDI layer has taken it and released its lock (the hook may
// inject input: a simulated instrument that waits for room). Null removes it.
typedef void (*CAPTURE_BUFFER_HOOK)(void* ctx, int device);
void CaptureSetBufferHook(CAPTURE_BUFFER_HOOK hook, void* ctx);
// Whether input device i is open / started (for tests of the open and close paths).
bool CaptureInputOpen(int device);
bool CaptureInputStarted(int device);
bool CaptureOutputOpen();
// Called on the sending thread each time the capture driver accepts an outgoing
// message, before the midiOut call returns (benchmarks time the path up to
// here). Keep it short: the MIDI layer's lock is held. Null removes it.
typedef void (*CAPTURE_ACCEPT_HOOK)(void* ctx, const uint8_t* bytes, size_t len, bool is_long);
void CaptureSetAcceptHook(CAPTURE_ACCEPT_HOOK hook, void* ctx);
