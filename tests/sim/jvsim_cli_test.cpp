// jvsim_cli_test.cpp — the jvsim program's command line: what it refuses, with
// which message and exit code, before it touches any MIDI port.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "sim/jvsim_opts.h"
#include "simutil.h"

#ifndef KESTRO_BINARY_DIR
// Must be a string literal, since run_jvsim joins it to its neighbours at compile time; the
// fallback looks for ./sim/jvsim under the current folder.
#define KESTRO_BINARY_DIR "."
#endif

namespace {

struct run_result {
    // The exit code, or -1 when the shell could not be started or did not exit normally.
    int status;
    std::string output;  // stdout and stderr
};

// Arguments are fixed texts of the tests, single-quoted for the shell.
run_result run_jvsim(const std::string& args, const std::string& env = "")
{
    // env stands before the program and outside the quotes, so the shell reads it as assignments
    // for this one command and still expands what is in it.
    std::string cmd = env + " '" KESTRO_BINARY_DIR "/sim/jvsim' " + args + " 2>&1";
    run_result r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[512];
    size_t n;
    // Reads to the end of the output before pclose, so the program can't be held up by a full pipe
    // or cut off while still writing.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    int st = pclose(p);
    // The status is the shell's: a binary that isn't there shows as 127, which matches none of the
    // codes expected below.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace

TEST(JvsimCommandLine, BadOptionsExitWithTwoAndSayWhy)
{
    std::string bad_patch = std::string(testing::TempDir()) + "/jvsim-bad.syx";
    std::ofstream(bad_patch) << "not a patch";
    const struct {
        std::string args;
        const char* message;
        bool usage;  // a malformed command line also shows the usage
    } cases[] = {
        {"--model JV-70", "unknown model \"JV-70\"", true},
        {"--model", "--model needs a value", true},
        {"--unit 16", "unit must be 17..32, not \"16\"", true},
        {"--unit 33", "unit must be 17..32", true},
        {"--unit 17x", "unit must be 17..32, not \"17x\"", true},
        {"--baud 9600", "baud must be 31250 or 0", true},
        {"--reply-delay -1", "reply delay must be 0..60000 ms", true},
        {"--reply-delay lots", "reply delay must be 0..60000 ms", true},
        {"--frobnicate", "unknown option \"--frobnicate\"", true},
        {"--patch /nonexistent/x.syx", "cannot read /nonexistent/x.syx", false},
        {"--patch '" + bad_patch + "'", "is not a patch file", false},
        {"--reply-gap x", "reply gap must be 0..60000 ms, not \"x\"", true},
        {"--dump-banks", "--dump-banks needs a value", true},
        {"--dump-all", "--dump-all needs a value", true},
        {"--card /nonexistent/b.syx", "cannot read /nonexistent/b.syx", false},
        {"--card '" + bad_patch + "'", "is not a bank file", false},
    };
    for (const auto& c : cases) {
        run_result r = run_jvsim(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.find("usage: jvsim") != std::string::npos, c.usage) << c.args;
        EXPECT_EQ(r.output.find("jvsim ready"), std::string::npos) << c.args;
    }
}

TEST(JvsimCommandLine, HelpExitsWithZero)
{
    run_result r = run_jvsim("--help");
    EXPECT_EQ(r.status, 0);
    // rfind from position 0 can match only at the very start, so nothing may be printed ahead of
    // the usage.
    EXPECT_EQ(r.output.rfind("usage: jvsim [--alsa|--jack]", 0), 0u) << r.output;
}

// Whether `text` holds `name` as a whole option, not as the start of a longer
// one ("--protect" in "--protect-takes-writes").
bool names_option(const std::string& text, const std::string& name)
{
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        char before = at == 0 ? ' ' : text[at - 1];
        char after = at + name.size() < text.size() ? text[at + name.size()] : ' ';
        bool word = [](char c) { return std::isalnum((unsigned char)c) || c == '-'; }(after);
        if (!word && (before == ' ' || before == ',' || before == '['))
            return true;
    }
    return false;
}

// Every option jvsim accepts (its table is what its command line is read
// against) is named by --help and by its manual page, and each is taken.
TEST(JvsimCommandLine, HelpAndTheManualPageNameEveryOptionItAccepts)
{
    run_result help = run_jvsim("--help");
    ASSERT_EQ(help.status, 0) << help.output;
    run_result page = {-1, ""};
    {
        std::string cmd =
            "LC_ALL=C MANWIDTH=80 man -l '" KESTRO_FIXTURES "/../../share/jvsim.1' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            page.output.append(buf, n);
        page.status = pclose(p);
    }
    ASSERT_EQ(page.status, 0) << page.output;
    ASSERT_GT(N_jvsim_options, 0);
    for (int i = 0; i < N_jvsim_options; i++) {
        const jvsim_option& o = Jvsim_options[i];
        EXPECT_TRUE(names_option(help.output, o.name)) << o.name << "\n" << help.output;
        EXPECT_TRUE(names_option(page.output, o.name)) << o.name << "\n" << page.output;
        // Taken as an option: a value it needs is asked for, never "unknown".
        run_result r = run_jvsim(std::string(o.name) + " --frobnicate");
        EXPECT_EQ(r.output.find("unknown option \"" + std::string(o.name)), std::string::npos)
            << o.name << "\n"
            << r.output;
    }
}

TEST(JvsimCommandLine, NoJackServerIsAClearFailure)
{
    // A good patch file gets it as far as the ports.
    std::string patch = std::string(testing::TempDir()) + "/jvsim-good.syx";
    {
        auto s = simutil::make(JVSIM_JV90);
        simutil::bytes syx = jvsim_dump_syx(s.get());
        std::ofstream(patch, std::ios::binary)
            .write((const char*)syx.data(), (std::streamsize)syx.size());
    }
    // The shell turns $$ into its process number, giving a server name that is unlikely to exist,
    // and the other variable keeps the JACK library from starting a server itself.
    run_result r = run_jvsim("--jack --model JV-90 --patch '" + patch + "'",
                             "JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=kestro-none-$$");
    // 1 and not 2: the command line was good and the failure came later, at the ports.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("jvsim: cannot open JACK ports"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("jvsim ready"), std::string::npos);
}
