// midiopts.cpp — choosing the MIDI driver: command-line options, environment,
// the settings in force, the port list, and making the chosen driver on first use.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mm/mmdrv.h"

namespace {

// The one settings object, built on the first call. Callers get a reference, so MidiSelectDriver
// and mm_select_capture change what later calls read.
MIDI_SETTINGS& settings()
{
    static MIDI_SETTINGS s;
    return s;
}

// Null until MidiSetInstrument runs, so code tests it before use. Only the pointer is kept, here
// and in VirtualDriver, so the instrument must outlive the drivers made from it.
const MIDI_INSTRUMENT* Instrument = nullptr;  // the program's (MidiSetInstrument)

// A driver with no devices: the MIDI system could not be used, and the program
// says so through its usual "no input devices" path.
struct NullDriver : MmDriver {
    // With a count of zero, midiInOpen and midiInGetDevCaps turn down every id before they reach
    // open_in or in_name.
    int in_count() override { return 0; }
    std::string in_name(int) override { return ""; }
    bool has_output() override { return false; }
    std::string out_name() override { return ""; }
    MMRESULT open_in(int) override { return MMSYSERR_BADDEVICEID; }
    void close_in(int) override {}
    MMRESULT open_out() override { return MIDIERR_NODEVICE; }
    void close_out() override {}
    MMRESULT transmit(const uint8_t*, size_t) override { return MIDIERR_NODEVICE; }
};

// Case is ignored: "ALSA" is stored as "alsa". On failure s->api keeps its old value, and the
// message quotes the spelling as given.
bool parse_api(const std::string& value, const char* where, MIDI_SETTINGS* s, std::string* err)
{
    std::string v = value;
    std::transform(v.begin(), v.end(), v.begin(), ::tolower);
    if (v != "alsa" && v != "jack") {
        *err = std::string(where) + ": unknown MIDI API '" + value + "' (use alsa or jack)";
        return false;
    }
    s->api = v;
    return true;
}

// Unset and empty variables look the same to callers, so an empty one leaves a setting alone.
std::string env(const char* name)
{
    const char* v = getenv(name);
    return v ? v : "";
}

// "--name value" or "--name=value"; consumed counts the argv entries used.
bool option_value(int argc, char** argv, int i, const char* name, std::string* value, int* consumed,
                  std::string* err)
{
    const char* a = argv[i];
    size_t n = strlen(name);
    // A matching prefix is not enough; the character after it decides. For "--midi-in" n is 9, and
    // a[9] is '=' in "--midi-in=x", the terminator in "--midi-in" and 'p' in "--midi-input", which
    // is turned down.
    if (strncmp(a, name, n) != 0)
        return false;
    if (a[n] == '=') {
        *value = a + n + 1;
        *consumed = 1;
    } else if (a[n] == '\0') {
        if (i + 1 >= argc) {
            *err = std::string(name) + " needs a value";
            *consumed = 1;
            // True means the option was recognised, not that it is valid; the caller must look at
            // err as well.
            return true;
        }
        *value = argv[i + 1];
        *consumed = 2;
    } else {
        return false;  // another option that begins alike
    }
    if (value->empty())
        *err = std::string(name) + " needs a value";
    return true;
}

}  // namespace

void MidiSetInstrument(const MIDI_INSTRUMENT* instrument) { Instrument = instrument; }

bool MidiParseOptions(int* argc, char** argv, MIDI_SETTINGS* s, std::string* err)
{
    // The environment goes first so that command-line options override it. err must start empty,
    // because the loop below takes any text in it as failure.
    err->clear();
    if (!env("KESTRO_MIDI_OUT").empty())
        s->out_port = env("KESTRO_MIDI_OUT");
    if (!env("KESTRO_MIDI_IN").empty())
        s->in_port = env("KESTRO_MIDI_IN");
    if (!env("KESTRO_MIDI_API").empty() &&
        !parse_api(env("KESTRO_MIDI_API"), "KESTRO_MIDI_API", s, err))
        return false;

    // Arguments not recognised here are moved down over the consumed ones. With {prog, --midi-in,
    // x, song}, i jumps from 1 to 3, song moves to argv[1], and *argc becomes 2.
    int out = 1;
    for (int i = 1; i < *argc;) {
        std::string value;
        int used = 0;
        const char* a = argv[i];
        if (option_value(*argc, argv, i, "--midi-out", &value, &used, err)) {
            s->out_port = value;
        } else if (option_value(*argc, argv, i, "--midi-in", &value, &used, err)) {
            s->in_port = value;
        } else if (option_value(*argc, argv, i, "--midi-api", &value, &used, err)) {
            // A missing value has already set err; parsing the empty string would replace that
            // message with a misleading one.
            if (err->empty())
                parse_api(value, "--midi-api", s, err);
        } else if (strcmp(a, "--virtual") == 0 || strncmp(a, "--virtual=", 10) == 0) {
            used = 1;
            s->driver = MIDI_DRIVER_VIRTUAL;
            std::string name;
            if (!Instrument) {
                *err = "--virtual: this program has no built-in instrument";
            } else if (a[9] == '=') {
                // "--virtual=" is 10 characters, so a + 10 is the model text. The name stored is
                // the one the instrument hands back, not the text typed.
                if (Instrument->model(Instrument->ctx, a + 10, &name))
                    s->virtual_model = name;
                else
                    *err = std::string("--virtual: unknown model '") + (a + 10) + "' (" +
                           Instrument->models + ")";
            }
        } else {
            // out never passes i, so this cannot overwrite an argument still to be read.
            argv[out++] = argv[i++];
            continue;
        }
        if (!err->empty())
            return false;
        i += used;
    }
    *argc = out;
    argv[out] = nullptr;
    return true;
}

void MidiSelectDriver(const MIDI_SETTINGS& s)
{
    // Must be worked out before the assignment below, which overwrites the old driver choice it
    // compares with.
    bool keep_capture = s.driver == MIDI_DRIVER_CAPTURE &&
                        settings().driver == MIDI_DRIVER_CAPTURE && mm_current_driver() != nullptr;
    settings() = s;
    if (keep_capture) {
        // Capture again: keep the inputs CaptureReset gave it, close the devices.
        mm_close_all();
        mm_current_driver()->apply_settings(s);
        return;
    }
    mm_set_driver(nullptr);  // made from the new settings on first use
}

const MIDI_SETTINGS& MidiCurrentSettings() { return settings(); }

bool MidiListPorts(std::vector<std::string>* inputs, std::vector<std::string>* outputs,
                   std::string* why)
{
    inputs->clear();
    outputs->clear();
    // Through the clients of the driver in use; else through those of an
    // rtmidi driver made for the list, which stays the driver in use when the
    // settings choose rtmidi, so that its clients carry the ports later.
    if (MmDriver* d = mm_current_driver(); d && d->system_ports(inputs, outputs))
        return true;
    std::string reason;
    std::unique_ptr<MmDriver> d = mm_make_rtmidi_driver(settings(), &reason);
    if (!d) {
        if (why)
            *why = reason;
        return false;
    }
    // Ports are read before the driver may be moved away below. If it is not kept as the driver in
    // use, it is destroyed on return.
    bool listed = d->system_ports(inputs, outputs);
    if (settings().driver == MIDI_DRIVER_RTMIDI && !mm_current_driver())
        mm_set_driver(std::move(d));
    if (!listed && why)
        *why = "the MIDI system could not be opened";
    return listed;
}

void MidiSystemPorts(std::vector<std::string>* inputs, std::vector<std::string>* outputs,
                     const std::string& api)
{
    inputs->clear();
    outputs->clear();
    // Through the clients of the driver in use when it runs on that API.
    MmDriver* d = mm_current_driver();
    // Asking for "jack" while the driver reports "alsa" gives false and goes on to a separate
    // listing. A capture driver answers for any API, as does one that reports no API name.
    bool same_api = api.empty() || !d || d->api_name().empty() || d->api_name() == api ||
                    settings().driver == MIDI_DRIVER_CAPTURE;
    if (d && same_api && d->system_ports(inputs, outputs))
        return;
    if (settings().driver == MIDI_DRIVER_VIRTUAL)
        return;
    // A copy, so that asking about another API does not change the settings in force.
    MIDI_SETTINGS s = settings();
    if (!api.empty())
        s.api = api;
    mm_rtmidi_list(s, inputs, outputs);
}

std::vector<std::string> MidiAvailableApis()
{
    MmDriver* d = mm_current_driver();
    if (settings().driver == MIDI_DRIVER_CAPTURE)
        return d ? d->apis() : std::vector<std::string>{};
    if (settings().driver == MIDI_DRIVER_VIRTUAL)
        return {};
    return mm_rtmidi_apis();
}

std::string MidiApiInUse()
{
    MmDriver* d = mm_current_driver();
    return d ? d->api_name() : "";
}

std::string MidiOutPortName()
{
    MmDriver* d = mm_current_driver();
    return d && d->has_output() ? d->out_name() : "";
}

std::string MidiInPortName(int device)
{
    MmDriver* d = mm_current_driver();
    // The range check comes first, so in_name never sees a negative or too large index.
    return d && device >= 0 && device < d->in_count() ? d->in_name(device) : "";
}

std::vector<std::string> MidiMissingPorts()
{
    MmDriver* d = mm_current_driver();
    return d ? d->missing() : std::vector<std::string>{};
}

void mm_select_capture(int n_inputs)
{
    // Recording the choice lets a later MidiSelectDriver with capture settings keep this driver
    // and its n_inputs inputs.
    settings().driver = MIDI_DRIVER_CAPTURE;
    mm_set_driver(mm_make_capture_driver(n_inputs));
}

std::unique_ptr<MmDriver> mm_make_selected_driver()
{
    const MIDI_SETTINGS& s = settings();
    std::string why;
    switch (s.driver) {
    case MIDI_DRIVER_CAPTURE:
        return mm_make_capture_driver(1);
    case MIDI_DRIVER_VIRTUAL:
        if (Instrument)
            return mm_make_virtual_driver(Instrument, s);
        return std::make_unique<NullDriver>();
    case MIDI_DRIVER_RTMIDI:
        // An explicit rtmidi choice does not fall back to the built-in instrument; only the
        // default case does.
        if (auto d = mm_make_rtmidi_driver(s, &why))
            return d;
        fprintf(stderr, "kestro: MIDI unavailable: %s\n", why.c_str());
        return std::make_unique<NullDriver>();
    default:
        // The driver's own clients look for ports; without any, they go again.
        if (auto d = mm_make_rtmidi_driver(s, &why); d && mm_rtmidi_any_port(d.get()))
            return d;
        // Reached when rtmidi failed or found no port. That driver's scope ended with the if, so
        // it is gone before the virtual one is made.
        if (!Instrument) {
            fprintf(stderr, "kestro: no MIDI ports found\n");
            return std::make_unique<NullDriver>();
        }
        fprintf(stderr, "kestro: no MIDI ports found; using the built-in %s (--virtual)\n",
                s.virtual_model.c_str());
        return mm_make_virtual_driver(Instrument, s);
    }
}

void MmPlatformReset()
{
    // Devices close before the timer is reset: under the test clock, VirtualDriver's close_out
    // still calls the timer to stop following its wire.
    mm_close_all();
    mm_timer_reset();
}
