// lifecycle_test.cpp — opening and ending the mixer: from the menu, with Enter,
// Escape, "DONE" and the close box; the controls each synthesizer model shows.
#include "mixer_fixture.h"

using namespace mx;

namespace {

// Uses the fixture unchanged, so each test begins on JV880 with Mixer_entered at 0.
class MixerLife : public MixerTest {};

TEST_F(MixerLife, TheTemplateGivesCaptionAndControls)
{
    in_mixer([](HWND dlg) {
        EXPECT_EQ(title(dlg), "Patch   Mixer");
        EXPECT_EQ(text(dlg, IDC_MIX_DONE), "DONE");
        EXPECT_EQ(text(dlg, 101), "Re-Damper");
        EXPECT_EQ(text(dlg, 102), "Output Bus");
        // The captions repeat every six ids, so the eighth edit button, at index 7, is again
        // "TVF".
        const char* const edit[6] = {"TVA", "TVF", "Pitch", "LFOs", "Wave", "Expr"};
        for (int id = IDC_EDIT_FIRST; id <= IDC_EDIT_LAST; id++)
            EXPECT_EQ(text(dlg, id), edit[(id - IDC_EDIT_FIRST) % 6]) << id;
        // These ids are the scroll bars, level faders included.
        for (int id = 401; id <= 445; id++)
            EXPECT_NE(GetDlgItem(dlg, id), 0u) << id;
    });
}

TEST_F(MixerLife, EnterDoesNotEndTheMixerButDoneDoes)
{
    // Automatic closing is off because Escape would also give result 1 and hide a DONE button that
    // does nothing. The call returns only once the body's click has ended the dialog.
    INT_PTR r = in_mixer(
        [](HWND dlg) {
            UiKey(dlg, VK_RETURN);
            harness::settle();
            // Still the mixer's loop: its controls still work.
            harness::sent_all();
            // A click on tone 1's Tone Active must still send its one message, which it could not
            // do if Enter had closed the dialog.
            click(dlg, 655);
            EXPECT_EQ(harness::collect(1).size(), 1u);
            click(dlg, IDC_MIX_DONE);
        },
        false);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Mixer_entered, 1);
}

TEST_F(MixerLife, EscapeAndTheCloseBoxEndItWithResultOne)
{
    EXPECT_EQ(in_mixer([](HWND dlg) { UiKey(dlg, VK_ESCAPE); }, false), 1);
    // WM_CLOSE is posted, so the body returns first and the mixer's own loop then handles the
    // close.
    EXPECT_EQ(in_mixer([](HWND dlg) { PostMessage(dlg, WM_CLOSE, 0, 0); }, false), 1);
    // DialogBox disables its owner while it runs, so this also shows that the dialog ended in the
    // regular way.
    EXPECT_TRUE(IsWindowEnabled(App_hwnd)) << "the main window is usable again";
}

// The menu command runs the mixer's own loop; a probe window posted behind the
// command acts inside it.
constexpr UINT WM_PROBE = WM_USER + 301;
// The window procedure can capture nothing, so it shares its state with the test through these two
// variables.
int Probe_runs = 0;
std::string Probe_title;

// A modal loop dispatches messages for the other windows of its thread too, which is how this
// procedure gets to run while the mixer is open. It looks for the mixer by title, tries again by
// posting to itself, and presses Escape once it has found it.
LRESULT probe_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PROBE) {
        Probe_runs++;
        // The active window may be none or still the main window; the parent of the focused
        // control is then taken as the candidate.
        HWND dlg = GetActiveWindow();
        if (dlg == 0 || dlg == App_hwnd)
            dlg = GetParent(GetFocus());
        char buf[64] = {0};
        GetWindowText(dlg, buf, sizeof buf);
        Probe_title = buf;
        // The retries stop at the fiftieth run, so if the mixer never appears the test's wait runs
        // out and reports the last title seen.
        if (Probe_title == "Patch   Mixer")
            UiKey(dlg, VK_ESCAPE);
        else if (Probe_runs < 50)
            PostMessage(hwnd, WM_PROBE, 0, 0);  // not open yet
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(MixerLife, MenuCommandOpensItAndArmsThePatchLossQuestion)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = probe_wndproc;
    wc.hInstance = AppHInstance;
    wc.lpszClassName = "MixerProbe";
    RegisterClass(&wc);
    HWND probe =
        CreateWindow("MixerProbe", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, AppHInstance, nullptr);
    ASSERT_NE(probe, 0u);

    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_MIXER));
    PostMessage(probe, WM_PROBE, 0, 0);
    ASSERT_TRUE(harness::pump_until([] { return Probe_title == "Patch   Mixer"; }, 5000))
        << "last window seen: " << Probe_title;
    // The title is recorded before Escape is pressed, so a matching title does not yet mean the
    // mixer has closed. The main window being enabled again does.
    harness::pump_until([] { return IsWindowEnabled(App_hwnd) != 0; }, 2000);
    EXPECT_EQ(Mixer_entered, 1);

    // Read Patch now asks first; Cancel leaves everything as it was.
    harness::take_prompts();
    // The answer must be set up before the command is posted, since the question is asked while
    // the command is being handled.
    harness::answer_boxes(IDCANCEL);
    PostMessage(App_hwnd, WM_COMMAND, IDM_READ, 0);
    ASSERT_TRUE(harness::pump_until([] { return !harness::prompts().empty(); }, 2000));
    std::vector<harness::Prompt> p = harness::take_prompts();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].caption, "Possible Patch Loss");
    EXPECT_EQ(p[0].text, "This will overwrite the current patch");
    // Cancel must leave the flag set, so that the patch is still guarded at the next read.
    EXPECT_EQ(Mixer_entered, 1);
    DestroyWindow(probe);
}

// ------------------------------------------------------------ synthesizer models
struct Model {
    short type;
    bool redamper;  // label 101 and check boxes 667..670
    bool outbus;    // label 102 and radio buttons 675..682
};

TEST_F(MixerLife, EachModelShowsOnlyItsControls)
{
    const Model models[] = {
        {JV80, false, false}, {JV880, false, true}, {JV90, true, true}, {JV1000, true, true}};
    for (const Model& m : models) {
        SCOPED_TRACE(m.type);
        // Set before opening, because each model is checked on a freshly opened mixer.
        JVType = m.type;
        in_mixer([&](HWND dlg) {
            // A control the model lacks must still exist in the dialog, but be both hidden and
            // disabled. IsWindowVisible also looks at the parent, so the dialog itself has to be
            // on screen.
            auto shown = [&](int id, bool want) {
                HWND h = GetDlgItem(dlg, id);
                ASSERT_NE(h, 0u) << id;
                EXPECT_EQ(IsWindowVisible(h) != 0, want) << "control " << id;
                EXPECT_EQ(IsWindowEnabled(h) != 0, want) << "control " << id;
            };
            shown(101, m.redamper);
            for (int id = 667; id <= 670; id++)
                shown(id, m.redamper);
            shown(102, m.outbus);
            for (int id = 675; id <= 682; id++)
                shown(id, m.outbus);
            // Their neighbours stay.
            for (int id : {655, 659, 663, 671, 406, 410, 401, 720, 721})
                shown(id, true);
        });
    }
}

}  // namespace
