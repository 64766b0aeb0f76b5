// cliopts.cpp — parsing kestro-cli's command line into a cli_options record.
#include "cli/cliopts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "jv/jvconvert.h"
#include "jv/jvexplore.h"

// Turns the command line into a cli_options record, or into one line of text saying why it was
// refused. cli_parse lets MidiParseOptions go first, then walks the rest once, parting options
// from plain words; the first word names the command. Whether an option goes with the command is
// checked after that walk, so options may stand before or after it. Helpers that are handed err
// fill it in at the first failure, and the parse ends there. This usage text is separate from the
// Commands table and the parser, so a change to either has to be carried over by hand.
const char* const Cli_usage =
    "usage: kestro-cli [OPTIONS] COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  ports               list the MIDI input and output ports (* remembered)\n"
    "  detect              find the instruments: one line for each that answers\n"
    "  get FILE.syx        fetch the instrument's temporary patch into FILE.syx\n"
    "  put FILE.syx        send the patch in FILE.syx to the instrument\n"
    "  check FILE.syx      check a patch file and print its patch name\n"
    "  backup FILE.syx     read the internal bank, and the card's when one is in,\n"
    "                      into a bank file (--internal: the internal bank only)\n"
    "  restore FILE.syx    write every patch of a bank file to the slot it carries,\n"
    "                      each read back and compared (--no-verify: not)\n"
    "  backup --all FILE.syx  the whole instrument into one file: the system\n"
    "                      settings, and the internal and card patches,\n"
    "                      performances and rhythm sets\n"
    "  restore FILE.syx    of a whole-instrument file: its patches, performances\n"
    "                      and rhythm sets (--with-system: and the system settings,\n"
    "                      the mode aside; --only patches|performances|rhythm|system:\n"
    "                      that part alone)\n"
    "  list FILE.syx       one line per patch of a bank file: its slot and name\n"
    "  info FILE...        what .syx and MIDI files hold: patches, performances,\n"
    "                      rhythm sets, system; their places, names, models;\n"
    "                      every damaged message by its offset (--ranges: and\n"
    "                      every value outside its parameter's range)\n"
    "  convert --model MODEL IN OUT  every patch, performance and rhythm set of IN\n"
    "                      laid out for MODEL (JV-80, JV-880, JV-90, JV-1000) into\n"
    "                      OUT; what is dropped or set to a default is said\n"
    "  get --slot I17 FILE.syx  fetch one slot (I01..I64, C01..C64) into FILE.syx\n"
    "  put --slot I17 FILE.syx  write the one patch in FILE.syx into that slot\n"
    "  random --amount P [--seed N] IN.syx OUT.syx\n"
    "                      each value changes, with a chance of P %, to any value\n"
    "                      of its range\n"
    "  mutate --amount P [--seed N] IN.syx OUT.syx\n"
    "                      each value moves by at most P % of a quarter of its range\n"
    "  morph --at P A.syx B.syx OUT.syx\n"
    "                      the patch P % of the way from A to B\n"
    "                      (these three also take --group G and --tone N for a part\n"
    "                      of the patch, --lock G to keep a group; G: envelopes,\n"
    "                      filter, pitch, lfos, effects, levels, wave, and for\n"
    "                      --lock also default: waves and levels, or one parameter:\n"
    "                      common:OFFSET, tone:OFFSET in every tone, tone1..tone4:\n"
    "                      OFFSET in one; OFFSET its byte in the block, as 18 or 0x12)\n"
    "  random|mutate|morph --performance|--rhythm ... FILES\n"
    "                      the same over performance or rhythm-set files\n"
    "                      (JV-80 and JV-880; no --group, --tone or --lock)\n"
    "  get --performance FILE.syx  fetch the temporary performance (--with-patches:\n"
    "                      and its seven part patches); --slot I01..I16, C01..C16:\n"
    "                      a stored performance instead\n"
    "  put --performance FILE.syx  send a performance file to the temporary\n"
    "                      performance (--with-patches: its part patches too), or\n"
    "                      with --slot write it into that performance slot\n"
    "  get --rhythm FILE.syx   fetch the temporary rhythm set (--slot I or C: the\n"
    "                      internal or card one)\n"
    "  put --rhythm FILE.syx   send a rhythm-set file (--slot I or C: write it there)\n"
    "  get --system FILE.syx   fetch the system settings\n"
    "  put --system FILE.syx   send the system settings (the mode is left as it is)\n"
    "  mode [patch|performance]  print the instrument's mode, or set it\n"
    "  archive import PATH...   store every sound of the files, and of the files\n"
    "                      in the folders (recursively), in the archive; print\n"
    "                      how many were new, already known and damaged\n"
    "  archive list [--search TEXT] [--tag T] [--kind K] [--model M]\n"
    "                      one line per entry: its ID, name, kind, model, tags\n"
    "  archive tag ID TAG...    give the entry these tags\n"
    "  archive export ID... FILE  write the entries' data sets into FILE\n"
    "                      (--bank: up to 64 patches into slots I01... in\n"
    "                      that order, as a bank file)\n"
    "  archive delete ID...     delete the entries from the archive\n"
    "  config [KEY VALUE]  show the settings of KESTRO.CFG, or set one of them\n"
    "                      (UnitNumber 17..32, MIDIthru Yes|No,\n"
    "                      JVType JV80|JV880|JV90|JV1000, EXPboard FILE|None,\n"
    "                      PCMcard FILE|None, MIDIapi alsa|jack,\n"
    "                      MIDIout PORT, MIDIin1..MIDIin8 PORT; \"\" removes a\n"
    "                      port key)\n"
    "\n"
    "Options:\n"
    "  --unit N                 talk to unit N (17..32) for this run only\n"
    "  --midi-out NAME          send to the output port whose name contains NAME\n"
    "  --midi-in NAME           listen only on input ports whose name contains NAME\n"
    "  --midi-api alsa|jack     the MIDI system to use\n"
    "  --virtual[=MODEL]        use the built-in simulated instrument (JV-80,\n"
    "                           JV-880, JV-90, JV-1000; unit 17); without it\n"
    "                           only real MIDI ports are used\n"
    "  --virtual-patch FILE.syx the simulated instrument starts with this patch\n"
    "                           (implies --virtual)\n"
    "  --archive FILE           the archive's database for this run (default\n"
    "                           $XDG_DATA_HOME/kestro/archive.sqlite, or the\n"
    "                           Archive key of KESTRO.CFG)\n"
    "  --help                   show this text\n"
    "  --version                show the version\n"
    "\n"
    "Every message kestro would show in a box goes to standard error, one line each.\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line; a restore stopped by\n"
    "SIGINT, SIGTERM or SIGHUP: 128 and the signal's number (130, 143, 129).\n";

namespace {

// One row of the command table. min_args and max_args bound the number of words after the
// command's name, options not counted; 1 << 30 serves as no upper limit. For archive the
// subcommand is one of those words, so its minimum of 1 guarantees that archive_words finds one.
struct command_name {
    const char* name;
    int command;
    int min_args, max_args;
};

// clang-format off
const command_name Commands[] = {
    {"ports", CLI_PORTS, 0, 0},
    {"get", CLI_GET, 1, 1},
    {"put", CLI_PUT, 1, 1},
    {"check", CLI_CHECK, 1, 1},
    {"backup", CLI_BACKUP, 1, 1},
    {"restore", CLI_RESTORE, 1, 1},
    {"list", CLI_LIST, 1, 1},
    {"info", CLI_INFO, 1, 1 << 30},
    {"config", CLI_CONFIG, 0, 2},
    {"archive", CLI_ARCHIVE, 1, 1 << 30},
    {"convert", CLI_CONVERT, 2, 2},
    {"detect", CLI_DETECT, 0, 0},
    {"random", CLI_RANDOM, 2, 2},
    {"mutate", CLI_MUTATE, 2, 2},
    {"morph", CLI_MORPH, 3, 3},
    {"mode", CLI_MODE, 0, 1},
};
// clang-format on

// "--name value" or "--name=value": 0 when argv[i] is not this option, else
// the number of entries used (a missing value leaves *value empty).
int take_value(int argc, char** argv, int i, const char* name, std::string* value)
{
    // The name has to be followed by '=' or by the end of the entry. Looking for "--at", the entry
    // "--at=30" gives "30" and "--at" takes the next entry, while "--attic" matches the first four
    // characters but returns 0, so another option can still claim it.
    size_t n = std::strlen(name);
    const char* a = argv[i];
    if (std::strncmp(a, name, n) != 0)
        return 0;
    if (a[n] == '=') {
        *value = a + n + 1;
        return 1;
    }
    if (a[n] != '\0')
        return 0;
    // The next entry is taken whatever it looks like, so a value may begin with a dash.
    if (i + 1 < argc) {
        *value = argv[i + 1];
        return 2;
    }
    // The option was last on the line. It still counts as used, so a caller that needs a value has
    // to refuse the empty string itself.
    value->clear();
    return 1;
}

// A unit number is 17 to 32, in plain decimal digits.
bool parse_unit(const std::string& text, int* unit)
{
    // Two characters at most keep u below 100, so the sum cannot overflow. The result is written
    // only on success; a refused text leaves *unit as it was.
    if (text.empty() || text.size() > 2)
        return false;
    int u = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        u = u * 10 + (c - '0');
    }
    if (u < 17 || u > 32)
        return false;
    *unit = u;
    return true;
}

// A percentage: 0 to 100 in plain decimal digits.
bool parse_percent(const std::string& text, int* value)
{
    // The digit test also refuses signs and blanks, which std::stoi would accept, and the limit of
    // three characters keeps it from throwing on a huge number. Leading zeros pass: "007" is 7.
    // "101" gets through here and is refused by the comparison with 100.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int v = std::stoi(text);
    if (v > 100)
        return false;
    *value = v;
    return true;
}

// An option of random, mutate and morph: the entries used, 0 for another
// option, -1 with err set for a wrong value.
int take_explore_option(int argc, char** argv, int i, cli_explore_options* x, std::string* err)
{
    std::string value;
    int used;
    // Each step of this chain stores take_value's result in used and goes on to the next name
    // while it is 0. When no name matches, used is 0 at the end, which tells cli_parse to try its
    // own remaining options.
    if ((used = take_value(argc, argv, i, "--seed", &value)) != 0) {
        errno = 0;
        char* end = nullptr;
        x->seed = std::strtoull(value.c_str(), &end, 10);
        // strtoull accepts a sign, leading blanks and trailing text, so the digits are checked
        // separately. A number above 64 bits shows only as ERANGE, which is why errno is cleared
        // before the call.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
            errno == ERANGE) {
            *err = "--seed needs a number from 0 to 18446744073709551615";
            return -1;
        }
        x->seed_given = true;
    } else if ((used = take_value(argc, argv, i, "--amount", &value)) != 0) {
        if (!parse_percent(value, &x->amount)) {
            *err = "--amount needs a percentage from 0 to 100";
            return -1;
        }
    } else if ((used = take_value(argc, argv, i, "--at", &value)) != 0) {
        if (!parse_percent(value, &x->at)) {
            *err = "--at needs a percentage from 0 to 100";
            return -1;
        }
    } else if ((used = take_value(argc, argv, i, "--tone", &value)) != 0) {
        // Exactly one digit is allowed, so 0, the value that means no tone was chosen, cannot be
        // given by hand.
        if (value.size() != 1 || value[0] < '1' || value[0] > '4') {
            *err = "--tone needs a tone from 1 to 4";
            return -1;
        }
        x->tone = value[0] - '0';
    } else if ((used = take_value(argc, argv, i, "--group", &value)) != 0) {
        x->group = group_named(value.c_str());
        if (x->group < 0) {
            *err = "--group needs one of envelopes, filter, pitch, lfos, effects, levels, wave";
            return -1;
        }
    } else if ((used = take_value(argc, argv, i, "--lock", &value)) != 0) {
        explore_locks scratch;
        // A text with a colon is tried on a scratch set of locks just to see whether it is
        // accepted; what is kept is the text itself. If it is refused, it falls through to the
        // group names and ends in the error below.
        if (value.find(':') != std::string::npos && lock_parameter(&scratch, value.c_str())) {
            x->lock_params.push_back(value);
            return used;
        }
        int g = value == "default" ? -1 : group_named(value.c_str());
        // -1 has two meanings here: it stands for "default" in the list of locks, and group_named
        // gives it for an unknown name. Only the comparison with the text tells them apart.
        if (g == -1 && value != "default") {
            *err =
                "--lock needs default, one of envelopes, filter, pitch, lfos, effects, "
                "levels, wave, or a parameter: common:OFFSET, tone:OFFSET or "
                "tone1..tone4:OFFSET";
            return -1;
        }
        x->locks.push_back(g);
    }
    return used;
}

// What random, mutate and morph need besides their files; "" when all is there.
std::string explore_misses(int command, const cli_explore_options& x)
{
    bool explores = command == CLI_RANDOM || command == CLI_MUTATE || command == CLI_MORPH;
    // amount and at are negative while unset, because 0 is a percentage a user may give: "--amount
    // 0" counts as given. For group and tone, 0 means unset.
    bool given = x.seed_given || x.amount >= 0 || x.at >= 0 || x.group != 0 || x.tone != 0 ||
                 !x.locks.empty() || !x.lock_params.empty();
    // For the other commands this works the other way round: nothing is needed, and an exploring
    // option that was given is an error. That is why cli_parse calls this for every command that
    // gets this far.
    if (!explores)
        return given ? "--seed, --amount, --at, --group, --tone and --lock go with random, "
                       "mutate and morph only"
                     : "";
    if (command == CLI_MORPH) {
        // Only seed and amount are refused for morph; group, tone and lock apply to it as they do
        // to random and mutate.
        if (x.seed_given || x.amount >= 0)
            return "morph takes --at, not --seed or --amount";
        return x.at < 0 ? "morph needs --at P (0 to 100)" : "";
    }
    if (x.at >= 0)
        return "--at goes with morph only";
    return x.amount < 0 ? std::string(command == CLI_RANDOM ? "random" : "mutate") +
                              " needs --amount P (0 to 100)"
                        : "";
}

// --slot's form depends on what moves: a patch slot (I01..C64), a
// performance slot (I01..I16, C01..C16) or a rhythm set's bank (I or C).
bool slot_fits(const cli_options* o)
{
    const std::string& s = o->slot;
    // A rhythm set's slot is the bank letter alone, in either case, so it must be settled before
    // cli_slot_ok, which checks the numbered form.
    if (o->area == CLI_AREA_RHYTHM)
        return s == "I" || s == "i" || s == "C" || s == "c";
    if (!cli_slot_ok(s))
        return false;
    // cli_slot_ok has already held the number to 01 to 64, so two characters decide the rest. A
    // first digit of 0 gives 01 to 09, and a 1 followed by at most 6 gives 10 to 16: I16 fits,
    // while I17 and I20 do not.
    return o->area != CLI_AREA_PERFORMANCE || (s[1] == '0' || (s[1] == '1' && s[2] <= '6'));
}

// Checks the area, --with-patches and --slot against the command and each other. cli_parse must
// have set opts->command first. The slot comes last because its form depends on the area, and
// because the combinations that take no slot at all should get their own message rather than one
// about the slot's form.
bool check_area_options(cli_options* o, std::string* err)
{
    const bool get_put = o->command == CLI_GET || o->command == CLI_PUT;
    const bool explores =
        o->command == CLI_RANDOM || o->command == CLI_MUTATE || o->command == CLI_MORPH;
    // For random, mutate and morph the area says what kind of file they work on, so performance
    // and rhythm are allowed here without get or put. The options that pick a part of a patch have
    // no meaning there and are refused.
    if (explores && (o->area == CLI_AREA_PERFORMANCE || o->area == CLI_AREA_RHYTHM)) {
        const cli_explore_options& x = o->explore;
        if (x.group != 0 || x.tone != 0 || !x.locks.empty() || !x.lock_params.empty()) {
            *err = "--group, --tone and --lock go with patches only";
            return false;
        }
        if (o->with_patches) {
            *err = "--with-patches goes with get and put only";
            return false;
        }
    } else if (o->area != CLI_AREA_NONE && !get_put) {
        *err = explores ? "--system goes with get and put only"
                        : "--performance, --rhythm and --system go with get and put only";
        return false;
    }
    if (o->with_patches && o->area != CLI_AREA_PERFORMANCE) {
        *err = "--with-patches goes with --performance only";
        return false;
    }
    // Without a slot the temporary data is meant, and there is nothing more to check.
    if (o->slot.empty())
        return true;
    if (o->area == CLI_AREA_SYSTEM) {
        *err = "--slot does not go with --system";
        return false;
    }
    if (o->with_patches) {
        *err = "--with-patches goes with the temporary performance only, not --slot";
        return false;
    }
    if (!slot_fits(o)) {
        *err = o->area == CLI_AREA_PERFORMANCE
                   ? "--slot needs a performance from I01 to I16 or C01 to C16"
               : o->area == CLI_AREA_RHYTHM ? "--slot needs I or C for a rhythm set"
                                            : "--slot needs a slot from I01 to I64 or C01 to C64";
        return false;
    }
    return true;
}

// archive's subcommand and its words: how many each takes, and which options.
bool archive_words(const std::vector<std::string>& words, bool filters, cli_options* opts,
                   std::string* err)
{
    // words[0] is "archive" itself and words[1] the subcommand, so n counts what follows. "archive
    // tag 12 bass" gives n = 2: one ID and one tag.
    const std::string& sub = words[1];
    const size_t n = words.size() - 2;
    opts->key = sub;
    opts->files.assign(words.begin() + 2, words.end());
    // This runs before the counts are looked at, so an empty argument is named as such even when
    // their number is wrong too.
    for (const std::string& w : opts->files)
        if (w.empty()) {
            *err = "archive " + sub + ": an empty argument";
            return false;
        }
    // The empty branches are the accepted forms, which go on to the option checks below. A known
    // subcommand with the wrong number of words gets its own usage line, and any other word is
    // reported as unknown. A new subcommand therefore needs a branch here, its name in the list of
    // known ones and a usage text.
    if (sub == "import" && n >= 1) {
    } else if (sub == "list" && n == 0) {
    } else if (sub == "tag" && n >= 2) {
    } else if (sub == "export" && n >= 2) {
    } else if (sub == "delete" && n >= 1) {
    } else if (sub == "import" || sub == "list" || sub == "tag" || sub == "export" ||
               sub == "delete") {
        const char* usage = sub == "import"   ? "archive import PATH..."
                            : sub == "list"   ? "archive list takes no arguments, only options"
                            : sub == "tag"    ? "archive tag ID TAG..."
                            : sub == "export" ? "archive export ID... FILE"
                                              : "archive delete ID...";
        *err = std::string("usage: ") + usage;
        return false;
    } else {
        *err = "unknown archive command '" + sub + "' (import, list, tag, export, delete)";
        return false;
    }
    if (filters && sub != "list") {
        *err = "--search, --tag, --kind and --model go with archive list only";
        return false;
    }
    if (opts->bank && sub != "export") {
        *err = "--bank goes with archive export only";
        return false;
    }
    return true;
}

}  // namespace

// Returns true with *opts filled in, or false with a single message in *err. *opts is reset before
// anything is read, so nothing carries over from an earlier call, but after a failure it can hold
// part of the line and should not be used.
bool cli_parse(int argc, char** argv, cli_options* opts, std::string* err)
{
    *opts = cli_options();
    err->clear();
    // argc is passed by address, so the loop below runs over the count this call leaves behind.
    if (!MidiParseOptions(&argc, argv, &opts->midi, err))
        return false;

    std::vector<std::string> words;
    bool options_end = false;
    bool filters_given = false;
    bool model_given = false;
    for (int i = 1; i < argc;) {
        const char* a = argv[i];
        // A lone "-" and an empty argument count as words; the empty one is refused later, where a
        // file name is expected. After "--" every entry is a word, which lets a file name begin
        // with a dash.
        if (options_end || a[0] != '-' || a[1] == '\0') {
            words.push_back(a);
            i++;
            continue;
        }
        std::string value;
        int used;
        if (std::strcmp(a, "--") == 0) {
            options_end = true;
            used = 1;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            // Returns before a command is looked for, so help needs neither a command nor the
            // right number of arguments. An option refused further left has already ended the
            // parse.
            opts->command = CLI_HELP;
            return true;  // whatever else is on the line
        } else if (std::strcmp(a, "--version") == 0) {
            opts->command = CLI_VERSION;
            return true;
        } else if ((used = take_value(argc, argv, i, "--unit", &value)) != 0) {
            if (!parse_unit(value, &opts->unit)) {
                *err = "--unit needs a unit number from 17 to 32";
                return false;
            }
        } else if ((used = take_value(argc, argv, i, "--slot", &value)) != 0) {
            // Checked once the kind of data is known.
            opts->slot = value;
            if (opts->slot.empty()) {
                *err = "--slot needs a slot";
                return false;
            }
        } else if (std::strcmp(a, "--performance") == 0 || std::strcmp(a, "--rhythm") == 0 ||
                   std::strcmp(a, "--system") == 0) {
            // The strcmp tests above leave three possible texts, and their third character tells
            // them apart: p, r or s.
            const int area = a[2] == 'p'   ? CLI_AREA_PERFORMANCE
                             : a[2] == 'r' ? CLI_AREA_RHYTHM
                                           : CLI_AREA_SYSTEM;
            // Repeating the same area is accepted; only two different ones clash.
            if (opts->area != CLI_AREA_NONE && opts->area != area) {
                *err = "--performance, --rhythm and --system go one at a time";
                return false;
            }
            opts->area = area;
            used = 1;
        } else if (std::strcmp(a, "--with-patches") == 0) {
            opts->with_patches = true;
            used = 1;
        } else if ((used = take_value(argc, argv, i, "--archive", &value)) != 0) {
            if (value.empty()) {
                *err = "--archive needs a file name";
                return false;
            }
            opts->archive_file = value;
        } else if ((used = take_value(argc, argv, i, "--search", &value)) != 0) {
            opts->search = value;
            filters_given = true;
        } else if ((used = take_value(argc, argv, i, "--tag", &value)) != 0) {
            opts->tag = value;
            filters_given = true;
        } else if ((used = take_value(argc, argv, i, "--kind", &value)) != 0) {
            opts->kind = value;
            filters_given = true;
        } else if ((used = take_value(argc, argv, i, "--model", &value)) != 0) {
            // --model is noted apart from the other filters because convert uses it too. Which of
            // the two is meant is settled once the command is known.
            opts->model = value;
            model_given = true;
        } else if (std::strcmp(a, "--bank") == 0) {
            opts->bank = true;
            used = 1;
        } else if (std::strcmp(a, "--ranges") == 0) {
            opts->ranges = true;
            used = 1;
        } else if (std::strcmp(a, "--no-verify") == 0) {
            opts->verify = false;
            used = 1;
        } else if (std::strcmp(a, "--internal") == 0) {
            opts->internal_only = true;
            used = 1;
        } else if (std::strcmp(a, "--all") == 0) {
            opts->all = true;
            used = 1;
        } else if (std::strcmp(a, "--with-system") == 0) {
            opts->with_system = true;
            used = 1;
        } else if ((used = take_value(argc, argv, i, "--only", &value)) != 0) {
            if (value != "patches" && value != "performances" && value != "rhythm" &&
                value != "system") {
                *err = "--only takes patches, performances, rhythm or system";
                return false;
            }
            // The same part named twice passes; a second, different one is refused rather than
            // replacing the first.
            if (!opts->only.empty() && opts->only != value) {
                *err = "--only goes once";
                return false;
            }
            opts->only = value;
        } else if ((used = take_explore_option(argc, argv, i, &opts->explore, err)) != 0) {
            // A negative result means err is already set. It has to be caught here, since adding
            // it to i would step the loop backwards.
            if (used < 0)
                return false;
        } else if ((used = take_value(argc, argv, i, "--virtual-patch", &value)) != 0) {
            // This runs after MidiParseOptions, so the virtual driver set below replaces whatever
            // driver was chosen there.
            if (value.empty()) {
                *err = "--virtual-patch needs a file name";
                return false;
            }
            opts->midi.virtual_patch = value;
            opts->midi.driver = MIDI_DRIVER_VIRTUAL;
        } else {
            *err = std::string("unknown option '") + a + "' (see --help)";
            return false;
        }
        i += used;
    }

    if (words.empty()) {
        *err = "no command given (see --help)";
        return false;
    }
    const command_name* cmd = nullptr;
    for (const command_name& c : Commands)
        if (words[0] == c.name)
            cmd = &c;
    if (!cmd) {
        *err = "unknown command '" + words[0] + "' (see --help)";
        return false;
    }
    // The command's own name is not counted: "convert a.syx b.syx" gives n = 2.
    int n = (int)words.size() - 1;
    bool count_ok = n >= cmd->min_args && n <= cmd->max_args;
    if (cmd->command == CLI_CONFIG)
        count_ok = n == 0 || n == 2;  // a key without a value would be a typo
    if (!count_ok) {
        // The order matters: commands with a message of their own come first, and the last branch
        // serves those that take exactly one file. A new command with another number of arguments
        // needs its own branch, or it will ask for one file name.
        if (cmd->command == CLI_CONFIG)
            *err = "config takes no arguments, or a KEY and a VALUE";
        else if (cmd->command == CLI_MODE)
            *err = "mode takes patch or performance";
        else if (cmd->max_args == 0)
            *err = std::string(cmd->name) + " takes no arguments";
        else if (cmd->command == CLI_MORPH)
            *err = "morph needs three file names: A B OUT";
        else if (cmd->command == CLI_RANDOM || cmd->command == CLI_MUTATE)
            *err = std::string(cmd->name) + " needs two file names: IN OUT";
        else if (cmd->command == CLI_INFO)
            *err = "info needs one or more file names";
        else if (cmd->command == CLI_CONVERT)
            *err = "convert needs two file names: IN OUT";
        else if (cmd->command == CLI_ARCHIVE)
            *err = "archive needs a command: import, list, tag, export or delete";
        else
            *err = std::string(cmd->name) + " needs one file name";
        return false;
    }
    opts->command = cmd->command;
    if (!opts->slot.empty() && cmd->command != CLI_GET && cmd->command != CLI_PUT) {
        *err = "--slot goes with get and put only";
        return false;
    }
    if (!check_area_options(opts, err))
        return false;
    // Checked ahead of the archive filters because it clears model_given; otherwise the test below
    // would refuse --model as an archive option. jvtype only receives the parsed model for the
    // check, while opts->model keeps the text.
    if (cmd->command == CLI_CONVERT) {
        int jvtype;
        if (!model_given || !convert_parse_model(opts->model.c_str(), &jvtype)) {
            *err = "convert needs --model JV-80, JV-880, JV-90 or JV-1000";
            return false;
        }
        opts->files.assign(words.begin() + 1, words.end());
        for (const std::string& f : opts->files)
            if (f.empty()) {
                *err = "convert: empty file name";
                return false;
            }
        model_given = false;
    }
    // For archive, --model is one more filter, so archive_words allows it with list alone.
    if (model_given && cmd->command == CLI_ARCHIVE)
        filters_given = true;
    // The archive command itself leaves this chain at the first branch, so --archive is accepted
    // with it without being named in the last test.
    if (cmd->command == CLI_ARCHIVE) {
        if (!archive_words(words, filters_given, opts, err))
            return false;
    } else if (filters_given || model_given || opts->bank) {
        *err = "--search, --tag, --kind, --model and --bank go with archive only";
        return false;
    } else if (!opts->archive_file.empty() && cmd->command != CLI_GET && cmd->command != CLI_PUT &&
               cmd->command != CLI_BACKUP && cmd->command != CLI_RESTORE) {
        *err = "--archive goes with archive, get, put, backup and restore only";
        return false;
    }
    if (opts->ranges && cmd->command != CLI_INFO) {
        *err = "--ranges goes with info only";
        return false;
    }
    if (opts->internal_only && cmd->command != CLI_BACKUP) {
        *err = "--internal goes with backup only";
        return false;
    }
    if (opts->all && cmd->command != CLI_BACKUP) {
        *err = "--all goes with backup only";
        return false;
    }
    if ((opts->with_system || !opts->only.empty()) && cmd->command != CLI_RESTORE) {
        *err = "--with-system and --only go with restore only";
        return false;
    }
    // The system settings are written only when asked for by name.
    if (opts->only == "system" && !opts->with_system) {
        *err = "--only system needs --with-system";
        return false;
    }
    *err = explore_misses(cmd->command, opts->explore);
    // An empty text is explore_misses's sign that all is well, and it also leaves err empty for
    // the successful return.
    if (!err->empty())
        return false;
    if (cmd->command == CLI_RANDOM || cmd->command == CLI_MUTATE || cmd->command == CLI_MORPH) {
        // These commands keep their files in explore.files, in the order typed with the output
        // last; opts->file and opts->files stay empty for them.
        opts->explore.files.assign(words.begin() + 1, words.end());
        for (const std::string& f : opts->explore.files)
            if (f.empty()) {
                *err = std::string(cmd->name) + ": empty file name";
                return false;
            }
    }
    // A script must not get the built-in instrument's patch when it meant the
    // real one: the simulated instrument only ever comes from --virtual.
    if (opts->midi.driver == MIDI_DRIVER_AUTO)
        opts->midi.driver = MIDI_DRIVER_RTMIDI;
    // Returns here so that the single word is not taken for a file name by the n == 1 branch
    // below. Without a word, opts->mode keeps its default.
    if (cmd->command == CLI_MODE) {
        if (n == 1 && words[1] != "patch" && words[1] != "performance") {
            *err = "mode takes patch or performance";
            return false;
        }
        if (n == 1)
            opts->mode = words[1];
        return true;
    }
    // Only the key must not be empty. An empty value is passed on, since config uses it to remove
    // a port key.
    if (cmd->command == CLI_CONFIG && n == 2) {
        if (words[1].empty()) {
            *err = "empty setting name";
            return false;
        }
        opts->key = words[1];
        opts->value = words[2];
    } else if (cmd->command == CLI_INFO) {
        opts->files.assign(words.begin() + 1, words.end());
        for (const std::string& f : opts->files)
            if (f.empty()) {
                *err = "info needs one or more file names";
                return false;
            }
    } else if (n == 1) {
        // Reached by the commands that take a single file, such as get or check. ports and detect
        // have n = 0 and pass by, as do the commands with two or more words, whose files are
        // already stored.
        opts->file = words[1];
        if (opts->file.empty()) {
            *err = std::string(cmd->name) + " needs one file name";
            return false;
        }
    }
    return true;
}
