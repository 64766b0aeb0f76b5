// name_test.cpp — the patch name: how it is shown, and what typing into it writes
// into the common block and sends.
#include <cstring>

#include "mixer_fixture.h"

using namespace mx;

namespace {

// Callers pad the name with blanks to exactly twelve characters. The terminating zero is left out
// because the message does not carry it.
Bytes name_bytes(const char* twelve)
{
    EXPECT_EQ(strlen(twelve), 12u);
    return Bytes(twelve, twelve + 12);
}

// The length is given because the name has no terminator in the block: byte 12 already belongs to
// Velocity Range Active.
std::string block_name() { return std::string((const char*)Voice_common_buffer, 12); }

// Copies twelve bytes and not the literal's terminator, which would clear byte 12. Call it before
// opening the mixer, which loads the field from the block.
void set_block_name(const char* twelve) { memcpy(Voice_common_buffer, twelve, 12); }

// Equal values mean a bare caret with nothing selected.
struct Sel {
    int start, end;
};

Sel selection(HWND dlg)
{
    // EM_GETSEL writes through both pointers, and they must point to DWORDs.
    DWORD start = 0, end = 0;
    SendDlgItemMessage(dlg, IDC_MIX_NAME, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return {(int)start, (int)end};
}

// With different positions the next typed character replaces the text from start up to, but not
// including, end.
void put_caret(HWND dlg, int start, int end)
{
    SendDlgItemMessage(dlg, IDC_MIX_NAME, EM_SETSEL, start, end);
}

class MixerName : public MixerTest {};

TEST_F(MixerName, TheDefaultNameShowsWhole)
{
    // The tests that type at position 12 or expect a full field rely on this default, which has
    // twelve characters and no trailing blank.
    ASSERT_EQ(block_name(), "Analog Pad 1");
    in_mixer([](HWND dlg) {
        EXPECT_EQ(text(dlg, IDC_MIX_NAME), "Analog Pad 1");
        EXPECT_TRUE(harness::collect(0).empty()) << "opening sends nothing";
    });
}

TEST_F(MixerName, TheFocusStartsOnTheName)
{
    in_mixer([](HWND dlg) {
        HWND f = GetFocus();
        EXPECT_EQ(f, GetDlgItem(dlg, IDC_MIX_NAME)) << "focus on control " << GetDlgCtrlID(f);
    });
}

TEST_F(MixerName, TrailingBlanksAreNotShownAndAFifthLetterSendsTwelveCharacters)
{
    set_block_name("Pads        ");
    in_mixer([](HWND dlg) {
        EXPECT_EQ(text(dlg, IDC_MIX_NAME), "Pads");
        harness::sent_all();
        // Position 4 is just behind the last visible letter. The X goes into the fifth place and
        // seven blanks fill the rest of the message.
        put_caret(dlg, 4, 4);
        UiType(dlg, IDC_MIX_NAME, "X");
        EXPECT_EQ(hexs(harness::collect(1)), hexs({data_set(0, 0, name_bytes("PadsX       "))}))
            << "one message of all twelve bytes";
        EXPECT_EQ(block_name(), "PadsX       ");
        EXPECT_EQ(text(dlg, IDC_MIX_NAME), "PadsX");
    });
}

TEST_F(MixerName, ForbiddenCharactersBecomeAsterisksWithTheCaretKept)
{
    // In the last case the selection 1 to 3 covers "ad" of "Pads", so the colon leaves "P*s" with
    // the caret at 2. The accented letter is two bytes in UTF-8 but must give a single asterisk.
    const struct {
        const char* what;
        int sel_start, sel_end;
        const char* typed;
        const char* block;
        const char* shown;
        int caret;
    } cases[] = {
        {"a colon", 2, 2, ":", "Pa*ds       ", "Pa*ds", 3},
        {"an accented letter", 2, 2, "\xC3\xA9", "Pa*ds       ", "Pa*ds", 3},
        {"a tilde at the end", 4, 4, "~", "Pads*       ", "Pads*", 5},
        {"a colon over a selection", 1, 3, ":", "P*s         ", "P*s", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_block_name("Pads        ");
        in_mixer([&](HWND dlg) {
            // Comes after opening, so that just the typing is measured.
            harness::sent_all();
            put_caret(dlg, c.sel_start, c.sel_end);
            UiType(dlg, IDC_MIX_NAME, c.typed);
            EXPECT_EQ(hexs(harness::collect(1)), hexs({data_set(0, 0, name_bytes(c.block))}));
            EXPECT_EQ(block_name(), c.block);
            EXPECT_EQ(text(dlg, IDC_MIX_NAME), c.shown);
            // Replacing the text of an edit field moves its caret to the start, so the mixer has
            // to put it back after showing the asterisk.
            Sel s = selection(dlg);
            EXPECT_EQ(s.start, c.caret) << "the caret stays after the typed character";
            EXPECT_EQ(s.end, c.caret);
        });
    }
}

TEST_F(MixerName, AllowedCharactersPassUnchanged)
{
    // An all-blank name shows as an empty field, which leaves room for the twelve characters typed
    // below.
    set_block_name("            ");
    in_mixer([](HWND dlg) {
        harness::sent_all();
        UiType(dlg, IDC_MIX_NAME, "aZ*+,-./09!#");
        std::vector<Bytes> got = harness::collect(12);
        // Guards the call to back() below. The last message is the one to compare, since earlier
        // ones carry a name that is only partly typed.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(harness::hex(got.back()),
                  harness::hex(data_set(0, 0, name_bytes("aZ*+,-./09!#"))));
        EXPECT_EQ(got.size(), 12u) << "one message per typed character";
        EXPECT_EQ(text(dlg, IDC_MIX_NAME), "aZ*+,-./09!#");
    });
}

TEST_F(MixerName, ATwelfthBlankIsSentButNotShown)
{
    set_block_name("Analog Pads ");
    in_mixer([](HWND dlg) {
        EXPECT_EQ(text(dlg, IDC_MIX_NAME), "Analog Pads");
        harness::sent_all();
        put_caret(dlg, 11, 11);
        // The twelfth byte was a blank already, so the block does not change, yet the message must
        // still go out.
        UiType(dlg, IDC_MIX_NAME, " ");
        EXPECT_EQ(hexs(harness::collect(1)), hexs({data_set(0, 0, name_bytes("Analog Pads "))}));
        EXPECT_EQ(block_name(), "Analog Pads ");
        EXPECT_EQ(text(dlg, IDC_MIX_NAME), "Analog Pads");
    });
}

TEST_F(MixerName, NoMoreThanTwelveCharactersFitTheName)
{
    in_mixer([](HWND dlg) {
        harness::sent_all();
        // The name is full and the caret stands at its end, so the letter must be refused and not
        // push another one out.
        put_caret(dlg, 12, 12);
        UiType(dlg, IDC_MIX_NAME, "X");
        EXPECT_EQ(text(dlg, IDC_MIX_NAME), "Analog Pad 1");
        EXPECT_EQ(block_name(), "Analog Pad 1");
    });
}

}  // namespace
