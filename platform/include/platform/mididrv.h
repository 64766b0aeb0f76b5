// mididrv.h — the MIDI port and driver choice behind mmsystem.h: settings,
// command-line options, port lists, the built-in instrument; and a few probes
// into the drivers that only tests and benchmarks call. The capture driver's
// controls are in platform/capture.h.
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

// ---------------------------------------------------------------- built-in instrument
// The instrument the virtual driver routes the mapper to. The platform knows
// none: the program hands its own in (MidiSetInstrument, before it parses the
// options), and the driver makes it from the settings when it is chosen. A wire
// carries the bytes at MIDI's pace; what the instrument answers arrives through
// deliver(user, ...) on the wire's own thread.
typedef void (*MIDI_WIRE_DELIVER)(void* user, const uint8_t* bytes, size_t len);
struct MIDI_INSTRUMENT {
    void* ctx;
    // The model text names, in the instrument's own spelling ("jv80" gives
    // "JV-80"); false for no such model. models lists them for a message.
    bool (*model)(void* ctx, const char* text, std::string* name);
    const char* models;
    // The instrument of the settings' model, unit and start patch, with its
    // name (the driver's port names); what it cannot take it tells on stderr
    // and runs on without. Its memory lasts until destroy, across wires.
    void* (*create)(void* ctx, const MIDI_SETTINGS& s, std::string* name);
    void (*destroy)(void* instrument);
    // A wire to the instrument, or null.
    void* (*open)(void* instrument, MIDI_WIRE_DELIVER deliver, void* user);
    void (*send)(void* wire, const uint8_t* bytes, size_t len);
    void (*close)(void* wire);
    // For the test clock: the wire's time runs skew_us(skew_ctx) microseconds
    // ahead of the steady clock (null: the steady clock); microseconds until its
    // next event (0: one is due or in hand, -1: none); after the clock jumped,
    // returning once what fell due has been delivered.
    void (*set_clock)(void* wire, int64_t (*skew_us)(void* skew_ctx), void* skew_ctx);
    long long (*next_due_us)(void* wire);
    void (*settle)(void* wire);
};
// The program's built-in instrument (kept by pointer); null: none, and the
// virtual driver has no devices.
void MidiSetInstrument(const MIDI_INSTRUMENT* instrument);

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
// A port in use (the mapper's, an open input's) that goes away or comes back,
// told at once: msg is posted to hwnd, wParam 1 when one is gone, 0 when all
// are there again. hwnd 0: no one is told. MidiPortsGone says which holds now.
void MidiSetPortNotify(HWND hwnd, UINT msg);
bool MidiPortsGone();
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
// What the JACK driver knows of its server; false while it has no client (a
// client whose server went is let go of here, at once).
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
