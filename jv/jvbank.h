// jvbank.h — the librarian's transfers: reading slots and banks of the
// instrument's internal and card memory, and writing slots back with a
// read-back compare. The patch being edited is never touched.
#pragma once

#include "jv/jvmem.h"
#include "midipost/midipost.h"

#define BANK_INTERNAL 0
#define BANK_CARD 1
#define BANK_SLOTS 64

struct bank_patch {
    bool present;
    short tone_size;  // 115, 116 or 117: as the instrument answered, or as read from a file
    unsigned char common[COMMON_SIZE];
    unsigned char tone[4][TONE_SIZE];  // bytes past tone_size are zero
};

struct bank_set {
    bank_patch slot[2][BANK_SLOTS];  // [BANK_INTERNAL], [BANK_CARD]
    bool no_card;                    // the card did not answer its first slot
};

struct bank_target {
    short bank;  // BANK_INTERNAL or BANK_CARD
    short slot;  // 0..63
};

enum bank_state {
    BANK_IDLE = 0,  // nothing has run, or the last job's outcome has been taken
    BANK_RUNNING,
    BANK_DONE,
    BANK_FAILED,  // Bank_text says why
    BANK_CANCELLED,
};

// Told on the UI thread: after each slot (done of total) and once at the end.
typedef void (*bank_notify)(int done, int total, bool ended);

#define BANK_TEXT_SIZE 256
extern char Bank_text[BANK_TEXT_SIZE];
// Slots of the last write job that read back different once and were sent again.
extern int Bank_rewrites;
// The instrument's tone size as its last answer showed it (0: not known yet).
extern short Bank_tone_size;

// When the next data set may go to the instrument's memory, for one of
// `data_bytes` bytes that left the port at `left` (timeGetTime): its time on
// the wire, the write gap, and the timer's and the port's own lateness.
DWORD bank_write_due(DWORD left, int data_bytes);

// "I01" .. "I64", "C01" .. "C64" into buf (at least 4 bytes).
void bank_slot_name(int bank, int slot, char* buf);
// "I17"/"C64" (either case) into bank and slot; FALSE when it is no slot.
bool bank_parse_slot(const char* text, int* bank, int* slot);
// The tone size the configured JVType has.
short bank_model_tone_size();

// Reads the targets into `into` (slots not read keep present = false). A card
// that does not answer its slot 1 is "no card": into->no_card is set and every
// card target skipped. FALSE (with the refusal box shown) when another
// transfer runs; the job then never starts.
bool bank_start_read(const bank_target* targets, int n, bank_set* into, bank_notify notify);
// Writes the targets' patches from `from`, each read back and compared when
// verify is set.
bool bank_start_write(const bank_target* targets, int n, const bank_set* from, bool verify,
                      bank_notify notify);
// Stops after the message under way.
void bank_cancel();
int bank_status();
// The outcome of the last job, once it has ended; the engine is idle again
// afterwards.
int bank_take_status();
// Every target of bank (or both banks when bank is -1), in slot order; the count.
int bank_all_targets(int bank, bank_target* out);
