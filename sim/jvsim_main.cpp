// jvsim_main.cpp — jvsim: the simulated instrument on real MIDI ports (ALSA
// sequencer or JACK), for trying the editor without hardware and for tests.
#include <rtmidi/RtMidi.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/jvsim.h"
#include "sim/jvsim_opts.h"
#include "sim/simfiles.h"
#include "sim/simjack.h"

static const char Usage[] =
    "usage: jvsim [--alsa|--jack] [--model JV-80|JV-880|JV-90|JV-1000] [--unit 17..32]\n"
    "             [--patch FILE.syx] [--baud 31250|0] [--reply-delay MS] [--dump FILE]\n"
    "             [--receipts FILE] [--card [BANK.syx]] [--protect] [--dump-banks FILE]\n"
    "             [--reply-gap MS] [--protect-takes-writes] [--stray MS [--stray-for S]]\n"
    "             [--twice] [--dump-all FILE] [--blank] [--refuse-long]\n";

struct options {
    bool jack = false;
    jvsim_model model = JVSIM_JV880;
    int unit = 17;
    std::string patch;
    int baud = 31250;
    int reply_delay_ms = 0;
    std::string dump;
    bool card = false;
    std::string card_file;
    bool protect = false;
    std::string dump_banks;
    std::string dump_all;  // every area, as data sets at their own addresses
    bool blank = false;    // every area at zero, the names blank
    jvsim_options sim;
    std::string receipts;  // one line a message received: monotonic ns, length, address
    int stray_ms = 0;      // send the common block's data set this often, unasked
    int stray_for_s = 0;   // for this long (0: as long as it runs)
    jvsim_faults faults;   // --twice: every reply sent twice
};

// ---------------------------------------------------------------- options
static bool parse_int(const char* text, int lo, int hi, int* out)
{
    char* end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || end == text || *end || v < lo || v > hi)
        return false;
    *out = (int)v;
    return true;
}

// Returns false with a one-line message for a bad command line.
static bool parse_options(int argc, char** argv, options* o, std::string* err)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const char* value = nullptr;
        // What the table does not list is not an option, whatever follows.
        if (!jvsim_find_option(a.c_str())) {
            *err = "unknown option \"" + a + "\"";
            return false;
        }
        auto need_value = [&]() {
            if (i + 1 >= argc) {
                *err = a + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (a == "--alsa") {
            o->jack = false;
        } else if (a == "--jack") {
            o->jack = true;
        } else if (a == "--model") {
            if (!need_value())
                return false;
            if (!jvsim_parse_model(value, &o->model)) {
                *err = std::string("unknown model \"") + value +
                       "\" (JV-80, JV-880, JV-90 or JV-1000)";
                return false;
            }
        } else if (a == "--unit") {
            if (!need_value())
                return false;
            if (!parse_int(value, 17, 32, &o->unit)) {
                *err = std::string("unit must be 17..32, not \"") + value + "\"";
                return false;
            }
        } else if (a == "--patch") {
            if (!need_value())
                return false;
            o->patch = value;
        } else if (a == "--baud") {
            if (!need_value())
                return false;
            if (strcmp(value, "31250") != 0 && strcmp(value, "0") != 0) {
                *err = std::string("baud must be 31250 or 0, not \"") + value + "\"";
                return false;
            }
            o->baud = atoi(value);
        } else if (a == "--reply-delay") {
            if (!need_value())
                return false;
            if (!parse_int(value, 0, 60000, &o->reply_delay_ms)) {
                *err = std::string("reply delay must be 0..60000 ms, not \"") + value + "\"";
                return false;
            }
        } else if (a == "--dump") {
            if (!need_value())
                return false;
            o->dump = value;
            if (o->dump.empty()) {
                *err = "--dump needs a file name";
                return false;
            }
        } else if (a == "--card") {
            o->card = true;
            // The bank file is optional: taken when the next word is no option.
            if (i + 1 < argc && argv[i + 1][0] != '-')
                o->card_file = argv[++i];
        } else if (a == "--protect") {
            o->protect = true;
        } else if (a == "--twice") {
            o->faults.twice = true;
        } else if (a == "--refuse-long") {
            o->sim.keep_long = false;
        } else if (a == "--protect-takes-writes") {
            o->sim.protect_drops = false;
        } else if (a == "--reply-gap") {
            if (!need_value())
                return false;
            if (!parse_int(value, 0, 60000, &o->sim.reply_gap_ms)) {
                *err = std::string("reply gap must be 0..60000 ms, not \"") + value + "\"";
                return false;
            }
        } else if (a == "--dump-banks") {
            if (!need_value())
                return false;
            o->dump_banks = value;
            if (o->dump_banks.empty()) {
                *err = "--dump-banks needs a file name";
                return false;
            }
        } else if (a == "--dump-all") {
            if (!need_value())
                return false;
            o->dump_all = value;
            if (o->dump_all.empty()) {
                *err = "--dump-all needs a file name";
                return false;
            }
        } else if (a == "--blank") {
            o->blank = true;
        } else if (a == "--receipts") {
            if (!need_value())
                return false;
            o->receipts = value;
            if (o->receipts.empty()) {
                *err = "--receipts needs a file name";
                return false;
            }
        } else if (a == "--stray") {
            if (!need_value())
                return false;
            if (!parse_int(value, 1, 60000, &o->stray_ms)) {
                *err = std::string("stray interval must be 1..60000 ms, not \"") + value + "\"";
                return false;
            }
        } else if (a == "--stray-for") {
            if (!need_value())
                return false;
            if (!parse_int(value, 0, 86400, &o->stray_for_s)) {
                *err = std::string("stray time must be 0..86400 s, not \"") + value + "\"";
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            *err = "";
            return false;
        } else {
            *err = "unknown option \"" + a + "\"";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- files
static bool dump_one(const std::string& path, const std::vector<uint8_t>& bytes, const char* what)
{
    if (path.empty())
        return true;
    // Replaced in one step, so a reader never sees half a dump.
    if (!sim_replace_file(path, bytes)) {
        fprintf(stderr, "jvsim: cannot write %s: %s\n", path.c_str(), strerror(errno));
        return false;
    }
    printf("jvsim %s %s\n", what, path.c_str());
    fflush(stdout);
    return true;
}

// The whole memory and the banks first, so that whoever waits for the
// temporary patch's dump finds all of them written.
static bool dump(const options& o, jvsim* sim)
{
    bool ok = dump_one(o.dump_all, jvsim_dump_all(sim), "wrote every area to");
    ok = dump_one(o.dump_banks, jvsim_dump_banks(sim), "wrote banks to") && ok;
    return dump_one(o.dump, jvsim_dump_syx(sim), "dumped") && ok;
}

// ---------------------------------------------------------------- MIDI
// Input (RtMidi's thread, or our JACK client's reader): SysEx goes to the
// instrument; channel messages are not its business.
// at_us: when its first byte reached the wire (-1: now).
static void on_bytes(const uint8_t* b, size_t n, int64_t at_us, void* user)
{
    if (n > 0 && b[0] == 0xF0)
        jvsim_port_send_at(static_cast<jvsim_port*>(user), b, n, at_us);
}

static void on_input(double, std::vector<unsigned char>* msg, void* user)
{
    if (msg)
        on_bytes(msg->data(), msg->size(), -1, user);
}

// How far ahead of its time a reply goes to our JACK client, which places it at
// its frame: more than two periods of the longest server period in use (2048
// frames at 48 kHz), so the cycle that holds its frame has it in time.
static const int64_t Jack_lead_us = 100000;

// With a callback set RtMidi reports errors here instead of throwing; the
// flag tells the start-up that opening failed.
static bool Rt_failed = false;
// Where --receipts writes, open for the run.
static FILE* Receipts = nullptr;

static void on_rtmidi_error(RtMidiError::Type type, const std::string& text, void*)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    Rt_failed = true;
    fprintf(stderr, "jvsim: %s\n", text.c_str());
}

// Replies and strays share the output, one message at a time.
static std::mutex Out_lock;
static std::atomic<bool> Stray_stop{false};

// The output: RtMidi's on ALSA, our own client's on JACK.
struct midi_out {
    RtMidiOut* rt = nullptr;
    sim_jack* jack = nullptr;
    void send(const uint8_t* b, size_t n)
    {
        std::lock_guard<std::mutex> g(Out_lock);
        if (jack)
            sim_jack_send(jack, b, n);
        else if (rt)
            rt->sendMessage(b, n);
    }
};

// A second editor on the same cable: the common block's data set, unasked,
// every `ms` milliseconds for `for_s` seconds (0: until the end).
static void send_strays(midi_out* out, std::vector<uint8_t> dump, int ms, int for_s)
{
    if (dump.size() < 45)
        return;
    const std::vector<uint8_t> common(dump.begin(), dump.begin() + 45);
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto next = start;
    long sent = 0;
    while (!Stray_stop.load() &&
           (for_s == 0 || clock::now() - start < std::chrono::seconds(for_s))) {
        out->send(common.data(), common.size());
        sent++;
        next += std::chrono::milliseconds(ms);
        std::this_thread::sleep_until(next);
    }
    fprintf(stderr, "jvsim: %ld strays sent\n", sent);
}

int main(int argc, char** argv)
{
    options o;
    std::string err;
    if (!parse_options(argc, argv, &o, &err)) {
        if (!err.empty())
            fprintf(stderr, "jvsim: %s\n", err.c_str());
        fputs(Usage, err.empty() ? stdout : stderr);
        if (err.empty())
            fputs(jvsim_option_help().c_str(), stdout);
        return err.empty() ? 0 : 2;
    }

    if (!o.receipts.empty() && !(Receipts = fopen(o.receipts.c_str(), "w"))) {
        fprintf(stderr, "jvsim: cannot write %s: %s\n", o.receipts.c_str(), strerror(errno));
        return 2;
    }
    std::unique_ptr<jvsim, void (*)(jvsim*)> sim(jvsim_create(o.model, o.unit), jvsim_destroy);
    if (o.blank)
        jvsim_blank(sim.get());
    if (!o.patch.empty()) {
        std::vector<uint8_t> bytes;
        std::string why;
        sim_read_result rr = sim_read_patch_file(o.patch, &bytes, &why);
        if (rr == SIM_READ_CANNOT) {
            fprintf(stderr, "jvsim: cannot read %s: %s\n", o.patch.c_str(), why.c_str());
            return 2;
        }
        if (rr == SIM_READ_TOO_LARGE || !jvsim_load_syx(sim.get(), bytes.data(), bytes.size())) {
            fprintf(stderr, "jvsim: %s is not a patch file (data sets for the temporary patch)\n",
                    o.patch.c_str());
            return 2;
        }
    }

    jvsim_set_options(sim.get(), o.sim);
    jvsim_set_faults(sim.get(), o.faults);
    jvsim_set_protect(sim.get(), o.protect);
    jvsim_set_card(sim.get(), o.card);
    if (!o.card_file.empty()) {
        std::vector<uint8_t> bytes;
        std::string why;
        sim_read_result rr = sim_read_patch_file(o.card_file, &bytes, &why);
        if (rr == SIM_READ_CANNOT) {
            fprintf(stderr, "jvsim: cannot read %s: %s\n", o.card_file.c_str(), why.c_str());
            return 2;
        }
        if (rr == SIM_READ_TOO_LARGE || !jvsim_load_card(sim.get(), bytes.data(), bytes.size())) {
            fprintf(stderr, "jvsim: %s is not a bank file (data sets for bank slots)\n",
                    o.card_file.c_str());
            return 2;
        }
    }

    // Signals are taken by sigwait below; every thread started from here on
    // inherits the mask, so none of them is interrupted.
    sigset_t sigs;
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    sigaddset(&sigs, SIGHUP);  // a closed terminal ends it as cleanly, dump included
    sigaddset(&sigs, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);

    const char* api_name = o.jack ? "JACK" : "ALSA";
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> rtout;
    midi_out out;
    sim_jack* jack = nullptr;
    jvsim_port* port = jvsim_port_create(sim.get(), o.baud, o.reply_delay_ms,
                                         [&out](const uint8_t* b, size_t n) { out.send(b, n); });
    if (Receipts) {
        jvsim_port_on_receipt(port, [](const uint8_t* b, size_t n) {
            timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            // Bytes 5..8 of a Roland message are its address, highest digit first.
            fprintf(Receipts, "%lld %zu %02X%02X%02X%02X\n",
                    (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec, n, n > 5 ? b[5] : 0,
                    n > 6 ? b[6] : 0, n > 7 ? b[7] : 0, n > 8 ? b[8] : 0);
            fflush(Receipts);
        });
    }
    if (o.jack) {
        std::string why;
        jack = sim_jack_open("jvsim", on_bytes, port, &why);
        if (!jack) {
            fprintf(stderr, "jvsim: cannot open JACK ports: %s (is the JACK server running?)\n",
                    why.c_str());
            jvsim_port_destroy(port);
            return 1;
        }
        {
            std::lock_guard<std::mutex> g(Out_lock);
            out.jack = jack;
        }
        // Replies at the frames the wire would deliver their last byte at.
        jvsim_port_deliver_ahead(port, Jack_lead_us,
                                 [&out](const uint8_t* b, size_t n, int64_t at) {
                                     std::lock_guard<std::mutex> g(Out_lock);
                                     if (out.jack)
                                         sim_jack_send_at(out.jack, b, n, at);
                                 });
    } else {
        try {
            in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "jvsim", 1000);
            rtout = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "jvsim");
            if (in->getCurrentApi() != RtMidi::LINUX_ALSA ||
                rtout->getCurrentApi() != RtMidi::LINUX_ALSA) {
                fprintf(stderr, "jvsim: this RtMidi has no %s support\n", api_name);
                jvsim_port_destroy(port);
                return 1;
            }
            in->setErrorCallback(on_rtmidi_error);
            rtout->setErrorCallback(on_rtmidi_error);
            in->ignoreTypes(false, true, true);  // SysEx in; no clock, no active sensing
            in->setCallback(on_input, port);
            in->openVirtualPort("jvsim");
            rtout->openVirtualPort("jvsim");
        } catch (const RtMidiError& e) {
            fprintf(stderr, "jvsim: cannot open %s ports: %s\n", api_name, e.getMessage().c_str());
            in.reset();
            jvsim_port_destroy(port);
            return 1;
        }
        if (Rt_failed) {
            fprintf(stderr, "jvsim: cannot open %s ports\n", api_name);
            in.reset();
            jvsim_port_destroy(port);
            return 1;
        }
        std::lock_guard<std::mutex> g(Out_lock);
        out.rt = rtout.get();
    }

    printf("jvsim ready\n");
    fflush(stdout);
    std::thread stray;
    if (o.stray_ms > 0)
        stray =
            std::thread(send_strays, &out, jvsim_dump_syx(sim.get()), o.stray_ms, o.stray_for_s);

    int rc = 0;
    for (;;) {
        int sig = 0;
        if (sigwait(&sigs, &sig) != 0)
            continue;
        if (sig == SIGUSR1) {
            // What has arrived so far is in memory before it is written.
            jvsim_port_drain(port);
            dump(o, sim.get());
            continue;
        }
        break;
    }
    Stray_stop = true;
    if (stray.joinable())
        stray.join();
    // The inputs go first (closing a client stops its thread), so no input can
    // reach the port once it is gone; the outputs after the port that feeds them.
    in.reset();
    {
        std::lock_guard<std::mutex> g(Out_lock);
        out.jack = nullptr;
    }
    sim_jack_close(jack);
    jvsim_port_destroy(port);
    out.rt = nullptr;
    rtout.reset();
    if (Receipts)
        fclose(Receipts);
    if (!dump(o, sim.get()))
        rc = 1;
    return rc;
}
