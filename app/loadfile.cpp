// loadfile.cpp — reading a file whole into one locked global block, and turning
// a bar-separated filter text into the NUL-separated list of the file dialogs.
#include "app/loadfile.h"

#include <cstring>

namespace {

// The read is one call with a 16-bit count, so no larger file can be loaded.
const LONG MAX_LOADABLE = 0xFFFF;

void drop_buffer(file_info* fi)
{
    GlobalUnlock(fi->hmem);
    GlobalFree(fi->hmem);
    fi->hmem = 0;
    fi->bufr = nullptr;
}

}  // namespace

// The one loader; `spare` adds a byte after the file's bytes, set to NUL.
static int load(file_info* fi, bool spare)
{
    OFSTRUCT of;
    HFILE fh = OpenFile(fi->filepath, &of, OF_READ | OF_SHARE_COMPAT);
    if (fh == HFILE_ERROR)
        return 1;

    LONG len = _llseek(fh, 0, 2);
    if (len < 0 || _llseek(fh, 0, 0) != 0) {
        _lclose(fh);
        return 3;
    }
    fi->bufr_siz = (DWORD)len;
    if (len > MAX_LOADABLE) {
        // Would be cut by the 16-bit count anyway; no point holding it in memory.
        _lclose(fh);
        return 3;
    }

    // An empty file still gets a block, so the record looks like every other.
    DWORD block = (DWORD)len + (spare ? 1 : 0);
    fi->hmem = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, block > 0 ? block : 1);
    if (fi->hmem == 0) {
        _lclose(fh);
        return 2;
    }
    fi->bufr = (char*)GlobalLock(fi->hmem);
    if (fi->bufr == nullptr) {
        GlobalFree(fi->hmem);
        fi->hmem = 0;
        _lclose(fh);
        return 2;
    }

    UINT got = _lread(fh, fi->bufr, (WORD)fi->bufr_siz);
    _lclose(fh);
    if (got != fi->bufr_siz) {
        drop_buffer(fi);
        return 3;
    }
    if (spare)
        fi->bufr[len] = '\0';
    return 0;
}

int load_file(file_info* fi) { return load(fi, false); }

int load_file_spare(file_info* fi) { return load(fi, true); }

int REPLACECHARWITHNULL(char* text, char ch)
{
    if (text == nullptr)
        return -1;
    // The length is fixed before the walk, so it goes on past each new NUL.
    size_t len = strlen(text);
    int n = 0;
    for (size_t i = 0; i < len; ++i) {
        if (text[i] == ch) {
            text[i] = '\0';
            ++n;
        }
    }
    return n;
}
