// bank_run_test.cpp — how a backup run goes on the built-in instrument, which
// has no card: with --internal the card is not asked for at all.
#include "cli_fixture.h"
#include "sim/jvsim.h"

using namespace clitest;

TEST(CliBackup, InternalOnlyNeverAsksForTheCardAndWritesTheInternalBank)
{
    const std::string dir = harness::temp_dir();
    jvsim* sim = jvsim_create(JVSIM_JV880, 17);
    const Bytes internal = jvsim_dump_banks(sim);  // no card: the internal bank only
    jvsim_destroy(sim);

    const std::string both = dir + "/both.syx", only = dir + "/only.syx";
    jackenv::run_result r = cli({"--virtual", "--unit", "17", "backup", both});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.err, "no card: the internal bank only\n" + both + "  written\n");

    r = cli({"--virtual", "--unit", "17", "backup", "--internal", only});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(r.err, only + "  written\n");
    EXPECT_EQ(read_file(only), internal);
    EXPECT_EQ(read_file(both), internal);
}
