// jvdiskio.cpp — the bytes of .SYX patch files: the five data-set messages of the
// patch, written through a temporary file and read back whole before the image
// changes. Choosing the file and telling the outcome is the caller's part.
#include "jv/jvdiskio.h"

#include <cstdio>
#include <cstring>

#include "app/loadfile.h"
#include "jv/jvsysex.h"

namespace {

const int FILE_NAME_SIZE = 261;  // the longest path a file dialog gives, with its NUL

// ------------------------------------------------------------ writing
// The temporary file sits beside the target, so the final rename stays within
// one file system and replaces the target in one step. Only the start of the
// target's name goes into it: a name near the file system's limit of 255 must
// not make the temporary one too long to create.
bool temp_name_for(const char* path, char* out, size_t size)
{
    const char* slash = strrchr(path, '/');
    int dir_len = slash ? (int)(slash - path + 1) : 0;
    const char* name = path + dir_len;
    int n = snprintf(out, size, "%.*s.%.200s.kestro-tmp", dir_len, path, name);
    return n > 0 && (size_t)n < size;
}

bool write_all(HFILE fh, const void* bytes, UINT count)
{
    return _lwrite(fh, bytes, count) == count;
}

}  // namespace

unsigned char dlg_bearing_cksum(const dlg_bearings* block)
{
    // The same sum as the message's, taken over the four digits and the data.
    unsigned char covered[4 + TONE_SIZE];
    int n = block->count < TONE_SIZE ? block->count : TONE_SIZE;
    for (int i = 0; i < 4; ++i)
        covered[i] = block->jvloc.adr_bytes[i];
    for (int i = 0; i < n; ++i)
        covered[4 + i] = block->memloc[i];
    return calc_cksum(covered, 4 + n);
}

int write_patch_to_disk_SYX(HFILE fh, const patchref* patch)
{
    for (int i = 0; i < N_BLOCKS; ++i) {
        const dlg_bearings* b = &patch->pbuf[i];
        unsigned char msg[TONE_SIZE + SYSEX_FRAME_BYTES];
        if (b->count < 0 || b->count > TONE_SIZE)
            return -1;
        int len = frame_message(msg, CMD_DT1, &b->jvloc, b->memloc, b->count);
        if (!write_all(fh, msg, (UINT)len))
            return -1;
    }
    return 0;
}

int write_patch_file_SYX(const char* path, const patchref* patch)
{
    // Written whole into a temporary file first: a full disk or a failed write
    // must not destroy the patch file that was there before.
    int r = -1;
    char tmp[FILE_NAME_SIZE + 32];
    if (temp_name_for(path, tmp, sizeof tmp)) {
        OFSTRUCT of;
        HFILE fh = OpenFile(tmp, &of, OF_CREATE);
        if (fh != HFILE_ERROR) {
            r = write_patch_to_disk_SYX(fh, patch);
            if (_lclose(fh) == HFILE_ERROR)
                r = -1;
            if (r == 0 && !MoveFileEx(tmp, path, MOVEFILE_REPLACE_EXISTING))
                r = -1;
            if (r != 0)
                DeleteFile(tmp);
        }
    }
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
            if (msg[n + SYSEX_FRAME_BYTES - 1] != SYSEX_END)
                result = -1;
            else
                flags |= verify(msg, (unsigned short)(n + SYSEX_FRAME_BYTES));
            pos += n + SYSEX_FRAME_BYTES;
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
            copy(bytes + pos + SYSEX_DATA_OFFSET, b->memloc, take);
            for (int k = take; k < b->count; ++k)
                b->memloc[k] = 0;
            pos += n + SYSEX_FRAME_BYTES;
        }
    }

    GlobalUnlock(fi.hmem);
    GlobalFree(fi.hmem);
    return result;
}
