// jvbankfile.h — bank files: the data sets of many patches at their slots' own
// addresses, written whole through a temporary file, and read tolerantly.
#pragma once

#include "jv/jvbank.h"
#include "jv/jvperfbank.h"

// The most a bank file may hold; a file larger than this is refused unread.
#define BANK_FILE_MAX (1024L * 1024L)
// The smallest patch is 549 bytes (a common block and four 115-byte tones).
#define BANK_FILE_PATCHES (BANK_FILE_MAX / 549 + 1)

// One complete patch of the file, as the file holds it.
struct bank_file_patch {
    short where;    // -1 temporary, else bank * BANK_SLOTS + slot
    short written;  // the one a restore writes: the last complete patch of its slot
    char name[13];
};

struct bank_file {
    bank_set set;                    // internal and card patches, at their slots (the last of each)
    int n_internal, n_card, n_temp;  // slots filled, and temporary patches
    int n_incomplete;                // patches some of whose five blocks were missing: not taken
    bank_patch first;                // the file's first complete patch, at whatever address
    // Every complete patch, in the order the file begins them.
    int n_patches;
    bank_file_patch patches[BANK_FILE_PATCHES];
    // Internal and card performances, at their slots (the last of each).
    perf_set perfs;
    int n_perf_internal, n_perf_card;
};

// A patch's name for a line of text: the 12 name bytes, trailing blanks cut,
// anything unprintable as '?' (buf: at least 13 bytes).
void bank_patch_name(const bank_patch* p, char* buf);

// Every present patch of the set: internal slots first, then card, 5 data sets
// each, device ID as configured, each patch at its own tone size. 0, or -1
// with the file at path left as it was.
int write_bank_file(const char* path, const bank_set* set);
// The same file with the set's present performances after the patches (internal
// slots first, nine data sets each); with no performance present, or perfs
// null, the very bytes write_bank_file writes.
int write_bank_file_with(const char* path, const bank_set* set, const perf_set* perfs);
// One patch as five data sets at slot's address (bank, slot), tone_size bytes a tone.
int write_slot_file(const char* path, const bank_patch* p, int bank, int slot);
// Reads any file of data sets: one patch or many, at the temporary, internal or
// card address, of any model's tone size, in any order. 0 and out filled, or
// -1 (not a file of data sets: a message is malformed or has a bad checksum;
// nothing taken), 1 (cannot be opened), 2 (larger than BANK_FILE_MAX), 3 (no
// complete patch in it).
int read_bank_file(const char* path, bank_file* out);
// As read_bank_file, but a file of performances alone is taken too: 3 only
// when the file holds neither a complete patch nor a complete performance.
int read_bank_file_any(const char* path, bank_file* out);
// "%d internal, %d card, %d temporary patches read from %s" into buf; a file
// with performances says "..., %d temporary patches and %d internal, %d card
// performances read from %s".
void bank_file_report(const bank_file* f, const char* path, char* buf, int size);
