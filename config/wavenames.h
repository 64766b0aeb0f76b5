// wavenames.h — the waveform names of the three wave groups: internal, expansion
// board and PCM card.
#pragma once

#include "app/loadfile.h"
#include "jv/jvmem.h"
#include "platform/win.h"

#define MAX_WAVENAMES 256
#define INTERNAL_WAVES_JV880 129
#define INTERNAL_WAVES_JV1000 152

struct wavename_list {
    short name_cnt;
    char* names[MAX_WAVENAMES];
};

extern wavename_list WaveNames[3];  // [0] internal waves, [1] board, [2] card
extern file_info ExpWaveFile;
extern file_info PcmWaveFile;
extern file_info SelWavesExpFile;
extern file_info SelWavesPcmFile;
extern short ExpFileChanged;
extern short PcmFileChanged;

int read_waveform_file(HWND owner, const char* path, file_info* target);
int setup_wavenames(wavename_list* list, file_info* fi);
const char* get_waveform_text(const dlg_bearings* tone);

// Unlocks and frees the record's block, if any, and leaves it without a buffer.
void free_file_buffer(file_info* fi);
