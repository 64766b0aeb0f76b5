// bank_targets_test.cpp — backup and get --slot over every kind of thing that
// can stand where their file goes: a target that cannot be replaced is refused
// with the system's reason before the instrument is asked for anything, and a
// write that fails at the end says why too.
#include <sys/mount.h>

#include <tuple>

#include "cli_fixture.h"
#include "files/targets.h"
#include "measured.h"
#include "sim/jvsim.h"

using namespace clitest;

namespace {

const size_t kStr = 255;  // the program's box text holds at most this much

struct bank_command {
    const char* what;
    std::vector<std::string> args;  // before the file name
    bool bank;                      // backup: the whole internal bank, and says there is no card
};

const bank_command Commands[] = {
    {"backup", {"backup"}, true},
    {"get_slot", {"get", "--slot", "I05"}, false},
};

// What the built-in JV-880 holds, as the instrument's protocol lays it out.
Bytes instrument_holds(const bank_command& c)
{
    jvsim* sim = jvsim_create(JVSIM_JV880, 17);
    Bytes b = c.bank ? jvsim_dump_banks(sim) : jvsim_dump_slot(sim, JVSIM_INTERNAL, 5);
    jvsim_destroy(sim);
    return b;
}

std::string case_name(const std::string& what)
{
    std::string n;
    for (char ch : what)
        n += std::isalnum((unsigned char)ch) ? ch : '_';
    return n;
}

Bytes contents_before(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? read_file(path) : Bytes();
}

std::string refusal(const std::string& path, int error)
{
    return ("Error (-1) writing " + path).substr(0, kStr) +
           "\nkestro-cli: " + std::strerror(error) + "\n";
}

class CliBankTarget
    : public ::testing::TestWithParam<std::tuple<bank_command, targets::target_case>> {};

TEST_P(CliBankTarget, WritesOrRefusesWithTheReasonBeforeAskingTheInstrument)
{
    const bank_command& cmd = std::get<0>(GetParam());
    const targets::target_case& c = std::get<1>(GetParam());
    std::string dir = harness::temp_dir();
    targets::made m = c.make(dir);
    if (m.skip)
        GTEST_SKIP() << m.why_skipped;
    Bytes before = contents_before(m.path);
    // Unit 18 does not answer the built-in instrument: a refusal that names the
    // target and nothing else was made before anything was asked.
    std::vector<std::string> argv = {cli_path(), "--virtual", "--unit", c.replaced ? "17" : "18"};
    argv.insert(argv.end(), cmd.args.begin(), cmd.args.end());
    argv.push_back(m.path);
    measured::result r = measured::run(argv);
    if (c.replaced) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err,
                  (cmd.bank ? "no card: the internal bank only\n" : "") + m.path + "  written\n");
    } else {
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, refusal(m.path, c.error));
    }
    targets::expect_outcome(c, dir, m.path, instrument_holds(cmd), before);
}

INSTANTIATE_TEST_SUITE_P(Targets, CliBankTarget,
                         ::testing::Combine(::testing::ValuesIn(Commands),
                                            ::testing::ValuesIn(targets::cases(false))),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).what) + "_" +
                                    case_name(std::get<1>(i.param).what);
                         });

// A disk that fills while the file is written, after everything was read: the
// old file stays and the system's reason is said.
class CliBankFullDisk : public ::testing::TestWithParam<bank_command> {};

TEST_P(CliBankFullDisk, KeepsTheOldFileAndSaysTheDiskIsFull)
{
    const bank_command& cmd = GetParam();
    std::string dir = harness::temp_dir() + "/disk";
    std::filesystem::create_directory(dir);
    if (!targets::mount_small_disk(dir, 64 * 1024))
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    struct Unmount {
        std::string d;
        ~Unmount() { umount2(d.c_str(), MNT_DETACH); }
    } unmount{dir};
    std::string path = dir + "/t.syx";
    targets::put(path, targets::kOld);
    {
        std::ofstream fill(dir + "/fill", std::ios::binary);
        std::string block(4096, 'x');
        while (fill.write(block.data(), (std::streamsize)block.size()))
            fill.flush();
    }
    std::vector<std::string> argv = {cli_path(), "--virtual", "--unit", "17"};
    argv.insert(argv.end(), cmd.args.begin(), cmd.args.end());
    argv.push_back(path);
    measured::result r = measured::run(argv);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, (cmd.bank ? "no card: the internal bank only\n" : "") + refusal(path, ENOSPC));
    EXPECT_EQ(targets::text(read_file(path)), targets::kOld);
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"fill", "t.syx"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, CliBankFullDisk, ::testing::ValuesIn(Commands),
                         [](const auto& i) { return std::string(i.param.what); });

}  // namespace
