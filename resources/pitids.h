// pitids.h — control IDs of the Pitch editor's "JVPIT" template.
#pragma once

// Scroll bars, each with its value text at the next ID.
#define IDC_PIT_COARSE 100
#define IDC_PIT_COARSE_TEXT 101
#define IDC_PIT_FINE 102
#define IDC_PIT_FINE_TEXT 103
#define IDC_PIT_RANDOM 104
#define IDC_PIT_RANDOM_TEXT 105
#define IDC_PIT_ENV_DEPTH 106
#define IDC_PIT_ENV_DEPTH_TEXT 107
#define IDC_PIT_KEY_FOLLOW 108
#define IDC_PIT_KEY_FOLLOW_TEXT 109
#define IDC_PIT_TIME_KF 110
#define IDC_PIT_TIME_KF_TEXT 111
#define IDC_PIT_VEL_SENS 112
#define IDC_PIT_VEL_SENS_TEXT 113
#define IDC_PIT_VEL_T1 114
#define IDC_PIT_VEL_T1_TEXT 115
#define IDC_PIT_VEL_T4 116
#define IDC_PIT_VEL_T4_TEXT 117
#define IDC_PIT_T1 118
#define IDC_PIT_T1_TEXT 119
#define IDC_PIT_T2 120
#define IDC_PIT_T2_TEXT 121
#define IDC_PIT_T3 122
#define IDC_PIT_T3_TEXT 123
#define IDC_PIT_T4 124
#define IDC_PIT_T4_TEXT 125
#define IDC_PIT_L1 126
#define IDC_PIT_L1_TEXT 127
#define IDC_PIT_L2 128
#define IDC_PIT_L2_TEXT 129
#define IDC_PIT_L3 130
#define IDC_PIT_L3_TEXT 131
#define IDC_PIT_L4 132
#define IDC_PIT_L4_TEXT 133

// Every ID the template gives a control, for the checks that tie them to rows.
inline constexpr int Pit_ids[] = {
    IDC_PIT_COARSE,     IDC_PIT_COARSE_TEXT,     IDC_PIT_FINE,      IDC_PIT_FINE_TEXT,
    IDC_PIT_RANDOM,     IDC_PIT_RANDOM_TEXT,     IDC_PIT_ENV_DEPTH, IDC_PIT_ENV_DEPTH_TEXT,
    IDC_PIT_KEY_FOLLOW, IDC_PIT_KEY_FOLLOW_TEXT, IDC_PIT_TIME_KF,   IDC_PIT_TIME_KF_TEXT,
    IDC_PIT_VEL_SENS,   IDC_PIT_VEL_SENS_TEXT,   IDC_PIT_VEL_T1,    IDC_PIT_VEL_T1_TEXT,
    IDC_PIT_VEL_T4,     IDC_PIT_VEL_T4_TEXT,     IDC_PIT_T1,        IDC_PIT_T1_TEXT,
    IDC_PIT_T2,         IDC_PIT_T2_TEXT,         IDC_PIT_T3,        IDC_PIT_T3_TEXT,
    IDC_PIT_T4,         IDC_PIT_T4_TEXT,         IDC_PIT_L1,        IDC_PIT_L1_TEXT,
    IDC_PIT_L2,         IDC_PIT_L2_TEXT,         IDC_PIT_L3,        IDC_PIT_L3_TEXT,
    IDC_PIT_L4,         IDC_PIT_L4_TEXT,
};
