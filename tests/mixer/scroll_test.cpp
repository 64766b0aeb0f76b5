// scroll_test.cpp — every scroll bar of the mixer: the parameter it changes, its
// clamps, one message per step and the SB_ENDSCROLL repeat, nothing while the
// thumb is dragged, the inverted level faders, and the value texts.
#include <cstdio>

#include "mixer_fixture.h"

using namespace mx;

namespace {

// How a bar's value is written as text. expected_text works this out by itself and does not call
// the program's format_value, so the two are checked against each other.
enum Rule { PLAIN, PAN, CENTRED };

// The label with the value text is not listed because its id is the bar's id plus 100: bar 401
// shows its value in 501.
struct Bar {
    int id;
    int block;  // 0 common, 8..11 tones 1..4
    int offset;
    // 1 for a plain byte, 2 for a value split into its high and low four bits, high ones first.
    int size;
    // Both limits are inclusive and refer to the stored value, not the text. Bar 435 stores 16 to
    // 64 and shows -48 to 0.
    int min, max;
    Rule rule;
    // True for the vertical bars, whose thumb position runs opposite to the value.
    bool fader;
};

// Transcribed from the mixer's layout, one row per bar.
std::vector<Bar> all_bars()
{
    std::vector<Bar> v;
    // Adds one bar for each tone, with ids and blocks rising together: tones(406, 94, ...) puts
    // 406 in block 8 and 409 in block 11, at the same offset.
    auto tones = [&](int first, int offset, int size, int min, int max, Rule r, bool fader) {
        for (int t = 0; t < 4; t++)
            v.push_back({first + t, 8 + t, offset, size, min, max, r, fader});
    };
    tones(401, 92, 1, 0, 127, PLAIN, true);
    v.push_back({405, 0, 24, 1, 0, 127, PLAIN, true});
    tones(406, 94, 2, 0, 128, PAN, false);
    tones(410, 114, 1, 0, 127, PLAIN, false);
    tones(414, 113, 1, 0, 127, PLAIN, false);
    tones(418, 112, 1, 0, 127, PLAIN, false);
    tones(422, 6, 1, 0, 127, PLAIN, false);
    tones(426, 7, 1, 0, 127, PLAIN, false);
    // Each row is id, offset, min, max. These bars are one byte wide, and the text rule is picked
    // by id in the loop below.
    const int common[][4] = {{430, 18, 0, 127}, {431, 20, 0, 127}, {432, 19, 0, 127},
                             {433, 21, 0, 127}, {434, 27, 0, 12},  {435, 26, 16, 64},
                             {436, 14, 0, 127}, {437, 15, 0, 127}, {438, 16, 0, 127},
                             {439, 33, 0, 127}, {440, 25, 0, 127}, {441, 23, 0, 127}};
    for (const auto& c : common)
        v.push_back({c[0], 0, c[1], 1, c[2], c[3],
                     c[0] == 440   ? PAN
                     : c[0] == 435 ? CENTRED
                                   : PLAIN,
                     false});
    tones(442, 5, 1, 0, 15, PLAIN, false);
    return v;
}

std::string expected_text(Rule r, int v)
{
    char buf[16];
    if (r == CENTRED) {
        snprintf(buf, sizeof buf, "%d", v - 64);
    } else if (r == PAN) {
        // Below the centre the distance follows an L, so 0 gives "L64"; above it the distance
        // precedes an R, so 127 gives "63R". 128 needs its own branch, or it would come out as
        // "64R".
        if (v < 64)
            snprintf(buf, sizeof buf, "L%d", 64 - v);
        else if (v == 64)
            snprintf(buf, sizeof buf, ">C<");
        else if (v == 128)
            snprintf(buf, sizeof buf, "<?>");
        else
            snprintf(buf, sizeof buf, "%dR", v - 64);
    } else {
        snprintf(buf, sizeof buf, "%d", v);
    }
    return buf;
}

int read_value(const Bar& b)
{
    const unsigned char* p = block_mem(b.block) + b.offset;
    // Puts a nibble pair back together: the bytes 8 and 0 give 8 * 16 + 0 = 128.
    return b.size == 2 ? p[0] * 16 + p[1] : p[0];
}

// Changes just the buffer: it sends nothing and leaves the thumb and the text of an open mixer as
// they were. The next action on the bar has to start from this value.
void write_value(const Bar& b, int v)
{
    Bytes bytes = param_bytes(b.size, v);
    for (size_t i = 0; i < bytes.size(); i++)
        block_mem(b.block)[b.offset + i] = bytes[i];
}

class MixerScroll : public MixerTest {
protected:
    // One user action on a bar. The platform ends every action with SB_ENDSCROLL;
    // the thumb in mid-drag is the bare SB_THUMBTRACK the bar sends while it moves.
    static void act(HWND dlg, const Bar& b, int code, int pos)
    {
        // The message goes straight to the dialog, since the usual action would add SB_ENDSCROLL
        // and with it a message to the synthesizer. The bar's handle travels in lParam, as Windows
        // sends it for a scroll bar control.
        if (code == SB_THUMBTRACK)
            SendMessage(dlg, b.fader ? WM_VSCROLL : WM_HSCROLL, MAKELONG(SB_THUMBTRACK, pos),
                        (LPARAM)GetDlgItem(dlg, b.id));
        else
            ASSERT_TRUE(scroll(dlg, b.id, code, pos));
    }

    // Acts, then checks the buffer, the message(s), the thumb and the text.
    static void step(HWND dlg, const Bar& b, int code, int pos, int want, bool sends,
                     const char* what)
    {
        SCOPED_TRACE(what);
        // Must come before the action, so that messages from an earlier step are not counted.
        harness::sent_all();
        act(dlg, b, code, pos);
        std::vector<Bytes> got = harness::collect(sends ? 2 : 0);
        // Checked even when nothing is sent: dragging already changes the buffer and holds back
        // only the message.
        EXPECT_EQ(read_value(b), want);
        if (sends) {
            Bytes m = data_set(b.block, b.offset, param_bytes(b.size, want));
            // The step itself and its repeat on SB_ENDSCROLL.
            EXPECT_EQ(hexs(got), hexs({m, m}));
        } else {
            EXPECT_TRUE(got.empty()) << hexs(got);
        }
        // A fader's position 0 is at the top, where the value is 127, so a value of 100 puts the
        // thumb at 27.
        EXPECT_EQ(thumb(dlg, b.id), b.fader ? 127 - want : want);
        EXPECT_EQ(text(dlg, b.id + 100), expected_text(b.rule, want));
    }
};

// The horizontal bars in the groups the mixer shows them in, each group a case.
struct BarGroup {
    const char* name;
    int first, last;
};
// The ranges include both ends. The level faders 401 to 405 are left out because they move the
// other way and have their own test.
const BarGroup Bar_groups[] = {
    {"TonePan", 406, 409},       {"ChorusSend", 410, 413},         {"ReverbSend", 414, 417},
    {"DryLevel", 418, 421},      {"VelocityLower", 422, 425},      {"VelocityUpper", 426, 429},
    {"ChorusAndBend", 430, 435}, {"ReverbPortaPanFeel", 436, 441}, {"FxmDepth", 442, 445},
};

// Joins the step helper with a group as parameter, so each group runs as a separate test with its
// own start of the program.
class MixerBars : public MixerScroll, public ::testing::WithParamInterface<BarGroup> {};

TEST_P(MixerBars, EveryBarStepsClampsAndSendsItsParameter)
{
    const BarGroup g = GetParam();
    in_mixer([g](HWND dlg) {
        int seen = 0;
        for (const Bar& b : all_bars()) {
            if (b.fader || b.id < g.first || b.id > g.last)
                continue;
            ++seen;
            SCOPED_TRACE("bar " + std::to_string(b.id));
            // Starting three above the minimum leaves room for one line down, and the page up from
            // min + 4 must then stop at min and not go below it.
            write_value(b, b.min + 3);
            step(dlg, b, SB_LINEDOWN, 0, b.min + 4, true, "line down");
            step(dlg, b, SB_PAGEUP, 0, b.min, true, "page up clamps at min");
            step(dlg, b, SB_LINEUP, 0, b.min, true, "line up at min still sends");
            // The page starts at min. The narrowest range in the table, 0 to 12, still has room
            // for ten, so stopping at max is really tested by the page down from max further on.
            step(dlg, b, SB_PAGEDOWN, 0, b.min + 10 > b.max ? b.max : b.min + 10, true,
                 "page down by ten");
            step(dlg, b, SB_BOTTOM, 0, b.max, true, "bottom");
            step(dlg, b, SB_LINEDOWN, 0, b.max, true, "line down at max still sends");
            step(dlg, b, SB_PAGEDOWN, 0, b.max, true, "page down at max");
            step(dlg, b, SB_TOP, 0, b.min, true, "top");
            // For 0 to 127 this is 63, for bend down's 16 to 64 it is 40, and for the tone pans' 0
            // to 128 it is 64, the centre.
            int mid = (b.min + b.max) / 2;
            // The release below goes to the same position, so the mixer must send even though the
            // drag has already stored the value.
            step(dlg, b, SB_THUMBTRACK, mid, mid, false, "dragging sends nothing");
            step(dlg, b, SB_THUMBPOSITION, mid, mid, true, "release sends");
        }
        // Without this count a group whose ids matched no row would pass without testing anything.
        EXPECT_EQ(seen, g.last - g.first + 1) << "every bar of the group is in the table";
    });
}

INSTANTIATE_TEST_SUITE_P(Mixer, MixerBars, ::testing::ValuesIn(Bar_groups),
                         [](const ::testing::TestParamInfo<BarGroup>& i) {
                             // The group's name becomes part of the test's name, so it may contain
                             // only letters and digits, with no blanks, and no two groups may
                             // share one.
                             return std::string(i.param.name);
                         });

// Every horizontal bar belongs to one of the groups above.
TEST(MixerBarGroups, CoverEveryHorizontalBar)
{
    for (const Bar& b : all_bars()) {
        if (b.fader)
            continue;
        // Counts the groups that contain the bar. 0 would mean it is never tested, 2 that two
        // groups overlap.
        int in = 0;
        for (const BarGroup& g : Bar_groups)
            in += b.id >= g.first && b.id <= g.last;
        EXPECT_EQ(in, 1) << "bar " << b.id;
    }
}

TEST_F(MixerScroll, LevelFadersAreInverted)
{
    in_mixer([](HWND dlg) {
        for (const Bar& b : all_bars()) {
            if (!b.fader)
                continue;
            SCOPED_TRACE("fader " + std::to_string(b.id));
            // 100 leaves room for the line steps and for a page up to 110, where the thumb must
            // stand at 17.
            write_value(b, 100);
            step(dlg, b, SB_LINEUP, 0, 101, true, "line up raises");
            step(dlg, b, SB_LINEDOWN, 0, 100, true, "line down lowers");
            step(dlg, b, SB_PAGEUP, 0, 110, true, "page up raises by ten");
            step(dlg, b, SB_TOP, 0, 127, true, "top is 127");
            step(dlg, b, SB_LINEUP, 0, 127, true, "line up at the top");
            step(dlg, b, SB_LINEDOWN, 0, 126, true, "line down from the top");
            step(dlg, b, SB_BOTTOM, 0, 0, true, "bottom is 0");
            // Here the position is the thumb's, not the value: 0 is the top of the fader and
            // stands for 127 - 0 = 127.
            step(dlg, b, SB_THUMBTRACK, 0, 127, false, "dragged to the top");
            step(dlg, b, SB_THUMBPOSITION, 0, 127, true, "released at the top");
        }
    });
}

TEST_F(MixerScroll, OpeningShowsTheBuffersValues)
{
    // Tone pans at the edges of the pan rule, bend down at its bottom, a fader up.
    const struct {
        // value is what the buffer holds, pos where the thumb must stand. They differ just for the
        // faders: 401 with 127 stands at 0, and 405 with 0 stands at 127.
        int block, offset, size, value, id;
        const char* text;
        int pos;
    } cases[] = {
        {8, 94, 2, 128, 406, "<?>", 128}, {9, 94, 2, 0, 407, "L64", 0},
        {10, 94, 2, 64, 408, ">C<", 64},  {11, 94, 2, 127, 409, "63R", 127},
        {0, 26, 1, 16, 435, "-48", 16},   {0, 25, 1, 1, 440, "L63", 1},
        {8, 92, 1, 127, 401, "127", 0},   {0, 24, 1, 0, 405, "0", 127},
        {0, 27, 1, 12, 434, "12", 12},    {11, 5, 1, 15, 445, "15", 15},
    };
    // The buffers are filled before the mixer opens, since the test performs no action that would
    // refresh a bar. A tone pan of 128 goes in as the two bytes 8 and 0.
    for (const auto& c : cases) {
        Bytes b = param_bytes(c.size, c.value);
        for (size_t i = 0; i < b.size(); i++)
            block_mem(c.block)[c.offset + i] = b[i];
    }
    in_mixer([&](HWND dlg) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            EXPECT_EQ(text(dlg, c.id + 100), c.text);
            EXPECT_EQ(thumb(dlg, c.id), c.pos);
        }
        EXPECT_TRUE(harness::sent_long().empty()) << "opening sends nothing";
    });
}

TEST_F(MixerScroll, BendDownRunsFromMinus48ToZero)
{
    // One above the minimum, so a single line up reaches 16, shown as 16 - 64 = -48. The bottom
    // end is 64, shown as 0.
    Voice_common_buffer[26] = 17;
    in_mixer([](HWND dlg) {
        scroll(dlg, 435, SB_LINEUP);
        EXPECT_EQ(text(dlg, 535), "-48");
        EXPECT_EQ(Voice_common_buffer[26], 16);
        scroll(dlg, 435, SB_BOTTOM);
        EXPECT_EQ(text(dlg, 535), "0");
        EXPECT_EQ(Voice_common_buffer[26], 64);
    });
}

}  // namespace
