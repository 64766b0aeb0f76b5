// params.h — the one table-driven mechanism that binds dialog controls to patch bytes.
//
// Every editor window (the mixer and the six tone editors) edits the patch image
// through these rules: a control stands for one byte, or one nibble pair, of a block
// buffer; whatever the user changes lands in the buffer and goes straight out in a
// data set of its own; the text next to a bar then shows the new value.
// The editors keep their own tables and their own handler names; the handlers are
// thin calls into the functions below.
#pragma once

#include <cstddef>

#include "jv/jvmem.h"
#include "platform/win.h"

// ---------------------------------------------------------------- tables

// One scroll bar of a tone editor, as its control row gives it (editors/controls.h).
struct tone_scroller {
    short offset;  // byte offset in the tone block
    short size;    // 1 byte, or 2 when the value is split into nibbles
    short min;     // lowest value, low end of the bar
    short max;     // highest value, high end of the bar
};

#define TONE_BAR_FIRST 100  // the first scroll bar of every tone editor

// One scroll bar of the mixer, as its control row and column give it.
struct vc_scroller {
    unsigned char* parmloc;  // the parameter's first byte in its block buffer
    short min;
    short max;
    unsigned char block;   // 0 patch common, 8..11 tones 1..4
    unsigned char offset;  // byte offset in the block
    short size;            // 1, or 2 for a nibble pair
};

// ---------------------------------------------------------------- value texts

// How a value text shows its value.
enum value_rule {
    VT_PLAIN = 0,      // "%d"
    VT_CENTRED = 1,    // "%d" of value - 64
    VT_ONE_BASED = 2,  // "%d" of value + 1
    VT_TABLE = 3,      // table[value modulo count]
    VT_PAN = 4,        // L64 .. L1, >C<, 1R .. 63R; 128 "<?>"
    VT_KEYOFF = 5,     // "%d" below 128, "Key-Off" from 128
};

// A bar's text rule; table and count only for VT_TABLE.
struct value_text {
    short rule;
    const char* const* table;
    short count;
};

// For a value_text row of a constant table: VT_TABLE_OF(Tva_text1).
#define VT_TABLE_OF(t) \
    value_text { VT_TABLE, (t), (short)(sizeof(t) / sizeof((t)[0])) }
#define VT_RULE(r) \
    value_text { (r), nullptr, 0 }

// Formats value by the rule into buf (always terminated, never past size).
void format_value(char* buf, size_t size, const value_text& vt, int value);
void format_value(char* buf, size_t size, int rule, int value);

// An editor's value-text function (tva_load_text, load_text, pit_load_text, ...):
// the text of scroll bar `id` at `value`.
typedef void (*value_text_fn)(char* buf, size_t size, int id, int value);

// ---------------------------------------------------------------- nibble pair

// A value 0..255 in two bytes, bits 7-4 first: 128 is stored as 08h 00h.
int nibble_read(const unsigned char* p);
void nibble_write(unsigned char* p, int value);

// A parameter of `size` bytes: size 2 is a nibble pair, otherwise one byte that
// holds the value's low 7 bits.
int param_read(const unsigned char* p, int size);
void param_write(unsigned char* p, int size, int value);

// ---------------------------------------------------------------- sending

// The mixer's address of a parameter: 00 08 (20h + block) offset.
void block_addr(jvaddr* out, int block, int offset);
// Sends `size` bytes at mem + offset to base + offset, as one data set.
void send_param(const jvaddr* base, const unsigned char* mem, int offset, int size);

// ---------------------------------------------------------------- scroll rule

// Decoding WM_HSCROLL / WM_VSCROLL: the scroll code, the thumb position and the
// scroll bar's window.
int scroll_code(WPARAM wp, LPARAM lp);
int scroll_thumb(WPARAM wp, LPARAM lp);
HWND scroll_bar(WPARAM wp, LPARAM lp);

// The new value for a scroll code: line steps of 1, page steps of 10, clamped to
// min..max; thumb codes take `thumb` as given; top and bottom the ends. Sets *send
// (FALSE only while the thumb is dragged). FALSE for a code outside 0..7, with
// *nv and *send untouched.
BOOL scroll_step(int code, int v, int thumb, int min, int max, int* nv, BOOL* send);

// Tone editors. Sets bar `id` by its record (range, position, and the value text
// `text_id`), unsent.
void tone_init_scroller(HWND dlg, int id, int text_id, const dlg_bearings* tone,
                        const tone_scroller& rec, value_text_fn text);
// WM_HSCROLL of tone-editor bar `id`: the scroll rule (thumb taken as its low byte)
// gives the new value, which is stored and sent (a drag in progress sends nothing),
// then bar and text follow it. Returns 1 when handled; 0 for a code outside 0..7
// (SB_ENDSCROLL sends nothing in the tone editors).
int tone_scroll_record(HWND dlg, int id, int text_id, int code, int thumb, HWND bar,
                       const dlg_bearings* tone, const tone_scroller& rec, value_text_fn text);

// The mixer: bar `id` with its value text `text_id`. `inverted` bars (the level
// faders) show position 127 - value.
void vc_init_scroller(HWND dlg, int id, int text_id, const vc_scroller& rec, BOOL inverted,
                      value_text_fn text);
// The mixer's scroll rule: the thumb position as it comes, and every other code
// (SB_ENDSCROLL) a step of zero that sends the value again. Returns 1.
int vc_scroll(HWND dlg, int id, int text_id, int code, int thumb, HWND bar, const vc_scroller& rec,
              BOOL inverted, value_text_fn text);

// ---------------------------------------------------------------- buttons, lists

// Decoding WM_COMMAND: the control ID and its notification code.
inline int command_id(WPARAM wp, LPARAM) { return LOWORD(wp); }
inline int command_code(WPARAM wp, LPARAM) { return HIWORD(wp); }

// Radio group of `n` buttons first_id, first_id + 1, ... standing for 0, 1, ...:
// checks the button whose value equals `value`, none when no button has it.
void radio_init(HWND dlg, int first_id, int n, int value);
// Two-button group shown by zero / non-zero: first button for 0, second otherwise.
void radio_pair_init(HWND dlg, int first_id, int value);
// The same for a pair whose IDs are not neighbours (the mixer's MAIN / SUB).
void radio_pair_init(HWND dlg, int first_id, int second_id, int value);
// The checked button among first_id .. last_id, or 0 when none is.
HWND checked_button(HWND dlg, int first_id, int last_id);
// A click on a radio button: writes its value into the byte and sends it (size 1).
void radio_clicked(const jvaddr* base, unsigned char* mem, int offset, int value);

// Check box: shows the byte's value as its check state.
void check_init(HWND dlg, int id, int value);
// A click: the byte becomes 1 when it was 0, else 0, and is sent (size 1).
void check_clicked(const jvaddr* base, unsigned char* mem, int offset);

// Combo box: appends the names in order (list position = value) and selects `value`
// (no selection for a value outside the list).
void combo_init(HWND dlg, int id, const char* const* names, int n, int value);
// WM_COMMAND of a combo box: on CBN_SELCHANGE writes the selected index (low 8 bits)
// into the byte and sends it; every other notification changes nothing.
// Returns TRUE (handled) in both cases.
BOOL combo_notified(HWND dlg, int id, int notification, const jvaddr* base, unsigned char* mem,
                    int offset);

// Convenience for the tone editors: the same rules on a tone's dlg_bearings.
inline void tone_radio_clicked(const dlg_bearings* t, int offset, int value)
{
    radio_clicked(&t->jvloc, t->memloc, offset, value);
}
inline void tone_check_clicked(const dlg_bearings* t, int offset)
{
    check_clicked(&t->jvloc, t->memloc, offset);
}
inline BOOL tone_combo_notified(HWND dlg, int id, int notification, const dlg_bearings* t,
                                int offset)
{
    return combo_notified(dlg, id, notification, &t->jvloc, t->memloc, offset);
}
