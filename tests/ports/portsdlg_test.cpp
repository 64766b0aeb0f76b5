// portsdlg_test.cpp — Edit > MIDI Ports: the capture driver's ports listed, OK
// reopening the devices and rewriting exactly the port keys of KESTRO.CFG,
// Cancel changing nothing, OK refused while a transfer runs, eight inputs at
// most, and Rescan.
#include "config/dialog_fixture.h"
#include "config/jvports.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"
#include "platform/testclock.h"
#include "resources/menuids.h"

using namespace cfgtest;

namespace {

using Names = std::vector<std::string>;

// The tests click and compare by position in these lists, so a change of order changes what they
// choose. "jvsim:jvsim" is index 1 here but index 3 in kOuts.
const Names kIns = {"Midi Through:Midi Through Port-0 14:0", "jvsim:jvsim 128:0", "keys:keys 129:0",
                    "pads:pads 132:0"};
const Names kOuts = {"Midi Through:Midi Through Port-0 14:0", "one:one 130:0", "two:two 131:0",
                     "jvsim:jvsim 128:0"};

// Each test starts with the capture driver open on kIns and kOuts and no port named in the
// settings. That gives "one:one 130:0" as output, the first one after the loopback, and all four
// inputs.
class PortsDialog : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        use_system(kIns, kOuts);
    }
    void TearDown() override
    {
        // Some tests turn the skipping clock on and leave it on, so it is turned off here before
        // the next test begins.
        TimerSkipWhenIdle(false);
        DialogTest::TearDown();
    }
    // The devices open on a system with these ports, chosen as without a choice.
    static void use_system(const Names& ins, const Names& outs)
    {
        // The open devices are closed before the driver and its port list are replaced, and
        // initmidi comes last because it chooses among the ports set by then.
        endmidi();
        MIDI_SETTINGS s;
        s.driver = MIDI_DRIVER_CAPTURE;
        MidiSelectDriver(s);
        // The third list names the MIDI systems that can be chosen. With both present, both
        // buttons in the dialog are enabled; with an empty list, as in a later test, the ALSA
        // button is disabled.
        CaptureSetPorts(ins, outs, {"alsa", "jack"});
        // A failed ASSERT in a helper leaves the helper but not the test that called it.
        ASSERT_EQ(initmidi(), 0);
    }
    static Names items(HWND dlg, int id)
    {
        Names v;
        int n = (int)SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            // LB_GETTEXT is not told the size of the buffer, so it has to be large enough for the
            // longest name listed.
            char buf[256] = "";
            SendDlgItemMessage(dlg, id, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
            v.push_back(buf);
        }
        return v;
    }
    // LB_GETSEL is asked item by item, so one helper serves both the output and the input list.
    // The test for more than 0 also keeps the negative LB_ERR from counting as chosen.
    static Names chosen(HWND dlg, int id)
    {
        Names all = items(dlg, id), v;
        for (int i = 0; i < (int)all.size(); i++)
            if (SendDlgItemMessage(dlg, id, LB_GETSEL, (WPARAM)i, 0) > 0)
                v.push_back(all[(size_t)i]);
        return v;
    }
    static std::string out_in_use() { return MidiOutPortName(); }
    // The device count here is that of the inputs the program has open, not of those the system
    // offers: after two of four are chosen, two names come back.
    static Names ins_in_use()
    {
        Names v;
        for (UINT i = 0; i < midiInGetNumDevs(); i++)
            v.push_back(MidiInPortName((int)i));
        return v;
    }
    static void click(HWND d, int id) { EXPECT_TRUE(UiClick(d, id)) << "control " << id; }
    // In the input list a click toggles: on a port already chosen it takes the choice away.
    static void list_click(HWND d, int id, int i)
    {
        EXPECT_TRUE(UiListClick(d, id, i)) << id << ":" << i;
    }
};

TEST_F(PortsDialog, ListsThePortsAndShowsTheOnesInUse)
{
    // The count guards the checks inside the step. If the step had not run, none of them would
    // have been made and the test would otherwise pass.
    int ran = in_dialog(
        IDM_PORTS, PORTS_CAPTION, {[&](HWND d) {
            EXPECT_EQ(items(d, IDC_PORTS_OUT), (Names{"Midi Through:Midi Through Port-0", "one:one",
                                                      "two:two", "jvsim:jvsim"}));
            EXPECT_EQ(items(d, IDC_PORTS_IN), (Names{"Midi Through:Midi Through Port-0",
                                                     "jvsim:jvsim", "keys:keys", "pads:pads"}));
            EXPECT_EQ(chosen(d, IDC_PORTS_OUT), Names{"one:one"});
            EXPECT_EQ(chosen(d, IDC_PORTS_IN), (Names{"Midi Through:Midi Through Port-0",
                                                      "jvsim:jvsim", "keys:keys", "pads:pads"}));
            EXPECT_TRUE(enabled(d, IDC_PORTS_ALSA));
            EXPECT_TRUE(enabled(d, IDC_PORTS_JACK));
            EXPECT_TRUE(checked(d, IDC_PORTS_ALSA));
            click(d, IDCANCEL);
        }});
    EXPECT_EQ(ran, 1);
}

TEST_F(PortsDialog, OkReopensTheDevicesAndWritesExactlyTheChosenPortKeys)
{
    // Keys of the file's own stay; inputs no longer chosen lose their keys.
    write_file(cfg_,
               "UnitNumber 18\r\nMIDIin1 old:one\r\nMIDIin2 old:two\r\nMIDIin3 old:three\r\n"
               "JVType JV90\r\n");
    // Inputs 0 and 2 are switched off, which leaves 1 and 3. These take over MIDIin1 and MIDIin2
    // where they stand, MIDIin3 disappears, and the keys the file did not have, MIDIapi and
    // MIDIout, are added at the end.
    in_dialog(IDM_PORTS, PORTS_CAPTION,
              {[&](HWND d) { list_click(d, IDC_PORTS_OUT, 3); },  // jvsim:jvsim
               [&](HWND d) { list_click(d, IDC_PORTS_IN, 0); },   // Midi Through off
               [&](HWND d) { list_click(d, IDC_PORTS_IN, 2); },   // keys off
               [&](HWND d) {
                   EXPECT_EQ(chosen(d, IDC_PORTS_OUT), Names{"jvsim:jvsim"});
                   EXPECT_EQ(chosen(d, IDC_PORTS_IN), (Names{"jvsim:jvsim", "pads:pads"}));
                   click(d, IDOK);
               }});
    EXPECT_EQ(harness::take_box_texts(), Names{});
    EXPECT_EQ(read_file(cfg_),
              "UnitNumber 18\r\nMIDIin1 jvsim:jvsim\r\nMIDIin2 pads:pads\r\n"
              "JVType JV90\r\nMIDIapi alsa\r\nMIDIout jvsim:jvsim\r\n");
    // The file holds the name without its numbers, while the device in use is known by the
    // system's full name.
    EXPECT_EQ(out_in_use(), "jvsim:jvsim 128:0");
    EXPECT_EQ(ins_in_use(), (Names{"jvsim:jvsim 128:0", "pads:pads 132:0"}));
    EXPECT_EQ(MidiCurrentSettings().api, "alsa");
    // Open, started and ready for the next Get.
    EXPECT_TRUE(CaptureInputOpen(0) && CaptureInputStarted(1) && CaptureOutputOpen());
    // What was sent before is taken away first, so that the wait below ends on the request made by
    // this Get.
    harness::sent_all();
    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);
    ASSERT_TRUE(harness::pump_until([] { return !CapturePeek().empty(); }));
    // The byte before F7 is the checksum: it brings the address and size bytes to a multiple of
    // 128, here 08 + 20 + 22 + 36 = 80 in hex.
    EXPECT_EQ(harness::hex(harness::sent_long()[0]),
              "F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7");
    // The answers have to be in place before time passes, because the failing fetch puts up its
    // boxes while the clock runs.
    harness::answer_boxes(IDOK, 5);
    TimerSkipWhenIdle(true);       // the pauses between the retries too
    harness::let_time_pass(3000);  // nothing answers: three timeouts end the fetch
    EXPECT_EQ(Voice_state, S_INACTIVE);
}

TEST_F(PortsDialog, CancelChangesNothing)
{
    write_file(cfg_, "MIDIout one:one\r\n");
    // Output, input and API are all altered before Cancel, so each of the three has a change to
    // throw away.
    in_dialog(IDM_PORTS, PORTS_CAPTION,
              {[&](HWND d) { list_click(d, IDC_PORTS_OUT, 2); },
               [&](HWND d) { list_click(d, IDC_PORTS_IN, 1); },
               [&](HWND d) { click(d, IDC_PORTS_JACK); }, [&](HWND d) { click(d, IDCANCEL); }});
    EXPECT_EQ(read_file(cfg_), "MIDIout one:one\r\n");
    EXPECT_EQ(out_in_use(), "one:one 130:0");
    EXPECT_EQ(ins_in_use(), kIns);
    // The API setting is still blank. The dialog shows ALSA as checked in that case, but showing
    // it must not store it.
    EXPECT_EQ(MidiCurrentSettings().api, "");
}

TEST_F(PortsDialog, OkIsRefusedWhileATransferRuns)
{
    PostMessage(App_hwnd, WM_COMMAND, IDM_GET, 0);  // nothing answers: the fetch waits
    // PostMessage only queues the command, so the test waits until the fetch is really under way
    // before it opens the dialog.
    ASSERT_TRUE(harness::pump_until([] { return Voice_state == 0; }));
    harness::answer_boxes(IDOK, 10);
    bool still_open = false;
    in_dialog(IDM_PORTS, PORTS_CAPTION,
              {[&](HWND d) { list_click(d, IDC_PORTS_OUT, 2); }, [&](HWND d) { click(d, IDOK); },
               [&](HWND d) {
                   // OK was pressed in the step before, so a window that still exists here shows
                   // the refusal. The dialog then has to be cancelled, or it would stay open.
                   still_open = IsWindow(d) != FALSE;
                   click(d, IDCANCEL);
               }});
    EXPECT_TRUE(still_open);
    Names boxes = harness::take_box_texts();
    ASSERT_FALSE(boxes.empty());
    // Only the first box is compared, since the waiting fetch may add boxes of its own after it.
    EXPECT_EQ(boxes[0], "A transfer is in progress; try again when it has ended.");
    EXPECT_FALSE(file_exists(cfg_));
    EXPECT_EQ(out_in_use(), "one:one 130:0");
    // The skipping clock comes on only now. Earlier it could have run the fetch into its timeouts
    // before OK was pressed, and there would have been nothing to refuse.
    TimerSkipWhenIdle(true);       // the pauses between the retries too
    harness::let_time_pass(3000);  // nothing answers: three timeouts end the fetch
    EXPECT_EQ(Voice_state, S_INACTIVE);
}

TEST_F(PortsDialog, WithoutAnyPortOkKeepsTheRememberedOnes)
{
    write_file(cfg_, "MIDIout jvsim\r\nMIDIin1 jvsim\r\n");
    endmidi();
    CaptureSetPorts({}, {}, {});
    initmidi();  // no input devices: said in its box
    // The box from initmidi is taken away here, so the check at the end sees only what the dialog
    // itself put up.
    harness::take_box_texts();
    in_dialog(IDM_PORTS, PORTS_CAPTION, {[&](HWND d) {
                  EXPECT_EQ(items(d, IDC_PORTS_OUT), Names{});
                  EXPECT_FALSE(enabled(d, IDC_PORTS_ALSA));
                  // The lists are empty, so nothing can be chosen. Writing that out as a choice
                  // would wipe the remembered ports, which may only be switched off for now.
                  click(d, IDOK);
              }});
    EXPECT_EQ(read_file(cfg_), "MIDIout jvsim\r\nMIDIin1 jvsim\r\n");
    EXPECT_EQ(harness::take_box_texts(), Names{});
}

TEST_F(PortsDialog, TakesEightInputsAtMost)
{
    Names nine;
    for (int i = 0; i < 9; i++)
        nine.push_back("in" + std::to_string(i) + ":port " + std::to_string(130 + i) + ":0");
    // The inputs run from "in0:port 130:0" to "in8:port 138:0". The first eight are opened, which
    // leaves index 8 as the one not chosen.
    use_system(nine, kOuts);
    // Eight of the nine are open, so eight are chosen; a click on the ninth is taken back.
    in_dialog(IDM_PORTS, PORTS_CAPTION,
              {[&](HWND d) {
                   EXPECT_EQ(chosen(d, IDC_PORTS_IN).size(), 8u);
                   list_click(d, IDC_PORTS_IN, 8);
               },
               [&](HWND d) {
                   EXPECT_EQ(chosen(d, IDC_PORTS_IN).size(), 8u);
                   EXPECT_EQ(SendDlgItemMessage(d, IDC_PORTS_IN, LB_GETSEL, 8, 0), 0);
                   click(d, IDCANCEL);
               }});
    EXPECT_EQ(harness::take_box_texts(), Names{"Up to eight input ports can be chosen."});
}

TEST_F(PortsDialog, RescanListsThePortsAnewAndKeepsTheChoice)
{
    in_dialog(IDM_PORTS, PORTS_CAPTION,
              {[&](HWND d) { list_click(d, IDC_PORTS_OUT, 2); },  // two:two
               [&](HWND d) {
                   // An instrument is switched on meanwhile.
                   Names outs = kOuts;
                   outs.push_back("fantom:fantom 140:0");
                   // The system changes behind the open dialog, and the click on Rescan is what
                   // brings the new port into the list.
                   CaptureSetPorts(kIns, outs, {"alsa", "jack"});
                   click(d, IDC_PORTS_RESCAN);
               },
               [&](HWND d) {
                   EXPECT_EQ(items(d, IDC_PORTS_OUT),
                             (Names{"Midi Through:Midi Through Port-0", "one:one", "two:two",
                                    "jvsim:jvsim", "fantom:fantom"}));
                   // The choice kept is the one clicked in the dialog, not the port that is open,
                   // which is still "one:one".
                   EXPECT_EQ(chosen(d, IDC_PORTS_OUT), Names{"two:two"});
                   click(d, IDCANCEL);
               }});
    EXPECT_EQ(harness::take_box_texts(), Names{});
    // The devices were opened anew, on the ports in use before.
    EXPECT_EQ(out_in_use(), "one:one 130:0");
    // Rescan closes and opens the devices, so the output must be open again even though the dialog
    // was cancelled.
    EXPECT_TRUE(CaptureOutputOpen());
}

}  // namespace
