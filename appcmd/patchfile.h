// patchfile.h — the "Read" and "Write Patch" commands' part of patch files: the
// user chooses the file, the outcome is told in a box; the bytes are jvdiskio's.
#pragma once

#include "jv/jvmem.h"
#include "platform/win.h"

extern const char* SYX_filter;

// Lets the user choose a .SYX file and reads it into patch: 0 only when a file
// was read; a failure to read is shown as "Error (%d) reading %s".
int read_one_SYX_patch(HWND owner, patchref* patch);
// The same read of a file already chosen (dropped on the window).
int read_SYX_patch_file(HWND owner, const char* path, patchref* patch);
// Lets the user choose a name and writes patch there: 0 when cancelled or
// written ("%s  written"), otherwise the writing code ("Error (%d) writing %s").
int save_one_patch_SYX(HWND owner, const patchref* patch);
