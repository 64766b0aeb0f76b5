// patchfile.cpp — reading and writing a patch file chosen by the user, with the
// boxes that tell how it went.
#include "appcmd/patchfile.h"

#include <cstdarg>
#include <cstdio>

#include "app/appglobals.h"
#include "app/filedlg.h"
#include "app/keepsound.h"
#include "jv/jvdiskio.h"

const char* SYX_filter = "SYX Card Files (*.SYX)|*.SYX|";

namespace {

const int NOT_CHOSEN = -2;  // read: the dialog was cancelled or failed

// A long path is cut at the end of Str; the text is still worth showing.
__attribute__((format(printf, 1, 2))) void format_str(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(Str, STR_SIZE, fmt, ap);
    va_end(ap);
}

}  // namespace

int save_one_patch_SYX(HWND owner, const patchref* patch)
{
    file_dialog d;
    if (!choose_file(&d, owner, SYX_filter, "Save your patch in .SYX format",
                     OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TRUE,
                     FILE_KIND_PATCH))
        return 0;
    int r = replace_patch_file_SYX(d.file, patch);
    if (r != 0)
        format_str("Error (%d) writing %s", r, d.file);
    else
        format_str("%s  written", d.file);
    windmsg(owner, Str);
    if (r == 0)
        keep_file(d.file, "write");
    return r;
}

int read_one_SYX_patch(HWND owner, patchref* patch)
{
    file_dialog d;
    if (!choose_file(&d, owner, SYX_filter, "Read a .SYX format patch",
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, FALSE, FILE_KIND_PATCH))
        return NOT_CHOSEN;
    return read_SYX_patch_file(owner, d.file, patch);
}

int read_SYX_patch_file(HWND owner, const char* path, patchref* patch)
{
    int r = read_patch_from_disk_SYX(path, patch);
    if (r != 0) {
        format_str("Error (%d) reading %s", r, path);
        windmsg(owner, Str);
    } else {
        keep_file(path, "read");
    }
    return r;
}
