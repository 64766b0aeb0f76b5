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
#define CFG_READERR 3
#define CFG_WRITEERR 4  // the file could not be created or written; the old one stands
#define CFG_BADTEXT 5   // a key or value that cannot be one line of the file

// Reads KESTRO.CFG and applies it; 0, or load_file's code (1 no file, 2, 3).
int configure();
// Takes the next line into `line` (CFG_LINE_SIZE characters); 0 at the end.
int next_config_line(config_reader* rd, char* line);
// Rewrites the file with `key` set to `value` (see the results above).
int update_config_param(const char* key, const char* value);

// One change of KESTRO.CFG: the first line of `key` takes `value` (later lines
// of the key stay as they are; a key the file lacks is appended), or, with a
// null value, every line of the key is removed.
struct config_change {
    const char* key;
    const char* value;
};
#define CFG_MAX_CHANGES 16
// Every change of the file goes through here: the file is loaded, changed and
// replaced in one step (CreateReplacement) while KESTRO.CFG.lock beside it is
// held, so concurrent runs of kestro and kestro-cli never lose each other's
// lines. The results of update_config_param; on CFG_WRITEERR errno says why.
int rewrite_config(const config_change* changes, int count);
// Writes key, value part and CR LF; 0, or CFG_WRITEERR when the write came up short.
int add_to_file(HFILE h, const char* key, const char* value_part);

// The path of KESTRO.CFG in use: beside the executable (szAppDir) when that folder
// is writable, else $XDG_CONFIG_HOME/kestro/ (~/.config/kestro/ by default).
// FALSE when the path does not fit `size`.
BOOL config_file_path(char* buf, size_t size);
