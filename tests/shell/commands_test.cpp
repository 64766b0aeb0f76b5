// commands_test.cpp — the menu commands and the private messages of the main window.
#include <filesystem>
#include <fstream>

#include "jv/jvmem.h"
#include "jv/jvsysex.h"
#include "midi/mmmidi.h"
#include "midipost/midipost.h"
#include "platform/capture.h"
#include "platform/faults.h"
#include "platform/mididrv.h"
#include "program.h"
#include "settings/settings.h"

namespace {

// Looks without taking anything away, so a test that waits for a second box has to call
// take_prompts or box_texts first; otherwise this is already true and the wait ends at once.
bool box_shown() { return !harness::prompts().empty(); }

// ---------------------------------------------------------------- MIDI errors
// A SysEx that ends without F7: the driver hands its buffer back as a long error.
void inject_broken_sysex()
{
    const uint8_t bytes[] = {0xF0, 0x41, 0x10, 0x46, 0x12};
    CaptureInjectSysex(0, bytes, sizeof bytes);
}

TEST_F(Program, MidiErrorsReportsWhatCameSinceTheLastReport)
{
    // Two short errors and one long one: unequal counts, so a report that swapped the two numbers
    // would fail.
    CaptureInjectError(0, 0x000090F5);
    CaptureInjectError(0, 0x000090F5);
    inject_broken_sysex();
    CaptureFlush();
    // The counters are raised while the loop is pumped. The long error went in last, and the test
    // takes its arrival as the sign that the two short ones before it have been counted too.
    ASSERT_TRUE(harness::pump_until([] { return N_midi_long_errors == 1; }));
    post_command(IDM_MIDIERRORS);
    ASSERT_TRUE(harness::pump_until(box_shown));
    auto prompts = harness::take_prompts();
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ("MIDI errors (incremental): 2, 1", prompts[0].text);
    EXPECT_EQ("RI Zazuv Udavar Message", prompts[0].caption);
    EXPECT_EQ(App_hwnd, prompts[0].owner);

    // The same command again with no errors in between: the first report has to have started both
    // counts afresh.
    post_command(IDM_MIDIERRORS);
    ASSERT_TRUE(harness::pump_until(box_shown));
    EXPECT_EQ(std::vector<std::string>{"MIDI errors (incremental): 0, 0"}, box_texts());
}

TEST_F(Program, MidiErrorsArrivingWhileABoxIsOpenAreCounted)
{
    // The function in this answer runs while the first report's box is up. It injects one short
    // and two long errors and pumps until both are counted, so they arrive between the composing
    // of the text and the closing of the box.
    harness::answer({IDOK, "", [] {
                         CaptureInjectError(0, 0x000090F5);
                         inject_broken_sysex();
                         inject_broken_sysex();
                         CaptureFlush();
                         harness::pump_until(
                             [] { return N_midi_short_errors == 1 && N_midi_long_errors == 2; });
                     }});
    run_command(IDM_MIDIERRORS);
    // The counts outlive the box. If the command cleared them after the box closed instead of
    // before it opened, these three errors would be lost and both numbers would be 0 here.
    EXPECT_EQ(1, N_midi_short_errors);
    EXPECT_EQ(2, N_midi_long_errors);
    // The first report was composed before they came; the next one has them.
    run_command(IDM_MIDIERRORS);
    EXPECT_EQ((std::vector<std::string>{"MIDI errors (incremental): 0, 0",
                                        "MIDI errors (incremental): 1, 2"}),
              box_texts());
}

// Short messages that found the input queue full are errors too, each told in
// one report only.
TEST_F(Program, ShortMessagesTheFullQueueDroppedAreCountedOnce)
{
    // Nothing pumps the window's messages inside this loop, so the queue fills after
    // MIDI_QUEUE_EVENTS notes and the last three find no room.
    for (int i = 0; i < MIDI_QUEUE_EVENTS + 3; i++)
        CaptureInjectShort(0, 0x403C90);
    CaptureFlush();
    // Lets the program work off the notes that did fit before the report is asked for; those must
    // not show up as errors, so the expected count is 3 and not the number injected.
    harness::settle();
    run_command(IDM_MIDIERRORS);
    run_command(IDM_MIDIERRORS);
    EXPECT_EQ((std::vector<std::string>{"MIDI errors (incremental): 3, 0",
                                        "MIDI errors (incremental): 0, 0"}),
              box_texts());
}

TEST_F(Program, InvalidInputFromTheDriverIsCounted)
{
    CaptureInjectError(0, 0x000090F5);
    CaptureFlush();
    // A short error alone, with no long one after it to wait for, so the wait is on the short
    // counter itself.
    ASSERT_TRUE(harness::pump_until([] { return N_midi_short_errors == 1; }));
    run_command(IDM_MIDIERRORS);
    EXPECT_EQ(std::vector<std::string>{"MIDI errors (incremental): 1, 0"}, box_texts());
}

// ---------------------------------------------------------------- other numbers
TEST_F(Program, NumbersOutsideTheMenuDoNothing)
{
    // A copy taken beforehand, since the buffer is the program's live patch and would change under
    // a plain pointer.
    std::vector<uint8_t> common(Voice_common_buffer, Voice_common_buffer + COMMON_SIZE);
    // Zero, two small numbers and the largest 16-bit one; the id is streamed into the failure text
    // to tell which of them did something.
    for (UINT id : {0u, 12u, 100u, 0xFFFFu}) {
        EXPECT_EQ(0, SendMessage(App_hwnd, WM_COMMAND, id, 0)) << id;
        harness::settle();
    }
    EXPECT_TRUE(harness::take_prompts().empty());
    EXPECT_TRUE(harness::sent_all().empty());
    EXPECT_TRUE(IsWindow(App_hwnd));
    EXPECT_EQ(common, std::vector<uint8_t>(Voice_common_buffer, Voice_common_buffer + COMMON_SIZE));
    // The loop is still running: Exit still ends it.
    post_command(IDM_EXIT);
    EXPECT_EQ(0, kestro_loop());
}

// ---------------------------------------------------------------- transfer commands
TEST_F(Program, GetPatchAsksTheInstrumentForTheCommonBlock)
{
    // The device number becomes the third byte of each message, so it is set here to make the
    // expected bytes exact.
    cDeviceID = 0x10;
    run_command(IDM_GET);
    auto sent = harness::sent_long();
    ASSERT_FALSE(sent.empty());
    // A request for 22h (34) bytes at 00 08 20 00. The checksum brings address and size to a
    // multiple of 128: 08 + 20 + 22 is 4A hex, or 74, and 128 - 74 = 54, which is 36h.
    EXPECT_EQ("F0 41 10 46 11 00 08 20 00 00 00 00 22 36 F7", harness::hex(sent[0]));
}

TEST_F(Program, PutPatchSendsFiveBlocksThenConfirmsAndFreesTheHeaders)
{
    cDeviceID = 0x10;
    // Counted before the send, so that the wait at the end compares with what the program held
    // already and not with zero.
    long blocks = GlobalBlockCount();
    run_command(IDM_PUT);
    EXPECT_EQ(std::vector<std::string>{"Patch sent to JV"}, box_texts());
    auto sent = harness::sent_long();
    ASSERT_EQ(5u, sent.size());
    const char* heads[5] = {"F0 41 10 46 12 00 08 20 00", "F0 41 10 46 12 00 08 28 00",
                            "F0 41 10 46 12 00 08 29 00", "F0 41 10 46 12 00 08 2A 00",
                            "F0 41 10 46 12 00 08 2B 00"};
    for (int i = 0; i < 5; i++) {
        // Eleven bytes of each message are frame: nine up to the end of the address, then checksum
        // and F7. That leaves 34 data bytes for the common block and 117 for each tone.
        EXPECT_EQ(i == 0 ? 45u : 128u, sent[i].size()) << i;
        EXPECT_EQ(harness::hex(heads[i]),
                  std::vector<uint8_t>(sent[i].begin(), sent[i].begin() + 9));
    }
    // Each header comes back through WM_USER+4 once the driver is done with it.
    EXPECT_TRUE(harness::pump_until([&] { return GlobalBlockCount() == blocks; }, 5000))
        << GlobalBlockCount() - blocks << " blocks still held";
}

TEST_F(Program, PutPatchThatCouldNotBeSentIsNotConfirmed)
{
    // Five refusals, one for each block of a patch. The program goes on after a refused block, so
    // five error boxes come up and the confirmation must not be among them.
    CaptureRefuse(CAP_OUT_LONGMSG, MIDIERR_NOTREADY, 5);
    run_command(IDM_PUT);
    auto texts = box_texts();
    ASSERT_EQ(5u, texts.size());
    // Finding the text at position 0 makes this a prefix check; what follows the dash is the
    // driver's wording and is left open.
    for (const std::string& t : texts)
        EXPECT_EQ(0u, t.find("jv_send():  midiOutLongMsg() error - ")) << t;
    EXPECT_TRUE(harness::sent_long().empty());
}

// ---------------------------------------------------------------- patch files
class Files : public Program {
protected:
    void SetUp() override
    {
        Program::SetUp();
        path_ = harness::temp_dir() + "/pad.syx";
    }
    void TearDown() override
    {
        // Done before the program is stopped, so a write limit left by a test that ended early
        // reaches neither the shutdown nor the next test.
        FaultClear();
        Program::TearDown();
    }
    // Saves the patch through the menu, answering the save dialog with path_.
    void save()
    {
        // The answer is queued before the command runs, because run_command does not return until
        // the dialog has been answered: 1 accepts, with path_ as the chosen file.
        harness::answer({1, path_, nullptr});
        run_command(IDM_WRITE);
    }
    std::string path_;
};

TEST_F(Files, ReadAsksFirstOnlyAfterTheMixerWasOpened)
{
    // Never opened: straight to the file dialog.
    harness::answer({0, "", nullptr});
    run_command(IDM_READ);
    auto prompts = harness::take_prompts();
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ(PROMPT_OPENFILE, prompts[0].kind);

    // Opened: the question comes first, and Cancel ends the command.
    Mixer_entered = 1;
    harness::answer({IDCANCEL, "", nullptr});
    run_command(IDM_READ);
    prompts = harness::take_prompts();
    // One prompt means that the file dialog never followed the cancelled question.
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ(PROMPT_MESSAGEBOX, prompts[0].kind);
    EXPECT_EQ("This will overwrite the current patch", prompts[0].text);
    EXPECT_EQ("Possible Patch Loss", prompts[0].caption);
    EXPECT_EQ((unsigned)MB_OKCANCEL, prompts[0].flags);
    EXPECT_EQ(App_hwnd, prompts[0].owner);
    EXPECT_EQ(1, Mixer_entered);
    EXPECT_TRUE(harness::sent_all().empty());
}

TEST_F(Files, ConfirmedReadReplacesThePatchSendsItAndStopsAsking)
{
    save();
    // 45 + 4 * 128 = 557: the file holds the same five messages that Put sends.
    ASSERT_EQ(557u, std::filesystem::file_size(path_));
    harness::take_prompts();
    // The file was saved before this edit and holds 127 at this place, so a 5 still found there
    // later would mean that the buffer was not replaced.
    Tone_1_buffer[92] = 5;  // an edit made in the mixer
    Mixer_entered = 1;

    // Answers are used in the order they are queued: the question first, then the file dialog.
    harness::answer({IDOK, "", nullptr});
    harness::answer({1, path_, nullptr});
    run_command(IDM_READ);
    auto prompts = harness::take_prompts();
    ASSERT_EQ(3u, prompts.size());
    EXPECT_EQ("This will overwrite the current patch", prompts[0].text);
    EXPECT_EQ(PROMPT_OPENFILE, prompts[1].kind);
    EXPECT_EQ("Patch file read and copied into JV", prompts[2].text);
    EXPECT_EQ(127, Tone_1_buffer[92]);
    EXPECT_EQ(0, Mixer_entered);
    auto sent = harness::sent_long();
    ASSERT_EQ(5u, sent.size());
    // Message 0 is the common block, so message 1 is tone 1. Its data starts after nine bytes,
    // which puts tone byte 92 at index 101.
    EXPECT_EQ(0x7F, sent[1][9 + 92]);

    // Now read again: no question.
    harness::answer({0, "", nullptr});
    run_command(IDM_READ);
    prompts = harness::take_prompts();
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ(PROMPT_OPENFILE, prompts[0].kind);
}

TEST_F(Files, ReadConfirmedButCancelledKeepsTheWarningArmed)
{
    Mixer_entered = 1;
    harness::answer({IDOK, "", nullptr});
    harness::answer({0, "", nullptr});
    run_command(IDM_READ);
    // The question and the file dialog, and no third box that reports a result.
    EXPECT_EQ(2u, harness::take_prompts().size());
    EXPECT_EQ(1, Mixer_entered);  // the edits are still there, unsaved
    harness::answer({IDCANCEL, "", nullptr});
    run_command(IDM_READ);
    auto prompts = harness::take_prompts();
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ("This will overwrite the current patch", prompts[0].text);
}

TEST_F(Files, ReadWhoseSendFailsSaysSo)
{
    save();
    harness::take_prompts();
    CaptureRefuse(CAP_OUT_LONGMSG, MIDIERR_NOTREADY, 5);
    harness::answer({1, path_, nullptr});
    run_command(IDM_READ);
    auto texts = box_texts();
    // Five refused blocks give a box each, and the sixth box is the command's own verdict.
    ASSERT_EQ(6u, texts.size());
    EXPECT_EQ("Patch file read, but not copied into JV", texts.back());
}

TEST_F(Files, SaveClearsTheWarningOnlyWhenTheFileWasWritten)
{
    Mixer_entered = 1;
    // A patch file takes 557 bytes, so the write fails part of the way through.
    FaultFileWriteLimit(100);
    save();
    auto texts = box_texts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("Error (-1) writing " + path_, texts[0]);
    EXPECT_EQ(1, Mixer_entered);

    // A limit of -1 lifts the restriction, and the same save now succeeds and clears the warning.
    FaultFileWriteLimit(-1);
    save();
    EXPECT_EQ(std::vector<std::string>{path_ + "  written"}, box_texts());
    EXPECT_EQ(0, Mixer_entered);
}

}  // namespace
