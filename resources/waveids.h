// waveids.h — control IDs of the Waveform selector's template "JVWAVE".
#pragma once

#define IDC_WAVE_LIST 101      // simple combo box of the group's names
#define IDC_WAVE_INTERNAL 102  // radio button of group g is 102 + g
#define IDC_WAVE_EXPANSION 103
#define IDC_WAVE_PCM 104

// Every control ID of the template.
inline constexpr int Wave_ids[] = {
    IDC_WAVE_LIST,
    IDC_WAVE_INTERNAL,
    IDC_WAVE_EXPANSION,
    IDC_WAVE_PCM,
};
