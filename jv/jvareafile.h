// jvareafile.h — files of the areas outside the patch: a performance (its nine
// data sets, and with its patches the seven part patches after them), a rhythm
// set (61 data sets) or the system area (one), each data set at its address.
#pragma once

#include "jv/jvarea.h"

// Replaces the file at path whole with the image's data sets, device ID as
// configured: 0, or -1 with errno saying why and the file as it was.
int write_area_file(const char* path, const area_image* img);
// Reads a file of this kind into out: well-formed data sets back to back (any
// device ID, checksums right), one per block in the map's order, all of one
// area (temporary, internal or card) and one model's block sizes (on a
// JV-90 or JV-1000, whose layouts are not known, of one size per kind of
// block, whatever it is, as they came from the instrument). A
// performance may carry the seven part patches after its nine data sets
// (*with_patches says whether it did). 0 and out filled; 1 to 3 the codes of
// load_file; -1 for anything else, and then out is left empty.
int read_area_file(const char* path, int kind, area_image* out, bool* with_patches);
// Hands the image's data sets, as they go on the wire, to the archive's
// keeper, as from the unit's place ("temporary", "performance I03").
void keep_area(const area_image* img, const char* place, const char* how);
