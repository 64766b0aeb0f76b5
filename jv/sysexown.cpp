// sysexown.cpp — the one owner of incoming SysEx, and the late replies of an
// owner that has just ended.
#include "jv/sysexown.h"

#include "app/mmtimer.h"

namespace {

int Owner = SYSEX_NONE;
SYSEX_TAKER Taker = nullptr;
// An owner that has ended, still seeing replies until Linger_end.
SYSEX_TAKER Lingering = nullptr;
DWORD Linger_end = 0;

}  // namespace

BOOL sysex_claim(int owner, SYSEX_TAKER taker)
{
    if (owner == SYSEX_NONE || (Owner != SYSEX_NONE && Owner != owner))
        return FALSE;
    Owner = owner;
    Taker = taker;
    Lingering = nullptr;  // the new owner's replies are its own
    return TRUE;
}

void sysex_release(int owner, DWORD linger_ms)
{
    if (Owner != owner)
        return;
    Lingering = linger_ms ? Taker : nullptr;
    Linger_end = milliclock() + linger_ms;
    Owner = SYSEX_NONE;
    Taker = nullptr;
}

int sysex_owner() { return Owner; }

BOOL transfer_running() { return Owner != SYSEX_NONE; }

BOOL sysex_route(const midi_event* ev)
{
    if (Taker)
        return Taker(ev);
    if (Lingering) {
        if ((LONG)(milliclock() - Linger_end) < 0 && Owner == SYSEX_NONE)
            return Lingering(ev);
        Lingering = nullptr;
    }
    return FALSE;
}
