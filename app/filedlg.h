// filedlg.h — the program's one way of asking for a file: the open or save
// dialog filled from a bar-separated filter, starting in the program's folder.
#pragma once

#include "app/appglobals.h"
#include "platform/commdlg.h"
#include "platform/win.h"

#define CHOSEN_FILE_SIZE 261

struct file_dialog {
    char file[CHOSEN_FILE_SIZE];  // the path chosen
    char dir[APP_DIR_SIZE];
    char filter[128];
};

// Shows the open dialog (save FALSE) or the save dialog (save TRUE) with the
// filter given as "Name|pattern|...|" and the title; TRUE with d->file chosen.
// A cancel is silent; a failure is shown with the dialog's error code.
BOOL choose_file(file_dialog* d, HWND owner, const char* filter, const char* title, DWORD flags,
                 BOOL save);
