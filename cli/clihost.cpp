// clihost.cpp — the platform and the program's services without a window on
// screen: a hidden main window that receives what the callbacks post, and a
// user hook that turns every box into a line on standard error.
#include "cli/clihost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/appglobals.h"
#include "app/mmtimer.h"
#include "appcmd/appmsg.h"
#include "config/cfgfile.h"
#include "config/cfgports.h"
#include "jv/jverror.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "midipost/midipost.h"
#include "platform/portchoice.h"
#include "platform/userhook.h"
#include "settings/settings.h"

namespace {

const char kClassName[] = "KestroCli";
const UINT WMU_DEADLINE = WM_USER + 40;
const WORD kTimerPeriodMs = 5;

bool Timer_started = false;
bool Midi_opened = false;

// The wait that a deadline message belongs to; a late message of an earlier
// wait is ignored.
WPARAM Wait_serial = 0;
bool Deadline_passed = false;

int print_prompt(const USER_PROMPT* p, void*)
{
    if (p->kind != PROMPT_MESSAGEBOX)
        return 0;  // no file dialogs: the command line names the files
    std::fprintf(stderr, "%s\n", cli_one_line(p->text ? p->text : "").c_str());
    std::fflush(stderr);
    return IDOK;
}

void deadline_callback(UINT_PTR, UINT, DWORD_PTR serial, DWORD_PTR, DWORD_PTR)
{
    PostMessage(App_hwnd, WMU_DEADLINE, (WPARAM)serial, 0);
}

// The callbacks' messages are handled as the desktop's main window handles them.
LRESULT cli_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WMU_DEADLINE) {
        if (wp == Wait_serial)
            Deadline_passed = true;
        return 0;
    }
    if (app_message(hwnd, msg, wp, lp))
        return 0;
    return DefWindowProc(hwnd, msg, wp, lp);
}

// szAppDir: the executable's folder, where kestro keeps KESTRO.CFG too.
void find_app_dir(HINSTANCE inst)
{
    DWORD n = GetModuleFileName(inst, szAppDir, APP_DIR_SIZE);
    if (n == 0 || n >= APP_DIR_SIZE) {
        std::snprintf(szAppDir, APP_DIR_SIZE, ".");
        return;
    }
    szAppDir[n] = '\0';
    char* slash = std::strrchr(szAppDir, '/');
    if (slash)
        *slash = '\0';
    else
        std::snprintf(szAppDir, APP_DIR_SIZE, ".");
}

}  // namespace

std::string cli_one_line(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        if (c == '\r' || c == '\n' || c == '\t')
            out += ' ';
        else if (c < 32 || c == 127)
            out += '?';
        else
            out += (char)c;
    }
    return out;
}

BOOL cli_host_start(int argc, char** argv)
{
    // No window is ever shown; without a display Qt must not look for one.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Standard error carries the program's messages, one a line: Qt's remarks
    // about windows that are never shown would only be in the way.
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    // Qt gets the program's name only: the rest of the line is ours.
    (void)argc;
    static char fallback[] = "kestro-cli";
    static char* qt_argv[2] = {fallback, nullptr};
    if (argv && argv[0])
        qt_argv[0] = argv[0];
    HINSTANCE inst = PlatformInit(1, qt_argv, nullptr);
    SetUserHook(print_prompt, nullptr);
    // A line is gone the moment it is printed, so what a stream of stray input
    // raises would be a line each: the first of a kind stays "open" for the
    // whole command instead, and the rest are counted (cli_host_stop says how many).
    stream_boxes_hold(TRUE);
    AppHInstance = inst;
    find_app_dir(inst);

    WNDCLASS wc = {};
    wc.lpfnWndProc = cli_wndproc;
    wc.hInstance = inst;
    wc.lpszClassName = kClassName;
    if (!RegisterClass(&wc))
        return FALSE;
    App_hwnd = CreateWindow(kClassName, "kestro-cli", 0, 0, 0, 10, 10, 0, 0, inst, nullptr);
    return App_hwnd != 0;
}

void cli_host_configure(int unit)
{
    configure();  // a missing file leaves the defaults
    if (unit >= 17 && unit <= 32)
        cDeviceID = (signed char)(unit - 1);
}

BOOL cli_host_open_midi(const MIDI_SETTINGS& midi)
{
    // The ports KESTRO.CFG remembers, where the command line and environment chose none.
    MIDI_SETTINGS s = midi;
    PortApplyRemembered(&s, Cfg_midi_api, Cfg_midi_out, remembered_inputs());
    MidiSelectDriver(s);
    init_mmtimer(kTimerPeriodMs);
    Timer_started = true;
    Midi_opened = true;
    int rc = initmidi();
    for (const std::string& name : MidiMissingPorts()) {
        std::snprintf(Str, STR_SIZE, "MIDI port not found: %s", name.c_str());
        windmsg(App_hwnd, Str);
    }
    return rc == 0;
}

BOOL cli_host_pump_until(bool (*done)(), unsigned limit_ms, void (*before_each)())
{
    Deadline_passed = false;
    ++Wait_serial;
    UINT_PTR timer = timeSetEvent(limit_ms, 10, deadline_callback, Wait_serial, TIME_ONESHOT);
    MSG msg = {};
    bool quit = false;
    while (!done() && !Deadline_passed) {
        if (GetMessage(&msg, 0, 0, 0) <= 0) {
            quit = true;
            break;
        }
        if (before_each)
            before_each();
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (timer)
        timeKillEvent(timer);
    return !quit && done();
}

unsigned long cli_host_outputs_done() { return Outputs_done; }

void cli_host_stop()
{
    if (Midi_opened)
        endmidi();
    if (Timer_started)
        end_mmtimer();
    Midi_opened = Timer_started = false;
    // No input comes any more: the counts of the stray lines are final.
    stream_boxes_release();
    if (App_hwnd && IsWindow(App_hwnd))
        DestroyWindow(App_hwnd);
    App_hwnd = 0;
    SetUserHook(nullptr, nullptr);
}

BOOL cli_host_open(int argc, char** argv, int unit, const MIDI_SETTINGS& midi)
{
    if (!cli_host_start(argc, argv)) {
        cli_say("the hidden main window could not be created");
        cli_host_stop();
        return FALSE;
    }
    cli_host_configure(unit);
    if (!cli_host_open_midi(midi)) {
        cli_host_stop();
        return FALSE;
    }
    return TRUE;
}

void cli_tell(const std::string& text)
{
    std::fprintf(stderr, "%s\n", cli_one_line(text.c_str()).c_str());
}

void cli_say(const std::string& text)
{
    std::fprintf(stderr, "kestro-cli: %s\n", cli_one_line(text.c_str()).c_str());
}
