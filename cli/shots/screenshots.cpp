// screenshots.cpp — `make screenshots`: starts kestro offscreen on the built-in
// instrument, fetches its patch, and renders the main window, the mixer, the six
// tone editors of tone 1, the three configuration dialogs, the MIDI Ports
// dialog, the Library, Explore, Performance, Rhythm Set, System and Archive windows
// to PNG files, the way a user would reach them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "app/mmtimer.h"
#include "archive/archive.h"
#include "config/jvconfig.h"
#include "config/jvports.h"
#include "config/selunit.h"
#include "editors/explore.h"
#include "editors/jvarchive.h"
#include "editors/jvlib.h"
#include "editors/jvmix.h"
#include "editors/jvperf.h"
#include "editors/jvrhythm.h"
#include "editors/jvsystem.h"
#include "editors/seldlg.h"
#include "jv/jvarea.h"
#include "jv/jvbank.h"
#include "jv/jvreader.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/capture.h"
#include "platform/commctrl.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"
#include "platform/userhook.h"
#include "resources/archiveids.h"
#include "resources/exploreids.h"
#include "resources/resources.h"
#include "resources/rhythmids.h"
#include "resources/systemids.h"
#include "settings/settings.h"
#include "shell/builtin.h"
#include "shell/kestro.h"

namespace {

std::string Out_dir;
std::string Suffix;  // added to every file name ("-144dpi")
int Failures = 0;
bool Mixer_done = false;
UINT_PTR Poll_id = 0;

// What the next modal dialog is rendered as, and the control that tells it is up.
const char* Modal_name = nullptr;
int Modal_probe = 0;
int Modal_close = IDCANCEL;  // the button that closes it unchanged, or Escape
bool Modal_done = false;

int answer_ok(const USER_PROMPT* p, void*)
{
    if (p->kind == PROMPT_MESSAGEBOX && p->text)
        std::fprintf(stderr, "box: %s\n", p->text);
    if (p->kind == PROMPT_MESSAGEBOX && (p->flags & MB_YESNO))
        return IDYES;  // the Performance window's question: yes, switch
    return p->kind == PROMPT_MESSAGEBOX ? IDOK : 0;
}

void pump(DWORD ms, bool (*done)() = nullptr)
{
    DWORD end = timeGetTime() + ms;
    MSG msg;
    while ((!done || !done()) && (int)(end - timeGetTime()) > 0) {
        if (UiWaitMessage(&msg, end - timeGetTime()) != 1)
            continue;
        if (!chk_modeless(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

// A data set for unit 17 at 00 08 a2 00.
void put_data_set(std::vector<unsigned char>* out, unsigned char a2,
                  const std::vector<unsigned char>& data)
{
    const size_t at = out->size();
    const unsigned char head[] = {0xF0, 0x41, 0x10, 0x46, 0x12, 0x00, 0x08, a2, 0x00};
    out->insert(out->end(), head, head + sizeof head);
    out->insert(out->end(), data.begin(), data.end());
    unsigned sum = 0;
    for (size_t i = at + 5; i < out->size(); ++i)
        sum += (*out)[i];
    out->push_back((unsigned char)((128 - sum % 128) % 128));
    out->push_back(0xF7);
}

// An archive of its own (never the user's), holding a few patches of each
// model as an owner's collection would, some tagged, one a favourite.
void fill_shot_archive(const std::string& dir)
{
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    struct shot_sound {
        const char* name;
        int tone;   // bytes
        int group;  // tone 1's wave group
        const char* origin;
        const char* tags;
    };
    const shot_sound sounds[] = {
        {"Fat Bass", 116, 0, "/home/ann/syx/basses.syx", "bass mono"},
        {"Choir Pad", 116, 1, "unit 17 internal I05, 2027-01-04", "pad"},
        {"Glass Bells", 117, 0, "/home/ann/syx/bells.mid", "bell"},
        {"Analog Pad 1", 117, 0, "/home/ann/syx/default.syx", ""},
        {"Piano 1", 115, 0, "/home/ann/jv80/pianos.syx", "piano"},
        {"Brass Sect", 115, 2, "/home/ann/jv80/brass.syx", "brass"},
        {"Sweep Lead", 116, 0, "/home/ann/syx/leads.syx", "lead"},
        {"Warm Strings", 116, 0, "/home/ann/syx/strings.syx", "pad strings"},
    };
    std::string notice, err;
    archive_db* db = archive_open(archive_chosen_path(""), &notice, &err);
    if (!db) {
        std::fprintf(stderr, "screenshots: no archive: %s\n", err.c_str());
        Failures++;
        return;
    }
    int n = 0;
    for (const shot_sound& s : sounds) {
        std::vector<unsigned char> bytes;
        std::vector<unsigned char> common(34);
        for (int i = 0; i < 34; ++i)
            common[i] = (unsigned char)((i * 7 + n * 13) % 100);
        const size_t len = std::strlen(s.name);
        for (size_t i = 0; i < 12; ++i)
            common[i] = (unsigned char)(i < len ? s.name[i] : ' ');
        put_data_set(&bytes, 0x20, common);
        for (int t = 0; t < 4; ++t) {
            std::vector<unsigned char> tone((size_t)s.tone);
            for (int i = 0; i < s.tone; ++i)
                tone[i] = (unsigned char)((i * 5 + t * 3 + n * 11) % 100);
            tone[0] = (unsigned char)(t == 0 ? s.group : 0);
            tone[3] = t == 0 ? 1 : 0;
            put_data_set(&bytes, (unsigned char)(0x28 + t), tone);
        }
        reader_result r;
        read_sound_bytes(bytes.data(), bytes.size(), &r);
        archive_counts c;
        archive_store(db, r, s.origin, "import", &c, &err);
        ++n;
    }
    std::vector<int64_t> ids;
    archive_ids(db, archive_query{}, &ids, &err);
    for (size_t i = 0; i < ids.size() && i < sizeof sounds / sizeof sounds[0]; ++i) {
        std::vector<std::string> tags;
        std::string t = sounds[i].tags;
        for (size_t at = 0; at < t.size();) {
            size_t end = t.find(' ', at);
            if (end == std::string::npos)
                end = t.size();
            tags.push_back(t.substr(at, end - at));
            at = end + 1;
        }
        archive_set_tags(db, ids[i], tags, &err);
    }
    if (!ids.empty())
        archive_set_favourite(db, ids[0], true, &err);
    archive_close(db);
}

void grab(HWND hwnd, const char* name)
{
    std::string path = Out_dir + "/" + name + Suffix + ".png";
    if (IsWindow(hwnd) && UiGrab(hwnd, path.c_str())) {
        std::printf("%s\n", path.c_str());
    } else {
        std::fprintf(stderr, "screenshots: could not render %s\n", path.c_str());
        Failures++;
    }
}

// The mixer with the six editors of tone 1 opened from it, where they open on
// the screen, as one picture of the screen.
void shoot_six_editors(HWND mixer)
{
    HWND shown[1 + N_EDITOR_KINDS] = {mixer};
    for (int kind = 0; kind < N_EDITOR_KINDS; kind++) {
        if (UiClick(mixer, IDC_EDIT_FIRST + kind))
            pump(200);
        shown[1 + kind] = Voice_dialogs[kind][0].hwnd;
    }
    std::string path = Out_dir + "/tone1-editors" + Suffix + ".png";
    if (UiGrabScreen(shown, 1 + N_EDITOR_KINDS, path.c_str())) {
        std::printf("%s\n", path.c_str());
    } else {
        std::fprintf(stderr, "screenshots: could not render %s\n", path.c_str());
        Failures++;
    }
    for (int kind = 1; kind <= N_EDITOR_KINDS; kind++)
        if (IsWindow(shown[kind]))
            UiClose(shown[kind]);
}

// Runs in the mixer's own loop (the timeout service is dispatched there): once
// the mixer is the active window, render it, open tone 1's TVA editor with the
// mixer's button, render that, and close both as the user would.
void in_mixer(DWORD_PTR)
{
    HWND dlg = GetActiveWindow();
    if (Mixer_done || !dlg || !GetDlgItem(dlg, IDC_MIX_LEVEL))
        return;
    Mixer_done = true;
    pump(200);
    grab(dlg, "mixer");
    static const char* const Names[N_EDITOR_KINDS] = {"tva", "tvf", "pitch", "lfo", "wave", "xpr"};
    for (int kind = 0; kind < N_EDITOR_KINDS; kind++) {
        HWND ed = 0;
        if (UiClick(dlg, IDC_EDIT_FIRST + kind)) {
            pump(200);
            ed = Voice_dialogs[kind][0].hwnd;
        }
        grab(ed, Names[kind]);
        if (IsWindow(ed))
            UiClose(ed);
    }
    shoot_six_editors(dlg);
    UiKey(dlg, VK_ESCAPE);
}

// The same for a configuration dialog, closed once rendered.
void in_modal(DWORD_PTR)
{
    HWND dlg = GetActiveWindow();
    if (Modal_done || !dlg || !GetDlgItem(dlg, Modal_probe))
        return;
    Modal_done = true;
    pump(200);
    grab(dlg, Modal_name);
    if (Modal_close == IDCANCEL)
        UiKey(dlg, VK_ESCAPE);
    else
        UiClick(dlg, Modal_close);
}

void render_modal(UINT command, const char* name, int probe, int close)
{
    Modal_name = name;
    Modal_probe = probe;
    Modal_close = close;
    Modal_done = false;
    UINT_PTR poll = timeoutSet(50, 5, in_modal, 0, 1);
    UiMenuCommand(App_hwnd, command);
    pump(5000, [] { return Modal_done; });
    pump(100);
    if (!Modal_done) {
        std::fprintf(stderr, "screenshots: %s did not open\n", name);
        Failures++;
    }
    if (poll)
        timeoutCancel(poll);
}

bool patch_fetched() { return Voice_state == S_INACTIVE; }
bool fetch_halfway() { return Voice_state >= 2 && Voice_state != S_INACTIVE; }

bool Comparing_done = false;

// In the mixer's loop while comparing: the mixer with its line, then closed.
void in_mixer_comparing(DWORD_PTR)
{
    HWND dlg = GetActiveWindow();
    if (Comparing_done || !dlg || !GetDlgItem(dlg, IDC_MIX_LEVEL))
        return;
    Comparing_done = true;
    pump(200);
    grab(dlg, "mixer-comparing");
    UiKey(dlg, VK_ESCAPE);
}

// The main window with both lights lit, halfway through a fetch; then, while
// comparing with the original, the main window and the mixer.
void shoot_lights_and_comparing()
{
    UiMenuCommand(App_hwnd, IDM_GET);
    pump(5000, fetch_halfway);
    grab(App_hwnd, "main-lights");
    pump(10000, patch_fetched);
    pump(300);

    UiMenuCommand(App_hwnd, IDM_COMPARE);
    pump(300);
    grab(App_hwnd, "main-comparing");
    Poll_id = timeoutSet(50, 5, in_mixer_comparing, 0, 1);
    UiMenuCommand(App_hwnd, IDM_MIXER);
    pump(10000, [] { return Comparing_done; });
    pump(100);
    if (Poll_id)
        timeoutCancel(Poll_id);
    if (!Comparing_done) {
        std::fprintf(stderr, "screenshots: the mixer did not open while comparing\n");
        Failures++;
    }
    UiMenuCommand(App_hwnd, IDM_COMPARE);
    pump(300);
}

bool Ports_done = false;

// In the MIDI Ports dialog's loop: render it with a port chosen, then cancel.
void in_ports(DWORD_PTR)
{
    HWND dlg = GetActiveWindow();
    if (Ports_done || !dlg || !GetDlgItem(dlg, IDC_PORTS_OUT))
        return;
    Ports_done = true;
    pump(200);
    grab(dlg, "ports");
    UiClick(dlg, IDCANCEL);
}

// The dialog on a system with a few instruments and a keyboard (the capture
// driver stands for it), as a user of the ALSA sequencer meets it.
void shoot_ports_dialog()
{
    endmidi();
    CaptureReset(0);  // the capture driver in use, so the settings below reach it
    MIDI_SETTINGS s;
    s.driver = MIDI_DRIVER_CAPTURE;
    s.api = "alsa";
    s.out_port = "JV-880";
    s.in_ports = {"JV-880", "Keystation"};
    MidiSelectDriver(s);
    CaptureSetPorts({"Midi Through:Midi Through Port-0 14:0", "UM-ONE:UM-ONE MIDI 1 24:0",
                     "JV-880:JV-880 MIDI 1 28:0", "Keystation 49:Keystation 49 MIDI 1 32:0"},
                    {"Midi Through:Midi Through Port-0 14:0", "UM-ONE:UM-ONE MIDI 1 24:0",
                     "JV-880:JV-880 MIDI 1 28:0"},
                    {"alsa", "jack"});
    initmidi();
    Poll_id = timeoutSet(50, 5, in_ports, 0, 1);
    UiMenuCommand(App_hwnd, IDM_PORTS);
    pump(10000, [] { return Ports_done; });
    pump(100);
    if (Poll_id)
        timeoutCancel(Poll_id);
    if (!Ports_done) {
        std::fprintf(stderr, "screenshots: the MIDI Ports dialog did not open\n");
        Failures++;
    }
}

// The Rhythm Set window once the set has come, note 38 chosen, with the pointer
// over note 40; the System window once the settings have come.
void shoot_area_windows()
{
    UiMenuCommand(App_hwnd, IDM_RHYTHM);
    pump(100);
    HWND r = rhythm_window();
    if (r) {
        pump(20000, [] {
            char line[128] = "";
            GetDlgItemText(rhythm_window(), IDC_RHY_STATUS, line, sizeof line);
            return std::string(line).rfind("Rhythm set got", 0) == 0;
        });
        HWND keys = GetDlgItem(r, IDC_RHY_KEYS);
        RECT rc;
        GetClientRect(keys, &rc);
        POINT p = rhythm_key_middle(38, rc.right, rc.bottom);
        UiMouse(keys, WM_LBUTTONDOWN, p.x, p.y);
        UiMouse(keys, WM_LBUTTONUP, p.x, p.y);
        p = rhythm_key_middle(40, rc.right, rc.bottom);
        UiMouse(keys, WM_MOUSEMOVE, p.x, p.y);
        pump(100);
    }
    grab(r, "rhythm");
    UiMenuCommand(App_hwnd, IDM_SYSTEM);
    pump(100);
    HWND sys = system_window();
    if (sys) {
        pump(20000, [] {
            char line[128] = "";
            GetDlgItemText(system_window(), IDC_SYS_STATUS, line, sizeof line);
            return std::string(line).rfind("System settings got", 0) == 0;
        });
        pump(100);
    }
    grab(sys, "system");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER [NAME-SUFFIX]\n", argv[0]);
        return 2;
    }
    MidiSetInstrument(&Builtin_instrument);
    Out_dir = argv[1];
    if (argc == 3)
        Suffix = argv[2];
    // KESTRO_SHOT_SCREEN=WIDTHxHEIGHT: the screen the windows are placed on.
    std::string platform = "offscreen";
    if (const char* size = std::getenv("KESTRO_SHOT_SCREEN")) {
        int w = 0, h = 0;
        std::string config = "/tmp/kestro-shot-screen-" + std::to_string(getpid()) + ".json";
        if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            if (FILE* f = std::fopen(config.c_str(), "w")) {
                std::fprintf(f,
                             "{ \"screens\": [ { \"name\": \"shot\", \"x\": 0, \"y\": 0, "
                             "\"width\": %d, \"height\": %d, \"logicalDpi\": 96 } ] }\n",
                             w, h);
                std::fclose(f);
                platform += ":configfile=" + config;
            }
        }
    }
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    HINSTANCE inst = PlatformInit(1, argv, &Kestro_resources);
    if (platform != "offscreen")
        std::remove(platform.substr(platform.find('=') + 1).c_str());  // read at start-up
    SetUserHook(answer_ok, nullptr);
    MIDI_SETTINGS midi;
    midi.driver = MIDI_DRIVER_VIRTUAL;
    midi.virtual_model = "JV-1000";
    MidiSelectDriver(midi);
    if (!kestro_start(inst, 0, SW_SHOWNORMAL))
        return 1;
    // Whatever KESTRO.CFG says: the built-in JV-1000 at unit 17, every control shown.
    JVType = JV1000;
    cDeviceID = 16;
    pump(300);

    UiMenuCommand(App_hwnd, IDM_GET);
    pump(50);
    pump(10000, patch_fetched);
    pump(100);
    grab(App_hwnd, "main");  // with its lines: ports, instrument, patch, last transfer

    Poll_id = timeoutSet(50, 5, in_mixer, 0, 1);
    UiMenuCommand(App_hwnd, IDM_MIXER);
    pump(10000, [] { return Mixer_done; });
    pump(100);
    if (!Mixer_done) {
        std::fprintf(stderr, "screenshots: the mixer did not open\n");
        Failures++;
    }
    if (Poll_id)
        timeoutCancel(Poll_id);
    shoot_lights_and_comparing();
    render_modal(IDM_CONFIG, "config", IDC_CFG_JV80, IDCANCEL);
    render_modal(IDM_SELUNIT, "selunit", IDC_UNIT_FIRST, IDOK);  // the unit stays 17
    render_modal(IDM_ABOUT, "about", IDOK, IDOK);
    shoot_ports_dialog();

    // The Library window after Get Bank (the built-in instrument has no card).
    UiMenuCommand(App_hwnd, IDM_LIBRARY);
    pump(100);
    HWND lib = library_window();
    if (lib && UiClick(lib, IDC_LIB_GETBANK)) {
        pump(60000, [] { return bank_status() != BANK_RUNNING; });
        pump(200);
        UiListClick(lib, IDC_LIB_INTERNAL, 16);
        pump(100);
    }
    grab(lib, "library");

    // The Explore window after a randomize with a typed seed.
    UiMenuCommand(App_hwnd, IDM_EXPLORE);
    pump(100);
    HWND x = explore_window();
    if (x) {
        UiScroll(x, IDC_EXP_AMOUNT, SB_THUMBTRACK, 40);
        UiType(x, IDC_EXP_SEED, "2027");
        UiType(x, IDC_EXP_KEEP, "tone1:74 common:18");
        UiClick(x, IDC_EXP_RANDOMIZE);
        pump(300);
    }
    grab(x, "explore");
    if (x)
        DestroyWindow(x);

    // The Archive window over a small collection, one entry chosen.
    char dir[] = "/tmp/kestro-shots-XXXXXX";
    if (mkdtemp(dir)) {
        fill_shot_archive(dir);
        UiMenuCommand(App_hwnd, IDM_ARCHIVE);
        pump(100);
        HWND a = archive_window();
        if (a) {
            UiListViewClick(a, IDC_ARC_LIST, 1, 0);
            pump(100);
        }
        grab(a, "archive");
        if (a)
            DestroyWindow(a);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The Performance window on a JV-80 (with its keyboard zones), on a
    // JV-880 (with the output select) and on a JV-90 (whose layout is not
    // known), each on a built-in instrument of its model.
    const struct {
        const char* model;
        int type;
        const char* name;
    } perf_models[] = {{"JV-80", JV80, "performance-jv80"},
                       {"JV-880", JV880, "performance"},
                       {"JV-90", JV90, "performance-jv90"}};
    for (const auto& m : perf_models) {
        endmidi();
        midi.virtual_model = m.model;
        MidiSelectDriver(midi);
        initmidi();
        JVType = m.type;
        UiMenuCommand(App_hwnd, IDM_PERFORMANCE);
        pump(100);
        pump(10000, [] { return perf_window() != 0 && area_status() != BANK_RUNNING; });
        pump(300);
        HWND pw = perf_window();
        grab(pw, m.name);
        if (pw)
            DestroyWindow(pw);
        pump(100);
    }

    // The Rhythm Set and System windows on a built-in JV-880.
    endmidi();
    midi.virtual_model = "JV-880";
    MidiSelectDriver(midi);
    initmidi();
    JVType = JV880;
    shoot_area_windows();
    DestroyWindow(App_hwnd);
    pump(100);
    kestro_shutdown();
    return Failures ? 1 : 0;
}
