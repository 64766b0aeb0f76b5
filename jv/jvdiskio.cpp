// jvdiskio.cpp — the bytes of .SYX patch files: the five data-set messages of the
// patch, replacing a file in one step and read back whole before the image
// changes. Choosing the file and telling the outcome is the caller's part.
#include "jv/jvdiskio.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/loadfile.h"
#include "jv/jvsysex.h"
#include "jv/smfsysex.h"

namespace {

// ------------------------------------------------------------ writing
bool write_all(HFILE fh, const void* bytes, UINT count)
{
    return _lwrite(fh, bytes, count) == count;
}

// ------------------------------------------------------------ checking

// Where block n lies inside any patch area: common at 20 00, tones at 28 00 to 2B 00.
const unsigned char BLOCK_PLACE[N_BLOCKS][2] = {
    {0x20, 0x00}, {0x28, 0x00}, {0x29, 0x00}, {0x2A, 0x00}, {0x2B, 0x00},
};

// The first two address digits of a patch: the temporary patch (00 08), a
// performance part's (00 00 to 00 06), an internal (01 40 to 01 7F) or a card
// (02 40 to 02 7F) slot. Files from this program, from the instrument and slot
// dumps all carry one of these.
bool patch_area(unsigned char hi, unsigned char mid)
{
    if (hi == 0x00)
        return mid == 0x08 || mid <= 0x06;
    return (hi == 0x01 || hi == 0x02) && mid >= 0x40 && mid <= 0x7F;
}

// Message n of a patch file: a Roland data set for this model, from any unit,
// for block n of some patch, ending with F7 where its length says.
bool is_block_message(const unsigned char* m, int len, int n)
{
    return m[0] == SYSEX_START && m[1] == ROLAND_ID && m[2] < 0x80 && m[3] == JV_MODEL_ID &&
           m[4] == CMD_DT1 && patch_area(m[5], m[6]) && m[7] == BLOCK_PLACE[n][0] &&
           m[8] == BLOCK_PLACE[n][1] && m[len - 1] == SYSEX_END;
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

    const unsigned char* bytes = (const unsigned char*)fi.bufr;
    size_t size = fi.bufr_siz;
    // A MIDI file holding one patch: its SysEx, taken out of the events, is held
    // to the same rules as a .SYX file's bytes. A damaged MIDI file is refused,
    // whatever its SysEx looks like.
    std::vector<unsigned char> sysex;
    bool damaged = false;
    if (smf_is_midi_file(bytes, size)) {
        smf_sysex smf;
        smf_extract_sysex(bytes, size, &smf);
        for (const smf_stream& t : smf.tracks)
            sysex.insert(sysex.end(), t.bytes.begin(), t.bytes.end());
        damaged = smf.n_faults > 0;
        bytes = sysex.data();
        size = sysex.size();
    }

    int tone_len;
    switch (damaged ? 0 : size) {
    case 557:
        tone_len = 117;
        break;
    case 553:
        tone_len = 116;
        break;
    case 549:
        tone_len = 115;
        break;
    default:
        tone_len = 0;
        break;
    }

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
            if (!is_block_message(msg, n + SYSEX_FRAME_BYTES, i))
                result = -1;
            else
                flags |= verify(msg, (unsigned short)(n + SYSEX_FRAME_BYTES));
            pos += n + SYSEX_FRAME_BYTES;
        }
        // Another device ID is fine (the file may come from another unit); the
        // header was checked above, and a byte out of the 7-bit range shows up as
        // a checksum error.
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
