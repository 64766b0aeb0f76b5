// support.cpp — the fuzz targets' start-up: platform, capture driver, a main
// window with the program's handling of the private messages, timer and MIDI.
#include "support.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/mmtimer.h"
#include "appcmd/appmsg.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "midipost/midipost.h"
#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/userhook.h"
#include "platform/win.h"
#include "settings/settings.h"
#include "support/settle.h"

namespace fz {

namespace {

std::string Dir;
std::vector<std::string> Boxes;

// Boxes are answered OK, file dialogs cancelled; nothing is ever shown.
int hook(const USER_PROMPT* p, void*)
{
    if (p->kind == PROMPT_MESSAGEBOX) {
        // Bounded: a target that shows boxes without taking them must not grow.
        if (Boxes.size() < 1000)
            Boxes.push_back(p->text ? p->text : "");
        return IDOK;
    }
    return 0;
}

// The main window's handling of what the callback library posts; the menu
// commands are not needed here.
LRESULT fuzz_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (app_message(hwnd, msg, wp, lp))
        return 0;
    return DefWindowProc(hwnd, msg, wp, lp);
}

const RESOURCE_DIRECTORY No_resources = {nullptr, 0, nullptr, 0, nullptr, 0};

// The MIDI devices and their buffers go back before the process ends, so the
// leak check at exit sees only what the program really lost.
void shut_down()
{
    endmidi();
    end_mmtimer();
    DestroyWindow(App_hwnd);
    App_hwnd = 0;
}

void remove_dir()
{
    if (!Dir.empty()) {
        std::string cmd = "rm -rf '" + Dir + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "fuzz: could not remove %s\n", Dir.c_str());
    }
}

}  // namespace

void start()
{
    static bool started = false;
    if (started)
        return;
    started = true;

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char arg0[] = "kestro-fuzz";
    static char* argv[] = {arg0, nullptr};
    HINSTANCE inst = PlatformInit(1, argv, &No_resources);
    SetUserHook(hook, nullptr);
    CaptureReset(1);
    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_CAPTURE;
    MidiSelectDriver(s);

    char tmpl[] = "/tmp/kestro-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        std::abort();
    }
    Dir = tmpl;
    std::atexit(remove_dir);
    std::snprintf(szAppDir, APP_DIR_SIZE, "%s", Dir.c_str());

    WNDCLASS wc = {};
    wc.lpfnWndProc = fuzz_wndproc;
    wc.hInstance = inst;
    wc.lpszClassName = "KestroFuzz";
    RegisterClass(&wc);
    AppHInstance = inst;
    App_hwnd = CreateWindow("KestroFuzz", "kestro fuzz", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, inst, nullptr);
    if (!App_hwnd) {
        std::fprintf(stderr, "fuzz: no main window\n");
        std::abort();
    }
    init_mmtimer(5);
    if (initmidi() != 0) {
        std::fprintf(stderr, "fuzz: initmidi failed\n");
        std::abort();
    }
    std::atexit(shut_down);
    take_boxes();
}

const std::string& dir() { return Dir; }

std::vector<std::string> take_boxes()
{
    std::vector<std::string> v;
    v.swap(Boxes);
    return v;
}

void drain() { settle_loop(); }

}  // namespace fz
