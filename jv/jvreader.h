// jvreader.h — one reader for every file of data sets: .syx files and the SysEx
// of Standard MIDI Files, any kind of block at any of its areas, any device
// ID, any model's sizes, in any order. It tells what it found, and every
// message it could not take, by its offset in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum sound_kind { KIND_PATCH, KIND_PERFORMANCE, KIND_RHYTHM, KIND_SYSTEM, N_KINDS };
enum sound_area { PLACE_SYSTEM, PLACE_TEMPORARY, PLACE_PART, PLACE_INTERNAL, PLACE_CARD };

// What a block's size says of the model it was made on.
enum sound_model {
    MODEL_ANY,    // a size every model has (a patch's common block): nothing told
    MODEL_JV80,   // 115-byte tones, 34-byte parts, 51-byte notes, a 33-byte system
    MODEL_JV880,  // 116-byte tones, 35-byte parts, 52-byte notes, a 144-byte system
    MODEL_117,    // 117-byte tones: a JV-90 or JV-1000, or written for any model
    MODEL_MIXED,  // a sound whose blocks tell different models
};

// One data set taken.
struct found_block {
    size_t offset;          // where its message begins in the file
    unsigned char addr[4];  // highest digit first, as the message has it
    unsigned char device;
    short kind, area;
    short slot;   // internal/card patch 0..63, performance 0..15, part patch 0..6; else 0
    short block;  // patch 0 common, 1..4 tones; performance 0 common, 1..8 parts;
                  // rhythm 0..60 (note 36..96); system 0
    short size;   // data bytes
    short model;
    size_t data;  // where its data bytes begin in reader_result::data
    int sound;    // the sound it belongs to
};

// The blocks of one patch, performance, rhythm set or system, as the file had them.
struct found_sound {
    short kind, area, slot;
    short model;    // of its blocks taken together
    uint64_t have;  // bit n: block n is in
    int n_blocks;   // how many of them
    size_t offset;  // its first message
    char name[13];  // patches and performances: the name; else empty
    bool complete() const;
};

enum read_fault_kind {
    RF_CHECKSUM = 1,  // the sum over address and data is wrong
    RF_NO_END,        // another message or the file's end came before F7
    RF_NOT_7BIT,      // a status byte inside the message (value; detail: its offset)
    RF_MAKER,         // another maker's message (value: the maker's ID)
    RF_MODEL,         // a Roland message for another model (value)
    RF_COMMAND,       // not a data set: a request or another command (value)
    RF_SHORT,         // too short for a data set
    RF_ADDRESS,       // a data set at an address where no block begins (addr)
    RF_SIZE,          // a block of a size no model has (addr, value: its size)
    RF_MIDI,          // a Standard MIDI File's fault (value: smf_fault_kind; detail: the
                      // status byte of SMF_BAD_STATUS)
};

struct read_fault {
    size_t offset;
    short what;
    int value;
    size_t detail;
    unsigned char addr[4];
};

// Faults kept; the rest are counted only.
#define READ_FAULTS_KEPT 1000

struct reader_result {
    size_t file_size = 0;
    bool midi_file = false;  // a Standard MIDI File, not bytes of SysEx
    int midi_format = 0, midi_tracks = 0;
    std::vector<found_block> blocks;  // in file order
    std::vector<found_sound> sounds;  // in the order the file begins them
    std::vector<unsigned char> data;  // the blocks' data bytes
    int n_faults = 0;
    std::vector<read_fault> faults;  // by offset, at most READ_FAULTS_KEPT of them
};

// Reads n bytes: a Standard MIDI File when they begin "MThd", else bytes of
// SysEx with anything between the messages stepped over. Work and memory are
// linear in n.
void read_sound_bytes(const unsigned char* p, size_t n, reader_result* out);

// The most a file may hold to be read; larger files are refused unread.
#define READ_FILE_MAX (16L * 1024L * 1024L)
// Reads the file at path: 0 and out filled, 1 (cannot be opened or read), 2
// (larger than READ_FILE_MAX).
int read_sound_file(const char* path, reader_result* out);

// "patch", "performance", "rhythm set", "system".
const char* sound_kind_text(int kind);
// Where it is: "temporary", "part 3", "I01", "C64", "internal 1", "card 16",
// "internal", "card", or "" for the system (buf: at least 16 bytes).
void sound_place_text(const found_sound& s, char* buf, size_t size);
// What its sizes say of its model, e.g. "116-byte tones: a JV-880".
void sound_model_text(const found_sound& s, char* buf, size_t size);
// What is wrong with the message, e.g. "bad checksum".
void read_fault_text(const read_fault& f, char* buf, size_t size);
