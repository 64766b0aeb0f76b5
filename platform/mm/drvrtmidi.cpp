// drvrtmidi.cpp — the rtmidi driver: the system's MIDI ports through the ALSA
// sequencer (JACK has a driver of its own, drvjack.cpp); inputs are the system's
// ports, the mapper one chosen output.
#include <unistd.h>

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "mm/mmdrv.h"
#include "platform/portchoice.h"

namespace {

const char kClient[] = "KESTRO";

// ---------------------------------------------------------------- clients
bool debug_midi() { return getenv("KESTRO_MIDI_DEBUG") != nullptr; }

void rt_error(RtMidiError::Type type, const std::string& text, void*)
{
    if (type == RtMidiError::DEBUG_WARNING || (type == RtMidiError::WARNING && !debug_midi()))
        return;
    fprintf(stderr, "kestro: MIDI: %s\n", text.c_str());
}

bool compiled(RtMidi::Api api)
{
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    return std::find(apis.begin(), apis.end(), api) != apis.end();
}

bool alsa_usable()
{
    return compiled(RtMidi::LINUX_ALSA) && access("/dev/snd/seq", R_OK | W_OK) == 0;
}

// RtMidi reports a client it could not open as a warning on std::cerr, from its
// constructor, before an error callback can be set. Caught here, it tells us the
// open failed and keeps the noise from the user.
class CerrCatch {
public:
    CerrCatch() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CerrCatch() { std::cerr.rdbuf(old_); }
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* old_;
};

// One client of the MIDI system, or null.
template <class Rt>
std::unique_ptr<Rt> open_client(RtMidi::Api api, int attempts)
{
    for (int i = 0; i < attempts; ++i) {
        if (i > 0)
            usleep(100 * 1000);  // a busy server may turn one client away
        std::unique_ptr<Rt> rt;
        std::string said;
        {
            CerrCatch c;
            try {
                rt = std::make_unique<Rt>(api, kClient);
            } catch (RtMidiError& e) {
                rt.reset();
                said = e.getMessage();
            }
            said += c.text();
        }
        if (rt && said.empty()) {
            rt->setErrorCallback(rt_error);
            return rt;
        }
        if (debug_midi())
            fprintf(stderr, "kestro: MIDI: %s\n", said.c_str());
    }
    return nullptr;
}

enum class Api { NONE, ALSA, JACK };

// ALSA when it is available, else JACK; NONE with a reason when asked for ALSA
// and it is not there. Nothing is opened here: for JACK, opening its client is
// the test.
Api choose_api(const MIDI_SETTINGS& s, std::string* why)
{
    std::string api = s.api;
    std::transform(api.begin(), api.end(), api.begin(), ::tolower);
    if (api == "jack")
        return Api::JACK;
    if (alsa_usable())
        return Api::ALSA;
    if (api == "alsa") {
        *why = "the ALSA sequencer (/dev/snd/seq) is not available";
        return Api::NONE;
    }
    return Api::JACK;
}

// ---------------------------------------------------------------- port names
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), ::tolower);
    return s;
}

bool is_ours(const std::string& name) { return PortIsOurs(name); }

bool is_through(const std::string& name) { return name.find("Midi Through") != std::string::npos; }

template <class Rt>
int find_port(Rt& rt, const std::string& name)
{
    for (unsigned i = 0, n = rt.getPortCount(); i < n; i++)
        if (rt.getPortName(i) == name)
            return (int)i;
    return -1;
}

template <class Rt>
void port_names(Rt& rt, std::vector<std::string>* names)
{
    for (unsigned i = 0, n = rt.getPortCount(); i < n; i++)
        names->push_back(rt.getPortName(i));
}

// What RtMidi's input callback is bound to: the ring of the port the client
// carries, or null while it carries none.
struct InBinding {
    std::atomic<MmInRing*> ring{nullptr};
};

// RtMidi calls this on its input thread, so it only writes into the port's
// ring: no lock, no allocation.
void in_callback(double, std::vector<unsigned char>* msg, void* user)
{
    MmInRing* ring = ((InBinding*)user)->ring.load(std::memory_order_acquire);
    if (ring && msg && !msg->empty())
        mm_in_rt(ring, msg->data(), msg->size());
}

// An input client and what its callback is bound to; the client goes first.
struct InClient {
    InBinding bound;
    std::unique_ptr<RtMidiIn> rt;
};

// Its callback is set once for the client's life: RtMidi cannot take a
// callback away safely while its thread may be calling it.
std::unique_ptr<InClient> make_in_client(RtMidi::Api api)
{
    auto c = std::make_unique<InClient>();
    c->rt = open_client<RtMidiIn>(api, 3);
    if (!c->rt)
        return nullptr;
    c->rt->ignoreTypes(false, true, false);  // SysEx and active sensing reach us
    c->rt->setCallback(in_callback, &c->bound);
    return c;
}

// ---------------------------------------------------------------- the driver
// One client per port, as RtMidi makes them: the output's client is opened with
// the driver and lists the outputs; the first input client too, listing the
// inputs until it carries the first input port. A client whose port closes is
// kept for the next port, so closing and opening the devices again (a change of
// ports) opens no client twice.
struct RtDriver : MmDriver {
    RtMidi::Api api;
    std::vector<std::string> inputs;  // device i is inputs[i]
    std::string out;                  // the mapper's port; empty: our own virtual port
    bool out_missing = false;         // --midi-out named a port that is not there
    std::mutex port_mu;  // every RtMidi object, against the watcher and the output thread
    std::unique_ptr<RtMidiOut> outc;
    bool out_open = false;
    std::vector<std::unique_ptr<InClient>> idle_ins;
    std::map<int, std::unique_ptr<InClient>> open_ins;

    // A port that goes away (the instrument's program ends, a USB cable is
    // pulled) takes its connection with it. The watcher looks for the ports we
    // are connected to twenty times a second (a program cannot end and start
    // again in less) and connects again to a port of the same name that has
    // come back, so Get works again without a restart. It lists through two
    // clients of its own, which only its thread uses, without port_mu: a
    // transmit never waits for a listing, only for a reopen.
    std::thread watcher;
    std::unique_ptr<RtMidiIn> watch_in;
    std::unique_ptr<RtMidiOut> watch_out;
    std::condition_variable watch_cv;
    bool watch_stop = false;
    bool out_lost = false;
    std::map<int, bool> in_lost;
    // Counts the opens and closes of ports, so the watcher knows when one came
    // or went while it listed (its listing then says nothing of that port).
    unsigned opened_closed = 0;

    // Caller holds port_mu; listed is what the watcher's listing found. The
    // port is looked up again through rt, as the listing may be a moment old.
    template <class Rt>
    static void reconnect(Rt& rt, const std::string& name, const std::vector<std::string>& listed,
                          const char* ours, bool* lost)
    {
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
            *lost = true;
        } else if (*lost) {
            int j = find_port(rt, name);
            if (j < 0)
                return;
            rt.closePort();
            rt.openPort((unsigned)j, ours);
            *lost = !rt.isPortOpen();
        }
    }

    // The ports as the watcher sees them: through its own clients with port_mu
    // released; without them (they could not be opened), through the driver's
    // with it held, as every other use of those. False when the listing failed
    // or a port opened or closed meanwhile (the next round looks again).
    bool watch_list(std::unique_lock<std::mutex>& lk, std::vector<std::string>* ins,
                    std::vector<std::string>* outs)
    {
        if (!watch_in || !watch_out)
            return list_locked(ins, outs);
        unsigned before = opened_closed;
        lk.unlock();
        bool listed = true;
        try {
            port_names(*watch_in, ins);
            port_names(*watch_out, outs);
        } catch (RtMidiError& e) {
            rt_error(e.getType(), e.getMessage(), nullptr);
            listed = false;
        }
        lk.lock();
        return listed && opened_closed == before;
    }

    void watch()
    {
        std::unique_lock<std::mutex> lk(port_mu);
        while (!watch_cv.wait_for(lk, std::chrono::milliseconds(50), [&] { return watch_stop; })) {
            bool watching = (out_open && !out.empty()) || !open_ins.empty();
            std::vector<std::string> ins, outs;
            if (!watching || !watch_list(lk, &ins, &outs) || watch_stop)
                continue;
            try {
                if (out_open && !out.empty())
                    reconnect(*outc, out, outs, own_port(false), &out_lost);
                for (auto& [port, in] : open_ins)
                    reconnect(*in->rt, inputs[port], ins, own_port(true), &in_lost[port]);
            } catch (RtMidiError& e) {
                rt_error(e.getType(), e.getMessage(), nullptr);
            }
        }
    }

    // Caller holds port_mu. The watcher's clients are opened here, on the
    // program's thread, as every other client is.
    void start_watcher()
    {
        if (watcher.joinable())
            return;
        watch_in = open_client<RtMidiIn>(api, 1);
        watch_out = open_client<RtMidiOut>(api, 1);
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

    // An input client: a kept one, or a new one.
    std::unique_ptr<InClient> take_in_client()
    {
        if (idle_ins.empty())
            return make_in_client(api);
        std::unique_ptr<InClient> c = std::move(idle_ins.back());
        idle_ins.pop_back();
        return c;
    }

    // Caller holds port_mu. Inputs through any input client (RtMidi lists the
    // same ports on each), outputs through the output's.
    bool list_locked(std::vector<std::string>* ins, std::vector<std::string>* outs)
    {
        try {
            RtMidiIn* lister = !idle_ins.empty()   ? idle_ins.front()->rt.get()
                               : !open_ins.empty() ? open_ins.begin()->second->rt.get()
                                                   : nullptr;
            if (lister)
                port_names(*lister, ins);
            if (outc)
                port_names(*outc, outs);
        } catch (RtMidiError& e) {
            rt_error(e.getType(), e.getMessage(), nullptr);
            return false;
        }
        return true;
    }

    RtDriver(RtMidi::Api a, std::unique_ptr<RtMidiOut> o, std::unique_ptr<InClient> first_in)
        : api(a), outc(std::move(o))
    {
        idle_ins.push_back(std::move(first_in));
        outc->setErrorCallback(out_error, this);
    }

    // RtMidi tells of a message it could not send through the error callback,
    // on the sending thread, which holds port_mu.
    bool send_failed = false;
    static void out_error(RtMidiError::Type type, const std::string& text, void* self)
    {
        if (type != RtMidiError::DEBUG_WARNING)
            ((RtDriver*)self)->send_failed = true;
        rt_error(type, text, nullptr);
    }

    // Picks the mapper's port and the input devices from what the clients list.
    void choose_ports(const MIDI_SETTINGS& s)
    {
        std::vector<std::string> ins, outs;
        {
            std::lock_guard<std::mutex> lk(port_mu);
            list_locked(&ins, &outs);
        }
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
    std::string api_name() override { return "alsa"; }
    const char* own_port(bool input) { return PortOwnPortName(api_name(), input); }

    int in_count() override { return (int)inputs.size(); }
    std::string in_name(int port) override
    {
        return port >= 0 && port < in_count() ? inputs[port] : "";
    }
    bool has_output() override { return !out_missing; }
    std::string out_name() override { return out.empty() ? kClient : out; }

    bool system_ports(std::vector<std::string>* ins, std::vector<std::string>* outs) override
    {
        std::vector<std::string> all_in, all_out;
        {
            std::lock_guard<std::mutex> lk(port_mu);
            if (!list_locked(&all_in, &all_out))
                return false;
        }
        for (const std::string& n : all_in)
            if (!is_ours(n))
                ins->push_back(n);
        for (const std::string& n : all_out)
            if (!is_ours(n))
                outs->push_back(n);
        return true;
    }

    MMRESULT open_in(int port) override
    {
        if (port < 0 || port >= in_count())
            return MMSYSERR_BADDEVICEID;
        MmInRing* ring = mm_in_ring(port);
        std::lock_guard<std::mutex> lk(port_mu);
        std::unique_ptr<InClient> c = take_in_client();
        if (!c)
            return MMSYSERR_ERROR;
        MMRESULT r = MMSYSERR_NOERROR;
        try {
            int j = find_port(*c->rt, inputs[port]);
            if (j < 0) {
                r = MIDIERR_NODEVICE;  // the port has gone since we looked
            } else {
                c->bound.ring.store(ring, std::memory_order_release);
                c->rt->openPort((unsigned)j, own_port(true));
                if (!c->rt->isPortOpen())
                    r = MMSYSERR_ERROR;
            }
        } catch (RtMidiError& e) {
            rt_error(e.getType(), e.getMessage(), nullptr);
            r = MMSYSERR_ERROR;
        }
        if (r != MMSYSERR_NOERROR) {
            c->bound.ring.store(nullptr, std::memory_order_release);
            idle_ins.push_back(std::move(c));
            return r;
        }
        open_ins[port] = std::move(c);
        in_lost[port] = false;
        opened_closed++;
        start_watcher();
        return MMSYSERR_NOERROR;
    }

    void close_in(int port) override
    {
        std::lock_guard<std::mutex> lk(port_mu);
        auto it = open_ins.find(port);
        if (it == open_ins.end())
            return;
        std::unique_ptr<InClient> c = std::move(it->second);
        open_ins.erase(it);
        in_lost.erase(port);
        opened_closed++;
        c->bound.ring.store(nullptr, std::memory_order_release);
        c->rt->closePort();
        idle_ins.push_back(std::move(c));
    }

    MMRESULT open_out() override
    {
        std::lock_guard<std::mutex> lk(port_mu);
        if (!outc)
            return MMSYSERR_ERROR;
        try {
            if (out.empty()) {
                outc->openVirtualPort(own_port(false));
            } else {
                int j = find_port(*outc, out);
                if (j < 0)
                    return MIDIERR_NODEVICE;
                outc->openPort((unsigned)j, own_port(false));
                if (!outc->isPortOpen())
                    return MMSYSERR_ERROR;
            }
            out_open = true;
            out_lost = false;
            opened_closed++;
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
        if (out_open)
            outc->closePort();
        out_open = false;
        opened_closed++;
    }

    MMRESULT transmit(const uint8_t* bytes, size_t len) override
    {
        std::lock_guard<std::mutex> lk(port_mu);
        if (!out_open || out_lost)
            return MIDIERR_NODEVICE;  // the instrument's port has gone
        send_failed = false;
        try {
            outc->sendMessage(bytes, len);
        } catch (RtMidiError& e) {
            rt_error(e.getType(), e.getMessage(), nullptr);
            return MMSYSERR_ERROR;
        }
        return send_failed ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    }

    ~RtDriver() override
    {
        stop_watcher();
        watch_in.reset();
        watch_out.reset();
        open_ins.clear();
        idle_ins.clear();
        outc.reset();
    }
};

}  // namespace

std::unique_ptr<MmDriver> mm_make_rtmidi_driver(const MIDI_SETTINGS& s, std::string* why)
{
    Api api = choose_api(s, why);
    if (api == Api::NONE)
        return nullptr;
    if (api == Api::JACK) {
        // Asked for by name: a busy server may turn a client away, so try a few
        // times before saying there is none.
        return mm_make_jack_driver(s, lower(s.api) == "jack" ? 5 : 1, why);
    }
    std::unique_ptr<RtMidiOut> o = open_client<RtMidiOut>(RtMidi::LINUX_ALSA, 1);
    if (!o) {
        *why = "the MIDI system could not be opened";
        return nullptr;
    }
    std::unique_ptr<InClient> first_in = make_in_client(RtMidi::LINUX_ALSA);
    if (!first_in) {
        *why = "the MIDI system could not be opened";
        return nullptr;
    }
    auto d = std::make_unique<RtDriver>(RtMidi::LINUX_ALSA, std::move(o), std::move(first_in));
    d->choose_ports(s);
    return d;
}

bool mm_rtmidi_list(const MIDI_SETTINGS& s, std::vector<std::string>* in,
                    std::vector<std::string>* out, std::string* why)
{
    // Only for an API other than the one in use: its clients list, then go.
    std::string reason;
    std::unique_ptr<MmDriver> d = mm_make_rtmidi_driver(s, &reason);
    if (!d || !d->system_ports(in, out)) {
        if (why)
            *why = d ? "the MIDI system could not be opened" : reason;
        return false;
    }
    return true;
}

// Whether a JACK server runs is known only by opening the client; JACK is
// always offered, and its driver says so when no server answers.
std::vector<std::string> mm_rtmidi_apis()
{
    std::vector<std::string> v;
    if (alsa_usable())
        v.push_back("alsa");
    v.push_back("jack");
    return v;
}

bool mm_rtmidi_any_port(MmDriver* d)
{
    std::vector<std::string> ins, outs;
    if (!d || !d->system_ports(&ins, &outs))
        return false;
    auto real = [](const std::string& n) { return !is_through(n); };
    return std::any_of(ins.begin(), ins.end(), real) || std::any_of(outs.begin(), outs.end(), real);
}

// The rtmidi driver's input callback as RtMidi calls it, bound to port's ring
// (tests: what our part of the real-time path does).
MIDI_RT_INPUT MidiRtInputCallback(int port, void** user)
{
    static InBinding binding;
    binding.ring.store(mm_in_ring(port), std::memory_order_release);
    *user = &binding;
    return in_callback;
}
