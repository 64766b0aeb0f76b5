// comfortids.h — control IDs every editor window's template shares.
#pragma once

// Tone editors keep 100..199 for their own controls; the mixer keeps 401..745.
#define IDC_ENV_PICTURE 300  // the envelope picture of TVA, TVF and Pitch
#define IDC_PLAY 301         // "Play" in every tone editor
#define IDC_MIX_PLAY 801     // "Play" in the mixer
#define IDC_MIX_COPY_TONE 802
#define IDC_MIX_COMPARING 803  // the mixer's line below its own area while comparing
// The copy-tone dialog "JVCOPY".
#define IDC_COPY_FROM 901
#define IDC_COPY_TO 902
