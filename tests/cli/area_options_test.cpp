// area_options_test.cpp — kestro-cli's command lines for performances, rhythm
// sets, the system settings and the mode: what each is taken as, and every
// combination refused before anything is sent.
#include "cli/cliopts.h"
#include "cli_fixture.h"

using namespace clitest;

namespace {

// Table-driven check of the command-line parser on its own: no program is run and no instrument is
// involved. Each row pairs the words typed after the program name with either the exact refusal
// text or the options the parser should fill in. The single test turns a row into a C-style
// argument vector, calls cli_parse with fresh outputs, and then compares either the message or the
// four option fields, never both.
struct Parse {
    std::vector<std::string> args;
    const char* err;  // null: taken
    // Compared only when err is null, like the fields after it; the refused rows fill them with 0,
    // "", false and "" merely to complete the initialiser.
    int area;
    // Expected exactly as typed, so a lower-case "c" stays "c"; empty when no --slot was given.
    const char* slot;
    bool with_patches;
    const char* mode;
};

// clang-format off
const Parse Parses[] = {
    {{"get", "--performance", "p.syx"},                    nullptr, CLI_AREA_PERFORMANCE, "", false, ""},
    {{"put", "--performance", "--with-patches", "p.syx"},  nullptr, CLI_AREA_PERFORMANCE, "", true, ""},
    {{"get", "--performance", "--slot", "I03", "p.syx"},   nullptr, CLI_AREA_PERFORMANCE, "I03", false, ""},
    {{"put", "--performance", "--slot=C16", "p.syx"},      nullptr, CLI_AREA_PERFORMANCE, "C16", false, ""},
    {{"get", "--rhythm", "--slot", "c", "r.syx"},          nullptr, CLI_AREA_RHYTHM, "c", false, ""},
    {{"put", "--rhythm", "r.syx"},                         nullptr, CLI_AREA_RHYTHM, "", false, ""},
    {{"get", "--system", "s.syx"},                         nullptr, CLI_AREA_SYSTEM, "", false, ""},
    {{"mode"},                                             nullptr, CLI_AREA_NONE, "", false, ""},
    {{"mode", "performance"},                              nullptr, CLI_AREA_NONE, "", false, "performance"},
    {{"get", "--slot", "I64", "p.syx"},                    nullptr, CLI_AREA_NONE, "I64", false, ""},
    {{"get", "--performance", "--slot", "I17", "p.syx"},
     "--slot needs a performance from I01 to I16 or C01 to C16", 0, "", false, ""},
    {{"get", "--performance", "--slot", "C00", "p.syx"},
     "--slot needs a performance from I01 to I16 or C01 to C16", 0, "", false, ""},
    {{"get", "--rhythm", "--slot", "I01", "r.syx"}, "--slot needs I or C for a rhythm set", 0, "", false, ""},
    {{"get", "--slot", "I", "p.syx"}, "--slot needs a slot from I01 to I64 or C01 to C64", 0, "", false, ""},
    {{"put", "--system", "--slot", "I", "s.syx"}, "--slot does not go with --system", 0, "", false, ""},
    {{"get", "--rhythm", "--with-patches", "r.syx"}, "--with-patches goes with --performance only", 0, "", false, ""},
    {{"get", "--performance", "--with-patches", "--slot", "I01", "p.syx"},
     "--with-patches goes with the temporary performance only, not --slot", 0, "", false, ""},
    {{"get", "--rhythm", "--system", "r.syx"},
     "--performance, --rhythm and --system go one at a time", 0, "", false, ""},
    {{"backup", "--performance", "b.syx"},
     "--performance, --rhythm and --system go with get and put only", 0, "", false, ""},
    {{"mode", "gm"}, "mode takes patch or performance", 0, "", false, ""},
    {{"mode", "patch", "x"}, "mode takes patch or performance", 0, "", false, ""},
};
// clang-format on

}  // namespace

TEST(AreaOptions, EachLineIsTakenAsMeantOrRefusedWithItsReason)
{
    for (const Parse& p : Parses) {
        // The strings must all be in place before the loop below takes their addresses, because a
        // later insertion could move them and leave argv dangling.
        std::vector<std::string> words = {"kestro-cli"};
        words.insert(words.end(), p.args.begin(), p.args.end());
        std::string joined;
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
            joined += w + " ";
        }
        // Counted before the terminator goes in: get --system s.syx gives argc 4 while argv holds
        // five pointers.
        const int argc = (int)argv.size();
        argv.push_back(nullptr);  // as a real argv ends: the parser closes its list there
        SCOPED_TRACE(joined);
        cli_options o;
        std::string err;
        const bool ok = cli_parse(argc, argv.data(), &o, &err);
        if (p.err) {
            EXPECT_FALSE(ok);
            // The bare reason, without the "kestro-cli: " prefix and the newline that the
            // program's own error output carries.
            EXPECT_EQ(err, p.err);
            continue;
        }
        // A fatal check: a good line that is refused ends the whole test, so the rows after it are
        // not tried.
        ASSERT_TRUE(ok) << err;
        EXPECT_EQ(o.area, p.area);
        EXPECT_EQ(o.slot, p.slot);
        EXPECT_EQ(o.with_patches, p.with_patches);
        EXPECT_EQ(o.mode, p.mode);
    }
}
