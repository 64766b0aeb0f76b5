// lastxfer.h — the outcome of the last Get, Put, Read or Write, as the main
// window shows it: the text of its last box and the time it was shown.
#pragma once

#include "platform/win.h"

// Records text as the last transfer's outcome, stamped now, and has the main
// window shown anew.
void note_transfer(const char* text);
// "" before the first transfer.
const char* last_transfer_text();
// "HH:MM:SS", local time.
const char* last_transfer_time();
// Forgets the last outcome (a new start of the program).
void forget_transfers();
