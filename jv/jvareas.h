// jvareas.h — the instrument's memory outside the patch, as far as its layout
// is known (JV-80 and JV-880): the system area, performances and rhythm sets,
// where each lies and how large its blocks are per model.
#pragma once

// Block sizes: the larger where the two models differ (the JV-880's).
#define SYSTEM_SIZE_JV80 33
#define SYSTEM_SIZE_JV880 144
#define PERF_COMMON_SIZE 31
#define PERF_PART_SIZE_JV80 34
#define PERF_PART_SIZE_JV880 35
#define RHYTHM_NOTE_SIZE_JV80 51
#define RHYTHM_NOTE_SIZE_JV880 52
#define SYSTEM_SIZE SYSTEM_SIZE_JV880
#define PERF_PART_SIZE PERF_PART_SIZE_JV880
#define RHYTHM_NOTE_SIZE RHYTHM_NOTE_SIZE_JV880

#define PERF_PARTS 8
#define PERF_PART_PATCHES 7  // parts 1..7; part 8 plays the rhythm set
#define RHYTHM_NOTES 61      // notes 36..96
#define RHYTHM_FIRST_NOTE 36
#define PERF_SLOTS 16
