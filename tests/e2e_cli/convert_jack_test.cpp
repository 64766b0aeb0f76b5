// convert_jack_test.cpp — over JACK at 31,250 baud: a JV-880 bank file
// restored into a JV-80 jvsim is converted for the JV-80 first, and the
// instrument ends up holding the converted bank, which is what it reads back.
#include "cli/cli_fixture.h"

#include <filesystem>

using namespace clitest;

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> On_jack = {"--midi-api", "jack",      "--midi-out",
                                          "jvsim",      "--midi-in", "jvsim"};

// Slot n's five data sets at 01 (40h+n), device 10h, tones cut to tone_len bytes.
Bytes slot_syx(int n, const Patch& p, size_t tone_len)
{
    Bytes out = data_set(0x10, {0x01, (uint8_t)(0x40 + n), 0x20, 0x00}, p.common);
    for (int t = 0; t < 4; t++) {
        Bytes tone(p.tones[t].begin(), p.tones[t].begin() + (long)tone_len);
        Bytes m = data_set(0x10, {0x01, (uint8_t)(0x40 + n), (uint8_t)(0x28 + t), 0x00}, tone);
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}

// KESTRO.CFG beside kestro-cli is the one it reads: kept aside while the test
// says the instrument is a JV-80, put back after. End-to-end tests run alone.
class ConvertOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        cfg_ = std::string(KESTRO_BINARY_DIR) + "/KESTRO.CFG";
        saved_ = cfg_ + ".saved-by-test";
        std::error_code ec;
        had_cfg_ = fs::exists(cfg_);
        if (had_cfg_)
            fs::rename(cfg_, saved_, ec);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove(cfg_, ec);
        if (had_cfg_)
            fs::rename(saved_, cfg_, ec);
    }
    std::string cfg_, saved_;
    bool had_cfg_ = false;
};

}  // namespace

// The JV-80 here takes no data set longer than its block, so a tone sent at
// the JV-880's size would change nothing and the read-back would tell.
TEST_F(ConvertOverJack, AJv880BankRestoredIntoAJv80IsConvertedAndReadsBackAsConverted)
{
    jackenv::run_result r = cli({"config", "JVType", "JV80"});
    ASSERT_EQ(r.status, 0) << report(r);

    jackenv::jack_server jack;
    jackenv::sim_process sim;
    std::string err;
    ASSERT_TRUE(jack.start(&err)) << err;
    const std::string dir = harness::temp_dir();
    const std::string banks = dir + "/jvsim-banks.syx";
    ASSERT_TRUE(sim.start(
        {"--model", "JV-80", "--unit", "17", "--refuse-long", "--dump-banks", banks}, &err))
        << err;

    Bytes bank880, bank80;
    for (int n = 0; n < 64; n++) {
        char name[16];
        snprintf(name, sizeof name, "From 880 %02d ", n + 1);
        const Patch p = pattern(name, 116, n);
        const Bytes a = slot_syx(n, p, 116), b = slot_syx(n, p, 115);
        bank880.insert(bank880.end(), a.begin(), a.end());
        bank80.insert(bank80.end(), b.begin(), b.end());
    }
    const std::string file = dir + "/bank880.syx";
    write_file(file, bank880);

    std::vector<std::string> args = {cli_path()};
    args.insert(args.end(), On_jack.begin(), On_jack.end());
    args.insert(args.end(), {"--unit", "17", "restore", file});
    r = jackenv::run(args, {}, 100000);
    ASSERT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim.log();
    std::vector<std::string> said = lines(r.err);
    said.erase(std::remove_if(said.begin(), said.end(),
                              [](const std::string& l) {
                                  return l.find("read back different once") != std::string::npos;
                              }),
               said.end());
    EXPECT_EQ(said, (std::vector<std::string>{
                        "64 internal, 0 card, 0 temporary patches read from " + file,
                        "Converted 64 JV-880 patches for the JV-80: output bus dropped",
                        "kestro-cli: 64 patches written and read back"}));

    // What the instrument holds is the bank as kestro-cli convert lays it out.
    const std::string converted = dir + "/bank80.syx";
    r = cli({"convert", "--model", "JV-80", file, converted});
    ASSERT_EQ(r.status, 0) << report(r);
    EXPECT_EQ(read_file(converted), bank80);
    Bytes temp;
    ASSERT_TRUE(sim.dump(&temp, &err)) << err;  // the banks are written with it
    EXPECT_EQ(read_file(banks), bank80);
    EXPECT_EQ(sim.stop(), 0) << sim.log();
    jack.stop();
}
