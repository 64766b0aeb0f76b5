// jvmem.cpp — the patch image: five block buffers, their table, and "Analog Pad 1".
#include "jv/jvmem.h"

#include <cstring>

#define TONE_SWITCH 3

// ---------------------------------------------------------------- default patch
// The bytes are spelt out once here and used both for the constant copies and
// as the buffers' own initial contents, so the image is right before any code runs.
#define DEFAULT_COMMON_BYTES                                                                    \
    {                                                                                           \
        0x41, 0x6E, 0x61, 0x6C, 0x6F, 0x67, 0x20, 0x50, 0x61, 0x64, 0x20, 0x31, /* name */      \
            0x00, 0x03, 0x64, 0x5A, 0x00, 0x02, 0x5F, 0x05, 0x05, 0x00, 0x00, 0x02, 0x7F, 0x40, \
            0x3E, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x32                                      \
    }

// One tone, offsets 0-117 (117 is the spare byte); sw is the tone switch.
#define DEFAULT_TONE_BYTES(sw)                                                                  \
    {                                                                                           \
        0x00, 0x00, 0x00, sw, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x40, 0x00, 0x40, 0x00, \
            0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, \
            0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, \
            0x40, 0x40, 0x00, 0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x40, 0x40, \
            0x40, 0x00, 0x0C, 0x40, 0x07, 0x07, 0x07, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, \
            0x00, 0x40, 0x00, 0x7F, 0x00, 0x00, 0x0C, 0x00, 0x40, 0x07, 0x07, 0x07, 0x40, 0x00, \
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x07, 0x04, 0x00, 0x07, 0x00, 0x00, \
            0x00, 0x00, 0x40, 0x07, 0x07, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7F, \
            0x7F, 0x7F, 0x00, 0x00, 0x00                                                        \
    }

const unsigned char Default_common[COMMON_SIZE] = DEFAULT_COMMON_BYTES;
// Tone 1 as it starts; tones 2-4 are the same with the tone switch off, so only
// tone 1 sounds.
const unsigned char Default_tone[TONE_BUFFER_SIZE] = DEFAULT_TONE_BYTES(0x01);

// ---------------------------------------------------------------- the image
unsigned char Voice_common_buffer[COMMON_SIZE] = DEFAULT_COMMON_BYTES;
unsigned char Tone_1_buffer[TONE_BUFFER_SIZE] = DEFAULT_TONE_BYTES(0x01);
unsigned char Tone_2_buffer[TONE_BUFFER_SIZE] = DEFAULT_TONE_BYTES(0x00);
unsigned char Tone_3_buffer[TONE_BUFFER_SIZE] = DEFAULT_TONE_BYTES(0x00);
unsigned char Tone_4_buffer[TONE_BUFFER_SIZE] = DEFAULT_TONE_BYTES(0x00);

// Addresses are stored lowest digit first: 00 20 08 00 goes out as 00 08 20 00.
patchref Default_patch = {{
    {{{0x00, 0x20, 0x08, 0x00}}, COMMON_SIZE, Voice_common_buffer},
    {{{0x00, 0x28, 0x08, 0x00}}, TONE_SIZE, Tone_1_buffer},
    {{{0x00, 0x29, 0x08, 0x00}}, TONE_SIZE, Tone_2_buffer},
    {{{0x00, 0x2A, 0x08, 0x00}}, TONE_SIZE, Tone_3_buffer},
    {{{0x00, 0x2B, 0x08, 0x00}}, TONE_SIZE, Tone_4_buffer},
}};

int Edited_part = 0;

void set_edited_part(int part)
{
    if (part < 0 || part > 7)
        return;
    Edited_part = part;
    for (dlg_bearings& b : Default_patch.pbuf)
        b.jvloc.adr_bytes[2] = patch_area_digit();
}

unsigned char patch_area_digit()
{
    return Edited_part == 0 ? PATCH_AREA_TEMP : (unsigned char)(Edited_part - 1);
}

void temporary_patch_ref(patchref* ref)
{
    *ref = Default_patch;
    for (dlg_bearings& b : ref->pbuf)
        b.jvloc.adr_bytes[2] = PATCH_AREA_TEMP;
}

void reset_default_patch()
{
    std::memcpy(Voice_common_buffer, Default_common, COMMON_SIZE);
    unsigned char* const tones[4] = {Tone_1_buffer, Tone_2_buffer, Tone_3_buffer, Tone_4_buffer};
    for (int t = 0; t < 4; t++) {
        std::memcpy(tones[t], Default_tone, TONE_BUFFER_SIZE);
        if (t > 0)
            tones[t][TONE_SWITCH] = 0;
    }
}

void patch_name_text(const unsigned char* common, char* buf)
{
    int n = 12;
    while (n > 0 && (common[n - 1] == ' ' || common[n - 1] == 0))
        --n;
    for (int i = 0; i < n; ++i) {
        unsigned char c = common[i];
        buf[i] = (c >= 32 && c < 127) ? (char)c : '?';
    }
    buf[n] = '\0';
}
