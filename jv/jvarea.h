// jvarea.h — transfers of the instrument's areas outside the patch: the system
// area, a performance (with or without its part patches), a rhythm set, and the
// mode. One request brings a whole area (a data set per block); sending is paced
// as writes to memory are. Runs in the message loop on timeouts and replies, as
// the bank engine does; the patch fetch and the bank engine are untouched.
#pragma once

#include "jv/jvareas.h"
#include "jv/jvbank.h"
#include "jv/jvmem.h"

enum area_kind {
    AREA_KIND_SYSTEM = 0,
    AREA_KIND_PERFORMANCE,
    AREA_KIND_RHYTHM,
};

// Which area: the temporary one (bank -1), or an internal or card slot
// (BANK_INTERNAL, BANK_CARD; a performance's slot 0..15).
struct area_where {
    int kind;
    int bank;
    int slot;
    int note = -1;  // a rhythm set's note k (0..60, note 36 + k) alone; -1 the whole set
};

// One data set as it came, or as it is to go.
#define AREA_SET_BYTES 256  // a data set's most, on every model
struct area_set {
    jvaddr addr;  // lowest digit first
    short size;
    unsigned char data[AREA_SET_BYTES];
};

// The data sets of an area, in the order they came: the largest is a rhythm
// set's 61; a performance with its part patches has 9 + 7 x 5.
#define AREA_MAX_SETS RHYTHM_NOTES
struct area_image {
    int n;
    area_set set[AREA_MAX_SETS];
};

#define AREA_TEXT_SIZE 256
// Why the last job failed, as its box says it.
extern char Area_text[AREA_TEXT_SIZE];
// The mode as last read or set: 0 performance, 1 patch, -1 not known.
extern int Area_mode;

// "the temporary performance", "performance I03", "the card's rhythm set", ...
void area_name(const area_where& w, char* buf, int size);
// The address of the area's first block.
void area_base(const area_where& w, jvaddr* a);
// The size field of the one request for the whole area (7-bit digits as a
// number): 00 00 10 00 a performance, 00 00 3D 00 a rhythm set, the model's
// note or system size (the JV-880's where the model's is not known).
int area_span(const area_where& w);
// How many data sets answer that request on the configured model; 0 where
// its layout is not known (then whatever answers is kept as it came).
int area_expected_sets(const area_where& w);
// A performance slot, "I01" .. "I16" or "C01" .. "C16" (either case); FALSE
// when text is none of them.
bool area_parse_perf_slot(const char* text, int* bank, int* slot);

// Gets the area into `into` (its data sets at their own addresses). With
// with_patches (the temporary performance only) the seven part patches follow,
// each fetched as the temporary patch is: five requests, one per block. A Get
// of a performance reads the mode too. FALSE (the refusal shown) when another
// transfer runs.
bool area_start_get(const area_where& w, bool with_patches, area_image* into);
// Gets n areas (at most 64) one after the other into into[0..n-1], as one
// job: no mode read. Where the configured model's layout is not known, an
// area that sends nothing within the reply timeout is left empty (n = 0),
// and so are the later areas of its kind in its bank; the job goes on.
bool area_start_get_many(const area_where* w, int n, area_image* into);
// Sends the image's data sets to the area w (re-addressed there), paced as
// writes to memory are; part patches go to their own addresses. The system
// area's byte 0 (the mode) is never written. To one note of a rhythm set,
// the image's first data set goes, whatever note it came from.
bool area_start_put(const area_where& w, const area_image* from);
// Reads the mode into Area_mode.
bool area_start_mode_read();
// Sets the mode (0 performance, 1 patch) and waits the time the instrument
// needs before it answers again.
bool area_start_mode_set(int mode);
// fn is called once, on the UI thread, when the next job to end has ended (its
// outcome set), and forgotten then: set it just before starting a job, while
// none runs. A caller that runs one job after another starts the next there.
void area_on_end(void (*fn)());
void area_cancel();
int area_status();  // BANK_IDLE .. BANK_CANCELLED
// The last job's outcome once it has ended; idle again afterwards.
int area_take_status();
