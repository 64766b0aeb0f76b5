// controls_test.cpp — every control of the Performance window, as the user
// moves it, sends exactly its one data set to the temporary performance on
// the JV-80 and the JV-880 (nibble pairs as both halves in one message), and
// the controls a model lacks cannot be reached.
#include <ostream>

#include "perf/perf_fixture.h"

using namespace px;

namespace {

enum { BAR, CHECK, LIST, RADIO };
// One bit per model, so BOTH is 1 | 2 and a control's models can be tested against a model's bit
// with &.
enum { BOTH = 3, JV80_ONLY = 1, JV880_ONLY = 2 };

// A control, and where its byte lies, written from the memory map.
struct Control {
    const char* what;
    // The ids of one control for the eight parts have to run consecutively: the receive channel of
    // part index 1 is IDC_PF_RX_CHANNEL + 1.
    int id;  // part 1's; a part's control is id + part
    int kind;
    // Counted from 0, so 7 is the last part. The rows below use different parts in turn, which
    // exercises the id and address arithmetic for each of the eight.
    int part;  // -1 the common block
    // Counted from the start of the common block or of the part's block. It is also the last
    // address byte of the data set; for a nibbled value it is where the high half lies.
    int offset;
    bool nibbled;
    // The value as sent, not as shown: pan ends at 127 and reads "63R", coarse tune ends at 112
    // and reads "48".
    int max;     // a bar's end, where SB_BOTTOM takes it
    // The two chorus output buttons share offset 0x16 and differ only in this value.
    int choose;  // a list's item, a radio button's value
    int models;
    const char* shown;  // a bar's value text after it, "" where not looked at
};
inline void PrintTo(const Control& c, std::ostream* os) { *os << c.what; }

// clang-format off
const Control Controls[] = {
    {"key mode",          IDC_PF_KEYMODE,      LIST,  -1, 0x0C, false, 0,   2, JV80_ONLY, ""},
    {"reverb type",       IDC_PF_REV_TYPE,     LIST,  -1, 0x0D, false, 0,   7, BOTH, ""},
    {"reverb level",      IDC_PF_REV_LEVEL,    BAR,   -1, 0x0E, false, 127, 0, BOTH, "127"},
    {"reverb time",       IDC_PF_REV_TIME,     BAR,   -1, 0x0F, false, 127, 0, BOTH, "127"},
    {"reverb feedback",   IDC_PF_REV_FEEDBACK, BAR,   -1, 0x10, false, 127, 0, BOTH, "127"},
    {"chorus type",       IDC_PF_CHO_TYPE,     LIST,  -1, 0x11, false, 0,   2, BOTH, ""},
    {"chorus level",      IDC_PF_CHO_LEVEL,    BAR,   -1, 0x12, false, 127, 0, BOTH, "127"},
    {"chorus depth",      IDC_PF_CHO_DEPTH,    BAR,   -1, 0x13, false, 127, 0, BOTH, "127"},
    {"chorus rate",       IDC_PF_CHO_RATE,     BAR,   -1, 0x14, false, 127, 0, BOTH, "127"},
    {"chorus feedback",   IDC_PF_CHO_FEEDBACK, BAR,   -1, 0x15, false, 127, 0, BOTH, "127"},
    {"chorus to reverb",  IDC_PF_CHO_REVERB,   RADIO, -1, 0x16, false, 0,   1, BOTH, ""},
    {"chorus to mix",     IDC_PF_CHO_MIX,      RADIO, -1, 0x16, false, 0,   0, BOTH, ""},
    {"receive switch",    IDC_PF_RX_SWITCH,    CHECK,  0, 0x15, false, 0,   0, BOTH, ""},
    {"receive channel",   IDC_PF_RX_CHANNEL,   BAR,    1, 0x16, false, 15,  0, BOTH, "16"},
    {"patch group",       IDC_PF_GROUP,        LIST,   2, 0x17, true,  0,   3, BOTH, ""},
    {"patch number",      IDC_PF_NUMBER,       BAR,    3, 0x17, true,  63,  0, BOTH, ""},
    {"level",             IDC_PF_LEVEL,        BAR,    4, 0x19, false, 127, 0, BOTH, "127"},
    {"pan",               IDC_PF_PAN,          BAR,    5, 0x1A, false, 127, 0, BOTH, "63R"},
    {"coarse tune",       IDC_PF_COARSE,       BAR,    6, 0x1B, false, 112, 0, BOTH, "48"},
    {"fine tune",         IDC_PF_FINE,         BAR,    7, 0x1C, false, 114, 0, BOTH, "50"},
    {"reverb switch",     IDC_PF_REVERB,       CHECK,  0, 0x1D, false, 0,   0, BOTH, ""},
    {"chorus switch",     IDC_PF_CHORUS,       CHECK,  1, 0x1E, false, 0,   0, BOTH, ""},
    {"rx program change", IDC_PF_RX_PC,        CHECK,  2, 0x1F, false, 0,   0, BOTH, ""},
    {"rx volume",         IDC_PF_RX_VOLUME,    CHECK,  3, 0x20, false, 0,   0, BOTH, ""},
    {"rx hold",           IDC_PF_RX_HOLD,      CHECK,  4, 0x21, false, 0,   0, BOTH, ""},
    {"output select",     IDC_PF_OUTPUT,       LIST,   5, 0x22, false, 0,   1, JV880_ONLY, ""},
    {"tx switch",         IDC_PF_TX_SWITCH,    CHECK,  6, 0x00, false, 0,   0, JV80_ONLY, ""},
    {"tx channel",        IDC_PF_TX_CHANNEL,   BAR,    7, 0x01, false, 15,  0, JV80_ONLY, "16"},
    {"tx program change", IDC_PF_TX_PC,        BAR,    0, 0x02, true,  128, 0, JV80_ONLY, "Off"},
    {"tx volume",         IDC_PF_TX_VOLUME,    BAR,    1, 0x04, true,  128, 0, JV80_ONLY, "Off"},
    {"tx pan",            IDC_PF_TX_PAN,       BAR,    2, 0x06, true,  128, 0, JV80_ONLY, "Off"},
    {"tx key lower",      IDC_PF_TX_LOWER,     BAR,    3, 0x08, false, 127, 0, JV80_ONLY, "127"},
    {"tx key upper",      IDC_PF_TX_UPPER,     BAR,    4, 0x09, false, 127, 0, JV80_ONLY, "127"},
    {"tx transpose",      IDC_PF_TX_TRANSPOSE, BAR,    5, 0x0A, false, 100, 0, JV80_ONLY, "36"},
    {"tx velocity sense", IDC_PF_TX_SENSE,     BAR,    6, 0x0B, false, 127, 0, JV80_ONLY, "63"},
    {"tx velocity max",   IDC_PF_TX_MAX,       BAR,    7, 0x0C, false, 127, 0, JV80_ONLY, "127"},
    {"tx velocity curve", IDC_PF_TX_CURVE,     BAR,    0, 0x0D, false, 6,   0, JV80_ONLY, "7"},
    {"internal switch",   IDC_PF_INT_SWITCH,   CHECK,  1, 0x0E, false, 0,   0, JV80_ONLY, ""},
    {"int key lower",     IDC_PF_INT_LOWER,    BAR,    2, 0x0F, false, 127, 0, JV80_ONLY, "127"},
    {"int key upper",     IDC_PF_INT_UPPER,    BAR,    3, 0x10, false, 127, 0, JV80_ONLY, "127"},
    {"int transpose",     IDC_PF_INT_TRANSPOSE,BAR,    4, 0x11, false, 100, 0, JV80_ONLY, "36"},
    {"int velocity sense",IDC_PF_INT_SENSE,    BAR,    5, 0x12, false, 127, 0, JV80_ONLY, "63"},
    {"int velocity max",  IDC_PF_INT_MAX,      BAR,    6, 0x13, false, 127, 0, JV80_ONLY, "127"},
    {"int velocity curve",IDC_PF_INT_CURVE,    BAR,    7, 0x14, false, 6,   0, JV80_ONLY, "7"},
};
// clang-format on

struct Model {
    const char* name;
    jvsim_model sim;
    // Matched against Control::models to tell whether this model has a given control.
    int bit;
};
const Model Models[] = {{"JV-80", JVSIM_JV80, JV80_ONLY}, {"JV-880", JVSIM_JV880, JV880_ONLY}};

// High half first: 128 nibbled gives 08 00, and 127 gives 07 0F. Not nibbled, the value goes out
// as the single byte it is.
Bytes pair_or_byte(int v, bool nibbled)
{
    return nibbled ? Bytes{(uint8_t)(v >> 4), (uint8_t)(v & 15)} : Bytes{(uint8_t)v};
}

}  // namespace

class PerfControls : public PerfTest {};

// Walks the whole table once per model in one open window. The expected data set is worked out
// from the simulator's memory just before each move, so a row may build on what earlier rows left
// there.
TEST_F(PerfControls, EveryControlSendsItsOneDataSetOnEachModelThatHasIt)
{
    for (const Model& m : Models) {
        SCOPED_TRACE(m.name);
        use_model(m.sim);
        sim_mode_to(0);
        HWND dlg = open_window();
        ASSERT_NE(dlg, 0u);
        EXPECT_EQ(boxes(), std::vector<std::string>{});
        for (const Control& c : Controls) {
            SCOPED_TRACE(c.what);
            const int id = c.id + (c.part < 0 ? 0 : c.part);
            // Read afresh for each control, since the moves before this one have already changed
            // the simulator's memory.
            const Bytes block = c.part < 0 ? sim_common() : sim_part(c.part);
            ASSERT_FALSE(block.empty());
            // A model without the parameter has no byte for it (the JV-80's
            // part is a byte shorter).
            const bool has = (c.models & m.bit) != 0;
            // The value before the move, with a nibble pair joined again: 08 00 reads as 128. It
            // matters where the new value depends on the old one, as for check boxes, patch group
            // and patch number.
            const int old = !has        ? 0
                            : c.nibbled ? block[(size_t)c.offset] * 16 + block[(size_t)c.offset + 1]
                                        : block[(size_t)c.offset];
            // Let pending traffic finish first, then throw it away, so that what is collected
            // below comes from this control alone.
            harness::settle();
            harness::sent_long();
            BOOL acted = FALSE;
            int want = 0;
            switch (c.kind) {
            case BAR:
                acted = UiScroll(dlg, id, SB_BOTTOM, 0);
                // Patch group and number share one value, the number in the low six bits. Moving
                // the number must keep the group: from 70 (group 1, number 6) the bar's end gives
                // 64 | 63 = 127, sent as 07 0F.
                want = c.id == IDC_PF_NUMBER ? (old & ~63) | c.max : c.max;
                break;
            case CHECK:
                acted = UiClick(dlg, id);
                // A click toggles, so the expected value is the opposite of what the instrument
                // held.
                want = old == 0 ? 1 : 0;
                break;
            case LIST:
                acted = UiComboSelect(dlg, id, c.choose);
                // The other half of the shared value: choosing group 3 with number 5 gives 5 | 192
                // = 197, sent as 0C 05.
                want = c.id == IDC_PF_GROUP ? (old & 63) | c.choose << 6 : c.choose;
                break;
            case RADIO:
                acted = UiClick(dlg, id);
                want = c.choose;
                break;
            }
            // For a model without the parameter, the action has to fail, the control has to be
            // hidden and nothing may go out. The row ends here, as there is no data set to expect.
            if (!(c.models & m.bit)) {
                EXPECT_FALSE(acted) << "the model has no such parameter";
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, id)));
                harness::settle();
                EXPECT_EQ(harness::hex_lines(harness::sent_long()), "");
                continue;
            }
            ASSERT_TRUE(acted);
            // The common block lies at 00 00 10 00 and part p at 00 00 (18 + p) 00. The level of
            // part index 4 is thus expected at 00 00 1C 19.
            const uint8_t third = c.part < 0 ? 0x10 : (uint8_t)(0x18 + c.part);
            const Bytes expected = harness::data_set(0x10, {0x00, 0x00, third, (uint8_t)c.offset},
                                                     pair_or_byte(want, c.nibbled));
            EXPECT_EQ(harness::hex_lines(harness::collect(1)), harness::hex_lines({expected}));
            if (c.shown[0] != '\0') {
                // A common control's value text has the next id after the bar; a part's lies
                // IDC_PF_TEXT_DELTA further on, with the part already counted in id.
                EXPECT_EQ(harness::text(dlg, id + (c.part < 0 ? 1 : IDC_PF_TEXT_DELTA)), c.shown);
            }
        }
        // The next model gets a window of its own, opened after the switch.
        DestroyWindow(dlg);
        harness::settle();
    }
}

// The name goes out whole, twelve characters padded with blanks, at the
// common block's start, with each letter typed.
TEST_F(PerfControls, TheNameIsSentWholeWithEachLetter)
{
    use_model(JVSIM_JV880);
    sim_mode_to(0);
    const char* start = "Pad         ";
    // Written before the window opens, so that the window starts out with this name.
    sim_write(harness::data_set(0x10, {0x00, 0x00, 0x10, 0x00}, Bytes(start, start + 12)));
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    // The padding blanks are not shown, which lets typing carry on directly after "Pad".
    EXPECT_EQ(harness::text(dlg, IDC_PF_NAME), "Pad");
    harness::settle();
    harness::sent_long();
    ASSERT_TRUE(UiType(dlg, IDC_PF_NAME, "s!"));
    // One full name per keystroke: "s" leaves eight blanks of padding, "!" leaves seven.
    const char* names[] = {"Pads        ", "Pads!       "};
    std::vector<Bytes> want;
    for (const char* n : names)
        want.push_back(harness::data_set(0x10, {0x00, 0x00, 0x10, 0x00}, Bytes(n, n + 12)));
    EXPECT_EQ(harness::hex_lines(harness::collect(2)), harness::hex_lines(want));
    const Bytes common = sim_common();
    // Guards the begin() + 12 below, which would run past the end of a shorter block.
    ASSERT_GE(common.size(), 12u);
    // The instrument ends up holding the last name sent.
    EXPECT_EQ(Bytes(common.begin(), common.begin() + 12), Bytes(names[1], names[1] + 12));
}
