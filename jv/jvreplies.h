// jvreplies.h — how many data sets answer each kind of request the program
// sends. An instrument or USB interface that delivers faster than the wire
// hands a whole answer over back to back, so every input holds a SysEx buffer
// for each data set of the largest answer asked for.
#pragma once

#include "jv/jvareas.h"
#include "jv/jvdetect.h"
#include "jv/jvmem.h"
#include "midi/mmmidi.h"

struct reply_burst {
    const char* request;
    int data_sets;
};

// clang-format off
inline constexpr reply_burst Reply_bursts[] = {
    {"a block of the temporary patch", 1},
    {"a whole patch of a bank slot",   N_BLOCKS},  // one data set per block
    {"detection",                      DETECT_LAST_ID - DETECT_FIRST_ID + 1},  // a unit per ID
    {"a performance",                  1 + PERF_PARTS},    // common and eight parts
    {"a rhythm set",                   RHYTHM_NOTES},      // a data set per note
};
// clang-format on

constexpr int largest_reply_burst()
{
    int n = 0;
    for (const reply_burst& b : Reply_bursts)
        n = b.data_sets > n ? b.data_sets : n;
    return n;
}

// The MIDI layer, below this one, holds the count as a number of its own.
static_assert(MIDI_IN_BUFFERS == largest_reply_burst(),
              "midi/mmmidi.h: MIDI_IN_BUFFERS must be the largest answer's data sets");
