// jvexplore.h — finding new sounds from a patch: randomize, mutate and morph, each
// a pure function over a patch image that reads every fact of a parameter from
// its row (param_rows()). The same seed gives the same patch on every build.
#pragma once

#include <cstdint>
#include <string>

#include "jv/jvarea.h"
#include "jv/jvmem.h"
#include "jv/jvparams.h"

void image_from_patch(patch_image* img, const patchref* patch);
void image_to_patch(patchref* patch, const patch_image& img);

// Block n of img (0 common, 1..4 tones).
unsigned char* image_block(patch_image* img, int n);
const unsigned char* image_block(const patch_image& img, int n);

// A row's value in a block, a nibble pair taken whole; and its setting.
int row_value(const unsigned char* block, const param_row& r);
void set_row_value(unsigned char* block, const param_row& r, int value);

// Which parameters an action reaches: one tone (1..4) or all, and one group
// (param_group) or all. A single tone leaves the common block alone.
struct explore_scope {
    int tone = 0;   // 0: the common block and every tone
    int group = 0;  // GROUP_NONE: every group
};

// Parameters kept out of every action, by row: a common row, a tone row in every
// tone, or a tone row in one tone only.
struct explore_locks {
    bool common[N_COMMON_PARAMS] = {};
    bool tone[N_TONE_PARAMS] = {};
    bool one_tone[N_BLOCKS - 1][N_TONE_PARAMS] = {};  // [tone - 1][row]
};

// The tones' waves, each tone's level and the patch level.
explore_locks default_locks();
// Adds the rows of group g to locks.
void lock_group(explore_locks* locks, int group);
// Adds the one parameter `what` names to locks: "common:OFFSET" for the patch's
// common block, "tone:OFFSET" for a tone row in every tone, "toneN:OFFSET" (N
// 1..4) in tone N alone; OFFSET the parameter's byte in its block as the
// instrument's address map gives it, decimal or 0x hex (either byte of a nibble
// pair). False, and locks unchanged, for anything else: a byte no row starts
// or holds, the name, a tone outside 1..4.
bool lock_parameter(explore_locks* locks, const char* what);
// Locks every parameter of a list of such names, parted by spaces or commas.
// False, and locks unchanged, when one of them is not one; *bad (when given)
// then takes the first such word.
bool lock_parameters(explore_locks* locks, const char* list, std::string* bad);

// The groups' names as the command line and the window give them ("envelopes",
// "filter", "pitch", "lfos", "effects", "levels", "wave"); index = param_group.
extern const char* const Group_names[N_PARAM_GROUPS];
// The group named name, or -1.
int group_named(const char* name);

// A small generator of its own (splitmix64), so that a seed means one patch on
// every library and build.
struct explore_random {
    uint64_t state;
    uint64_t next();
    // Evenly in 0 .. n-1 (n >= 1), without the bias of a plain modulo.
    int below(int n);
};

// Each parameter in scope changes, with a chance of amount percent (0..100), to a
// value drawn evenly from its row's range. Rows the model jvtype lacks, locked
// rows and the name stay as they are. Returns seed.
uint64_t explore_randomize(patch_image* img, int jvtype, const explore_scope& scope,
                           const explore_locks& locks, int amount, uint64_t seed);

// Each parameter in scope moves by a random step of at most amount percent of a
// quarter of its range, and stays inside the range. Returns seed.
uint64_t explore_mutate(patch_image* img, int jvtype, const explore_scope& scope,
                        const explore_locks& locks, int amount, uint64_t seed);

// out = the way from a to b at `at` percent (0..100): amounts interpolate and
// round; named values are a's below 50 % and b's from 50 %. Out of scope, locked,
// off the model and the name: a's. a and b must be patches of one model.
void explore_morph(patch_image* out, const patch_image& a, const patch_image& b, int at, int jvtype,
                   const explore_scope& scope, const explore_locks& locks);

// ---------------------------------------------------------------- areas

// Randomize and mutate, as above, over a performance's nine data sets (its
// common block, then parts 1..8) or a rhythm set's 61 (one per note), each read
// by the rows of its block (param_rows()) at its own size: rows the model lacks,
// past a data set's end, and the performance's name stay. Part patches carried
// after a performance's nine are left alone. FALSE, and img unchanged, for an
// image that is not one of that kind (another count of data sets) or a model
// whose layout of these areas is not known (a JV-90 or JV-1000).
bool explore_area_randomize(area_image* img, int kind, int jvtype, int amount, uint64_t seed);
bool explore_area_mutate(area_image* img, int kind, int jvtype, int amount, uint64_t seed);
// out = the way from a to b at `at` percent, as explore_morph: out has a's data
// sets, each row interpolated or taken whole from a or b by its kind. FALSE, and
// out untouched, where either is not a whole area of that kind or their data
// sets differ in number, address or size (two models).
bool explore_area_morph(area_image* out, const area_image& a, const area_image& b, int at, int kind,
                        int jvtype);
