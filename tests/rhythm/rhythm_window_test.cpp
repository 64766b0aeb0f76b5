// rhythm_window_test.cpp — the Rhythm Set window driven as the user drives it:
// each control's data set on each model whose layout is known, choosing a note
// on the keyboard by mouse and keys, the wave of the key under the mouse, the
// test note, copying, swapping and pasting to a range of keys, the envelope
// pictures, undo and compare, the mode question, and the models it refuses.
#include <cstring>

#include "config/wavenames.h"
#include "editors/comfort.h"
#include "editors/envpic.h"
#include "editors/jvperf.h"
#include "resources/perfids.h"
#include "rhythm/rhythm_fixture.h"

using namespace rx;

namespace {

enum { K_BAR, K_RADIO, K_PAIR, K_CHECK, K_LIST };

// Each control of the chosen note and the byte it stands for, from the
// instrument's map of a rhythm note.
struct ControlCase {
    // The offset counts from the note's first byte. For K_RADIO and K_PAIR the id is that of the
    // first button, and the test clicks id plus the wanted value, so those buttons need
    // consecutive resource ids in the order of their values. A size of 2 marks a value that is
    // split over two bytes.
    int id, kind, offset, size;
};
// clang-format off
const ControlCase Controls[] = {
    {IDC_RHY_INTERNAL, K_RADIO, 0, 1}, {IDC_RHY_WAVE, K_LIST, 1, 2},
    {IDC_RHY_SWITCH, K_CHECK, 3, 1},   {IDC_RHY_SOURCE, K_BAR, 4, 1},
    {IDC_RHY_MUTE, K_BAR, 5, 1},       {IDC_RHY_NO_SUSTAIN, K_PAIR, 6, 1},
    {IDC_RHY_FINE, K_BAR, 7, 1},       {IDC_RHY_RANDOM, K_BAR, 8, 1},
    {IDC_RHY_BEND, K_BAR, 9, 1},       {IDC_RHY_P_VEL, K_BAR, 10, 1},
    {IDC_RHY_P_VTIME, K_BAR, 11, 1},   {IDC_RHY_P_DEPTH, K_BAR, 12, 1},
    {IDC_RHY_P_T1, K_BAR, 13, 1},      {IDC_RHY_P_L1, K_BAR, 14, 1},
    {IDC_RHY_P_T2, K_BAR, 15, 1},      {IDC_RHY_P_L2, K_BAR, 16, 1},
    {IDC_RHY_P_T3, K_BAR, 17, 1},      {IDC_RHY_P_L3, K_BAR, 18, 1},
    {IDC_RHY_P_T4, K_BAR, 19, 1},      {IDC_RHY_P_L4, K_BAR, 20, 1},
    {IDC_RHY_F_OFF, K_RADIO, 21, 1},   {IDC_RHY_CUTOFF, K_BAR, 22, 1},
    {IDC_RHY_RESONANCE, K_BAR, 23, 1}, {IDC_RHY_SOFT, K_PAIR, 24, 1},
    {IDC_RHY_F_VEL, K_BAR, 25, 1},     {IDC_RHY_F_VTIME, K_BAR, 26, 1},
    {IDC_RHY_F_DEPTH, K_BAR, 27, 1},   {IDC_RHY_F_T1, K_BAR, 28, 1},
    {IDC_RHY_F_L1, K_BAR, 29, 1},      {IDC_RHY_F_T2, K_BAR, 30, 1},
    {IDC_RHY_F_L2, K_BAR, 31, 1},      {IDC_RHY_F_T3, K_BAR, 32, 1},
    {IDC_RHY_F_L3, K_BAR, 33, 1},      {IDC_RHY_F_T4, K_BAR, 34, 1},
    {IDC_RHY_F_L4, K_BAR, 35, 1},      {IDC_RHY_LEVEL, K_BAR, 36, 1},
    {IDC_RHY_PAN, K_BAR, 37, 2},       {IDC_RHY_A_VEL, K_BAR, 39, 1},
    {IDC_RHY_A_VTIME, K_BAR, 40, 1},   {IDC_RHY_A_T1, K_BAR, 41, 1},
    {IDC_RHY_A_L1, K_BAR, 42, 1},      {IDC_RHY_A_T2, K_BAR, 43, 1},
    {IDC_RHY_A_L2, K_BAR, 44, 1},      {IDC_RHY_A_T3, K_BAR, 45, 1},
    {IDC_RHY_A_L3, K_BAR, 46, 1},      {IDC_RHY_A_T4, K_BAR, 47, 1},
    {IDC_RHY_DRY, K_BAR, 48, 1},       {IDC_RHY_REVERB, K_BAR, 49, 1},
    {IDC_RHY_CHORUS, K_BAR, 50, 1},    {IDC_RHY_MAIN, K_PAIR, 51, 1},
};
// clang-format on

int value_of(const Bytes& b, int offset, int size)
{
    // Each of the two bytes carries four bits, the high half first: 0C 08 reads as C8h, which is
    // 200.
    return size == 2 ? (b[offset] & 0x0F) << 4 | (b[offset + 1] & 0x0F) : b[offset];
}

// The inverse of value_of. With size 2 the value has to stay below 256, because the high half is
// not masked: 200 gives 0C 08, while 256 would give 10h as its first byte.
Bytes value_bytes(int v, int size)
{
    return size == 2 ? Bytes{(uint8_t)(v >> 4), (uint8_t)(v & 0x0F)} : Bytes{(uint8_t)v};
}

// The parameter is the simulated model, which decides the length of a note and whether the output
// select exists. The suite is instantiated further down for the JV-80 and the JV-880.
class RhythmWindow : public WindowTest, public ::testing::WithParamInterface<jvsim_model> {};

// Walks the table on note 38 and moves each control to a value other than its present one. It then
// checks both ends: the one message that left, and the whole note as the simulated instrument
// holds it afterwards.
TEST_P(RhythmWindow, EachControlOfTheChosenNoteSendsItsOwnDataSet)
{
    const bool jv880 = GetParam() == JVSIM_JV880;
    HWND d = open_rhythm(GetParam());
    click_key(d, 38);
    ASSERT_EQ(harness::text(d, IDC_RHY_NOTE), "Note D2 (38)");
    for (const ControlCase& c : Controls) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        // The JV-80's note ends at offset 50, so this entry has to be left before value_of would
        // read a byte past the end.
        if (c.offset == 51 && !jv880) {
            // The JV-80's note has no output select: the user cannot reach one.
            EXPECT_FALSE(UiClick(d, c.id));
            EXPECT_FALSE(UiClick(d, c.id + 1));
            EXPECT_TRUE(harness::sent_long().empty());
            continue;
        }
        // Read anew for each control, because the ones before it have already changed the note at
        // the instrument.
        const Bytes before = sim_note(38);
        ASSERT_EQ(before.size(), jv880 ? 52u : 51u);
        const int old = value_of(before, c.offset, c.size);
        int want = old;
        switch (c.kind) {
        case K_BAR: {
            int mn = 0, mx = 0;
            // The limits come from the bar itself, so the table needs none. A bar already at its
            // maximum is stepped down instead, since a step that changes no value could not show
            // that anything is sent. The bar's position is taken to be the stored value: a
            // two-byte one at 64, held as 04 00, is expected to go out as 65, as 04 01.
            GetScrollRange(GetDlgItem(d, c.id), SB_CTL, &mn, &mx);
            want = old < mx ? old + 1 : old - 1;
            ASSERT_TRUE(UiScroll(d, c.id, old < mx ? SB_LINEDOWN : SB_LINEUP, 0));
            break;
        }
        case K_RADIO:
            // There are three buttons for the values 0 to 2, and the next one is taken with 2
            // going round to 0, so the button clicked is not the one already set.
            want = (old + 1) % 3;
            ASSERT_TRUE(UiClick(d, c.id + want));
            break;
        case K_PAIR:
            // The first button of a pair stands for 0 and the second, one id higher, for 1. The
            // click goes to whichever is not set.
            want = old == 0 ? 1 : 0;
            ASSERT_TRUE(UiClick(d, c.id + want));
            break;
        case K_CHECK:
            want = old == 0 ? 1 : 0;
            ASSERT_TRUE(UiClick(d, c.id));
            break;
        case K_LIST:
            // The index in the list is the stored value, one less than the wave number shown. As
            // 200 goes out as 0C 08, both halves are non-zero and differ, so halves that are
            // swapped or dropped would show.
            want = 200;  // wave 201: C8h as two halves
            ASSERT_TRUE(UiComboSelect(d, c.id, want));
            break;
        }
        std::vector<Bytes> sent = harness::collect(1);
        ASSERT_EQ(sent.size(), 1u) << harness::hex_lines(sent);
        // Compared as hex text, so a failure prints the two messages byte by byte.
        EXPECT_EQ(harness::hex(sent[0]),
                  harness::hex(note_set(38, c.offset, value_bytes(want, c.size))));
        // The expected note is the old one with just this control's bytes replaced. A change that
        // also touched a neighbouring byte would fail here even if the message looked right.
        Bytes after = before;
        Bytes b = value_bytes(want, c.size);
        std::copy(b.begin(), b.end(), after.begin() + c.offset);
        EXPECT_EQ(sim_note(38), after);
    }
}

TEST_P(RhythmWindow, PanGoesToRandomAsTwoHalvesInOneMessage)
{
    HWND d = open_rhythm(GetParam());
    click_key(d, 40);
    // SB_BOTTOM takes the bar to its top value, 128. A MIDI data byte holds at most 127, so the
    // value has to travel as halves: 128 is 80h, sent as 08 00. Both belong in one message to
    // offset 37.
    ASSERT_TRUE(UiScroll(d, IDC_RHY_PAN, SB_BOTTOM, 0));
    std::vector<Bytes> sent = harness::collect(1);
    ASSERT_EQ(sent.size(), 1u) << harness::hex_lines(sent);
    EXPECT_EQ(harness::hex(sent[0]), harness::hex(note_set(40, 37, {0x08, 0x00})));
    EXPECT_EQ(harness::text(d, IDC_RHY_PAN_TEXT), "Rnd");
}

INSTANTIATE_TEST_SUITE_P(Models, RhythmWindow, ::testing::Values(JVSIM_JV80, JVSIM_JV880),
                         [](const auto& i) { return i.param == JVSIM_JV80 ? "JV80" : "JV880"; });

using Rhythm = WindowTest;

// Covers the range of the keyboard, note 36 to note 96, and then checks that the controls below
// follow the note that was chosen last.
TEST_F(Rhythm, TheKeyboardChoosesANoteByMouseAndByTheArrowKeys)
{
    HWND d = open_rhythm(JVSIM_JV880);
    HWND keys = GetDlgItem(d, IDC_RHY_KEYS);
    struct Step {
        // Zero can mean "no click" because the notes on this keyboard start at 36.
        int click;  // a note clicked, or 0
        int vk;     // else a key pressed
        const char* shown;
    };
    // The steps build on one another, so their order matters. Left and Right move by one note, Up
    // and Down by an octave of 12: 61, 62, 74, 62, 61. At 36 Left stays put, and at 96 so do Up
    // and Right, without wrapping round. The last two clicks lie on either side of an octave's
    // start, where the name goes from B2 to C3.
    const Step steps[] = {
        {61, 0, "Note C#4 (61)"},      {0, VK_RIGHT, "Note D4 (62)"}, {0, VK_UP, "Note D5 (74)"},
        {0, VK_DOWN, "Note D4 (62)"},  {0, VK_LEFT, "Note C#4 (61)"}, {36, 0, "Note C2 (36)"},
        {0, VK_LEFT, "Note C2 (36)"},  {96, 0, "Note C7 (96)"},       {0, VK_UP, "Note C7 (96)"},
        {0, VK_RIGHT, "Note C7 (96)"}, {47, 0, "Note B2 (47)"},       {48, 0, "Note C3 (48)"},
    };
    for (const Step& s : steps) {
        if (s.click)
            click_key(d, s.click);
        else
            EXPECT_TRUE(UiKeyEx(keys, s.vk, 0, UIKEY_TAP));
        harness::settle();
        EXPECT_EQ(harness::text(d, IDC_RHY_NOTE), s.shown);
    }
    // The controls are the chosen note's: a change goes to its address.
    EXPECT_TRUE(UiScroll(d, IDC_RHY_LEVEL, SB_LINEUP, 0));
    std::vector<Bytes> sent = harness::collect(1);
    ASSERT_EQ(sent.size(), 1u);
    // The last step chose note 48, so the address must be that note's. The value 63h is 99, one
    // line below a starting level of 100, which the simulated note has to hold for this to match.
    EXPECT_EQ(harness::hex(sent[0]), harness::hex(note_set(48, 36, {0x63})));
    // The keys sent nothing of their own.
    EXPECT_TRUE(harness::sent_long().empty());
}

TEST_F(Rhythm, TheLineUnderTheKeyboardNamesTheWaveOfTheKeyUnderTheMouse)
{
    HWND d = open_rhythm(JVSIM_JV880);
    HWND keys = GetDlgItem(d, IDC_RHY_KEYS);
    RECT rc;
    GetClientRect(keys, &rc);
    // The instrument's note k sounds internal wave k, shown from 1.
    for (int note : {38, 39, 96}) {
        // The place of a key depends on the size of the keyboard's client area, so the point is
        // worked out from the actual rectangle and not from fixed pixels.
        POINT p = rhythm_key_middle(note, rc.right, rc.bottom);
        EXPECT_TRUE(UiMouse(keys, WM_MOUSEMOVE, p.x, p.y));
        char name[8];
        rhythm_note_name(note, name, sizeof name);
        // The lowest key, 36, has wave index 0. Note 38 therefore has index 2 and the line reads
        // "internal wave 3"; note 96 has index 60 and reads 61.
        const int wave = note - 36;
        // The name is expected only when the table reaches this index and has an entry there.
        // Otherwise the line has to end after the wave number, with no comma.
        std::string named = wave < WaveNames[0].name_cnt && WaveNames[0].names[wave]
                                ? std::string(", ") + WaveNames[0].names[wave]
                                : "";
        std::string want = std::string(name) + " (" + std::to_string(note) + "): internal wave " +
                           std::to_string(wave + 1) + named;
        EXPECT_EQ(harness::text(d, IDC_RHY_HOVER), want);
    }
    // Pointing chooses nothing.
    EXPECT_EQ(harness::text(d, IDC_RHY_NOTE), "Note D2 (38)");
}

// Holding Ctrl turns a click into a test note that lasts as long as the button is down. The press
// and the release are checked apart, each having to send exactly one message.
TEST_F(Rhythm, CtrlClickSoundsTheKeyOnPartEightsChannelUntilReleased)
{
    HWND d = open_rhythm(JVSIM_JV880);
    struct Case {
        int channel, note;
    };
    // The first case relies on the channel being 10 already, and the second sets channel 3 itself.
    // The notes also differ, 40 and the top key 96.
    for (Case c : {Case{10, 40}, Case{3, 96}}) {
        if (c.channel != 10)
            rhythm_set_channel(c.channel);
        HWND keys = GetDlgItem(d, IDC_RHY_KEYS);
        RECT rc;
        GetClientRect(keys, &rc);
        POINT p = rhythm_key_middle(c.note, rc.right, rc.bottom);
        // Drops whatever was captured up to now, such as the traffic of opening the window, so
        // that the next read holds the note-on alone.
        harness::sent_all();
        ASSERT_TRUE(UiMouseEx(keys, WM_LBUTTONDOWN, p.x, p.y, MOD_CONTROL));
        harness::settle();
        std::vector<CAPTURED_MSG> on = harness::sent_all();
        ASSERT_EQ(on.size(), 1u);
        // Channels count from 1 here but from 0 in the status byte: channel 10 gives 99h and
        // channel 3 gives 92h. The test note's velocity is fixed at 100.
        EXPECT_EQ(on[0].bytes, (Bytes{(uint8_t)(0x90 + c.channel - 1), (uint8_t)c.note, 100}));
        ASSERT_TRUE(UiMouseEx(keys, WM_LBUTTONUP, p.x, p.y, MOD_CONTROL));
        harness::settle();
        std::vector<CAPTURED_MSG> off = harness::sent_all();
        ASSERT_EQ(off.size(), 1u);
        // The release is a real note-off, status 80h with velocity 40h, and not a note-on with
        // velocity 0. It has to name the same channel and key as the press, or the note would
        // hang.
        EXPECT_EQ(off[0].bytes, (Bytes{(uint8_t)(0x80 + c.channel - 1), (uint8_t)c.note, 0x40}));
    }
    // A plain click only chooses.
    click_key(d, 50);
    EXPECT_TRUE(harness::sent_all().empty());
    // The channel goes back to 10 because the first case above counts on finding it so.
    rhythm_set_channel(10);
}

// Follows the notes through a plain paste, a swap, a paste to a range and an undo, comparing whole
// notes at the simulated instrument. Each part works on what the one before left behind.
TEST_F(Rhythm, CopyPasteSwapAndPasteToARangeChangeExactlyTheNotesMeant)
{
    HWND d = open_rhythm(JVSIM_JV880);
    // A note that differs from the others in more than its wave.
    click_key(d, 38);
    // A paste to a range leaves wave and source key alone. Without these two edits the copied note
    // might hold the same bytes as its targets everywhere else, and the paste would then prove
    // nothing.
    ASSERT_TRUE(UiScroll(d, IDC_RHY_CUTOFF, SB_PAGEUP, 0));
    ASSERT_TRUE(UiScroll(d, IDC_RHY_A_T1, SB_PAGEDOWN, 0));
    harness::settle();
    harness::sent_all();
    // Taken after the edits have settled, so the copy of note 38 includes them.
    const Bytes n38 = sim_note(38), n40 = sim_note(40), n36 = sim_note(36), n37 = sim_note(37);

    ASSERT_TRUE(UiClick(d, IDC_RHY_COPY));
    EXPECT_EQ(harness::text(d, IDC_RHY_CLIP), "Copied: D2 (38)");
    click_key(d, 40);
    ASSERT_TRUE(UiClick(d, IDC_RHY_PASTE));
    std::vector<Bytes> sent = harness::collect(1);
    ASSERT_EQ(sent.size(), 1u);
    // A plain paste sends the whole note from offset 0 in one message, with the wave and source
    // key of note 38 as well. That is where it differs from the paste to a range below.
    EXPECT_EQ(harness::hex(sent[0]), harness::hex(note_set(40, 0, n38)));
    EXPECT_EQ(sim_note(40), n38);

    click_key(d, 36);
    ASSERT_TRUE(UiClick(d, IDC_RHY_COPY));
    click_key(d, 37);
    // Swap exchanges the copied note with the chosen one, so both 36 and 37 have to change.
    ASSERT_TRUE(UiClick(d, IDC_RHY_SWAP));
    sends_done();
    EXPECT_EQ(sim_note(36), n37);
    EXPECT_EQ(sim_note(37), n36);

    // Each key of the range keeps its wave and its source key.
    click_key(d, 38);
    ASSERT_TRUE(UiClick(d, IDC_RHY_COPY));
    // The two fields show both accepted forms: a name, here in lower case, and a number. The name
    // c3 is note 48, and both ends belong to the range, so keys 48, 49 and 50 change.
    ASSERT_TRUE(UiType(d, IDC_RHY_FROM, "c3"));
    ASSERT_TRUE(UiType(d, IDC_RHY_TO, "50"));
    // The keys just outside the range, 47 and 51, are kept to show that the paste stops at its
    // ends, and 48 to check the undo.
    const Bytes before48 = sim_note(48), before51 = sim_note(51), before47 = sim_note(47);
    ASSERT_NE(before48, n38);
    ASSERT_TRUE(UiClick(d, IDC_RHY_PASTE_RANGE));
    sends_done();
    for (int note = 48; note <= 50; note++) {
        SCOPED_TRACE(note);
        Bytes want = n38;
        Bytes got = sim_note(note);
        // Offset 0, the two wave halves at 1 and 2, and the source key at 4 are taken from the key
        // itself before comparing. The remaining 48 of the 52 bytes must be those of note 38.
        for (int off : {0, 1, 2, 4})
            want[off] = got[off];
        EXPECT_EQ(got, want);
        EXPECT_EQ(got[4], note);                       // the source key is the key's own
        // Note 48 has to keep wave index 12, held as 00 0C, and note 50 index 14.
        EXPECT_EQ((got[1] << 4 | got[2]), note - 36);  // so is the wave
    }
    EXPECT_EQ(sim_note(47), before47);
    EXPECT_EQ(sim_note(51), before51);

    // One undo takes the whole paste back, at the instrument too.
    ASSERT_TRUE(UiClick(d, IDC_RHY_UNDO));
    sends_done();
    // The paste to a range counts as a single step of undo, though it changed three notes.
    EXPECT_EQ(sim_note(48), before48);
    EXPECT_EQ(sim_note(40), n38);  // the earlier paste stays
}

TEST_F(Rhythm, AKeyRangeTypedWrongIsToldAndNothingIsSent)
{
    HWND d = open_rhythm(JVSIM_JV880);
    // Something has to be copied first, so that the range is the one thing left to refuse.
    ASSERT_TRUE(UiClick(d, IDC_RHY_COPY));
    // The lower end is a valid 40 each time and only the upper end is wrong: 97 is one above the
    // top key, C8 is an octave above the highest name, then comes an empty field and a text that
    // is no note.
    for (const char* to : {"97", "C8", "", "x"}) {
        SetDlgItemText(d, IDC_RHY_FROM, "");
        // The case with an empty upper end types nothing, so it depends on the field being cleared
        // here.
        SetDlgItemText(d, IDC_RHY_TO, "");
        ASSERT_TRUE(UiType(d, IDC_RHY_FROM, "40"));
        if (*to) {
            ASSERT_TRUE(UiType(d, IDC_RHY_TO, to));
        }
        harness::take_box_texts();
        ASSERT_TRUE(UiClick(d, IDC_RHY_PASTE_RANGE));
        harness::settle();
        EXPECT_EQ(harness::take_box_texts(),
                  std::vector<std::string>{
                      "Type the range's keys as note numbers 36 to 96 or names C2 to C7."});
        EXPECT_TRUE(harness::sent_long().empty());
    }
}

struct DragCase {
    const char* what;
    // The picture's control, the envelope that envelope_points is to work out, and the note to
    // drag on. Each case has a note of its own, so its edits and undos do not mix with another's.
    int pic, kind, note;
    int later_times[3];  // the bars of T2 .. T4
    // Both count from the note's first byte, as in the table of controls.
    int t1, l1;          // offsets of the attack's time and level
    // The control ids of the time's bar and of the level's text, which must follow the drag.
    int t1_bar, l1_text;
    // With 64, as for pitch, a stored 50 is shown as -14. With 0 the stored value is shown as it
    // is.
    int centre;  // what a level's text is shown from
};

// Drags the first movable point of each of the three envelope pictures and follows the change to
// the instrument, the bars, the texts and the redrawn picture, then undoes it all.
TEST_F(Rhythm, DraggingAnEnvelopePointSendsTheChangedTimeAndLevelOnReleaseAndTheBarsFollow)
{
    HWND d = open_rhythm(JVSIM_JV880);
    const DragCase cases[] = {
        {"amplitude",
         IDC_RHY_TVA_PIC,
         ENV_TVA,
         38,
         {IDC_RHY_A_T2, IDC_RHY_A_T3, IDC_RHY_A_T4},
         41,
         42,
         IDC_RHY_A_T1,
         IDC_RHY_A_L1_TEXT,
         0},
        {"filter",
         IDC_RHY_TVF_PIC,
         ENV_TVF,
         39,
         {IDC_RHY_F_T2, IDC_RHY_F_T3, IDC_RHY_F_T4},
         28,
         29,
         IDC_RHY_F_T1,
         IDC_RHY_F_L1_TEXT,
         0},
        {"pitch",
         IDC_RHY_PITCH_PIC,
         ENV_PITCH,
         40,
         {IDC_RHY_P_T2, IDC_RHY_P_T3, IDC_RHY_P_T4},
         13,
         14,
         IDC_RHY_P_T1,
         IDC_RHY_P_L1_TEXT,
         64},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        click_key(d, c.note);
        // Taken before the bars are moved, since the undos at the end go back to this state and
        // not to the one the drag started from.
        const Bytes before = sim_note(c.note);
        // Times that keep the points apart.
        for (int bar : c.later_times)
            ASSERT_TRUE(UiScroll(d, bar, SB_THUMBPOSITION, 40));
        harness::settle();
        harness::sent_all();
        HWND pic = GetDlgItem(d, c.pic);
        RECT rc;
        GetClientRect(pic, &rc);
        env_point pts[ENV_NPOINTS];
        // This is the state the drag starts from, with the three later times already at 40.
        const Bytes apart = sim_note(c.note);
        envelope_points(Rhythm_envelopes, c.kind, apart.data(), pts);
        // A point's x runs in units of time, so points 1 and 2 lie T2 apart, which was just set to
        // 40.
        EXPECT_EQ(pts[2].x - pts[1].x, 40);  // the picture stands for the note's bytes
        harness::Picture was = harness::grab(pic);
        POINT p = env_to_pixel(pts[1], rc.right, rc.bottom);
        // The attack point, pulled right and down.
        ASSERT_TRUE(UiMouse(pic, WM_LBUTTONDOWN, p.x, p.y));
        // Pixels count downwards, so +10 lowers the level while +20 lengthens the time. The button
        // stays down, and until it is released the change must stay in the window.
        ASSERT_TRUE(UiMouse(pic, WM_MOUSEMOVE, p.x + 20, p.y + 10));
        EXPECT_TRUE(harness::sent_long().empty());  // nothing while it is held
        ASSERT_TRUE(UiMouse(pic, WM_LBUTTONUP, p.x + 20, p.y + 10));
        std::vector<Bytes> sent = harness::collect(2);
        const Bytes after = sim_note(c.note);
        // How far a value moves depends on the size of the picture, so only the direction is
        // demanded here. The values reached are then what the messages, bar and text are held
        // against.
        ASSERT_GT(after[c.t1], apart[c.t1]);
        ASSERT_LT(after[c.l1], apart[c.l1]);
        ASSERT_EQ(sent.size(), 2u) << harness::hex_lines(sent);
        // The time goes first and the level second, as two messages of one byte each.
        EXPECT_EQ(harness::hex(sent[0]), harness::hex(note_set(c.note, c.t1, {after[c.t1]})));
        EXPECT_EQ(harness::hex(sent[1]), harness::hex(note_set(c.note, c.l1, {after[c.l1]})));
        EXPECT_EQ(harness::thumb(d, c.t1_bar), after[c.t1]);
        EXPECT_EQ(harness::text(d, c.l1_text), std::to_string(after[c.l1] - c.centre));
        // The picture has to be redrawn with the moved point, so at least one pixel column differs
        // from the earlier grab.
        EXPECT_FALSE(harness::grab(pic).columns_differing(was).empty());
        // Undone, the drag is one step and each bar one more.
        for (int i = 0; i < 4; i++)
            ASSERT_TRUE(UiClick(d, IDC_RHY_UNDO));
        // Four undos send one message each, one for the drag and three for the bars. The drag is
        // one step although it changed two bytes.
        EXPECT_EQ(harness::collect(4).size(), 4u);
        EXPECT_EQ(sim_note(c.note), before);
    }
}

TEST_F(Rhythm, UndoRedoAndCompareSendTheNoteAndAnEditWhileComparingIsRefused)
{
    HWND d = open_rhythm(JVSIM_JV880);
    click_key(d, 42);
    const Bytes original = sim_note(42);
    ASSERT_TRUE(UiScroll(d, IDC_RHY_LEVEL, SB_PAGEUP, 0));
    harness::settle();
    const Bytes edited = sim_note(42);
    ASSERT_NE(edited, original);
    // Clears the message of the edit itself, so the loop below counts only what the keys send.
    harness::sent_long();
    struct Step {
        int vk;  // Ctrl + this key
        const Bytes* holds;
    };
    HWND keys = GetDlgItem(d, IDC_RHY_KEYS);
    // The order matters. Ctrl+Z takes the edit back and Ctrl+Y makes it again, so that Ctrl+K has
    // an edit to compare with and can send the original. The loop ends with compare still on,
    // which the checks after it need.
    for (Step s : {Step{'Z', &original}, Step{'Y', &edited}, Step{'K', &original}}) {
        EXPECT_TRUE(UiKeyEx(keys, s.vk, MOD_CONTROL, UIKEY_TAP));
        std::vector<Bytes> sent = harness::collect(1);
        ASSERT_EQ(sent.size(), 1u);
        // Each of the three sends the whole note from offset 0, though only its level differs.
        EXPECT_EQ(harness::hex(sent[0]), harness::hex(note_set(42, 0, *s.holds)));
        EXPECT_EQ(sim_note(42), *s.holds);
    }
    EXPECT_TRUE(harness::checked(d, IDC_RHY_COMPARE));
    harness::take_box_texts();
    ASSERT_TRUE(UiScroll(d, IDC_RHY_LEVEL, SB_LINEUP, 0));
    harness::settle();
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{Compare_refusal});
    EXPECT_TRUE(harness::sent_long().empty());
    // A second press ends the comparison and sends the edited note again. That it equals the
    // earlier edit also shows that the refused scroll left no trace.
    ASSERT_TRUE(UiClick(d, IDC_RHY_COMPARE));
    harness::collect(1);
    EXPECT_EQ(sim_note(42), edited);
}

TEST_F(Rhythm, InPatchModeTheWindowAsksToSwitchAndDoesSoOnlyWhenTold)
{
    // No has to come first: after Yes the instrument is in performance mode and the question would
    // not be asked again.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        harness::take_prompts();
        HWND d = open_rhythm(JVSIM_JV880, answer);
        std::vector<harness::Prompt> asked = harness::take_prompts();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, Patch_mode_question);
        // Mode 0 is performance and 1 is patch, so a No must leave the instrument at 1.
        EXPECT_EQ(sim_mode(), answer == IDYES ? 0 : 1);
        // Closed between the rounds so that the next call opens the window afresh and has to ask.
        DestroyWindow(d);
        harness::settle();
    }
    // Once in performance mode, it does not ask.
    harness::take_prompts();
    HWND d = open_rhythm(JVSIM_JV880);
    EXPECT_TRUE(harness::take_prompts().empty());
    EXPECT_NE(d, 0u);
}

TEST_F(Rhythm, PutSendsAll61NotesAndWriteAndReadKeepTheSetWhole)
{
    HWND d = open_rhythm(JVSIM_JV880);
    harness::take_box_texts();
    ASSERT_TRUE(UiClick(d, IDC_RHY_PUT));
    wait_for_box();
    std::vector<Bytes> sets = data_sets_sent();
    // One message for each key from 36 to 96, in rising order, each a whole note.
    ASSERT_EQ(sets.size(), 61u);
    for (int k = 0; k < 61; k++)
        EXPECT_EQ(harness::hex(sets[k]), harness::hex(note_set(36 + k, 0, sim_note(36 + k))));
    EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{"Rhythm set sent to JV"});

    const std::string path = harness::temp_dir() + "/SET.SYX";
    // The answer is set up before the click, because the click itself brings up the question for a
    // file name.
    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(d, IDC_RHY_WRITE));
    harness::settle();
    Bytes file = bx::file_bytes(path);
    // A message is 52 data bytes with 11 around them: five bytes of header, four of address, the
    // checksum and the closing F7. That makes 63, and 61 of them make 3843.
    ASSERT_EQ(file.size(), 3843u);
    Bytes want;
    for (int k = 0; k < 61; k++) {
        Bytes m = note_set(36 + k, 0, sim_note(36 + k));
        want.insert(want.end(), m.begin(), m.end());
    }
    EXPECT_EQ(file, want);

    // A set changed at the instrument comes back as the file had it.
    const Bytes n38 = sim_note(38);
    click_key(d, 38);
    ASSERT_TRUE(UiScroll(d, IDC_RHY_LEVEL, SB_TOP, 0));
    harness::settle();
    harness::sent_all();
    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(d, IDC_RHY_READ));
    wait_for_box();
    EXPECT_EQ(data_sets_sent().size(), 61u);
    EXPECT_EQ(harness::take_box_texts(),
              std::vector<std::string>{"Rhythm file read and copied into JV"});
    EXPECT_EQ(sim_note(38), n38);

    // A damaged file changes nothing.
    Bytes bad = file;
    // Messages are 63 bytes long, so the fourth starts at 189 and byte 200 is its twelfth, past
    // the nine of header and address and so among the note's data. Flipping the lowest bit keeps
    // it below 80h and leaves the framing and length intact, so that only the checksum can give
    // the damage away.
    bad[200] ^= 0x01;  // a checksum that no longer holds
    bx::put_file(path, bad);
    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(d, IDC_RHY_READ));
    harness::settle();
    std::vector<std::string> boxes = harness::take_box_texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("not a rhythm set file"), std::string::npos) << boxes[0];
    // The file is refused as a whole: not even the notes ahead of the damaged one are sent.
    EXPECT_TRUE(harness::sent_long().empty());
}

TEST_F(Rhythm, ModelsWhoseLayoutIsNotKnownAreToldAndNoWindowOpens)
{
    struct Case {
        jvsim_model m;
        UINT cmd;
        const char* text;
    };
    const Case cases[] = {
        {JVSIM_JV90, IDM_RHYTHM,
         "Rhythm set editing is not available for the JV-90: its rhythm set layout is not known."},
        {JVSIM_JV1000, IDM_RHYTHM,
         "Rhythm set editing is not available for the JV-1000: its rhythm set layout is not "
         "known."},
        {JVSIM_JV90, IDM_SYSTEM,
         "System settings editing is not available for the JV-90: its system layout is not known."},
        {JVSIM_JV1000, IDM_SYSTEM,
         "System settings editing is not available for the JV-1000: its system layout is not "
         "known."},
    };
    for (const Case& c : cases) {
        // The model is set directly, with no simulated instrument behind it, since the refusal has
        // to come before any MIDI traffic.
        JVType = c.m == JVSIM_JV90 ? JV90 : JV1000;
        harness::take_box_texts();
        ASSERT_TRUE(UiMenuCommand(App_hwnd, c.cmd));
        harness::settle();
        EXPECT_EQ(harness::take_box_texts(), std::vector<std::string>{c.text});
        // Both windows are checked whichever command was given, so neither may have opened.
        EXPECT_EQ(rhythm_window(), 0u);
        EXPECT_EQ(system_window(), 0u);
        EXPECT_TRUE(harness::sent_all().empty());
    }
}

}  // namespace

namespace {

// Get has to end a comparison without sending the edited notes back first, or it would fetch the
// user's edits and not the set the instrument held.
TEST_F(Rhythm, GetWhileComparingSendsNothingAndBringsTheInstrumentsSet)
{
    HWND d = open_rhythm(JVSIM_JV880);
    ASSERT_TRUE(UiClick(d, IDC_RHY_COPY));
    SetDlgItemText(d, IDC_RHY_FROM, "");
    SetDlgItemText(d, IDC_RHY_TO, "");
    ASSERT_TRUE(UiType(d, IDC_RHY_FROM, "60"));
    ASSERT_TRUE(UiType(d, IDC_RHY_TO, "62"));
    click_key(d, 60);
    ASSERT_TRUE(UiScroll(d, IDC_RHY_LEVEL, SB_TOP, 0));  // one note edited ...
    click_key(d, 38);
    ASSERT_TRUE(UiScroll(d, IDC_RHY_LEVEL, SB_TOP, 0));  // ... and a second
    ASSERT_TRUE(UiClick(d, IDC_RHY_COPY));
    ASSERT_TRUE(UiClick(d, IDC_RHY_PASTE_RANGE));
    sends_done();
    ASSERT_TRUE(UiClick(d, IDC_RHY_COMPARE));  // the original, three notes back
    sends_done();
    // Read while the comparison is on, so this is the unedited note, and also what Get will find
    // at the instrument.
    const Bytes original60 = sim_note(60);
    harness::sent_all();
    // Emptied so that the wait below cannot be satisfied by a text left from opening the window.
    SetDlgItemText(d, IDC_RHY_STATUS, "");
    ASSERT_TRUE(UiClick(d, IDC_RHY_GET));
    ASSERT_TRUE(harness::pump_until(
        [&] { return harness::text(d, IDC_RHY_STATUS) == "Rhythm set got from the JV"; }, 20000));
    EXPECT_TRUE(data_sets_sent().empty());
    EXPECT_FALSE(harness::checked(d, IDC_RHY_COMPARE));
    // This looks at the window's own copy, where notes count from 0, so key 60 is note 24. Its 52
    // bytes have to be the fetched ones and not the edit.
    EXPECT_EQ(Bytes(rhythm_note_bytes(60 - 36), rhythm_note_bytes(60 - 36) + 52), original60);
}

}  // namespace

namespace {

TEST_F(Rhythm, CtrlClickSoundsOnTheReceiveChannelOfPartEightThatThePerformanceWindowGot)
{
    use_model(JVSIM_JV880);
    // Part 8 receives on channel 5 at the instrument.
    sim_write(harness::data_set(0x10, {0x00, 0x00, 0x1F, 0x16}, {0x04}));
    harness::answer({IDYES, "", nullptr});
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_PERFORMANCE));
    ASSERT_TRUE(harness::pump_until([] { return perf_window() != 0; }));
    // The channel is known only once the performance has been read, so the test waits until the
    // transfer has stopped and the Get button is enabled again.
    ASSERT_TRUE(harness::pump_until(
        [] {
            return area_status() != BANK_RUNNING &&
                   IsWindowEnabled(GetDlgItem(perf_window(), IDC_PF_GET));
        },
        20000));
    HWND d = open_rhythm(JVSIM_JV880);
    // The last argument leaves the button down, so the note-on is captured alone. The release is
    // sent by hand below.
    click_key(d, 38, MOD_CONTROL, false);
    std::vector<CAPTURED_MSG> on = harness::sent_all();
    ASSERT_EQ(on.size(), 1u);
    // Channel 5 gives the status 94h, and 84h for the note-off.
    EXPECT_EQ(on[0].bytes, (Bytes{0x94, 38, 100}));
    HWND keys = GetDlgItem(d, IDC_RHY_KEYS);
    RECT rc;
    GetClientRect(keys, &rc);
    POINT p = rhythm_key_middle(38, rc.right, rc.bottom);
    ASSERT_TRUE(UiMouseEx(keys, WM_LBUTTONUP, p.x, p.y, MOD_CONTROL));
    harness::settle();
    std::vector<CAPTURED_MSG> off = harness::sent_all();
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].bytes, (Bytes{0x84, 38, 0x40}));
    DestroyWindow(perf_window());
}

}  // namespace
