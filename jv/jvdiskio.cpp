// jvdiskio.cpp — .SYX patch files: the five data-set messages of the patch,
// written through a temporary file and read back whole before the image changes.
#include "jv/jvdiskio.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/appglobals.h"
#include "app/filedlg.h"
#include "app/loadfile.h"
#include "config/settings.h"
#include "jv/jvsysex.h"

const char* SYX_filter = "SYX Card Files (*.SYX)|*.SYX|";

namespace {

const int N_BLOCKS = 5;
const int DATA_OFFSET = 9;
const int FRAME_BYTES = 11;
const int FILE_NAME_SIZE = CHOSEN_FILE_SIZE;
const int NOT_CHOSEN = -2;  // read: the dialog was cancelled or failed

// A long path is cut at the end of Str; the text is still worth showing.
__attribute__((format(printf, 1, 2))) void format_str(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(Str, STR_SIZE, fmt, ap);
    va_end(ap);
}

// ------------------------------------------------------------ writing
bool write_all(HFILE fh, const void* bytes, UINT count)
{
    return _lwrite(fh, bytes, count) == count;
}

}  // namespace

unsigned char dlg_bearing_cksum(const dlg_bearings* block)
{
    unsigned sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += block->jvloc.adr_bytes[i];
    for (int i = 0; i < block->count; ++i)
        sum += block->memloc[i];
    unsigned r = sum % 128;
    return (unsigned char)(r == 0 ? 0 : 128 - r);
}

int write_patch_to_disk_SYX(HFILE fh, const patchref* patch)
{
    for (int i = 0; i < N_BLOCKS; ++i) {
        const dlg_bearings* b = &patch->pbuf[i];
        const unsigned char* a = b->jvloc.adr_bytes;
        const unsigned char head[DATA_OFFSET] = {
            SYSEX_START, ROLAND_ID, (unsigned char)cDeviceID, JV_MODEL_ID, CMD_DT1,
            a[3], a[2], a[1], a[0]};
        const unsigned char tail[2] = {dlg_bearing_cksum(b), SYSEX_END};
        if (!write_all(fh, head, sizeof head) || !write_all(fh, b->memloc, (UINT)b->count) ||
            !write_all(fh, tail, sizeof tail))
            return -1;
    }
    return 0;
}

int replace_patch_file_SYX(const char* path, const patchref* patch)
{
    // Written whole before it replaces the file: a full disk or a failed write
    // must not destroy the patch file that was there before.
    HFILE fh = CreateReplacement(path);
    if (fh == HFILE_ERROR)
        return -1;
    int r = write_patch_to_disk_SYX(fh, patch);
    if (!CloseReplacement(fh, r == 0))
        r = -1;
    return r;
}

int save_one_patch_SYX(HWND owner, const patchref* patch)
{
    file_dialog d;
    if (!choose_file(&d, owner, SYX_filter, "Save your patch in .SYX format",
                     OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TRUE))
        return 0;

    int r = replace_patch_file_SYX(d.file, patch);
    if (r != 0)
        format_str("Error (%d) writing %s", r, d.file);
    else
        format_str("%s  written", d.file);
    windmsg(owner, Str);
    return r;
}

// ------------------------------------------------------------ reading
int read_patch_from_disk_SYX(const char* path, patchref* patch)
{
    file_info fi;
    memset(&fi, 0, sizeof fi);
    // A path that does not fit is not opened at all: cut short it could name
    // another file.
    if (strlen(path) >= sizeof fi.filepath)
        return 1;
    snprintf(fi.filepath, sizeof fi.filepath, "%s", path);
    int r = load_file(&fi);
    if (r != 0)
        return r;

    int tone_len;
    switch (fi.bufr_siz) {
    case 557: tone_len = 117; break;
    case 553: tone_len = 116; break;
    case 549: tone_len = 115; break;
    default: tone_len = 0; break;
    }

    const unsigned char* bytes = (const unsigned char*)fi.bufr;
    int result = 0;
    if (tone_len == 0) {
        result = -1;
    } else {
        // Check every message before the image is touched.
        unsigned short flags = 0;
        int pos = 0;
        for (int i = 0; i < N_BLOCKS && result == 0; ++i) {
            int n = i == 0 ? COMMON_SIZE : tone_len;
            const unsigned char* msg = bytes + pos;
            if (msg[n + FRAME_BYTES - 1] != SYSEX_END)
                result = -1;
            else
                flags |= verify(msg, (unsigned short)(n + FRAME_BYTES));
            pos += n + FRAME_BYTES;
        }
        // Another device ID or command byte is fine; only the checksum counts.
        if (result == 0 && (flags & VF_CHECKSUM))
            result = -1;
    }

    if (result == 0) {
        int pos = 0;
        for (int i = 0; i < N_BLOCKS; ++i) {
            dlg_bearings* b = &patch->pbuf[i];
            int n = i == 0 ? COMMON_SIZE : tone_len;
            int take = n < b->count ? n : b->count;
            copy(bytes + pos + DATA_OFFSET, b->memloc, take);
            for (int k = take; k < b->count; ++k)
                b->memloc[k] = 0;
            pos += n + FRAME_BYTES;
        }
    }

    GlobalUnlock(fi.hmem);
    GlobalFree(fi.hmem);
    return result;
}

int read_one_SYX_patch(HWND owner, patchref* patch)
{
    file_dialog d;
    if (!choose_file(&d, owner, SYX_filter, "Read a .SYX format patch",
                     OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, FALSE))
        return NOT_CHOSEN;
    int r = read_patch_from_disk_SYX(d.file, patch);
    if (r != 0) {
        format_str("Error (%d) reading %s", r, d.file);
        windmsg(owner, Str);
    }
    return r;
}
