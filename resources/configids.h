// configids.h — control IDs of the configuration dialog's template "JVCONFIG".
#pragma once

// Control IDs of "JVCONFIG". The type buttons carry the JVType values.
#define IDC_CFG_JV80 101
#define IDC_CFG_JV880 102
#define IDC_CFG_JV90 103
#define IDC_CFG_JV1000 104
#define IDC_CFG_THRU 105
#define IDC_CFG_EXPBOARD 106
#define IDC_CFG_EXPNAME 107
#define IDC_CFG_PCMCARD 108
#define IDC_CFG_PCMNAME 109
#define IDC_CFG_UPDATE 110
#define IDC_CFG_DETECT 111  // finds the instrument: its unit number and model
