// hostile_jack_test.cpp — kestro-cli over JACK against an instrument and a
// user that do not play along: every reply sent twice, a device streaming
// SysEx during a put, and a restore stopped by a signal halfway.
#include <fcntl.h>
#include <signal.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <thread>

#include "cli/cli_fixture.h"
#include "cli/measured.h"

using namespace clitest;

namespace {

// Puts kestro-cli through replies it did not ask for and through being stopped midway, with jvsim
// started differently by each test to play the awkward instrument. The first two tests read what
// the program says on stderr, where stray_line() tells the message for unexpected SysEx from the
// rest. The signal test runs restore as a child process, follows jvsim's receipts file to time the
// signal, and then checks the final message against a dump of the banks, block by block.
const std::string Inactive = "got_sysex(): Voice_state is S_INACTIVE";

const std::vector<std::string> On_jack = {"--midi-api", "jack",      "--midi-out",
                                          "jvsim",      "--midi-in", "jvsim"};

// The arguments come in by value, so the caller's list stays as it was; the port options end up
// ahead of the command.
std::vector<std::string> with_jack(std::vector<std::string> args)
{
    args.insert(args.begin(), On_jack.begin(), On_jack.end());
    return args;
}

// SetUp starts the server but not jvsim, because each test needs its own simulator options.
class CliHostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(jack_.start(&err_)) << err_;
        dir_ = harness::temp_dir();
    }
    void TearDown() override
    {
        sim_.stop();
        jack_.stop();
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Declared before sim_ so that it is destroyed after it.
    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    std::string err_, dir_;
};

// A line of the stray rule: the kind's text alone, or with its count.
bool stray_line(const std::string& l)
{
    // For a line ending in "(12 more)" sscanf fills just the count and returns 1. A character
    // after the bracket would fill tail too, return 2 and have the line refused; a count of 0 is
    // refused as well.
    unsigned long more = 0;
    char tail = 0;
    return l == Inactive ||
           (l.rfind(Inactive + " (", 0) == 0 &&
            std::sscanf(l.c_str() + Inactive.size(), " (%lu more)%c", &more, &tail) == 1 &&
            more > 0);
}

}  // namespace

// ------------------------------------------------------------ doubled replies
// The copy of the last reply comes after the patch is complete: it raises the
// stray line, and the patch is written all the same.
TEST_F(CliHostile, EveryReplyTwiceStillWritesThePatch)
{
    const std::vector<std::vector<std::string>> wires = {{}, {"--baud", "0"}};
    Patch start = pattern("Said Twice  ", 116, 9);
    write_file(path("start.syx"), syx(0x10, start));
    for (const auto& wire : wires) {
        SCOPED_TRACE(wire.empty() ? "31,250 baud" : "no wire time");
        std::vector<std::string> args = {"--model", "JV-880", "--patch", path("start.syx"),
                                         "--twice"};
        args.insert(args.end(), wire.begin(), wire.end());
        ASSERT_TRUE(sim_.start(args, &err_)) << err_;
        std::string got = path("got.syx");
        // Without this the second round could pass on the file left by the first.
        std::remove(got.c_str());
        jackenv::run_result r = cli(with_jack({"--unit", "17", "get", got}));
        EXPECT_EQ(r.status, 0) << report(r) << "jvsim's log:\n" << sim_.log();
        std::vector<std::string> said = lines(r.err);
        ASSERT_GE(said.size(), 2u) << report(r);
        EXPECT_EQ(said.front(), "Patch received from JV");
        EXPECT_EQ(said.back(), got + "  written");
        for (size_t i = 1; i + 1 < said.size(); ++i)
            EXPECT_TRUE(stray_line(said[i])) << said[i];
        // The JV-880 holds 116-byte tones, while the file kestro-cli writes has them padded to
        // full length.
        EXPECT_EQ(harness::hex(read_file(got)), harness::hex(syx(0x10, padded(start))));
        sim_.stop();
    }
}

// ------------------------------------------------------------ a streaming device
// Another device sends a data set every millisecond: one line when the first
// comes, one at the end that counts the rest.
TEST_F(CliHostile, AStreamDuringPutGivesOneLineAndOneCount)
{
    ASSERT_TRUE(sim_.start({"--model", "JV-880", "--stray", "1"}, &err_)) << err_;
    Patch p = pattern("Over Strays ", 116, 3);
    write_file(path("p.syx"), syx(0x10, p));
    jackenv::run_result r = cli(with_jack({"--unit", "17", "put", path("p.syx")}));
    EXPECT_EQ(r.status, 0) << report(r);
    std::vector<std::string> said = lines(r.err);
    // The stray line has to come once before the result and once after it, the second time with a
    // count; a line for each stray data set would break the size check.
    ASSERT_EQ(said.size(), 3u) << report(r);
    EXPECT_EQ(said[0], Inactive);
    EXPECT_EQ(said[1], "Patch sent to JV");
    EXPECT_TRUE(stray_line(said[2]) && said[2] != Inactive) << said[2];
}

// ------------------------------------------------------------ signals
namespace {

// The stop message is matched against the literal I08 further down, so the two change together.
const int kSlots = 8;
const size_t kSlotBytes = 553;  // a JV-880 slot: 45 + 4 x 127
// Where each of a slot's five blocks begins, and the end of the last: the common block takes 45
// bytes, each tone 116 + 11 = 127.
const size_t kBlockAt[6] = {0, 45, 172, 299, 426, 553};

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

// The bytes from one offset up to but not including the other; the caller makes sure both lie
// within b.
Bytes part(const Bytes& b, size_t from, size_t to)
{
    return Bytes(b.begin() + (long)from, b.begin() + (long)to);
}

struct receipt {
    long long ns;
    size_t len;
    std::string addr;
};

// Reads while jvsim may still be writing: it stops at the first record that does not give all
// three fields, and a file that is not there gives an empty list.
std::vector<receipt> receipts(const std::string& file)
{
    std::vector<receipt> out;
    std::ifstream f(file);
    receipt r;
    while (f >> r.ns >> r.len >> r.addr)
        out.push_back(r);
    return out;
}

// Compared with the times in the receipts, so it has to read the same clock as they do.
long long monotonic_ns()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

struct SignalCase {
    int sig;
    const char* name;
};

}  // namespace

// Stopped while slot 3 goes out: the data set under way is finished, no other
// is started, the slots written are named, and the exit status is the signal's.
TEST_F(CliHostile, ASignalStopsRestoreBetweenDataSetsAndSaysWhatWasWritten)
{
    const std::string banks = path("banks.syx"), log = path("receipts.txt");
    // One jvsim serves all three signals, so its memory and receipts carry over from round to
    // round; each round takes its own starting state.
    ASSERT_TRUE(sim_.start({"--model", "JV-880", "--dump-banks", banks, "--receipts", log}, &err_))
        << err_;
    const SignalCase cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes ignored;
        ASSERT_TRUE(sim_.dump(&ignored, &err_)) << err_;
        const Bytes before = read_file(banks);
        ASSERT_GE(before.size(), kSlots * kSlotBytes);
        Bytes file;
        for (int n = 0; n < kSlots; n++) {
            // The seeds, 20 to 27 for SIGINT, 150 to 157 for SIGTERM and 10 to 17 for SIGHUP, do
            // not overlap, so old and new contents can be told apart.
            Bytes s = slot_syx(
                n, pattern("Stopped " + std::to_string(c.sig) + "   ", 116, c.sig * 10 + n));
            file.insert(file.end(), s.begin(), s.end());
        }
        write_file(path("bank.syx"), file);
        const size_t seen_before = receipts(log).size();

        std::vector<std::string> argv = {cli_path()};
        for (const std::string& a : with_jack({"--unit", "17", "restore", path("bank.syx")}))
            argv.push_back(a);
        measured::child child = measured::start(argv);
        ASSERT_GT(child.pid, 0);
        // Slot 3's first data set has reached the instrument.
        bool in_slot_3 = false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!in_slot_3 && std::chrono::steady_clock::now() < limit) {
            std::vector<receipt> got = receipts(log);
            // Slot 3 is n = 2, at 01 42. Receipts of earlier rounds are skipped, as they hold that
            // address too.
            for (size_t k = seen_before; k < got.size(); ++k)
                in_slot_3 = in_slot_3 || got[k].addr.rfind("0142", 0) == 0;
            // Yields rather than sleeps, so the signal goes out while slot 3 is still under way.
            if (!in_slot_3)
                std::this_thread::yield();
        }
        ASSERT_TRUE(in_slot_3) << "jvsim's log:\n" << sim_.log();
        // Taken before kill(), so whatever arrives after the signal has a later time.
        const long long signalled = monotonic_ns();
        kill(child.pid, c.sig);
        measured::result r = measured::finish(child, 30000);
        // The shell's convention: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
        EXPECT_EQ(r.status, 128 + c.sig) << r.err;

        std::vector<std::string> said = lines(r.err);
        ASSERT_FALSE(said.empty());
        int done = 0, next = 0;
        char tail = 0;
        ASSERT_EQ(std::sscanf(said.back().c_str(),
                              "kestro-cli: restore stopped after slot I%d; I%d to I08 not "
                              "written%c",
                              &done, &next, &tail),
                  2)
            << r.err;
        // Slots 1 and 2 were complete before slot 3 began, and a stop that came only near the end
        // of the bank would not show that the signal cut it short.
        EXPECT_GE(done, 2);
        EXPECT_LT(done, kSlots - 1);
        EXPECT_EQ(next, done + 1);

        // At most the data set that was on its way when the signal came
        // reached the instrument after it.
        std::vector<receipt> got = receipts(log);
        int after = 0;
        // The blocks of a slot are 45 or 127 bytes long, so the length test counts them and leaves
        // out messages of 15 bytes or less.
        for (size_t k = seen_before; k < got.size(); ++k)
            after += got[k].ns > signalled && got[k].len > 15;
        EXPECT_LE(after, 1);

        ASSERT_TRUE(sim_.dump(&ignored, &err_)) << err_;
        const Bytes now = read_file(banks);
        for (int n = 0; n < kSlots; n++) {
            SCOPED_TRACE("slot " + std::to_string(n + 1));
            const size_t at = (size_t)n * kSlotBytes;
            const Bytes want = part(file, at, at + kSlotBytes);
            const Bytes was = part(before, at, at + kSlotBytes);
            const Bytes is = part(now, at, at + kSlotBytes);
            // done counts slots from 1 while n starts at 0, so n == done is the slot under way.
            // With done = 2, slots 1 and 2 must be new, slot 3 may be mixed and slots 4 to 8 must
            // be old.
            if (n < done) {
                EXPECT_EQ(is, want) << "a slot named written holds the file's patch";
            } else if (n > done) {
                EXPECT_EQ(is, was) << "a slot after the one under way is untouched";
            } else {
                // The slot may hold new blocks beside old ones, but a block that matches neither
                // version was cut in the middle.
                for (int b = 0; b < 5; b++) {
                    Bytes block = part(is, kBlockAt[b], kBlockAt[b + 1]);
                    EXPECT_TRUE(block == part(want, kBlockAt[b], kBlockAt[b + 1]) ||
                                block == part(was, kBlockAt[b], kBlockAt[b + 1]))
                        << "block " << b << " is whole, old or new";
                }
            }
        }
    }
}
