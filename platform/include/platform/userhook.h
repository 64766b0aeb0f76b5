// userhook.h — lets tests and the command-line tool answer message boxes and file
// dialogs without showing them, and see exactly what the user would have seen.
#pragma once

#include "platform/win.h"

enum USER_PROMPT_KIND {
    PROMPT_MESSAGEBOX = 1,
    PROMPT_OPENFILE = 2,
    PROMPT_SAVEFILE = 3,
};

struct USER_PROMPT {
    int kind;
    HWND owner;
    const char* text;     // message box text; null for file dialogs
    const char* caption;  // box caption, or the file dialog's title
    UINT flags;           // MB_* for boxes, OFN_* for file dialogs
    // file dialogs only
    const char* filter;  // NUL-separated pairs, ended by two NULs
    DWORD filter_index;
    const char* initial_dir;
    char* file;       // where a chosen path goes
    DWORD file_size;  // room in file, terminator included
};

// The hook's answer: for a box IDOK / IDCANCEL / ...; for a file dialog 1 when it
// put a path into prompt->file, 0 for a cancel, or a negative value -e to make the
// dialog fail with extended error e. USER_HOOK_SHOW shows the real box or dialog
// (modal, with the platform's nested loop) and waits for the user, or for
// UserHookAnswer.
#define USER_HOOK_SHOW (-0x7fff)
typedef int (*USER_HOOK)(const USER_PROMPT* prompt, void* ctx);

// Null removes the hook. Process-wide; UI thread only.
void SetUserHook(USER_HOOK hook, void* ctx);
// Closes the innermost box or dialog that is being shown, with this result (for a
// file dialog: 1 with the path given, 0 cancel). FALSE when none is open.
BOOL UserHookAnswer(int result, const char* path);
// Number of boxes and file dialogs currently open (shown or waiting).
int UserPromptDepth();
