// smfsysex.h — the System Exclusive bytes of a Standard MIDI File, each track's
// apart, with the place in the file of every byte taken.
#pragma once

#include <cstddef>
#include <vector>

// The bytes of a track's stream from `at` on came from the file from `file_at` on.
struct smf_piece {
    size_t at;
    size_t file_at;
};

// One track's SysEx as the wire would carry it: an F0 event as F0 and its bytes,
// an F7 event (a continuation, or an escape) as its bytes alone.
struct smf_stream {
    std::vector<unsigned char> bytes;
    std::vector<smf_piece> pieces;
};

enum smf_fault_kind {
    SMF_CHUNK_CUT = 1,  // a chunk's length runs past the end of the file
    SMF_HEADER,         // the header chunk is shorter than its six bytes
    SMF_LENGTH_CUT,     // an event's length runs past the end of its track
    SMF_LONG_NUMBER,    // a variable-length number of more than four bytes
    SMF_NO_STATUS,      // a data byte with no status before it to repeat
    SMF_BAD_STATUS,     // a status byte no file may hold as an event (value)
};

struct smf_fault {
    size_t offset;
    int what;
    int value;
};

// Faults kept; the rest are counted only.
#define SMF_FAULTS_KEPT 1000

struct smf_sysex {
    int format = 0;
    int declared_tracks = 0;         // as the header says
    int n_tracks = 0;                // track chunks found
    std::vector<smf_stream> tracks;  // those with any SysEx, in file order
    int n_faults = 0;
    std::vector<smf_fault> faults;
};

// Whether the bytes begin as a Standard MIDI File does ("MThd").
bool smf_is_midi_file(const unsigned char* p, size_t n);
// Every track's SysEx stream, and every fault met on the way, by offset; a
// damaged track is read up to its fault. Work and memory are linear in n.
// FALSE when the bytes are no MIDI file at all.
bool smf_extract_sysex(const unsigned char* p, size_t n, smf_sysex* out);
