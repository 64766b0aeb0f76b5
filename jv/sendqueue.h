// sendqueue.h — edits on their way to the instrument. A drag can change a value
// far faster than MIDI carries data sets: what the output cannot take yet waits
// here, one entry per parameter, and goes with the value the image holds when
// its turn comes, so the instrument gets the latest value and never a backlog.
// Where most of a block waits, the block goes whole as one data set, with the
// pause a patch's own blocks get after it.
#pragma once

#include "jv/jvmem.h"

// Edits the user makes one at a time (a key, a click, a released drag) go out at
// once, as each is far slower than the wire; this queue is for changes that come
// as a stream (the Explore window's morph slider, actions repeated in a row).

// Data sets the output may hold at once before edits wait here, and how far
// ahead of the wire (by its own account of the bytes it sent) the queue may be.
#define QUEUE_IN_FLIGHT 2
#define QUEUE_AHEAD_MS 10

// The parameter at `offset` of the block at base, whose bytes are mem (size
// bytes, a whole row's unit), goes out now if the output has room, else waits.
// A block that is not one of the image's goes out at once, as before.
void queue_send(const jvaddr* base, const unsigned char* mem, int offset, int size);
// Every parameter whose bytes in the image differ from `before` (the image as it
// was before a change the user made at once: a morph step, a randomize) waits.
void queue_changes(const patch_image& before);
// Sends what waits as far as the output has room (after the driver handed back
// headers, and when a block's pause ends).
void queue_pump();
// Entries waiting: in all, and for block n (0 common, 1..4 tones) the bytes.
int queue_waiting();
int queue_waiting_bytes(int n);
// Forgets what waits (the patch is replaced whole, or tests start afresh).
void queue_reset();
