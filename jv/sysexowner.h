// sysexowner.h — who takes the incoming SysEx: the patch fetch, a bank
// transfer or instrument detection, one at a time.
#pragma once

#include "midipost/midipost.h"

#define SX_NONE 0
#define SX_FETCH 1
#define SX_BANK 2
#define SX_DETECT 3

// The box text when a transfer is asked for while another runs.
extern const char* const Sysex_busy_text;

// Takes a received SysEx event (and gives its header back).
typedef void (*sysex_handler)(const midi_event* ev);

int sysex_owner();
// FALSE when another owner holds it. A handler, when given, gets every SysEx
// event until the owner releases it.
bool sysex_claim(int owner, sysex_handler handler = nullptr);
void sysex_release(int owner);
// Hands ev to the owner's handler: TRUE when one took it.
bool sysex_route(const midi_event* ev);
