// bank_jack_test.cpp — a whole bank over JACK at 31,250 baud: kestro-cli
// restores a 64-patch JV-880 bank file into jvsim, backs it up again and lists
// it; the bytes come back as they went, and the temporary patch is untouched.
#include <sys/stat.h>

#include <chrono>

#include "cli/cli_fixture.h"

using namespace clitest;

namespace {

const std::vector<std::string> On_jack = {"--midi-api", "jack",      "--midi-out",
                                          "jvsim",      "--midi-in", "jvsim"};

// Slot n's five data sets at 01 (40h+n), device 10h, 116-byte tones.
Bytes slot_syx(int n, const Patch& p)
{
    Bytes out = data_set(0x10, {0x01, (uint8_t)(0x40 + n), 0x20, 0x00}, p.common);
    for (int t = 0; t < 4; t++) {
        Bytes m =
            data_set(0x10, {0x01, (uint8_t)(0x40 + n), (uint8_t)(0x28 + t), 0x00}, p.tones[t]);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

std::string slot_name(int n)
{
    char buf[24];  // room for any int
    snprintf(buf, sizeof buf, "Restored %02d ", n + 1);
    return buf;
}

}  // namespace

TEST(BankOverJack, RestoreThenBackupGivesTheSameBytesAndTheTemporaryPatchStays)
{
    jackenv::jack_server jack;
    jackenv::sim_process sim;
    std::string err;
    ASSERT_TRUE(jack.start(&err)) << err;
    const std::string dir = harness::temp_dir();
    const std::string banks = dir + "/jvsim-banks.syx";
    ASSERT_TRUE(sim.start({"--model", "JV-880", "--unit", "17", "--dump-banks", banks}, &err))
        << err;
    Bytes temp_before;
    ASSERT_TRUE(sim.dump(&temp_before, &err)) << err;

    Bytes bank;
    for (int n = 0; n < 64; n++) {
        Bytes s = slot_syx(n, pattern(slot_name(n), 116, n));
        bank.insert(bank.end(), s.begin(), s.end());
    }
    ASSERT_EQ(bank.size(), 64u * 553);
    const std::string file = dir + "/bank.syx";
    write_file(file, bank);

    std::vector<std::string> args = On_jack;
    args.insert(args.begin(), cli_path());
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> a = args;
        a.insert(a.end(), more.begin(), more.end());
        return jackenv::run(a, {}, 100000);
    };

    jackenv::run_result r = run({"--unit", "17", "restore", file});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim.log();
    // A data set that met the instrument busy (a late JACK period on a loaded
    // machine) is mended by a second send, and said so; the outcome is the same.
    std::vector<std::string> said = lines(r.err);
    said.erase(std::remove_if(said.begin(), said.end(),
                              [](const std::string& l) {
                                  return l.find("read back different once") != std::string::npos;
                              }),
               said.end());
    EXPECT_EQ(said, (std::vector<std::string>{
                        "64 internal, 0 card, 0 temporary patches read from " + file,
                        "kestro-cli: 64 patches written and read back"}));

    const std::string back = dir + "/backup.syx";
    r = run({"--unit", "17", "backup", back});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim.log();
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{"no card: the internal bank only", back + "  written"}));
    EXPECT_EQ(read_file(back), bank);

    r = run({"list", back});
    ASSERT_EQ(r.status, 0) << report(r);
    std::string want;
    for (int n = 0; n < 64; n++) {
        char line[32];
        snprintf(line, sizeof line, "* I%02d Restored %02d\n", n + 1, n + 1);
        want += line;
    }
    EXPECT_EQ(r.out, want);

    // The instrument holds the bank, and its temporary patch is as it was.
    Bytes temp_after;
    ASSERT_TRUE(sim.dump(&temp_after, &err)) << err;
    EXPECT_EQ(temp_after, temp_before);
    EXPECT_EQ(read_file(banks), bank);
    EXPECT_EQ(sim.stop(), 0) << sim.log();
    jack.stop();
}

// An instrument or USB interface that delivers faster than the wire: jvsim at
// --baud 0 hands a slot's five data sets over back to back, and every one of
// them is taken.
TEST(BankOverJack, RepliesThatArriveBackToBackAreAllTaken)
{
    jackenv::jack_server jack;
    jackenv::sim_process sim;
    std::string err;
    ASSERT_TRUE(jack.start(&err)) << err;
    ASSERT_TRUE(sim.start({"--model", "JV-880", "--unit", "17", "--baud", "0"}, &err)) << err;
    const std::string dir = harness::temp_dir();
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> a = On_jack;
        a.insert(a.begin(), cli_path());
        a.insert(a.end(), {"--unit", "17"});
        a.insert(a.end(), more.begin(), more.end());
        return jackenv::run(a, {}, 100000);
    };

    const std::string got = dir + "/i01.syx";
    jackenv::run_result r = run({"get", "--slot", "I01", got});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim.log();
    EXPECT_EQ(r.err, got + "  written\n");
    EXPECT_EQ(read_file(got).size(), 553u);

    const Patch p = pattern("Back to back", 116, 3);
    const std::string one = dir + "/one.syx";
    write_file(one, slot_syx(40, p));  // another slot's address: put re-addresses it
    r = run({"put", "--slot", "I02", one});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim.log();
    EXPECT_EQ(r.err, "Patch written to I02\n");

    const std::string back = dir + "/backup.syx";
    r = run({"backup", back});
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim.log();
    EXPECT_EQ(lines(r.err),
              (std::vector<std::string>{"no card: the internal bank only", back + "  written"}));
    const Bytes bank = read_file(back);
    ASSERT_EQ(bank.size(), 64u * 553);
    EXPECT_EQ(Bytes(bank.begin(), bank.begin() + 553), read_file(got));
    EXPECT_EQ(Bytes(bank.begin() + 553, bank.begin() + 2 * 553), slot_syx(1, p));
    EXPECT_EQ(sim.stop(), 0) << sim.log();
    jack.stop();
}

// ------------------------------------------------------------ every period
// Sixteen slots written and read back, at a period far shorter and far longer
// than the write gap: the gap is counted from when each data set left the port,
// so no data set meets the instrument busy and none is sent twice.
class RestoreAtPeriod : public ::testing::TestWithParam<int> {};

TEST_P(RestoreAtPeriod, SixteenSlotsAreWrittenOnceAndReadBackTheSame)
{
    jackenv::jack_server jack;
    jackenv::sim_process sim;
    std::string err;
    jack.set_period(GetParam());
    ASSERT_TRUE(jack.start(&err)) << err;
    const std::string dir = harness::temp_dir();
    const std::string banks = dir + "/jvsim-banks.syx";
    ASSERT_TRUE(sim.start({"--model", "JV-880", "--unit", "17", "--dump-banks", banks}, &err))
        << err;
    Bytes bank;
    for (int n = 0; n < 16; n++) {
        Bytes s = slot_syx(n, pattern(slot_name(n), 116, n + 7));
        bank.insert(bank.end(), s.begin(), s.end());
    }
    const std::string file = dir + "/bank16.syx";
    write_file(file, bank);

    std::vector<std::string> args = On_jack;
    args.insert(args.begin(), cli_path());
    args.insert(args.end(), {"--unit", "17", "restore", file});
    auto t0 = std::chrono::steady_clock::now();
    jackenv::run_result r = jackenv::run(args, {}, 100000);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim.log();
    EXPECT_EQ(lines(r.err), (std::vector<std::string>{
                                "16 internal, 0 card, 0 temporary patches read from " + file,
                                "kestro-cli: 16 patches written and read back"}));
    RecordProperty("restore_ms", (int)ms);
    Bytes temp;
    ASSERT_TRUE(sim.dump(&temp, &err)) << err;  // the banks are written with it
    Bytes held = read_file(banks);
    ASSERT_GE(held.size(), bank.size());
    EXPECT_EQ(Bytes(held.begin(), held.begin() + (long)bank.size()), bank);
    EXPECT_EQ(sim.stop(), 0) << sim.log();
}

INSTANTIATE_TEST_SUITE_P(Frames, RestoreAtPeriod, ::testing::Values(64, 512, 2048));
