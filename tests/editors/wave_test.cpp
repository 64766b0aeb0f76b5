// wave_test.cpp — the Waveform selector: what it shows for a tone's group and
// number, the three bytes it stores and sends, the groups that are not
// configured, and the name the mixer shows afterwards.
#include <cstring>

#include "editor_fixture.h"
#include "editors/jvmix.h"

using namespace ed;

namespace {

// A board or card list of n names "EXP 0", "EXP 1", ... (or "PCM ...").
struct FakeList {
    // WaveNames holds bare pointers into these strings, so they must stay put while a window or
    // the mixer may look a name up. As members of the fixture they outlive the stop_program call
    // in TearDown.
    std::vector<std::string> names;
    // Replaces the list of one group; n = 0 leaves it empty, which the selector treats as not
    // configured. Keep n within MAX_WAVENAMES, since only that many pointers are filled while
    // name_cnt takes n as given.
    void install(int group, int n, const char* prefix)
    {
        names.clear();
        // All names are built before the first pointer is taken: a growing vector moves its
        // strings, and a short string's characters move with it.
        for (int i = 0; i < n; i++)
            names.push_back(std::string(prefix) + " " + std::to_string(i));
        wavename_list& l = WaveNames[group];
        // The slots past n are set to null so that nothing of a longer, earlier list stays
        // reachable.
        for (int i = 0; i < MAX_WAVENAMES; i++)
            l.names[i] = i < n ? names[(size_t)i].data() : nullptr;
        l.name_cnt = (short)n;
    }
};

class WaveTest : public EditorTest {
protected:
    void SetUp() override
    {
        // Comes first because starting the program may fill the lists that the installs then
        // empty. It also leaves JVType at JV880, the type in force unless a test sets another.
        EditorTest::SetUp();
        // Whatever a configuration file beside the tests named: no board, no card.
        exp_.install(1, 0, "EXP");
        pcm_.install(2, 0, "PCM");
    }

    // Writes straight into the tone's memory, so nothing is sent and an open editor is not told;
    // tests call it before opening. The wave number is hi * 16 + lo, so 0x08 and 0x0C give 8 * 16
    // + 12 = 140.
    static void set_wave(int tone, int group, int hi, int lo)
    {
        tone_mem(tone)[0] = (unsigned char)group;
        tone_mem(tone)[1] = (unsigned char)hi;
        tone_mem(tone)[2] = (unsigned char)lo;
    }
    static Bytes wave_bytes(int tone) { return Bytes(tone_mem(tone), tone_mem(tone) + 3); }
    // The whole-waveform message: three bytes at the tone's base address.
    static Bytes wave_set(int tone, Bytes b) { return tone_set(tone, 0, b); }

    static int count(HWND dlg) { return (int)SendDlgItemMessage(dlg, 101, CB_GETCOUNT, 0, 0); }
    static int selected(HWND dlg) { return (int)SendDlgItemMessage(dlg, 101, CB_GETCURSEL, 0, 0); }
    static std::string entry(HWND dlg, int i)
    {
        // CB_GETLBTEXT is given no buffer size, so a name must fit in 63 characters. The zeroed
        // buffer turns a failed read into an empty string.
        char buf[64] = {0};
        SendDlgItemMessage(dlg, 101, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buf);
        return buf;
    }
    // Buttons 102 to 104 stand for group bytes 0 to 2; the result is -1 when none is checked. The
    // loop goes on after a hit so that a second checked button is reported too.
    static int checked_group(HWND dlg)
    {
        int g = -1;
        for (int i = 0; i < 3; i++)
            if (checked(dlg, 102 + i)) {
                EXPECT_EQ(g, -1) << "two group buttons checked";
                g = i;
            }
        return g;
    }

    // The mixer, as the menu command opens it (here without its own loop).
    static HWND open_mixer()
    {
        HWND m = CreateDialogParam(AppHInstance, "JVmixer", App_hwnd, JVMIXDLGPROC, 0);
        ShowWindow(m, SW_SHOW);
        harness::settle();
        return m;
    }

    FakeList exp_, pcm_;
};

TEST_F(WaveTest, InternalWave140IsTomLoWithTheJv1000)
{
    JVType = JV1000;
    set_wave(1, 0, 0x08, 0x0C);
    HWND dlg = open(1, ED_WAVE);
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_EQ(checked_group(dlg), 0);
    // Entries run from 0 to 151 here, so 140 has a name; the JV-880's list ends at 128.
    EXPECT_EQ(count(dlg), 152);
    EXPECT_EQ(selected(dlg), 140);
    EXPECT_EQ(entry(dlg, 140), "Tom Lo");
    EXPECT_EQ(entry(dlg, 0), "Ac Piano 1");
    EXPECT_EQ(entry(dlg, 151), "AcP 2 Up TH");
    EXPECT_TRUE(sent().empty());
}

TEST_F(WaveTest, InternalWave140HasNoNameWithTheJv880AndTheMixerShowsItsNumber)
{
    JVType = JV880;
    set_wave(1, 0, 0x08, 0x0C);
    HWND mixer = open_mixer();
    ASSERT_TRUE(IsWindow(mixer));
    // Button IDs step by six per tone, the same sum as in open(): 6 * (1 - 1) + ED_WAVE for tone
    // 1, and 6 + ED_WAVE for tone 2.
    click(mixer, IDC_EDIT_FIRST + ED_WAVE);  // tone 1's "Wave"
    HWND dlg = Voice_dialogs[ED_WAVE][0].hwnd;
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_EQ(count(dlg), 129);
    EXPECT_EQ(selected(dlg), 0);
    EXPECT_EQ(wave_bytes(1), Bytes({0, 0x08, 0x0C})) << "the window only shows entry 0";
    // Activation makes the mixer read the tone again. Its text comes from the stored bytes, not
    // from the entry 0 that the selector shows.
    SendMessage(mixer, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(text(mixer, IDC_MIX_WAVE), "INT wave 140");
    EXPECT_TRUE(sent().empty());
}

TEST_F(WaveTest, ANameChosenHereIsShownByTheMixerWhenItIsActivated)
{
    HWND mixer = open_mixer();
    ASSERT_TRUE(IsWindow(mixer));
    EXPECT_EQ(text(mixer, IDC_MIX_WAVE + 1), "Ac Piano 1");
    click(mixer, IDC_EDIT_FIRST + 6 + ED_WAVE);  // tone 2's "Wave"
    HWND dlg = Voice_dialogs[ED_WAVE][1].hwnd;
    ASSERT_TRUE(IsWindow(dlg));
    choose(dlg, 101, 72);
    // Entry 72 is split into 72 / 16 = 4 and 72 % 16 = 8.
    EXPECT_EQ(wave_bytes(2), Bytes({0, 4, 8}));
    EXPECT_EQ(hexs(sent()), hexs({wave_set(2, {0, 4, 8})}));
    SendMessage(mixer, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(text(mixer, IDC_MIX_WAVE + 1), "Sine");
}

// The mixer names the waveform as soon as it is chosen, without being
// activated again.
TEST_F(WaveTest, ANameChosenHereIsShownByTheMixerAtOnce)
{
    HWND mixer = open_mixer();
    ASSERT_TRUE(IsWindow(mixer));
    click(mixer, IDC_EDIT_FIRST + 6 + ED_WAVE);  // tone 2's "Wave"
    HWND dlg = Voice_dialogs[ED_WAVE][1].hwnd;
    ASSERT_TRUE(IsWindow(dlg));
    // Entry 0 comes after another choice, so its name has to replace "Sine" and cannot be left
    // over from the start.
    struct Case {
        int entry;
        const char* shown;
    } cases[] = {{72, "Sine"}, {0, "Ac Piano 1"}, {1, "SA Rhodes 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        choose(dlg, 101, c.entry);
        EXPECT_EQ(text(mixer, IDC_MIX_WAVE + 1), c.shown);
    }
}

TEST_F(WaveTest, ExpansionEntry200Stores1_0C_08AndSendsThem)
{
    exp_.install(1, 210, "EXP");
    set_wave(2, 1, 0, 3);
    HWND dlg = open(2, ED_WAVE);
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_EQ(checked_group(dlg), 1);
    EXPECT_EQ(count(dlg), 210);
    EXPECT_EQ(selected(dlg), 3);
    choose(dlg, 101, 200);
    // 200 = 12 * 16 + 8, hence 0x0C and 0x08 after group byte 1.
    EXPECT_EQ(wave_bytes(2), Bytes({1, 0x0C, 0x08}));
    EXPECT_EQ(hexs(sent()), hexs({wave_set(2, {1, 0x0C, 0x08})}));
}

TEST_F(WaveTest, InternalWhileInternalKeepsTheNumberAndSends)
{
    set_wave(3, 0, 2, 5);  // wave 37
    HWND dlg = open(3, ED_WAVE);
    // Clicking the group already in use still sends the three bytes, but it does not reset the
    // number as a change of group does.
    click(dlg, 102);
    EXPECT_EQ(wave_bytes(3), Bytes({0, 2, 5}));
    EXPECT_EQ(selected(dlg), 37);
    EXPECT_EQ(hexs(sent()), hexs({wave_set(3, {0, 2, 5})}));
}

TEST_F(WaveTest, SwitchingToTheCardStartsAtItsFirstWave)
{
    pcm_.install(2, 40, "PCM");
    // Starts at wave 37 so that the reset to 0 can be seen.
    set_wave(1, 0, 2, 5);
    HWND dlg = open(1, ED_WAVE);
    click(dlg, 104);
    EXPECT_EQ(wave_bytes(1), Bytes({2, 0, 0}));
    EXPECT_EQ(checked_group(dlg), 2);
    EXPECT_EQ(count(dlg), 40);
    EXPECT_EQ(selected(dlg), 0);
    EXPECT_EQ(entry(dlg, 0), "PCM 0");
    // sent() also empties the record, so the check after the next click sees that click's message
    // alone.
    EXPECT_EQ(hexs(sent()), hexs({wave_set(1, {2, 0, 0})}));

    // And back: the internal list, number 0 again.
    click(dlg, 102);
    EXPECT_EQ(wave_bytes(1), Bytes({0, 0, 0}));
    EXPECT_EQ(count(dlg), 129);
    EXPECT_EQ(entry(dlg, selected(dlg)), "Ac Piano 1");
    EXPECT_EQ(hexs(sent()), hexs({wave_set(1, {0, 0, 0})}));
}

struct Opening {
    const char* what;
    // Raw bytes as stored, which may be out of range. With 0x12 and 0x31 only the low halves 2 and
    // 1 count, giving 2 * 16 + 1 = 0x21.
    int group, hi, lo;
    int exp_names;  // names on the board list
    int shown_group;
    int shown_entry;
};

// clang-format off
const Opening Openings[] = {
    {"group byte 3 shows internal entry 0", 3, 0, 0, 0, 0, 0},
    {"group byte -1 shows the internal list at its number", 0xFF, 1, 1, 0, 0, 17},
    {"a board wave with no board shows internal entry 0", 1, 0, 4, 0, 0, 0},
    {"a board number beyond its list shows entry 0", 1, 2, 0, 20, 1, 0},
    {"an internal number beyond the JV-880's list shows entry 0", 0, 9, 0, 0, 0, 0},
    {"only the low four bits of the number count", 0, 0x12, 0x31, 0, 0, 0x21},
};
// clang-format on

class WaveOpens : public WaveTest, public ::testing::WithParamInterface<Opening> {};

TEST_P(WaveOpens, AsTheToneBlockAllowsAndWritesNothing)
{
    const Opening& c = GetParam();
    exp_.install(1, c.exp_names, "EXP");
    set_wave(4, c.group, c.hi, c.lo);
    // The whole tone block is copied, not just the three wave bytes, so a stray write to another
    // parameter on opening would show as well.
    Bytes before(tone_mem(4), tone_mem(4) + TONE_BUFFER_SIZE);
    HWND dlg = open(4, ED_WAVE);
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_EQ(checked_group(dlg), c.shown_group);
    EXPECT_EQ(selected(dlg), c.shown_entry);
    // The table expects only groups 0 and 1, so every other row has the JV-880's 129 internal
    // names.
    EXPECT_EQ(count(dlg), c.shown_group == 1 ? c.exp_names : 129);
    EXPECT_EQ(Bytes(tone_mem(4), tone_mem(4) + TONE_BUFFER_SIZE), before);
    EXPECT_TRUE(sent().empty());
}

// The index keeps names unique and a minus sign is spelt out: the second row's name begins
// "group_byte_minus1" and ends in "_1".
INSTANTIATE_TEST_SUITE_P(Blocks, WaveOpens, ::testing::ValuesIn(Openings), named<Opening>);

struct Unconfigured {
    const char* what;
    int clicked;
    int group_before;  // and the button that is checked again
    const char* message;
};

// clang-format off
const Unconfigured Unconfigureds[] = {
    {"board from internal", 103, 0, "No Expansion board has been configured"},
    {"card from internal", 104, 0, "No PCM card has been configured"},
    {"board from the card", 103, 2, "No Expansion board has been configured"},
};
// clang-format on

class NotConfigured : public WaveTest, public ::testing::WithParamInterface<Unconfigured> {};

TEST_P(NotConfigured, WarnsChecksThePreviousGroupAgainAndSendsNothing)
{
    const Unconfigured& c = GetParam();
    // The starting group needs a list of its own, or the editor would open on the internal group
    // instead. Ten names keep number 7 in range.
    if (c.group_before == 2)
        pcm_.install(2, 10, "PCM");
    set_wave(1, c.group_before, 0, 7);
    Bytes before(tone_mem(1), tone_mem(1) + TONE_BUFFER_SIZE);
    HWND dlg = open(1, ED_WAVE);
    // Drops prompts from before the click, so the count of one below belongs to the click alone.
    harness::take_prompts();

    click(dlg, c.clicked);

    std::vector<harness::Prompt> shown = harness::take_prompts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].caption, "RI Zazuv Udavar Message");
    EXPECT_EQ(checked_group(dlg), c.group_before);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 102 + c.group_before));
    EXPECT_EQ(Bytes(tone_mem(1), tone_mem(1) + TONE_BUFFER_SIZE), before);
    EXPECT_EQ(selected(dlg), 7);
    EXPECT_TRUE(sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Groups, NotConfigured, ::testing::ValuesIn(Unconfigureds),
                         named<Unconfigured>);

TEST_F(WaveTest, TheInternalCountFollowsTheTypeAtEveryOpening)
{
    JVType = JV90;
    set_wave(1, 0, 9, 6);  // wave 150
    // JVType is already JV90, yet the name is still missing: the lookup uses the internal list as
    // last set up, and opening the selector brings that in line with the type.
    EXPECT_STREQ(get_waveform_text(&Default_patch.pbuf[1]), "INT wave 150");
    HWND dlg = open(1, ED_WAVE);
    EXPECT_EQ(count(dlg), 152);
    EXPECT_EQ(selected(dlg), 150);
    EXPECT_STREQ(get_waveform_text(&Default_patch.pbuf[1]), "AcP 2 Thump");
    PostMessage(dlg, WM_CLOSE, 0, 0);
    // The close is only posted, so messages must be pumped until the window is gone; the next open
    // then builds a new one for the new type.
    ASSERT_TRUE(harness::pump_until([&] { return !IsWindow(dlg); }));

    JVType = JV80;
    dlg = open(1, ED_WAVE);
    EXPECT_EQ(count(dlg), 129);
    // 150 lies beyond the last entry, 128, so entry 0 is shown while the stored bytes still give
    // 150 in the text below.
    EXPECT_EQ(selected(dlg), 0);
    EXPECT_STREQ(get_waveform_text(&Default_patch.pbuf[1]), "INT wave 150");
}

TEST_F(WaveTest, TypingIntoTheListsFieldChangesNothing)
{
    HWND dlg = open(1, ED_WAVE);
    // "Sine" is a real entry, number 72, so taking the typed text as a choice would store 0, 4, 8
    // and fail the check.
    UiType(dlg, 101, "Sine");
    harness::settle();
    EXPECT_EQ(wave_bytes(1), Bytes({0, 0, 0}));
    EXPECT_TRUE(sent().empty());
}

}  // namespace
