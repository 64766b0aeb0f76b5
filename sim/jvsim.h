// jvsim.h — a simulated JV-80, JV-880, JV-90 or JV-1000 that answers Roland
// SysEx data requests and applies data sets. Written from the
// instrument's protocol alone; it shares no code with the editor, so each
// checks the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum jvsim_model { JVSIM_JV80 = 80, JVSIM_JV880 = 880, JVSIM_JV90 = 90, JVSIM_JV1000 = 1000 };

// Ways to misbehave, for tests. Each applies to every reply until cleared.
struct jvsim_faults {
    bool silent = false;        // answer nothing
    bool bad_checksum = false;  // corrupt the checksum byte
    int other_device = -1;      // answer with this device ID byte (0..127)
    int other_size = -1;        // answer with a data set of this many data bytes
    bool twice = false;         // send every reply twice
    bool no_f7 = false;         // leave the end byte off
    int late_ms = 0;            // extra delay before a reply (on top of reply_delay_ms)
};

struct jvsim;

// unit 17..32 (device ID = unit - 1). Null for an unknown model or a unit out of range.
jvsim* jvsim_create(jvsim_model model, int unit);
void jvsim_destroy(jvsim* s);
// Parses "JV-80", "JV880", "jv-1000", ...; false when unknown.
bool jvsim_parse_model(const std::string& text, jvsim_model* model);
// The model's name as the instrument is sold: "JV-80", "JV-880", "JV-90", "JV-1000".
const char* jvsim_model_name(jvsim_model model);
int jvsim_tone_size(const jvsim* s);  // 115, 116 or 117
int jvsim_device_id(const jvsim* s);
// A unit outside 17..32 is refused (false) and the old one kept.
bool jvsim_set_unit(jvsim* s, int unit);
// Loads the temporary patch from .SYX bytes (five data sets); false if malformed.
// The file is played to the instrument as it stands: well-formed data sets back
// to back, each addressed inside the temporary patch (any device ID). Nothing
// changes unless the whole file is good.
bool jvsim_load_syx(jvsim* s, const uint8_t* bytes, size_t len);
// The temporary patch as a .SYX file: five data sets with this instrument's
// device ID and tone size (557, 553 or 549 bytes).
std::vector<uint8_t> jvsim_dump_syx(const jvsim* s);
// Restores the default patch "Analog Pad 1".
void jvsim_reset_patch(jvsim* s);
// The instrument's memory: common 34 bytes, tone t (1..4) tone_size bytes.
// Read it while nothing is being received (after jvsim_port_drain). Null for a
// tone number outside 1..4.
const uint8_t* jvsim_common(const jvsim* s);
const uint8_t* jvsim_tone(const jvsim* s, int tone);
void jvsim_set_faults(jvsim* s, const jvsim_faults& f);
// Read it on the thread that sets the faults; other threads use jvsim_late_ms.
const jvsim_faults& jvsim_get_faults(const jvsim* s);
int jvsim_late_ms(const jvsim* s);

// Handles one complete message from the host; safe to call from any thread, as
// are the log calls below. Replies (complete SysEx messages,
// already shaped by the faults) are appended to `replies`.
void jvsim_receive(jvsim* s, const uint8_t* msg, size_t len,
                   std::vector<std::vector<uint8_t>>* replies);
// Every message received so far (data sets and requests alike, the ignored
// ones too), oldest first; the newest JVSIM_LOG_LIMIT are kept.
#define JVSIM_LOG_LIMIT 10000
std::vector<std::vector<uint8_t>> jvsim_received(const jvsim* s);
void jvsim_clear_received(jvsim* s);

// Handles a message whose first byte arrived at start_us and last at end_us
// (microseconds of the steady clock), as the timed transport delivers it.
void jvsim_receive_timed(jvsim* s, const uint8_t* msg, size_t len,
                         std::vector<std::vector<uint8_t>>* replies, int64_t start_us,
                         int64_t end_us);
// As jvsim_receive_timed; *not_before_us gets the time (on the same clock)
// before which the replies must not leave, 0 when they may go at once: a
// request that comes while the instrument is still switching modes is answered
// once the switch is over.
void jvsim_receive_held(jvsim* s, const uint8_t* msg, size_t len,
                        std::vector<std::vector<uint8_t>>* replies, int64_t start_us,
                        int64_t end_us, int64_t* not_before_us);

// ------------------------------------------------------------ memory banks
// 64 internal slots at 01 (40h+n) xx xx and, with a card in, 64 card slots at
// 02 (40h+n) xx xx; each a patch laid out as the temporary one. Slots start as
// the default patch named "Internal 01" .. "Card 64". A request for a card
// slot without a card is not answered; a data set for it changes nothing.
enum { JVSIM_INTERNAL = 1, JVSIM_CARD = 2 };

// Assumptions about the real instrument, kept as options so that either
// answer can be tried.
struct jvsim_options {
    // A data set for a bank arriving sooner than this after the end of the
    // previous one is dropped, as a busy instrument drops it.
    int write_gap_ms = 20;
    // Pause between the replies to one request (0: back to back).
    int reply_gap_ms = 0;
    // Memory protect drops writes to internal memory without a word (false:
    // the protect guards the front panel only and the write is taken).
    bool protect_drops = true;
    // After a data set that sets the mode (system byte 0) the instrument
    // answers no request for this long; one that comes sooner is answered
    // when the time is up. The data sets that arrive meanwhile are taken.
    int mode_settle_ms = 200;
    // A data set longer than the rest of its block: the block keeps the bytes
    // that fall inside it and the rest are dropped, as a model with a shorter
    // block is assumed to do with another model's data (false: such a data set
    // changes nothing).
    bool keep_long = true;
};
void jvsim_set_options(jvsim* s, const jvsim_options& o);
jvsim_options jvsim_get_options(const jvsim* s);
void jvsim_set_card(jvsim* s, bool present);
bool jvsim_has_card(const jvsim* s);
void jvsim_set_protect(jvsim* s, bool on);
// Fills the card from data sets addressed to bank slots (internal or card:
// the slot number is what counts) and puts it in; false if malformed, and
// then nothing changes.
bool jvsim_load_card(jvsim* s, const uint8_t* bytes, size_t len);
// bank JVSIM_INTERNAL or JVSIM_CARD, slot 1..64, tone 1..4; null outside.
const uint8_t* jvsim_slot_common(const jvsim* s, int bank, int slot);
const uint8_t* jvsim_slot_tone(const jvsim* s, int bank, int slot, int tone);
// One slot as five data sets at its own address; both banks (the card's only
// when one is in) as 5 data sets a slot, internal first.
std::vector<uint8_t> jvsim_dump_slot(const jvsim* s, int bank, int slot);
std::vector<uint8_t> jvsim_dump_banks(const jvsim* s);

// ------------------------------------------------------------ the other areas
// Besides the patches, a JV-80 or JV-880 has, each answering requests and
// taking data sets (blocks of the model's size; a run stops at its block's end):
//   the system area at 00 00 00 00 (33 bytes JV-80, 144 JV-880; past 7Fh the
//     offset carries into the next address byte), its byte 0 the mode
//     (0 performance, 1 patch; it starts in patch mode);
//   the temporary performance: common at 00 00 10 00 (31 bytes), part p
//     (1..8) at 00 00 (17h+p) 00 (34 bytes JV-80, 35 JV-880);
//   the part patches of parts 1..7 at 00 0s 20 00 (s = 0..6), each laid out
//     as the temporary patch;
//   the temporary rhythm set: note k (0..60) at 00 07 (40h+k) 00 (51 bytes
//     JV-80, 52 JV-880);
//   16 internal performances at 01 0n 10 00, 16 card ones at 02 0n 10 00
//     (named "Perf Int 01 " .. "Perf Card 16"), the internal rhythm set at
//     01 7F 40 00 and the card's at 02 7F 40 00, under the same rules as the
//     patch banks (card, memory protect, write gap).
// One request is answered from the area its address falls in: one data set
// for each block the range touches. The JV-90 and JV-1000 have none of these
// areas (their layout is not known): requests for them go unanswered and
// data sets for them change nothing.

// The mode byte (system byte 0); -1 for a model without a known system area.
int jvsim_mode(const jvsim* s);
// The block that starts at this address (four 7-bit bytes, highest first: a
// system area, performance common or part, patch common or tone, rhythm
// note), with its size in *size; null when no block starts there. Read it
// while nothing is being received.
const uint8_t* jvsim_block(const jvsim* s, const uint8_t address[4], size_t* size);
// Every area, in address order, as data sets at their own addresses: the
// system, the temporary performance, the part patches, the temporary rhythm
// set, the temporary patch, then internal performances, patches and rhythm
// set, then the card's (only when one is in).
std::vector<uint8_t> jvsim_dump_all(const jvsim* s);
// Every area at zero and every patch and performance name blank (12 spaces).
void jvsim_blank(jvsim* s);

// ------------------------------------------------------------ timed transport
// Puts the instrument behind a model of the MIDI wire: each message takes
// 320 us a byte at 31,250 baud (0 = instant), and replies leave after the
// reply delay. Deliveries run on the port's own thread.
struct jvsim_port;
typedef std::function<void(const uint8_t* bytes, size_t len)> jvsim_deliver;
jvsim_port* jvsim_port_create(jvsim* s, int baud, int reply_delay_ms, jvsim_deliver deliver);
// A message from the host; returns at once.
void jvsim_port_send(jvsim_port* p, const uint8_t* bytes, size_t len);
// The same, its first byte on the wire at at_us (the steady clock's
// microseconds; a port that stamps its input by frames knows it better than now).
void jvsim_port_send_at(jvsim_port* p, const uint8_t* bytes, size_t len, int64_t at_us);
// Replies handed on lead_us ahead of the moment their last byte leaves, with that
// moment (steady clock, microseconds), to an output that places them at a time
// itself (a JACK port: at their frame). Instead of the deliver function.
typedef std::function<void(const uint8_t* bytes, size_t len, int64_t at_us)> jvsim_deliver_at;
void jvsim_port_deliver_ahead(jvsim_port* p, int64_t lead_us, jvsim_deliver_at deliver);
// Called on the port's thread for each message from the host when its last byte
// is in, before the instrument acts on it (for timing what the wire delivers).
void jvsim_port_on_receipt(jvsim_port* p, jvsim_deliver receipt);
// Waits until every message sent so far has been handled and its replies
// delivered. Not from inside the deliver function.
void jvsim_port_drain(jvsim_port* p);
// Runs the wire on another clock than the steady one (a test's clock that can
// jump ahead): skew_us says how far that clock is ahead of the steady clock;
// null goes back to the steady clock.
void jvsim_port_set_clock(jvsim_port* p, int64_t (*skew_us)(void* ctx), void* ctx);
// Microseconds on the wire's clock until its next event (0: one is due or in
// hand), -1 when nothing is on the wire.
int64_t jvsim_port_next_due_us(jvsim_port* p);
// After the wire's clock jumped: returns when every event due by now has run
// (its replies delivered). Not from inside the deliver function.
void jvsim_port_settle(jvsim_port* p);
// Stops the thread; what is still on the wire is dropped. After it returns the
// deliver function is not called again. Not from inside the deliver function.
void jvsim_port_destroy(jvsim_port* p);
