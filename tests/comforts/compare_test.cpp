// compare_test.cpp — comparing with the original patch, copying a tone, the test note.
#include "comfort_fixture.h"

#include <cstdio>
#include <fstream>

namespace cf {
namespace {

// Drives the running program through its windows, then compares the MIDI bytes captured and what
// the controls show. The tests cover switching between the edited and the original patch, copying
// a tone, reading a patch file and holding the test note. Mixer steps run in a lambda inside its
// modal loop, opened by in_mixer. Reading the captured messages or box texts also empties them, so
// a bare sent(), boxes() or shorts() clears what earlier steps left behind.
TEST_F(ComfortTest, CompareSendsTheOtherWholePatchEachWayAndRefusesEditsMeanwhile)
{
    in_mixer([&](HWND m) {
        ASSERT_TRUE(UiScroll(m, IDC_MIX_REVERB_LEVEL, SB_LINEDOWN, 0));  // 100 -> 101
        harness::settle();
        // This copy, with the reverb level at 101, is what the second Ctrl+K has to send back.
        std::vector<Bytes> edited = whole_patch();
        sent();

        ctrl(m, 'K');
        std::vector<Bytes> got = harness::collect(5);
        // Comparing swaps the program's own buffers too: byte 14 is back at 100, so whole_patch()
        // on the next line already gives the original.
        EXPECT_EQ(Voice_common_buffer[14], 100);
        EXPECT_EQ(got, whole_patch()) << hex_lines(got);
        EXPECT_EQ(harness::text(m, IDC_MIX_REVERB_LEVEL + 100), "100");
        EXPECT_EQ(harness::thumb(m, IDC_MIX_REVERB_LEVEL), 100);
        boxes();

        struct Refused {
            const char* what;
            std::function<void()> act;
        };
        // The refused acts come from different places: a click, a bar, the history and a second
        // window. The loop wants one message box and no MIDI from each.
        const Refused refused[] = {
            {"a check box", [&] { EXPECT_TRUE(UiClick(m, IDC_MIX_TONE_ACTIVE)); }},
            {"a bar", [&] { EXPECT_TRUE(UiScroll(m, IDC_MIX_REVERB_LEVEL, SB_LINEDOWN, 0)); }},
            {"undo", [&] { ctrl(m, 'Z'); }},
            {"an editor's bar",
             [&] {
                 HWND tvf = open_editor(m, 1, ED_TVF);
                 EXPECT_TRUE(UiScroll(tvf, 104, SB_LINEUP, 0));
             }},
        };
        for (const Refused& r : refused) {
            SCOPED_TRACE(r.what);
            r.act();
            harness::settle();
            EXPECT_EQ(boxes(), std::vector<std::string>{Compare_refusal});
            EXPECT_TRUE(sent().empty());
        }
        EXPECT_TRUE(harness::checked(m, IDC_MIX_TONE_ACTIVE)) << "the box shows the byte again";
        EXPECT_EQ(tone_mem(1)[3], 1);
        EXPECT_EQ(tone_mem(1)[74], 127);

        ctrl(m, 'K');
        got = harness::collect(5);
        EXPECT_EQ(got, edited) << hex_lines(got);
        EXPECT_EQ(harness::text(m, IDC_MIX_REVERB_LEVEL + 100), "101");
        // Edits are on again.
        ASSERT_TRUE(UiScroll(m, IDC_MIX_REVERB_LEVEL, SB_LINEDOWN, 0));
        harness::settle();
        // 101 + 1 gives 102, so the edit went onto the edited patch; on the original it would have
        // given 101.
        EXPECT_EQ(Voice_common_buffer[14], 102);
        EXPECT_TRUE(boxes().empty());
    });
}

// Both cases use the tone 1 and tone 3 bytes saved at the top. That works because each leaves tone
// 3 as it found it: the cancelled copy writes nothing and the confirmed one is undone.
TEST_F(ComfortTest, CopyToneAsksCopiesSendsTheBlockAndIsOneUndoStep)
{
    tone_mem(1)[74] = 50;  // tone 1 differs from tone 3 in its cutoff and its switch
    Bytes tone1(tone_mem(1), tone_mem(1) + TONE_SIZE);
    Bytes tone3(tone_mem(3), tone_mem(3) + TONE_SIZE);
    struct Case {
        const char* what;
        int confirm;  // the answer to the question
        bool copied;
    };
    const Case cases[] = {{"cancelled", IDCANCEL, false}, {"confirmed", IDOK, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in_mixer([&](HWND m) {
            HWND tvf3 = open_editor(m, 3, ED_TVF);
            sent();
            boxes();
            std::string title;
            int tries = 0;
            // Acts in the dialog once it is up (the post may come first).
            std::function<void()> choose = [&] {
                HWND d = GetActiveWindow();
                if (harness::title(d) != "Copy Tone" && ++tries < 10000) {
                    // probe_proc empties Posted before calling it, so a retry has to store the
                    // function again. The 10000th try goes on regardless, so a dialog that never
                    // opened gives a wrong title, not an endless loop.
                    Posted = choose;
                    PostMessage(m, WM_RUN_POSTED, 0, 0);
                    return;
                }
                title = harness::title(d);
                EXPECT_TRUE(UiClick(d, IDC_COPY_TO * 10 + 3));
                EXPECT_TRUE(UiClick(d, IDOK));
            };
            // Copy Tone runs its own modal loop, so its buttons have to be pressed from a message
            // posted before the click. The answer to the question box is set up early for the same
            // reason.
            Posted = choose;
            harness::answer_boxes(c.confirm);
            PostMessage(m, WM_RUN_POSTED, 0, 0);
            ASSERT_TRUE(UiClick(m, IDC_MIX_COPY_TONE));
            harness::settle();
            EXPECT_EQ(title, "Copy Tone");
            EXPECT_EQ(boxes(), std::vector<std::string>{"Copy tone 1 over tone 3?"});
            if (!c.copied) {
                EXPECT_TRUE(sent().empty());
                EXPECT_EQ(Bytes(tone_mem(3), tone_mem(3) + TONE_SIZE), tone3);
                return;
            }
            // Tone t sits at block 7 + t, so tone 3 is block 10, and its bytes go out as one data
            // set from offset 0.
            EXPECT_EQ(sent(), std::vector<Bytes>{data_set(10, 0, tone1)});
            EXPECT_TRUE(harness::checked(m, IDC_MIX_TONE_ACTIVE + 2));
            // The editor was open on tone 3 before the copy, so this shows that open windows are
            // refreshed.
            EXPECT_EQ(harness::text(tvf3, 105), "50");
            EXPECT_EQ(menu_text(IDM_UNDO), "U&ndo Mixer\tCtrl+Z");

            ctrl(m, 'Z');
            EXPECT_EQ(sent(), std::vector<Bytes>{data_set(10, 0, tone3)});
            EXPECT_FALSE(harness::checked(m, IDC_MIX_TONE_ACTIVE + 2));
            EXPECT_EQ(harness::text(tvf3, 105), "127");
        });
    }
}

TEST_F(ComfortTest, AReadIsOneStepAndBecomesTheOriginalACancelledOneDoesNot)
{
    harness::answer({1, std::string(KESTRO_FIXTURES) + "/pattern_553.syx", nullptr});
    PostMessage(App_hwnd, WM_COMMAND, IDM_READ, 0);
    std::vector<std::string> seen;
    ASSERT_TRUE(harness::pump_until([&] {
        for (const std::string& t : harness::take_box_texts())
            seen.push_back(t);
        return !seen.empty();
    }));
    EXPECT_EQ(seen, std::vector<std::string>{"Patch file read and copied into JV"});
    harness::settle();
    std::vector<Bytes> read = whole_patch();
    EXPECT_NE(Voice_common_buffer[0], 'A') << "the file's patch is in";
    EXPECT_EQ(menu_text(IDM_UNDO), "U&ndo Read Patch\tCtrl+Z");

    // Edited, then a Read that is cancelled at its file dialog.
    in_mixer([&](HWND m) { EXPECT_TRUE(UiScroll(m, IDC_MIX_REVERB_LEVEL, SB_LINEDOWN, 0)); });
    harness::answer_boxes(IDOK);  // "This will overwrite the current patch"
    harness::answer({0, "", nullptr});
    PostMessage(App_hwnd, WM_COMMAND, IDM_READ, 0);
    // Two prompts mean the Read passed the overwrite question and reached the file dialog, where
    // the 0 answer cancels it.
    ASSERT_TRUE(harness::pump_until([] { return harness::prompts().size() >= 2; }));
    harness::settle();
    harness::take_prompts();
    std::vector<Bytes> edited = whole_patch();
    EXPECT_NE(edited, read);
    EXPECT_EQ(menu_text(IDM_UNDO), "U&ndo Mixer\tCtrl+Z");
    harness::sent_all();

    // The original is still the patch read.
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_COMPARE));
    std::vector<Bytes> got = harness::collect(5);
    // Had the cancelled Read replaced the original, the edited patch would come out here.
    EXPECT_EQ(got, read) << hex_lines(got);
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_COMPARE));
    got = harness::collect(5);
    EXPECT_EQ(got, edited) << hex_lines(got);
}

// The short messages sent since the last call.
std::vector<Bytes> shorts()
{
    harness::settle();
    std::vector<Bytes> out;
    for (const CAPTURED_MSG& m : harness::sent_all())
        if (!m.is_long)
            out.push_back(m.bytes);
    return out;
}

TEST_F(ComfortTest, TheTestNoteSoundsWhilePlayOrCtrlTIsHeld)
{
    // Note on and note off for channel 1, key 60, velocity 100; the off carries release velocity
    // 0x40.
    const Bytes on = {0x90, 60, 100}, off = {0x80, 60, 0x40};
    in_mixer([&](HWND m) {
        HWND tva = open_editor(m, 1, ED_TVA);
        shorts();
        struct Step {
            const char* what;
            std::function<void()> act;
            std::vector<Bytes> sent;
        };
        // The order matters: each hold is released before the next begins. Repeats of a held key
        // send nothing, so one press gives one note on, while the closing tap gives on and off
        // together.
        const Step steps[] = {
            {"mixer Play down", [&] { EXPECT_TRUE(UiPress(m, IDC_MIX_PLAY, TRUE)); }, {on}},
            {"mixer Play up", [&] { EXPECT_TRUE(UiPress(m, IDC_MIX_PLAY, FALSE)); }, {off}},
            {"editor Play down", [&] { EXPECT_TRUE(UiPress(tva, IDC_PLAY, TRUE)); }, {on}},
            {"editor Play up", [&] { EXPECT_TRUE(UiPress(tva, IDC_PLAY, FALSE)); }, {off}},
            {"Ctrl+T down in the mixer", [&] { ctrl(m, 'T', UIKEY_DOWN); }, {on}},
            {"Ctrl+T repeats",
             [&] {
                 ctrl(m, 'T', UIKEY_REPEAT);
                 ctrl(m, 'T', UIKEY_REPEAT);
             },
             {}},
            {"Ctrl+T up", [&] { ctrl(m, 'T', UIKEY_UP); }, {off}},
            {"Ctrl+T in an editor", [&] { ctrl(tva, 'T', UIKEY_TAP); }, {on, off}},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            s.act();
            std::vector<Bytes> got = shorts();
            EXPECT_EQ(got, s.sent) << hex_lines(got);
        }
    });
}

TEST_F(ComfortTest, TheTestNoteTakesItsKeysFromTheConfigurationFile)
{
    // szAppDir is a global of the program, so the old folder is kept and put back at the end for
    // the tests that follow.
    char saved[APP_DIR_SIZE];
    snprintf(saved, sizeof saved, "%s", szAppDir);
    std::string dir = harness::temp_dir();
    snprintf(szAppDir, APP_DIR_SIZE, "%s", dir.c_str());
    struct Case {
        const char* file;
        Bytes on, off;
    };
    // Channels count from 1 in the file and from 0 in the status byte: 3 gives 0x90 + 2 = 0x92. A
    // key missing from the file takes its default, so the second case plays at velocity 100. Note
    // 0 is valid but velocity 0 is not, and 5x is refused whole, not read as 5.
    const Case cases[] = {
        {"TestNote 72\r\nTestVelocity 90\r\nTestChannel 3\r\n", {0x92, 72, 90}, {0x82, 72, 0x40}},
        {"TestChannel 16\r\nTestNote 0\r\n", {0x9F, 0, 100}, {0x8F, 0, 0x40}},
        // Out of range or not a number: the defaults.
        {"TestNote 128\r\nTestVelocity 0\r\nTestChannel 17\r\n", {0x90, 60, 100}, {0x80, 60, 0x40}},
        {"TestNote high\r\nTestVelocity 5x\r\n", {0x90, 60, 100}, {0x80, 60, 0x40}},
        {"", {0x90, 60, 100}, {0x80, 60, 0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        {
            // The inner braces close the stream, so the text is written out before the mixer
            // opens; trunc drops the previous case's lines.
            std::ofstream f(dir + "/KESTRO.CFG", std::ios::binary | std::ios::trunc);
            f << c.file;
        }
        in_mixer([&](HWND m) {
            shorts();
            EXPECT_TRUE(UiPress(m, IDC_MIX_PLAY, TRUE));
            EXPECT_EQ(shorts(), std::vector<Bytes>{c.on});
            EXPECT_TRUE(UiPress(m, IDC_MIX_PLAY, FALSE));
            EXPECT_EQ(shorts(), std::vector<Bytes>{c.off});
        });
    }
    std::remove((dir + "/KESTRO.CFG").c_str());
    snprintf(szAppDir, APP_DIR_SIZE, "%s", saved);
}

}  // namespace
}  // namespace cf
