// jvdiskio.h — patch files: the five data-set messages of a patch, back to back.
#pragma once

#include "jv/jvmem.h"
#include "platform/win.h"

#define SYX_FILE_SIZE 557

extern const char* SYX_filter;

int read_one_SYX_patch(HWND owner, patchref* patch);
int read_patch_from_disk_SYX(const char* path, patchref* patch);
int save_one_patch_SYX(HWND owner, const patchref* patch);
int write_patch_to_disk_SYX(HFILE fh, const patchref* patch);
// Replaces the file at path with the patch in one step (CreateReplacement):
// 0, or -1 with errno saying why.
int replace_patch_file_SYX(const char* path, const patchref* patch);
unsigned char dlg_bearing_cksum(const dlg_bearings* block);
