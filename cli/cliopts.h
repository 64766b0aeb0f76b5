// cliopts.h — kestro-cli's command line: the command, its file, and the options
// it shares with kestro.
#pragma once

#include <string>
#include <vector>

#include "platform/mididrv.h"

enum cli_command {
    CLI_NONE = 0,
    CLI_PORTS,
    CLI_GET,
    CLI_PUT,
    CLI_CHECK,
    CLI_CONFIG,
    CLI_DETECT,
    CLI_BACKUP,
    CLI_RESTORE,
    CLI_LIST,
    CLI_MODE,
    CLI_INFO,
    CLI_ARCHIVE,
    CLI_HELP,
    CLI_VERSION,
};

struct cli_options {
    int command = CLI_NONE;
    std::string file;                // get, put, check
    std::vector<std::string> files;  // info
    std::string key, value;          // config KEY VALUE (both empty: show)
    int unit = 0;                    // --unit 17..32; 0: as KESTRO.CFG says
    std::string slot;            // get/put --slot I17: a memory slot instead of the temporary patch
    bool verify = true;          // restore: read every slot back (--no-verify: don't)
    bool internal_only = false;  // backup --internal: the card is not asked for
    MIDI_SETTINGS midi;          // --midi-*, --virtual[=MODEL], --virtual-patch
    int area = 0;                // get/put --performance, --rhythm, --system (CLI_AREA_*)
    bool with_patches = false;   // get/put --performance --with-patches
    std::string mode;            // mode [patch|performance]: empty prints it
    // archive SUBCOMMAND ARGS...: the subcommand in key, its words in files
    std::string archive_file;              // --archive FILE: this database
    std::string search, tag, kind, model;  // archive list's filters
    bool bank = false;                     // archive export --bank
};

// What get and put move besides a patch.
enum { CLI_AREA_NONE = 0, CLI_AREA_PERFORMANCE, CLI_AREA_RHYTHM, CLI_AREA_SYSTEM };

// Exit statuses.
#define CLI_EXIT_OK 0
#define CLI_EXIT_FAILED 1
#define CLI_EXIT_USAGE 2

// Fills opts from argv (argv is rearranged: the MIDI options are taken out).
// FALSE with a one-line reason in err for a command line that cannot be run.
bool cli_parse(int argc, char** argv, cli_options* opts, std::string* err);

extern const char* const Cli_usage;

// "I17", "c64": a memory slot's name.
bool cli_slot_ok(const std::string& text);
