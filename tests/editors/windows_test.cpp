// windows_test.cpp — the tone editor windows as a whole: their titles, that
// opening sends nothing, that each edits only its own tone, and closing.
#include "editor_fixture.h"

using namespace ed;

namespace {

struct Titled {
    int tone;
    int kind;
    const char* title;
};

// clang-format off
const Titled Titles[] = {
    {1, ED_TVA, "Tone 1, Volume (TVA) Editor"},  {2, ED_TVF, "Tone 2, Filter (TVF) Editor"},
    {3, ED_PITCH, "Tone 3, Pitch Editor"},       {4, ED_LFO, "Tone 4, LFO Editor"},
    {1, ED_WAVE, "Tone 1, Waveform Selector"},   {4, ED_XPR, "Tone 4, Expressivity Editor"},
};
// clang-format on

class Title : public EditorTest, public ::testing::WithParamInterface<Titled> {};

TEST_P(Title, ReadsToneAndCaption)
{
    const Titled& c = GetParam();
    HWND dlg = open(c.tone, c.kind);
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_EQ(title(dlg), c.title);
    EXPECT_TRUE(IsWindowVisible(dlg));
}

INSTANTIATE_TEST_SUITE_P(Editors, Title, ::testing::ValuesIn(Titles),
                         [](const ::testing::TestParamInfo<Titled>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // titles can't be used. Tone and kind together are unique in the
                             // table.
                             return "Tone" + std::to_string(i.param.tone) + "Kind" +
                                    std::to_string(i.param.kind);
                         });

TEST_F(EditorTest, OpeningAllTwentyFourEditorsSendsNothingAndChangesNothing)
{
    // Five slots for four tones: tones count from 1, and slot 0 stays unused.
    Bytes before[5];
    for (int t = 1; t <= 4; t++)
        before[t].assign(tone_mem(t), tone_mem(t) + TONE_BUFFER_SIZE);
    for (int t = 1; t <= 4; t++)
        for (int k = 0; k < N_EDITOR_KINDS; k++) {
            SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(k));
            EXPECT_TRUE(IsWindow(open(t, k)));
        }
    // Lets messages still queued by the 24 openings run, so that a late send or write is caught by
    // the checks below.
    harness::settle();
    EXPECT_TRUE(sent().empty());
    for (int t = 1; t <= 4; t++)
        EXPECT_EQ(Bytes(tone_mem(t), tone_mem(t) + TONE_BUFFER_SIZE), before[t]) << "tone " << t;
    EXPECT_TRUE(harness::take_box_texts().empty());
}

// Two windows of one kind, each bound to its own tone block and address.
struct Pair {
    // Also serves as the test's name, so it must be unique and hold letters and digits only.
    const char* editor;
    int kind;
    int id;  // a bar (scrolled to its top) or a button (clicked)
    bool is_bar;
    // Byte of the tone block that the control edits.
    int offset;
    // Must differ from the 5 stored beforehand, or a control that did nothing would pass. For a
    // bar it is the stored form of its top position, which isn't always 0: 16 for the pitch bar, 1
    // for the expressivity bar.
    int value;  // what tone 3 holds afterwards
};

// clang-format off
const Pair Pairs[] = {
    {"TVA", ED_TVA, 116, true, 105, 0},      {"TVF", ED_TVF, 104, true, 74, 0},
    {"Pitch", ED_PITCH, 100, true, 56, 16},  {"LFO", ED_LFO, 133, false, 34, 3},
    {"Expressivity", ED_XPR, 100, true, 11, 1}, {"Wave", ED_WAVE, 102, false, 0, 0},
};
// clang-format on

class OwnTone : public EditorTest, public ::testing::WithParamInterface<Pair> {};

TEST_P(OwnTone, EachWindowEditsOnlyItsTone)
{
    const Pair& c = GetParam();
    // All four tones start with the same value, so a write to the wrong tone shows up as a
    // difference. It has to come before open(), because the windows read the block then.
    for (int t = 1; t <= 4; t++)
        tone_mem(t)[c.offset] = 5;
    HWND one = open(1, c.kind);
    // Tone 1's window stays open beside tone 3's, so state shared by windows of one kind would
    // send the edit to the wrong block.
    HWND three = open(3, c.kind);
    ASSERT_TRUE(IsWindow(one));
    ASSERT_TRUE(IsWindow(three));
    ASSERT_NE(one, three);
    Bytes t1(tone_mem(1), tone_mem(1) + TONE_BUFFER_SIZE);
    Bytes t2(tone_mem(2), tone_mem(2) + TONE_BUFFER_SIZE);
    Bytes t4(tone_mem(4), tone_mem(4) + TONE_BUFFER_SIZE);

    if (c.is_bar)
        scroll(three, c.id, SB_TOP);
    else
        click(three, c.id);

    EXPECT_EQ(tone_mem(3)[c.offset], c.value);
    EXPECT_EQ(Bytes(tone_mem(1), tone_mem(1) + TONE_BUFFER_SIZE), t1);
    EXPECT_EQ(Bytes(tone_mem(2), tone_mem(2) + TONE_BUFFER_SIZE), t2);
    EXPECT_EQ(Bytes(tone_mem(4), tone_mem(4) + TONE_BUFFER_SIZE), t4);
    std::vector<Bytes> s = sent();
    ASSERT_EQ(s.size(), 1u) << hexs(s);
    // The address fills bytes 5 to 8 of a message, so index 7 is its third byte, the one that
    // tells the tones apart here.
    EXPECT_EQ(s[0][7], 0x2A) << "tone 3's address";
}

INSTANTIATE_TEST_SUITE_P(Editors, OwnTone, ::testing::ValuesIn(Pairs),
                         [](const ::testing::TestParamInfo<Pair>& i) {
                             return std::string(i.param.editor);
                         });

TEST_F(EditorTest, TheCloseBoxForgetsTheWindowAndReopeningShowsTheBlockAnew)
{
    HWND dlg = open(2, ED_TVF);
    ASSERT_TRUE(IsWindow(dlg));
    // The message is posted, so the window closes only once the queue is pumped; hence the wait on
    // the next line.
    PostMessage(dlg, WM_CLOSE, 0, 0);
    ASSERT_TRUE(harness::pump_until([&] { return !IsWindow(dlg); }));
    // The slot must be cleared, since a stale handle there would stand for a window that no longer
    // exists.
    EXPECT_EQ(Voice_dialogs[ED_TVF][1].hwnd, 0u);

    tone_mem(2)[74] = 33;  // cutoff, changed while the window was closed
    HWND again = open(2, ED_TVF);
    ASSERT_TRUE(IsWindow(again));
    // The new window reads the block again: 33 was written after the first one had closed.
    EXPECT_EQ(text(again, 105), "33");
    EXPECT_TRUE(sent().empty());
}

TEST_F(EditorTest, ScrollCodesBeyondTheTableChangeNothing)
{
    HWND dlg = open(1, ED_TVA);
    Bytes before(tone_mem(1), tone_mem(1) + TONE_BUFFER_SIZE);
    // WM_HSCROLL names its bar by the handle in lParam, so a real bar is passed and only the code
    // is out of range.
    HWND bar = GetDlgItem(dlg, 116);
    // A code the scroll bar never sends on its own, straight to the procedure.
    EXPECT_EQ(TVADLGPROC(dlg, WM_HSCROLL, 9, (LPARAM)bar), 0);
    EXPECT_EQ(Bytes(tone_mem(1), tone_mem(1) + TONE_BUFFER_SIZE), before);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
