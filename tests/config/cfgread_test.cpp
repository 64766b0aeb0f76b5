// cfgread_test.cpp — KESTRO.CFG read at start-up: defaults, each key's rules,
// line ends, long lines, and the wave-name files it names.
#include <sys/stat.h>

#include <cstring>

#include "config/cfg_fixture.h"
#include "config/cfgfile.h"

using namespace cfgtest;

namespace {

// Checks how configure() turns the lines of KESTRO.CFG into cDeviceID, MIDIthru_active, JVType and
// the two wave-name lists. The helper read() writes the text, puts the three plain settings back
// to known values and passes on configure()'s result: 0 when there was a file, 1 when there was
// none. An expected value equal to the one read() sets therefore means that the line left it alone
// or chose the same. One test calls next_config_line() directly, to pin down how a line is split.
class ConfigRead : public ConfigTest {
protected:
    // Writes the file, resets the settings to their defaults and reads it.
    int read(const std::string& contents)
    {
        write_file(cfg_, contents);
        cDeviceID = 16;
        MIDIthru_active = 1;
        JVType = JV880;
        return configure();
    }
};

}  // namespace

TEST_F(ConfigRead, NoFileKeepsEveryDefaultAndShowsNothing)
{
    EXPECT_EQ(configure(), 1);
    EXPECT_EQ(cDeviceID, 16);
    EXPECT_EQ(MIDIthru_active, 1);
    EXPECT_EQ(JVType, JV880);
    EXPECT_STREQ(ExpWaveFile.filepath, "None");
    EXPECT_STREQ(PcmWaveFile.filepath, "None");
    EXPECT_EQ(ExpWaveFile.hmem, 0u);
    EXPECT_EQ(WaveNames[1].name_cnt, 0);
    EXPECT_EQ(WaveNames[2].name_cnt, 0);
    EXPECT_TRUE(harness::prompts().empty());
}

TEST_F(ConfigRead, UnitNumberIsTakenOnlyFrom17To32)
{
    // The file holds the unit number and cDeviceID is one less, so 32 is stored as 31. A plus sign
    // and trailing letters are tolerated: "+20xyz" is taken as 20 and gives 19. Out of range or
    // unreadable numbers leave the 16 that read() set.
    struct Case {
        const char* line;
        int device_id;
    } cases[] = {
        {"UnitNumber 32", 31},     {"UnitNumber 17", 16},
        {"UnitNumber 16", 16},     {"UnitNumber 33", 16},
        {"UnitNumber\t25", 24},    {"UnitNumber   +20xyz", 19},
        {"UnitNumber -20", 16},    {"UnitNumber", 16},
        {"UnitNumber twenty", 16}, {"UnitNumber 99999999999999999999", 16},
        {"unitnumber 20", 16},   // keys are case-sensitive
        {"UnitNumber20", 16},    // no blank: the key is "UnitNumber20"
        {" UnitNumber 20", 16},  // a leading blank makes the key empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(std::string(c.line) + "\r\n"), 0) << c.line;
        EXPECT_EQ(cDeviceID, c.device_id) << c.line;
    }
}

TEST_F(ConfigRead, JVTypeSkipsTwoCharactersThenReadsTheModel)
{
    // The two skipped characters are not compared with "JV", so "XY90" gives JV90 too. Blanks
    // before the value do not count towards the two, and "JV9" is already enough for JV90.
    struct Case {
        const char* value;
        int type;
    } cases[] = {
        {"JV80", JV80},  {"JV880", JV880}, {"JV90", JV90},     {"JV1000", JV1000},
        {"XY90", JV90},  {"JV9", JV90},    {"JV", JV880},      {"JV8", JV880},
        {"JV85", JV880}, {"JV7", JV880},   {" \t JV80", JV80}, {"", JV880},
    };
    for (const Case& c : cases) {
        JVType = JV880;
        std::string line = std::string("JVType ") + c.value;
        EXPECT_EQ(read(line + "\r\n"), 0) << line;
        EXPECT_EQ(JVType, c.type) << line;
    }
    // A model that does not parse leaves what the file set before it.
    EXPECT_EQ(read("JVType JV1000\r\nJVType JV\r\n"), 0);
    EXPECT_EQ(JVType, JV1000);
}

TEST_F(ConfigRead, MIDIthruIsOnOnlyForAValueStartingWithY)
{
    // Unlike a bad unit number, a value that is not understood does not leave this setting alone.
    // The setting starts at 1, so each 0 expected here was stored by the line itself, even by the
    // bare key.
    struct Case {
        const char* line;
        int thru;
    } cases[] = {
        {"MIDIthru yes", 1}, {"MIDIthru Yes", 1}, {"MIDIthru \t Y", 1}, {"MIDIthru No", 0},
        {"MIDIthru", 0},     {"MIDIthru ", 0},    {"MIDIthru on", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(std::string(c.line) + "\n"), 0) << c.line;
        EXPECT_EQ(MIDIthru_active, c.thru) << c.line;
    }
}

TEST_F(ConfigRead, EveryKindOfLineEndAndALastLineWithoutOne)
{
    // The doubled line end puts an empty line after the first key, and "Other x" is a key to be
    // passed over; neither may stop the reading. THRU starts at 1, so the 0 expected below proves
    // that the unended last line was read.
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        std::string e = eol;
        std::string text = "UnitNumber 20" + e + e + "JVType JV90" + e + "Other x" + e +
                           "MIDIthru No";  // no line end after the last line
        EXPECT_EQ(read(text), 0);
        EXPECT_EQ(cDeviceID, 19) << "eol " << (int)eol[0];
        EXPECT_EQ(JVType, JV90) << "eol " << (int)eol[0];
        EXPECT_EQ(MIDIthru_active, 0) << "eol " << (int)eol[0];
    }
}

TEST_F(ConfigRead, AKeyTwiceTheLastOneWins)
{
    EXPECT_EQ(read("UnitNumber 20\r\nJVType JV80\r\nUnitNumber 25\r\n"), 0);
    EXPECT_EQ(cDeviceID, 24);
    EXPECT_EQ(read("MIDIthru No\r\nMIDIthru Yes"), 0);
    EXPECT_EQ(MIDIthru_active, 1);
}

TEST_F(ConfigRead, LinesLongerThanTheBuffersAreReadSafely)
{
    // The long key and the long value must not put the reader out of step, or the UnitNumber line
    // after them would be missed. The 200 blanks push JV80 past the part of the value that is
    // kept, so no model is found.
    std::string long_key(300, 'K');
    std::string text = long_key + "\r\n" + "JVType" + std::string(200, ' ') + "JV80\r\n" + "Junk " +
                       std::string(500, 'v') + "\r\n" + "UnitNumber 30\r\n";
    EXPECT_EQ(read(text), 0);
    EXPECT_EQ(cDeviceID, 29);
    EXPECT_EQ(JVType, JV880);  // its model lies beyond the value field
}

TEST_F(ConfigRead, NextConfigLineSplitsKeyAndValuePart)
{
    // The text mixes CR LF, a bare LF and a last line without an end. After "Bare", the LF ends
    // that line and the CR LF ends an empty one.
    write_file(cfg_, "Key\t  some value \r\nBare\n\r\n" + std::string(100, 'x') + " " +
                         std::string(100, 'y'));
    config_reader rd{};
    snprintf(rd.fi.filepath, FILEPATH_SIZE, "%s", cfg_.c_str());
    ASSERT_EQ(load_file(&rd.fi), 0);
    char line[CFG_LINE_SIZE];
    // A non-zero fill shows that both strings are terminated by next_config_line() itself; in a
    // zeroed buffer a missing terminator would go unnoticed.
    memset(line, 0x55, sizeof line);

    ASSERT_EQ(next_config_line(&rd, line), 1);
    EXPECT_STREQ(line, "Key");
    // The value part keeps its blanks, both before and after the text, and loses just the line
    // end.
    EXPECT_STREQ(line + CFG_VALUE_AT, "\t  some value ");
    ASSERT_EQ(next_config_line(&rd, line), 1);
    EXPECT_STREQ(line, "Bare");
    EXPECT_STREQ(line + CFG_VALUE_AT, "");
    ASSERT_EQ(next_config_line(&rd, line), 1);  // the empty line after the bare LF
    EXPECT_STREQ(line, "");
    ASSERT_EQ(next_config_line(&rd, line), 1);
    // Each half is cut to 79 characters, and in the second the blank takes one of them, which
    // leaves 78 of the 100 y's. The lengths in the reader still describe the whole line: 100 for
    // the key and 100 + 1 + 100 = 201 in total.
    EXPECT_EQ(std::string(line), std::string(79, 'x'));
    EXPECT_EQ(std::string(line + CFG_VALUE_AT), " " + std::string(78, 'y'));
    EXPECT_EQ(rd.key_len, 100u);
    EXPECT_EQ(rd.line_len, 201u);
    EXPECT_EQ(next_config_line(&rd, line), 0);
    // Asking again after the end must give 0 again and not run on past the buffer.
    EXPECT_EQ(next_config_line(&rd, line), 0);
    free_file_buffer(&rd.fi);
}

// ------------------------------------------------------------ wave-name files

TEST_F(ConfigRead, BoardAndCardFilesAreLoadedWithTheirNames)
{
    write_file(path("board.exp"), "Strings A\r\nStrings B\r\n");
    write_file(path("card.pcm"), "Kick\nSnare\nHat");
    // The words after the path do not belong to it, so filepath has to equal the bare path. The
    // card file has bare LF ends and none after "Hat", which must still count as the third name.
    std::string text = "EXPboard " + path("board.exp") + " trailing words\r\nPCMcard\t" +
                       path("card.pcm") + "\r\n";
    EXPECT_EQ(read(text), 0);
    EXPECT_STREQ(ExpWaveFile.filepath, path("board.exp").c_str());
    EXPECT_STREQ(PcmWaveFile.filepath, path("card.pcm").c_str());
    EXPECT_EQ(names_of(WaveNames[1]), (std::vector<std::string>{"Strings A", "Strings B"}));
    EXPECT_EQ(names_of(WaveNames[2]), (std::vector<std::string>{"Kick", "Snare", "Hat"}));
    EXPECT_TRUE(harness::prompts().empty());
}

TEST_F(ConfigRead, NoneOrAnEmptyValueLoadsNothing)
{
    EXPECT_EQ(read("EXPboard None\r\nPCMcard\r\nPCMcard   \r\n"), 0);
    EXPECT_STREQ(ExpWaveFile.filepath, "None");
    EXPECT_STREQ(PcmWaveFile.filepath, "None");
    EXPECT_EQ(ExpWaveFile.hmem, 0u);
    EXPECT_TRUE(harness::prompts().empty());
}

TEST_F(ConfigRead, APathLongerThanTheValueFieldIsReadWhole)
{
    std::string sub = dir_ + "/" + std::string(90, 'd');
    // The directory name alone is longer than the 79 characters kept of a value, so the path has
    // to come from the whole line. This check makes sure that the temporary folder's own length
    // does not push the path over FILEPATH_SIZE.
    ASSERT_TRUE(std::string(sub + "/w.exp").size() < FILEPATH_SIZE);
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    write_file(sub + "/w.exp", "Deep Name\r\n");
    EXPECT_EQ(read("EXPboard " + sub + "/w.exp\r\n"), 0);
    EXPECT_STREQ(ExpWaveFile.filepath, (sub + "/w.exp").c_str());
    EXPECT_EQ(names_of(WaveNames[1]), (std::vector<std::string>{"Deep Name"}));
}

TEST_F(ConfigRead, EachLoadFailureIsShownWithItsPath)
{
    std::string big = path("big.exp");
    // A file of 64 KB can be opened but counts as a read error, which gives the second of the
    // three messages.
    write_file(big, std::string(65536, 'n'));
    std::string missing = path("missing.exp");
    write_file(path("ok.pcm"), "Fine\r\n");

    EXPECT_EQ(read("EXPboard " + missing + "\r\n"), 0);
    EXPECT_EQ(read("EXPboard " + big + "\r\n"), 0);
    // The configuration file's own block comes first, then the card's fails.
    write_file(cfg_, "PCMcard " + path("ok.pcm") + "\r\n");
    FaultGlobalAlloc(1, 1);
    // The result is still 0, because a wave file that cannot be loaded is shown in a box and does
    // not make the reading of the configuration fail.
    EXPECT_EQ(configure(), 0);
    FaultClear();

    std::vector<harness::Prompt> shown = harness::take_prompts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Open failed on " + missing);
    EXPECT_EQ(shown[1].text, "Read Error on " + big);
    EXPECT_EQ(shown[2].text, "No Memory for " + path("ok.pcm"));
    for (const harness::Prompt& p : shown) {
        EXPECT_EQ(p.kind, PROMPT_MESSAGEBOX);
        EXPECT_EQ(p.caption, "RI Zazuv Udavar Message");
    }
    EXPECT_STREQ(ExpWaveFile.filepath, "None");
    EXPECT_STREQ(PcmWaveFile.filepath, "None");
    EXPECT_EQ(WaveNames[1].name_cnt, 0);
    EXPECT_EQ(WaveNames[2].name_cnt, 0);
}

TEST_F(ConfigRead, AFailedSecondFileLeavesTheFirstInUse)
{
    write_file(path("a.exp"), "First\r\n");
    // The later EXPboard line would win if its file could be loaded. As it cannot, the list in use
    // must survive, so it may be given up only once its replacement has been read.
    EXPECT_EQ(read("EXPboard " + path("a.exp") + "\r\nEXPboard " + path("gone.exp") + "\r\n"), 0);
    EXPECT_STREQ(ExpWaveFile.filepath, path("a.exp").c_str());
    EXPECT_EQ(names_of(WaveNames[1]), (std::vector<std::string>{"First"}));
    EXPECT_EQ(harness::take_box_texts(),
              (std::vector<std::string>{"Open failed on " + path("gone.exp")}));
}

TEST_F(ConfigRead, TheConfigurationBufferIsFreedAfterReading)
{
    write_file(cfg_, "UnitNumber 20\r\n");
    // Counted with no wave file named in the text, because the buffer of a loaded one stays
    // allocated and would hide whether the configuration's own was freed.
    long before = GlobalBlockCount();
    EXPECT_EQ(configure(), 0);
    EXPECT_EQ(GlobalBlockCount(), before);
}
