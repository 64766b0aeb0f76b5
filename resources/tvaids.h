// tvaids.h — control IDs of the TVA editor's template "JVTVA".
#pragma once

// Radio group "Mode": values 0, 1, 2.
#define IDC_TVA_NORMAL 130
#define IDC_TVA_HOLD 131
#define IDC_TVA_PLAYMATE 132

// Scroll bars, each with its value text at the next ID.
#define IDC_TVA_DELAY_TIME 100
#define IDC_TVA_DELAY_TIME_TEXT 101
#define IDC_TVA_LEVEL_KF 102
#define IDC_TVA_LEVEL_KF_TEXT 103
#define IDC_TVA_PAN_KF 104
#define IDC_TVA_PAN_KF_TEXT 105
#define IDC_TVA_TIME_KF 106
#define IDC_TVA_TIME_KF_TEXT 107
#define IDC_TVA_VEL_CURVE 108
#define IDC_TVA_VEL_CURVE_TEXT 109
#define IDC_TVA_VEL_SENS 110
#define IDC_TVA_VEL_SENS_TEXT 111
#define IDC_TVA_VEL_T1 112
#define IDC_TVA_VEL_T1_TEXT 113
#define IDC_TVA_VEL_T4 114
#define IDC_TVA_VEL_T4_TEXT 115
#define IDC_TVA_T1 116
#define IDC_TVA_T1_TEXT 117
#define IDC_TVA_L1 118
#define IDC_TVA_L1_TEXT 119
#define IDC_TVA_T2 120
#define IDC_TVA_T2_TEXT 121
#define IDC_TVA_L2 122
#define IDC_TVA_L2_TEXT 123
#define IDC_TVA_T3 124
#define IDC_TVA_T3_TEXT 125
#define IDC_TVA_L3 126
#define IDC_TVA_L3_TEXT 127
#define IDC_TVA_T4 128
#define IDC_TVA_T4_TEXT 129

// Every ID the template gives a control, for the checks that tie them to rows.
inline constexpr int Tva_ids[] = {
    IDC_TVA_NORMAL,          IDC_TVA_HOLD,     IDC_TVA_PLAYMATE,      IDC_TVA_DELAY_TIME,
    IDC_TVA_DELAY_TIME_TEXT, IDC_TVA_LEVEL_KF, IDC_TVA_LEVEL_KF_TEXT, IDC_TVA_PAN_KF,
    IDC_TVA_PAN_KF_TEXT,     IDC_TVA_TIME_KF,  IDC_TVA_TIME_KF_TEXT,  IDC_TVA_VEL_CURVE,
    IDC_TVA_VEL_CURVE_TEXT,  IDC_TVA_VEL_SENS, IDC_TVA_VEL_SENS_TEXT, IDC_TVA_VEL_T1,
    IDC_TVA_VEL_T1_TEXT,     IDC_TVA_VEL_T4,   IDC_TVA_VEL_T4_TEXT,   IDC_TVA_T1,
    IDC_TVA_T1_TEXT,         IDC_TVA_L1,       IDC_TVA_L1_TEXT,       IDC_TVA_T2,
    IDC_TVA_T2_TEXT,         IDC_TVA_L2,       IDC_TVA_L2_TEXT,       IDC_TVA_T3,
    IDC_TVA_T3_TEXT,         IDC_TVA_L3,       IDC_TVA_L3_TEXT,       IDC_TVA_T4,
    IDC_TVA_T4_TEXT,
};
