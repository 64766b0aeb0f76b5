// rhythmids.h — control IDs of the Rhythm Set window's template "JVrhythm".
#pragma once

#include "platform/win.h"

// The chosen note's controls, one control row each (editors/jvrhythm.cpp):
// scroll bars with their value text at the next ID, from 100; buttons, the
// check box and the wave list from 200.
#define IDC_RHY_INTERNAL 200
#define IDC_RHY_BOARD 201
#define IDC_RHY_CARD 202
#define IDC_RHY_WAVE 203
#define IDC_RHY_SWITCH 204
#define IDC_RHY_SOURCE 100
#define IDC_RHY_SOURCE_TEXT 101
#define IDC_RHY_FINE 102
#define IDC_RHY_FINE_TEXT 103
#define IDC_RHY_MUTE 104
#define IDC_RHY_MUTE_TEXT 105
#define IDC_RHY_RANDOM 106
#define IDC_RHY_RANDOM_TEXT 107
#define IDC_RHY_BEND 108
#define IDC_RHY_BEND_TEXT 109
#define IDC_RHY_NO_SUSTAIN 205
#define IDC_RHY_SUSTAIN 206
#define IDC_RHY_P_VEL 110
#define IDC_RHY_P_VEL_TEXT 111
#define IDC_RHY_P_VTIME 112
#define IDC_RHY_P_VTIME_TEXT 113
#define IDC_RHY_P_DEPTH 114
#define IDC_RHY_P_DEPTH_TEXT 115
#define IDC_RHY_P_T1 116
#define IDC_RHY_P_T1_TEXT 117
#define IDC_RHY_P_L1 118
#define IDC_RHY_P_L1_TEXT 119
#define IDC_RHY_P_T2 120
#define IDC_RHY_P_T2_TEXT 121
#define IDC_RHY_P_L2 122
#define IDC_RHY_P_L2_TEXT 123
#define IDC_RHY_P_T3 124
#define IDC_RHY_P_T3_TEXT 125
#define IDC_RHY_P_L3 126
#define IDC_RHY_P_L3_TEXT 127
#define IDC_RHY_P_T4 128
#define IDC_RHY_P_T4_TEXT 129
#define IDC_RHY_P_L4 130
#define IDC_RHY_P_L4_TEXT 131
#define IDC_RHY_F_OFF 207
#define IDC_RHY_F_LPF 208
#define IDC_RHY_F_HPF 209
#define IDC_RHY_CUTOFF 132
#define IDC_RHY_CUTOFF_TEXT 133
#define IDC_RHY_RESONANCE 134
#define IDC_RHY_RESONANCE_TEXT 135
#define IDC_RHY_SOFT 210
#define IDC_RHY_HARD 211
#define IDC_RHY_F_VEL 136
#define IDC_RHY_F_VEL_TEXT 137
#define IDC_RHY_F_VTIME 138
#define IDC_RHY_F_VTIME_TEXT 139
#define IDC_RHY_F_DEPTH 140
#define IDC_RHY_F_DEPTH_TEXT 141
#define IDC_RHY_F_T1 142
#define IDC_RHY_F_T1_TEXT 143
#define IDC_RHY_F_L1 144
#define IDC_RHY_F_L1_TEXT 145
#define IDC_RHY_F_T2 146
#define IDC_RHY_F_T2_TEXT 147
#define IDC_RHY_F_L2 148
#define IDC_RHY_F_L2_TEXT 149
#define IDC_RHY_F_T3 150
#define IDC_RHY_F_T3_TEXT 151
#define IDC_RHY_F_L3 152
#define IDC_RHY_F_L3_TEXT 153
#define IDC_RHY_F_T4 154
#define IDC_RHY_F_T4_TEXT 155
#define IDC_RHY_F_L4 156
#define IDC_RHY_F_L4_TEXT 157
#define IDC_RHY_LEVEL 158
#define IDC_RHY_LEVEL_TEXT 159
#define IDC_RHY_PAN 160
#define IDC_RHY_PAN_TEXT 161
#define IDC_RHY_A_VEL 162
#define IDC_RHY_A_VEL_TEXT 163
#define IDC_RHY_A_VTIME 164
#define IDC_RHY_A_VTIME_TEXT 165
#define IDC_RHY_A_T1 166
#define IDC_RHY_A_T1_TEXT 167
#define IDC_RHY_A_L1 168
#define IDC_RHY_A_L1_TEXT 169
#define IDC_RHY_A_T2 170
#define IDC_RHY_A_T2_TEXT 171
#define IDC_RHY_A_L2 172
#define IDC_RHY_A_L2_TEXT 173
#define IDC_RHY_A_T3 174
#define IDC_RHY_A_T3_TEXT 175
#define IDC_RHY_A_L3 176
#define IDC_RHY_A_L3_TEXT 177
#define IDC_RHY_A_T4 178
#define IDC_RHY_A_T4_TEXT 179
#define IDC_RHY_DRY 180
#define IDC_RHY_DRY_TEXT 181
#define IDC_RHY_REVERB 182
#define IDC_RHY_REVERB_TEXT 183
#define IDC_RHY_CHORUS 184
#define IDC_RHY_CHORUS_TEXT 185
#define IDC_RHY_MAIN 212
#define IDC_RHY_SUB 213

// The rest of the window.
#define IDC_RHY_KEYS 300         // the keyboard of the 61 notes
#define IDC_RHY_HOVER 301        // the wave of the key under the mouse
#define IDC_RHY_NOTE 302         // the chosen note
#define IDC_RHY_COPY 303         // copy the chosen note
#define IDC_RHY_PASTE 304        // the copied note over the chosen one
#define IDC_RHY_SWAP 305         // the copied note and the chosen one change places
#define IDC_RHY_CLIP 306         // what is copied
#define IDC_RHY_FROM 307         // edit: the range's lowest key
#define IDC_RHY_TO 308           // edit: its highest key
#define IDC_RHY_PASTE_RANGE 309  // the copied note's settings to every key of the range
#define IDC_RHY_PITCH_PIC 310    // the envelope pictures
#define IDC_RHY_TVF_PIC 311
#define IDC_RHY_TVA_PIC 312
#define IDC_RHY_STATUS 313  // the window's line: the mode, the last transfer
#define IDC_RHY_GET 314
#define IDC_RHY_PUT 315
#define IDC_RHY_READ 316
#define IDC_RHY_WRITE 317
#define IDC_RHY_UNDO 318
#define IDC_RHY_REDO 319
#define IDC_RHY_COMPARE 320       // check box: the set as it was got or read
#define IDC_RHY_OUTPUT_LABEL 321  // hidden with the output select on the JV-80

// The IDs of the control rows, for the check that ties them to the rows.
inline constexpr int Rhythm_ids[] = {
    IDC_RHY_INTERNAL,     IDC_RHY_BOARD,          IDC_RHY_CARD,         IDC_RHY_WAVE,
    IDC_RHY_SWITCH,       IDC_RHY_SOURCE,         IDC_RHY_SOURCE_TEXT,  IDC_RHY_FINE,
    IDC_RHY_FINE_TEXT,    IDC_RHY_MUTE,           IDC_RHY_MUTE_TEXT,    IDC_RHY_RANDOM,
    IDC_RHY_RANDOM_TEXT,  IDC_RHY_BEND,           IDC_RHY_BEND_TEXT,    IDC_RHY_NO_SUSTAIN,
    IDC_RHY_SUSTAIN,      IDC_RHY_P_VEL,          IDC_RHY_P_VEL_TEXT,   IDC_RHY_P_VTIME,
    IDC_RHY_P_VTIME_TEXT, IDC_RHY_P_DEPTH,        IDC_RHY_P_DEPTH_TEXT, IDC_RHY_P_T1,
    IDC_RHY_P_T1_TEXT,    IDC_RHY_P_L1,           IDC_RHY_P_L1_TEXT,    IDC_RHY_P_T2,
    IDC_RHY_P_T2_TEXT,    IDC_RHY_P_L2,           IDC_RHY_P_L2_TEXT,    IDC_RHY_P_T3,
    IDC_RHY_P_T3_TEXT,    IDC_RHY_P_L3,           IDC_RHY_P_L3_TEXT,    IDC_RHY_P_T4,
    IDC_RHY_P_T4_TEXT,    IDC_RHY_P_L4,           IDC_RHY_P_L4_TEXT,    IDC_RHY_F_OFF,
    IDC_RHY_F_LPF,        IDC_RHY_F_HPF,          IDC_RHY_CUTOFF,       IDC_RHY_CUTOFF_TEXT,
    IDC_RHY_RESONANCE,    IDC_RHY_RESONANCE_TEXT, IDC_RHY_SOFT,         IDC_RHY_HARD,
    IDC_RHY_F_VEL,        IDC_RHY_F_VEL_TEXT,     IDC_RHY_F_VTIME,      IDC_RHY_F_VTIME_TEXT,
    IDC_RHY_F_DEPTH,      IDC_RHY_F_DEPTH_TEXT,   IDC_RHY_F_T1,         IDC_RHY_F_T1_TEXT,
    IDC_RHY_F_L1,         IDC_RHY_F_L1_TEXT,      IDC_RHY_F_T2,         IDC_RHY_F_T2_TEXT,
    IDC_RHY_F_L2,         IDC_RHY_F_L2_TEXT,      IDC_RHY_F_T3,         IDC_RHY_F_T3_TEXT,
    IDC_RHY_F_L3,         IDC_RHY_F_L3_TEXT,      IDC_RHY_F_T4,         IDC_RHY_F_T4_TEXT,
    IDC_RHY_F_L4,         IDC_RHY_F_L4_TEXT,      IDC_RHY_LEVEL,        IDC_RHY_LEVEL_TEXT,
    IDC_RHY_PAN,          IDC_RHY_PAN_TEXT,       IDC_RHY_A_VEL,        IDC_RHY_A_VEL_TEXT,
    IDC_RHY_A_VTIME,      IDC_RHY_A_VTIME_TEXT,   IDC_RHY_A_T1,         IDC_RHY_A_T1_TEXT,
    IDC_RHY_A_L1,         IDC_RHY_A_L1_TEXT,      IDC_RHY_A_T2,         IDC_RHY_A_T2_TEXT,
    IDC_RHY_A_L2,         IDC_RHY_A_L2_TEXT,      IDC_RHY_A_T3,         IDC_RHY_A_T3_TEXT,
    IDC_RHY_A_L3,         IDC_RHY_A_L3_TEXT,      IDC_RHY_A_T4,         IDC_RHY_A_T4_TEXT,
    IDC_RHY_DRY,          IDC_RHY_DRY_TEXT,       IDC_RHY_REVERB,       IDC_RHY_REVERB_TEXT,
    IDC_RHY_CHORUS,       IDC_RHY_CHORUS_TEXT,    IDC_RHY_MAIN,         IDC_RHY_SUB,
};

// Every other ID the template gives (the Close button's too).
inline constexpr int Rhythm_window_ids[] = {
    IDC_RHY_KEYS,      IDC_RHY_HOVER,        IDC_RHY_NOTE,    IDC_RHY_COPY,   IDC_RHY_PASTE,
    IDC_RHY_SWAP,      IDC_RHY_CLIP,         IDC_RHY_FROM,    IDC_RHY_TO,     IDC_RHY_PASTE_RANGE,
    IDC_RHY_PITCH_PIC, IDC_RHY_TVF_PIC,      IDC_RHY_TVA_PIC, IDC_RHY_STATUS, IDC_RHY_GET,
    IDC_RHY_PUT,       IDC_RHY_READ,         IDC_RHY_WRITE,   IDC_RHY_UNDO,   IDC_RHY_REDO,
    IDC_RHY_COMPARE,   IDC_RHY_OUTPUT_LABEL, IDCANCEL,
};
