// sysexowner.cpp — the one owner of incoming SysEx and its handler.
#include "jv/sysexowner.h"

// Keeps a single owner for incoming SysEx: a claim stores the owner with its handler, sysex_route
// passes each event to that handler, and a release clears both.
const char* const Sysex_busy_text = "A transfer is in progress; try again when it has ended.";

static int Owner = SX_NONE;
static sysex_handler Handler = nullptr;

int sysex_owner()
{
    return Owner;
}

bool sysex_claim(int owner, sysex_handler handler)
{
    // The present owner may claim again, which replaces its handler.
    if (Owner != SX_NONE && Owner != owner)
        return false;
    Owner = owner;
    Handler = handler;
    return true;
}

void sysex_release(int owner)
{
    if (Owner != owner)
        return;
    Owner = SX_NONE;
    Handler = nullptr;
}

bool sysex_route(const midi_event* ev)
{
    if (Handler == nullptr)
        return false;
    Handler(ev);
    return true;
}
