// drvrtmidi.cpp — the rtmidi driver: the system's MIDI ports through the ALSA
// sequencer or JACK; inputs are the system's ports, the mapper one chosen output.
#include <dlfcn.h>
#include <jack/jack.h>  // types only: the calls are looked up at run time
#include <unistd.h>

#include <RtMidi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "mm/mmdrv.h"
#include "platform/portchoice.h"

namespace {

const char kClient[] = "KESTRO";

// ---------------------------------------------------------------- quiet probing
bool debug_midi() { return getenv("KESTRO_MIDI_DEBUG") != nullptr; }

void jack_message(const char* text)
{
    if (debug_midi())
        fprintf(stderr, "kestro: JACK: %s\n", text);
}

void rt_error(RtMidiError::Type type, const std::string& text, void*)
{
    if (type == RtMidiError::DEBUG_WARNING || (type == RtMidiError::WARNING && !debug_midi()))
        return;
    fprintf(stderr, "kestro: MIDI: %s\n", text.c_str());
}

// libjack comes with librtmidi; asking the server ourselves (quietly) spares the
// user libjack's complaints on every start without JACK.
bool jack_server_running()
{
    typedef jack_client_t* (*open_fn)(const char*, jack_options_t, jack_status_t*, ...);
    typedef int (*close_fn)(jack_client_t*);
    typedef void (*setter_fn)(void (*)(const char*));
    auto open = (open_fn)dlsym(RTLD_DEFAULT, "jack_client_open");
    auto close = (close_fn)dlsym(RTLD_DEFAULT, "jack_client_close");
    if (!open || !close)
        return false;
    if (auto set = (setter_fn)dlsym(RTLD_DEFAULT, "jack_set_error_function"))
        set(jack_message);
    if (auto set = (setter_fn)dlsym(RTLD_DEFAULT, "jack_set_info_function"))
        set(jack_message);
    jack_status_t status;
    jack_client_t* c = open(kClient, JackNoStartServer, &status);
    if (!c)
        return false;
    close(c);
    return true;
}

bool compiled(RtMidi::Api api)
{
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    return std::find(apis.begin(), apis.end(), api) != apis.end();
}

bool alsa_usable() { return compiled(RtMidi::LINUX_ALSA) && access("/dev/snd/seq", R_OK | W_OK) == 0; }
bool jack_usable() { return compiled(RtMidi::UNIX_JACK) && jack_server_running(); }

// ALSA when it is available, else JACK; UNSPECIFIED with a reason when neither.
RtMidi::Api choose_api(const MIDI_SETTINGS& s, std::string* why)
{
    std::string api = s.api;
    std::transform(api.begin(), api.end(), api.begin(), ::tolower);
    if (api == "alsa") {
        if (alsa_usable())
            return RtMidi::LINUX_ALSA;
        *why = "the ALSA sequencer (/dev/snd/seq) is not available";
    } else if (api == "jack") {
        // Asked for by name: a busy server may turn one client away, so try a
        // few times before saying there is none.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (jack_usable())
                return RtMidi::UNIX_JACK;
            usleep(100 * 1000);
        }
        *why = "no JACK server is running";
    } else {
        if (alsa_usable())
            return RtMidi::LINUX_ALSA;
        if (jack_usable())
            return RtMidi::UNIX_JACK;
        *why = "neither the ALSA sequencer nor a JACK server is available";
    }
    return RtMidi::UNSPECIFIED;
}

// ---------------------------------------------------------------- port names
bool is_ours(const std::string& name) { return PortIsOurs(name); }
bool is_through(const std::string& name) { return name.find("Midi Through") != std::string::npos; }

bool list_ports(RtMidi::Api api, std::vector<std::string>* ins, std::vector<std::string>* outs)
{
    try {
        RtMidiIn in(api, kClient);
        in.setErrorCallback(rt_error);
        for (unsigned i = 0, n = in.getPortCount(); i < n; i++)
            ins->push_back(in.getPortName(i));
        RtMidiOut out(api, kClient);
        out.setErrorCallback(rt_error);
        for (unsigned i = 0, n = out.getPortCount(); i < n; i++)
            outs->push_back(out.getPortName(i));
    } catch (RtMidiError& e) {
        rt_error(e.getType(), e.getMessage(), nullptr);
        return false;
    }
    return true;
}

template <class Rt>
int find_port(Rt& rt, const std::string& name)
{
    for (unsigned i = 0, n = rt.getPortCount(); i < n; i++)
        if (rt.getPortName(i) == name)
            return (int)i;
    return -1;
}

void in_callback(double, std::vector<unsigned char>* msg, void* user)
{
    if (msg && !msg->empty())
        mm_in_bytes((int)(intptr_t)user, msg->data(), msg->size());
}

// ---------------------------------------------------------------- the driver
struct RtDriver : MmDriver {
    RtMidi::Api api;
    std::vector<std::string> inputs;  // device i is inputs[i]
    std::string out;                  // the mapper's port; empty: our own virtual port
    bool out_missing = false;         // --midi-out named a port that is not there
    std::map<int, std::unique_ptr<RtMidiIn>> open_ins;
    std::unique_ptr<RtMidiOut> open_out_port;

    // A port that goes away (the instrument's program ends, a USB cable is
    // pulled) takes its connection with it. The watcher looks for the ports we
    // are connected to twenty times a second (a program cannot end and start
    // again in less) and connects again to a port of the same name that has
    // come back, so Get works again without a restart.
    std::mutex port_mu;  // the open ports, against the watcher
    std::thread watcher;
    std::condition_variable watch_cv;
    bool watch_stop = false;
    bool out_lost = false;
    std::map<int, bool> in_lost;

    template <class Rt>
    static void reconnect(Rt& rt, const std::string& name, const char* ours, bool* lost)
    {
        int j = find_port(rt, name);
        if (j < 0) {
            *lost = true;
        } else if (*lost) {
            rt.closePort();
            rt.openPort((unsigned)j, ours);
            *lost = !rt.isPortOpen();
        }
    }

    void watch()
    {
        std::unique_lock<std::mutex> lk(port_mu);
        while (!watch_cv.wait_for(lk, std::chrono::milliseconds(50), [&] { return watch_stop; })) {
            try {
                if (open_out_port && !out.empty())
                    reconnect(*open_out_port, out, own_port(false), &out_lost);
                for (auto& [port, in] : open_ins)
                    reconnect(*in, inputs[port], own_port(true), &in_lost[port]);
            } catch (RtMidiError& e) {
                rt_error(e.getType(), e.getMessage(), nullptr);
            }
        }
    }

    // Caller holds port_mu.
    void start_watcher()
    {
        if (!watcher.joinable())
            watcher = std::thread([this] { watch(); });
    }

    void stop_watcher()
    {
        {
            std::lock_guard<std::mutex> lk(port_mu);
            watch_stop = true;
        }
        watch_cv.notify_all();
        if (watcher.joinable())
            watcher.join();
    }

    RtDriver(RtMidi::Api a, const MIDI_SETTINGS& s, const std::vector<std::string>& ins,
             const std::vector<std::string>& outs)
        : api(a)
    {
        PORT_CHOICE c = PortChoose(s, ins, outs);
        if (c.out >= 0)
            out = outs[(size_t)c.out];
        else if (!c.out_own) {
            out_missing = true;
            fprintf(stderr, "kestro: no MIDI output port matches '%s'\n", s.out_port.c_str());
        }
        for (int i : c.ins)
            inputs.push_back(ins[(size_t)i]);
        if (!s.in_port.empty() && inputs.empty())
            fprintf(stderr, "kestro: no MIDI input port matches '%s'\n", s.in_port.c_str());
        missing_names = c.missing;
    }

    std::vector<std::string> missing_names;
    std::vector<std::string> missing() override { return missing_names; }
    std::string api_name() override { return api == RtMidi::LINUX_ALSA ? "alsa" : "jack"; }
    const char* own_port(bool input) const { return PortOwnPortName(api_name_of(api), input); }
    static std::string api_name_of(RtMidi::Api a) { return a == RtMidi::LINUX_ALSA ? "alsa" : "jack"; }

    int in_count() override { return (int)inputs.size(); }
    std::string in_name(int port) override { return port >= 0 && port < in_count() ? inputs[port] : ""; }
    bool has_output() override { return !out_missing; }
    std::string out_name() override { return out.empty() ? kClient : out; }

    MMRESULT open_in(int port) override
    {
        if (port < 0 || port >= in_count())
            return MMSYSERR_BADDEVICEID;
        std::lock_guard<std::mutex> lk(port_mu);
        try {
            auto in = std::make_unique<RtMidiIn>(api, kClient);
            in->setErrorCallback(rt_error);
            int j = find_port(*in, inputs[port]);
            if (j < 0)
                return MIDIERR_NODEVICE;  // the port has gone since we looked
            in->ignoreTypes(false, true, false);  // SysEx and active sensing reach us
            in->setCallback(in_callback, (void*)(intptr_t)port);
            in->openPort((unsigned)j, own_port(true));
            if (!in->isPortOpen())
                return MMSYSERR_ERROR;
            open_ins[port] = std::move(in);
            in_lost[port] = false;
            start_watcher();
        } catch (RtMidiError& e) {
            rt_error(e.getType(), e.getMessage(), nullptr);
            return MMSYSERR_ERROR;
        }
        return MMSYSERR_NOERROR;
    }

    void close_in(int port) override
    {
        std::lock_guard<std::mutex> lk(port_mu);
        auto it = open_ins.find(port);
        if (it == open_ins.end())
            return;
        it->second->cancelCallback();
        it->second->closePort();
        open_ins.erase(it);
        in_lost.erase(port);
    }

    MMRESULT open_out() override
    {
        std::lock_guard<std::mutex> lk(port_mu);
        try {
            auto o = std::make_unique<RtMidiOut>(api, kClient);
            o->setErrorCallback(rt_error);
            if (out.empty()) {
                o->openVirtualPort(own_port(false));
            } else {
                int j = find_port(*o, out);
                if (j < 0)
                    return MIDIERR_NODEVICE;
                o->openPort((unsigned)j, own_port(false));
                if (!o->isPortOpen())
                    return MMSYSERR_ERROR;
            }
            open_out_port = std::move(o);
            out_lost = false;
            start_watcher();
        } catch (RtMidiError& e) {
            rt_error(e.getType(), e.getMessage(), nullptr);
            return MMSYSERR_ERROR;
        }
        return MMSYSERR_NOERROR;
    }

    void close_out() override
    {
        std::lock_guard<std::mutex> lk(port_mu);
        open_out_port.reset();
    }

    void transmit(const uint8_t* bytes, size_t len) override
    {
        std::lock_guard<std::mutex> lk(port_mu);
        if (open_out_port)
            open_out_port->sendMessage(bytes, len);
    }

    ~RtDriver() override
    {
        stop_watcher();
        for (auto& [p, in] : open_ins)
            in->cancelCallback();
        open_ins.clear();
        open_out_port.reset();
    }
};

}  // namespace

std::unique_ptr<MmDriver> mm_make_rtmidi_driver(const MIDI_SETTINGS& s, std::string* why)
{
    RtMidi::Api api = choose_api(s, why);
    if (api == RtMidi::UNSPECIFIED)
        return nullptr;
    std::vector<std::string> ins, outs;
    if (!list_ports(api, &ins, &outs)) {
        *why = "the MIDI system could not be opened";
        return nullptr;
    }
    return std::make_unique<RtDriver>(api, s, ins, outs);
}

bool mm_rtmidi_list(const MIDI_SETTINGS& s, std::vector<std::string>* in, std::vector<std::string>* out,
                    std::string* why)
{
    std::string reason;
    RtMidi::Api api = choose_api(s, &reason);
    std::vector<std::string> ins, outs;
    if (api != RtMidi::UNSPECIFIED && !list_ports(api, &ins, &outs))
        reason = "the MIDI system could not be opened";
    if (!reason.empty()) {
        if (why)
            *why = reason;
        return false;
    }
    for (const std::string& n : ins)
        if (!is_ours(n))
            in->push_back(n);
    for (const std::string& n : outs)
        if (!is_ours(n))
            out->push_back(n);
    return true;
}

std::vector<std::string> mm_rtmidi_apis()
{
    std::vector<std::string> v;
    if (alsa_usable())
        v.push_back("alsa");
    if (jack_usable())
        v.push_back("jack");
    return v;
}

bool mm_rtmidi_any_port(const MIDI_SETTINGS& s)
{
    std::vector<std::string> ins, outs;
    if (!mm_rtmidi_list(s, &ins, &outs))
        return false;
    auto real = [](const std::string& n) { return !is_through(n); };
    return std::any_of(ins.begin(), ins.end(), real) || std::any_of(outs.begin(), outs.end(), real);
}
