// system_window_test.cpp — the System window driven as the user drives it:
// each control's data set on each model whose layout is known, the JV-880's
// scale-tune grid for every part and patch mode (with the offsets that carry
// into the next address byte), and a Put that never writes the mode.
#include "rhythm/rhythm_fixture.h"

using namespace rx;

namespace {

enum { K_BAR, K_PAIR, K_CHECK, K_LIST };
// Names the models on which a control can be used. On the other one the test expects it to be out
// of reach.
enum { BOTH, ONLY_JV80, ONLY_JV880 };

// Each control and the byte it stands for, from the instrument's map.
struct ControlCase {
    // The offset counts from the start of the system area, whose byte 0 is the mode and has no
    // entry here. For K_PAIR the id is that of the button for 0, and the button for 1 must have
    // the next id.
    int id, kind, offset, models;
};
// clang-format off
const ControlCase Controls[] = {
    {IDC_SYS_TUNE, K_BAR, 1, BOTH},            {IDC_SYS_TRANSPOSE, K_BAR, 2, ONLY_JV80},
    {IDC_SYS_TRANSPOSE_ON, K_CHECK, 3, ONLY_JV80}, {IDC_SYS_REVERB, K_CHECK, 4, BOTH},
    {IDC_SYS_CHORUS, K_CHECK, 5, BOTH},        {IDC_SYS_HOLD_STD, K_PAIR, 6, ONLY_JV80},
    {IDC_SYS_P1_STD, K_PAIR, 7, ONLY_JV80},    {IDC_SYS_P1_MODE, K_LIST, 8, ONLY_JV80},
    {IDC_SYS_P1_ASSIGN, K_BAR, 9, ONLY_JV80},  {IDC_SYS_P2_STD, K_PAIR, 10, ONLY_JV80},
    {IDC_SYS_P2_MODE, K_LIST, 11, ONLY_JV80},  {IDC_SYS_P2_ASSIGN, K_BAR, 12, ONLY_JV80},
    {IDC_SYS_C1_MODE, K_LIST, 13, ONLY_JV80},  {IDC_SYS_C1_ASSIGN, K_BAR, 14, ONLY_JV80},
    {IDC_SYS_AT_THRESHOLD, K_BAR, 15, ONLY_JV80},
    {IDC_SYS_RX_VOLUME, K_CHECK, 16, BOTH},    {IDC_SYS_RX_CONTROL_CHANGE, K_CHECK, 17, BOTH},
    {IDC_SYS_RX_AFTERTOUCH, K_CHECK, 18, BOTH}, {IDC_SYS_RX_MODULATION, K_CHECK, 19, BOTH},
    {IDC_SYS_RX_BEND, K_CHECK, 20, BOTH},      {IDC_SYS_RX_PROGRAM_CHANGE, K_CHECK, 21, BOTH},
    {IDC_SYS_RX_BANK_SELECT, K_CHECK, 22, BOTH},
    {IDC_SYS_TX_VOLUME, K_CHECK, 23, ONLY_JV80}, {IDC_SYS_TX_CONTROL_CHANGE, K_CHECK, 24, ONLY_JV80},
    {IDC_SYS_TX_AFTERTOUCH, K_CHECK, 25, ONLY_JV80}, {IDC_SYS_TX_MODULATION, K_CHECK, 26, ONLY_JV80},
    {IDC_SYS_TX_BEND, K_CHECK, 27, ONLY_JV80}, {IDC_SYS_TX_PROGRAM_CHANGE, K_CHECK, 28, ONLY_JV80},
    {IDC_SYS_TX_BANK_SELECT, K_CHECK, 29, ONLY_JV80},
    {IDC_SYS_RX_CH, K_BAR, 30, BOTH},          {IDC_SYS_TX_CH, K_BAR, 31, ONLY_JV80},
    {IDC_SYS_CTRL_CH, K_BAR, 32, BOTH},        {IDC_SYS_OUT2, K_PAIR, 33, ONLY_JV880},
    {IDC_SYS_EDIT_MIDI, K_PAIR, 34, ONLY_JV880}, {IDC_SYS_SCALE_ON, K_CHECK, 35, ONLY_JV880},
};
// clang-format on

Bytes system_set(int offset, uint8_t v)
{
    // An address byte holds seven bits, so the offset is split at 128: 127 becomes 00 7F, 128
    // becomes 01 00, and 143 becomes 01 0F.
    return harness::data_set(0x10, {0x00, 0x00, (uint8_t)(offset >> 7), (uint8_t)(offset & 0x7F)},
                             {v});
}

class SystemWindow : public WindowTest, public ::testing::WithParamInterface<jvsim_model> {};

// The same walk as for a rhythm note, but over both models' controls: those of the model under
// test must send their one byte, and the others must neither react nor send.
TEST_P(SystemWindow, EachControlSendsItsByteAtOnceAndTheOtherModelsAreNotReachable)
{
    const bool jv880 = GetParam() == JVSIM_JV880;
    HWND d = open_system(GetParam());
    for (const ControlCase& c : Controls) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        // For an entry of a single model the two sides of the comparison agree only when that
        // model is the one under test. ONLY_JV80 gives false on the left, which matches jv880
        // being false.
        const bool here = c.models == BOTH || (c.models == ONLY_JV880) == jv880;
        if (!here) {
            // Click and scroll are both tried whatever the control's kind, so neither way may
            // reach it.
            EXPECT_FALSE(UiClick(d, c.id));
            EXPECT_FALSE(UiScroll(d, c.id, SB_LINEDOWN, 0));
            EXPECT_TRUE(harness::sent_long().empty());
            continue;
        }
        const Bytes before = sim_system();
        // The JV-80's area ends at offset 32, the control channel. The JV-880's has 36 bytes and
        // then nine scale-tune rows of 12, which makes 144. The check comes before the area is
        // indexed.
        ASSERT_EQ(before.size(), jv880 ? 144u : 33u);
        const int old = before[c.offset];
        int want = old;
        switch (c.kind) {
        case K_BAR: {
            int mn = 0, mx = 0;
            GetScrollRange(GetDlgItem(d, c.id), SB_CTL, &mn, &mx);
            // A bar at its maximum goes down instead, so that the value does change.
            want = old < mx ? old + 1 : old - 1;
            ASSERT_TRUE(UiScroll(d, c.id, old < mx ? SB_LINEDOWN : SB_LINEUP, 0));
            break;
        }
        case K_PAIR:
            want = old == 0 ? 1 : 0;
            ASSERT_TRUE(UiClick(d, c.id + want));
            break;
        case K_CHECK:
            want = old == 0 ? 1 : 0;
            ASSERT_TRUE(UiClick(d, c.id));
            break;
        case K_LIST:
            // Takes the next of the first four entries, going round from 3 to 0, so the choice is
            // new each time.
            want = (old + 1) % 4;
            ASSERT_TRUE(UiComboSelect(d, c.id, want));
            break;
        }
        std::vector<Bytes> sent = harness::collect(1);
        ASSERT_EQ(sent.size(), 1u) << harness::hex_lines(sent);
        EXPECT_EQ(harness::hex(sent[0]), harness::hex(system_set(c.offset, (uint8_t)want)));
        Bytes after = before;
        after[c.offset] = (uint8_t)want;
        // The whole area is compared, so a write that reached a second byte would fail here.
        EXPECT_EQ(sim_system(), after);
    }
}

// The mode is byte 0 of the area, and writing it would switch the instrument. Put therefore has to
// start at byte 1, and the window may only show the mode.
TEST_P(SystemWindow, PutSendsEverythingButTheModeAndTheModeIsOnlyShown)
{
    const bool jv880 = GetParam() == JVSIM_JV880;
    HWND d = open_system(GetParam());
    const int mode = sim_mode();
    EXPECT_EQ(harness::text(d, IDC_SYS_MODE), std::string("Mode: ") +
                                                  (mode == 0 ? "performance" : "patch") +
                                                  " (the Performance window changes it)");
    const Bytes sys = sim_system();
    ASSERT_TRUE(UiClick(d, IDC_SYS_PUT));
    ASSERT_TRUE(harness::pump_until(
        [&] { return harness::text(d, IDC_SYS_STATUS) == "System settings sent to the JV"; },
        20000));
    std::vector<Bytes> sent = data_sets_sent();
    ASSERT_EQ(sent.size(), 1u) << harness::hex_lines(sent);
    // Everything from byte 1 to the end goes out as a single message, addressed to offset 1.
    EXPECT_EQ(harness::hex(sent[0]),
              harness::hex(harness::data_set(0x10, {0x00, 0x00, 0x00, 0x01},
                                             Bytes(sys.begin() + 1, sys.end()))));
    // With 11 bytes of header, address, checksum and F7 around the data, the message is 154 bytes
    // long on the JV-880 and 43 on the JV-80.
    EXPECT_EQ(sent[0].size(), (jv880 ? 143u : 32u) + 11u);
    EXPECT_EQ(sim_mode(), mode);
}

INSTANTIATE_TEST_SUITE_P(Models, SystemWindow, ::testing::Values(JVSIM_JV80, JVSIM_JV880),
                         [](const auto& i) { return i.param == JVSIM_JV80 ? "JV80" : "JV880"; });

using System = WindowTest;

// One grid of twelve bars serves nine rows of bytes, and the list above it picks the row. The
// cases take the ends of rows and the place where the address carries.
TEST_F(System, TheScaleTuneGridShowsAndSendsTheChosenPartsTwelveNotes)
{
    HWND d = open_system(JVSIM_JV880);
    struct Case {
        int part;  // 0..7 parts 1..8, 8 patch mode
        int note;  // 0 C .. 11 B
        Bytes addr;
    };
    // The addresses are written out and not computed, so they check the carry independently of
    // system_set. Part 8's G is 36 + 84 + 7 = 127, or 00 7F, and the G# after it is 128, or 01 00.
    const Case cases[] = {
        {0, 0, {0x00, 0x00, 0x00, 0x24}},   // part 1's C
        {0, 11, {0x00, 0x00, 0x00, 0x2F}},  // part 1's B
        {6, 11, {0x00, 0x00, 0x00, 0x77}},  // part 7's B
        {7, 7, {0x00, 0x00, 0x00, 0x7F}},   // part 8's G, the last byte below 80h ...
        {7, 8, {0x00, 0x00, 0x01, 0x00}},   // ... and its G#, carried into the next byte
        {7, 11, {0x00, 0x00, 0x01, 0x03}}, {8, 0, {0x00, 0x00, 0x01, 0x04}},  // patch mode's C
        {8, 11, {0x00, 0x00, 0x01, 0x0F}},  // and B, the area's last byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.part) + " note " + std::to_string(c.note));
        ASSERT_TRUE(UiComboSelect(d, IDC_SYS_SCALE_PART, c.part));
        harness::settle();
        // The rows start at offset 36, with 12 bytes for each part and patch mode as the ninth.
        // Its B is 36 + 96 + 11 = 143, the last of the 144 bytes.
        const int off = 36 + 12 * c.part + c.note;
        Bytes sys = sim_system();
        // The ids alternate between a bar and its text, so bars lie two apart and each text has
        // the id after its bar. Adding a control between them would break this.
        const int bar = IDC_SYS_ST_0 + 2 * c.note;
        // Checked before anything is moved, so it shows that choosing the part loaded its bytes
        // into the grid.
        EXPECT_EQ(harness::thumb(d, bar), sys[off]);
        ASSERT_TRUE(UiScroll(d, bar, SB_THUMBPOSITION, 70));
        std::vector<Bytes> sent = harness::collect(1);
        ASSERT_EQ(sent.size(), 1u) << harness::hex_lines(sent);
        EXPECT_EQ(harness::hex(sent[0]), harness::hex(harness::data_set(0x10, c.addr, {70})));
        EXPECT_EQ(harness::text(d, bar + 1), "6");  // 64 is no change
        sys[off] = 70;
        EXPECT_EQ(sim_system(), sys);
    }
    // Another part's grid shows that part's bytes, not the last one changed.
    ASSERT_TRUE(UiComboSelect(d, IDC_SYS_SCALE_PART, 1));
    harness::settle();
    // Offset 48 is 36 + 12, the C of part 2, which none of the cases changed.
    EXPECT_EQ(harness::thumb(d, IDC_SYS_ST_0), sim_system()[48]);
}

}  // namespace
