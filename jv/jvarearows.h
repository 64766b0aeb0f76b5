// jvarearows.h — the program's rows of the system area, the performance common
// block and part, and the rhythm set's note, as constant data. Read them through
// param_rows() (jv/jvparams.h).
#pragma once

#include "jv/jvareas.h"
#include "jv/jvparams.h"

// A byte (S system, F performance common, P part, N rhythm note) on the models
// m; a P2/N2 a nibble pair; N_ENV a time or level of an envelope. The group
// column is not filled in for these areas yet; the value-kind column is, for
// the performance and the rhythm note (a morph takes named values whole).
// clang-format off
#define ROW_S(off, mn, mx, m) {AREA_SYSTEM, BLOCK_SYSTEM, off, 1, false, mn, mx, m, 0, 0, 0, false, GROUP_NONE, VALUES_AMOUNT}
#define ROW_F(off, mn, mx, m) {AREA_PERFORMANCE, BLOCK_PERF_COMMON, off, 1, false, mn, mx, m, 0, 0, 0, false, GROUP_NONE, VALUES_AMOUNT}
#define ROW_P(off, mn, mx, m) {AREA_PERFORMANCE, BLOCK_PERF_PART, off, 1, false, mn, mx, m, 0, 0, 0, false, GROUP_NONE, VALUES_AMOUNT}
#define ROW_P2(off, mn, mx, m) {AREA_PERFORMANCE, BLOCK_PERF_PART, off, 2, true, mn, mx, m, 0, 0, 0, false, GROUP_NONE, VALUES_AMOUNT}
#define ROW_N(off, mn, mx) {AREA_RHYTHM, BLOCK_RHYTHM_NOTE, off, 1, false, mn, mx, ON_JV8X, 0, 0, 0, false, GROUP_NONE, VALUES_AMOUNT}
// Rows whose values are names (a switch, a mode, a type, a choice), not amounts.
#define ROW_FN(off, mn, mx, m) {AREA_PERFORMANCE, BLOCK_PERF_COMMON, off, 1, false, mn, mx, m, 0, 0, 0, false, GROUP_NONE, VALUES_NAMED}
#define ROW_PN(off, mn, mx, m) {AREA_PERFORMANCE, BLOCK_PERF_PART, off, 1, false, mn, mx, m, 0, 0, 0, false, GROUP_NONE, VALUES_NAMED}
#define ROW_PN2(off, mn, mx, m) {AREA_PERFORMANCE, BLOCK_PERF_PART, off, 2, true, mn, mx, m, 0, 0, 0, false, GROUP_NONE, VALUES_NAMED}
#define ROW_NN(off, mn, mx) {AREA_RHYTHM, BLOCK_RHYTHM_NOTE, off, 1, false, mn, mx, ON_JV8X, 0, 0, 0, false, GROUP_NONE, VALUES_NAMED}
#define ROW_N_ENV(off, mn, env, role, stage) \
    {AREA_RHYTHM, BLOCK_RHYTHM_NOTE, off, 1, false, mn, 127, ON_JV8X, env, role, stage, false, GROUP_NONE, VALUES_AMOUNT}
#define ROWS_SCALE(off) \
    ROW_S(off, 0, 127, ON_JV880), ROW_S(off + 1, 0, 127, ON_JV880), ROW_S(off + 2, 0, 127, ON_JV880), \
    ROW_S(off + 3, 0, 127, ON_JV880), ROW_S(off + 4, 0, 127, ON_JV880), ROW_S(off + 5, 0, 127, ON_JV880), \
    ROW_S(off + 6, 0, 127, ON_JV880), ROW_S(off + 7, 0, 127, ON_JV880), ROW_S(off + 8, 0, 127, ON_JV880), \
    ROW_S(off + 9, 0, 127, ON_JV880), ROW_S(off + 10, 0, 127, ON_JV880), ROW_S(off + 11, 0, 127, ON_JV880)
#define ROWS_RESERVE ROW_F(23, 0, 28, ON_JV8X), ROW_F(24, 0, 28, ON_JV8X), ROW_F(25, 0, 28, ON_JV8X), \
    ROW_F(26, 0, 28, ON_JV8X), ROW_F(27, 0, 28, ON_JV8X), ROW_F(28, 0, 28, ON_JV8X), \
    ROW_F(29, 0, 28, ON_JV8X), ROW_F(30, 0, 28, ON_JV8X)
// clang-format on

// The keyboard's bytes (pedals, transpose, transmit) are the JV-80's; a JV-880
// holds them too, kept as read and not shown.
// clang-format off
inline constexpr param_row Sys_rows[N_SYSTEM_PARAMS] = {
    ROW_S(0, 0, 1, ON_JV8X),     // mode: performance, patch (the third value stops SysEx: never)
    ROW_S(1, 1, 127, ON_JV8X),   // master tune, 64 = 440 Hz
    ROW_S(2, 28, 100, ON_JV80),  // key transpose, -36..36
    ROW_S(3, 0, 1, ON_JV80),     // transpose switch
    ROW_S(4, 0, 1, ON_JV8X),     // reverb switch
    ROW_S(5, 0, 1, ON_JV8X),     // chorus switch
    ROW_S(6, 0, 1, ON_JV80),     // hold pedal polarity
    ROW_S(7, 0, 1, ON_JV80),     // pedal 1 polarity
    ROW_S(8, 0, 3, ON_JV80),     // pedal 1 mode: off, int, MIDI, int+MIDI
    ROW_S(9, 0, 100, ON_JV80),   // pedal 1 assign
    ROW_S(10, 0, 1, ON_JV80),    // pedal 2 ...
    ROW_S(11, 0, 3, ON_JV80),
    ROW_S(12, 0, 100, ON_JV80),
    ROW_S(13, 0, 3, ON_JV80),    // C1 slider mode
    ROW_S(14, 0, 100, ON_JV80),  // C1 assign
    ROW_S(15, 0, 127, ON_JV80),  // aftertouch threshold
    ROW_S(16, 0, 1, ON_JV8X),    // receive volume, control change, aftertouch,
    ROW_S(17, 0, 1, ON_JV8X),    // modulation, bend, program change, bank select
    ROW_S(18, 0, 1, ON_JV8X),
    ROW_S(19, 0, 1, ON_JV8X),
    ROW_S(20, 0, 1, ON_JV8X),
    ROW_S(21, 0, 1, ON_JV8X),
    ROW_S(22, 0, 1, ON_JV8X),
    ROW_S(23, 0, 1, ON_JV80),    // transmit: the same seven
    ROW_S(24, 0, 1, ON_JV80),
    ROW_S(25, 0, 1, ON_JV80),
    ROW_S(26, 0, 1, ON_JV80),
    ROW_S(27, 0, 1, ON_JV80),
    ROW_S(28, 0, 1, ON_JV80),
    ROW_S(29, 0, 1, ON_JV80),
    ROW_S(30, 0, 15, ON_JV8X),   // patch receive channel
    ROW_S(31, 0, 17, ON_JV80),   // patch transmit channel; 16 as receive, 17 off
    ROW_S(32, 0, 16, ON_JV8X),   // control channel; 16 off
    ROW_S(33, 0, 1, ON_JV880),   // output mode: 2 outputs, 4
    ROW_S(34, 0, 1, ON_JV880),   // rhythm edit key: MIDI & int, int
    ROW_S(35, 0, 1, ON_JV880),   // scale tune switch
    ROWS_SCALE(36), ROWS_SCALE(48), ROWS_SCALE(60), ROWS_SCALE(72),   // parts 1..4, 64 = 0 cents
    ROWS_SCALE(84), ROWS_SCALE(96), ROWS_SCALE(108), ROWS_SCALE(120), // parts 5..8
    ROWS_SCALE(132),                                                  // patch mode
};

inline constexpr param_row Perf_common[N_PERF_COMMON_PARAMS] = {
    {AREA_PERFORMANCE, BLOCK_PERF_COMMON, 0, 12, false, 32, 127, ON_JV8X, 0, 0, 0, false, GROUP_NONE, VALUES_AMOUNT},  // name
    ROW_FN(12, 0, 2, ON_JV80),    // key mode: layer, zone, single
    ROW_FN(13, 0, 7, ON_JV8X),    // reverb type
    ROW_F(14, 0, 127, ON_JV8X),  // reverb level
    ROW_F(15, 0, 127, ON_JV8X),  // reverb time
    ROW_F(16, 0, 127, ON_JV8X),  // reverb feedback
    ROW_FN(17, 0, 2, ON_JV8X),    // chorus type
    ROW_F(18, 0, 127, ON_JV8X),  // chorus level
    ROW_F(19, 0, 127, ON_JV8X),  // chorus depth
    ROW_F(20, 0, 127, ON_JV8X),  // chorus rate
    ROW_F(21, 0, 127, ON_JV8X),  // chorus feedback
    ROW_FN(22, 0, 1, ON_JV8X),    // chorus output: mix, reverb
    ROWS_RESERVE,                // voice reserve, parts 1..8
};

inline constexpr param_row Perf_part[N_PERF_PART_PARAMS] = {
    ROW_PN(0, 0, 1, ON_JV80),      // transmit switch
    ROW_PN(1, 0, 15, ON_JV80),     // transmit channel
    ROW_PN2(2, 0, 128, ON_JV80),   // transmit program change; 128 off
    ROW_P2(4, 0, 128, ON_JV80),   // transmit volume; 128 off
    ROW_P2(6, 0, 128, ON_JV80),   // transmit pan; 128 off
    ROW_P(8, 0, 127, ON_JV80),    // transmit key range lower
    ROW_P(9, 0, 127, ON_JV80),    // upper
    ROW_P(10, 28, 100, ON_JV80),  // transmit key transpose, -36..36
    ROW_P(11, 1, 127, ON_JV80),   // transmit velocity sense
    ROW_P(12, 0, 127, ON_JV80),   // transmit velocity max
    ROW_PN(13, 0, 6, ON_JV80),     // transmit velocity curve
    ROW_PN(14, 0, 1, ON_JV80),     // internal switch
    ROW_P(15, 0, 127, ON_JV80),   // internal key range lower
    ROW_P(16, 0, 127, ON_JV80),   // upper
    ROW_P(17, 28, 100, ON_JV80),  // internal key transpose
    ROW_P(18, 1, 127, ON_JV80),   // internal velocity sense
    ROW_P(19, 0, 127, ON_JV80),   // internal velocity max
    ROW_PN(20, 0, 6, ON_JV80),     // internal velocity curve
    ROW_PN(21, 0, 1, ON_JV8X),     // receive switch
    ROW_PN(22, 0, 15, ON_JV8X),    // receive channel
    ROW_PN2(23, 0, 255, ON_JV8X),  // patch: group x 64 + number (internal, card, preset A, B)
    ROW_P(25, 0, 127, ON_JV8X),   // level
    ROW_P(26, 0, 127, ON_JV8X),   // pan
    ROW_P(27, 16, 112, ON_JV8X),  // coarse tune, -48..48
    ROW_P(28, 14, 114, ON_JV8X),  // fine tune, -50..50
    ROW_PN(29, 0, 1, ON_JV8X),     // reverb switch
    ROW_PN(30, 0, 1, ON_JV8X),     // chorus switch
    ROW_PN(31, 0, 1, ON_JV8X),     // receive program change
    ROW_PN(32, 0, 1, ON_JV8X),     // receive volume
    ROW_PN(33, 0, 1, ON_JV8X),     // receive hold 1
    ROW_PN(34, 0, 2, ON_JV880),    // output select: main, sub, the patch's
};

inline constexpr param_row Rhythm_note[N_RHYTHM_NOTE_PARAMS] = {
    ROW_NN(0, 0, 2),    // wave group: internal, expansion board, card
    {AREA_RHYTHM, BLOCK_RHYTHM_NOTE, 1, 2, true, 0, 254, ON_JV8X, 0, 0, 0, true, GROUP_NONE, VALUES_NAMED},  // wave number
    ROW_NN(3, 0, 1),    // tone switch
    ROW_N(4, 0, 127),  // coarse tune: the source's note number
    ROW_NN(5, 0, 31),   // mute group; 0 off
    ROW_NN(6, 0, 1),    // envelope mode: no sustain, sustain
    ROW_N(7, 14, 114), // fine tune, -50..50
    ROW_N(8, 0, 15),   // random pitch depth: 16 steps, 0 .. 1200 cents
    ROW_N(9, 0, 12),   // bend range
    ROW_N(10, 1, 127), // pitch envelope velocity sense
    ROW_N(11, 0, 14),  // pitch envelope velocity time sense
    ROW_N(12, 52, 76), // pitch envelope depth, -12..12
    ROW_N_ENV(13, 0, ENVELOPE_PITCH, ROLE_TIME, 1),  ROW_N_ENV(14, 1, ENVELOPE_PITCH, ROLE_LEVEL, 1),
    ROW_N_ENV(15, 0, ENVELOPE_PITCH, ROLE_TIME, 2),  ROW_N_ENV(16, 1, ENVELOPE_PITCH, ROLE_LEVEL, 2),
    ROW_N_ENV(17, 0, ENVELOPE_PITCH, ROLE_TIME, 3),  ROW_N_ENV(18, 1, ENVELOPE_PITCH, ROLE_LEVEL, 3),
    ROW_N_ENV(19, 0, ENVELOPE_PITCH, ROLE_TIME, 4),  ROW_N_ENV(20, 1, ENVELOPE_PITCH, ROLE_LEVEL, 4),
    ROW_NN(21, 0, 2),   // filter mode: off, low pass, high pass
    ROW_N(22, 0, 127), // cutoff
    ROW_N(23, 0, 127), // resonance
    ROW_NN(24, 0, 1),   // resonance mode: soft, hard
    ROW_N(25, 1, 127), // TVF envelope velocity sense
    ROW_N(26, 0, 14),  // TVF envelope velocity time sense
    ROW_N(27, 1, 127), // TVF envelope depth
    ROW_N_ENV(28, 0, ENVELOPE_TVF, ROLE_TIME, 1),  ROW_N_ENV(29, 0, ENVELOPE_TVF, ROLE_LEVEL, 1),
    ROW_N_ENV(30, 0, ENVELOPE_TVF, ROLE_TIME, 2),  ROW_N_ENV(31, 0, ENVELOPE_TVF, ROLE_LEVEL, 2),
    ROW_N_ENV(32, 0, ENVELOPE_TVF, ROLE_TIME, 3),  ROW_N_ENV(33, 0, ENVELOPE_TVF, ROLE_LEVEL, 3),
    ROW_N_ENV(34, 0, ENVELOPE_TVF, ROLE_TIME, 4),  ROW_N_ENV(35, 0, ENVELOPE_TVF, ROLE_LEVEL, 4),
    ROW_N(36, 0, 127), // level
    {AREA_RHYTHM, BLOCK_RHYTHM_NOTE, 37, 2, true, 0, 128, ON_JV8X, 0, 0, 0, false, GROUP_NONE, VALUES_AMOUNT},  // pan; 128 random
    ROW_N(39, 1, 127), // TVA envelope velocity sense
    ROW_N(40, 0, 14),  // TVA envelope velocity time sense
    ROW_N_ENV(41, 0, ENVELOPE_TVA, ROLE_TIME, 1),  ROW_N_ENV(42, 0, ENVELOPE_TVA, ROLE_LEVEL, 1),
    ROW_N_ENV(43, 0, ENVELOPE_TVA, ROLE_TIME, 2),  ROW_N_ENV(44, 0, ENVELOPE_TVA, ROLE_LEVEL, 2),
    ROW_N_ENV(45, 0, ENVELOPE_TVA, ROLE_TIME, 3),  ROW_N_ENV(46, 0, ENVELOPE_TVA, ROLE_LEVEL, 3),
    ROW_N_ENV(47, 0, ENVELOPE_TVA, ROLE_TIME, 4),  // no level 4
    ROW_N(48, 0, 127), // dry level
    ROW_N(49, 0, 127), // reverb send
    ROW_N(50, 0, 127), // chorus send
    {AREA_RHYTHM, BLOCK_RHYTHM_NOTE, 51, 1, false, 0, 1, ON_JV880, 0, 0, 0, false, GROUP_NONE, VALUES_NAMED},  // output: main, sub
};
// clang-format on

// clang-format off
#undef ROW_S
#undef ROW_F
#undef ROW_P
#undef ROW_P2
#undef ROW_N
#undef ROW_N_ENV
#undef ROW_FN
#undef ROW_PN
#undef ROW_PN2
#undef ROW_NN
#undef ROWS_SCALE
#undef ROWS_RESERVE
// clang-format on
