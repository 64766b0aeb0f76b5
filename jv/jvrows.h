// jvrows.h — the program's rows of the patch common block and the tone block, as
// constant data. Read them through param_rows() (jv/jvparams.h); this header is
// for jvparams.cpp and for the compile-time checks that tie controls to rows.
#pragma once

#include "jv/jvparams.h"

// A byte on every model (C common, T tone); TP a nibble pair; TM a byte that
// only some models have; ENV a time or level of an envelope; ROUTE a destination
// and its sensitivity.
// clang-format off
#define ROW_C(off, mn, mx) {AREA_PATCH, BLOCK_COMMON, off, 1, false, mn, mx, ON_ALL, 0, 0, 0, false}
#define ROW_T(off, mn, mx) {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, mx, ON_ALL, 0, 0, 0, false}
#define ROW_TP(off, mn, mx) {AREA_PATCH, BLOCK_TONE, off, 2, true, mn, mx, ON_ALL, 0, 0, 0, false}
#define ROW_TM(off, mn, mx, m) {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, mx, m, 0, 0, 0, false}
#define ROW_ENV(off, mn, env, role, stage) \
    {AREA_PATCH, BLOCK_TONE, off, 1, false, mn, 127, ON_ALL, env, role, stage, false}
#define ROWS_ROUTE(off) ROW_T(off, 0, 12), ROW_T(off + 1, 1, 127)
// clang-format on

// clang-format off
inline constexpr param_row Common_rows[N_COMMON_PARAMS] = {
    {AREA_PATCH, BLOCK_COMMON, 0, 12, false, 32, 125, ON_ALL, 0, 0, 0, false},  // name, ASCII
    ROW_C(12, 0, 1),    // velocity switch
    ROW_C(13, 0, 7),    // reverb type
    ROW_C(14, 0, 127),  // reverb level
    ROW_C(15, 0, 127),  // reverb time
    ROW_C(16, 0, 127),  // reverb feedback
    ROW_C(17, 0, 2),    // chorus type
    ROW_C(18, 0, 127),  // chorus level
    ROW_C(19, 0, 127),  // chorus depth
    ROW_C(20, 0, 127),  // chorus rate
    ROW_C(21, 0, 127),  // chorus feedback
    ROW_C(22, 0, 1),    // chorus output: mix, reverb
    ROW_C(23, 0, 127),  // analog feel
    ROW_C(24, 0, 127),  // level
    ROW_C(25, 0, 127),  // pan
    ROW_C(26, 16, 64),  // bend range down, -48..0
    ROW_C(27, 0, 12),   // bend range up
    ROW_C(28, 0, 1),    // key assign: poly, solo
    ROW_C(29, 0, 1),    // solo legato
    ROW_C(30, 0, 1),    // portamento
    ROW_C(31, 0, 1),    // portamento mode: legato, normal
    ROW_C(32, 0, 1),    // portamento type: time, rate
    ROW_C(33, 0, 127),  // portamento time
};

inline constexpr param_row Tone_rows[N_TONE_PARAMS] = {
    ROW_T(0, 0, 2),  // wave group: internal, expansion board, card
    {AREA_PATCH, BLOCK_TONE, 1, 2, true, 0, 255, ON_ALL, 0, 0, 0, true},  // wave number
    ROW_T(3, 0, 1),     // tone switch
    ROW_T(4, 0, 1),     // FXM switch
    ROW_T(5, 0, 15),    // FXM depth
    ROW_T(6, 0, 127),   // velocity range lower
    ROW_T(7, 0, 127),   // velocity range upper
    ROW_T(8, 0, 1),     // volume switch
    ROW_T(9, 0, 1),     // hold switch
    ROWS_ROUTE(10), ROWS_ROUTE(12), ROWS_ROUTE(14), ROWS_ROUTE(16),  // modulation
    ROWS_ROUTE(18), ROWS_ROUTE(20), ROWS_ROUTE(22), ROWS_ROUTE(24),  // aftertouch
    ROWS_ROUTE(26), ROWS_ROUTE(28), ROWS_ROUTE(30), ROWS_ROUTE(32),  // expression
    ROW_T(34, 0, 5),    // LFO 1 waveform
    ROW_T(35, 0, 4),    // LFO 1 offset
    ROW_T(36, 0, 1),    // LFO 1 key sync
    ROW_T(37, 0, 127),  // LFO 1 rate
    ROW_TP(38, 0, 128), // LFO 1 delay; 128 is key-off
    ROW_T(40, 0, 1),    // LFO 1 fade mode: in, out
    ROW_T(41, 0, 127),  // LFO 1 fade time
    ROW_T(42, 1, 127),  // LFO 1 pitch depth
    ROW_T(43, 1, 127),  // LFO 1 TVF depth
    ROW_T(44, 1, 127),  // LFO 1 TVA depth
    ROW_T(45, 0, 5),    // LFO 2 ...
    ROW_T(46, 0, 4),
    ROW_T(47, 0, 1),
    ROW_T(48, 0, 127),
    ROW_TP(49, 0, 128),
    ROW_T(51, 0, 1),
    ROW_T(52, 0, 127),
    ROW_T(53, 1, 127),
    ROW_T(54, 1, 127),
    ROW_T(55, 1, 127),
    ROW_T(56, 16, 112),  // coarse tune, -48..48
    ROW_T(57, 14, 114),  // fine tune, -50..50
    ROW_T(58, 0, 15),    // random pitch depth
    ROW_T(59, 0, 15),    // pitch key follow
    ROW_T(60, 1, 127),   // pitch envelope velocity sensitivity
    ROW_T(61, 0, 14),    // pitch envelope velocity time 1
    ROW_T(62, 0, 14),    // pitch envelope velocity time 4
    ROW_T(63, 0, 14),    // pitch envelope time key follow
    ROW_T(64, 52, 76),   // pitch envelope depth, -12..12
    ROW_ENV(65, 0, ENVELOPE_PITCH, ROLE_TIME, 1),  ROW_ENV(66, 1, ENVELOPE_PITCH, ROLE_LEVEL, 1),
    ROW_ENV(67, 0, ENVELOPE_PITCH, ROLE_TIME, 2),  ROW_ENV(68, 1, ENVELOPE_PITCH, ROLE_LEVEL, 2),
    ROW_ENV(69, 0, ENVELOPE_PITCH, ROLE_TIME, 3),  ROW_ENV(70, 1, ENVELOPE_PITCH, ROLE_LEVEL, 3),
    ROW_ENV(71, 0, ENVELOPE_PITCH, ROLE_TIME, 4),  ROW_ENV(72, 1, ENVELOPE_PITCH, ROLE_LEVEL, 4),
    ROW_T(73, 0, 2),    // filter mode: off, low pass, high pass
    ROW_T(74, 0, 127),  // cutoff
    ROW_T(75, 0, 127),  // resonance
    ROW_T(76, 0, 1),    // resonance mode: soft, hard
    ROW_T(77, 0, 15),   // cutoff key follow
    ROW_T(78, 0, 6),    // TVF velocity curve
    ROW_T(79, 1, 127),  // TVF velocity sensitivity
    ROW_T(80, 0, 14),   // TVF velocity time 1
    ROW_T(81, 0, 14),   // TVF velocity time 4
    ROW_T(82, 0, 14),   // TVF time key follow
    ROW_T(83, 1, 127),  // TVF envelope depth
    ROW_ENV(84, 0, ENVELOPE_TVF, ROLE_TIME, 1),  ROW_ENV(85, 0, ENVELOPE_TVF, ROLE_LEVEL, 1),
    ROW_ENV(86, 0, ENVELOPE_TVF, ROLE_TIME, 2),  ROW_ENV(87, 0, ENVELOPE_TVF, ROLE_LEVEL, 2),
    ROW_ENV(88, 0, ENVELOPE_TVF, ROLE_TIME, 3),  ROW_ENV(89, 0, ENVELOPE_TVF, ROLE_LEVEL, 3),
    ROW_ENV(90, 0, ENVELOPE_TVF, ROLE_TIME, 4),  ROW_ENV(91, 0, ENVELOPE_TVF, ROLE_LEVEL, 4),
    ROW_T(92, 0, 127),   // level
    ROW_T(93, 0, 14),    // level key follow
    ROW_TP(94, 0, 128),  // pan; 128 is random
    ROW_T(96, 0, 14),    // pan key follow
    ROW_T(97, 0, 2),     // tone delay mode: normal, hold, play-mate
    ROW_TP(98, 0, 128),  // tone delay time; 128 is key-off
    ROW_T(100, 0, 6),    // TVA velocity curve
    ROW_T(101, 1, 127),  // TVA velocity sensitivity
    ROW_T(102, 0, 14),   // TVA velocity time 1
    ROW_T(103, 0, 14),   // TVA velocity time 4
    ROW_T(104, 0, 14),   // TVA time key follow
    ROW_ENV(105, 0, ENVELOPE_TVA, ROLE_TIME, 1),  ROW_ENV(106, 0, ENVELOPE_TVA, ROLE_LEVEL, 1),
    ROW_ENV(107, 0, ENVELOPE_TVA, ROLE_TIME, 2),  ROW_ENV(108, 0, ENVELOPE_TVA, ROLE_LEVEL, 2),
    ROW_ENV(109, 0, ENVELOPE_TVA, ROLE_TIME, 3),  ROW_ENV(110, 0, ENVELOPE_TVA, ROLE_LEVEL, 3),
    ROW_ENV(111, 0, ENVELOPE_TVA, ROLE_TIME, 4),  // the volume always ends at 0: no level 4
    ROW_T(112, 0, 127),  // dry level
    ROW_T(113, 0, 127),  // reverb send
    ROW_T(114, 0, 127),  // chorus send
    ROW_TM(115, 0, 1, ON_JV880_UP),  // output: main, sub
    ROW_TM(116, 0, 1, ON_JV90_UP),   // re-damper switch
};
// clang-format on

// clang-format off
#undef ROW_C
#undef ROW_T
#undef ROW_TP
#undef ROW_TM
#undef ROW_ENV
#undef ROWS_ROUTE
// clang-format on
