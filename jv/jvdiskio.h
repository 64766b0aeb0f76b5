// jvdiskio.h — patch files: the five data-set messages of a patch, back to back.
#pragma once

#include "jv/jvmem.h"
#include "platform/win.h"

#define SYX_FILE_SIZE 557

// Reads the file at path into patch when it is a patch file: five Roland data
// sets for this model (any device ID), message n for block n of any patch area,
// each ending where its length says, checksums right. 0, the code of load_file
// (1 to 3), or -1 for anything that is not a patch file. A Standard MIDI File
// is read by the same rules, over the SysEx its events carry.
int read_patch_from_disk_SYX(const char* path, patchref* patch);
// The five messages of patch into an open file: 0, or -1 on a short write.
int write_patch_to_disk_SYX(HFILE fh, const patchref* patch);
// Replaces the file at path with the patch in one step (CreateReplacement):
// 0, or -1 with errno saying why.
int replace_patch_file_SYX(const char* path, const patchref* patch);
unsigned char dlg_bearing_cksum(const dlg_bearings* block);
