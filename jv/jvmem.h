// jvmem.h — the one patch in memory: the common block and four tone blocks.
#pragma once

struct jvaddr {
    unsigned char adr_bytes[4];  // 7-bit digits, lowest first
};

struct dlg_bearings {
    jvaddr jvloc;
    short count;
    unsigned char* memloc;
};

// Blocks in a patch: common first, tones 1..4 after it.
#define N_BLOCKS 5

struct patchref {
    dlg_bearings pbuf[N_BLOCKS];  // 0 common, 1..4 tones
};

#define COMMON_SIZE 34
#define TONE_SIZE 117
#define TONE_BUFFER_SIZE 118  // one spare byte, never sent, written or read

// A patch's bytes apart from the buffers: block n as pbuf[n] has it.
struct patch_image {
    unsigned char b[N_BLOCKS][TONE_BUFFER_SIZE];  // block 0 uses its first COMMON_SIZE bytes
};

extern unsigned char Voice_common_buffer[COMMON_SIZE];
extern unsigned char Tone_1_buffer[TONE_BUFFER_SIZE];
extern unsigned char Tone_2_buffer[TONE_BUFFER_SIZE];
extern unsigned char Tone_3_buffer[TONE_BUFFER_SIZE];
extern unsigned char Tone_4_buffer[TONE_BUFFER_SIZE];
extern patchref Default_patch;

// The default patch "Analog Pad 1", as the buffers hold it at start.
extern const unsigned char Default_common[COMMON_SIZE];
extern const unsigned char Default_tone[TONE_BUFFER_SIZE];
// Puts the default patch back into the buffers (tests; the program never resets).
void reset_default_patch();

// The patch area being edited: the second address digit of every block of
// Default_patch and of every data set the editors send. 00 08 is the
// patch-mode temporary patch; 00 0s the performance-mode patch of part s + 1.
#define PATCH_AREA_TEMP 0x08
// 0 while the temporary patch is edited, else the part (1..7) whose patch is.
extern int Edited_part;
// Moves the patch being edited to part (1..7), or back to the temporary patch
// (0); any other number changes nothing.
void set_edited_part(int part);
// The second address digit of the patch being edited.
unsigned char patch_area_digit();
// ref as Default_patch, but addressed to the temporary patch (00 08): what a
// patch file holds, whichever patch is being edited.
void temporary_patch_ref(patchref* ref);

// A patch's name for a line of text, from its common block: the 12 name bytes,
// trailing blanks cut, anything unprintable as '?' (buf: at least 13 bytes).
void patch_name_text(const unsigned char* common, char* buf);
