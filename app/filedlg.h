// filedlg.h — the program's one way of asking for a file: the open or save
// dialog filled from a bar-separated filter, starting in the folder where a file
// of its kind was last chosen (while it exists), else in the program's folder.
#pragma once

#include "app/appglobals.h"
#include "app/folders.h"
#include "platform/commdlg.h"
#include "platform/win.h"

#define CHOSEN_FILE_SIZE 261

struct file_dialog {
    char file[CHOSEN_FILE_SIZE];  // the path chosen
    char filter[128];
};

// Shows the open dialog (save FALSE) or the save dialog (save TRUE) with the
// filter given as "Name|pattern|...|" and the title; TRUE with d->file chosen,
// whose folder is then remembered for the kind (a file_kind).
// A cancel is silent; a failure is shown with the dialog's error code.
BOOL choose_file(file_dialog* d, HWND owner, const char* filter, const char* title, DWORD flags,
                 BOOL save, int kind = FILE_KIND_NONE);
