// firstpaint.cpp — measures first paint: milliseconds from a program's start
// until its main window's menu bar shows painted pixels on a real X server,
// several runs and their median.
//
//   firstpaint [--runs N] [--title TEXT] [--xvfb] [--timeout-ms N] [--linger-ms N]
//              -- PROGRAM [ARGS...]
//
// Each run starts PROGRAM afresh (QT_QPA_PLATFORM=xcb), finds the top-level
// window whose title contains TEXT (default: KESTRO's main window), and reads
// the strip at the top of it, where the menu bar is, with XGetImage every
// millisecond or two until the strip holds at least two colours, the commonest
// of them not black (an unpainted window is black on Xvfb); then it ends the
// program. With --xvfb it runs its own Xvfb and openbox for the runs, so it
// needs no display of the caller's; otherwise DISPLAY is used.
// Output: one line per run ("run 1: 71 ms"), then "median: 71 ms". Exit status
// 0, or 1 when a run timed out or the program could not be started.
// --linger-ms N keeps the program running N ms after its paint, then adds to
// its run's line when it painted on CLOCK_MONOTONIC and its memory then:
// "run 1: 71 ms; painted_us 123456789; pss_kib 30100; hwm_kib 41200; rss_kib 40100"
// (PSS shares out what is mapped by several processes, such as JACK's memory).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using clk = std::chrono::steady_clock;

const int kStrip = 16;  // rows read at the window's top: the menu bar's

struct Options {
    int runs = 3;
    int timeout_ms = 20000;
    std::string title = "Roland JV Series Patch Editor";
    bool xvfb = false;
    int linger_ms = 0;
    std::vector<std::string> argv;
};

// What a run saw: time to paint, when it painted, the program's memory then.
struct Run {
    long ms = -1;
    long long painted_us = 0;
    long pss_kib = -1, hwm_kib = -1, rss_kib = -1;
};

// A "Name:   123 kB" field of a /proc file, or -1.
long proc_kib(pid_t p, const char* file, const char* name)
{
    std::string path = "/proc/" + std::to_string(p) + "/" + file;
    FILE* f = fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[256];
    long v = -1;
    const size_t n = strlen(name);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, name, n) == 0 && line[n] == ':')
            v = atol(line + n + 1);
    fclose(f);
    return v;
}

int ignore_x_errors(Display*, XErrorEvent*) { return 0; }  // a window may vanish under us

std::string title_of(Display* d, Window w)
{
    Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string t;
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &n, &after,
                           &data) == Success &&
        data) {
        t.assign((char*)data, n);
        XFree(data);
        return t;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        t = name;
        XFree(name);
    }
    return t;
}

// The client window (not the window manager's frame) whose title holds text.
Window find_window(Display* d, Window at, const std::string& text)
{
    if (title_of(d, at).find(text) != std::string::npos)
        return at;
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, at, &root, &parent, &kids, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        found = find_window(d, kids[i], text);
    if (kids)
        XFree(kids);
    return found;
}

bool strip_painted(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 4 ||
        a.height < kStrip)
        return false;
    XImage* img = XGetImage(d, w, 0, 0, (unsigned)a.width, kStrip, AllPlanes, ZPixmap);
    if (!img)
        return false;
    std::map<unsigned long, int> colours;
    for (int y = 0; y < kStrip; ++y)
        for (int x = 0; x < a.width; ++x)
            colours[XGetPixel(img, x, y)]++;
    XDestroyImage(img);
    if (colours.size() < 2)
        return false;
    auto most = std::max_element(colours.begin(), colours.end(),
                                 [](const auto& p, const auto& q) { return p.second < q.second; });
    return (most->first & 0xFFFFFF) != 0;
}

pid_t start(const std::vector<std::string>& argv, const char* display)
{
    pid_t p = fork();
    if (p == 0) {
        setenv("DISPLAY", display, 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return p;
}

void stop(pid_t p)
{
    kill(p, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(p, nullptr, WNOHANG) == p)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(p, SIGKILL);
    waitpid(p, nullptr, 0);
}

// One run: milliseconds to the painted menu bar (-1 when it did not paint).
Run measure(const Options& o, const char* display)
{
    Run run;
    long& ms = run.ms;
    Display* d = XOpenDisplay(display);
    if (!d) {
        fprintf(stderr, "firstpaint: cannot open display %s\n", display);
        return run;
    }
    auto t0 = clk::now();
    pid_t p = start(o.argv, display);
    Window w = 0;
    while (clk::now() - t0 < std::chrono::milliseconds(o.timeout_ms)) {
        int status;
        if (waitpid(p, &status, WNOHANG) == p) {
            fprintf(stderr, "firstpaint: %s ended before it painted\n", o.argv[0].c_str());
            p = -1;
            break;
        }
        if (!w)
            w = find_window(d, DefaultRootWindow(d), o.title);
        if (w && strip_painted(d, w)) {
            const auto at = clk::now();
            ms = (long)std::chrono::duration_cast<std::chrono::milliseconds>(at - t0).count();
            run.painted_us =
                std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch())
                    .count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (p > 0 && ms >= 0 && o.linger_ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(o.linger_ms));
        run.pss_kib = proc_kib(p, "smaps_rollup", "Pss");
        run.hwm_kib = proc_kib(p, "status", "VmHWM");
        run.rss_kib = proc_kib(p, "status", "VmRSS");
    }
    if (p > 0)
        stop(p);
    XCloseDisplay(d);
    return run;
}

// Xvfb on a display number it picks itself, and openbox on it.
struct OwnServer {
    pid_t x = -1, wm = -1;
    std::string display;

    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        x = fork();
        if (x == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        char buf[32] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n <= 0)
            return false;
        display = ":" + std::to_string(atoi(buf));
        wm = fork();
        if (wm == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            execlp("openbox", "openbox", (char*)nullptr);
            _exit(127);
        }
        // Ready once openbox has announced itself on the root window.
        Display* d = XOpenDisplay(display.c_str());
        if (!d)
            return false;
        Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        bool up = false;
        for (int i = 0; i < 1000 && !up; ++i) {
            Atom type;
            int format;
            unsigned long items, after;
            unsigned char* data = nullptr;
            up = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &items, &after, &data) == Success &&
                 items == 1;
            if (data)
                XFree(data);
            if (!up)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XCloseDisplay(d);
        return up;
    }

    ~OwnServer()
    {
        if (wm > 0)
            stop(wm);
        if (x > 0)
            stop(x);
    }
};

bool parse(int argc, char** argv, Options* o)
{
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            o->runs = std::max(1, atoi(argv[++i]));
        else if (a == "--timeout-ms" && i + 1 < argc)
            o->timeout_ms = std::max(1, atoi(argv[++i]));
        else if (a == "--linger-ms" && i + 1 < argc)
            o->linger_ms = std::max(0, atoi(argv[++i]));
        else if (a == "--title" && i + 1 < argc)
            o->title = argv[++i];
        else if (a == "--xvfb")
            o->xvfb = true;
        else
            return false;
    }
    for (++i; i < argc; ++i)
        o->argv.push_back(argv[i]);
    return !o->argv.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, &o)) {
        fprintf(stderr,
                "usage: firstpaint [--runs N] [--title TEXT] [--xvfb] [--timeout-ms N] "
                "[--linger-ms N] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);
    OwnServer own;
    std::string display;
    if (o.xvfb) {
        if (!own.start()) {
            fprintf(stderr, "firstpaint: cannot start Xvfb and openbox\n");
            return 1;
        }
        display = own.display;
    } else if (const char* d = getenv("DISPLAY")) {
        display = d;
    } else {
        fprintf(stderr, "firstpaint: no DISPLAY (use --xvfb)\n");
        return 1;
    }
    std::vector<long> times;
    for (int r = 1; r <= o.runs; ++r) {
        const Run run = measure(o, display.c_str());
        if (run.ms < 0) {
            fprintf(stderr, "firstpaint: run %d: no painted menu bar within %d ms\n", r,
                    o.timeout_ms);
            return 1;
        }
        if (o.linger_ms > 0)
            printf("run %d: %ld ms; painted_us %lld; pss_kib %ld; hwm_kib %ld; rss_kib %ld\n", r,
                   run.ms, run.painted_us, run.pss_kib, run.hwm_kib, run.rss_kib);
        else
            printf("run %d: %ld ms\n", r, run.ms);
        fflush(stdout);
        times.push_back(run.ms);
    }
    std::sort(times.begin(), times.end());
    printf("median: %ld ms\n", times[times.size() / 2]);
    return 0;
}
