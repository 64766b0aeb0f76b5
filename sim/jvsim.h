// jvsim.h — a simulated JV-80 / JV-880 / JV-90 / JV-1000 temporary patch that
// answers Roland SysEx data requests and applies data sets. Written from the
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

// unit 17..32 (device ID = unit - 1)
jvsim* jvsim_create(jvsim_model model, int unit);
void jvsim_destroy(jvsim* s);
// Parses "JV-80", "JV880", "jv-1000", ...; false when unknown.
bool jvsim_parse_model(const std::string& text, jvsim_model* model);
int jvsim_tone_size(const jvsim* s);  // 115, 116 or 117
int jvsim_device_id(const jvsim* s);
void jvsim_set_unit(jvsim* s, int unit);
// Loads the temporary patch from .SYX bytes (five data sets); false if malformed.
bool jvsim_load_syx(jvsim* s, const uint8_t* bytes, size_t len);
// Restores the default patch "Analog Pad 1".
void jvsim_reset_patch(jvsim* s);
// The instrument's memory: common 34 bytes, tone t (1..4) tone_size bytes.
const uint8_t* jvsim_common(const jvsim* s);
const uint8_t* jvsim_tone(const jvsim* s, int tone);
void jvsim_set_faults(jvsim* s, const jvsim_faults& f);
const jvsim_faults& jvsim_get_faults(const jvsim* s);

// Handles one complete message from the host. Replies (complete SysEx messages,
// already shaped by the faults) are appended to `replies`.
void jvsim_receive(jvsim* s, const uint8_t* msg, size_t len,
                   std::vector<std::vector<uint8_t>>* replies);
// Every message received so far (data sets and requests alike), oldest first.
std::vector<std::vector<uint8_t>> jvsim_received(const jvsim* s);
void jvsim_clear_received(jvsim* s);

// ------------------------------------------------------------ timed transport
// Puts the instrument behind a model of the MIDI wire: each message takes
// 320 us a byte at 31,250 baud (0 = instant), and replies leave after the
// reply delay. Deliveries run on the port's own thread.
struct jvsim_port;
typedef std::function<void(const uint8_t* bytes, size_t len)> jvsim_deliver;
jvsim_port* jvsim_port_create(jvsim* s, int baud, int reply_delay_ms, jvsim_deliver deliver);
// A message from the host; returns at once.
void jvsim_port_send(jvsim_port* p, const uint8_t* bytes, size_t len);
// Waits until every message sent so far has been handled and its replies delivered.
void jvsim_port_drain(jvsim_port* p);
void jvsim_port_destroy(jvsim_port* p);
