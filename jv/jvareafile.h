// jvareafile.h — files of the areas outside the patch: a performance (its nine
// data sets, and with its patches the seven part patches after them), a rhythm
// set (61 data sets) or the system area (one), each data set at its address.
#pragma once

#include "jv/jvarea.h"

// Replaces the file at path whole with the image's data sets, device ID as
// configured: 0, or -1 with errno saying why and the file as it was.
int write_area_file(const char* path, const area_image* img);
// Reads a file of this kind into out: well-formed data sets back to back (any
// device ID, checksums right), one per block in the map's order, all of one
// area (temporary, internal or card) and one model's block sizes (on a
// JV-90 or JV-1000, whose layouts are not known, of one size per kind of
// block, whatever it is, as they came from the instrument). A
// performance may carry the seven part patches after its nine data sets
// (*with_patches says whether it did). 0 and out filled; 1 to 3 the codes of
// load_file; -1 for anything else, and then out is left empty.
int read_area_file(const char* path, int kind, area_image* out, bool* with_patches);
// Hands the image's data sets, as they go on the wire, to the archive's
// keeper, as from the unit's place ("temporary", "performance I03").
void keep_area(const area_image* img, const char* place, const char* how);

// ---------------------------------------------------------------- the whole instrument
// The whole instrument: the system area, and for the internal memory and the
// card its 64 patches, 16 performances and rhythm set, each data set at its
// own address so that any part of it can be restored alone. What an image or
// a file lacks is simply not there: a system of size 0, a patch not present,
// an area of n = 0.
struct whole_image {
    area_set system;                 // size 0: none
    bank_set patches;                // .no_card: the card did not answer
    area_image perf[2][PERF_SLOTS];  // [BANK_INTERNAL], [BANK_CARD]
    area_image rhythm[2];
};

// A whole file's data sets: 1 + 2 x (64 x 5 + 16 x 9 + 61).
#define WHOLE_MAX_SETS \
    (1 + 2 * (BANK_SLOTS * N_BLOCKS + PERF_SLOTS * (1 + PERF_PARTS) + RHYTHM_NOTES))

// Empties the image.
void whole_clear(whole_image* w);
// Replaces the file at path whole with what the image holds, in the order of
// the addresses (the system, then per bank its performances, patches and
// rhythm set), device ID as configured: 0, or -1 with errno saying why and the
// file as it was.
int write_whole_file(const char* path, const whole_image* w);
// Whether the file holds any data set of a system, performance or rhythm-set
// block at an internal or card address: a whole-instrument file, not a bank
// file of patches only. FALSE too for a file that cannot be read. Without
// performances_too, a file of patches and performances (a bank file, as the
// Library writes them) is not taken for one either.
bool is_whole_file(const char* path, bool performances_too = true);
// Reads a whole-instrument file: well-formed data sets (any device ID), each
// at an address of the system, an internal or card patch, performance or
// rhythm set; each area complete, its blocks in the map's order, once; the
// sizes of one model (on a JV-90 or JV-1000 one size per kind of block, as
// they came). Areas may come in any order, and any of them may be missing.
// 0 and out filled; 1 the file cannot be read, 2 it is too large; -1 it is
// damaged or of another kind, with why (e.g. "byte 1234: a bad checksum")
// saying where, and out left empty.
int read_whole_file(const char* path, whole_image* out, char* why, int why_size);
// What the image holds, as one line: "the system area, 64 internal patches,
// 16 internal performances, the internal rhythm set, ..." (buf: 300 bytes).
void whole_contents_text(const whole_image* w, char* buf, int size);
