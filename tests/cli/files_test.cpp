// files_test.cpp — kestro-cli and jvsim over files that could be turned against
// the user: get over every kind of target, concurrent config runs on one
// KESTRO.CFG, readers given FIFOs, devices, folders and huge sparse files, and
// the texts and exit statuses of config and ports.
#include <fcntl.h>
#include <sys/mount.h>

#include <map>
#include <set>
#include <sstream>

#include "cli_fixture.h"
#include "files/targets.h"
#include "measured.h"

using namespace clitest;

namespace {

// googletest accepts only letters, digits and underscores in the names of parameterized tests, so
// "a zero device" becomes "a_zero_device". The names must also differ within a suite, so two
// descriptions may not differ in punctuation alone. The cast is needed because isalnum is
// undefined for negative characters.
std::string case_name(const std::string& what)
{
    std::string n;
    for (char c : what)
        n += std::isalnum((unsigned char)c) ? c : '_';
    return n;
}

// Gives the bytes of a regular file, or of one reached through a link, and nothing for a missing
// path or another kind of file. The kind is checked first because reading a FIFO without a writer
// would block the test itself.
Bytes contents_before(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? read_file(path) : Bytes();
}

const size_t kStr = 255;  // the program's box text holds at most this much

// ------------------------------------------------------------ get over every target
class CliGetTarget : public ::testing::TestWithParam<targets::target_case> {};

// Each case builds one kind of target and says whether get may replace it. The messages are
// checked here, and the state of the target and its folder in expect_outcome, which is given the
// old and the new contents.
TEST_P(CliGetTarget, WritesOrRefusesWithTheReason)
{
    const targets::target_case& c = GetParam();
    std::string dir = harness::temp_dir();
    targets::made m = c.make(dir);
    if (m.skip)
        GTEST_SKIP() << m.why_skipped;
    // Has to be read before get runs, as it is what a refused target is compared with afterwards.
    Bytes before = contents_before(m.path);
    measured::result r = measured::run({cli_path(), "--virtual", "get", m.path});
    if (c.replaced) {
        EXPECT_EQ(r.status, 0) << r.err;
        // The limit applies to the text without its line end. With a path of 300 characters the
        // line is cut after 255, so "  written" is lost, and the line end still follows.
        EXPECT_EQ(r.err,
                  "Patch received from JV\n" + (m.path + "  written").substr(0, kStr) + "\n");
    } else {
        EXPECT_EQ(r.status, 1) << r.err;
        // Refused before anything is fetched.
        EXPECT_EQ(r.err, ("Error (-1) writing " + m.path).substr(0, kStr) +
                             "\nkestro-cli: " + std::strerror(c.error) + "\n");
    }
    targets::expect_outcome(c, dir, m.path, read_file(fixture("default_557.syx")), before);
}

// The description of a case becomes the last part of its test name, so a single target can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Targets, CliGetTarget, ::testing::ValuesIn(targets::cases(false)),
                         [](const auto& i) { return case_name(i.param.what); });

// A disk that really fills: a small tmpfs inside the test's folder.
TEST(CliGetFullDisk, KeepsTheOldFileAndSaysTheDiskIsFull)
{
    // A folder one level down serves as the mount point, so the rest of the test's folder stays on
    // the ordinary disk.
    std::string dir = harness::temp_dir() + "/disk";
    std::filesystem::create_directory(dir);
    if (!targets::mount_small_disk(dir, 64 * 1024))
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    // The destructor takes the disk away however the test is left, also after a failed check.
    // MNT_DETACH lets the unmount succeed even while something in it is still open.
    struct Unmount {
        std::string d;
        ~Unmount() { umount2(d.c_str(), MNT_DETACH); }
    } unmount{dir};
    std::string path = dir + "/t.syx";
    // The old file is written before the disk is filled, while there is still room for it.
    targets::put(path, targets::kOld);
    {
        // Fill what is left.
        std::ofstream fill(dir + "/fill", std::ios::binary);
        std::string block(4096, 'x');
        // The flush hands each block to the system at once, so a full disk sets the stream's error
        // state, which the next write reports, and the loop ends. The braces close the file before
        // get starts.
        while (fill.write(block.data(), (std::streamsize)block.size()))
            fill.flush();
    }
    measured::result r = measured::run({cli_path(), "--virtual", "get", path});
    EXPECT_EQ(r.status, 1);
    // Unlike a target that is refused beforehand, this one fails only once the patch has arrived,
    // so the line about receiving it comes first.
    EXPECT_EQ(r.err, "Patch received from JV\nError (-1) writing " + path +
                         "\nkestro-cli: No space left on device\n");
    EXPECT_EQ(targets::text(read_file(path)), targets::kOld);
    // Only the two files made here may remain: a half-written temporary file would show up in this
    // list.
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"fill", "t.syx"}));
}

// ------------------------------------------------------------ concurrent config runs
// Six runs at a time, ten rounds, on a settings file of 300 lines: each run
// changes its own setting, and every other line must survive every round.
TEST(CliConfigConcurrent, SixRunsAtOnceKeepEveryLine)
{
    std::string dir = harness::temp_dir();
    std::string cli = measured::private_cli(dir);
    std::string cfg = dir + "/KESTRO.CFG";
    std::vector<std::string> lines_in;
    // The places of the five settings among the 300 lines. They lie far apart, so lines that the
    // program does not know stand before, between and after them.
    std::map<std::string, size_t> key_at = {
        {"UnitNumber", 10}, {"MIDIthru", 60}, {"JVType", 120}, {"EXPboard", 180}, {"PCMcard", 240}};
    for (size_t i = 0; i < 300; i++)
        lines_in.push_back("Keep" + std::to_string(i) + "\tline " + std::to_string(i * 7));
    // Gives each setting the value None first; the next three lines put real values on those that
    // need one, which leaves EXPboard and PCMcard at None.
    for (const auto& [key, at] : key_at)
        lines_in[at] = key + " None";
    lines_in[10] = "UnitNumber 17";
    lines_in[60] = "MIDIthru Yes";
    lines_in[120] = "JVType JV880";
    std::string text;
    for (const std::string& l : lines_in)
        text += l + "\r\n";
    write_text(cfg, text);

    // The wave files go to a second folder, so that the listing at the end shows only what the
    // program itself left beside KESTRO.CFG.
    std::string waves = harness::temp_dir();
    const char* models[] = {"JV80", "JV880", "JV90", "JV1000"};
    for (int round = 0; round < 10; round++) {
        std::string exp = waves + "/exp" + std::to_string(round) + ".txt";
        std::string pcm = waves + "/pcm" + std::to_string(round) + ".txt";
        write_text(exp, "Wave A\r\nWave B\r\n");
        write_text(pcm, "Wave C\r\n");
        // Two runs of each round set UnitNumber, one counting up from 17 and the other down from
        // 32. The two numbers are never equal: round 7 has 24 and 25, round 8 has 25 and 24.
        std::string unit_a = std::to_string(17 + round), unit_b = std::to_string(32 - round);
        // The other settings also get a new value in each round, so a lost update cannot pass as
        // the value from the round before: the file starts with Yes, and round 0 writes No.
        std::string thru = round % 2 ? "Yes" : "No";
        std::vector<std::vector<std::string>> runs = {
            {cli, "config", "UnitNumber", unit_a},
            {cli, "config", "MIDIthru", thru},
            {cli, "config", "JVType", models[round % 4]},
            {cli, "config", "EXPboard", exp},
            {cli, "config", "PCMcard", pcm},
            {cli, "config", "UnitNumber", unit_b},
        };
        // All six are started before the first is waited for; waiting inside this loop would run
        // them one after another and test nothing.
        std::vector<measured::child> children;
        for (const auto& argv : runs)
            children.push_back(measured::start(argv));
        for (size_t i = 0; i < children.size(); i++) {
            measured::result r = measured::finish(children[i]);
            EXPECT_EQ(r.status, 0) << "round " << round << " run " << i << ": " << r.err;
            EXPECT_EQ(r.err, "");
        }

        Bytes now = read_file(cfg);
        std::vector<std::string> got;
        std::string all(now.begin(), now.end());
        size_t pos = 0;
        while (pos < all.size()) {
            size_t end = all.find("\r\n", pos);
            // Stops at a line without its CR LF, since the position after it could not be worked
            // out.
            ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
            got.push_back(all.substr(pos, end - pos));
            pos = end + 2;
        }
        ASSERT_EQ(got.size(), 300u) << "round " << round;
        for (size_t i = 0; i < 300; i++) {
            if (i == 10) {
                // Either run may have come last, so both numbers are right, but nothing else is,
                // such as the value of the round before.
                EXPECT_TRUE(got[i] == "UnitNumber " + unit_a || got[i] == "UnitNumber " + unit_b)
                    << got[i];
            } else if (i == 60) {
                EXPECT_EQ(got[i], "MIDIthru " + thru);
            } else if (i == 120) {
                EXPECT_EQ(got[i], std::string("JVType ") + models[round % 4]);
            } else if (i == 180) {
                EXPECT_EQ(got[i], "EXPboard " + exp);
            } else if (i == 240) {
                EXPECT_EQ(got[i], "PCMcard " + pcm);
            } else {
                EXPECT_EQ(got[i], lines_in[i]) << "line " << i << ", round " << round;
            }
        }
        // A damaged file is carried into the next round, so going on would only repeat the same
        // failure.
        if (::testing::Test::HasFailure())
            break;
    }
    // The lock file is expected to stay after the runs; a temporary file is not.
    EXPECT_EQ(listing(dir),
              (std::vector<std::string>{"KESTRO.CFG", "KESTRO.CFG.lock", "kestro-cli"}));
}

// ------------------------------------------------------------ hostile readers
struct hostile {
    const char* what;
    // Makes it at path; false when the system does not let the test (a device
    // node needs root).
    bool (*make)(const std::string& path);
    int load_code;             // load_file's code: "Error (%d) reading"
    const char* wave_text;     // the wave-name loader's text
    const char* sim_text;      // jvsim's, after "jvsim: "
    const char* cfg_set_text;  // kestro-cli config KEY VALUE's, when it is KESTRO.CFG
};

// Opening a FIFO for reading normally waits until someone opens it for writing, and nobody does
// here, so a reader that just opens it would hang.
bool make_fifo(const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }
bool make_zero(const std::string& p)
{
    // Device 1, 5 is the one behind /dev/zero on Linux: it never reaches an end, so a reader that
    // waits for one would go on for ever. Creating the node needs root, hence the check first.
    return geteuid() == 0 && mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
}
bool make_dir(const std::string& p) { return std::filesystem::create_directory(p); }
bool make_sparse(const std::string& p)
{
    // ftruncate sets the length without storing data, so 2 GB take almost no disk space and read
    // as zeros. The descriptor is closed also when setting the length fails.
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0 && ftruncate(fd, 2LL * 1024 * 1024 * 1024) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

// The first three kinds are turned away as things that are not regular files. The sparse one is a
// regular file and can be opened, so its messages speak of its size or contents and its load code
// is 3 instead of 1.
const hostile Hostile[] = {
    {"a FIFO without a writer", make_fifo, 1, "Open failed on %s",
     "cannot read %s: not a regular file",
     "kestro-cli: KESTRO.CFG could not be read: not a regular file"},
    {"a zero device", make_zero, 1, "Open failed on %s", "cannot read %s: not a regular file",
     "kestro-cli: KESTRO.CFG could not be read: not a regular file"},
    {"a directory", make_dir, 1, "Open failed on %s", "cannot read %s: Is a directory",
     "kestro-cli: KESTRO.CFG could not be read: Is a directory"},
    {"a sparse file of 2 GB", make_sparse, 3, "Read Error on %s",
     "%s is not a patch file (data sets for the temporary patch)",
     "kestro-cli: KESTRO.CFG could not be read: larger than 65535 bytes"},
};

// The format may hold one %s or none; without one the path is ignored, as for the messages that
// name only KESTRO.CFG. A result longer than 1023 characters would be cut.
std::string with_path(const char* fmt, const std::string& path)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf, fmt, path.c_str());
    return buf;
}

// The values index Reader_names, so the two lists must keep the same order and length.
enum reader { R_CHECK, R_PUT, R_WAVE_SET, R_WAVE_CONFIGURED, R_JVSIM, R_CFG_SHOW, R_CFG_SET };
const char* const Reader_names[] = {"check",          "put",
                                    "config_PCMcard", "configured_EXPboard",
                                    "jvsim_patch",    "KESTRO_CFG_shown",
                                    "KESTRO_CFG_set"};

struct reader_case {
    hostile kind;
    reader who;
};
// googletest finds this function through the type of its argument and uses it to describe a
// failing case; otherwise it would print the raw bytes of the struct.
void PrintTo(const reader_case& c, std::ostream* os)
{
    *os << Reader_names[c.who] << " on " << c.kind.what;
}

// Pairs each kind of file with each reader: 4 kinds and 7 readers give 28 tests.
std::vector<reader_case> reader_cases()
{
    std::vector<reader_case> v;
    for (const hostile& h : Hostile)
        for (reader w :
             {R_CHECK, R_PUT, R_WAVE_SET, R_WAVE_CONFIGURED, R_JVSIM, R_CFG_SHOW, R_CFG_SET})
            v.push_back({h, w});
    return v;
}

std::string jvsim_path() { return std::string(KESTRO_BINARY_DIR) + "/sim/jvsim"; }

class HostileReader : public ::testing::TestWithParam<reader_case> {};

// Runs one reader twice, first on a harmless file and then on the hostile one. The exit status and
// message must match the case, and the extra time and memory of the second run must stay small.
TEST_P(HostileReader, ReturnsAtOnceWithItsMessageAndLittleMemory)
{
    const reader_case& c = GetParam();
    std::string dir = harness::temp_dir();
    // For the last two readers the hostile file takes the place of KESTRO.CFG itself; for the
    // others it is a file named on the command line or in the settings.
    bool is_cfg = c.who == R_CFG_SHOW || c.who == R_CFG_SET;
    std::string path = dir + (is_cfg ? "/KESTRO.CFG" : "/hostile");
    std::string cli = measured::private_cli(dir);
    std::string good = dir + "/good.syx";
    write_file(good, read_file(fixture("default_557.syx")));
    std::string small = dir + "/small.txt";
    write_text(small, "not a patch");

    // The same command on a harmless file, for the time and memory it takes anyway.
    std::vector<std::string> argv, base;
    std::string want_err;
    int want_status = 1;
    std::string reading = "Error (" + std::to_string(c.kind.load_code) + ") reading " + path + "\n";
    switch (c.who) {
    case R_CHECK:
        argv = {cli, "check", path};
        base = {cli, "check", good};
        want_err = reading;
        break;
    case R_PUT:
        argv = {cli, "--virtual", "put", path};
        base = {cli, "--virtual", "put", good};
        want_err = reading;
        break;
    case R_WAVE_SET:
        argv = {cli, "config", "PCMcard", path};
        base = {cli, "config", "PCMcard", small};
        want_err = with_path(c.kind.wave_text, path) + "\n";
        break;
    case R_WAVE_CONFIGURED:
        // Both runs use the same command here. What differs is the KESTRO.CFG written after the
        // harmless run, which names the hostile file as the board's wave names.
        argv = base = {cli, "config"};
        want_err = with_path(c.kind.wave_text, path) + "\n";
        want_status = 0;  // the settings are still shown
        break;
    case R_JVSIM:
        argv = {jvsim_path(), "--patch", path};
        base = {jvsim_path(), "--patch", small};
        want_err = "jvsim: " + with_path(c.kind.sim_text, path) + "\n";
        want_status = 2;
        break;
    case R_CFG_SHOW:
        // Read as no file at all: the defaults.
        argv = base = {cli, "config"};
        want_status = 0;
        break;
    case R_CFG_SET:
        argv = base = {cli, "config", "UnitNumber", "18"};
        want_err = with_path(c.kind.cfg_set_text, path) + "\n";
        break;
    }
    measured::result b = measured::run(base);
    EXPECT_EQ(b.err.find("hostile"), std::string::npos) << b.err;
    // The hostile KESTRO.CFG is made at this very path, and mkfifo, mknod and mkdir fail on a name
    // that exists. The check that a refused PCMcard writes no settings also needs them gone.
    // Removing a missing file is no error.
    std::filesystem::remove(dir + "/KESTRO.CFG");  // what the harmless run wrote
    std::filesystem::remove(dir + "/KESTRO.CFG.lock");
    if (!c.kind.make(path))
        GTEST_SKIP() << "making this needs root";
    if (c.who == R_WAVE_CONFIGURED)
        write_text(dir + "/KESTRO.CFG", "EXPboard " + path + "\r\n");
    measured::result r = measured::run(argv, 10000);

    EXPECT_EQ(r.status, want_status) << r.err;
    EXPECT_EQ(r.err, want_err);
    if (c.who == R_CFG_SHOW) {
        EXPECT_EQ(r.out, "KESTRO.CFG: " + path +
                             "\nUnitNumber 17\nMIDIthru Yes\nJVType JV880\nEXPboard None\n"
                             "PCMcard None\n");
    }
    if (is_cfg) {
        // The list is in sorted order, capitals first, so the lock file belongs right after
        // KESTRO.CFG. Only the run that changes a setting leaves one; showing the settings does
        // not.
        std::vector<std::string> want = {"KESTRO.CFG", "good.syx", "kestro-cli", "small.txt"};
        if (c.who == R_CFG_SET)
            want.insert(want.begin() + 1, "KESTRO.CFG.lock");
        EXPECT_EQ(listing(dir), want) << "the settings file stands as it was, no temporary file";
    }
    // The limits apply to the difference from the harmless run, so a slow machine or a large
    // program does not fail the test. The memory limit is 16 MiB, which reading the 2 GB file
    // whole would far exceed.
    EXPECT_LT(r.ms - b.ms, 1000) << "took " << r.ms << " ms, a harmless file " << b.ms << " ms";
    EXPECT_LT(r.max_rss_kb - b.max_rss_kb, 16 * 1024)
        << "held " << r.max_rss_kb << " KiB, with a harmless file " << b.max_rss_kb << " KiB";
    if (c.who == R_WAVE_SET) {
        EXPECT_FALSE(std::filesystem::exists(dir + "/KESTRO.CFG")) << "nothing is written";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileReader, ::testing::ValuesIn(reader_cases()),
                         [](const auto& i) {
                             return std::string(Reader_names[i.param.who]) + "_" +
                                    case_name(i.param.kind.what);
                         });

// ------------------------------------------------------------ config texts
struct config_case {
    const char* what;
    // Prepares dir (which holds the private kestro-cli) and gives the value.
    std::function<std::string(const std::string& dir)> make;
    std::string key;
    int status;
    // Standard error, %s standing for the value (or for KESTRO.CFG's path).
    const char* err;
    bool writes;  // KESTRO.CFG holds "KEY VALUE" afterwards
};
void PrintTo(const config_case& c, std::ostream* os) { *os << c.what; }

const config_case Config_cases[] = {
    {"a wave-name file that is a directory",
     [](const std::string& d) {
         std::filesystem::create_directory(d + "/waves");
         return d + "/waves";
     },
     "EXPboard", 1, "Open failed on %s\n", false},
    {"a wave-name file that is a FIFO",
     [](const std::string& d) {
         mkfifo((d + "/waves.pcm").c_str(), 0644);
         return d + "/waves.pcm";
     },
     "PCMcard", 1, "Open failed on %s\n", false},
    {"a wave-name file of 1 MB",
     [](const std::string& d) {
         // This one is a regular file of 1048576 bytes without a line end: it opens, so the
         // message is the read error and not the open error of the two cases above.
         write_text(d + "/big.exp", std::string(1 << 20, 'w'));
         return d + "/big.exp";
     },
     "EXPboard", 1, "Read Error on %s\n", false},
    {"a wave-name file that loads",
     [](const std::string& d) {
         write_text(d + "/ok.pcm", "Wave 1\r\nWave 2\r\n");
         return d + "/ok.pcm";
     },
     "PCMcard", 0, "", true},
    {"a read-only KESTRO.CFG",
     [](const std::string& d) {
         // Mode 0444 takes away the right to write, and the file must then keep its old number 17.
         targets::put(d + "/KESTRO.CFG", "UnitNumber 17\r\n", 0444);
         return std::string("18");
     },
     "UnitNumber", 1, "kestro-cli: %s could not be written: Permission denied\n", false},
};

class CliConfigText : public ::testing::TestWithParam<config_case> {};

TEST_P(CliConfigText, SaysWhatHappenedAndExitsAccordingly)
{
    const config_case& c = GetParam();
    std::string dir = harness::temp_dir();
    std::string cli = measured::private_cli(dir);
    // Must come before the contents are recorded below, as a case may create KESTRO.CFG itself;
    // with none there, the recorded contents are empty.
    std::string value = c.make(dir);
    std::string cfg = dir + "/KESTRO.CFG";
    Bytes before = contents_before(cfg);
    measured::result r = measured::run({cli, "config", c.key, value}, 10000);
    EXPECT_EQ(r.status, c.status) << r.err;
    // A message that starts with the program's name is about the settings file, so its %s stands
    // for that path; the others come from the wave-name loader and name the value.
    std::string named = std::string(c.err).find("kestro-cli:") == 0 ? cfg : value;
    EXPECT_EQ(r.err, with_path(c.err, named));
    if (c.writes) {
        // Compares the whole file: the case that writes starts without a KESTRO.CFG, so the new
        // setting must be its only line.
        EXPECT_EQ(targets::text(read_file(cfg)), c.key + " " + value + "\r\n");
    } else {
        EXPECT_EQ(contents_before(cfg), before) << "KESTRO.CFG is as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, CliConfigText, ::testing::ValuesIn(Config_cases),
                         [](const auto& i) { return case_name(i.param.what); });

// The settings file is a link into another folder. Replacing the link by a new file would leave
// the user's real file unchanged, so the test looks at both: the link is still a link, and its
// target has the new number and keeps the line the program does not know.
TEST(CliConfigLink, ASymlinkedKestroCfgStaysALinkAndItsFileChanges)
{
    std::string dir = harness::temp_dir();
    std::string cli = measured::private_cli(dir);
    std::string elsewhere = harness::temp_dir() + "/settings.cfg";
    write_text(elsewhere, "UnitNumber 17\r\nMine yes\r\n");
    ASSERT_EQ(symlink(elsewhere.c_str(), (dir + "/KESTRO.CFG").c_str()), 0);
    measured::result r = measured::run({cli, "config", "UnitNumber", "20"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(S_ISLNK(targets::mode_of(dir + "/KESTRO.CFG")));
    EXPECT_EQ(targets::text(read_file(elsewhere)), "UnitNumber 20\r\nMine yes\r\n");
}

// The process number makes the server name unique to this run, and JACK_NO_START_SERVER keeps the
// JACK library from starting a server on its own, so the result does not depend on what runs on
// the machine.
TEST(CliPorts, WithoutAMidiSystemSaysSoAndFails)
{
    // A JACK server of a name nobody runs, and no ALSA asked for.
    jackenv::run_result r = jackenv::run(
        {cli_path(), "--midi-api", "jack", "ports"},
        {"JACK_DEFAULT_SERVER=kestro-none-" + std::to_string(getpid()), "JACK_NO_START_SERVER=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kestro-cli: no MIDI system: no JACK server is running\n");
}

}  // namespace
