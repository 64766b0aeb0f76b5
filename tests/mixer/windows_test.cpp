// windows_test.cpp — the tone editor windows the mixer's buttons open: one per
// tone and kind, their titles and tones, raising, closing, and closing with the mixer.
#include <cstdio>

#include "mixer_fixture.h"

using namespace mx;

namespace {

// Drives the mixer dialog through its editor buttons and checks the windows that result. Each test
// runs a lambda inside in_mixer, clicks a control computed by button, and reads the outcome from
// two shared structures: the Voice_dialogs table and the ActList chain of open editors. The mixer
// has been closed by the time in_mixer returns, so checks placed after the lambda look at what
// closing left behind.
const char* const Kind_captions[6] = {"Volume (TVA) Editor", "Filter (TVF) Editor",
                                      "Pitch Editor",        "LFO Editor",
                                      "Waveform Selector",   "Expressivity Editor"};

// Control ids run in blocks of six per tone. Tone counts from 1 and kind from 0, so tone 2, kind 1
// gives 683 + 6 + 1 = 690 and the last button, tone 4, kind 5, is 706.
int button(int tone, int kind) { return 683 + 6 * (tone - 1) + kind; }

// The walk gives up at 100 nodes, so a chain that loops back on itself fails a count comparison
// instead of hanging the test.
int list_length()
{
    int n = 0;
    for (dlg_node* p = ActList; p != nullptr && n < 100; p = p->next)
        n++;
    return n;
}

// Looks at the slots as well as the list head, because a slot could keep a stale handle or link
// even when ActList is null.
bool all_closed()
{
    for (auto& row : Voice_dialogs)
        for (dlg_node& e : row)
            if (e.hwnd != 0 || e.next != nullptr || e.prev != nullptr)
                return false;
    return ActList == nullptr;
}

class MixerWindows : public MixerTest {};

TEST_F(MixerWindows, EveryButtonOpensItsOwnEditorOfItsTone)
{
    std::vector<HWND> opened;
    in_mixer([&](HWND dlg) {
        for (int tone = 1; tone <= 4; tone++) {
            for (int kind = 0; kind < 6; kind++) {
                SCOPED_TRACE(button(tone, kind));
                click(dlg, button(tone, kind));
                // The table is indexed kind first and tone from 0, the reverse of button, which
                // takes the tone first and counts it from 1.
                HWND w = Voice_dialogs[kind][tone - 1].hwnd;
                ASSERT_NE(w, 0u);
                EXPECT_TRUE(IsWindow(w));
                char want[64];
                snprintf(want, sizeof want, "Tone %d, %s", tone, Kind_captions[kind]);
                EXPECT_EQ(title(w), want);
                EXPECT_EQ(editor_bearings(w), &Default_patch.pbuf[tone]) << "edits its own tone";
                EXPECT_EQ(ActList, &Voice_dialogs[kind][tone - 1]) << "newest first";
                opened.push_back(w);
            }
        }
        // No editor was closed in the loops, so all 4 * 6 = 24 are open together.
        EXPECT_EQ(list_length(), 24);
        EXPECT_EQ(title(Voice_dialogs[5][3].hwnd), "Tone 4, Expressivity Editor");
    });
    EXPECT_TRUE(all_closed()) << "closing the mixer closes every editor";
    // The handles were copied while the editors were open, since closing zeroes them in the table.
    for (HWND w : opened)
        EXPECT_FALSE(IsWindow(w));
}

TEST_F(MixerWindows, ASecondClickRaisesTheOpenWindow)
{
    in_mixer([](HWND dlg) {
        click(dlg, button(2, 1));
        HWND w = Voice_dialogs[1][1].hwnd;
        ASSERT_NE(w, 0u);
        EXPECT_EQ(title(w), "Tone 2, Filter (TVF) Editor");
        click(dlg, button(1, 0));  // another one on top
        click(dlg, button(2, 1));
        EXPECT_EQ(Voice_dialogs[1][1].hwnd, w) << "the same window, not a second one";
        EXPECT_EQ(list_length(), 2);
        EXPECT_TRUE(IsWindow(w));
    });
}

TEST_F(MixerWindows, TwoTonesOfOneKindEditTheirOwnBlocks)
{
    Tone_1_buffer[105] = 11;  // TVA attack time, bar 116 / text 117
    Tone_3_buffer[105] = 33;
    in_mixer([](HWND dlg) {
        click(dlg, button(1, 0));
        click(dlg, button(3, 0));
        HWND t1 = Voice_dialogs[0][0].hwnd, t3 = Voice_dialogs[0][2].hwnd;
        ASSERT_NE(t1, 0u);
        ASSERT_NE(t3, 0u);
        EXPECT_NE(t1, t3);
        EXPECT_EQ(text(t1, 117), "11");
        EXPECT_EQ(text(t3, 117), "33");
        harness::sent_all();
        scroll(t3, 116, SB_LINEDOWN);
        // One line down takes 33 to 34; tone 1's unchanged 11 shows that the scroll reached only
        // the block its own window edits.
        EXPECT_EQ(Tone_3_buffer[105], 34);
        EXPECT_EQ(Tone_1_buffer[105], 11);
    });
}

TEST_F(MixerWindows, AClosedEditorOpensAgainShowingTheCurrentValues)
{
    in_mixer([](HWND dlg) {
        click(dlg, button(1, 0));
        HWND w = Voice_dialogs[0][0].hwnd;
        ASSERT_NE(w, 0u);
        // Posting only queues the message, so the loop below has to be pumped until the window is
        // gone.
        PostMessage(w, WM_CLOSE, 0, 0);  // its close box
        ASSERT_TRUE(harness::pump_until([&] { return !IsWindow(w); }, 2000));
        // The slot must be cleared and unlinked here, or the next click would find a window to
        // raise instead of opening a new one.
        EXPECT_EQ(Voice_dialogs[0][0].hwnd, 0u);
        EXPECT_EQ(ActList, nullptr);
        EXPECT_EQ(editor_bearings(w), nullptr);

        // Changed while no editor is open, so 77 can only appear if the new window reads the
        // buffer as it opens.
        Tone_1_buffer[105] = 77;
        click(dlg, button(1, 0));
        HWND again = Voice_dialogs[0][0].hwnd;
        ASSERT_NE(again, 0u);
        EXPECT_TRUE(IsWindow(again));
        EXPECT_EQ(text(again, 117), "77");
        EXPECT_EQ(ActList, &Voice_dialogs[0][0]);
    });
}

TEST_F(MixerWindows, ReopeningTheMixerOpensFreshEditors)
{
    in_mixer([](HWND dlg) {
        click(dlg, button(4, 2));
        click(dlg, button(2, 5));
        EXPECT_EQ(list_length(), 2);
    });
    ASSERT_TRUE(all_closed());
    in_mixer([](HWND dlg) {
        click(dlg, button(4, 2));
        HWND w = Voice_dialogs[2][3].hwnd;
        ASSERT_NE(w, 0u);
        EXPECT_TRUE(IsWindow(w));
        EXPECT_EQ(title(w), "Tone 4, Pitch Editor");
        EXPECT_EQ(list_length(), 1);
    });
    EXPECT_TRUE(all_closed());
}

}  // namespace

namespace {

TEST_F(MixerWindows, WaveformNamesAreReadAgainWhenTheUserReturnsToTheMixer)
{
    in_mixer([](HWND dlg) {
        std::string before = text(dlg, 652);
        EXPECT_FALSE(before.empty());
        click(dlg, button(2, 4));  // tone 2's waveform selector comes to the front
        HWND sel = Voice_dialogs[4][1].hwnd;
        ASSERT_NE(sel, 0u);
        // The mixer has to lose the activation first, so that activating it again further down is
        // a real change.
        SetActiveWindow(sel);
        harness::settle();
        // A waveform the lists have no name for, as a selector might leave it.
        Tone_2_buffer[0] = 5;
        Tone_2_buffer[1] = 0;
        Tone_2_buffer[2] = 3;
        EXPECT_EQ(text(dlg, 652), before) << "not re-read while the mixer is in the back";
        SetActiveWindow(dlg);
        ASSERT_TRUE(harness::pump_until([&] { return text(dlg, 652) != before; }, 2000));
        EXPECT_EQ(text(dlg, 652), "Group 5, wave 3");
        // Comparing with tone 2's old name works because both tones start out with the same
        // waveform name.
        EXPECT_EQ(text(dlg, 651), before) << "the other tones keep their names";
    });
}

}  // namespace
