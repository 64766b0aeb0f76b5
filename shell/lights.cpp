// lights.cpp — when the main window's activity lights change, and how often
// they may be repainted. The messages reach here on the UI thread only: input
// by the posted WMU_MIDI_INPUT, output from the program's own sends.
#include "shell/lights.h"

#include "app/mmtimer.h"
#include "platform/mmsystem.h"

namespace {

HWND Win = 0;
bool Seen[N_LIGHTS] = {};
DWORD Last[N_LIGHTS] = {};  // when each last had a message
bool Shown[N_LIGHTS] = {};  // as last painted (or about to be)
bool Painted = false;       // a repaint has been asked for since attach
DWORD Last_repaint = 0;
RECT Area = {0, 0, 0, 0};
UINT_PTR Tick = 0;
DWORD Tick_due = 0;  // when the armed tick comes

bool wanted(int i, DWORD now) { return Seen[i] && now - Last[i] < LIGHT_MS; }

void update();

void tick(DWORD_PTR)
{
    Tick = 0;
    update();
}

void arm(DWORD in_ms)
{
    const DWORD due = timeGetTime() + (in_ms < 1 ? 1 : in_ms);
    // A tick as soon or sooner is armed already: it looks again then. Under a
    // stream of messages this keeps the timer out of every one of them.
    if (Tick && (long)(Tick_due - due) <= 0)
        return;
    if (Tick)
        timeoutCancel(Tick);
    Tick = timeoutSet((WORD)(in_ms < 1 ? 1 : in_ms), 1, tick, 0, TIME_ONESHOT);
    Tick_due = due;
}

void update()
{
    if (!Win)
        return;
    DWORD now = timeGetTime();
    bool change = false;
    for (int i = 0; i < N_LIGHTS; i++)
        change = change || wanted(i, now) != Shown[i];
    DWORD next = 0;  // 0: nothing to come back for
    auto sooner = [&](DWORD ms) { next = next == 0 || ms < next ? ms : next; };
    if (change) {
        if (!Painted || now - Last_repaint >= LIGHT_GAP_MS) {
            for (int i = 0; i < N_LIGHTS; i++)
                Shown[i] = wanted(i, now);
            Painted = true;
            Last_repaint = now;
            bool whole = Area.right <= Area.left;
            InvalidateRect(Win, whole ? nullptr : &Area, FALSE);
        } else {
            sooner(Last_repaint + LIGHT_GAP_MS - now);
        }
    }
    // A light painted lit goes dark LIGHT_MS after its last message.
    for (int i = 0; i < N_LIGHTS; i++)
        if (Shown[i])
            sooner(wanted(i, now) ? Last[i] + LIGHT_MS - now : 1);
    if (next != 0)
        arm(next);
}

}  // namespace

void lights_attach(HWND hwnd)
{
    if (Tick)
        timeoutCancel(Tick);
    Tick = 0;
    Win = hwnd;
    for (int i = 0; i < N_LIGHTS; i++)
        Seen[i] = Shown[i] = false;
    Painted = false;
    Area = RECT{0, 0, 0, 0};
}

void lights_activity(int which)
{
    if (which < 0 || which >= N_LIGHTS)
        return;
    Seen[which] = true;
    Last[which] = timeGetTime();
    update();
}

BOOL light_lit(int which) { return which >= 0 && which < N_LIGHTS && Shown[which]; }

void lights_painted_at(const RECT& area) { Area = area; }
