// jvsim_opts.cpp — the table of jvsim's options and the help made from it.
#include "sim/jvsim_opts.h"

#include <cstring>

// clang-format off
const jvsim_option Jvsim_options[] = {
    {"--alsa",                 nullptr,      "ports on the ALSA sequencer (the default)"},
    {"--jack",                 nullptr,      "ports on JACK (a JACK server must be running)"},
    {"--model",                "MODEL",      "JV-80, JV-880 (the default), JV-90 or JV-1000"},
    {"--unit",                 "17..32",     "the unit number it answers as (default 17)"},
    {"--patch",                "FILE.syx",   "start with this patch file's temporary patch"},
    {"--baud",                 "31250|0",    "wire timing of 31,250 baud (default) or none"},
    {"--reply-delay",          "MS",         "wait MS before each reply (0..60000, default 0)"},
    {"--dump",                 "FILE",       "write the temporary patch on exit and on SIGUSR1"},
    {"--receipts",             "FILE",       "log each message got: monotonic ns, length, address"},
    {"--card",                 "[BANK.syx]", "a card is in, its slots from the bank file if given"},
    {"--protect",              nullptr,      "memory protect on: internal writes are dropped"},
    {"--protect-takes-writes", nullptr,      "with --protect, take those writes all the same"},
    {"--dump-banks",           "FILE",       "write both banks as a bank file, as --dump does"},
    {"--dump-all",             "FILE",       "write every area as data sets, as --dump does"},
    {"--blank",                nullptr,      "start with every area at zero, the names blank"},
    {"--reply-gap",            "MS",         "pause between the replies to one request (default 0)"},
    {"--stray",                "MS",         "send the common data set unasked every MS (1..60000)"},
    {"--stray-for",            "S",          "only for S seconds (default 0: as long as it runs)"},
    {"--refuse-long",          nullptr,      "a data set longer than its block changes nothing"},
    {"--twice",                nullptr,      "send every reply twice, as a doubled MIDI merge would"},
    {"--help",                 nullptr,      "print this help and exit"},
    {"-h",                     nullptr,      "the same as --help"},
};
// clang-format on
const int N_jvsim_options = (int)(sizeof Jvsim_options / sizeof Jvsim_options[0]);

// Compares whole words, case included, so "--dump" does not match the "--dump-all" row and
// "--baud=0" finds nothing. The name must not be null, since strcmp reads it. The result points
// into the static table: it stays valid for the whole run and is not the caller's to free.
const jvsim_option* jvsim_find_option(const char* name)
{
    // The range loop works because the array's full size is known in this file; code that sees
    // only the header's unsized declaration has to count with N_jvsim_options.
    for (const jvsim_option& o : Jvsim_options)
        if (std::strcmp(o.name, name) == 0)
            return &o;
    return nullptr;
}

// Builds the text afresh on each call, option lines in table order, so a new row in the table
// shows up here by itself.
std::string jvsim_option_help()
{
    std::string out = "\noptions:\n";
    for (const jvsim_option& o : Jvsim_options) {
        // The value must be tested first, as a std::string cannot be made from null. "--model"
        // with "MODEL" gives 2 + 7 + 1 + 5 = 15 characters.
        std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        // The help texts line up at column 26: 15 characters get 11 spaces, and
        // "--protect-takes-writes", the longest at 24, gets 2. A left part of 26 or more would
        // push its help to the right, still two spaces apart.
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "  ";
        out += left + o.help + "\n";
    }
    // This part is fixed text, not drawn from the table: a change to the signals, the 200 ms pause
    // or what a model holds must be carried over here by hand.
    out +=
        "\nIt prints \"jvsim ready\" once its ports are open. SIGINT, SIGTERM and SIGHUP\n"
        "end it (writing --dump-all, --dump-banks and --dump first); SIGUSR1 writes them\n"
        "at once.\n"
        "\nA JV-80 or JV-880 also holds the system area, the temporary performance, the\n"
        "part patches, the temporary rhythm set, 16 internal and 16 card performances\n"
        "and the internal and card rhythm sets. After a data set to the mode byte\n"
        "(00 00 00 00) it answers no request for 200 ms. The JV-90 and JV-1000 hold\n"
        "the patches only: their other layouts are not known, so requests for those\n"
        "areas go unanswered and data sets for them change nothing.\n"
        "\nA data set longer than its block (another model's tone, part or rhythm note)\n"
        "leaves the block holding the bytes that fall inside it and drops the rest:\n"
        "what a model with the shorter block is assumed to do. --refuse-long makes\n"
        "such a data set change nothing instead.\n";
    return out;
}
