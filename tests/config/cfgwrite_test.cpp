// cfgwrite_test.cpp — rewriting one key of KESTRO.CFG: what changes, what comes
// back byte for byte, failures that must leave the old file standing, and where
// the file lives when the program's folder is read-only.
#include <cstdlib>
#include <filesystem>

#include "config/cfg_fixture.h"
#include "config/cfgfile.h"

using namespace cfgtest;

namespace {

// Changes single keys of KESTRO.CFG through update_config_param and compares the whole file
// afterwards, byte for byte. Failures are brought about by injected faults or unusable input, and
// the old content must then still be there. Other tests read the result back with configure, or
// move szAppDir and the environment variables to see which folder config_file_path picks. Those
// variables belong to the process and are not restored, so a test that depends on one sets or
// unsets it itself.
class ConfigWrite : public ConfigTest {};

// One rewrite: the bytes of the file before, the key and value passed in, and the complete bytes
// expected afterwards.
struct RewriteCase {
    const char* name;
    const char* before;
    const char* key;
    const char* value;
    const char* after;
};

}  // namespace

TEST_F(ConfigWrite, RewritesOneKeyAndKeepsEverythingElse)
{
    // clang-format off
    const RewriteCase cases[] = {
        {"tabs before the value stay", "MIDIthru\t\tYes\r\n", "MIDIthru", "No",
         "MIDIthru\t\tNo\r\n"},
        {"the first of two equal keys changes, the second goes",
         "JVType JV80\r\nUnitNumber 20\r\nJVType JV90\r\n", "JVType", "JV1000",
         "JVType JV1000\r\nUnitNumber 20\r\n"},
        {"a missing key is appended", "UnitNumber 20\r\n", "MIDIthru", "Yes",
         "UnitNumber 20\r\nMIDIthru Yes\r\n"},
        {"bare line ends become CR LF", "A 1\nPCMcard x\rC  3", "PCMcard", "y.pcm",
         "A 1\r\nPCMcard y.pcm\r\nC  3\r\n"},
        {"empty lines and blank-led lines stay", "\r\n  lead\r\n\nJVType JV80\r\n", "JVType",
         "JV90", "\r\n  lead\r\n\r\nJVType JV90\r\n"},
        {"a key without value gets one space", "JVType\r\n", "JVType", "JV90",
         "JVType JV90\r\n"},
        {"leading blanks of the new value go", "JVType \t JV80\r\n", "JVType", "  \tJV90",
         "JVType \t JV90\r\n"},
        {"an empty value leaves the key alone", "MIDIthru   Yes\r\nX 1\r\n", "MIDIthru", "",
         "MIDIthru\r\nX 1\r\n"},
        {"keys match whole and case-sensitively", "MIDIthruX a\r\nmiditHRU b\r\n", "MIDIthru",
         "No", "MIDIthruX a\r\nmiditHRU b\r\nMIDIthru No\r\n"},
        {"an empty file gets the line", "", "UnitNumber", "32", "UnitNumber 32\r\n"},
        {"appended value that starts with a blank", "A 1\r\n", "EXPboard", " None",
         "A 1\r\nEXPboard None\r\n"},
    };
    // clang-format on
    for (const RewriteCase& c : cases) {
        // Replaces the file for each row, so the rows do not depend on one another.
        write_file(cfg_, c.before);
        EXPECT_EQ(update_config_param(c.key, c.value), CFG_OK) << c.name;
        EXPECT_EQ(read_file(cfg_), c.after) << c.name;
    }
}

TEST_F(ConfigWrite, NoFileGivesAFileOfOneLine)
{
    ASSERT_FALSE(file_exists(cfg_));
    EXPECT_EQ(update_config_param("MIDIthru", "Yes"), CFG_OK);
    EXPECT_EQ(read_file(cfg_), "MIDIthru Yes\r\n");
    // The new content is prepared under the .tmp name, which must not remain after success.
    EXPECT_FALSE(file_exists(cfg_ + ".tmp"));
}

TEST_F(ConfigWrite, LongLinesComeBackByteForByte)
{
    // 120 characters, a tab and 79 more make the 200.
    std::string long_line = std::string(120, 'k') + "\t" + std::string(79, 'v');  // 200 characters
    std::string long_value = "EXPboard " + std::string(300, 'p');
    // The length 9 is needed: without it the string would end at the zero byte and the case would
    // hold just "Odd ".
    std::string with_nul = std::string("Odd \0byte", 9);
    write_file(cfg_, long_line + "\r\nJVType JV80\r\n" + long_value + "\r\n" + with_nul + "\r\n");
    EXPECT_EQ(update_config_param("JVType", "JV1000"), CFG_OK);
    EXPECT_EQ(read_file(cfg_),
              long_line + "\r\nJVType JV1000\r\n" + long_value + "\r\n" + with_nul + "\r\n");
}

TEST_F(ConfigWrite, WhatIsWrittenIsReadBackAtTheNextStart)
{
    // The file must exist before configure runs, as its two lines are the wave names expected
    // below.
    write_file(path("w.exp"), "One\r\nTwo\r\n");
    EXPECT_EQ(update_config_param("UnitNumber", "32"), CFG_OK);
    EXPECT_EQ(update_config_param("MIDIthru", "No"), CFG_OK);
    EXPECT_EQ(update_config_param("JVType", "JV90"), CFG_OK);
    EXPECT_EQ(update_config_param("EXPboard", path("w.exp").c_str()), CFG_OK);
    EXPECT_EQ(update_config_param("PCMcard", "None"), CFG_OK);
    EXPECT_EQ(configure(), 0);
    // The file holds the unit number as the user sees it and cDeviceID is one lower, so 32 is read
    // as 31.
    EXPECT_EQ(cDeviceID, 31);
    EXPECT_EQ(MIDIthru_active, 0);
    EXPECT_EQ(JVType, JV90);
    EXPECT_EQ(names_of(WaveNames[1]), (std::vector<std::string>{"One", "Two"}));
    EXPECT_STREQ(PcmWaveFile.filepath, "None");
}

TEST_F(ConfigWrite, AFailedWriteLeavesTheOldFileIntact)
{
    const std::string old = "UnitNumber 20\r\nJVType JV80\r\nMIDIthru Yes\r\n";
    write_file(cfg_, old);
    // Taken before the failures, to show afterwards that neither of them left a memory block
    // allocated.
    long blocks = GlobalBlockCount();

    // Ten bytes end inside the first line, "UnitNumber 20", so the rewrite breaks off long before
    // the key that changes.
    FaultFileWriteLimit(10);  // the disk fills up in the middle of the rewrite
    EXPECT_EQ(update_config_param("JVType", "JV1000"), CFG_WRITEERR);
    FaultClear();
    EXPECT_EQ(read_file(cfg_), old);
    EXPECT_FALSE(file_exists(cfg_ + ".tmp"));

    // Here the temporary file is written in full and the last step fails, so it has to be removed
    // although its content is good.
    FaultMoveFile(true);  // the new file cannot replace the old one
    EXPECT_EQ(update_config_param("JVType", "JV1000"), CFG_WRITEERR);
    FaultClear();
    EXPECT_EQ(read_file(cfg_), old);
    EXPECT_FALSE(file_exists(cfg_ + ".tmp"));
    EXPECT_EQ(GlobalBlockCount(), blocks);

    // The same change works once the faults are gone, so the failed attempts left nothing behind
    // that blocks a later one.
    EXPECT_EQ(update_config_param("JVType", "JV1000"), CFG_OK);
    EXPECT_EQ(read_file(cfg_), "UnitNumber 20\r\nJVType JV1000\r\nMIDIthru Yes\r\n");
}

TEST_F(ConfigWrite, NoMemoryForTheOldFileLeavesItUntouched)
{
    write_file(cfg_, "JVType JV80\r\n");
    FaultGlobalAlloc(0, 1);
    // Lack of memory has its own result, distinct from a read or write error.
    EXPECT_EQ(update_config_param("JVType", "JV90"), CFG_NOMEM);
    FaultClear();
    EXPECT_EQ(read_file(cfg_), "JVType JV80\r\n");
}

TEST_F(ConfigWrite, AnOldFileOf64KBOrMoreIsAReadErrorAndStays)
{
    // 13 bytes of a valid first line and 65536 more: the key itself could be found, yet the file
    // is refused for its size and must not be cut short.
    std::string huge = "JVType JV80\r\n" + std::string(65536, 'x');
    write_file(cfg_, huge);
    EXPECT_EQ(update_config_param("JVType", "JV90"), CFG_READERR);
    EXPECT_EQ(read_file(cfg_), huge);
}

TEST_F(ConfigWrite, ALineEndInsideAValueIsRefused)
{
    write_file(cfg_, "UnitNumber 20\r\n");
    // Written as it is, this value would add a second line, "UnitNumber 32", and so change a
    // setting nobody asked to change.
    EXPECT_EQ(update_config_param("EXPboard", "/tmp/a\nUnitNumber 32"), CFG_BADTEXT);
    EXPECT_EQ(update_config_param("EXPboard", "/tmp/a\rb"), CFG_BADTEXT);
    // A blank ends the key in a line, so "Two words" would be read back as the key "Two" with
    // another value.
    EXPECT_EQ(update_config_param("Two words", "x"), CFG_BADTEXT);
    EXPECT_EQ(read_file(cfg_), "UnitNumber 20\r\n");
}

TEST_F(ConfigWrite, AddToFileWritesKeyValuePartAndLineEnd)
{
    OFSTRUCT of;
    HFILE h = OpenFile(path("t.txt").c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    // No separator is added between the parts: the tab comes from the caller. An empty key gives a
    // line that starts with its blanks, and an empty value a line with the key alone.
    EXPECT_EQ(add_to_file(h, "Key", "\tvalue"), 0);
    EXPECT_EQ(add_to_file(h, "", "  lead"), 0);
    EXPECT_EQ(add_to_file(h, "Alone", ""), 0);
    // Closed before the file is read back through a second handle.
    _lclose(h);
    EXPECT_EQ(read_file(path("t.txt")), "Key\tvalue\r\n  lead\r\nAlone\r\n");
}

// ------------------------------------------------------------ where it lives

TEST_F(ConfigWrite, BesideTheProgramWhenItsFolderIsWritable)
{
    char p[FILEPATH_SIZE];
    ASSERT_TRUE(config_file_path(p, sizeof p));
    EXPECT_EQ(std::string(p), cfg_);
}

TEST_F(ConfigWrite, AReadOnlyProgramFolderUsesTheUserConfigFolder)
{
    // A folder that does not exist cannot be written to either, and unlike a permission bit this
    // also holds when root runs the test.
    snprintf(szAppDir, APP_DIR_SIZE, "%s", path("no-such-folder").c_str());
    std::string xdg = path("xdg");
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);

    char p[FILEPATH_SIZE];
    ASSERT_TRUE(config_file_path(p, sizeof p));
    EXPECT_EQ(std::string(p), xdg + "/kestro/KESTRO.CFG");
    EXPECT_EQ(configure(), 1);  // nothing there yet, and no folder made for reading

    // Writing creates the folder that the read above left missing.
    EXPECT_EQ(update_config_param("UnitNumber", "24"), CFG_OK);  // the folder is made
    EXPECT_EQ(read_file(xdg + "/kestro/KESTRO.CFG"), "UnitNumber 24\r\n");
    EXPECT_EQ(configure(), 0);
    EXPECT_EQ(cDeviceID, 23);
}

// An installed copy keeps its settings per user whoever runs it: root may
// write to /usr/bin, but the file must not go there.
TEST_F(ConfigWrite, ACopyUnderUsrUsesTheUserConfigFolderEvenIfItCouldWrite)
{
    std::string xdg = path("xdg");
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    // The path contains "usr/bin" but does not begin with /usr, so a mere search for that text
    // would choose the wrong folder.
    const std::string own = path("usr/bin");  // writable, and not under /usr
    std::filesystem::create_directories(own);
    const struct {
        std::string app_dir;
        std::string file;
    } cases[] = {
        {"/usr/bin", xdg + "/kestro/KESTRO.CFG"},
        {"/usr/local/bin", xdg + "/kestro/KESTRO.CFG"},
        {"/usr", xdg + "/kestro/KESTRO.CFG"},
        {own, own + "/KESTRO.CFG"},
        {dir_, cfg_},
    };
    for (const auto& c : cases) {
        snprintf(szAppDir, APP_DIR_SIZE, "%s", c.app_dir.c_str());
        char p[FILEPATH_SIZE];
        ASSERT_TRUE(config_file_path(p, sizeof p)) << c.app_dir;
        EXPECT_EQ(std::string(p), c.file) << c.app_dir;
    }

    // The file and its lock; a failure's leavings are removed again.
    snprintf(szAppDir, APP_DIR_SIZE, "/usr/bin");
    // These are real system paths, so their state is noted first: an installed copy may already
    // have files there.
    const char* const beside[] = {"/usr/bin/KESTRO.CFG", "/usr/bin/KESTRO.CFG.lock"};
    bool was_there[2];
    for (int i = 0; i < 2; i++)
        was_there[i] = std::filesystem::exists(beside[i]);
    EXPECT_EQ(update_config_param("UnitNumber", "21"), CFG_OK);
    EXPECT_EQ(read_file(xdg + "/kestro/KESTRO.CFG"), "UnitNumber 21\r\n");
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(std::filesystem::exists(beside[i]), was_there[i]) << beside[i];
        // Removes just what this test could have caused; a file that was there before stays.
        if (!was_there[i])
            std::filesystem::remove(beside[i]);
    }
}

TEST_F(ConfigWrite, WithoutXdgConfigHomeItIsDotConfigInHome)
{
    snprintf(szAppDir, APP_DIR_SIZE, "%s", path("no-such-folder").c_str());
    // Tests before this one may have set the variable in the same process, and it would take
    // precedence over HOME.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", dir_.c_str(), 1);
    char p[FILEPATH_SIZE];
    ASSERT_TRUE(config_file_path(p, sizeof p));
    EXPECT_EQ(std::string(p), dir_ + "/.config/kestro/KESTRO.CFG");
    // Neither .config nor the folder inside it exists in the fresh directory, so both levels must
    // be created.
    EXPECT_EQ(update_config_param("MIDIthru", "No"), CFG_OK);
    EXPECT_EQ(read_file(dir_ + "/.config/kestro/KESTRO.CFG"), "MIDIthru No\r\n");
}
