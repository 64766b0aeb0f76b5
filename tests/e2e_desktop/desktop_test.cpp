// desktop_test.cpp — kestro on a real X server (Xvfb, with the openbox window
// manager), over JACK to jvsim, driven by key events alone as a user at the
// keyboard drives it: the unit dialog's arrows, File > Get Patch, the box, the
// mixer, Tab to a bar and its keys; jvsim's memory is the check.
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/cli_fixture.h"
#include "editors/seldlg.h"
#include "resources/resources.h"

using namespace clitest;

namespace {

std::string read_text(const std::string& path)
{
    Bytes b = read_file(path);
    return std::string(b.begin(), b.end());
}

// A program of the test's own in a process group of its own: killed with the
// group when the test ends, fails, or dies.
class child {
public:
    ~child() { stop(); }
    // env entries "NAME=VALUE" are set for the child only.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& log, int keep_fd = -1)
    {
        pid_ = fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (const std::string& e : env)
                putenv(strdup(e.c_str()));
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            for (int f = 3; f < 1024; f++)
                if (f != keep_fd)
                    close(f);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        setpgid(pid_, pid_);
        return true;
    }
    bool running()
    {
        if (pid_ <= 0)
            return false;
        int st;
        if (waitpid(pid_, &st, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ > 0;
    }
    void stop()
    {
        if (pid_ <= 0)
            return;
        kill(-pid_, SIGTERM);
        for (int i = 0; i < 50 && running(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The JVMIXER tab stops in template order, a radio group counted once: how many
// Tabs lead from control `from` to control `to` (every control shown).
int tabs_between(int from, int to)
{
    const DLG_TEMPLATE* t = nullptr;
    for (int i = 0; i < Kestro_resources.n_dialogs; i++)
        if (strcasecmp(Kestro_resources.dialogs[i].name, "JVMIXER") == 0)
            t = &Kestro_resources.dialogs[i];
    if (!t)
        return -1;
    std::vector<int> stops;
    int group = 0, last_radio_group = -1;
    for (int i = 0; i < t->count; i++) {
        const DLG_ITEM& it = t->items[i];
        if (it.style & WS_GROUP)
            group++;
        if (!(it.style & WS_TABSTOP))
            continue;
        bool radio = strcasecmp(it.cls, "BUTTON") == 0 && (it.style & 0x0F) == BS_AUTORADIOBUTTON;
        if (radio && last_radio_group == group)
            continue;
        if (radio)
            last_radio_group = group;
        stops.push_back(it.id);
    }
    int a = -1, b = -1;
    for (int i = 0; i < (int)stops.size(); i++) {
        if (stops[(size_t)i] == from)
            a = i;
        if (stops[(size_t)i] == to)
            b = i;
    }
    if (a < 0 || b < 0)
        return -1;
    return ((b - a) % (int)stops.size() + (int)stops.size()) % (int)stops.size();
}

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = harness::temp_dir();
        ASSERT_TRUE(start_x()) << err_;
        ASSERT_TRUE(jack_.start(&err_)) << err_;
    }
    void TearDown() override
    {
        kestro_.stop();
        sim_.stop();
        jack_.stop();
        wm_.stop();
        x_.stop();
    }

    // Xvfb picks a free display itself and writes its number to a pipe.
    bool start_x()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        bool ok = x_.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                            screen_ + "x24", "-nolisten", "tcp", "-noreset"},
                           {}, dir_ + "/xvfb.log", fds[1]);
        close(fds[1]);
        std::string number;
        char c;
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        for (int i = 0; ok && i < 200 && (number.empty() || number.back() != '\n');) {
            ssize_t n = read(fds[0], &c, 1);
            if (n == 1)
                number += c;
            else if (n == 0)
                break;
            else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                i++;
            }
        }
        close(fds[0]);
        if (!ok || number.empty() || number.back() != '\n') {
            err_ = "Xvfb did not start: " + read_text(dir_ + "/xvfb.log");
            return false;
        }
        display_ = ":" + number.substr(0, number.size() - 1);
        if (!wm_.start({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, dir_ + "/openbox.log"))
            return false;
        // The window manager is up when it has named itself on the root window.
        for (int i = 0; i < 100; i++) {
            if (x11({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") !=
                std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        err_ = "openbox did not start: " + read_text(dir_ + "/openbox.log");
        return false;
    }

    jackenv::run_result x11(const std::vector<std::string>& argv, int timeout_ms = 20000)
    {
        return jackenv::run(argv, {"DISPLAY=" + display_}, timeout_ms);
    }
    // Real key events (XTEST) to whatever window has the keyboard.
    void keys(const std::vector<std::string>& names)
    {
        std::vector<std::string> argv = {"xdotool", "key", "--clearmodifiers", "--delay", "30"};
        argv.insert(argv.end(), names.begin(), names.end());
        jackenv::run_result r = x11(argv);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // The window of kestro whose title matches, once it is shown.
    std::string window(const std::string& title_regex)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const long left = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                                  until - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return "";
            jackenv::run_result r =
                x11({"xdotool", "search", "--all", "--sync", "--onlyvisible", "--pid",
                     std::to_string(kestro_.pid()), "--name", title_regex},
                    (int)left);
            if (r.status == 0)
                return r.out.substr(0, r.out.find('\n'));
            if (!window_went_mid_search(r))
                return "";
        }
    }
    // A window that went while xdotool walked the window tree ends its search
    // with BadWindow; the search is then made again.
    static bool window_went_mid_search(const jackenv::run_result& r)
    {
        return r.err.find("BadWindow") != std::string::npos;
    }
    // Waits until the window manager has given that window the keyboard.
    bool active(const std::string& wid)
    {
        for (int i = 0; i < 100 && !wid.empty(); i++) {
            jackenv::run_result r = x11({"xdotool", "getactivewindow"});
            if (r.status == 0 && r.out.substr(0, r.out.find('\n')) == wid)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // A window's position and size on the screen.
    bool geometry(const std::string& wid, int* x, int* y, int* w, int* h)
    {
        jackenv::run_result r = x11({"xdotool", "getwindowgeometry", "--shell", wid});
        if (r.status != 0)
            return false;
        auto value = [&](const std::string& key) {
            size_t at = r.out.find(key + "=");
            return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + key.size() + 1);
        };
        *x = value("X"), *y = value("Y"), *w = value("WIDTH"), *h = value("HEIGHT");
        return *w > 0 && *h > 0;
    }
    bool gone(const std::string& title_regex)
    {
        for (int i = 0; i < 100; i++) {
            jackenv::run_result r = x11({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                         std::to_string(kestro_.pid()), "--name", title_regex});
            if (!window_went_mid_search(r) && (r.status != 0 || r.out.empty()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    static std::string diff(const Bytes& want, const Bytes& got)
    {
        std::string out = "sizes " + std::to_string(want.size()) + "/" + std::to_string(got.size());
        for (size_t i = 0, n = 0; i < want.size() && i < got.size() && n < 10; i++)
            if (want[i] != got[i] && ++n)
                out += " [" + std::to_string(i) + "] " + std::to_string(want[i]) +
                       "!=" + std::to_string(got[i]);
        return out;
    }
    bool memory_becomes(const Bytes& want, Bytes* mem)
    {
        return sim_.memory_becomes(want, mem, &err_, nullptr, 100);
    }
    // kestro beside its own KESTRO.CFG, over JACK to jvsim; its main window active.
    std::string start_kestro(const std::string& cfg)
    {
        std::filesystem::create_directories(dir_ + "/app");
        std::filesystem::copy_file(kestro_path(), dir_ + "/app/kestro");
        write_text(dir_ + "/app/KESTRO.CFG", cfg);
        if (!kestro_.start({dir_ + "/app/kestro", "--midi-api", "jack", "--midi-out", "jvsim",
                            "--midi-in", "jvsim"},
                           {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}, dir_ + "/kestro.log"))
            return "";
        std::string w = window("Roland JV Series Patch Editor");
        if (w.empty() || x11({"xdotool", "windowactivate", "--sync", w}).status != 0 || !active(w))
            return "";
        return w;
    }
    // The mouse moved to (x, y) of a window's client area; then clicked there.
    void mouse_at(const std::string& wid, int x, int y, bool click)
    {
        std::vector<std::string> argv = {"xdotool", "mousemove",       "--window",
                                         wid,       std::to_string(x), std::to_string(y)};
        if (click)
            argv.insert(argv.end(), {"click", "1"});
        jackenv::run_result r = x11(argv);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // The lines jvsim's --receipts file holds: one a message it received.
    size_t receipts()
    {
        std::string t = read_text(dir_ + "/receipts.txt");
        return (size_t)std::count(t.begin(), t.end(), '\n');
    }
    // jvsim has received nothing new for a few tenths of a second: what was
    // asked of it has stopped.
    bool receipts_settle(size_t* n)
    {
        size_t last = receipts();
        for (int i = 0, same = 0; i < 100; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            size_t now = receipts();
            same = now == last ? same + 1 : 0;
            last = now;
            if (same >= 3) {
                *n = now;
                return true;
            }
        }
        return false;
    }

    std::string screen_ = "1600x1200";  // Xvfb's screen, width x height
    std::string dir_, display_, err_;
    child x_, wm_, kestro_;
    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
};

TEST_F(Desktop, KeysAloneChooseTheUnitGetThePatchAndMoveAMixerBar)
{
    // jvsim answers as unit 18 only; kestro starts at unit 17 (beside it, its own KESTRO.CFG).
    Patch start = pattern("On a desktop", 117, 5);  // JV-1000 tones are 117 bytes
    start.common[18] = 40;                          // chorus level
    write_file(dir_ + "/start.syx", syx(0x11, start));
    ASSERT_TRUE(
        sim_.start({"--model", "JV-1000", "--unit", "18", "--patch", dir_ + "/start.syx"}, &err_))
        << err_;
    std::filesystem::create_directories(dir_ + "/app");
    std::filesystem::copy_file(kestro_path(), dir_ + "/app/kestro");
    write_text(dir_ + "/app/KESTRO.CFG", "UnitNumber 17\nJVType JV1000\nMIDIthru N\n");
    ASSERT_TRUE(kestro_.start(
        {dir_ + "/app/kestro", "--midi-api", "jack", "--midi-out", "jvsim", "--midi-in", "jvsim"},
        {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"}, dir_ + "/kestro.log"));
    std::string main_window = window("Roland JV Series Patch Editor");
    ASSERT_FALSE(main_window.empty()) << read_text(dir_ + "/kestro.log");
    ASSERT_EQ(x11({"xdotool", "windowactivate", "--sync", main_window}).status, 0);
    ASSERT_TRUE(active(main_window));

    // Edit > Select Unit Number: the focus is on unit 17; Right moves to 18; Enter.
    keys({"alt+e", "u"});
    ASSERT_TRUE(active(window("Unit Number")));
    keys({"Right", "Return"});
    ASSERT_TRUE(gone("Unit Number"));

    // File > Get Patch from JV goes to unit 18, which answers; Enter answers the box.
    keys({"alt+f", "g"});
    ASSERT_TRUE(active(window("RI Zazuv Udavar Message"))) << read_text(dir_ + "/kestro.log");
    keys({"Return"});
    ASSERT_TRUE(gone("RI Zazuv Udavar Message"));

    // Edit > Mixer: modal to the main window, as the window manager sees it.
    keys({"alt+e", "m"});
    std::string mixer = window("Patch.*Mixer");
    ASSERT_TRUE(active(mixer));
    jackenv::run_result props = x11({"xprop", "-id", mixer, "WM_TRANSIENT_FOR", "_NET_WM_STATE"});
    EXPECT_NE(props.out.find("WM_TRANSIENT_FOR(WINDOW): window id"), std::string::npos)
        << props.out;
    EXPECT_NE(props.out.find("_NET_WM_STATE_MODAL"), std::string::npos) << props.out;

    // A click on the blocked main window, where the mixer does not cover it,
    // leaves the mixer active.
    int mx, my, mw, mh, ox, oy, ow, oh;
    ASSERT_TRUE(geometry(mixer, &mx, &my, &mw, &mh));
    ASSERT_TRUE(geometry(main_window, &ox, &oy, &ow, &oh));
    bool clicked = false;
    for (int y = oy + 10; y < oy + oh && !clicked; y += 10)
        for (int x = ox + 10; x < ox + ow && !clicked; x += 10)
            if (x < mx || x >= mx + mw || y < my || y >= my + mh) {
                ASSERT_EQ(x11({"xdotool", "mousemove", std::to_string(x), std::to_string(y),
                               "click", "1"})
                              .status,
                          0);
                clicked = true;
            }
    if (clicked) {
        EXPECT_TRUE(active(mixer)) << "the click took the keyboard from the mixer";
    }

    // From the patch name, Tab to the chorus level bar; one step right is the
    // fetched value plus one (so the Get did reach unit 18).
    int tabs = tabs_between(720, 430);
    ASSERT_GT(tabs, 0);
    std::vector<std::string> tab_keys((size_t)tabs, "Tab");
    keys(tab_keys);
    keys({"Right"});
    Patch stepped = start;
    stepped.common[18] = 41;
    Bytes mem;
    EXPECT_TRUE(memory_becomes(syx(0x11, stepped), &mem)) << diff(syx(0x11, stepped), mem) << err_;
    // Home, Right, PageDown: 0, 1, 11.
    keys({"Home", "Right", "Next"});
    stepped.common[18] = 11;
    EXPECT_TRUE(memory_becomes(syx(0x11, stepped), &mem)) << diff(syx(0x11, stepped), mem) << err_;

    keys({"Escape"});
    EXPECT_TRUE(gone("Patch.*Mixer"));
}

// The six editors of tone 1 opened from the mixer with the keyboard, on
// screens of several sizes and font resolutions, as the window manager frames
// and places them: where the screen has room, the mixer and the six cover
// nothing; where it has not, they still lie wholly on the screen.
struct Screen {
    const char* name;
    const char* size;
    int dpi;
    bool room;
};
const Screen Screens[] = {
    {"S1600x1200at96dpi", "1600x1200", 96, true},
    {"S2400x1800at144dpi", "2400x1800", 144, true},
    {"S1024x768at96dpi", "1024x768", 96, false},
};

class DesktopScreen : public Desktop, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override
    {
        screen_ = GetParam().size;
        Desktop::SetUp();
    }
    // A window's frame as the window manager drew it, in screen pixels (from
    // xwininfo: xdotool's position of a framed window is off by the frame).
    bool frame(const std::string& wid, RECT* r)
    {
        jackenv::run_result info = x11({"xwininfo", "-id", wid});
        auto value = [&](const std::string& key) {
            size_t at = info.out.find(key + ":");
            return at == std::string::npos ? -1 : std::atoi(info.out.c_str() + at + key.size() + 1);
        };
        int x = value("Absolute upper-left X"), y = value("Absolute upper-left Y");
        int w = value("Width"), h = value("Height");
        if (info.status != 0 || w <= 0 || h <= 0)
            return false;
        int left = 0, right = 0, top = 0, bottom = 0;
        std::string ext = x11({"xprop", "-id", wid, "_NET_FRAME_EXTENTS"}).out;
        size_t at = ext.find('=');
        if (at != std::string::npos)
            std::sscanf(ext.c_str() + at + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
        *r = RECT{x - left, y - top, x + w + right, y + h + bottom};
        return true;
    }
};

bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string text_of(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

TEST_P(DesktopScreen, TheSixEditorsOfAToneCoverNothingWhereThereIsRoomAndStayOnTheScreen)
{
    std::filesystem::create_directories(dir_ + "/app");
    std::filesystem::copy_file(kestro_path(), dir_ + "/app/kestro");
    write_text(dir_ + "/app/KESTRO.CFG", "UnitNumber 17\nJVType JV1000\nMIDIthru N\n");
    std::vector<std::string> env = {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb",
                                    "XDG_STATE_HOME=" + dir_ + "/state"};
    if (GetParam().dpi != 96) {
        env.push_back("QT_FONT_DPI=" + std::to_string(GetParam().dpi));
        env.push_back("QT_ENABLE_HIGHDPI_SCALING=0");
    }
    ASSERT_TRUE(
        kestro_.start({dir_ + "/app/kestro", "--virtual=JV-1000"}, env, dir_ + "/kestro.log"));
    std::string main_window = window("Roland JV Series Patch Editor");
    ASSERT_FALSE(main_window.empty()) << read_text(dir_ + "/kestro.log");
    ASSERT_EQ(x11({"xdotool", "windowactivate", "--sync", main_window}).status, 0);
    ASSERT_TRUE(active(main_window));
    keys({"alt+e", "m"});
    std::string mixer = window("Patch.*Mixer");
    ASSERT_TRUE(active(mixer));

    int sw = 0, sh = 0;
    ASSERT_EQ(std::sscanf(GetParam().size, "%dx%d", &sw, &sh), 2);
    RECT mix;
    ASSERT_TRUE(frame(mixer, &mix));
    std::vector<RECT> seen{mix};
    // From the patch name, where the mixer opens, Tab to each edit button in
    // turn and press it; the mixer is given the keyboard back each time.
    int from = 720;
    for (int kind = 0; kind < N_EDITOR_KINDS; kind++) {
        int tabs = tabs_between(from, IDC_EDIT_FIRST + kind);
        ASSERT_GT(tabs, 0);
        keys(std::vector<std::string>((size_t)tabs, "Tab"));
        keys({"Return"});
        from = IDC_EDIT_FIRST + kind;
        std::string title = std::string("Tone 1, ") + Captions[kind];
        std::string pattern;  // the title as a regular expression
        for (char c : title)
            pattern += (c == '(' || c == ')') ? std::string("\\") + c : std::string(1, c);
        std::string ed = window(pattern);
        ASSERT_FALSE(ed.empty()) << Captions[kind];
        ASSERT_TRUE(active(ed)) << Captions[kind];
        RECT r;
        ASSERT_TRUE(frame(ed, &r));
        SCOPED_TRACE(std::string(Captions[kind]) + " at " + text_of(r));
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, sw);
        EXPECT_LE(r.bottom, sh);
        if (GetParam().room) {
            for (const RECT& other : seen)
                EXPECT_FALSE(overlap(r, other)) << "covers " << text_of(other);
        } else if (kind > 1) {
            // A cascade: each one the same step down and right of the one before.
            const RECT &a = seen[seen.size() - 2], &b = seen.back();
            EXPECT_GT(b.left - a.left, 0);
            EXPECT_EQ(r.left - b.left, b.left - a.left);
            EXPECT_EQ(r.top - b.top, b.top - a.top);
            EXPECT_EQ(r.top - b.top, r.left - b.left);
        }
        seen.push_back(r);
        ASSERT_EQ(x11({"xdotool", "windowactivate", "--sync", mixer}).status, 0);
        ASSERT_TRUE(active(mixer));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopScreen, ::testing::ValuesIn(Screens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return i.param.name; });

// The velocity sensitivity bar of the TVA editor (template "JVTVA", 280 x 246
// dialog units): (114, 94), 56 x 8; arrows a bar's thickness at each end.
struct BarOnScreen {
    double sx, sy;  // pixels per dialog unit
    int x(double du) const { return (int)((114 + du) * sx); }
    int y() const { return (int)((94 + 4) * sy); }
};

// While comparing, a click in a bar's trough brings the refusal box; Enter
// answers it. The bar must not run on by itself afterwards: back to the edits,
// one click on its right arrow is one step up from where it stood.
TEST_F(Desktop, AfterTheCompareRefusalBoxTheBarDoesNotRunOn)
{
    Patch start = pattern("Bar stays   ", 117, 3);
    start.tones[0][101] = 64;  // tone 1's velocity sensitivity: mid-bar
    write_file(dir_ + "/start.syx", syx(0x10, start));
    ASSERT_TRUE(
        sim_.start({"--model", "JV-1000", "--unit", "17", "--patch", dir_ + "/start.syx"}, &err_))
        << err_;
    ASSERT_FALSE(start_kestro("UnitNumber 17\nJVType JV1000\nMIDIthru N\n").empty())
        << read_text(dir_ + "/kestro.log");
    keys({"alt+f", "g"});
    ASSERT_TRUE(active(window("RI Zazuv Udavar Message"))) << read_text(dir_ + "/kestro.log");
    keys({"Return"});
    ASSERT_TRUE(gone("RI Zazuv Udavar Message"));

    // The mixer; Tab from the patch name to tone 1's TVA button, Space.
    keys({"alt+e", "m"});
    ASSERT_TRUE(active(window("Patch.*Mixer")));
    int tabs = tabs_between(720, IDC_EDIT_FIRST);
    ASSERT_GT(tabs, 0);
    keys(std::vector<std::string>((size_t)tabs, "Tab"));
    keys({"space"});
    std::string tva = window("Tone 1, Volume");
    ASSERT_FALSE(tva.empty());
    ASSERT_EQ(x11({"xdotool", "windowactivate", "--sync", tva}).status, 0);
    ASSERT_TRUE(active(tva));
    int wx, wy, ww, wh;
    ASSERT_TRUE(geometry(tva, &wx, &wy, &ww, &wh));
    const BarOnScreen bar{ww / 280.0, wh / 246.0};

    keys({"ctrl+k"});                         // comparing
    mouse_at(tva, bar.x(42), bar.y(), true);  // the trough right of the thumb
    ASSERT_TRUE(active(window("RI Zazuv Udavar Message")));
    keys({"Return"});
    ASSERT_TRUE(gone("RI Zazuv Udavar Message"));
    mouse_at(tva, 4, 4, false);  // away from the bar
    ASSERT_TRUE(active(tva));
    keys({"ctrl+k"});  // back to the edits

    // A bar left repeating steps twenty times a second: a second of the user
    // looking at the window would have moved it ten pages. It stays.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Bytes mem;
    EXPECT_TRUE(memory_becomes(syx(0x10, start), &mem)) << diff(syx(0x10, start), mem) << err_;
    for (int v : {65, 66}) {
        SCOPED_TRACE(v);
        mouse_at(tva, bar.x(52), bar.y(), true);  // the right arrow
        Patch want = start;
        want.tones[0][101] = (uint8_t)v;
        EXPECT_TRUE(memory_becomes(syx(0x10, want), &mem)) << diff(syx(0x10, want), mem) << err_;
    }
}

// While Get Bank runs, Escape and the window manager's close (the close box,
// Alt+F4) cancel it and the Library window stays, still taking keys; with no
// transfer running, Escape closes it.
TEST_F(Desktop, EscapeAndTheCloseBoxCancelGetBankAndTheLibraryStays)
{
    ASSERT_TRUE(sim_.start(
        {"--model", "JV-880", "--unit", "17", "--receipts", dir_ + "/receipts.txt"}, &err_))
        << err_;
    ASSERT_FALSE(start_kestro("UnitNumber 17\nJVType JV880\nMIDIthru N\n").empty())
        << read_text(dir_ + "/kestro.log");
    keys({"alt+e", "l"});
    std::string lib = window("^Library$");
    ASSERT_TRUE(active(lib));
    for (const char* close : {"Escape", "alt+F4"}) {
        SCOPED_TRACE(close);
        size_t before = 0;
        ASSERT_TRUE(receipts_settle(&before));
        keys({"alt+g"});  // Get Bank: 128 patches, five requests each
        for (int i = 0; i < 200 && receipts() < before + 10; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GE(receipts(), before + 10) << "Get Bank did not start";
        keys({close});
        size_t after = 0;
        ASSERT_TRUE(receipts_settle(&after));
        EXPECT_LT(after - before, 5u * 128u / 2u) << "the transfer ran on";
        EXPECT_TRUE(active(lib)) << "the Library window went";
    }
    keys({"Escape"});
    EXPECT_TRUE(gone("^Library$"));
}
}  // namespace
