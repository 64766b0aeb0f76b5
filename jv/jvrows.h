// jvrows.h — the program's rows of the patch common block and the tone block, as
// constant data. Read them through param_rows() (jv/jvparams.h); this header is
// for jvparams.cpp and for the compile-time checks that tie controls to rows.
#pragma once

#include "jv/jvparams.h"

// A byte on every model (C common, T tone); TP a nibble pair; TM a byte that
// only some models have; ENV a time or level of an envelope; ROUTE a destination
// and its sensitivity. g is the row's param_group, v its param_values.
// clang-format off
#define ROW_C(off, mn, mx, g, v) {AREA_PATCH, BLOCK_COMMON, off, 1, false, mn, mx, ON_ALL, 0, 0, 0, false, g, v}
#define ROW_T(off, mn, mx, g, v) {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, mx, ON_ALL, 0, 0, 0, false, g, v}
#define ROW_TP(off, mn, mx, g) {AREA_PATCH, BLOCK_TONE, off, 2, true, mn, mx, ON_ALL, 0, 0, 0, false, g, VALUES_AMOUNT}
#define ROW_TM(off, mn, mx, m, g, v) {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, mx, m, 0, 0, 0, false, g, v}
#define ROW_ENV(off, mn, env, role, stage) \
    {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, 127, ON_ALL, env, role, stage, false, GROUP_ENVELOPES, VALUES_AMOUNT}
#define ROWS_ROUTE(off) ROW_T(off, 0, 12, GROUP_NONE, VALUES_NAMED), ROW_T(off + 1, 1, 127, GROUP_NONE, VALUES_AMOUNT)
#define AMT VALUES_AMOUNT
#define NAMED VALUES_NAMED
// clang-format on

// clang-format off
inline constexpr param_row Common_rows[N_COMMON_PARAMS] = {
    {AREA_PATCH, BLOCK_COMMON, 0, 12, false, 32, 125, ON_ALL, 0, 0, 0, false, GROUP_NONE, NAMED},  // name, ASCII
    ROW_C(12, 0, 1, GROUP_NONE, NAMED),      // velocity switch
    ROW_C(13, 0, 7, GROUP_EFFECTS, NAMED),   // reverb type
    ROW_C(14, 0, 127, GROUP_EFFECTS, AMT),   // reverb level
    ROW_C(15, 0, 127, GROUP_EFFECTS, AMT),   // reverb time
    ROW_C(16, 0, 127, GROUP_EFFECTS, AMT),   // reverb feedback
    ROW_C(17, 0, 2, GROUP_EFFECTS, NAMED),   // chorus type
    ROW_C(18, 0, 127, GROUP_EFFECTS, AMT),   // chorus level
    ROW_C(19, 0, 127, GROUP_EFFECTS, AMT),   // chorus depth
    ROW_C(20, 0, 127, GROUP_EFFECTS, AMT),   // chorus rate
    ROW_C(21, 0, 127, GROUP_EFFECTS, AMT),   // chorus feedback
    ROW_C(22, 0, 1, GROUP_EFFECTS, NAMED),   // chorus output: mix, reverb
    ROW_C(23, 0, 127, GROUP_PITCH, AMT),     // analog feel
    ROW_C(24, 0, 127, GROUP_LEVELS, AMT),    // level
    ROW_C(25, 0, 127, GROUP_LEVELS, AMT),    // pan
    ROW_C(26, 16, 64, GROUP_PITCH, AMT),     // bend range down, -48..0
    ROW_C(27, 0, 12, GROUP_PITCH, AMT),      // bend range up
    ROW_C(28, 0, 1, GROUP_NONE, NAMED),      // key assign: poly, solo
    ROW_C(29, 0, 1, GROUP_NONE, NAMED),      // solo legato
    ROW_C(30, 0, 1, GROUP_PITCH, NAMED),     // portamento
    ROW_C(31, 0, 1, GROUP_PITCH, NAMED),     // portamento mode: legato, normal
    ROW_C(32, 0, 1, GROUP_PITCH, NAMED),     // portamento type: time, rate
    ROW_C(33, 0, 127, GROUP_PITCH, AMT),     // portamento time
};

inline constexpr param_row Tone_rows[N_TONE_PARAMS] = {
    ROW_T(0, 0, 2, GROUP_WAVE, NAMED),  // wave group: internal, expansion board, card
    {AREA_PATCH, BLOCK_TONE, 1, 2, true, 0, 255, ON_ALL, 0, 0, 0, true, GROUP_WAVE, NAMED},  // wave number
    ROW_T(3, 0, 1, GROUP_NONE, NAMED),      // tone switch
    ROW_T(4, 0, 1, GROUP_WAVE, NAMED),      // FXM switch
    ROW_T(5, 0, 15, GROUP_WAVE, AMT),       // FXM depth
    ROW_T(6, 0, 127, GROUP_NONE, AMT),      // velocity range lower
    ROW_T(7, 0, 127, GROUP_NONE, AMT),      // velocity range upper
    ROW_T(8, 0, 1, GROUP_NONE, NAMED),      // volume switch
    ROW_T(9, 0, 1, GROUP_NONE, NAMED),      // hold switch
    ROWS_ROUTE(10), ROWS_ROUTE(12), ROWS_ROUTE(14), ROWS_ROUTE(16),  // modulation
    ROWS_ROUTE(18), ROWS_ROUTE(20), ROWS_ROUTE(22), ROWS_ROUTE(24),  // aftertouch
    ROWS_ROUTE(26), ROWS_ROUTE(28), ROWS_ROUTE(30), ROWS_ROUTE(32),  // expression
    ROW_T(34, 0, 5, GROUP_LFOS, NAMED),     // LFO 1 waveform
    ROW_T(35, 0, 4, GROUP_LFOS, AMT),       // LFO 1 offset
    ROW_T(36, 0, 1, GROUP_LFOS, NAMED),     // LFO 1 key sync
    ROW_T(37, 0, 127, GROUP_LFOS, AMT),     // LFO 1 rate
    ROW_TP(38, 0, 128, GROUP_LFOS),         // LFO 1 delay; 128 is key-off
    ROW_T(40, 0, 1, GROUP_LFOS, NAMED),     // LFO 1 fade mode: in, out
    ROW_T(41, 0, 127, GROUP_LFOS, AMT),     // LFO 1 fade time
    ROW_T(42, 1, 127, GROUP_LFOS, AMT),     // LFO 1 pitch depth
    ROW_T(43, 1, 127, GROUP_LFOS, AMT),     // LFO 1 TVF depth
    ROW_T(44, 1, 127, GROUP_LFOS, AMT),     // LFO 1 TVA depth
    ROW_T(45, 0, 5, GROUP_LFOS, NAMED),     // LFO 2 ...
    ROW_T(46, 0, 4, GROUP_LFOS, AMT),
    ROW_T(47, 0, 1, GROUP_LFOS, NAMED),
    ROW_T(48, 0, 127, GROUP_LFOS, AMT),
    ROW_TP(49, 0, 128, GROUP_LFOS),
    ROW_T(51, 0, 1, GROUP_LFOS, NAMED),
    ROW_T(52, 0, 127, GROUP_LFOS, AMT),
    ROW_T(53, 1, 127, GROUP_LFOS, AMT),
    ROW_T(54, 1, 127, GROUP_LFOS, AMT),
    ROW_T(55, 1, 127, GROUP_LFOS, AMT),
    ROW_T(56, 16, 112, GROUP_PITCH, AMT),   // coarse tune, -48..48
    ROW_T(57, 14, 114, GROUP_PITCH, AMT),   // fine tune, -50..50
    ROW_T(58, 0, 15, GROUP_PITCH, AMT),     // random pitch depth
    ROW_T(59, 0, 15, GROUP_PITCH, AMT),     // pitch key follow
    ROW_T(60, 1, 127, GROUP_PITCH, AMT),    // pitch envelope velocity sensitivity
    ROW_T(61, 0, 14, GROUP_ENVELOPES, AMT), // pitch envelope velocity time 1
    ROW_T(62, 0, 14, GROUP_ENVELOPES, AMT), // pitch envelope velocity time 4
    ROW_T(63, 0, 14, GROUP_ENVELOPES, AMT), // pitch envelope time key follow
    ROW_T(64, 52, 76, GROUP_PITCH, AMT),    // pitch envelope depth, -12..12
    ROW_ENV(65, 0, ENVELOPE_PITCH, ROLE_TIME, 1),  ROW_ENV(66, 1, ENVELOPE_PITCH, ROLE_LEVEL, 1),
    ROW_ENV(67, 0, ENVELOPE_PITCH, ROLE_TIME, 2),  ROW_ENV(68, 1, ENVELOPE_PITCH, ROLE_LEVEL, 2),
    ROW_ENV(69, 0, ENVELOPE_PITCH, ROLE_TIME, 3),  ROW_ENV(70, 1, ENVELOPE_PITCH, ROLE_LEVEL, 3),
    ROW_ENV(71, 0, ENVELOPE_PITCH, ROLE_TIME, 4),  ROW_ENV(72, 1, ENVELOPE_PITCH, ROLE_LEVEL, 4),
    ROW_T(73, 0, 2, GROUP_FILTER, NAMED),   // filter mode: off, low pass, high pass
    ROW_T(74, 0, 127, GROUP_FILTER, AMT),   // cutoff
    ROW_T(75, 0, 127, GROUP_FILTER, AMT),   // resonance
    ROW_T(76, 0, 1, GROUP_FILTER, NAMED),   // resonance mode: soft, hard
    ROW_T(77, 0, 15, GROUP_FILTER, AMT),    // cutoff key follow
    ROW_T(78, 0, 6, GROUP_FILTER, NAMED),   // TVF velocity curve: seven shapes
    ROW_T(79, 1, 127, GROUP_FILTER, AMT),   // TVF velocity sensitivity
    ROW_T(80, 0, 14, GROUP_ENVELOPES, AMT), // TVF velocity time 1
    ROW_T(81, 0, 14, GROUP_ENVELOPES, AMT), // TVF velocity time 4
    ROW_T(82, 0, 14, GROUP_ENVELOPES, AMT), // TVF time key follow
    ROW_T(83, 1, 127, GROUP_FILTER, AMT),   // TVF envelope depth
    ROW_ENV(84, 0, ENVELOPE_TVF, ROLE_TIME, 1),  ROW_ENV(85, 0, ENVELOPE_TVF, ROLE_LEVEL, 1),
    ROW_ENV(86, 0, ENVELOPE_TVF, ROLE_TIME, 2),  ROW_ENV(87, 0, ENVELOPE_TVF, ROLE_LEVEL, 2),
    ROW_ENV(88, 0, ENVELOPE_TVF, ROLE_TIME, 3),  ROW_ENV(89, 0, ENVELOPE_TVF, ROLE_LEVEL, 3),
    ROW_ENV(90, 0, ENVELOPE_TVF, ROLE_TIME, 4),  ROW_ENV(91, 0, ENVELOPE_TVF, ROLE_LEVEL, 4),
    ROW_T(92, 0, 127, GROUP_LEVELS, AMT),   // level
    ROW_T(93, 0, 14, GROUP_LEVELS, AMT),    // level key follow
    ROW_TP(94, 0, 128, GROUP_LEVELS),       // pan; 128 is random
    ROW_T(96, 0, 14, GROUP_LEVELS, AMT),    // pan key follow
    ROW_T(97, 0, 2, GROUP_NONE, NAMED),     // tone delay mode: normal, hold, play-mate
    ROW_TP(98, 0, 128, GROUP_NONE),         // tone delay time; 128 is key-off
    ROW_T(100, 0, 6, GROUP_LEVELS, NAMED),  // TVA velocity curve: seven shapes
    ROW_T(101, 1, 127, GROUP_LEVELS, AMT),  // TVA velocity sensitivity
    ROW_T(102, 0, 14, GROUP_ENVELOPES, AMT),  // TVA velocity time 1
    ROW_T(103, 0, 14, GROUP_ENVELOPES, AMT),  // TVA velocity time 4
    ROW_T(104, 0, 14, GROUP_ENVELOPES, AMT),  // TVA time key follow
    ROW_ENV(105, 0, ENVELOPE_TVA, ROLE_TIME, 1),  ROW_ENV(106, 0, ENVELOPE_TVA, ROLE_LEVEL, 1),
    ROW_ENV(107, 0, ENVELOPE_TVA, ROLE_TIME, 2),  ROW_ENV(108, 0, ENVELOPE_TVA, ROLE_LEVEL, 2),
    ROW_ENV(109, 0, ENVELOPE_TVA, ROLE_TIME, 3),  ROW_ENV(110, 0, ENVELOPE_TVA, ROLE_LEVEL, 3),
    ROW_ENV(111, 0, ENVELOPE_TVA, ROLE_TIME, 4),  // the volume always ends at 0: no level 4
    ROW_T(112, 0, 127, GROUP_LEVELS, AMT),   // dry level
    ROW_T(113, 0, 127, GROUP_EFFECTS, AMT),  // reverb send
    ROW_T(114, 0, 127, GROUP_EFFECTS, AMT),  // chorus send
    ROW_TM(115, 0, 1, ON_JV880_UP, GROUP_EFFECTS, NAMED),  // output: main, sub
    ROW_TM(116, 0, 1, ON_JV90_UP, GROUP_NONE, NAMED),      // re-damper switch
};
// clang-format on

// clang-format off
#undef ROW_C
#undef ROW_T
#undef ROW_TP
#undef ROW_TM
#undef ROW_ENV
#undef ROWS_ROUTE
#undef AMT
#undef NAMED
// clang-format on
