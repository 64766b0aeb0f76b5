// jvsim_cli_test.cpp — the jvsim program's command line: what it refuses, with
// which message and exit code, before it touches any MIDI port.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "simutil.h"

#ifndef KESTRO_BINARY_DIR
#define KESTRO_BINARY_DIR "."
#endif

namespace {

struct run_result {
    int status;
    std::string output;  // stdout and stderr
};

// Arguments are fixed texts of the tests, single-quoted for the shell.
run_result run_jvsim(const std::string& args, const std::string& env = "")
{
    std::string cmd = env + " '" KESTRO_BINARY_DIR "/sim/jvsim' " + args + " 2>&1";
    run_result r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    int st = pclose(p);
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
    EXPECT_EQ(r.output.rfind("usage: jvsim [--alsa|--jack]", 0), 0u) << r.output;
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
    run_result r = run_jvsim("--jack --model JV-90 --patch '" + patch + "'",
                             "JACK_NO_START_SERVER=1 JACK_DEFAULT_SERVER=kestro-none-$$");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("jvsim: cannot open JACK ports"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("jvsim ready"), std::string::npos);
}
