// perfids.h — control IDs of the Performance window's template "JVperf".
#pragma once

#include "platform/win.h"

// The common block.
#define IDC_PF_NAME 1901
#define IDC_PF_KEYMODE 1902  // the JV-80's key mode; hidden with its label elsewhere
#define IDC_PF_KEYMODE_LABEL 1903
#define IDC_PF_REV_TYPE 1904
#define IDC_PF_REV_LEVEL 1905  // each bar's value text is the bar's ID + 1
#define IDC_PF_REV_TIME 1907
#define IDC_PF_REV_FEEDBACK 1909
#define IDC_PF_CHO_TYPE 1911
#define IDC_PF_CHO_LEVEL 1912
#define IDC_PF_CHO_DEPTH 1914
#define IDC_PF_CHO_RATE 1916
#define IDC_PF_CHO_FEEDBACK 1918
#define IDC_PF_CHO_MIX 1920  // chorus output: Mix, then Reverb
#define IDC_PF_CHO_REVERB 1921
#define IDC_PF_RESERVED 1922  // "Voices reserved: n of 28"
#define IDC_PF_GET 1930
#define IDC_PF_PUT 1931
#define IDC_PF_READ 1932
#define IDC_PF_WRITE 1933
#define IDC_PF_STATUS 1934  // what the window can do: the mode, read-only, a transfer

// A part row's controls: parts 1..8 at its ID + 0..7, value texts at its ID +
// 10 + 0..7.
#define IDC_PF_TEXT_DELTA 10
#define IDC_PF_RX_SWITCH 2000
#define IDC_PF_RX_CHANNEL 2020
#define IDC_PF_GROUP 2040       // patch group list: internal, card, preset A, preset B
#define IDC_PF_NUMBER 2060      // patch number in the group, 1..64
#define IDC_PF_PATCH_NAME 2080  // the patch, named where the Library knows it
#define IDC_PF_LEVEL 2100
#define IDC_PF_PAN 2120
#define IDC_PF_COARSE 2140
#define IDC_PF_FINE 2160
#define IDC_PF_REVERB 2180
#define IDC_PF_CHORUS 2200
#define IDC_PF_RX_PC 2220
#define IDC_PF_RX_VOLUME 2240
#define IDC_PF_RX_HOLD 2260
#define IDC_PF_OUTPUT 2280  // the JV-880's output select
#define IDC_PF_OUTPUT_LABEL 2290
#define IDC_PF_RESERVE 2300  // voice reserve: a common byte per part
#define IDC_PF_PLAY 2320     // the test note on the part's receive channel
#define IDC_PF_EDIT 2340     // parts 1..7: the part's patch in the mixer; 8: the rhythm set

// The JV-80's keyboard zones, in a group of their own.
#define IDC_PF_ZONES 2399
#define IDC_PF_TX_SWITCH 2400
#define IDC_PF_TX_CHANNEL 2420
#define IDC_PF_TX_PC 2440
#define IDC_PF_TX_VOLUME 2460
#define IDC_PF_TX_PAN 2480
#define IDC_PF_TX_LOWER 2500
#define IDC_PF_TX_UPPER 2520
#define IDC_PF_TX_TRANSPOSE 2540
#define IDC_PF_TX_SENSE 2560
#define IDC_PF_TX_MAX 2580
#define IDC_PF_TX_CURVE 2600
#define IDC_PF_INT_SWITCH 2620
#define IDC_PF_INT_LOWER 2640
#define IDC_PF_INT_UPPER 2660
#define IDC_PF_INT_TRANSPOSE 2680
#define IDC_PF_INT_SENSE 2700
#define IDC_PF_INT_MAX 2720
#define IDC_PF_INT_CURVE 2740
