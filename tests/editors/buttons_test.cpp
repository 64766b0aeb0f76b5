// buttons_test.cpp — the radio groups, check boxes and destination lists of the
// tone editors: the button a stored byte checks, the byte a click writes, the
// message it sends, and where the keyboard focus starts.
#include "editor_fixture.h"

using namespace ed;

namespace {

// ------------------------------------------------------------ clicks

struct Click {
    // Used only to build the test's name, together with the ID; the window itself is chosen by
    // `kind`.
    const char* editor;
    int kind;
    int id;
    // Index of the edited byte within the tone's memory block, and also the offset the sent
    // message must carry.
    int offset;
    int value;  // written by the click; -1 for a check box (toggled)
};

// clang-format off
const Click Clicks[] = {
    {"TVA", ED_TVA, 130, 97, 0},    {"TVA", ED_TVA, 131, 97, 1},    {"TVA", ED_TVA, 132, 97, 2},
    {"TVF", ED_TVF, 134, 73, 0},    {"TVF", ED_TVF, 135, 73, 1},    {"TVF", ED_TVF, 136, 73, 2},
    {"TVF", ED_TVF, 137, 76, 0},    {"TVF", ED_TVF, 138, 76, 1},
    {"LFO", ED_LFO, 130, 34, 0},    {"LFO", ED_LFO, 131, 34, 1},    {"LFO", ED_LFO, 132, 34, 2},
    {"LFO", ED_LFO, 133, 34, 3},    {"LFO", ED_LFO, 134, 34, 4},    {"LFO", ED_LFO, 135, 34, 5},
    {"LFO", ED_LFO, 136, 45, 0},    {"LFO", ED_LFO, 137, 45, 1},    {"LFO", ED_LFO, 138, 45, 2},
    {"LFO", ED_LFO, 139, 45, 3},    {"LFO", ED_LFO, 140, 45, 4},    {"LFO", ED_LFO, 141, 45, 5},
    {"LFO", ED_LFO, 142, 35, 0},    {"LFO", ED_LFO, 143, 35, 1},    {"LFO", ED_LFO, 144, 35, 2},
    {"LFO", ED_LFO, 145, 35, 3},    {"LFO", ED_LFO, 146, 35, 4},
    {"LFO", ED_LFO, 147, 46, 0},    {"LFO", ED_LFO, 148, 46, 1},    {"LFO", ED_LFO, 149, 46, 2},
    {"LFO", ED_LFO, 150, 46, 3},    {"LFO", ED_LFO, 151, 46, 4},
    {"LFO", ED_LFO, 152, 40, 0},    {"LFO", ED_LFO, 153, 40, 1},
    {"LFO", ED_LFO, 154, 51, 0},    {"LFO", ED_LFO, 155, 51, 1},
    {"LFO", ED_LFO, 156, 36, -1},   {"LFO", ED_LFO, 157, 47, -1},
};
// clang-format on

class EveryButton : public EditorTest, public ::testing::WithParamInterface<Click> {};

// The seed goes in before the window opens, the first click must produce the wanted byte, and the
// second click separates the two kinds of control: a radio button keeps its value, a check box
// goes back to 0.
TEST_P(EveryButton, WritesItsValueAndSendsThatByteEachClick)
{
    const Click& c = GetParam();
    const int tone = 4;
    // This points straight into the default patch, so the same pointer seeds the byte before
    // opening and reads what each click stored.
    unsigned char* m = tone_mem(tone);
    // A value whose button is another one (none at all for 9), so that the click
    // visibly changes the byte; the resonance pair shows any non-zero byte as "Hard".
    m[c.offset] = c.value < 0 ? 0 : c.offset == 76 ? 1 - c.value : 9;
    HWND dlg = open(tone, c.kind);
    ASSERT_TRUE(IsWindow(dlg));
    // Guards the seed: if the button were already checked, the check after the click would prove
    // nothing. For ID 138 the seed is 1 - 1 = 0, which shows as Soft and leaves Hard unchecked,
    // whereas a seed of 9 would have checked Hard at once.
    EXPECT_FALSE(checked(dlg, c.id));
    // Empties the log of sent messages, so that the comparison after the click sees that click's
    // message alone.
    sent();

    // A check box was seeded with 0, so its first click must store 1.
    int want = c.value < 0 ? 1 : c.value;
    click(dlg, c.id);
    EXPECT_EQ(m[c.offset], want);
    EXPECT_TRUE(checked(dlg, c.id));
    EXPECT_EQ(hexs(sent()), hexs({tone_set(tone, c.offset, {(uint8_t)want})}));

    // Again: a radio button sends the same byte once more; a check box toggles back.
    int again = c.value < 0 ? 0 : c.value;
    click(dlg, c.id);
    EXPECT_EQ(m[c.offset], again);
    // True for a radio button, which stays checked, and false for a check box, which the second
    // click has cleared.
    EXPECT_EQ(checked(dlg, c.id), c.value >= 0);
    // The first comparison emptied the log, so this one holds just the second click. A radio
    // button whose value did not change must still send.
    EXPECT_EQ(hexs(sent()), hexs({tone_set(tone, c.offset, {(uint8_t)again})}));
}

// Each row becomes a test of its own, with the program started and the default patch reset by the
// fixture, so no click carries over to the next row.
INSTANTIATE_TEST_SUITE_P(Buttons, EveryButton, ::testing::ValuesIn(Clicks),
                         [](const ::testing::TestParamInfo<Click>& i) {
                             // Gives names such as TVA_130. Test names must be unique and hold
                             // only letters, digits and underscores, so two rows may not share
                             // both editor and ID.
                             return std::string(i.param.editor) + "_" + std::to_string(i.param.id);
                         });

// A click on a box whose byte is 2 must store 0, not 1 or 3: the toggle treats the non-zero byte
// as set instead of adding to it or flipping its lowest bit. The log is not emptied after opening,
// so a message sent by the opening would fail this test too.
TEST_F(EditorTest, ASynchroByteOfTwoIsClearedByAClick)
{
    tone_mem(1)[36] = 2;
    HWND dlg = open(1, ED_LFO);
    click(dlg, 156);
    EXPECT_EQ(tone_mem(1)[36], 0);
    EXPECT_EQ(hexs(sent()), hexs({tone_set(1, 36, {0})}));
}

// ------------------------------------------------------------ what a byte checks

struct Shown {
    const char* what;
    int kind;
    int offset;
    int byte;
    // The group is the n consecutive IDs from first_id. In most rows the checked button is
    // first_id plus the byte, as in 142 + 3 = 145 for LFO 1 offset 3; resonance mode 2 is the
    // exception, as it shows the second of two buttons.
    int first_id, n;  // the group
    // No group contains ID 0, so with 0 the loop expects each button of the group to be unchecked.
    int checked_id;   // 0: none
};

// clang-format off
const Shown Shows[] = {
    {"delay mode 0", ED_TVA, 97, 0, 130, 3, 130},
    {"delay mode 2", ED_TVA, 97, 2, 130, 3, 132},
    {"delay mode 3 checks none", ED_TVA, 97, 3, 130, 3, 0},
    {"filter mode 1", ED_TVF, 73, 1, 134, 3, 135},
    {"filter mode 3 checks none", ED_TVF, 73, 3, 134, 3, 0},
    {"resonance mode 0 is Soft", ED_TVF, 76, 0, 137, 2, 137},
    {"resonance mode 1 is Hard", ED_TVF, 76, 1, 137, 2, 138},
    {"resonance mode 2 is Hard too", ED_TVF, 76, 2, 137, 2, 138},
    {"LFO 1 waveform 3 is SQR", ED_LFO, 34, 3, 130, 6, 133},
    {"LFO 1 waveform 7 checks none", ED_LFO, 34, 7, 130, 6, 0},
    {"LFO 2 waveform 5 is RND2", ED_LFO, 45, 5, 136, 6, 141},
    {"LFO 1 offset 3 is 50", ED_LFO, 35, 3, 142, 5, 145},
    {"LFO 2 offset 5 checks none", ED_LFO, 46, 5, 147, 5, 0},
    {"LFO 1 fade 1 is Out", ED_LFO, 40, 1, 152, 2, 153},
    {"LFO 2 fade 2 checks none", ED_LFO, 51, 2, 154, 2, 0},
};
// clang-format on

class ByteShows : public EditorTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(ByteShows, TheButtonOfItsValueOrNone)
{
    const Shown& c = GetParam();
    tone_mem(2)[c.offset] = (unsigned char)c.byte;
    HWND dlg = open(2, c.kind);
    ASSERT_TRUE(IsWindow(dlg));
    // Walks the whole group and not just the expected button, so a second checked button fails as
    // well.
    for (int id = c.first_id; id < c.first_id + c.n; id++)
        EXPECT_EQ(checked(dlg, id), id == c.checked_id) << "button " << id;
    // Showing a byte must not send it, even when no button matches it.
    EXPECT_TRUE(sent().empty());
}

INSTANTIATE_TEST_SUITE_P(Groups, ByteShows, ::testing::ValuesIn(Shows), named<Shown>);

// The two bytes differ on purpose: an editor that read one offset for both boxes, or swapped them,
// would fail one of the two checks.
TEST_F(EditorTest, SynchroBoxesShowTheirBytes)
{
    tone_mem(1)[36] = 1;
    tone_mem(1)[47] = 0;
    HWND dlg = open(1, ED_LFO);
    EXPECT_TRUE(checked(dlg, 156));
    EXPECT_FALSE(checked(dlg, 157));
}

// ------------------------------------------------------------ keyboard focus

struct Focus {
    const char* what;
    int kind;
    // With -1 nothing is written before opening and `byte` is ignored.
    int offset;  // -1: the default patch as it is
    int byte;
    int focus_id;
};

// clang-format off
const Focus Focuses[] = {
    {"TVA: the checked mode button", ED_TVA, 97, 1, 131},
    {"TVA: none checked, the first tab stop", ED_TVA, 97, 3, 130},
    {"TVF: the checked mode button", ED_TVF, -1, 0, 134},
    {"TVF: none checked, the first tab stop", ED_TVF, 73, 3, 134},
    {"Pitch: the first bar", ED_PITCH, -1, 0, 100},
    {"LFO: the checked LFO 1 waveform", ED_LFO, 34, 2, 132},
    {"LFO: LFO 1 waveform unset, its offset", ED_LFO, 34, 7, 144},
    {"Expressivity: the first destination", ED_XPR, -1, 0, 124},
    {"Waveform selector: the shown group", ED_WAVE, -1, 0, 102},
};
// clang-format on

class StartsFocused : public EditorTest, public ::testing::WithParamInterface<Focus> {};

// Focus is settled while the window opens, so the byte that decides which button is checked has to
// be in memory before that.
TEST_P(StartsFocused, OnItsControl)
{
    const Focus& c = GetParam();
    // Without this test an offset of -1 would write to the byte in front of the tone's block.
    if (c.offset >= 0)
        tone_mem(1)[c.offset] = (unsigned char)c.byte;
    HWND dlg = open(1, c.kind);
    ASSERT_TRUE(IsWindow(dlg));
    HWND f = GetFocus();
    EXPECT_EQ(f, GetDlgItem(dlg, c.focus_id)) << "focus on control " << GetDlgCtrlID(f);
}

INSTANTIATE_TEST_SUITE_P(Editors, StartsFocused, ::testing::ValuesIn(Focuses), named<Focus>);

// ------------------------------------------------------------ destination lists

TEST_F(EditorTest, EveryDestinationListReadsInTableOrderAndShowsItsByte)
{
    // The position in this table is the value stored in the tone, so the order matters: "Off" is 0
    // and "LFO2 Rate" is 12.
    static const char* const names[13] = {
        "Off",      "Pitch",    "Cutoff",   "Resonance", "Level",     "Pitch LFO1", "Pitch LFO2",
        "TVF LFO1", "TVF LFO2", "TVA LFO1", "TVA LFO2",  "LFO1 Rate", "LFO2 Rate"};
    unsigned char* m = tone_mem(1);
    // The twelve lists use every second byte: ID 124 gives 2 * 124 - 238 = 10 and ID 135 gives 32.
    // The seeds run from 0 to 11, a different one for each list, so a list that read its
    // neighbour's byte would show the wrong entry.
    for (int id = 124; id <= 135; id++)
        m[2 * id - 238] = (unsigned char)(id - 124);
    HWND dlg = open(1, ED_XPR);
    ASSERT_TRUE(IsWindow(dlg));
    for (int id = 124; id <= 135; id++) {
        SCOPED_TRACE(id);
        ASSERT_EQ(SendDlgItemMessage(dlg, id, CB_GETCOUNT, 0, 0), 13);
        for (int i = 0; i < 13; i++) {
            // Zeroed for each entry, so a failed read compares as an empty string and not as the
            // previous name.
            char buf[64] = {0};
            SendDlgItemMessage(dlg, id, CB_GETLBTEXT, i, (LPARAM)buf);
            EXPECT_STREQ(buf, names[i]);
        }
        EXPECT_EQ(SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0), id - 124);
    }
    EXPECT_TRUE(sent().empty());
}

// One window serves all twelve lists. The log is emptied by the comparison at the end of each
// pass, so a choice that also sent a neighbour's byte would show up there.
TEST_F(EditorTest, ChoosingADestinationWritesItsIndexAtTheRoutesOffset)
{
    HWND dlg = open(3, ED_XPR);
    for (int id = 124; id <= 135; id++) {
        SCOPED_TRACE(id);
        int offset = 10 + 2 * (id - 124);
        // Runs from 1 for ID 124 to 12 for ID 135, so "Off" is not chosen here. The remainder does
        // not wrap, as id - 124 is at most 11.
        int index = (id - 124) % 13 + 1;
        choose(dlg, id, index);
        EXPECT_EQ(tone_mem(3)[offset], index);
        EXPECT_EQ(hexs(sent()), hexs({tone_set(3, offset, {(uint8_t)index})}));
    }
}

// A fixed case with its numbers written out, independent of the formula above: the sixth list,
// 129, lies at 10 + 2 * 5 = 20.
TEST_F(EditorTest, TvaLfo2InTheSecondAftertouchBoxIs10AtOffset20)
{
    HWND dlg = open(2, ED_XPR);
    choose(dlg, 129, 10);
    EXPECT_EQ(tone_mem(2)[20], 10);
    EXPECT_EQ(hexs(sent()), hexs({tone_set(2, 20, {10})}));
    EXPECT_EQ(text(dlg, 129), "TVA LFO2");
}

// The last valid index is 12, so 13 matches no entry and the list reports CB_ERR, its answer for
// no selection. Choosing an entry must then replace the stray byte as usual.
TEST_F(EditorTest, ADestinationOf13OpensUnselectedAndAChoiceStoresAValidOne)
{
    tone_mem(1)[12] = 13;
    HWND dlg = open(1, ED_XPR);
    EXPECT_EQ(SendDlgItemMessage(dlg, 125, CB_GETCURSEL, 0, 0), CB_ERR);
    choose(dlg, 125, 12);
    EXPECT_EQ(tone_mem(1)[12], 12);
    EXPECT_EQ(hexs(sent()), hexs({tone_set(1, 12, {12})}));
}

// "Pitch" is a real entry of the list, so a box that accepted typed text would store 1 and send
// it.
TEST_F(EditorTest, TypingIntoADestinationBoxChangesNothing)
{
    HWND dlg = open(1, ED_XPR);
    // Copied after the window is open, so the comparison covers what the typing did and nothing
    // else.
    Bytes before(tone_mem(1), tone_mem(1) + TONE_BUFFER_SIZE);
    UiType(dlg, 126, "Pitch");
    // Lets pending input be handled first; comparing too early could pass before the box had
    // reacted.
    harness::settle();
    EXPECT_EQ(Bytes(tone_mem(1), tone_mem(1) + TONE_BUFFER_SIZE), before);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
