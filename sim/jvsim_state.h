// jvsim_state.h — inside the simulated instrument: its memory (the temporary
// patch and banks, the system area, performances, part patches, rhythm sets)
// and the table of address areas that requests and data sets are read against.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "sim/jvsim.h"
#include "sim/jvsim_proto.h"

// A patch. Tone buffers always have room for 117 bytes; only the first
// tone_size of them are the model's.
struct patch_mem {
    int tone_size;
    uint8_t common[jvsim_proto::COMMON_SIZE];
    uint8_t tones[4][jvsim_proto::MAX_TONE_SIZE];
};

constexpr int BANK_SLOTS = 64;    // patches a bank
constexpr int PERF_SLOTS = 16;    // performances a bank
constexpr int PART_PATCHES = 7;   // parts 1..7 have a patch; part 8 plays the rhythm set
constexpr int PARTS = 8;          // parts of a performance
constexpr int RHYTHM_NOTES = 61;  // notes 36..96
constexpr uint32_t SYSTEM_MAX = 144;
constexpr uint32_t PERF_COMMON_SIZE = 31;
constexpr uint32_t PART_MAX = 35;
constexpr uint32_t NOTE_MAX = 52;
constexpr int NAME_SIZE = 12;

struct perf_mem {
    uint8_t common[PERF_COMMON_SIZE];
    uint8_t parts[PARTS][PART_MAX];
};

struct rhythm_mem {
    uint8_t notes[RHYTHM_NOTES][NOTE_MAX];
};

// Block sizes of the model's areas outside the patches; 0 where the model's
// layout is not known (the JV-90 and JV-1000), and then it has no such area.
struct area_sizes {
    uint32_t system, part, note;
};

// One block of memory: a data set's worth at its own address.
struct mem_block {
    uint32_t addr;
    uint32_t size;
    uint8_t* bytes;
};

// A stretch of address space that one request is answered from: a patch, a
// performance, a rhythm set or the system area, with its blocks in address order.
struct mem_area {
    uint32_t lo, hi;  // [lo, hi)
    int bank;         // -1 temporary, 0 internal, 1 card
    std::vector<mem_block> blocks;
};

struct jvsim {
    jvsim_model model;
    int device_id;
    area_sizes sizes;
    patch_mem mem;                  // the temporary patch (patch mode)
    patch_mem bank[2][BANK_SLOTS];  // [0] internal (01), [1] card (02)
    uint8_t system[SYSTEM_MAX];
    perf_mem perf;  // the temporary performance
    patch_mem part_patch[PART_PATCHES];
    rhythm_mem rhythm;  // the temporary rhythm set
    perf_mem bank_perf[2][PERF_SLOTS];
    rhythm_mem bank_rhythm[2];
    std::vector<mem_area> areas;  // in address order
    bool card = false;
    bool protect = false;
    jvsim_options opts;
    // The last data set written to a bank ended at this time (microseconds of
    // the steady clock); 0 before the first.
    int64_t bank_write_end_us = 0;
    // The last data set that set the mode ended at this time; 0 before the first.
    int64_t mode_set_end_us = 0;
    jvsim_faults faults;
    std::deque<std::vector<uint8_t>> log;
    mutable std::mutex mu;
};

// The default patch "Analog Pad 1" (jvsim.cpp).
void load_default(patch_mem* m);

// jvsim_areas.cpp: the model's sizes, every area's start pattern and the table.
area_sizes model_area_sizes(jvsim_model m);
void load_area_defaults(jvsim* s);
void build_areas(jvsim* s);
// The area that holds address a, or null.
const mem_area* area_at(const jvsim* s, uint32_t a);
// Every area at zero, the names blank (patches and performances).
void blank_all(jvsim* s);
