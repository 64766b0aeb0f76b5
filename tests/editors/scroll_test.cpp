// scroll_test.cpp — every scroll bar of every tone editor: the offset it changes,
// its clamps, one message per step, nothing while dragging or on SB_ENDSCROLL,
// and its value text.
#include <cstring>

#include "editor_fixture.h"

using namespace ed;

namespace {

struct Bar {
    // The value text is the control at this ID plus one.
    int id;
    int offset;
    // 1 for a plain byte, 2 for a value split into two half bytes, high half first, as for the
    // delays that reach 128.
    int size;
    int min, max;
    // The rule turns the value into its text; `table` and `n` matter only for TABLE and are null
    // and 0 otherwise.
    Rule rule;
    const char* const* table;
    int n;
};

// Fills the last three fields of a Bar at once: rule, table and length. The matching range is 0 to
// 14, so each value has its own entry.
#define T15 TABLE, K15, 15
#define T16 TABLE, K16, 16
// Fills only the table and its length, so the rule must be written in front of it.
#define NOTAB nullptr, 0

// One test runs through all bars of an editor in a single window, so the bars of a row share the
// tone's memory and the message log.
struct EditorBars {
    const char* name;
    int kind;
    std::vector<Bar> bars;
};

// Transcribed from the editors' layouts: bar ID, tone offset, size, range, rule.
// clang-format off
const EditorBars Editors[] = {
    {"TVA", ED_TVA,
     {{100, 98, 2, 0, 128, KEY_OFF, NOTAB}, {102, 93, 1, 0, 14, T15},
      {104, 96, 1, 0, 14, T15},             {106, 104, 1, 0, 14, T15},
      {108, 100, 1, 0, 6, ONE_BASED, NOTAB}, {110, 101, 1, 1, 127, CENTRED, NOTAB},
      {112, 102, 1, 0, 14, T15},            {114, 103, 1, 0, 14, T15},
      {116, 105, 1, 0, 127, PLAIN, NOTAB},  {118, 106, 1, 0, 127, PLAIN, NOTAB},
      {120, 107, 1, 0, 127, PLAIN, NOTAB},  {122, 108, 1, 0, 127, PLAIN, NOTAB},
      {124, 109, 1, 0, 127, PLAIN, NOTAB},  {126, 110, 1, 0, 127, PLAIN, NOTAB},
      {128, 111, 1, 0, 127, PLAIN, NOTAB}}},
    {"TVF", ED_TVF,
     {{100, 83, 1, 1, 127, CENTRED, NOTAB}, {102, 82, 1, 0, 14, T15},
      {104, 74, 1, 0, 127, PLAIN, NOTAB},   {106, 77, 1, 0, 15, T16},
      {108, 75, 1, 0, 127, PLAIN, NOTAB},   {110, 78, 1, 0, 6, ONE_BASED, NOTAB},
      {112, 79, 1, 1, 127, CENTRED, NOTAB}, {114, 80, 1, 0, 14, T15},
      {116, 81, 1, 0, 14, T15},             {118, 84, 1, 0, 127, PLAIN, NOTAB},
      {120, 85, 1, 0, 127, PLAIN, NOTAB},   {122, 86, 1, 0, 127, PLAIN, NOTAB},
      {124, 87, 1, 0, 127, PLAIN, NOTAB},   {126, 88, 1, 0, 127, PLAIN, NOTAB},
      {128, 89, 1, 0, 127, PLAIN, NOTAB},   {130, 90, 1, 0, 127, PLAIN, NOTAB},
      {132, 91, 1, 0, 127, PLAIN, NOTAB}}},
    {"Pitch", ED_PITCH,
     {{100, 56, 1, 16, 112, CENTRED, NOTAB}, {102, 57, 1, 14, 114, CENTRED, NOTAB},
      {104, 58, 1, 0, 15, TABLE, R16, 16},   {106, 64, 1, 52, 76, CENTRED, NOTAB},
      {108, 59, 1, 0, 15, T16},              {110, 63, 1, 0, 14, T15},
      {112, 60, 1, 1, 127, CENTRED, NOTAB},  {114, 61, 1, 0, 14, T15},
      {116, 62, 1, 0, 14, T15},              {118, 65, 1, 0, 127, PLAIN, NOTAB},
      {120, 67, 1, 0, 127, PLAIN, NOTAB},    {122, 69, 1, 0, 127, PLAIN, NOTAB},
      {124, 71, 1, 0, 127, PLAIN, NOTAB},    {126, 66, 1, 1, 127, CENTRED, NOTAB},
      {128, 68, 1, 1, 127, CENTRED, NOTAB},  {130, 70, 1, 1, 127, CENTRED, NOTAB},
      {132, 72, 1, 1, 127, CENTRED, NOTAB}}},
    {"LFO", ED_LFO,
     {{100, 37, 1, 0, 127, PLAIN, NOTAB},   {102, 38, 2, 0, 128, KEY_OFF, NOTAB},
      {104, 41, 1, 0, 127, PLAIN, NOTAB},   {106, 42, 1, 1, 127, CENTRED, NOTAB},
      {108, 44, 1, 1, 127, CENTRED, NOTAB}, {110, 43, 1, 1, 127, CENTRED, NOTAB},
      {112, 48, 1, 0, 127, PLAIN, NOTAB},   {114, 49, 2, 0, 128, KEY_OFF, NOTAB},
      {116, 52, 1, 0, 127, PLAIN, NOTAB},   {118, 53, 1, 1, 127, CENTRED, NOTAB},
      {120, 55, 1, 1, 127, CENTRED, NOTAB}, {122, 54, 1, 1, 127, CENTRED, NOTAB}}},
    {"Expressivity", ED_XPR,
     {{100, 11, 1, 1, 127, CENTRED, NOTAB}, {102, 13, 1, 1, 127, CENTRED, NOTAB},
      {104, 15, 1, 1, 127, CENTRED, NOTAB}, {106, 17, 1, 1, 127, CENTRED, NOTAB},
      {108, 19, 1, 1, 127, CENTRED, NOTAB}, {110, 21, 1, 1, 127, CENTRED, NOTAB},
      {112, 23, 1, 1, 127, CENTRED, NOTAB}, {114, 25, 1, 1, 127, CENTRED, NOTAB},
      {116, 27, 1, 1, 127, CENTRED, NOTAB}, {118, 29, 1, 1, 127, CENTRED, NOTAB},
      {120, 31, 1, 1, 127, CENTRED, NOTAB}, {122, 33, 1, 1, 127, CENTRED, NOTAB}}},
};
// clang-format on

Bytes block(int tone)
{
    // The bytes are copied, so the result stays as it was while the editor goes on changing the
    // live block.
    const unsigned char* m = Default_patch.pbuf[tone].memloc;
    return Bytes(m, m + TONE_BUFFER_SIZE);
}

// Joins the halves of a two-byte value: 07 0F gives 7 * 16 + 15 = 127, and 08 00 gives 128, which
// is shown as Key-Off.
int read_param(int tone, const Bar& b)
{
    const unsigned char* p = Default_patch.pbuf[tone].memloc + b.offset;
    return b.size == 2 ? (p[0] & 0x0F) * 16 + (p[1] & 0x0F) : p[0];
}

// `step` performs one action and checks everything it may touch: the edited tone, the other three,
// the messages, the thumb and the text. Steps build on each other, since each starts from the
// value the previous one left.
class EveryBar : public EditorTest, public ::testing::WithParamInterface<EditorBars> {
protected:
    // Tone 3 is edited: its address ends in 2Ah, and tones 1, 2 and 4 must not move.
    static constexpr int kTone = 3;

    // One action on bar b; `single` delivers the one scroll message alone.
    void step(HWND dlg, const Bar& b, const char* what, int code, int pos, int want, bool sends,
              bool single = false)
    {
        SCOPED_TRACE(what);
        // The expected block is the present one with just this bar's bytes replaced, so a write to
        // any other offset of the tone fails, including one into a neighbouring value.
        Bytes expect_block = block(kTone);
        // Indexed by tone number from 1 to 4; entry 0 stays empty.
        Bytes other[5];
        for (int t = 1; t <= 4; t++)
            other[t] = block(t);
        // The same bytes serve as the expected memory and as the expected message data, so the two
        // cannot drift apart.
        Bytes pb = param_bytes(b.size, want);
        std::memcpy(expect_block.data() + b.offset, pb.data(), pb.size());

        // The lone message shows what happens in the middle of an action, while `scroll` plays the
        // whole action with SB_ENDSCROLL at its end.
        if (single)
            scroll_message(dlg, b.id, code, pos);
        else
            scroll(dlg, b.id, code, pos);

        EXPECT_EQ(block(kTone), expect_block) << "only offset " << b.offset << " changes";
        for (int t = 1; t <= 4; t++)
            if (t != kTone) {
                EXPECT_EQ(block(t), other[t]) << "tone " << t;
            }
        // The list stays empty or holds one message. Comparing whole lists catches a missing
        // message and a doubled one alike, and reading the log empties it for the next step.
        std::vector<Bytes> expect_sent;
        if (sends)
            expect_sent.push_back(tone_set(kTone, b.offset, pb));
        EXPECT_EQ(hexs(sent()), hexs(expect_sent));
        // Checked apart from memory, because the thumb has to follow the stored value after
        // clamping.
        EXPECT_EQ(thumb(dlg, b.id), want);
        EXPECT_EQ(text(dlg, b.id + 1), expected_text(b.rule, b.table, b.n, want));
    }
};

// For each bar the range, text and thumb are checked as opened, then a fixed chain of steps runs
// over both ends. Each expected value follows from the step before, so a step cannot be moved or
// removed without working out the later ones again.
TEST_P(EveryBar, WritesItsOffsetClampsAtBothEndsAndSendsOncePerStep)
{
    const EditorBars& e = GetParam();
    HWND dlg = open(kTone, e.kind);
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_TRUE(sent().empty()) << "opening sends nothing";

    for (const Bar& b : e.bars) {
        SCOPED_TRACE("bar " + std::to_string(b.id));
        HWND bar = GetDlgItem(dlg, b.id);
        ASSERT_NE(bar, 0u);
        // No bar has -1 as a limit, so a call that filled in nothing fails the two comparisons.
        int lo = -1, hi = -1;
        GetScrollRange(bar, SB_CTL, &lo, &hi);
        EXPECT_EQ(lo, b.min);
        EXPECT_EQ(hi, b.max);
        int v0 = read_param(kTone, b);
        EXPECT_EQ(text(dlg, b.id + 1), expected_text(b.rule, b.table, b.n, v0)) << "at opening";
        // A stored value may lie outside the bar's range, where the thumb cannot stand; its text
        // is still checked above.
        if (v0 >= b.min && v0 <= b.max) {
            EXPECT_EQ(thumb(dlg, b.id), v0);
        }

        // Always inside the range: 16 to 112 gives 64, and 0 to 6 gives 3.
        int mid = (b.min + b.max) / 2;
        // Puts the bar at a known value, whatever the patch held, so the rest of the chain does
        // not depend on the patch.
        step(dlg, b, "top", SB_TOP, 0, b.min, true);
        // Already at the lowest value: the byte stays, yet the step must still send it.
        step(dlg, b, "line up at min", SB_LINEUP, 0, b.min, true);
        step(dlg, b, "line down", SB_LINEDOWN, 0, b.min + 1, true);
        // A page is 10, so from min + 1 it reaches min + 11. On the velocity curve, 0 to 6, that
        // would be 11 and is clamped to 6.
        step(dlg, b, "page down", SB_PAGEDOWN, 0, std::min(b.min + 11, b.max), true);
        step(dlg, b, "bottom", SB_BOTTOM, 0, b.max, true);
        step(dlg, b, "line down at max", SB_LINEDOWN, 0, b.max, true);
        // On a short range this clamps at the other end: 6 - 10 would be -4, so the curve goes to
        // 0.
        step(dlg, b, "page up", SB_PAGEUP, 0, std::max(b.max - 10, b.min), true);
        // Lands on the maximum exactly on a long range, as it adds the 10 just taken away, and by
        // clamping on a short one.
        step(dlg, b, "page down to max", SB_PAGEDOWN, 0, b.max, true);
        step(dlg, b, "line up", SB_LINEUP, 0, b.max - 1, true);
        // While the thumb is dragged the block and the text follow it, unsent.
        step(dlg, b, "dragging", SB_THUMBTRACK, b.min + 2, b.min + 2, false, true);
        // Ending the scroll keeps the dragged value in memory and must not send it; the message
        // belongs to the thumb being let go.
        step(dlg, b, "end of scroll alone", SB_ENDSCROLL, 0, b.min + 2, false, true);
        // A whole drag and release: one message with where the thumb was let go.
        step(dlg, b, "drag and release", SB_THUMBPOSITION, mid, mid, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, EveryBar, ::testing::ValuesIn(Editors),
                         [](const ::testing::TestParamInfo<EditorBars>& i) {
                             // Used as a test name as it stands, so the names in the table may
                             // hold only letters, digits and underscores.
                             return std::string(i.param.name);
                         });

// ------------------------------------------------------------ rules at the edges

struct EdgeCase {
    const char* what;
    int kind;
    // For a two-byte value this is the offset of the high half.
    int offset;    // where the stored value goes
    Bytes stored;  // bytes at offset before the window opens
    int bar;
    const char* text_at_open;
    // -1 marks no action because 0 is already a real code, SB_LINEUP.
    int code;  // -1: no action
    // Counts only for thumb codes, where it is the value dragged to.
    int pos;
    // Not looked at in rows without an action, where it just repeats the stored bytes.
    Bytes after;  // bytes at offset afterwards; also what is sent
    const char* text_after;
};

// clang-format off
const EdgeCase Edges[] = {
    {"tone delay 128 is Key-Off; line up gives 127 as 07 0F", ED_TVA, 98, {8, 0}, 100, "Key-Off",
     SB_LINEUP, 0, {7, 15}, "127"},
    {"tone delay dragged to the end sends 08 00", ED_TVA, 98, {0, 0}, 100, "0", SB_THUMBPOSITION,
     128, {8, 0}, "Key-Off"},
    {"velocity curve 0 shows 1", ED_TVA, 100, {0}, 108, "1", SB_PAGEDOWN, 0, {6}, "7"},
    {"velocity sensitivity 1 shows -63", ED_TVA, 101, {1}, 110, "-63", SB_BOTTOM, 0, {127}, "63"},
    {"key follow 7 shows 0", ED_TVA, 93, {7}, 102, "0", SB_LINEDOWN, 0, {8}, "10"},
    {"key follow 12 shows 50", ED_TVA, 96, {12}, 104, "50", SB_LINEDOWN, 0, {13}, "70"},
    {"key follow 14 shows 100", ED_TVA, 104, {14}, 106, "100", SB_TOP, 0, {0}, "-100"},
    {"cutoff key follow 10 page down gives 200", ED_TVF, 77, {10}, 106, "50", SB_PAGEDOWN, 0,
     {15}, "200"},
    {"cutoff key follow 5 shows 0", ED_TVF, 77, {5}, 106, "0", -1, 0, {5}, "0"},
    {"envelope depth top is 1", ED_TVF, 83, {64}, 100, "0", SB_TOP, 0, {1}, "-63"},
    {"TVF velocity curve 6 shows 7", ED_TVF, 78, {6}, 110, "7", -1, 0, {6}, "7"},
    {"time key follow 14 shows 100", ED_TVF, 82, {14}, 102, "100", -1, 0, {14}, "100"},
    {"coarse 16 line up stays and sends", ED_PITCH, 56, {16}, 100, "-48", SB_LINEUP, 0, {16},
     "-48"},
    {"fine 110 page down gives 114", ED_PITCH, 57, {110}, 102, "46", SB_PAGEDOWN, 0, {114}, "50"},
    {"random pitch 15 shows 1200", ED_PITCH, 58, {15}, 104, "1200", SB_TOP, 0, {0}, "0"},
    {"pitch key follow 5 shows 0", ED_PITCH, 59, {5}, 108, "0", SB_BOTTOM, 0, {15}, "200"},
    {"envelope depth top is 52", ED_PITCH, 64, {64}, 106, "0", SB_TOP, 0, {52}, "-12"},
    {"envelope depth 76 shows 12", ED_PITCH, 64, {76}, 106, "12", -1, 0, {76}, "12"},
    {"LFO 1 delay Key-Off, line up 127", ED_LFO, 38, {8, 0}, 102, "Key-Off", SB_LINEUP, 0,
     {7, 15}, "127"},
    {"LFO 2 delay 120 page down is Key-Off", ED_LFO, 49, {7, 8}, 114, "120", SB_PAGEDOWN, 0,
     {8, 0}, "Key-Off"},
    {"LFO 2 delay 100 is stored 06 04", ED_LFO, 49, {0, 0}, 114, "0", SB_THUMBPOSITION, 100,
     {6, 4}, "100"},
    {"depth 0 below the range opens as -64; line down gives 1", ED_LFO, 42, {0}, 106, "-64",
     SB_LINEDOWN, 0, {1}, "-63"},
    {"LFO 1 TVA depth bar is offset 44", ED_LFO, 44, {64}, 108, "0", SB_TOP, 0, {1}, "-63"},
    {"sensitivity 120 page down gives 127", ED_XPR, 27, {120}, 116, "56", SB_PAGEDOWN, 0, {127},
     "63"},
    {"bar 122 is offset 33", ED_XPR, 33, {64}, 122, "0", SB_TOP, 0, {1}, "-63"},
};
// clang-format on

class Edge : public EditorTest, public ::testing::WithParamInterface<EdgeCase> {};

// Starts from a chosen stored value, which the chain of steps above cannot do, and so reaches
// values outside a bar's range: a depth of 0 opens as 0 - 64 = -64, and one line down gives 1,
// shown as -63.
TEST_P(Edge, TextAtOpeningAndAfterTheStep)
{
    const EdgeCase& c = GetParam();
    const int tone = 2;
    unsigned char* m = tone_mem(tone);
    // Must come before opening, as the first text checked is the one the window shows when it
    // appears.
    std::memcpy(m + c.offset, c.stored.data(), c.stored.size());
    HWND dlg = open(tone, c.kind);
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_EQ(text(dlg, c.bar + 1), c.text_at_open);
    // A high half of 8 means 8 * 16 = 128, Key-Off, the top of the delay bars' range of 0 to 128.
    if (c.stored.size() == 2 && c.stored[0] == 8) {
        int lo = 0, hi = 0;
        GetScrollRange(GetDlgItem(dlg, c.bar), SB_CTL, &lo, &hi);
        EXPECT_EQ(thumb(dlg, c.bar), hi) << "Key-Off puts the thumb at the right end";
    }
    // Opening must not send, not even when the stored value lies outside the range.
    EXPECT_TRUE(sent().empty());
    if (c.code < 0)
        return;

    scroll(dlg, c.bar, c.code, c.pos);
    // Reads the live block again through the same pointer. For a delay both halves are compared,
    // since one line up from 08 00 changes both, to 07 0F.
    EXPECT_EQ(Bytes(m + c.offset, m + c.offset + c.after.size()), c.after);
    // Both halves of a two-byte value must travel in one message that starts at the high half's
    // offset.
    EXPECT_EQ(hexs(sent()), hexs({tone_set(tone, c.offset, c.after)}));
    EXPECT_EQ(text(dlg, c.bar + 1), c.text_after);
}

INSTANTIATE_TEST_SUITE_P(Rules, Edge, ::testing::ValuesIn(Edges), named<EdgeCase>);

}  // namespace
