// cfgfile.h — KESTRO.CFG: read once at start-up, rewritten one key at a time.
#pragma once

#include <cstddef>

#include "app/loadfile.h"
#include "platform/win.h"

#define CONFIG_FILE_NAME "KESTRO.CFG"
extern const char* const Config_file_name;

// A line buffer holds the key in characters 0..79 and the value part (the blank
// that ended the key and everything after it) from character 80 on.
#define CFG_FIELD_SIZE 80
#define CFG_VALUE_AT 80
#define CFG_LINE_SIZE 160

// The file loaded whole and the read position; next_config_line also leaves
// where the line it took lies in the buffer, so a rewrite can copy it exactly.
struct config_reader {
    file_info fi;
    DWORD pos;
    DWORD line_start;  // first byte of the last line taken
    DWORD line_len;    // its length, line end excluded
    DWORD key_len;     // length of its key, however long
    short key_cut;     // the key did not fit the 80-character field
    short value_cut;   // the value part did not fit
};

// Results of update_config_param.
#define CFG_OK 0
#define CFG_NOMEM 2
#define CFG_READERR 3   // the file is there but cannot be opened or read; it stands
#define CFG_WRITEERR 4  // the file could not be created or written; the old one stands
#define CFG_BADTEXT 5   // a key or value that cannot be one line of the file
#define CFG_LOCKERR 6   // KESTRO.CFG.lock beside it could not be opened or locked

#define CONFIG_LOCK_SUFFIX ".lock"

// Reads KESTRO.CFG and applies it; 0, 1 when there is no file, or CFG_NOMEM or
// CFG_READERR when it is there but cannot be read (nothing is applied then).
// A byte-order mark before the first line is skipped.
int configure();
// Takes the next line into `line` (CFG_LINE_SIZE characters); 0 at the end.
int next_config_line(config_reader* rd, char* line);
// Rewrites the file with `key` set to `value` (see the results above).
int update_config_param(const char* key, const char* value);

// One change of KESTRO.CFG: the first line of `key` takes `value` and its later
// lines go, so the value set is the one in force (a key the file lacks is
// appended), or, with a null value, every line of the key is removed.
struct config_change {
    const char* key;
    const char* value;
};
#define CFG_MAX_CHANGES 16
// Every change of the file goes through here: the file is loaded, changed and
// replaced in one step (CreateReplacement) while KESTRO.CFG.lock beside it is
// held, so concurrent runs of kestro and kestro-cli never lose each other's
// lines. The results of update_config_param; on CFG_WRITEERR and CFG_LOCKERR
// errno says why. The file is written with CR LF line ends and no byte-order mark.
int rewrite_config(const config_change* changes, int count);
// Why the last configure or rewrite_config that failed did, in words
// ("Permission denied", "not a regular file").
const char* config_failure_reason();
// The box of a configuration dialog whose rewrite failed (rc not CFG_OK).
void show_config_failure(HWND owner, int rc);
// Writes key, value part and CR LF; 0, or CFG_WRITEERR when the write came up short.
int add_to_file(HFILE h, const char* key, const char* value_part);

// The path of KESTRO.CFG in use: beside the executable (szAppDir) when that folder
// is writable and not under /usr, else $XDG_CONFIG_HOME/kestro/ (~/.config/kestro/
// by default).
// FALSE when the path does not fit `size`.
BOOL config_file_path(char* buf, size_t size);
