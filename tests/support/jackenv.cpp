// jackenv.cpp — starting and stopping a JACK dummy server and jvsim for the
// end-to-end tests, with every child killed however the test ends.
#include "support/jackenv.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/mididrv.h"

extern char** environ;

#ifndef KESTRO_BINARY_DIR
#define KESTRO_BINARY_DIR "."
#endif

namespace jackenv {

namespace {

using clock_type = std::chrono::steady_clock;

// ---------------------------------------------------------------- children
// Every process group we started and have not reaped: killed at exit.
std::mutex Children_mu;
std::vector<pid_t> Children;
std::string Temp_dir;
int Serial = 0;

void kill_all_at_exit()
{
    std::lock_guard<std::mutex> lk(Children_mu);
    for (pid_t p : Children) {
        kill(-p, SIGKILL);
        waitpid(p, nullptr, 0);
    }
    Children.clear();
    if (!Temp_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(Temp_dir, ec);
    }
}

void forget(pid_t p)
{
    std::lock_guard<std::mutex> lk(Children_mu);
    Children.erase(std::remove(Children.begin(), Children.end(), p), Children.end());
}

// A directory of our own for logs and dumps, removed at exit.
std::string temp_path(const std::string& leaf)
{
    std::lock_guard<std::mutex> lk(Children_mu);
    if (Temp_dir.empty()) {
        char tmpl[] = "/tmp/kestro-jack-XXXXXX";
        if (mkdtemp(tmpl))
            Temp_dir = tmpl;
        else
            Temp_dir = "/tmp";
        atexit(kill_all_at_exit);
    }
    return Temp_dir + "/" + leaf;
}

int next_serial()
{
    std::lock_guard<std::mutex> lk(Children_mu);
    return ++Serial;
}

// Starts argv[0] (a path, or a name looked up in PATH) in a process group of
// its own, which the kernel sends `death_signal` should this thread die.
// Its stdout goes to *out_fd (a pipe) when out_fd is given, else with stderr to
// log_path (or nowhere).
pid_t spawn(const std::vector<std::string>& argv, int* out_fd, const std::string& log_path,
            int death_signal = SIGTERM)
{
    // Everything the child needs is made before fork: after it, only
    // async-signal-safe calls.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const char* log = log_path.empty() ? "/dev/null" : log_path.c_str();

    int pipefd[2] = {-1, -1};
    if (out_fd && pipe2(pipefd, O_CLOEXEC) != 0)
        return -1;
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        if (out_fd) {
            close(pipefd[0]);
            close(pipefd[1]);
        }
        return -1;
    }
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, death_signal);
        if (getppid() != parent)
            _exit(127);  // the test died before we got here
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGUSR1})
            signal(s, SIG_DFL);
        int logfd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (logfd >= 0) {
            dup2(logfd, 2);
            if (!out_fd)
                dup2(logfd, 1);
        }
        if (out_fd)
            dup2(pipefd[1], 1);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        execvp(args[0], args.data());
        _exit(127);
    }
    setpgid(pid, pid);  // both sides, so a kill right after fork finds the group
    {
        std::lock_guard<std::mutex> lk(Children_mu);
        Children.push_back(pid);
    }
    if (out_fd) {
        close(pipefd[1]);
        *out_fd = pipefd[0];
    }
    return pid;
}

// Reaps p within timeout_ms; the exit status, or -2 if it is still running.
int wait_exit(pid_t p, int timeout_ms)
{
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(p, &status, WNOHANG);
        if (r == p || (r < 0 && errno == ECHILD)) {
            forget(p);
            return r == p && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (clock_type::now() >= deadline)
            return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Stops a process group: `sig` first, SIGKILL if it has not gone in 5 s.
int stop_group(pid_t p, int sig)
{
    kill(-p, sig);
    int st = wait_exit(p, 5000);
    if (st == -2) {
        kill(-p, SIGKILL);
        wait_exit(p, 5000);
        return -1;
    }
    kill(-p, SIGKILL);  // anything it left behind in its group
    return st;
}

// Whether p still runs; once it has been reaped, p becomes -1 so that nothing
// signals a recycled process ID.
bool alive(pid_t& p)
{
    if (p <= 0)
        return false;
    int status = 0;
    pid_t r = waitpid(p, &status, WNOHANG);
    if (r == 0)
        return true;
    forget(p);
    p = -1;
    return false;
}

std::string read_text(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------- the harness's client
// The harness's own client of the server under test: it tells when the server
// accepts clients, lists and connects ports, and records every client that
// registers or goes. JACK2 now and then refuses a client name that was closed a
// moment before, so a refused open is tried again under the next name.
struct observer {
    jack_client_t* client = nullptr;
    std::string own;
    mutable std::mutex mu;
    std::vector<client_event> events;

    static void on_client(const char* name, int reg, void* arg)
    {
        auto* o = (observer*)arg;
        std::lock_guard<std::mutex> lk(o->mu);
        if (o->own != name)
            o->events.push_back({name, reg != 0});
    }

    bool open(const std::string& server)
    {
        static int serial = 0;
        for (int attempt = 0; attempt < 3 && !client; ++attempt) {
            std::string name =
                "kestro-harness-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
            jack_status_t st;
            client = jack_client_open(
                name.c_str(),
                (jack_options_t)(JackNoStartServer | JackServerName | JackUseExactName), &st,
                server.c_str());
            if (!client)
                continue;
            own = jack_get_client_name(client);
            jack_set_client_registration_callback(client, on_client, this);
            if (jack_activate(client) != 0) {
                jack_client_close(client);
                client = nullptr;
            }
        }
        return client != nullptr;
    }

    void close()
    {
        if (client)
            jack_client_close(client);
        client = nullptr;
        std::lock_guard<std::mutex> lk(mu);
        events.clear();
    }
};

observer Observer;  // of the one server a test runs at a time

void quiet(const char*) {}

// JACK2 keeps running servers in a registry of eight; a server that was killed
// (a test run out of time) keeps its entry, and only a server of the same name
// takes it back. An entry whose server is gone is freed here the same way, so
// killed servers of other runs do not lock every test out of JACK.
void free_dead_registry_entries()
{
    int fd = ::open("/dev/shm/jack-shm-registry", O_RDWR);
    if (fd < 0)
        return;
    const size_t first = 24, size = 264, count = 8;  // JACK2 1.9's layout
    void* m = mmap(nullptr, first + size * count, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (m == MAP_FAILED)
        return;
    auto* base = (unsigned char*)m;
    if (memcmp(base, "KCAJ", 4) == 0) {
        for (size_t i = 0; i < count; ++i) {
            pid_t pid;
            memcpy(&pid, base + first + size * i, sizeof pid);
            if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
                memset(base + first + size * i, 0, size);
        }
    }
    munmap(m, first + size * count);
}

// ---------------------------------------------------------------- own slots
// JACK2 keeps its servers' registry (eight slots), sockets and semaphores in
// /dev/shm. A private /dev/shm in a mount namespace of our own, made before any
// thread runs and inherited by every server and program we start, holds only
// our servers: others on the machine can neither fill our slots nor see ours.
// As root (CI) the mount namespace alone; else inside a user namespace of our
// own, where the system allows one. Why not, when neither could be had.
std::string Isolation;  // empty: isolated
dev_t Machine_shm = 0;  // the device of the machine's /dev/shm

bool write_file(const char* path, const std::string& text)
{
    int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.data(), text.size()) == (ssize_t)text.size();
    ::close(fd);
    return ok;
}

std::string isolate()
{
    if (getenv("KESTRO_JACK_SHARED"))
        return "KESTRO_JACK_SHARED is set";
    struct stat st = {};
    if (stat("/dev/shm", &st) == 0)
        Machine_shm = st.st_dev;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    std::string why;
    if (unshare(CLONE_NEWNS) != 0) {
        why = std::string("no mount namespace of our own (") + strerror(errno) + ")";
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return why + ", nor a user namespace (" + strerror(errno) + ")";
        write_file("/proc/self/setgroups", "deny");
        if (!write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return why + "; the user namespace took no user map";
    }
    // Nothing mounted here may reach the system's namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mounts could not be made private (") + strerror(errno) + ")";
    if (mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        return std::string("no private /dev/shm (") + strerror(errno) + ")";
    return "";
}

// Before main: no thread runs yet, as a user namespace needs.
[[maybe_unused]] const bool Isolated = [] {
    Isolation = isolate();
    return Isolation.empty();
}();

}  // namespace

std::string isolation() { return Isolation; }

dev_t machine_shm_device() { return Machine_shm; }

std::string jvsim_path() { return std::string(KESTRO_BINARY_DIR) + "/sim/jvsim"; }

// ---------------------------------------------------------------- jack_server
jack_server::~jack_server() { stop(); }

bool jack_server::start(std::string* err, int timeout_ms)
{
    stop();
    // Opening a client while the driver still holds one whose server went
    // makes libjack close that one itself, and the driver's own close then
    // frees it twice: the driver lets go of it first.
    MIDI_JACK_INFO dead;
    MidiJackInfo(&dead);
    jack_set_error_function(quiet);  // the refusals below are expected
    jack_set_info_function(quiet);
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    for (int slot = 0; clock_type::now() < deadline; slot = (slot + 1) % 16) {
        int n = next_serial();
        name_ = "kestro-test-" + std::to_string(slot);
        log_path_ = temp_path("jackd-" + std::to_string(n) + ".log");
        // Synchronous mode: each cycle waits for every client (up to 5 s), so a
        // client slowed down by a loaded machine or a sanitizer neither misses
        // nor repeats MIDI events. 256 frames at 48 kHz: a cycle every 5.3 ms.
        // The dummy driver's wait (microseconds) is one period.
        pid_ = spawn({"jackd", "--no-realtime", "--sync", "-t", "5000", "-n", name_, "-d", "dummy",
                      "-r", "48000", "-p", std::to_string(frames_), "-w",
                      std::to_string(frames_ * 1000000LL / 48000)},
                     nullptr, log_path_);
        if (pid_ < 0) {
            *err = std::string("cannot start jackd: ") + strerror(errno);
            return false;
        }
        // Up once it says it started and our client gets in. Our client asks
        // only then: a server of that name that hangs on from another run must
        // not be taken for ours. Gone at once when the name is taken or the
        // registry is full.
        bool up = false;
        while (clock_type::now() < deadline && alive(pid_)) {
            std::string said = log();
            if (said.find("already active") != std::string::npos ||
                said.find("Too many servers") != std::string::npos)
                break;
            if (said.find("server starting") != std::string::npos && Observer.open(name_)) {
                up = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (up) {
            setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
            setenv("JACK_NO_START_SERVER", "1", 1);
            return true;
        }
        std::string said = log();
        stop_group(pid_, SIGTERM);
        pid_ = -1;
        if (said.find("Too many servers") != std::string::npos)
            free_dead_registry_entries();
        else if (said.find("already active") == std::string::npos)
            break;  // not a name or a slot: say why
    }
    const std::string said = log();
    if (said.find("Too many servers") != std::string::npos)
        *err = "every one of JACK's eight server slots is taken by other servers on this machine" +
               (Isolation.empty() ? std::string()
                                  : " (no private /dev/shm to run ours in: " + Isolation + ")");
    else if (said.empty())
        *err = "jackd " + name_ + " did not start (is jackd2 installed?)";
    else
        *err = "jackd " + name_ + " did not accept clients in time";
    *err += ":\n" + said;
    stop();
    return false;
}

void jack_server::stop()
{
    if (pid_ <= 0)
        return;
    // Our client goes first, while the server answers. Closed after the
    // server went, libjack would cancel its notice thread, perhaps inside the
    // server's last notices and holding a lock of libjack's that every later
    // close in the process then waits for. (With a killed program's client
    // still in the graph the server may take seconds to answer; only a test
    // that already failed leaves one.)
    stop_group(pid_, SIGTERM);
    pid_ = -1;
    Observer.close();
    // Clients that died with the server still connected (a test that failed
    // before closing its MIDI) leave their semaphores behind; the names carry
    // our server's, so nothing of another server is touched.
    std::error_code ec;
    const std::string tag = "_" + name_ + "_";
    std::vector<std::filesystem::path> left;
    for (const auto& e : std::filesystem::directory_iterator("/dev/shm", ec))
        if (e.path().filename().string().find(tag) != std::string::npos)
            left.push_back(e.path());
    for (const auto& p : left)
        std::filesystem::remove(p, ec);
}

std::vector<client_event> jack_server::client_events() const
{
    std::lock_guard<std::mutex> lk(Observer.mu);
    return Observer.events;
}

bool jack_server::running() const { return alive(pid_); }

std::string jack_server::log() const { return read_text(log_path_); }

// ---------------------------------------------------------------- ports
std::vector<port_info> list_ports()
{
    std::vector<port_info> ports;
    if (!Observer.client)
        return ports;
    const char** names = jack_get_ports(Observer.client, nullptr, nullptr, 0);
    for (const char** n = names; n && *n; ++n) {
        jack_port_t* p = jack_port_by_name(Observer.client, *n);
        if (!p)
            continue;  // gone since it was listed
        const char* type = jack_port_type(p);
        ports.push_back({*n, (jack_port_flags(p) & JackPortIsInput) != 0,
                         type && std::string(type).find("midi") != std::string::npos});
    }
    jack_free(names);
    return ports;
}

bool set_buffer_size(int frames, std::string* err)
{
    int st = Observer.client ? jack_set_buffer_size(Observer.client, (jack_nframes_t)frames) : -1;
    if (st == 0)
        return true;
    *err = "the server refused a period of " + std::to_string(frames) + " (" + std::to_string(st) +
           ")";
    return false;
}

std::vector<std::string> connections(const std::string& port)
{
    std::vector<std::string> to;
    jack_port_t* p = Observer.client ? jack_port_by_name(Observer.client, port.c_str()) : nullptr;
    if (!p)
        return to;
    const char** names = jack_port_get_all_connections(Observer.client, p);
    for (const char** n = names; n && *n; ++n)
        to.push_back(*n);
    jack_free(names);
    return to;
}

bool connect(const std::string& from, const std::string& to, std::string* err)
{
    int st = Observer.client ? jack_connect(Observer.client, from.c_str(), to.c_str()) : -1;
    if (st == 0 || st == EEXIST)
        return true;
    *err = "connecting " + from + " to " + to + " failed (" + std::to_string(st) + ")";
    return false;
}

// ---------------------------------------------------------------- midi_probe
struct midi_probe::state {
    static constexpr size_t kMax = 4096, kBytes = 1024;
    jack_client_t* client = nullptr;
    jack_port_t* in = nullptr;
    jack_port_t* out = nullptr;
    // Filled by the callback only; `count` published last.
    uint32_t frames[kMax];
    uint32_t lens[kMax];
    uint8_t bytes[kMax][kBytes];
    std::atomic<size_t> count{0};
    std::mutex send_mu;
    // Handed over by try_lock in the callback: offset, bytes.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> to_send;

    static int process(jack_nframes_t n, void* arg)
    {
        auto* s = (state*)arg;
        jack_nframes_t start = jack_last_frame_time(s->client);
        void* in = jack_port_get_buffer(s->in, n);
        size_t c = s->count.load(std::memory_order_relaxed);
        for (uint32_t i = 0, k = jack_midi_get_event_count(in); i < k && c < kMax; i++) {
            jack_midi_event_t ev;
            if (jack_midi_event_get(&ev, in, i) != 0)
                continue;
            s->frames[c] = start + ev.time;
            s->lens[c] = (uint32_t)std::min(ev.size, kBytes);
            memcpy(s->bytes[c], ev.buffer, s->lens[c]);
            c++;
        }
        s->count.store(c, std::memory_order_release);
        void* out = jack_port_get_buffer(s->out, n);
        jack_midi_clear_buffer(out);
        if (s->send_mu.try_lock()) {
            for (const auto& [at, m] : s->to_send)
                jack_midi_event_write(out, std::min(at, n - 1), m.data(), m.size());
            s->to_send.clear();
            s->send_mu.unlock();
        }
        return 0;
    }
};

midi_probe::~midi_probe() { close(); }

bool midi_probe::open(std::string* err, const std::string& as)
{
    close();
    static int serial = 0;
    st_ = new state;
    for (int attempt = 0; attempt < 3 && !st_->client; ++attempt) {
        name_ = !as.empty() ? as : "kestro-probe-" + std::to_string(++serial);
        jack_status_t js;
        st_->client = jack_client_open(name_.c_str(), JackNoStartServer, &js);
    }
    if (!st_->client) {
        *err = "the probe's client could not be opened";
        close();
        return false;
    }
    name_ = jack_get_client_name(st_->client);
    st_->in = jack_port_register(st_->client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    st_->out = jack_port_register(st_->client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!st_->in || !st_->out || jack_set_process_callback(st_->client, state::process, st_) != 0 ||
        jack_activate(st_->client) != 0) {
        *err = "the probe's ports could not be made";
        close();
        return false;
    }
    return true;
}

void midi_probe::close()
{
    if (!st_)
        return;
    if (st_->client)
        jack_client_close(st_->client);
    delete st_;
    st_ = nullptr;
}

size_t midi_probe::count() const { return st_ ? st_->count.load(std::memory_order_acquire) : 0; }

std::vector<midi_probe::event> midi_probe::received() const
{
    std::vector<event> v;
    for (size_t i = 0, n = count(); i < n; i++)
        v.push_back(
            {st_->frames[i], std::vector<uint8_t>(st_->bytes[i], st_->bytes[i] + st_->lens[i])});
    return v;
}

bool midi_probe::send(const std::vector<uint8_t>& bytes, uint32_t offset)
{
    if (!st_)
        return false;
    std::lock_guard<std::mutex> lk(st_->send_mu);
    st_->to_send.push_back({offset, bytes});
    return true;
}

bool midi_probe::send_in_one_cycle(
    const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& msgs)
{
    if (!st_)
        return false;
    std::lock_guard<std::mutex> lk(st_->send_mu);
    st_->to_send.insert(st_->to_send.end(), msgs.begin(), msgs.end());
    return true;
}

// ---------------------------------------------------------------- programs
run_result run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               int timeout_ms, const std::string& cwd)
{
    run_result res;
    if (argv.empty())
        return res;
    // The child's environment and arguments are made before fork.
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e)
        vars.push_back(*e);
    for (const auto& change : env) {
        std::string name = change.substr(0, change.find('='));
        vars.erase(std::remove_if(vars.begin(), vars.end(),
                                  [&](const std::string& v) {
                                      return v.compare(0, name.size() + 1, name + "=") == 0;
                                  }),
                   vars.end());
        if (change.find('=') != std::string::npos)
            vars.push_back(change);
    }
    std::vector<char*> envp, args;
    for (auto& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int outp[2], errp[2];
    if (pipe2(outp, O_CLOEXEC) != 0)
        return res;
    if (pipe2(errp, O_CLOEXEC) != 0) {
        close(outp[0]);
        close(outp[1]);
        return res;
    }
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGUSR1})
            signal(s, SIG_DFL);
        dup2(outp[1], 1);
        dup2(errp[1], 2);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(outp[1]);
    close(errp[1]);
    if (pid < 0) {
        close(outp[0]);
        close(errp[0]);
        return res;
    }
    setpgid(pid, pid);
    {
        std::lock_guard<std::mutex> lk(Children_mu);
        Children.push_back(pid);
    }

    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    pollfd fds[2] = {{outp[0], POLLIN, 0}, {errp[0], POLLIN, 0}};
    std::string* into[2] = {&res.out, &res.err};
    int open_fds = 2;
    bool late = false;
    char buf[4096];
    while (open_fds > 0) {
        int left =
            (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now())
                .count();
        if (left <= 0) {
            late = true;
            break;
        }
        if (poll(fds, 2, left) <= 0)
            continue;
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, (size_t)n);
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                open_fds--;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0)
            close(f.fd);
    if (late) {
        stop_group(pid, SIGKILL);
        res.status = -2;
        return res;
    }
    int st = wait_exit(pid, 10000);
    if (st == -2) {
        stop_group(pid, SIGKILL);
        st = -2;
    }
    kill(-pid, SIGKILL);  // anything it left behind in its group
    res.status = st;
    return res;
}

// ---------------------------------------------------------------- sim_process
sim_process::~sim_process() { stop(); }

bool sim_process::start(const std::vector<std::string>& args, std::string* err, int timeout_ms)
{
    stop();
    std::string path = jvsim_path();
    if (access(path.c_str(), X_OK) != 0) {
        *err = "jvsim is not built at " + path + " (build the jvsim target)";
        return false;
    }
    int n = next_serial();
    dump_path_ = temp_path("jvsim-" + std::to_string(n) + ".syx");
    log_path_ = temp_path("jvsim-" + std::to_string(n) + ".log");
    std::vector<std::string> before;
    for (const auto& p : list_ports())
        before.push_back(p.name);

    std::vector<std::string> argv = {path, "--jack"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--dump");
    argv.push_back(dump_path_);
    out_buf_.clear();
    pid_ = spawn(argv, &out_fd_, log_path_);
    if (pid_ < 0) {
        *err = std::string("cannot start jvsim: ") + strerror(errno);
        return false;
    }
    if (!read_line_with("jvsim ready", timeout_ms, err)) {
        stop();
        return false;
    }
    // Its two ports are the new MIDI ports named after it.
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    do {
        in_port_.clear();
        out_port_.clear();
        for (const auto& p : list_ports()) {
            if (!p.is_midi || p.name.find("jvsim") == std::string::npos ||
                std::find(before.begin(), before.end(), p.name) != before.end())
                continue;
            (p.is_input ? in_port_ : out_port_) = p.name;
        }
        if (!in_port_.empty() && !out_port_.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (clock_type::now() < deadline);
    if (in_port_.empty() || out_port_.empty()) {
        *err = "jvsim is ready but its JACK ports are not listed:\n" + log();
        stop();
        return false;
    }
    return true;
}

bool sim_process::read_line_with(const std::string& text, int timeout_ms, std::string* err)
{
    auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    char buf[1024];
    for (;;) {
        size_t at;
        while ((at = out_buf_.find('\n')) != std::string::npos) {
            std::string line = out_buf_.substr(0, at);
            out_buf_.erase(0, at + 1);
            if (line.find(text) != std::string::npos)
                return true;
        }
        int left =
            (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now())
                .count();
        if (left <= 0) {
            *err = "jvsim did not print \"" + text + "\" in time:\n" + log();
            return false;
        }
        pollfd pf = {out_fd_, POLLIN, 0};
        if (poll(&pf, 1, left) <= 0)
            continue;
        ssize_t n = read(out_fd_, buf, sizeof buf);
        if (n <= 0) {
            *err = "jvsim exited before printing \"" + text + "\":\n" + log();
            return false;
        }
        out_buf_.append(buf, (size_t)n);
    }
}

int sim_process::stop()
{
    int st = -1;
    if (pid_ > 0)
        st = stop_group(pid_, SIGTERM);
    pid_ = -1;
    if (out_fd_ >= 0)
        close(out_fd_);
    out_fd_ = -1;
    return st;
}

bool sim_process::running() const { return alive(pid_); }

bool sim_process::memory_becomes(const std::vector<uint8_t>& want, std::vector<uint8_t>* mem,
                                 std::string* err, const std::function<void()>& between, int tries)
{
    for (int i = 0; i < tries; i++) {
        if (i > 0) {
            if (between)
                between();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!dump(mem, err))
            return false;
        if (*mem == want)
            return true;
    }
    return false;
}

void use_jack_port(const std::string& port)
{
    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_RTMIDI;
    s.api = "jack";
    s.out_port = port;
    s.in_port = port;
    MidiSelectDriver(s);
}

bool sim_process::dump(std::vector<uint8_t>* out, std::string* err, int timeout_ms)
{
    if (pid_ <= 0 || kill(pid_, SIGUSR1) != 0) {
        *err = "jvsim is not running";
        return false;
    }
    if (!read_line_with("jvsim dumped", timeout_ms, err))
        return false;
    std::string bytes = read_text(dump_path_);
    out->assign(bytes.begin(), bytes.end());
    return true;
}

std::string sim_process::log() const { return read_text(log_path_); }

}  // namespace jackenv
