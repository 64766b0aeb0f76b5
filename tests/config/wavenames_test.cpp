// wavenames_test.cpp — wave-name files: how names are cut from the bytes, the
// 256-name and 64 KB limits, buffers replaced and freed, and a tone's wave text.
#include <cstring>

#include "config/cfg_fixture.h"

using namespace cfgtest;

namespace {

// Checks how the bytes of a wave-name file become a list of names, and how a tone's three wave
// bytes become display text. Loading goes in two steps: read_waveform_file fills a file record
// with the bytes, then setup_wavenames builds a list of pointers into that record's buffer. A list
// is therefore usable only while its buffer lives, and must be rebuilt after each successful read.
// The text lookup depends on the same global lists, so the tests set names and counts before
// asking for a text.
class WaveNamesTest : public ConfigTest {
protected:
    // Loads `bytes` as a wave-name file into `rec` and builds `list` from it.
    std::vector<std::string> load(const std::string& bytes, file_info* rec = &ExpWaveFile,
                                  wavename_list* list = &WaveNames[1])
    {
        std::string p = path("names.exp");
        write_file(p, bytes);
        // A non-fatal check, because GoogleTest's ASSERT macros can't be used in a function that
        // returns a value; after a failed read the list is still built from whatever the record
        // holds.
        EXPECT_EQ(read_waveform_file(0, p.c_str(), rec), 1);
        setup_wavenames(list, rec);
        return names_of(*list);
    }

    // A tone whose wave group and number are in bytes 0..2.
    const char* wave_text(int group, int number)
    {
        tone_[0] = (unsigned char)group;
        // The number is split into high and low nibble, one per byte: 255 becomes 0Fh, 0Fh, the
        // largest value the pair can carry.
        tone_[1] = (unsigned char)(number >> 4);
        tone_[2] = (unsigned char)(number & 0x0F);
        dlg_bearings b = {{{0, 0x28, 0x08, 0}}, TONE_SIZE, tone_};
        return get_waveform_text(&b);
    }

    unsigned char tone_[TONE_BUFFER_SIZE] = {};
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(WaveNamesTest, NamesAreCutAtLineEndsAndNulsAndKeepTheirBlanks)
{
    struct Case {
        const char* what;
        std::string bytes;
        Names names;
    } cases[] = {
        {"CR LF with an empty line", "Alpha\r\n\r\nBeta\r\n", {"Alpha", "Beta"}},
        {"lone LF", "Alpha\n\nBeta\n", {"Alpha", "Beta"}},
        {"lone CR", "Alpha\r\rBeta\r", {"Alpha", "Beta"}},
        {"blanks are part of the name", "  Mid  \r\n\t\r\n", {"  Mid  ", "\t"}},
        {"last line without a line end", "One\r\nLast", {"One", "Last"}},
        {"a NUL ends a name", std::string("A\0B\0\0C", 6), {"A", "B", "C"}},
        {"only line breaks", "\r\n\n\r\r\n", {}},
        {"empty file", "", {}},
    };
    // All cases share one record and list, so each also shows that nothing of the previous case's
    // names remains. The empty file must stay last, since the checks after the loop look at what
    // it left.
    for (const Case& c : cases)
        EXPECT_EQ(load(c.bytes), c.names) << c.what;
    EXPECT_EQ(ExpWaveFile.bufr_siz, 0u);  // the last case: the file's own length
    EXPECT_EQ(WaveNames[1].names[0], nullptr);
}

TEST_F(WaveNamesTest, ANameRunningToTheEndIsEndedInTheSpareByte)
{
    Names n = load("First\r\nTail");
    EXPECT_EQ(n, (Names{"First", "Tail"}));
    // 5 + 2 + 4 bytes: the size leaves out the terminator, which sits at index 11, and "Tail"
    // starts at 7, after "First" and its CR LF.
    EXPECT_EQ(ExpWaveFile.bufr_siz, 11u);
    EXPECT_EQ(WaveNames[1].names[1], ExpWaveFile.bufr + 7);  // indexed in place, not copied
    EXPECT_EQ(ExpWaveFile.bufr[11], 0);
}

TEST_F(WaveNamesTest, At256NamesTheScanStops)
{
    std::string text;
    for (int i = 1; i <= 300; i++)
        text += "line " + std::to_string(i) + "\r\n";
    Names n = load(text);
    ASSERT_EQ(n.size(), 256u);
    EXPECT_EQ(n[0], "line 1");
    EXPECT_EQ(n[255], "line 256");
    // Line 257 onwards is never looked at: its line end is still there.
    const char* l257 = WaveNames[1].names[255] + strlen("line 256") + 2;
    EXPECT_EQ(std::string(l257, 10), "line 257\r\n");
}

TEST_F(WaveNamesTest, ARerunOverTheSameBufferGivesTheSameList)
{
    load("A\r\n\r\nB\nC");
    // Copies the pointers, not the text; they stay comparable because the buffer isn't reloaded.
    // The second scan meets the NULs that the first one wrote as terminators.
    wavename_list first = WaveNames[1];
    EXPECT_EQ(setup_wavenames(&WaveNames[1], &ExpWaveFile), 3);
    EXPECT_EQ(WaveNames[1].name_cnt, first.name_cnt);
    // Compares the unused slots too, not just the three in use.
    for (int i = 0; i < MAX_WAVENAMES; i++)
        EXPECT_EQ(WaveNames[1].names[i], first.names[i]) << i;
}

TEST_F(WaveNamesTest, FilesOf64KBOrMoreAreRefused)
{
    std::string p = path("big.pcm");
    write_file(p, std::string(65535, 'x'));
    EXPECT_EQ(read_waveform_file(0, p.c_str(), &PcmWaveFile), 1);
    EXPECT_EQ(PcmWaveFile.bufr_siz, 65535u);
    // With no line break, the whole file is a single name, ended just past its 65535 bytes.
    EXPECT_EQ(setup_wavenames(&WaveNames[2], &PcmWaveFile), 1);
    EXPECT_EQ(strlen(WaveNames[2].names[0]), 65535u);

    std::string q = path("bigger.pcm");
    write_file(q, std::string(65536, 'y'));
    EXPECT_EQ(read_waveform_file(0, q.c_str(), &PcmWaveFile), 0);
    EXPECT_EQ(harness::take_box_texts(), (Names{"Read Error on " + q}));
    EXPECT_STREQ(PcmWaveFile.filepath, p.c_str());  // the first file stays in use
    EXPECT_EQ(PcmWaveFile.bufr_siz, 65535u);
}

TEST_F(WaveNamesTest, ASecondLoadFreesTheFirstAndAFailedOneKeepsIt)
{
    // Counts are compared with this starting value, so blocks allocated earlier don't matter.
    long before = GlobalBlockCount();
    load("Old\r\n");
    EXPECT_EQ(GlobalBlockCount(), before + 1);
    load("New 1\r\nNew 2\r\n");
    EXPECT_EQ(GlobalBlockCount(), before + 1);
    EXPECT_EQ(names_of(WaveNames[1]), (Names{"New 1", "New 2"}));

    std::string gone = path("gone.exp");
    EXPECT_EQ(read_waveform_file(0, gone.c_str(), &ExpWaveFile), 0);
    // names.exp exists, so this read gets past opening and fails for want of memory instead.
    FaultGlobalAlloc(0, 1);
    EXPECT_EQ(read_waveform_file(0, path("names.exp").c_str(), &ExpWaveFile), 0);
    FaultClear();
    EXPECT_EQ(harness::take_box_texts(),
              (Names{"Open failed on " + gone, "No Memory for " + path("names.exp")}));
    EXPECT_EQ(GlobalBlockCount(), before + 1);
    EXPECT_STREQ(ExpWaveFile.filepath, path("names.exp").c_str());
    // The names point into the old buffer, so they survive only if neither failed read released
    // it.
    EXPECT_EQ(names_of(WaveNames[1]), (Names{"New 1", "New 2"}));
}

TEST_F(WaveNamesTest, TheInternalListHas152NamesAndStartsWith129InUse)
{
    EXPECT_EQ(WaveNames[0].name_cnt, 129);
    struct {
        int n;
        const char* name;
    } spot[] = {{0, "Ac Piano 1"},    {29, "Harmon Mute1"}, {84, "90's Snare"},
                {128, "REV Crash 1"}, {140, "Tom Lo"},      {143, "Open Triangl"},
                {150, "AcP 2 Thump"}, {151, "AcP 2 Up TH"}};
    for (const auto& s : spot)
        EXPECT_STREQ(WaveNames[0].names[s.n], s.name) << s.n;
    for (int i = 0; i < INTERNAL_WAVES_JV1000; i++)
        EXPECT_NE(WaveNames[0].names[i], nullptr) << i;
    EXPECT_EQ(WaveNames[1].name_cnt, 0);
    EXPECT_EQ(WaveNames[2].name_cnt, 0);
}

TEST_F(WaveNamesTest, ToneWaveTextsByGroupAndNumber)
{
    // Internal wave 140 (bytes 08h, 0Ch) has a name only once the count is 152.
    EXPECT_STREQ(wave_text(0, 140), "INT wave 140");
    WaveNames[0].name_cnt = INTERNAL_WAVES_JV1000;
    EXPECT_STREQ(wave_text(0, 140), "Tom Lo");
    EXPECT_STREQ(wave_text(0, 150), "AcP 2 Thump");
    // Numbers count from 0, so with 152 names the last valid one is 151.
    EXPECT_STREQ(wave_text(0, 152), "INT wave 152");
    WaveNames[0].name_cnt = INTERNAL_WAVES_JV880;
    EXPECT_STREQ(wave_text(0, 0), "Ac Piano 1");

    load("Board 0\r\nBoard 1\r\n");
    load("Card 0\r\n", &PcmWaveFile, &WaveNames[2]);
    EXPECT_STREQ(wave_text(1, 1), "Board 1");
    EXPECT_STREQ(wave_text(1, 2), "EXP wave 2");
    EXPECT_STREQ(wave_text(2, 0), "Card 0");
    EXPECT_STREQ(wave_text(2, 255), "PCM wave 255");
    EXPECT_STREQ(wave_text(3, 140), "Group 3, wave 140");
    EXPECT_STREQ(wave_text(0xFF, 7), "Group -1, wave 7");  // the group byte is signed

    // Only the low nibbles count; the text is written into Str.
    tone_[0] = 0;
    // The low nibbles 8 and Ch give 8Ch = 140; the high nibbles 7 and 3 must be dropped.
    tone_[1] = 0x78;
    tone_[2] = 0x3C;
    dlg_bearings b = {{{0, 0x28, 0x08, 0}}, TONE_SIZE, tone_};
    // Compares addresses: the result is the shared buffer itself, so the next call overwrites an
    // earlier text.
    EXPECT_EQ(get_waveform_text(&b), Str);
    EXPECT_STREQ(Str, "INT wave 140");
}
