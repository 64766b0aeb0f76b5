// filedlg.cpp — the open and save dialogs as every part of the program asks for
// them, and their failures told the same way.
#include "app/filedlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/loadfile.h"

BOOL choose_file(file_dialog* d, HWND owner, const char* filter, const char* title, DWORD flags,
                 BOOL save, int kind)
{
    memset(d, 0, sizeof *d);
    // Nothing remembered: the program's folder, or the user's home for an
    // installed copy (a patch saved beside the installed programs would be
    // refused, or, for root, left among the package's files).
    std::string dir = last_folder(kind);
    if (dir.empty()) {
        char home[MAX_PATH] = "";
        if (app_dir_is_installed())
            GetEnvironmentVariable("HOME", home, sizeof home);
        dir = home[0] == '/' ? home : szAppDir;
    }
    // The filter text ends with its separator; zeroing every separator leaves
    // the pairs NUL-separated and the list ended by two NULs (the last byte of
    // the buffer is never written, so it stays one of them).
    snprintf(d->filter, sizeof d->filter - 1, "%s", filter);
    size_t len = strlen(d->filter);
    if (len > 0)
        REPLACECHARWITHNULL(d->filter, d->filter[len - 1]);

    OPENFILENAME ofn;
    memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = d->filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = d->file;
    ofn.nMaxFile = sizeof d->file;
    ofn.lpstrInitialDir = dir.c_str();
    ofn.lpstrTitle = title;
    ofn.Flags = flags;
    if (save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn)) {
        remember_folder(kind, d->file);
        return TRUE;
    }

    DWORD code = CommDlgExtendedError();
    if (code != 0) {
        snprintf(Str, STR_SIZE, "%s() failed, ecode is 0x%lx",
                 save ? "GetSaveFileName" : "GetOpenFileName", (unsigned long)code);
        windmsg(owner, Str);
    }
    return FALSE;
}
