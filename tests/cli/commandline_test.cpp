// commandline_test.cpp — what kestro-cli and kestro answer to their command
// lines before any transfer: help, version, and every line they must refuse.
#include "cli_fixture.h"
#include "kestro_version.h"

using namespace clitest;

namespace {

// Runs the two programs with short command lines and compares exit status, standard output and
// standard error with a table of expected answers. Each row of the table becomes its own test: the
// row picks the program and the arguments, the test body starts it, and the three results are
// checked against the same row. Rows whose full output is long give only its beginning. A separate
// test at the end covers a file name that looks like an option, which needs a working folder and
// so does not fit the table.
struct Line {
    const char* what;
    bool kestro;  // kestro itself rather than kestro-cli
    std::vector<std::string> args;
    // In the table, 0 goes with help and version, 2 with a command line that is refused, and 1
    // with the wave file that cannot be opened.
    int status;
    const char* out;  // the whole of standard output, or null: only its start
    // Read only when `out` is null, and must then be set, because its length is taken with strlen.
    // An `out` of "" is not null: it demands that standard output be empty.
    const char* out_start;
    const char* err;  // the whole of standard error
};

// clang-format off
const Line Lines[] = {
    {"cli version", false, {"--version"}, 0, "kestro-cli " KESTRO_VERSION "\n", nullptr, ""},
    {"cli help", false, {"--help"}, 0, nullptr, "usage: kestro-cli [OPTIONS] COMMAND [ARGS]\n", ""},
    {"help wins over the rest", false, {"get", "--help"}, 0, nullptr, "usage: kestro-cli", ""},
    {"kestro version", true, {"--version"}, 0, "kestro " KESTRO_VERSION "\n", nullptr, ""},
    {"kestro help", true, {"--help"}, 0, nullptr, "usage: kestro [--midi-out NAME]", ""},
    {"no command", false, {}, 2, "", nullptr, "kestro-cli: no command given (see --help)\n"},
    {"unknown command", false, {"fetch", "a.syx"}, 2, "", nullptr,
     "kestro-cli: unknown command 'fetch' (see --help)\n"},
    {"get without a file", false, {"get"}, 2, "", nullptr, "kestro-cli: get needs one file name\n"},
    {"put with two files", false, {"put", "a.syx", "b.syx"}, 2, "", nullptr,
     "kestro-cli: put needs one file name\n"},
    {"ports with a file", false, {"ports", "a.syx"}, 2, "", nullptr,
     "kestro-cli: ports takes no arguments\n"},
    {"detect with a file", false, {"detect", "a.syx"}, 2, "", nullptr,
     "kestro-cli: detect takes no arguments\n"},
    {"config with a key alone", false, {"config", "UnitNumber"}, 2, "", nullptr,
     "kestro-cli: config takes no arguments, or a KEY and a VALUE\n"},
    {"unit below the range", false, {"--unit", "16", "check", "a.syx"}, 2, "", nullptr,
     "kestro-cli: --unit needs a unit number from 17 to 32\n"},
    {"unit above the range", false, {"--unit=33", "check", "a.syx"}, 2, "", nullptr,
     "kestro-cli: --unit needs a unit number from 17 to 32\n"},
    {"unit not a number", false, {"check", "a.syx", "--unit", "17x"}, 2, "", nullptr,
     "kestro-cli: --unit needs a unit number from 17 to 32\n"},
    {"unit without a value", false, {"check", "a.syx", "--unit"}, 2, "", nullptr,
     "kestro-cli: --unit needs a unit number from 17 to 32\n"},
    {"unknown option", false, {"--fast", "check", "a.syx"}, 2, "", nullptr,
     "kestro-cli: unknown option '--fast' (see --help)\n"},
    {"unknown model", false, {"--virtual=JV-2080", "ports"}, 2, "", nullptr,
     "kestro-cli: --virtual: unknown model 'JV-2080' (JV-80, JV-880, JV-90 or JV-1000)\n"},
    {"unknown MIDI API", false, {"--midi-api", "oss", "ports"}, 2, "", nullptr,
     "kestro-cli: --midi-api: unknown MIDI API 'oss' (use alsa or jack)\n"},
    {"unknown setting", false, {"config", "Colour", "red"}, 2, "", nullptr,
     "kestro-cli: unknown setting 'Colour' (UnitNumber, MIDIthru, JVType, EXPboard, PCMcard, "
     "MIDIapi, MIDIout or MIDIin1..MIDIin8)\n"},
    {"unit setting out of range", false, {"config", "UnitNumber", "33"}, 2, "", nullptr,
     "kestro-cli: UnitNumber is a number from 17 to 32\n"},
    {"model setting unknown", false, {"config", "JVType", "JV2080"}, 2, "", nullptr,
     "kestro-cli: JVType is JV80, JV880, JV90 or JV1000\n"},
    {"MIDI thru setting unknown", false, {"config", "MIDIthru", "maybe"}, 2, "", nullptr,
     "kestro-cli: MIDIthru is Yes or No\n"},
    {"empty setting name", false, {"config", "", "x"}, 2, "", nullptr,
     "kestro-cli: empty setting name\n"},
    {"a setting with a line break", false, {"config", "MIDIthru", "Yes\nUnitNumber 20"}, 2, "",
     nullptr, "kestro-cli: a setting cannot hold a line break\n"},
    {"a wave file name with a line break", false, {"config", "EXPboard", "a.exp\r"}, 2, "",
     nullptr, "kestro-cli: a setting cannot hold a line break\n"},
    {"wave file that is not there", false, {"config", "EXPboard", "/no/such/file.exp"}, 1, "",
     nullptr, "Open failed on /no/such/file.exp\n"},
};
// clang-format on

void PrintTo(const Line& l, std::ostream* os) { *os << l.what; }

// Holds no state of its own; it only ties the rows of `Lines` to the test body below.
class CommandLine : public ::testing::TestWithParam<Line> {};

TEST_P(CommandLine, IsAnsweredWithTheRightStatusAndText)
{
    const Line& l = GetParam();
    // The program's path must come first, as the row's arguments hold only what follows it. An
    // empty `args`, as in "no command", therefore still starts the program.
    std::vector<std::string> argv = {l.kestro ? kestro_path() : cli_path()};
    argv.insert(argv.end(), l.args.begin(), l.args.end());
    // No display either way: the answer must not need one.
    jackenv::run_result r = jackenv::run(argv, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(r.status, l.status) << report(r);
    // A row with a full text is compared whole; otherwise just as many characters as `out_start`
    // has are cut from the output, so help text may grow after its first words without breaking
    // the row.
    if (l.out)
        EXPECT_EQ(r.out, l.out);
    else
        EXPECT_EQ(r.out.substr(0, std::strlen(l.out_start)), l.out_start) << r.out;
    // Compared even when the status is 0, so a stray warning beside the help or version text fails
    // the row.
    EXPECT_EQ(r.err, l.err);
}

INSTANTIATE_TEST_SUITE_P(Cli, CommandLine, ::testing::ValuesIn(Lines),
                         [](const ::testing::TestParamInfo<Line>& i) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique, so two descriptions may not differ in
                             // punctuation alone: "unit not a number" becomes "unit_not_a_number".
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             for (const char* p = i.param.what; *p; p++)
                                 n += std::isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });

// A file whose name begins with a dash is reached after "--".
TEST(CliFileNames, AfterTwoDashesADashedNameIsAFile)
{
    std::string dir = harness::temp_dir();
    std::string name = "-pad.syx";
    write_file(dir + "/" + name, read_file(fixture("default_557.syx")));
    // The bare name is passed and the folder is given as the working directory; with the folder in
    // front, the argument would no longer begin with a dash.
    jackenv::run_result r = jackenv::run({cli_path(), "check", "--", name}, {}, 60000, dir);
    EXPECT_EQ(r.status, 0) << report(r);
    // This name is stored in the copied fixture, so printing it shows that the file was really
    // read.
    EXPECT_EQ(r.out, "Analog Pad 1\n");
}

}  // namespace
