// dialogs_test.cpp — the configuration, unit-number and About dialogs, opened
// from the menu and driven by clicks and keys: what they change at once, what
// Cancel puts back, what they write to KESTRO.CFG, and the wave-name chooser.
#include <algorithm>

#include "config/cfg_cases.h"
#include "config/dialog_fixture.h"
#include "config/jvconfig.h"
#include "config/selunit.h"
#include "jv/jvsysex.h"
#include "platform/commdlg.h"

using namespace cfgtest;

namespace {

// in_dialog() finds a dialog by comparing its whole caption, so the double spaces here count. A
// caption that matches no window makes the driver give up after 500 looks, and no step runs.
const char* const CONFIG_CAPTION = "JV  Configuration  Options";
const char* const UNIT_CAPTION = "Unit Number Selection";
const char* const ABOUT_CAPTION = "About KESTRO";

// The click itself is an expectation: UiClick() returns false on a disabled control, so a step
// that reaches for one fails with its id. A test that wants the refusal calls UiClick() directly.
void click(HWND dlg, int id) { EXPECT_TRUE(UiClick(dlg, id)) << "control " << id; }
void press_escape(HWND dlg) { EXPECT_TRUE(UiKey(dlg, VK_ESCAPE)); }

using Names = std::vector<std::string>;

// Also the fixture of the unit-number and About tests. Answers queue up, so will_choose() must
// come before the click that opens the chooser, and several calls are used up in the order made.
class ConfigDialog : public DialogTest {
protected:
    // The file chooser will be answered with this path.
    static void will_choose(const std::string& path) { harness::answer({1, path, nullptr}); }
};

}  // namespace

// ------------------------------------------------------------ configuration

TEST_F(ConfigDialog, OpensShowingTheSettingsInUse)
{
    write_file(path("a.exp"), "A0\r\n");
    // Loads the file straight into the record in use, without the dialog, so the dialog has a name
    // to show on opening. The PCM card is left alone and must still read "None".
    ASSERT_EQ(read_waveform_file(0, path("a.exp").c_str(), &ExpWaveFile), 1);
    JVType = JV90;
    MIDIthru_active = 0;
    int ran = in_dialog(IDM_CONFIG, CONFIG_CAPTION, {[&](HWND d) {
                            // The model constants serve as the radio buttons' ids, so JVType can
                            // be compared with an id directly, and exactly one button of the range
                            // may be checked.
                            for (int id = IDC_CFG_JV80; id <= IDC_CFG_JV1000; id++)
                                EXPECT_EQ(checked(d, id), id == JV90) << id;
                            EXPECT_FALSE(checked(d, IDC_CFG_THRU));
                            EXPECT_EQ(text(d, IDC_CFG_EXPNAME), path("a.exp"));
                            EXPECT_EQ(text(d, IDC_CFG_PCMNAME), "None");
                            EXPECT_EQ(text(d, IDC_CFG_THRU), "Enable MIDI THRU");
                            EXPECT_EQ(text(d, IDC_CFG_UPDATE), "Update Configuration File");
                            EXPECT_TRUE(enabled(d, IDCANCEL));
                            click(d, IDOK);
                        }});
    // The expectations inside a step count only if the step ran. Without this check a dialog that
    // never opened would let them all go by untested.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(JVType, JV90);
    EXPECT_EQ(MIDIthru_active, 0);
}

TEST_F(ConfigDialog, CancelRestoresModelAndThruAndWritesNothing)
{
    // Both rounds run in one fixture, so the second starts from what the first cancel restored:
    // JV880 and THRU on. A failed restore in the first round therefore upsets the second as well.
    for (bool by_escape : {false, true}) {
        // The second step is there to fail. driver_proc() drops it when the dialog is already
        // gone, so it runs only if the cancel left the window open.
        in_dialog(IDM_CONFIG, CONFIG_CAPTION,
                  {[&](HWND d) {
                       click(d, IDC_CFG_JV80);
                       click(d, IDC_CFG_THRU);
                       // Both change at once, while the dialog is open.
                       EXPECT_EQ(JVType, JV80);
                       EXPECT_EQ(MIDIthru_active, 0);
                       if (by_escape)
                           press_escape(d);
                       else
                           click(d, IDCANCEL);
                   },
                   [&](HWND) { ADD_FAILURE() << "still open after cancelling"; }});
        EXPECT_FALSE(IsWindow(Dialog));
        EXPECT_EQ(JVType, JV880) << by_escape;
        EXPECT_EQ(MIDIthru_active, 1) << by_escape;
    }
    EXPECT_FALSE(file_exists(cfg_));
}

TEST_F(ConfigDialog, UpdateWritesTheFourKeysInOrderAndLeavesOnlyOK)
{
    // One of the four keys is already in the file and one key is foreign to this dialog, so the
    // write has to replace, keep and append in one go.
    write_file(cfg_, "UnitNumber 20\r\nEXPboard None\r\n");
    write_file(path("board.exp"), "Brass\r\nReeds\r\n");
    will_choose(path("board.exp"));
    int ran =
        in_dialog(IDM_CONFIG, CONFIG_CAPTION,
                  {[&](HWND d) {
                       click(d, IDC_CFG_JV1000);
                       click(d, IDC_CFG_THRU);
                       click(d, IDC_CFG_EXPBOARD);
                       EXPECT_EQ(text(d, IDC_CFG_EXPNAME), path("board.exp"));
                       click(d, IDC_CFG_UPDATE);
                       EXPECT_FALSE(enabled(d, IDCANCEL));
                       // EXPboard is rewritten on the line it already had and UnitNumber stays
                       // untouched; the three keys that were missing follow in the order MIDIthru,
                       // JVType, PCMcard.
                       EXPECT_EQ(read_file(cfg_), "UnitNumber 20\r\nEXPboard " + path("board.exp") +
                                                      "\r\nMIDIthru No\r\nJVType JV1000\r\n"
                                                      "PCMcard None\r\n");
                       // Staged, not yet in use.
                       EXPECT_EQ(WaveNames[1].name_cnt, 0);
                       // Escape comes last in this step so that the next one can tell whether the
                       // dialog survived it. Had it closed, the second step would be dropped and
                       // ran would be 1.
                       press_escape(d);
                   },
                   [&](HWND d) {
                       // Neither Escape, the close box nor the disabled Cancel
                       // ends it now.
                       EXPECT_FALSE(UiClick(d, IDCANCEL));
                       UiClose(d);
                       EXPECT_TRUE(IsWindow(d));
                       EXPECT_EQ(JVType, JV1000);
                       click(d, IDOK);
                   }});
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(JVType, JV1000);
    EXPECT_EQ(MIDIthru_active, 0);
    // OK is what moves the staged file into use: the name count was still 0 after Update, and only
    // now do the path and the two names appear.
    EXPECT_STREQ(ExpWaveFile.filepath, path("board.exp").c_str());
    EXPECT_EQ(names_of(WaveNames[1]), (Names{"Brass", "Reeds"}));
}

TEST_F(ConfigDialog, TheFourKeysGoToANewFileInThatOrder)
{
    in_dialog(IDM_CONFIG, CONFIG_CAPTION, {[&](HWND d) {
                  click(d, IDC_CFG_UPDATE);
                  click(d, IDOK);
              }});
    // With no earlier file there are no lines to reuse, so the full order shows. The values are
    // the ones the fixture's SetUp() put in place.
    EXPECT_EQ(read_file(cfg_), "MIDIthru Yes\r\nJVType JV880\r\nEXPboard None\r\nPCMcard None\r\n");
}

TEST_F(ConfigDialog, ASecondChoiceReplacesTheFirstWhichIsFreed)
{
    write_file(path("first.pcm"), "One\r\n");
    // This file ends its lines with a bare LF where the first uses CR LF; both must split into
    // clean names.
    write_file(path("second.pcm"), "Two A\nTwo B\n");
    // Counted before any wave file is loaded, so each buffer held later shows as one block above
    // this number.
    long blocks = GlobalBlockCount();
    will_choose(path("first.pcm"));
    will_choose(path("second.pcm"));
    in_dialog(IDM_CONFIG, CONFIG_CAPTION, {[&](HWND d) {
                  click(d, IDC_CFG_PCMCARD);
                  EXPECT_EQ(GlobalBlockCount(), blocks + 1);
                  click(d, IDC_CFG_PCMCARD);
                  // Still one above the start, not two: staging the second file has released the
                  // buffer of the first.
                  EXPECT_EQ(GlobalBlockCount(), blocks + 1);
                  EXPECT_EQ(text(d, IDC_CFG_PCMNAME), path("second.pcm"));
                  click(d, IDOK);
              }});
    // The staged buffer is not copied or freed by OK; the one block stays and now belongs to the
    // file in use.
    EXPECT_EQ(GlobalBlockCount(), blocks + 1);
    EXPECT_STREQ(PcmWaveFile.filepath, path("second.pcm").c_str());
    EXPECT_EQ(names_of(WaveNames[2]), (Names{"Two A", "Two B"}));
    EXPECT_FALSE(file_exists(cfg_));  // OK alone writes nothing

    // The next time, a new file replaces the one in use, whose buffer goes.
    write_file(path("third.pcm"), "Three\r\n");
    will_choose(path("third.pcm"));
    in_dialog(IDM_CONFIG, CONFIG_CAPTION, {[&](HWND d) {
                  EXPECT_EQ(text(d, IDC_CFG_PCMNAME), path("second.pcm"));
                  click(d, IDC_CFG_PCMCARD);
                  click(d, IDOK);
              }});
    // The baseline is still the one from before any file, so one block means the buffer of
    // second.pcm went when third.pcm took its place.
    EXPECT_EQ(GlobalBlockCount(), blocks + 1);
    EXPECT_EQ(names_of(WaveNames[2]), (Names{"Three"}));
}

TEST_F(ConfigDialog, CancelFreesTheStagedFileAndKeepsTheOneInUse)
{
    write_file(path("use.exp"), "In Use\r\n");
    ASSERT_EQ(read_waveform_file(0, path("use.exp").c_str(), &ExpWaveFile), 1);
    // Fills the name table by hand, so that the check after Cancel has names to find there.
    setup_wavenames(&WaveNames[1], &ExpWaveFile);
    write_file(path("new.exp"), "New\r\n");
    // Taken after use.exp was loaded, so its buffer is already in the count. Staging new.exp adds
    // one, and Cancel must come back to exactly this number, neither leaking the new buffer nor
    // freeing the old.
    long blocks = GlobalBlockCount();
    will_choose(path("new.exp"));
    in_dialog(IDM_CONFIG, CONFIG_CAPTION, {[&](HWND d) {
                  click(d, IDC_CFG_EXPBOARD);
                  EXPECT_EQ(GlobalBlockCount(), blocks + 1);
                  click(d, IDCANCEL);
              }});
    EXPECT_EQ(GlobalBlockCount(), blocks);
    EXPECT_STREQ(ExpWaveFile.filepath, path("use.exp").c_str());
    EXPECT_EQ(names_of(WaveNames[1]), (Names{"In Use"}));
}

TEST_F(ConfigDialog, TheChooserOffersTheFiltersAndStartsInTheProgramFolder)
{
    in_dialog(IDM_CONFIG, CONFIG_CAPTION, {[&](HWND d) {
                  click(d, IDC_CFG_EXPBOARD);  // cancelled: nothing left to answer
                  click(d, IDC_CFG_PCMCARD);
                  EXPECT_EQ(text(d, IDC_CFG_EXPNAME), "None");
                  click(d, IDOK);
              }});
    std::vector<harness::Prompt> shown = harness::take_prompts();
    ASSERT_EQ(shown.size(), 2u);  // a plain cancel shows no box
    EXPECT_EQ(shown[0].kind, PROMPT_OPENFILE);
    EXPECT_EQ(shown[0].caption, "Select Expansion board wave names");
    EXPECT_EQ(shown[0].filter,
              "EXP Board Files (*.EXP)|*.EXP|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*");
    EXPECT_EQ(shown[1].caption, "Select PCM card wave names");
    EXPECT_EQ(shown[1].filter,
              "PCM Card Files (*.PCM)|*.PCM|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*");
    for (const harness::Prompt& p : shown) {
        EXPECT_EQ(p.initial_dir, dir_);
        EXPECT_TRUE(p.flags & OFN_FILEMUSTEXIST);
        EXPECT_TRUE(p.flags & OFN_HIDEREADONLY);
    }
    EXPECT_EQ(ExpFileChanged, 0);
}

TEST_F(ConfigDialog, ChooserFailuresAreShownAndChangeNothing)
{
    // 70000 bytes, more than the 65535 a 16-bit count can hold, and without a line break. Choosing
    // it must end in the read-error box, with nothing staged.
    write_file(path("huge.exp"), std::string(70000, 'h'));
    // Answers go to file dialogs and boxes alike, in the order they come up.
    harness::answer({-FNERR_INVALIDFILENAME, "", nullptr});
    // Each failing click uses two answers, first the chooser's and then the OK for the box that
    // reports it, so three clicks need six in strict alternation. One too few or too many would
    // shift all those after it.
    harness::answer({IDOK, "", nullptr});
    will_choose(path("huge.exp"));
    harness::answer({IDOK, "", nullptr});
    // This file is never created. The scripted answer returns its path all the same, so the
    // failure arises when the program opens it.
    will_choose(path("absent.exp"));
    harness::answer({IDOK, "", nullptr});
    in_dialog(IDM_CONFIG, CONFIG_CAPTION, {[&](HWND d) {
                  click(d, IDC_CFG_EXPBOARD);
                  click(d, IDC_CFG_EXPBOARD);
                  click(d, IDC_CFG_EXPBOARD);
                  EXPECT_EQ(text(d, IDC_CFG_EXPNAME), "None");
                  EXPECT_EQ(ExpFileChanged, 0);
                  click(d, IDOK);
              }});
    EXPECT_EQ(harness::take_box_texts(),
              (Names{"GetOpenFileName() failed, ecode is 0x3002",
                     "Read Error on " + path("huge.exp"), "Open failed on " + path("absent.exp")}));
    EXPECT_STREQ(ExpWaveFile.filepath, "None");
    EXPECT_EQ(WaveNames[1].name_cnt, 0);
}

// ------------------------------------------------------------ unit number

TEST_F(ConfigDialog, UnitDialogChangesTheUnitAtOnceAndWritesOnRequest)
{
    int ran = in_dialog(IDM_SELUNIT, UNIT_CAPTION,
                        {[&](HWND d) {
                             // A button's id is 100 plus the device ID, and the unit shown is the
                             // device ID plus 1: id 116 is device 16, unit 17, and id 131 is
                             // device 31, unit 32.
                             EXPECT_TRUE(checked(d, 116));  // unit 17, device ID 10h
                             // Update is enabled only while there is a change to write: off on
                             // opening, on after a new unit is clicked, off again once the file is
                             // written.
                             EXPECT_FALSE(enabled(d, IDC_UNIT_UPDATE));
                             EXPECT_EQ(text(d, 116), "17");
                             EXPECT_EQ(text(d, 119), "20");
                             EXPECT_EQ(text(d, 131), "32");
                             click(d, 131);
                             EXPECT_EQ(cDeviceID, 31);
                             EXPECT_TRUE(enabled(d, IDC_UNIT_UPDATE));
                             click(d, IDC_UNIT_UPDATE);
                             // The file holds the unit as the user sees it, 1 higher than
                             // cDeviceID, which is 31 here.
                             EXPECT_EQ(read_file(cfg_), "UnitNumber 32\r\n");
                             EXPECT_FALSE(enabled(d, IDC_UNIT_UPDATE));
                             press_escape(d);
                         },
                         [&](HWND d) {
                             EXPECT_TRUE(IsWindow(d));  // Escape did nothing
                             click(d, IDOK);
                         }});
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(IsWindow(Dialog));
    EXPECT_EQ(cDeviceID, 31);

    // Every later message to the instrument carries device ID 1Fh.
    harness::sent_all();
    const unsigned char level = 0x40;
    jv_send(&Default_patch.pbuf[0].jvloc, &level, 1);
    // Sending is not finished when jv_send() returns, so messages are pumped until the captured
    // output holds something, for 2 seconds at most.
    harness::pump_until([] { return !CapturePeek().empty(); }, 2000);
    std::vector<std::vector<uint8_t>> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 1u);
    // The third byte is the device ID. The byte before F7 is the checksum over address and data:
    // 00 + 08 + 20 + 00 + 40 = 68h, and 80h - 68h = 18h.
    EXPECT_EQ(harness::hex(sent[0]), "F0 41 1F 46 12 00 08 20 00 40 18 F7");
}

TEST_F(ConfigDialog, UnitDialogOpensOnTheUnitInUse)
{
    cDeviceID = 25;  // unit 26
    in_dialog(IDM_SELUNIT, UNIT_CAPTION, {[&](HWND d) {
                  for (int id = IDC_UNIT_FIRST; id <= IDC_UNIT_LAST; id++)
                      EXPECT_EQ(checked(d, id), id == 125) << id;
                  // Picks a unit other than the one it opened on, so the 16 found afterwards can
                  // only come from this click and shows that OK keeps it.
                  click(d, 116);
                  click(d, IDOK);  // no write asked for
              }});
    EXPECT_EQ(cDeviceID, 16);
    EXPECT_FALSE(file_exists(cfg_));
}

// ------------------------------------------------------------ about

TEST_F(ConfigDialog, AboutShowsTheVersionAndOnlyOKEndsIt)
{
    int ran = in_dialog(
        IDM_ABOUT, ABOUT_CAPTION,
        {[&](HWND d) {
             Names texts = control_texts(d);
             // Looks for each text anywhere among the dialog's direct children, so their order and
             // any further controls do not matter.
             for (const char* t : {"Patch Editor for Roland", "JV  Series  Synthesizers.",
                                   "JV-80  JV-880  JV-90  JV-1000", "Version:  1.00", "OK"})
                 EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
             press_escape(d);
         },
         [&](HWND d) { click(d, IDOK); }});
    // Two steps ran, so Escape at the end of the first left the dialog open for the second.
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(IsWindow(Dialog));
}

// ------------------------------------------------------------ KESTRO.CFG cases
namespace {

class DialogCfgCase : public DialogTest, public ::testing::WithParamInterface<cfgcases::cfg_case> {
protected:
    // Runs the click that writes the file as the case's reader: the user of a
    // file that is theirs but unreadable, not root who reads any file.
    static void write_as(bool other, const std::function<void()>& click_it)
    {
        // Only the effective user changes, which lets the process go back to 0 afterwards. The
        // switch encloses just the click, because the fixture's own file work before and after it
        // needs root. If the switch fails, the ASSERT returns before the click.
        if (other) {
            ASSERT_EQ(seteuid(cfgcases::Other_user), 0);
        }
        click_it();
        if (other) {
            ASSERT_EQ(seteuid(0), 0);
        }
    }
};

std::vector<cfgcases::cfg_case> dialog_cases()
{
    std::vector<cfgcases::cfg_case> v;
    // A null box marks a case that is not for the dialogs. An empty string is kept: it means the
    // update must show no box at all.
    for (const cfgcases::cfg_case& c : cfgcases::Cases)
        if (c.box)
            v.push_back(c);
    return v;
}

}  // namespace

TEST_P(DialogCfgCase, UpdateChangesTheFileOnlyWhenItWasReadWholeAndSaysWhyNot)
{
    const cfgcases::cfg_case& c = GetParam();
    // The steps below click unit 18 and nothing else, so a case with another key or value would be
    // judged against a write that never happened.
    ASSERT_STREQ(c.key, "UnitNumber");
    ASSERT_STREQ(c.value, "18");
    // Lays out the case's file in the test folder and tells whether the write has to run as the
    // other user.
    bool other = cfgcases::make_case(c, dir_);
    // Read before the dialog opens, because a case without an "after" text expects these very
    // bytes to remain.
    const std::string before = read_file(cfg_);
    // Empties the list of boxes shown so far, so that only those of the update are compared.
    harness::take_box_texts();

    in_dialog(IDM_SELUNIT, UNIT_CAPTION, {[&](HWND d) {
                  click(d, 117);  // unit 18
                  write_as(other, [&] { click(d, IDC_UNIT_UPDATE); });
                  click(d, IDOK);
              }});
    std::vector<std::string> want;
    if (*c.box)
        want.push_back(cfgcases::in_dir(c.box, dir_));
    EXPECT_EQ(harness::take_box_texts(), want);
    EXPECT_EQ(read_file(cfg_), c.after ? std::string(c.after) : before);
    EXPECT_EQ(cDeviceID, 17) << "the unit chosen is in use whatever the file";
    // Where the unit dialog did change the file, the part below does not apply, since it compares
    // with the content from before.
    if (c.after)
        return;

    // The configuration dialog's Update meets the same file with the same box.
    in_dialog(IDM_CONFIG, CONFIG_CAPTION, {[&](HWND d) {
                  write_as(other, [&] { click(d, IDC_CFG_UPDATE); });
                  click(d, IDOK);
              }});
    EXPECT_EQ(harness::take_box_texts(), want);
    EXPECT_EQ(read_file(cfg_), before) << "KESTRO.CFG is as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogCfgCase, ::testing::ValuesIn(dialog_cases()),
                         [](const auto& i) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore: "a b-c" gives "a_b_c".
                             // Descriptions that differ only in such characters would give the
                             // same name, which GoogleTest rejects.
                             std::string n;
                             for (const char* p = i.param.what; *p; p++)
                                 n += std::isalnum((unsigned char)*p) ? *p : '_';
                             return n;
                         });
