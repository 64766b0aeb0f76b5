// jvconvert.h — a sound of one model written for another: its tones, its
// performance parts and its rhythm notes laid out at the target model's size,
// row by row. A parameter the target lacks is dropped; one the source lacks
// takes the target's default. Both are tallied so that the user is told.
#pragma once

#include <string>

#include "jv/jvparams.h"

// The blocks whose size differs between the models.
bool convert_block_kind(int block);
// The size block `block` has on model jvtype (JV80 .. JV1000 of the settings);
// 0 for a block the conversion leaves as it is. The JV-90 and JV-1000 take the
// JV-880's performance parts and rhythm notes: theirs are not known.
int convert_size(int block, int jvtype);
// Reads "JV-80", "JV80", "jv-1000", ... (the names --virtual takes and the
// JVType values KESTRO.CFG writes) into jvtype; false for no such model.
bool convert_parse_model(const char* text, int* jvtype);
// "JV-80", "JV-880", "JV-90", "JV-1000".
const char* convert_model_name(int jvtype);
// The name of a model whose blocks are `size` bytes of `block`: "JV-80",
// "JV-880", "117-byte" (a JV-90 or JV-1000, or written for any model).
const char* convert_size_name(int block, int size);

// The rows dropped and defaulted by the conversions so far.
#define CONVERT_KEYS_MAX 160
struct convert_tally {
    int blocks;  // blocks whose size changed
    bool dropped[N_PARAM_BLOCKS][CONVERT_KEYS_MAX];
    bool defaulted[N_PARAM_BLOCKS][CONVERT_KEYS_MAX];
};

// Lays the from_size bytes of a block of kind `block` out as to_size bytes in
// `to` (room for to_size): each row both sizes hold is copied; a row only the
// target holds takes its default (the default patch's value for a tone, the
// row's least value elsewhere); a row only the source holds is left out. Both
// sizes must be ones some model has for that block: false (nothing written)
// otherwise. tally may be null.
bool convert_block(int block, const unsigned char* from, int from_size, unsigned char* to,
                   int to_size, convert_tally* tally);
// What the tally holds, for a line of text: "output bus dropped; re-damper set
// to off", or "" when nothing was dropped or defaulted.
std::string convert_tally_text(const convert_tally& tally);

// The line that tells a conversion: "Converted 64 JV-880 patches for the
// JV-80: output bus dropped". by_size[i]: the sounds converted whose blocks of
// `block` had the JV-80's (0), the JV-880's (1) or the 117-byte size (2); one
// and many name the kind ("patch", "patches"). "" when none was converted.
std::string convert_report(const char* one, const char* many, const int by_size[3], int block,
                           int jvtype, const convert_tally& tally);

struct bank_set;
// Lays every present patch of the set whose tones are not jvtype's size out at
// that size, as convert_block does; the line that tells it ("" for none).
std::string convert_bank_set(bank_set* set, int jvtype);

struct area_image;
// Lays a performance's parts and its part patches' tones (kind
// AREA_KIND_PERFORMANCE) or a rhythm set's notes (AREA_KIND_RHYTHM) out at
// jvtype's sizes; the system area is left as it is. The lines that tell it,
// one a kind converted ("" for none).
std::string convert_area_image(area_image* img, int kind, int jvtype);
