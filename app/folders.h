// folders.h — the folder where each kind of file was last chosen, kept between
// runs in the program's own state file, $XDG_STATE_HOME/kestro/folders
// (~/.local/state/kestro/folders when unset): one "kind path" line a kind, the
// path of any length and with blanks. It is state, not a setting, so it stays
// out of KESTRO.CFG.
#pragma once

#include <string>

enum file_kind {
    FILE_KIND_NONE = -1,  // a dialog that always starts in the program's folder
    FILE_KIND_PATCH,
    FILE_KIND_BANK,
    FILE_KIND_PERFORMANCE,
    FILE_KIND_RHYTHM,
    FILE_KIND_SYSTEM,
    FILE_KIND_INSTRUMENT,
    FILE_KIND_ARCHIVE_EXPORT,
    N_FILE_KINDS
};

// The word of each kind in the state file: "patch", "bank", "performance",
// "rhythm", "system", "instrument", "archive-export".
extern const char* const File_kind_names[N_FILE_KINDS];

// The state file's path; "" when neither XDG_STATE_HOME nor HOME is set.
std::string folders_file_path();
// The folder last remembered for the kind, when it still exists; else "".
std::string last_folder(int kind);
// Remembers the folder of `chosen` (a file's path) for the kind. A failure to
// write is not the user's concern: the next dialog starts where it did.
void remember_folder(int kind, const char* chosen);
