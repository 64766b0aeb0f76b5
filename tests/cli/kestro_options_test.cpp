// kestro_options_test.cpp — kestro's own command line, run as a user runs it:
// what it takes starts no window it does not need, anything else is refused
// with the usage and exit status 2 before any window opens.
#include <regex>
#include <set>

#include "cli_fixture.h"

using namespace clitest;

namespace {

struct KestroLine {
    const char* what;
    std::vector<std::string> args;
    int status;
    // Refused: the first line of standard error, followed there by the usage.
    // Taken: what standard output begins with.
    const char* text;
};

// clang-format off
const KestroLine KestroLines[] = {
    {"an unknown option", {"--frob"}, 2, "kestro: unknown option '--frob'\n"},
    {"kestro-cli's unit option", {"--unit", "18"}, 2, "kestro: unknown option '--unit'\n"},
    {"a short unknown option", {"-x"}, 2, "kestro: unknown option '-x'\n"},
    {"an option that begins like help", {"--helpme"}, 2, "kestro: unknown option '--helpme'\n"},
    {"an option that begins like virtual", {"--virtualx"}, 2,
     "kestro: unknown option '--virtualx'\n"},
    {"a file name", {"patch.syx"}, 2, "kestro: unexpected argument 'patch.syx'\n"},
    {"unknown after a known option", {"--virtual", "--frob"}, 2,
     "kestro: unknown option '--frob'\n"},
    {"a word after an option's value", {"--midi-out", "UM-ONE", "extra"}, 2,
     "kestro: unexpected argument 'extra'\n"},
    {"unknown after a Qt option", {"-style", "fusion", "--frob"}, 2,
     "kestro: unknown option '--frob'\n"},
    {"unknown beside --list-midi", {"--list-midi", "--frob"}, 2,
     "kestro: unknown option '--frob'\n"},
    {"help wins over an unknown option", {"--frob", "--help"}, 0, "usage: kestro [--midi-out NAME]"},
    {"list with MIDI and Qt options", {"--virtual=JV-80", "--midi-in=x", "--style", "fusion",
     "-reverse", "--list-midi"}, 0, "MIDI inputs:\n"},
};
// clang-format on

void PrintTo(const KestroLine& l, std::ostream* os) { *os << l.what; }

class KestroCommandLine : public ::testing::TestWithParam<KestroLine> {};

jackenv::run_result run_kestro(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {kestro_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    // No display: a window opened by mistake would keep it running (offscreen)
    // until the time is up, never end it with status 2.
    return jackenv::run(argv, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen"}, 30000);
}

TEST_P(KestroCommandLine, IsRefusedWithTheUsageOrTaken)
{
    const KestroLine& l = GetParam();
    jackenv::run_result help = run_kestro({"--help"});
    ASSERT_EQ(help.status, 0) << report(help);

    jackenv::run_result r = run_kestro(l.args);
    ASSERT_EQ(r.status, l.status) << report(r);
    if (l.status == 2) {
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, l.text + help.out);
    } else {
        EXPECT_EQ(r.out.substr(0, std::strlen(l.text)), l.text) << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Kestro, KestroCommandLine, ::testing::ValuesIn(KestroLines),
                         [](const ::testing::TestParamInfo<KestroLine>& i) {
                             std::string n;
                             for (const char* p = i.param.what; *p; p++)
                                 n += std::isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });

// The manual page lists every option the usage names (and the usage names the
// ones the table above takes).
TEST(KestroManualPage, ListsEveryOptionOfTheUsage)
{
    jackenv::run_result help = run_kestro({"--help"});
    ASSERT_EQ(help.status, 0) << report(help);
    Bytes page = read_file(std::string(KESTRO_FIXTURES) + "/../../share/kestro.1");
    std::string man =
        std::regex_replace(std::string(page.begin(), page.end()), std::regex(R"(\\-)"), "-");
    ASSERT_NE(man.find(".TH KESTRO"), std::string::npos);

    const std::regex option(R"((^|[\s\[|(,])(--?[a-z][a-z-]*))");
    std::set<std::string> named;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it)
        named.insert((*it)[2]);
    for (const char* o : {"--midi-out", "--virtual", "--list-midi", "-style", "-session"})
        EXPECT_TRUE(named.count(o)) << o;
    for (const std::string& o : named)
        EXPECT_TRUE(std::regex_search(man, std::regex("(^|[^a-z-])" + o + "($|[^a-z-])")))
            << o << " is not in kestro.1";
}

}  // namespace
