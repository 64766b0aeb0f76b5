// screenshots.cpp — `make screenshots`: starts kestro offscreen on the built-in
// instrument, fetches its patch, and renders the main window, the mixer and the
// TVA editor of tone 1 to PNG files, the way a user would reach them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/appglobals.h"
#include "app/dlgnode.h"
#include "config/settings.h"
#include "editors/jvmix.h"
#include "editors/seldlg.h"
#include "jv/jvxfr.h"
#include "midi/mmtimer.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"
#include "platform/userhook.h"
#include "resources/resources.h"
#include "shell/kestro.h"

namespace {

std::string Out_dir;
int Failures = 0;
bool Mixer_done = false;
UINT Poll_id = 0;

int answer_ok(const USER_PROMPT* p, void*)
{
    if (p->kind == PROMPT_MESSAGEBOX && p->text)
        std::fprintf(stderr, "box: %s\n", p->text);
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

void grab(HWND hwnd, const char* name)
{
    std::string path = Out_dir + "/" + name;
    if (IsWindow(hwnd) && UiGrab(hwnd, path.c_str())) {
        std::printf("%s\n", path.c_str());
    } else {
        std::fprintf(stderr, "screenshots: could not render %s\n", path.c_str());
        Failures++;
    }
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
    grab(dlg, "mixer.png");
    HWND tva = 0;
    if (UiClick(dlg, IDC_EDIT_FIRST + ED_TVA)) {
        pump(200);
        tva = Voice_dialogs[ED_TVA][0].hwnd;
    }
    grab(tva, "tva.png");
    if (IsWindow(tva))
        UiClose(tva);
    UiKey(dlg, VK_ESCAPE);
}

bool patch_fetched() { return Voice_state == S_INACTIVE; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    Out_dir = argv[1];
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    HINSTANCE inst = PlatformInit(1, argv, &Kestro_resources);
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
    grab(App_hwnd, "main.png");

    UiMenuCommand(App_hwnd, IDM_GET);
    pump(50);
    pump(10000, patch_fetched);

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
    DestroyWindow(App_hwnd);
    pump(100);
    kestro_shutdown();
    return Failures ? 1 : 0;
}
