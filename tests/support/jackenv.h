// jackenv.h — end-to-end helpers: a JACK dummy server of the test's own and
// jvsim on it, started, connected and always stopped again.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace jackenv {

// Where the build put jvsim.
std::string jvsim_path();

// What the harness's own client of a server saw: every client registered and
// unregistered while it was there, in order.
struct client_event {
    std::string name;
    bool registered;
};

// `jackd --no-realtime -d dummy` under a server name of its own (the first of
// kestro-test-0, -1, ... that no running server has, so that an entry a killed
// server left in JACK's server registry is taken back by the next start).
// start() also points this process at it through JACK_DEFAULT_SERVER (and
// JACK_NO_START_SERVER), so RtMidi here and every program started afterwards
// use it; call it before any MIDI thread runs. The harness watches the server
// through a client of its own (an open it refused is tried again under a new
// name). The server is killed with its process group by stop(), the
// destructor, at exit, and by the kernel should the test process die.
class jack_server {
public:
    jack_server() = default;
    ~jack_server();
    jack_server(const jack_server&) = delete;
    jack_server& operator=(const jack_server&) = delete;

    // Waits until the server accepts clients. False with the reason (and the
    // server's output) in err.
    bool start(std::string* err, int timeout_ms = 15000);
    // Frames a cycle for the next start() (256 unless told).
    void set_period(int frames) { frames_ = frames; }
    void stop();
    bool running() const;
    const std::string& name() const { return name_; }
    std::string log() const;
    // Clients registered and unregistered since start(), the harness's own
    // excepted.
    std::vector<client_event> client_events() const;

private:
    mutable pid_t pid_ = -1;
    int frames_ = 256;
    std::string name_;
    std::string log_path_;
};

// A client of the harness's own with a MIDI input ("in") and output ("out"),
// whose process callback notes the frame at which each event arrives: what the
// program's ports put out is read at the port, frame for frame.
class midi_probe {
public:
    struct event {
        uint32_t frame;
        std::vector<uint8_t> bytes;
    };
    midi_probe() = default;
    ~midi_probe();
    midi_probe(const midi_probe&) = delete;
    midi_probe& operator=(const midi_probe&) = delete;

    // Opens the client on the running server, as "kestro-probe-N" (or as `as`).
    bool open(std::string* err, const std::string& as = "");
    void close();
    const std::string& name() const { return name_; }
    // Events received so far, in order.
    std::vector<event> received() const;
    size_t count() const;
    // One message out of "out" in the next cycle, `offset` frames into it.
    bool send(const std::vector<uint8_t>& bytes, uint32_t offset = 0);
    // Messages out in one cycle, each at its offset (in rising order).
    bool send_in_one_cycle(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& msgs);
    struct state;

private:
    state* st_ = nullptr;
    std::string name_;
};

// Asks the running server for another period, as a user's patchbay does.
bool set_buffer_size(int frames, std::string* err);
// The ports a port is connected to.
std::vector<std::string> connections(const std::string& port);

// jvsim --jack on the running server, with its memory dumped to a file of its
// own on request.
class sim_process {
public:
    sim_process() = default;
    ~sim_process();
    sim_process(const sim_process&) = delete;
    sim_process& operator=(const sim_process&) = delete;

    // args come after --jack (e.g. {"--model", "JV-80", "--reply-delay", "5"});
    // --dump is added. Waits for "jvsim ready" and for its ports to be listed.
    bool start(const std::vector<std::string>& args, std::string* err, int timeout_ms = 15000);
    // SIGTERM, then SIGKILL after 5 s. Returns the exit status (-1 if killed
    // or not running).
    int stop();
    bool running() const;
    // Asks for a dump (SIGUSR1), waits until it is written and returns it.
    bool dump(std::vector<uint8_t>* out, std::string* err, int timeout_ms = 5000);
    // What was sent is on its way through JACK when we ask: dumps until the
    // memory is `want`, up to `tries` times, running `between` after each other
    // dump (pumping the program's messages, say; null: a tenth of a second's
    // pause). False, with the last dump in *mem, when it never was.
    bool memory_becomes(const std::vector<uint8_t>& want, std::vector<uint8_t>* mem,
                        std::string* err, const std::function<void()>& between = nullptr,
                        int tries = 50);
    // Its JACK ports ("client:port"), known after start().
    const std::string& input_port() const { return in_port_; }
    const std::string& output_port() const { return out_port_; }
    pid_t pid() const { return pid_; }
    std::string log() const;  // what it wrote on stderr

private:
    bool read_line_with(const std::string& text, int timeout_ms, std::string* err);

    mutable pid_t pid_ = -1;
    int out_fd_ = -1;
    std::string out_buf_;
    std::string dump_path_;
    std::string log_path_;
    std::string in_port_, out_port_;
};

// The program's MIDI out to and in from this port over JACK (jvsim's, unless
// told otherwise): chosen as the command line would, before it starts.
void use_jack_port(const std::string& port = "jvsim");

// ---------------------------------------------------------------- programs
// What a program run to its end left: exit status (-1 when a signal ended it,
// -2 when it was killed for running past its time), standard output and error.
struct run_result {
    int status = -1;
    std::string out, err;
};
// Runs argv (a path, or a name looked up in PATH) in a process group of its own,
// with `env` applied on top of this process's environment ("NAME=VALUE" sets,
// a bare "NAME" removes), in `cwd` when given. Killed after timeout_ms.
run_result run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               int timeout_ms = 60000, const std::string& cwd = "");

// A JACK port of the running server.
struct port_info {
    std::string name;
    bool is_input;  // a sink: others write to it
    bool is_midi;
};
std::vector<port_info> list_ports();
// Connects source to destination.
bool connect(const std::string& from, const std::string& to, std::string* err);

}  // namespace jackenv
