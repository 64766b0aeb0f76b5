// jvperfbank.h — the librarian's performances: the instrument's 16 internal and
// 16 card performance slots read and written one after another through the
// area engine, each write read back and compared; and a Load, which sends one
// to the temporary performance. The patch being edited is never touched.
#pragma once

#include "jv/jvarea.h"
#include "jv/jvareas.h"
#include "jv/jvbank.h"

struct bank_perf {
    bool present;
    short part_size;  // 34 on a JV-80, 35 on a JV-880
    unsigned char common[PERF_COMMON_SIZE];
    unsigned char part[PERF_PARTS][PERF_PART_SIZE];  // bytes past part_size are zero
};

struct perf_set {
    bank_perf slot[2][PERF_SLOTS];  // [BANK_INTERNAL], [BANK_CARD]
    bank_perf temp;                 // the temporary performance, once a job read it
    bool no_card;                   // the card did not answer its first performance
};

// A target's bank for the temporary performance (its slot is not used).
#define PERF_TEMPORARY (-1)

// Whether the configured model's performance layout is known (JV-80, JV-880);
// on the others the librarian offers no performances.
bool perf_layout_known();
// The performance's name as a line of text: 12 name bytes, trailing blanks cut,
// anything unprintable as '?' (buf: at least 13 bytes).
void bank_perf_name(const bank_perf* p, char* buf);
// A performance from an area image's nine data sets (common, parts 1..8, at
// any one area): FALSE when one is missing, doubled or of a size no known
// model has, or the parts' sizes differ.
bool perf_from_image(const area_image* img, bank_perf* out);
// p's nine data sets at (bank, slot); bank PERF_TEMPORARY: the temporary performance.
void perf_to_image(const bank_perf* p, int bank, int slot, area_image* out);
// Whether two performances hold the same bytes.
bool perf_equal(const bank_perf* a, const bank_perf* b);

// Reads the targets (bank BANK_INTERNAL, BANK_CARD or PERF_TEMPORARY, slot
// 0..15) into `into`, one after another; slots not read keep present = false.
// A card whose first target brings nothing is "no card": into->no_card is set
// and every card target skipped. FALSE (refusal shown) when another transfer
// runs; notify is then never told.
bool perf_bank_start_read(const bank_target* targets, int n, perf_set* into, bank_notify notify);
// Writes the targets' performances from `from`, each read back and compared
// afterwards; one that reads back different ends the job as failed.
bool perf_bank_start_write(const bank_target* targets, int n, const perf_set* from,
                           bank_notify notify);
// Sends p to the temporary performance.
bool perf_bank_start_load(const bank_perf* p, bank_notify notify);
// Stops after the area job under way.
void perf_bank_cancel();
int perf_bank_status();
// The last job's outcome once it has ended; idle again afterwards.
int perf_bank_take_status();
// Why the last job failed (empty when the refusal has been shown already).
extern char Perf_bank_text[BANK_TEXT_SIZE];
