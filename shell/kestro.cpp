// kestro.cpp — WINMAIN's start-up and loop, and the main window with its menu.
#include "shell/kestro.h"

#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/filedlg.h"
#include "app/keepsound.h"
#include "app/lastxfer.h"
#include "app/mmtimer.h"
#include "appcmd/appmsg.h"
#include "appcmd/patchfile.h"
#include "config/cfgfile.h"
#include "config/cfgports.h"
#include "config/jvabout.h"
#include "config/jvconfig.h"
#include "config/jvports.h"
#include "config/selunit.h"
#include "editors/comfort.h"
#include "editors/explore.h"
#include "editors/jvarchive.h"
#include "editors/jvlib.h"
#include "editors/jvmix.h"
#include "editors/jvperf.h"
#include "editors/jvrhythm.h"
#include "editors/jvsystem.h"
#include "editors/partedit.h"
#include "jv/jvdiskio.h"
#include "jv/jvheard.h"
#include "jv/jvmem.h"
#include "jv/jvreader.h"
#include "jv/jvsysex.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "midipost/midipost.h"
#include "platform/mididrv.h"
#include "platform/portchoice.h"
#include "platform/shellapi.h"
#include "shell/lights.h"
#include "shell/mainstat.h"

#define CLASS_NAME "Kestro"
#define MAIN_TITLE "Roland JV Series Patch Editor"
#define TIMER_PERIOD_MS 5

long Last_short_errors = 0;
long Last_long_errors = 0;

// ---------------------------------------------------------------- start-up
int JvAppInit(HINSTANCE inst, const char* class_name)
{
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = inst;
    wc.hIcon = LoadIcon(inst, "Kestr");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = class_name;  // the menu "KESTRO"; names match without regard to case
    wc.lpszClassName = class_name;
    return RegisterClass(&wc) ? 1 : 0;
}

void module_dir(char* path)
{
    char* slash = std::strrchr(path, '/');
    if (slash)
        *slash = '\0';
    else
        std::strcpy(path, ".");  // a bare name lives in the working directory
}

// szAppDir becomes the executable's folder, so that szAppDir + "/" + name is a
// file beside it.
static void find_app_dir(HINSTANCE inst)
{
    DWORD n = GetModuleFileName(inst, szAppDir, APP_DIR_SIZE);
    if (n == 0) {
        // No path to be had: the working directory is the best guess.
        std::snprintf(szAppDir, APP_DIR_SIZE, ".");
        return;
    }
    szAppDir[n < APP_DIR_SIZE ? n : APP_DIR_SIZE - 1] = '\0';
    module_dir(szAppDir);
}

// The ports KESTRO.CFG remembers, where the command line and environment chose none.
static void use_remembered_ports()
{
    MIDI_SETTINGS s = MidiCurrentSettings();
    PortApplyRemembered(&s, Cfg_midi_api, Cfg_midi_out, remembered_inputs());
    MidiSelectDriver(s);
}

// A remembered port that is not there is told once; the program runs on without it.
static void tell_missing_ports()
{
    for (const std::string& name : MidiMissingPorts()) {
        std::snprintf(Str, STR_SIZE, "MIDI port not found: %s", name.c_str());
        windmsg(App_hwnd, Str);
    }
}

static void status_refresh(HWND hwnd);

BOOL kestro_start(HINSTANCE inst, HINSTANCE prev, int show)
{
    if (!prev && !JvAppInit(inst, CLASS_NAME))
        return FALSE;
    AppHInstance = inst;
    find_app_dir(inst);

    App_hwnd = CreateWindow(CLASS_NAME, MAIN_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, inst, nullptr);
    if (!App_hwnd) {
        // Without its window nothing could ever end the loop.
        windmsg(0, "The main window could not be created.");
        return FALSE;
    }

    // The configuration file is read here, before the window is shown, so that
    // complaints (say, about a wave-name list it could not load) are seen first.
    configure();  // a missing file leaves the defaults
    set_sound_keeper(archive_keeper());
    DragAcceptFiles(App_hwnd, TRUE);
    forget_transfers();
    instrument_forget();

    // The shortcuts the Edit menu shows work in the main window too.
    SetWindowAccelerators(App_hwnd, comfort_accelerators());
    ShowWindow(App_hwnd, show);
    UpdateWindow(App_hwnd);
    init_mmtimer(TIMER_PERIOD_MS);
    use_remembered_ports();
    // A port in use that goes or comes back changes the instrument's line at once.
    MidiSetPortNotify(App_hwnd, WMU_PORTS_CHANGED);
    initmidi();  // reports its own failures; the program runs on without MIDI
    tell_missing_ports();
    status_refresh(App_hwnd);  // the ports are open now: the lines say so
    return TRUE;
}

int kestro_loop()
{
    MSG msg = {};
    while (GetMessage(&msg, 0, 0, 0) > 0) {
        if (!chk_modeless(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return (int)msg.wParam;
}

void kestro_shutdown()
{
    MidiSetPortNotify(0, 0);  // the window goes
    endmidi();
    end_mmtimer();
}

int WINMAIN(HINSTANCE inst, HINSTANCE prev, LPSTR cmdline, int show)
{
    (void)cmdline;
    if (!kestro_start(inst, prev, show))
        return 0;
    int code = kestro_loop();
    kestro_shutdown();
    return code;
}

// ---------------------------------------------------------------- commands
// Sends the whole patch; TRUE when every message of it got to the MIDI output
// (the failures have been reported one by one already).
static BOOL send_whole_patch() { return send_patch_checked(&Default_patch) == 0; }

// Read Patch; a file dropped on the window is read as the one chosen.
static void cmd_read_patch(HWND hwnd, const char* dropped = nullptr)
{
    if (Mixer_entered && MessageBox(hwnd, "This will overwrite the current patch",
                                    "Possible Patch Loss", MB_OKCANCEL) != IDOK)
        return;
    // The edits count as gone only once a file has really replaced them.
    history_patch_begin("Read Patch");
    int rc = dropped ? read_SYX_patch_file(hwnd, dropped, &Default_patch)
                     : read_one_SYX_patch(hwnd, &Default_patch);
    // The patch read is the temporary patch's again, even if a part's was edited.
    if (rc == 0)
        set_edited_part(0);
    history_patch_end(rc == 0);
    if (rc != 0)
        return;
    Mixer_entered = 0;
    if (send_whole_patch())
        windmsg(hwnd, "Patch file read and copied into JV");
    else
        windmsg(hwnd, "Patch file read, but not copied into JV");
}

static void cmd_midi_errors(HWND hwnd)
{
    long shorts = N_midi_short_errors - Last_short_errors;
    long longs = N_midi_long_errors - Last_long_errors;
    std::snprintf(Str, STR_SIZE, "MIDI errors (incremental): %ld, %ld", shorts, longs);
    Last_short_errors = N_midi_short_errors;
    Last_long_errors = N_midi_long_errors;
    windmsg(hwnd, Str);
}

static void run_config_dialog(HWND hwnd, UINT id);
static void run_mixer(HWND hwnd);
static void run_ports_dialog(HWND hwnd);

// The box a Put, Read or Write ended with is the main window's last transfer.
static BOOL do_command(HWND hwnd, UINT id);

static BOOL run_command(HWND hwnd, UINT id)
{
    unsigned long boxes = Windmsg_count;
    BOOL known = do_command(hwnd, id);
    if ((id == IDM_PUT || id == IDM_READ || id == IDM_WRITE) && Windmsg_count != boxes)
        note_transfer(windmsg_last());
    // A command may change what the window says: ports, unit, model, "edited".
    if (known && IsWindow(hwnd))
        InvalidateRect(hwnd, nullptr, TRUE);
    return known;
}

// Returns FALSE for a number that is not one of the menu's commands.
static BOOL do_command(HWND hwnd, UINT id)
{
    switch (id) {
    case IDM_GET:
        if (Voice_state == S_INACTIVE)
            history_patch_begin("Get Patch");
        get_patch_of_part(0);
        break;
    case IDM_UNDO:
        history_undo(hwnd);
        break;
    case IDM_REDO:
        history_redo(hwnd);
        break;
    case IDM_COMPARE:
        compare_toggle(hwnd);
        break;
    case IDM_PUT:
        if (send_whole_patch())
            windmsg(App_hwnd, "Patch sent to JV");
        break;
    case IDM_WRITE: {
        // A save that failed leaves the edits unsaved, so the warning stays armed.
        // A part's patch is filed as any patch is: at the temporary patch.
        patchref filed;
        temporary_patch_ref(&filed);
        if (save_one_patch_SYX(hwnd, &filed) == 0)
            Mixer_entered = 0;
        break;
    }
    case IDM_READ:
        cmd_read_patch(hwnd);
        break;
    case IDM_MIXER:
        run_mixer(hwnd);
        break;
    case IDM_LIBRARY:
        library_open(hwnd);
        break;
    case IDM_EXPLORE:
        explore_open(hwnd);
        break;
    case IDM_ARCHIVE:
        archive_window_open(hwnd);
        break;
    case IDM_PERFORMANCE:
        perf_open(hwnd);
        break;
    case IDM_RHYTHM:
        rhythm_open(hwnd);
        break;
    case IDM_SYSTEM:
        system_open(hwnd);
        break;
    case IDM_ABOUT:
    case IDM_SELUNIT:
    case IDM_CONFIG:
        run_config_dialog(hwnd, id);
        break;
    case IDM_EXIT:
        DestroyWindow(hwnd);
        break;
    case IDM_MIDIERRORS:
        cmd_midi_errors(hwnd);
        break;
    case IDM_XFERTIMES:
        log_transfers();
        break;
    case IDM_PORTS:
        run_ports_dialog(hwnd);
        break;
    default:
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- main window
// Kept for the window's lifetime: the instance its dialogs are made from, and
// the mixer, About and unit-number procedure instances, made at creation and
// freed at destruction in that order.
static HINSTANCE hInst = 0;
static DLGPROC lpfnMixer = nullptr;
static DLGPROC lpfnAbout = nullptr;
static DLGPROC lpfnSelUnit = nullptr;

// The About and unit-number dialogs run with the window's instances; the
// configuration dialog's instance lives only while it is open.
static void run_config_dialog(HWND hwnd, UINT id)
{
    if (id == IDM_ABOUT) {
        DialogBox(hInst, "JVabout", hwnd, lpfnAbout);
    } else if (id == IDM_SELUNIT) {
        DialogBox(hInst, "SelUnit", hwnd, lpfnSelUnit);
    } else {
        DLGPROC proc = MakeProcInstance(JVCONFIGDLGPROC, hInst);
        DialogBox(hInst, "JVConfig", hwnd, proc);
        FreeProcInstance(proc);
    }
}

// Its procedure instance lives only while it is open, as the configuration dialog's.
static void run_ports_dialog(HWND hwnd)
{
    DLGPROC proc = MakeProcInstance(MIDIPORTSDLGPROC, hInst);
    DialogBox(hInst, "MidiPorts", hwnd, proc);
    FreeProcInstance(proc);
}

// The mixer may have changed what the window shows: repaint it when it ends.
static void run_mixer(HWND hwnd)
{
    if (run_patch_mixer(hwnd, lpfnMixer))
        InvalidateRect(hwnd, nullptr, TRUE);
}

// The client area says where things stand: one line of plain text each, in
// the window's font, on the white class background; the output and input
// lights stand before the first two lines.
static std::vector<std::string> Shown_lines;  // as the last whole paint drew them

static void paint_light(HDC hdc, int x, int y, int d, BOOL lit)
{
    HBRUSH fill = CreateSolidBrush(lit ? RGB(0, 200, 0) : RGB(215, 215, 215));
    HPEN edge = CreatePen(PS_SOLID, 1, lit ? RGB(0, 110, 0) : RGB(150, 150, 150));
    HGDIOBJ old_brush = SelectObject(hdc, fill);
    HGDIOBJ old_pen = SelectObject(hdc, edge);
    Ellipse(hdc, x, y, x + d, y + d);
    SelectObject(hdc, old_brush);
    SelectObject(hdc, old_pen);
    DeleteObject(fill);
    DeleteObject(edge);
}

static void paint_status(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    int step = tm.tmHeight + tm.tmExternalLeading;
    int margin = tm.tmAveCharWidth;
    int d = tm.tmHeight * 2 / 3;
    int x = 2 * margin + d;
    int y = step / 2;
    SetBkMode(hdc, TRANSPARENT);
    std::vector<std::string> lines = main_window_lines();
    static const int Light_of_line[2] = {LIGHT_OUT, LIGHT_IN};
    RECT lights = {margin - 1, y, margin + d + 1, y};
    for (size_t i = 0; i < lines.size(); i++) {
        if (i < 2) {
            paint_light(hdc, margin, y + (tm.tmHeight - d) / 2, d, light_lit(Light_of_line[i]));
            lights.bottom = y + step;
        }
        TextOut(hdc, x, y, lines[i].c_str(), (int)lines[i].size());
        y += step;
    }
    EndPaint(hwnd, &ps);
    lights_painted_at(lights);
    RECT client;
    GetClientRect(hwnd, &client);
    if (ps.rcPaint.left <= 0 && ps.rcPaint.top <= 0 && ps.rcPaint.right >= client.right &&
        ps.rcPaint.bottom >= client.bottom)
        Shown_lines = lines;
}

// Whatever changed what the lines say (a port opened, a reply, a transfer's
// end, a setting) has them painted anew.
static void status_refresh(HWND hwnd)
{
    if (IsWindow(hwnd) && main_window_lines() != Shown_lines)
        InvalidateRect(hwnd, nullptr, TRUE);
}

static void output_told() { lights_activity(LIGHT_OUT); }

// A file dropped on the window: a file of one patch is read as Read Patch reads
// it (and sent); any other (a bank, a whole instrument) goes into the
// Library's lists, nothing sent. Of several files the first is taken.
static void files_dropped(HWND hwnd, HDROP drop)
{
    char path[CHOSEN_FILE_SIZE] = "";
    const bool one = DragQueryFile(drop, 0, nullptr, 0) < sizeof path &&
                     DragQueryFile(drop, 0, path, sizeof path) > 0;
    DragFinish(drop);
    if (!one)
        return;
    static reader_result r;
    const bool patch =
        read_sound_file(path, &r) == 0 && r.sounds.size() == 1 && r.sounds[0].kind == KIND_PATCH;
    if (patch) {
        unsigned long boxes = Windmsg_count;
        cmd_read_patch(hwnd, path);
        if (Windmsg_count != boxes)
            note_transfer(windmsg_last());
        InvalidateRect(hwnd, nullptr, TRUE);
    } else {
        library_read_file(hwnd, path);
    }
}

LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CREATE:
        hInst = ((LPCREATESTRUCT)lp)->hInstance;
        lights_attach(hwnd);
        Shown_lines.clear();
        Midi_out_listener = output_told;
        lpfnMixer = MakeProcInstance(JVMIXDLGPROC, hInst);
        lpfnAbout = MakeProcInstance(JVABOUTDLGPROC, hInst);
        lpfnSelUnit = MakeProcInstance(SELUNITDLGPROC, hInst);
        return 0;

    case WM_DESTROY:
        for (DLGPROC* p : {&lpfnMixer, &lpfnAbout, &lpfnSelUnit}) {
            if (*p)
                FreeProcInstance(*p);
            *p = nullptr;
        }
        lights_attach(0);
        if (Midi_out_listener == output_told)
            Midi_out_listener = nullptr;
        PostQuitMessage(0);
        return 0;

    case WM_PAINT:
        paint_status(hwnd);
        return 0;

    case WM_DROPFILES:
        files_dropped(hwnd, (HDROP)wp);
        status_refresh(hwnd);
        return 0;

    case WM_COMMAND:
        if (run_command(hwnd, LOWORD(wp))) {
            status_refresh(hwnd);
            return 0;
        }
        break;
    }
    if (msg == WMU_MIDI_INPUT)
        lights_activity(LIGHT_IN);
    if (msg == WMU_PORTS_CHANGED) {
        status_refresh(hwnd);
        return 0;
    }
    if (app_message(hwnd, msg, wp, lp)) {
        status_refresh(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}
