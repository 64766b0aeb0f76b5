// config_cases_test.cpp — kestro-cli config KEY VALUE on the KESTRO.CFG cases
// of config/cfg_cases.h: its standard error, exit status, the file afterwards
// and the unit that `config` shows before and after.
#include <fcntl.h>

#include "cli_fixture.h"
#include "config/cfg_cases.h"
#include "measured.h"

using namespace clitest;
using cfgcases::cfg_case;

namespace {

// Sets one configuration value per case and checks the exit status, the error text and the bytes
// of KESTRO.CFG afterwards. Each case prepares a fresh folder, optionally lists the unit, runs the
// change, perhaps as another user, and optionally lists the unit again.
std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The file's bytes; nothing for a folder.
Bytes cfg_bytes(const std::string& path)
{
    // A path that does not exist gives empty bytes too, so a case that starts without the file can
    // still be compared.
    return std::filesystem::is_regular_file(path) ? read_file(path) : Bytes();
}

// The unit line of `config`'s listing.
std::string shown_unit(const std::string& cli)
{
    measured::result r = measured::run({cli, "config"});
    // A match at position 0 means the line starts with the key; the blank after it keeps out
    // longer keys.
    for (const std::string& l : lines(r.out))
        if (l.rfind("UnitNumber ", 0) == 0)
            return l;
    // Cannot equal a unit line, and carries the error text into the failure message.
    return "<none> " + r.err;
}

class CliConfigCase : public ::testing::TestWithParam<cfg_case> {};

TEST_P(CliConfigCase, ChangesTheFileOnlyWhenItWasReadWhole)
{
    const cfg_case& c = GetParam();
    std::string dir = harness::temp_dir();
    std::string cli = measured::private_cli(dir);
    std::string cfg = dir + "/KESTRO.CFG";
    bool as_other = cfgcases::make_case(c, dir);
    if (c.shown_before) {
        EXPECT_EQ(shown_unit(cli), c.shown_before);
    }
    // Taken after the listing above, so the later comparison covers the changing command alone.
    Bytes before = cfg_bytes(cfg);

    std::vector<std::string> argv = {cli, "config", c.key, cfgcases::in_dir(c.value, dir)};
    if (as_other) {
        std::string id = std::to_string(cfgcases::Other_user);
        // setpriv goes in front and starts the program under this user and group ID; clearing the
        // supplementary groups keeps the test's own groups from granting access. The listings
        // still run as the test's user.
        argv.insert(argv.begin(),
                    {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
    }
    measured::result r = measured::run(argv);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, cfgcases::in_dir(c.err, dir));
    // A null `after` means the file must keep its earlier bytes.
    if (c.after) {
        EXPECT_EQ(text_of(cfg_bytes(cfg)), c.after);
    } else {
        EXPECT_EQ(cfg_bytes(cfg), before) << "KESTRO.CFG is as it was";
    }
    if (c.shown_after) {
        EXPECT_EQ(shown_unit(cli), c.shown_after);
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, CliConfigCase, ::testing::ValuesIn(cfgcases::Cases),
                         [](const auto& i) {
                             std::string n;
                             for (const char* p = i.param.what; *p; p++)
                                 n += std::isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });

}  // namespace
