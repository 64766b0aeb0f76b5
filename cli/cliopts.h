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
    CLI_RANDOM,
    CLI_MUTATE,
    CLI_MORPH,
    CLI_MODE,
    CLI_INFO,
    CLI_ARCHIVE,
    CLI_CONVERT,
    CLI_HELP,
    CLI_VERSION,
};

// random, mutate and morph: their files and what they change.
struct cli_explore_options {
    std::vector<std::string> files;  // IN OUT; morph: A B OUT
    bool seed_given = false;         // --seed N; without it one is drawn and printed
    unsigned long long seed = 0;
    int amount = -1;                       // --amount 0..100
    int at = -1;                           // morph --at 0..100
    int group = 0;                         // --group G (param_group), 0: every group
    int tone = 0;                          // --tone 1..4, 0: the whole patch
    std::vector<int> locks;                // --lock GROUP (param_group; -1 "default")
    std::vector<std::string> lock_params;  // --lock common:N, tone:N, toneT:N
};

struct cli_options {
    int command = CLI_NONE;
    std::string file;                // get, put, check
    std::vector<std::string> files;  // info; convert IN OUT
    std::string key, value;          // config KEY VALUE (both empty: show)
    int unit = 0;                    // --unit 17..32; 0: as KESTRO.CFG says
    std::string slot;            // get/put --slot I17: a memory slot instead of the temporary patch
    bool verify = true;          // restore: read every slot back (--no-verify: don't)
    bool internal_only = false;  // backup --internal: the card is not asked for
    bool all = false;            // backup --all: the whole-instrument file
    bool with_system = false;    // restore --with-system: the system settings too
    std::string only;            // restore --only patches|performances|rhythm|system
    MIDI_SETTINGS midi;          // --midi-*, --virtual[=MODEL], --virtual-patch
    cli_explore_options explore;  // random, mutate, morph
    int area = 0;                 // get/put --performance, --rhythm, --system (CLI_AREA_*)
    bool with_patches = false;    // get/put --performance --with-patches
    std::string mode;             // mode [patch|performance]: empty prints it
    // archive SUBCOMMAND ARGS...: the subcommand in key, its words in files
    std::string archive_file;              // --archive FILE: this database
    std::string search, tag, kind, model;  // archive list's filters; convert --model
    bool bank = false;                     // archive export --bank
    bool ranges = false;                   // info --ranges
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
