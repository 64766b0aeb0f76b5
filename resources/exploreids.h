// exploreids.h — control IDs of the Explore window's template "JVexplore".
#pragma once

#include "platform/win.h"

#define IDC_EXP_TONE 1001         // list: the whole patch, tone 1 .. 4
#define IDC_EXP_GROUP 1002        // list: every group, or one
#define IDC_EXP_LOCK 1003         // check: keep the waves and levels
#define IDC_EXP_AMOUNT 1004       // bar 0..100
#define IDC_EXP_AMOUNT_TEXT 1005  // its value, "30 %"
#define IDC_EXP_SEED 1006         // edit: the seed of the last action, or one typed
#define IDC_EXP_RANDOMIZE 1007
#define IDC_EXP_MUTATE 1008
#define IDC_EXP_SECOND 1009       // button: choose the second patch of a morph
#define IDC_EXP_SECOND_NAME 1010  // its name, or what is wrong with it
#define IDC_EXP_MORPH 1011        // bar 0..100: from the patch to the second one
#define IDC_EXP_MORPH_TEXT 1012
#define IDC_EXP_KEEP 1013     // edit: single parameters kept too, "tone2:74 common:18"
#define IDC_EXP_AREA 1015     // list: what the actions change, the patch or the performance
#define IDC_EXP_ARCHIVE 1014  // button: the second patch is the Archive window's chosen one

// Every ID above and the Close button's, for the template's check that it uses
// them all.
inline constexpr int Explore_ids[] = {
    IDC_EXP_TONE,        IDC_EXP_GROUP,       IDC_EXP_LOCK,      IDC_EXP_AMOUNT,
    IDC_EXP_AMOUNT_TEXT, IDC_EXP_SEED,        IDC_EXP_RANDOMIZE, IDC_EXP_MUTATE,
    IDC_EXP_SECOND,      IDC_EXP_SECOND_NAME, IDC_EXP_MORPH,     IDC_EXP_MORPH_TEXT,
    IDC_EXP_KEEP,        IDC_EXP_ARCHIVE,     IDC_EXP_AREA,      IDCANCEL,
};
