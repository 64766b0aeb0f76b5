// sysexown.h — who owns incoming SysEx: the patch fetch, a bank transfer, an
// area transfer or the instrument detection; one at a time. The one that runs gets the replies;
// got_sysex only sees what none of them is waiting for.
#pragma once

#include "midipost/midipost.h"

#define SYSEX_NONE 0
#define SYSEX_FETCH 1   // the fetch of the temporary patch (Get)
#define SYSEX_DETECT 2  // finding the instruments
#define SYSEX_BANK 3    // a bank transfer
#define SYSEX_AREA 4    // a transfer of a performance, rhythm set, the system area or the mode

// What the user sees when one is asked for while another runs.
#define TRANSFER_BUSY_TEXT "A transfer is in progress; try again when it has ended."

// Takes one SysEx event (and gives its buffer back); FALSE leaves it to got_sysex.
typedef BOOL (*SYSEX_TAKER)(const midi_event* ev);

// Makes owner the one that gets SysEx; FALSE (nothing changed) while another
// owner runs. The fetch claims with a null taker: its replies go to got_sysex.
BOOL sysex_claim(int owner, SYSEX_TAKER taker);
// Ends owner's turn. Its taker may go on seeing SysEx for linger_ms more (late
// replies), until another owner claims; it gives back what is not its own.
void sysex_release(int owner, DWORD linger_ms);
// The owner that runs now, SYSEX_NONE when none does.
int sysex_owner();
// Whether a transfer of any kind runs (the MIDI ports must not change now).
BOOL transfer_running();
// Offers a SysEx event to the owner's taker; TRUE when it took the event.
BOOL sysex_route(const midi_event* ev);
