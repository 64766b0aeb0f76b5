// main.cpp — kestro-cli: the patch transfers and file checks of kestro, run from
// the command line, with the outcome as the exit status.
#include <cstdio>
#include <string>

#include "cli/clicmds.h"
#include "cli/clikeep.h"
#include "cli/cliopts.h"
#include "kestro_version.h"
#include "shell/builtin.h"

namespace {

// Hands the parsed options to one handler and passes its return value back unchanged, so whatever
// status the handler picks becomes the exit status of the process.
int run(int argc, char** argv, const cli_options& o)
{
    switch (o.command) {
    case CLI_HELP:
        std::fputs(Cli_usage, stdout);
        return CLI_EXIT_OK;
    case CLI_VERSION:
        std::printf("kestro-cli " KESTRO_VERSION "\n");
        return CLI_EXIT_OK;
    case CLI_PORTS:
        return cli_ports(argc, argv, o);
    case CLI_DETECT:
        return cli_detect(argc, argv, o);
    case CLI_GET:
        // The area is tested before the slot, so a command line carrying both goes to the area
        // handler, which still finds the slot in o.
        if (o.area != CLI_AREA_NONE)
            return cli_get_area(argc, argv, o);
        return o.slot.empty() ? cli_get(argc, argv, o) : cli_get_slot(argc, argv, o);
    case CLI_PUT:
        if (o.area != CLI_AREA_NONE)
            return cli_put_area(argc, argv, o);
        return o.slot.empty() ? cli_put(argc, argv, o) : cli_put_slot(argc, argv, o);
    case CLI_BACKUP:
        return cli_backup(argc, argv, o);
    case CLI_RESTORE:
        return cli_restore(argc, argv, o);
    case CLI_LIST:
        return cli_list(argc, argv, o);
    case CLI_INFO:
        return cli_info(argc, argv, o);
    case CLI_ARCHIVE:
        return cli_archive(argc, argv, o);
    case CLI_CONVERT:
        return cli_convert(argc, argv, o);
    case CLI_CHECK:
        return cli_check(argc, argv, o);
    case CLI_CONFIG:
        return cli_config(argc, argv, o);
    case CLI_RANDOM:
    case CLI_MUTATE:
    case CLI_MORPH:
        return cli_explore(argc, argv, o);
    case CLI_MODE:
        return cli_mode(argc, argv, o);
    }
    // Reached when no case matches, as with CLI_NONE, the value a fresh cli_options starts with.
    return CLI_EXIT_USAGE;
}

// The commands that fetch, read or write sounds keep them in the archive.
bool keeps(int command)
{
    return command == CLI_GET || command == CLI_PUT || command == CLI_BACKUP ||
           command == CLI_RESTORE;
}

}  // namespace

int main(int argc, char** argv)
{
    MidiSetInstrument(&Builtin_instrument);
    cli_options o;
    std::string err;
    // Parsing takes the MIDI options out of argv, so run gets the rearranged array, while argc,
    // passed by value, keeps its original count.
    if (!cli_parse(argc, argv, &o, &err)) {
        std::fprintf(stderr, "kestro-cli: %s\n", err.c_str());
        return CLI_EXIT_USAGE;
    }
    if (!keeps(o.command))
        return run(argc, argv, o);
    cli_keep_begin(o.archive_file);
    // The status is held in rc so that cli_keep_end runs after a failed command too: a get that
    // returns 1 still ends the keeping, then exits with 1.
    const int rc = run(argc, argv, o);
    cli_keep_end();
    return rc;
}
