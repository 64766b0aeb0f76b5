// envelope_test.cpp — the envelope pictures: their points, redrawing as a bar moves,
// dragging a point, and screenshots of the three editors that have one.
#include "comfort_fixture.h"

#include "editors/envpic.h"

namespace cf {
namespace {

// Where each envelope's times and levels lie in the tone block, from the
// instrument's memory map (-1: the TVA has no fourth level).
struct Layout {
    // Index i stands for stage i + 1. The offsets serve twice: as indexes into the tone's memory,
    // and as the address within the tone block of the data sets a drag sends.
    int time_off[4], level_off[4];
};
// Indexed by the envelope's kind, so the rows must stay in the order of the ENV_ constants. In
// each envelope the level of a stage lies right after its time, as TVF T1 at 84 and L1 at 85.
const Layout Layouts[3] = {
    {{105, 107, 109, 111}, {106, 108, 110, -1}},  // ENV_TVA
    {{84, 86, 88, 90}, {85, 87, 89, 91}},         // ENV_TVF
    {{65, 67, 69, 71}, {66, 68, 70, 72}},         // ENV_PITCH
};

// want holds the start, the ends of stages 1 to 3, the end of the sustain and the end of the
// release.
struct PointsCase {
    const char* what;
    int kind;
    int t[4], l[4];  // the bytes of T1..T4 and L1..L4 (L4 unused for TVA)
    env_point want[ENV_NPOINTS];
};

TEST(EnvelopePoints, RunningSumOfTimesWithAFixedSustainAndTheLevels)
{
    // In the tva case x runs 0, 10, 30, 60, then 60 + 32 = 92 for the fixed sustain and 92 + 40 =
    // 132. Its L4 of 99 is never stored, and the last level must be 0. The tvf case has its times
    // at 127, which gives 4 * 127 + 32 = 540. With all times 0 the pitch points share x = 0 up to
    // the sustain, and the first stays at level 64.
    const PointsCase cases[] = {
        {"tva",
         ENV_TVA,
         {10, 20, 30, 40},
         {100, 80, 60, 99},
         {{0, 0}, {10, 100}, {30, 80}, {60, 60}, {92, 60}, {132, 0}}},
        {"tvf",
         ENV_TVF,
         {127, 127, 127, 127},
         {127, 0, 64, 10},
         {{0, 0}, {127, 127}, {254, 0}, {381, 64}, {413, 64}, {540, 10}}},
        {"pitch starts at its centre",
         ENV_PITCH,
         {0, 0, 0, 0},
         {1, 127, 64, 70},
         {{0, 64}, {0, 1}, {0, 127}, {0, 64}, {32, 64}, {32, 70}}},
    };
    for (const PointsCase& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned char tone[TONE_BUFFER_SIZE] = {};
        const Layout& e = Layouts[c.kind];
        for (int i = 0; i < 4; i++) {
            tone[e.time_off[i]] = (unsigned char)c.t[i];
            if (e.level_off[i] >= 0)
                tone[e.level_off[i]] = (unsigned char)c.l[i];
        }
        env_point got[ENV_NPOINTS];
        envelope_points(c.kind, tone, got);
        for (int i = 0; i < ENV_NPOINTS; i++) {
            EXPECT_EQ(got[i].x, c.want[i].x) << "point " << i;
            EXPECT_EQ(got[i].y, c.want[i].y) << "point " << i;
        }
    }
}

TEST(EnvelopePoints, PixelsAndBackAgreeAtTheCornersAndInBetween)
{
    // The way back cannot be exact: between the margins, 127 levels share 93 - 5 = 88 pixels,
    // about 1.4 levels a pixel, so rounding may cost one level.
    const env_point pts[] = {{0, 0}, {ENV_WIDTH_UNITS, 127}, {270, 64}, {100, 10}};
    for (env_point p : pts) {
        POINT q = env_to_pixel(p, 445, 98);
        env_point back = env_from_pixel(q.x, q.y, 445, 98);
        EXPECT_NEAR(back.x, p.x, 2) << p.x;
        EXPECT_NEAR(back.y, p.y, 1) << p.y;
    }
    // A margin of 5 pixels is kept on each side of the 445 by 98 picture, and y is turned over:
    // level 0 is at the bottom, 98 - 5 = 93, and level 127 at the top, 5.
    EXPECT_EQ(env_to_pixel({0, 0}, 445, 98).x, 5);
    EXPECT_EQ(env_to_pixel({0, 0}, 445, 98).y, 93);
    EXPECT_EQ(env_to_pixel({ENV_WIDTH_UNITS, 127}, 445, 98).x, 440);
    EXPECT_EQ(env_to_pixel({ENV_WIDTH_UNITS, 127}, 445, 98).y, 5);
}

// Stands apart from the drawing code, so a change of the sustain point's colour there must be made
// here too.
const COLORREF Sustain_red = RGB(200, 0, 0);

// The sustain point's pixel in the picture, for the tone's bytes now.
POINT sustain_pixel(HWND pic, int kind, int tone)
{
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    RECT r;
    GetClientRect(pic, &r);
    env_point pts[ENV_NPOINTS];
    envelope_points(kind, tone_mem(tone), pts);
    return env_to_pixel(pts[ENV_SUSTAIN_POINT], r.right, r.bottom);
}

TEST_F(ComfortTest, ThePictureIsRedrawnAtOnceAsABarMoves)
{
    in_mixer([&](HWND m) {
        HWND tvf = open_editor(m, 1, ED_TVF);
        HWND pic = GetDlgItem(tvf, IDC_ENV_PICTURE);
        ASSERT_TRUE(IsWindow(pic));
        POINT before = sustain_pixel(pic, ENV_TVF, 1);
        EXPECT_EQ(UiPixel(pic, before.x, before.y), Sustain_red);
        // The attack time dragged: the sustain point moves right while the thumb moves.
        SendMessage(tvf, WM_HSCROLL, MAKELONG(SB_THUMBTRACK, 100), (LPARAM)GetDlgItem(tvf, 118));
        POINT after = sustain_pixel(pic, ENV_TVF, 1);
        // The two places must lie well apart, or the point drawn at the new one could still cover
        // the old pixel and the last colour check would mean nothing.
        ASSERT_GT(after.x, before.x + 10);
        EXPECT_EQ(UiPixel(pic, after.x, after.y), Sustain_red);
        // The old point must be gone, so the picture was cleared and not just drawn over.
        EXPECT_NE(UiPixel(pic, before.x, before.y), Sustain_red);
        char texts[256] = "";
        UiPaintedText(pic, texts, sizeof texts);
        EXPECT_STREQ(texts, "Sustain");
        // Ends the scroll that the thumb message began, so the mixer does not close in the middle
        // of one.
        SendMessage(tvf, WM_HSCROLL, MAKELONG(SB_ENDSCROLL, 0), (LPARAM)GetDlgItem(tvf, 118));
    });
}

// A point to drag and where to drop it. time_bar and level_bar are control ids, and the value text
// of a bar has the next id. A level_bar of 0 means that the point has no level to set.
struct DragCase {
    const char* what;
    int kind;
    int point;   // 1..3, or 5 for the last
    int dx, dy;  // where it is dropped, in model units from where it was
    int time_bar, level_bar;
};

TEST_F(ComfortTest, DraggingAPointSendsOneDataSetPerChangedParameterOnRelease)
{
    const DragCase cases[] = {
        {"tvf attack point", ENV_TVF, 1, 30, 20, 118, 120},
        {"tvf decay 2 point, level only", ENV_TVF, 3, 0, -30, 126, 128},
        {"tva release point, time only", ENV_TVA, 5, 25, 40, 128, 0},
        {"pitch decay 1 point", ENV_PITCH, 2, -10, 25, 120, 128},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one running program, so the patch and the undo history of the last one
        // must go first.
        reset_default_patch();
        history_reset();
        const Layout& e = Layouts[c.kind];
        const int t0[4] = {20, 30, 40, 50}, l0[4] = {100, 80, 60, 70};
        for (int i = 0; i < 4; i++) {
            tone_mem(1)[e.time_off[i]] = (unsigned char)t0[i];
            if (e.level_off[i] >= 0)
                tone_mem(1)[e.level_off[i]] = (unsigned char)l0[i];
        }
        // The ED_ and ENV_ constants are separate numberings, so the editor is chosen by name.
        int kind_ed = c.kind == ENV_TVA ? ED_TVA : c.kind == ENV_TVF ? ED_TVF : ED_PITCH;
        in_mixer([&](HWND m) {
            HWND ed = open_editor(m, 1, kind_ed);
            HWND pic = GetDlgItem(ed, IDC_ENV_PICTURE);
            RECT r;
            GetClientRect(pic, &r);
            env_point pts[ENV_NPOINTS];
            envelope_points(c.kind, tone_mem(1), pts);
            POINT from = env_to_pixel(pts[c.point], r.right, r.bottom);
            env_point drop = {pts[c.point].x + c.dx, pts[c.point].y + c.dy};
            POINT to = env_to_pixel(drop, r.right, r.bottom);
            // The drop point is turned to whole pixels and back, because the program sees only the
            // pixel. The expected values come from that pixel and may be a unit or so off the dx
            // and dy asked for.
            env_point dropped = env_from_pixel(to.x, to.y, r.right, r.bottom);
            // Point 4, the end of the sustain, has no bytes of its own, so point 5 belongs to
            // stage 4, index 3.
            int stage = c.point == 5 ? 3 : c.point - 1;
            // A time is the distance from the point before. For the tva release that point is at
            // 20 + 30 + 40 + 32 = 122, and the drop is near 122 + 50 + 25 = 197, so T4 becomes
            // about 75.
            int base = c.point == 5 ? pts[4].x : pts[c.point - 1].x;
            int want_t = dropped.x - base;
            // -1 marks the TVA release, whose vertical movement must change nothing.
            int want_l = e.level_off[stage] >= 0 ? dropped.y : -1;
            // Takes away what opening the editor sent, so that the checks below see the drag
            // alone.
            sent();

            ASSERT_TRUE(UiMouse(pic, WM_LBUTTONDOWN, from.x, from.y));
            ASSERT_TRUE(UiMouse(pic, WM_MOUSEMOVE, (from.x + to.x) / 2, (from.y + to.y) / 2));
            ASSERT_TRUE(UiMouse(pic, WM_MOUSEMOVE, to.x, to.y));
            harness::settle();
            EXPECT_TRUE(sent().empty()) << "nothing is sent while the point is held";
            EXPECT_EQ(harness::thumb(ed, c.time_bar), want_t) << "the bar follows";
            ASSERT_TRUE(UiMouse(pic, WM_LBUTTONUP, to.x, to.y));
            harness::settle();

            std::vector<Bytes> want;
            // A parameter that ends at its old value must not be sent. Block 8 is tone 1, and the
            // time goes before the level.
            if (want_t != t0[stage])
                want.push_back(data_set(8, e.time_off[stage], {(uint8_t)want_t}));
            if (want_l >= 0 && want_l != l0[stage])
                want.push_back(data_set(8, e.level_off[stage], {(uint8_t)want_l}));
            // Guards the test itself: a drop that changed nothing would make the comparison below
            // pass without a message.
            ASSERT_FALSE(want.empty());
            std::vector<Bytes> got = sent();
            EXPECT_EQ(got, want) << hex_lines(got);
            EXPECT_EQ(harness::thumb(ed, c.time_bar), want_t);
            EXPECT_EQ(harness::text(ed, c.time_bar + 1), std::to_string(want_t));
            if (c.level_bar) {
                EXPECT_EQ(harness::thumb(ed, c.level_bar), want_l);
            }

            // The drag is one step: its undo sends the old values back.
            ctrl(ed, 'Z');
            std::vector<Bytes> back;
            if (want_t != t0[stage])
                back.push_back(data_set(8, e.time_off[stage], {(uint8_t)t0[stage]}));
            if (want_l >= 0 && want_l != l0[stage])
                back.push_back(data_set(8, e.level_off[stage], {(uint8_t)l0[stage]}));
            got = sent();
            EXPECT_EQ(got, back) << hex_lines(got);
            // Undo must bring back the bar as well as the instrument's value.
            EXPECT_EQ(harness::thumb(ed, c.time_bar), t0[stage]);
        });
    }
}

// Written beside the build for a person to look at; docs/screenshots holds the
// copies that were looked at.
TEST_F(ComfortTest, ScreenshotsOfTheThreeEnvelopeEditors)
{
    const int t[4] = {15, 40, 60, 45}, l[4] = {127, 90, 70, 30};
    const struct {
        int kind, editor;
        const char* file;
    } shots[] = {{ENV_TVA, ED_TVA, "envelope_tva.png"},
                 {ENV_TVF, ED_TVF, "envelope_tvf.png"},
                 {ENV_PITCH, ED_PITCH, "envelope_pitch.png"}};
    // The three envelopes use separate bytes of the tone, so all are filled before the mixer
    // opens, and each editor shows the same shape.
    for (auto& s : shots) {
        const Layout& e = Layouts[s.kind];
        for (int i = 0; i < 4; i++) {
            tone_mem(1)[e.time_off[i]] = (unsigned char)t[i];
            if (e.level_off[i] >= 0)
                tone_mem(1)[e.level_off[i]] = (unsigned char)l[i];
        }
    }
    in_mixer([&](HWND m) {
        for (auto& s : shots) {
            HWND ed = open_editor(m, 1, s.editor);
            ASSERT_TRUE(IsWindow(ed));
            // No picture is compared: the test fails only if an editor does not open or the grab
            // fails.
            EXPECT_TRUE(UiGrab(ed, s.file)) << s.file;
        }
    });
}

}  // namespace
}  // namespace cf
