// loadfile.cpp — reading a file whole into one locked global block, and turning
// a bar-separated filter text into the NUL-separated list of the file dialogs.
#include "app/loadfile.h"

#include <cstring>

namespace {

// The read is one call with a 16-bit count, so no larger file can be loaded.
const LONG MAX_LOADABLE = 0xFFFF;

}  // namespace

int load_file(file_info* fi)
{
    OFSTRUCT of;
    HFILE fh = OpenFile(fi->filepath, &of, OF_READ | OF_SHARE_COMPAT);
    if (fh == HFILE_ERROR)
        return 1;

    LONG len = _llseek(fh, 0, 2);
    // Larger would be cut by the 16-bit count anyway; no point holding it in memory.
    if (len < 0 || len > MAX_LOADABLE || _llseek(fh, 0, 0) != 0) {
        _lclose(fh);
        return 3;
    }

    // One byte more than the file, set to NUL: a text's last line can be ended in
    // place, and an empty file still gets a block like every other.
    HGLOBAL hmem = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, (DWORD)len + 1);
    if (hmem == 0) {
        _lclose(fh);
        return 2;
    }
    char* p = (char*)GlobalLock(hmem);
    if (p == nullptr) {
        GlobalFree(hmem);
        _lclose(fh);
        return 2;
    }

    UINT got = len > 0 ? _lread(fh, p, (WORD)len) : 0;
    _lclose(fh);
    if (got != (UINT)len) {
        GlobalUnlock(hmem);
        GlobalFree(hmem);
        return 3;
    }
    p[len] = 0;
    // The record changes only now: a failed load leaves it as it was.
    fi->bufr_siz = (DWORD)len;
    fi->hmem = hmem;
    fi->bufr = p;
    return 0;
}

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
