// undo_test.cpp — undo and redo through the keys and the menu: exact data sets, and
// what every open window shows afterwards.
#include "comfort_fixture.h"

#include "editors/jvtva.h"
#include "editors/jvtvf.h"

namespace cf {
namespace {

// Edits a patch in the mixer and the tone editors, takes the edits back and brings them back
// through Ctrl+Z, Ctrl+Y or the menu commands, and compares the data sets sent with exact expected
// ones. The windows, the patch memory and the texts of the two menu items are checked where a case
// concerns them. All windows share one history, so a key pressed in one window can undo an edit
// made in another. Two tables are walked along a single history, where a row starts from the state
// the row above left; the gesture and name cases reset patch and history first. Calling sent()
// empties the record, so it is called once before a step to drop what the setup sent.
struct UndoCase {
    const char* what;
    int window;  // 0 mixer, 1 the TVF editor, 2 the TVA editor: where the key is pressed
    int key;     // 'Z' or 'Y'
    Bytes sent;  // the one data set it sends, empty for none
    std::function<void(HWND, HWND, HWND)> shows;
    const char* undo_item;
    const char* redo_item;
};

// Three edits go in as mixer, tone 2, tone 1, and come out in the reverse order. The window that
// gets the key is deliberately not the one that made the edit, except in the row that has nothing
// left to undo, so the order must come from the shared history and not from the focus.
TEST_F(ComfortTest, UndoAndRedoAcrossTheMixerAndTwoEditors)
{
    in_mixer([&](HWND m) {
        ASSERT_TRUE(UiScroll(m, IDC_MIX_REVERB_LEVEL, SB_LINEDOWN, 0));  // 100 -> 101
        HWND tvf = open_editor(m, 2, ED_TVF);
        ASSERT_TRUE(UiScroll(tvf, 104, SB_PAGEUP, 0));  // cutoff 127 -> 117
        HWND tva = open_editor(m, 1, ED_TVA);
        ASSERT_TRUE(UiClick(tva, IDC_TVA_HOLD));  // delay mode 0 -> 1
        harness::settle();
        // Drops the data sets of the three setup edits; otherwise they would be counted with the
        // first undo.
        sent();
        EXPECT_EQ(menu_text(IDM_UNDO), "U&ndo Tone 1, TVA Editor\tCtrl+Z");
        // A fresh edit leaves nothing to redo, so the item is gray until the first undo.
        EXPECT_TRUE(menu_grayed(IDM_REDO));

        // The order of the rows matters: three undos empty the history, a fourth finds nothing,
        // and three redos refill it. The first argument of data_set tells the target: 0 for the
        // patch's common part, 8 for tone 1, 9 for tone 2.
        const UndoCase cases[] = {
            {"undo the button", 1, 'Z', data_set(8, 97, {0}),
             [](HWND, HWND, HWND a) {
                 EXPECT_TRUE(harness::checked(a, IDC_TVA_NORMAL));
                 EXPECT_FALSE(harness::checked(a, IDC_TVA_HOLD));
             },
             "U&ndo Tone 2, TVF Editor\tCtrl+Z", "&Redo Tone 1, TVA Editor\tCtrl+Y"},
            {"undo the editor's bar", 0, 'Z', data_set(9, 74, {127}),
             [](HWND, HWND f, HWND) {
                 // In the editor the number beside a bar has the bar's id plus 1, here 105 for bar
                 // 104; in the mixer it is the bar's id plus 100.
                 EXPECT_EQ(harness::text(f, 105), "127");
                 EXPECT_EQ(harness::thumb(f, 104), 127);
             },
             "U&ndo Mixer\tCtrl+Z", "&Redo Tone 2, TVF Editor\tCtrl+Y"},
            {"undo the mixer's bar", 2, 'Z', data_set(0, 14, {100}),
             [](HWND mx, HWND, HWND) {
                 EXPECT_EQ(harness::text(mx, IDC_MIX_REVERB_LEVEL + 100), "100");
                 EXPECT_EQ(harness::thumb(mx, IDC_MIX_REVERB_LEVEL), 100);
             },
             "U&ndo\tCtrl+Z", "&Redo Mixer\tCtrl+Y"},
            {"nothing left to undo",
             0,
             'Z',
             {},
             [](HWND, HWND, HWND) {},
             "U&ndo\tCtrl+Z",
             "&Redo Mixer\tCtrl+Y"},
            {"redo the mixer's bar", 1, 'Y', data_set(0, 14, {101}),
             [](HWND mx, HWND, HWND) {
                 EXPECT_EQ(harness::text(mx, IDC_MIX_REVERB_LEVEL + 100), "101");
                 EXPECT_EQ(harness::thumb(mx, IDC_MIX_REVERB_LEVEL), 101);
             },
             "U&ndo Mixer\tCtrl+Z", "&Redo Tone 2, TVF Editor\tCtrl+Y"},
            {"redo the editor's bar", 0, 'Y', data_set(9, 74, {117}),
             [](HWND, HWND f, HWND) {
                 EXPECT_EQ(harness::text(f, 105), "117");
                 EXPECT_EQ(harness::thumb(f, 104), 117);
             },
             "U&ndo Tone 2, TVF Editor\tCtrl+Z", "&Redo Tone 1, TVA Editor\tCtrl+Y"},
            {"redo the button", 2, 'Y', data_set(8, 97, {1}),
             [](HWND, HWND, HWND a) { EXPECT_TRUE(harness::checked(a, IDC_TVA_HOLD)); },
             "U&ndo Tone 1, TVA Editor\tCtrl+Z", "&Redo\tCtrl+Y"},
        };
        for (const UndoCase& c : cases) {
            SCOPED_TRACE(c.what);
            HWND w = c.window == 0 ? m : c.window == 1 ? tvf : tva;
            ctrl(w, c.key);
            std::vector<Bytes> got = sent();
            std::vector<Bytes> want;
            // An empty entry leaves want empty, so the step must send nothing at all, not an empty
            // data set.
            if (!c.sent.empty())
                want.push_back(c.sent);
            EXPECT_EQ(got, want) << hex_lines(got);
            c.shows(m, tvf, tva);
            EXPECT_EQ(menu_text(IDM_UNDO), c.undo_item);
            EXPECT_EQ(menu_text(IDM_REDO), c.redo_item);
        }
    });
    // With the mixer closed the menu items act.
    EXPECT_FALSE(menu_grayed(IDM_UNDO));
    // The last row redid the tone 1 button, so that is the step undone here: offset 97 of tone 1
    // goes from 1 back to 0, although the window that made the edit is closed.
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
    harness::settle();
    EXPECT_EQ(sent(), std::vector<Bytes>{data_set(8, 97, {0})});
    EXPECT_EQ(tone_mem(1)[97], 0);
    // ... and so do the keys they show.
    ctrl(App_hwnd, 'Y');
    EXPECT_EQ(sent(), std::vector<Bytes>{data_set(8, 97, {1})});
}

// Takes the wording from the library itself, so the expected box texts stay equal to what
// midiOutGetErrorText gives.
std::string driver_text(MMRESULT err)
{
    char text[MAXERRORLENGTH] = "";
    midiOutGetErrorText(err, text, sizeof text);
    return text;
}

const char* const Not_got =
    "The JV did not get this step; the windows show it, the instrument does not.";

// A step whose data set the output refused, or the driver lost on the way to
// the wire (its port gone), is undone or redone in the windows all the same,
// and the user is told the instrument did not get it.
TEST_F(ComfortTest, AStepTheOutputRefusedIsSaidNotToHaveReachedTheJV)
{
    // The refused call picks how far the data set gets before it fails. The boxes are listed in
    // the order they must appear: the driver's error first, then the note about the instrument.
    struct Case {
        const char* what;
        int key;
        CAPTURE_CALL refused;  // CAP_CALL_COUNT: nothing refused
        MMRESULT err;
        std::vector<std::string> boxes;
        const char* shows;  // the mixer's reverb level afterwards
        const char* undo_item;
        const char* redo_item;
    };
    // The rows alternate undo and redo of one edit, so a failed step must still move the history.
    // For example, the refused undo leaves 100 in the window and a step to redo, which the second
    // row needs to get back to 101.
    const Case cases[] = {
        {"undo, refused at the hand-over",
         'Z',
         CAP_OUT_LONGMSG,
         MIDIERR_NOTREADY,
         {"jv_send():  midiOutLongMsg() error - " + driver_text(MIDIERR_NOTREADY), Not_got},
         "100",
         "U&ndo\tCtrl+Z",
         "&Redo Mixer\tCtrl+Y"},
        {"redo, refused when prepared",
         'Y',
         CAP_OUT_PREPARE,
         MMSYSERR_NOMEM,
         {"jv_send():  midiOutPrepareHeader() error - " + driver_text(MMSYSERR_NOMEM), Not_got},
         "101",
         "U&ndo Mixer\tCtrl+Z",
         "&Redo\tCtrl+Y"},
        {"undo, lost on the wire",
         'Z',
         CAP_OUT_TRANSMIT,
         MIDIERR_NODEVICE,
         {"jv_send():  midiOutLongMsg() error - " + driver_text(MIDIERR_NODEVICE), Not_got},
         "100",
         "U&ndo\tCtrl+Z",
         "&Redo Mixer\tCtrl+Y"},
        {"redo, sent", 'Y', CAP_CALL_COUNT, 0, {}, "101", "U&ndo Mixer\tCtrl+Z", "&Redo\tCtrl+Y"},
    };
    in_mixer([&](HWND m) {
        ASSERT_TRUE(UiScroll(m, IDC_MIX_REVERB_LEVEL, SB_LINEDOWN, 0));  // 100 -> 101
        harness::settle();
        sent();
        // Empties the box record, so the first row sees just its own boxes.
        harness::take_box_texts();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Armed anew for a row that needs it. The last row arms nothing and expects a plain
            // send, so a refusal must not outlast its own row.
            if (c.refused != CAP_CALL_COUNT)
                CaptureRefuse(c.refused, c.err);
            ctrl(m, c.key);
            const std::vector<Bytes> got = sent();
            // A refusal at prepare or hand-over stops the data set before it is recorded. One lost
            // on the wire was already handed over, so it still counts as sent, as in the row
            // without a refusal.
            if (c.refused == CAP_OUT_LONGMSG || c.refused == CAP_OUT_PREPARE)
                EXPECT_TRUE(got.empty()) << hex_lines(got);
            else
                EXPECT_EQ(got.size(), 1u) << hex_lines(got);
            EXPECT_EQ(harness::take_box_texts(), c.boxes);
            EXPECT_EQ(harness::text(m, IDC_MIX_REVERB_LEVEL + 100), c.shows);
            EXPECT_EQ(menu_text(IDM_UNDO), c.undo_item);
            EXPECT_EQ(menu_text(IDM_REDO), c.redo_item);
        }
    });
}

// The pair of values shows where a step ends. Two clicks leave 52 and one undo gives 51, while a
// held key leaves 53 and one undo goes straight back to 50. An after of -1 means that the exact
// value is not checked.
struct StepCase {
    const char* what;
    std::function<void(HWND)> act;  // on the TVF editor of tone 1
    int after;                      // the attack time the act leaves
    int after_undo;                 // ... and one undo
};

TEST_F(ComfortTest, ADragAHeldKeyAndAWheelNotchAreOneStepEach)
{
    // Sends a bare scroll message to bar 118, so that a case can decide itself when SB_ENDSCROLL
    // comes.
    auto message = [](HWND d, int code, int pos = 0) {
        SendMessage(d, WM_HSCROLL, MAKELONG(code, pos), (LPARAM)GetDlgItem(d, 118));
    };
    const StepCase cases[] = {
        {"a drag", [](HWND d) { EXPECT_TRUE(UiScroll(d, 118, SB_THUMBTRACK, 90)); }, 90, 50},
        {"a held key",
         [&](HWND d) {
             for (int i = 0; i < 3; i++)
                 message(d, SB_LINEDOWN);
             // The end message closes the step: the three line messages before it, 50 to 53,
             // belong together because none of them was followed by an end.
             message(d, SB_ENDSCROLL);
         },
         53, 50},
        {"two clicks",
         [](HWND d) {
             EXPECT_TRUE(UiScroll(d, 118, SB_LINEDOWN, 0));
             EXPECT_TRUE(UiScroll(d, 118, SB_LINEDOWN, 0));
         },
         52, 51},
        {"a wheel notch",
         [](HWND d) {
             RECT r;
             HWND bar = GetDlgItem(d, 118);
             GetClientRect(bar, &r);
             EXPECT_TRUE(UiMouse(bar, WM_MOUSEWHEEL, r.right / 2, r.bottom / 2));
         },
         -1, 50},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset_default_patch();
        history_reset();
        // Written straight into the patch memory, after the history reset and before the editor
        // opens, so 50 is the starting value and not itself a step.
        tone_mem(1)[84] = 50;
        in_mixer([&](HWND m) {
            HWND tvf = open_editor(m, 1, ED_TVF);
            c.act(tvf);
            harness::settle();
            if (c.after >= 0) {
                EXPECT_EQ(tone_mem(1)[84], c.after);
            }
            // Guards the wheel case above all: had the act changed nothing, the undo below would
            // prove nothing.
            EXPECT_NE(tone_mem(1)[84], 50);
            sent();
            ctrl(tvf, 'Z');
            // Exactly one data set may go out, whatever number of messages made up the gesture.
            EXPECT_EQ(sent(), std::vector<Bytes>{data_set(8, 84, {(uint8_t)c.after_undo})});
            EXPECT_EQ(harness::thumb(tvf, 118), c.after_undo);
            EXPECT_EQ(harness::text(tvf, 119), std::to_string(c.after_undo));
        });
    }
}

TEST_F(ComfortTest, ATypedNameIsOneStepEndedByEnterOrByLeavingTheField)
{
    const char* enders[] = {"enter", "leaving"};
    for (const char* how : enders) {
        SCOPED_TRACE(how);
        reset_default_patch();
        history_reset();
        in_mixer([&](HWND m) {
            // Selects the whole old name, so the typed text replaces it instead of being inserted.
            SendDlgItemMessage(m, IDC_MIX_NAME, EM_SETSEL, 0, -1);
            ASSERT_TRUE(UiType(m, IDC_MIX_NAME, "Bells"));
            if (std::string(how) == "enter") {
                UiKey(m, VK_RETURN);
            } else {
                // Moving a bar leaves the name field, and also adds a second step, 100 to 101, on
                // top of the name.
                ASSERT_TRUE(UiScroll(m, IDC_MIX_REVERB_LEVEL, SB_LINEDOWN, 0));
            }
            harness::settle();
            EXPECT_EQ(harness::text(m, IDC_MIX_NAME), "Bells");
            sent();
            // In this variant the bar's step is the newer one and has to be undone before the name
            // can be reached.
            if (std::string(how) == "leaving") {
                SetFocus(GetDlgItem(m, IDC_MIX_NAME));
                ctrl(m, 'Z');  // the reverb level first
                EXPECT_EQ(sent(), std::vector<Bytes>{data_set(0, 14, {100})});
            }
            EXPECT_EQ(menu_text(IDM_UNDO), "U&ndo Mixer\tCtrl+Z");
            // Ctrl+Z in the name field is this undo, not the field's own.
            SetFocus(GetDlgItem(m, IDC_MIX_NAME));
            ctrl(m, 'Z');
            const char* name = "Analog Pad 1";
            // The name goes out as one data set of 12 characters from offset 0, without the
            // terminating zero; "Analog Pad 1" fills it exactly.
            EXPECT_EQ(sent(), std::vector<Bytes>{data_set(0, 0, Bytes(name, name + 12))});
            EXPECT_EQ(harness::text(m, IDC_MIX_NAME), "Analog Pad 1");
            // If letters had been recorded one by one, there would be further steps here and
            // something would be sent.
            ctrl(m, 'Z');
            EXPECT_TRUE(sent().empty()) << "the name was one step";
        });
    }
}

TEST_F(ComfortTest, AGetIsOneStepAndItsUndoSendsThePatchBeforeIt)
{
    attach_sim();
    load_sim(3);
    tone_mem(2)[74] = 50;  // an edited patch before the Get
    std::vector<Bytes> before = whole_patch();
    // Posted, not sent, so the command runs inside the message pump below, which also gathers its
    // boxes.
    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    std::vector<std::string> seen;
    ASSERT_TRUE(harness::pump_until(
        [&] {
            // Taking the texts empties the record, so they are gathered in seen across the polls
            // and can be printed if the wait runs out.
            for (const std::string& t : harness::take_box_texts())
                seen.push_back(t);
            return std::find(seen.begin(), seen.end(), "Patch received from JV") != seen.end();
        },
        5000))
        << ::testing::PrintToString(seen) << " state " << Voice_state;
    harness::settle();
    std::vector<Bytes> fetched = whole_patch();
    // The fetched patch must differ from the edited one, or undo and redo could not be told apart.
    ASSERT_NE(fetched, before);
    EXPECT_EQ(menu_text(IDM_UNDO), "U&ndo Get Patch\tCtrl+Z");
    // Clears the traffic of the Get itself, so that the next five data sets collected are those of
    // the undo.
    harness::sent_all();

    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
    std::vector<Bytes> got = harness::collect(5);
    EXPECT_EQ(got, before) << hex_lines(got);
    EXPECT_EQ(whole_patch(), before);
    EXPECT_EQ(menu_text(IDM_REDO), "&Redo Get Patch\tCtrl+Y");

    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_REDO));
    got = harness::collect(5);
    EXPECT_EQ(got, fetched) << hex_lines(got);
}

}  // namespace
}  // namespace cf
