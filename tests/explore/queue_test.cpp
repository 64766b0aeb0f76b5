// queue_test.cpp — changes that come faster than the wire wait in the send queue:
// a fast morph drag puts on the wire only what the output has room for, the
// newest value of each parameter after it, whole blocks where most of a block
// changed, and leaves the instrument holding exactly the patch shown. The
// Explore window over it: each action one undo step, undone and compared at the
// instrument too, a typed seed repeating an action, Ctrl+E, another model's
// patch converted or refused.
#include <cstring>

#include "comforts/comfort_fixture.h"
#include "editors/explore.h"
#include "jv/jvconvert.h"
#include "jv/jvdiskio.h"
#include "jv/jvexplore.h"
#include "jv/sendqueue.h"
#include "resources/exploreids.h"

namespace {

using cf::Bytes;

class SendQueue : public cf::ComfortTest {
protected:
    void SetUp() override
    {
        cf::ComfortTest::SetUp();
        JVType = JV1000;  // the instrument below takes every byte of a tone
        sim_ = jvsim_create(JVSIM_JV1000, 17);
        CaptureSetResponder(
            [](void* ctx, const uint8_t* bytes, size_t len) {
                std::vector<Bytes> none;
                std::lock_guard<std::mutex> g(((SendQueue*)ctx)->mu_);
                jvsim_receive(((SendQueue*)ctx)->sim_, bytes, len, &none);
            },
            this);
        queue_reset();
        harness::settle();
        harness::sent_all();
    }
    void TearDown() override
    {
        CaptureSetResponder(nullptr, nullptr);
        queue_reset();
        cf::ComfortTest::TearDown();
        jvsim_destroy(sim_);
    }
    // The instrument is told the patch the image holds, as a Get would leave it.
    void instrument_holds_image()
    {
        std::lock_guard<std::mutex> g(mu_);
        std::vector<Bytes> none;
        for (const Bytes& m : cf::whole_patch())
            jvsim_receive(sim_, m.data(), m.size(), &none);
    }
    // Where the instrument's temporary patch differs from the image, or "".
    std::string instrument_differs()
    {
        std::lock_guard<std::mutex> g(mu_);
        std::string out;
        for (int k = 0; k < COMMON_SIZE; k++)
            if (jvsim_common(sim_)[k] != Voice_common_buffer[k])
                out += " common " + std::to_string(k);
        for (int t = 1; t <= 4; t++)
            for (int k = 0; k < TONE_SIZE; k++)
                if (jvsim_tone(sim_, t)[k] != cf::tone_mem(t)[k])
                    out += " tone " + std::to_string(t) + ":" + std::to_string(k);
        return out;
    }
    // One drag of the morph slider from a to b in `steps` steps, each step's
    // change given to the queue at once; with `loop_runs`, the program handles
    // what waits between two steps (the driver's returned headers among it), all
    // at one instant, as when the output hands each message on at once.
    static void drag(const patch_image& a, const patch_image& b, int steps, bool loop_runs)
    {
        for (int i = 0; i <= steps; i++) {
            patch_image before, m;
            image_take(&before);
            explore_morph(&m, a, b, i * 100 / steps, JV1000, explore_scope{}, explore_locks{});
            image_put(&m);
            queue_changes(before);
            if (loop_runs)
                harness::settle();
        }
    }

    std::mutex mu_;
    jvsim* sim_ = nullptr;
};

// The sizes of the data sets, whole blocks marked.
struct Sent {
    int data_sets = 0;
    int whole_blocks = 0;
};
Sent tally(const std::vector<Bytes>& messages)
{
    Sent s;
    for (const Bytes& m : messages) {
        s.data_sets++;
        int data = (int)m.size() - 11;
        s.whole_blocks += (data == COMMON_SIZE && m[7] == 0x20) || data == TONE_SIZE;
    }
    return s;
}

struct DragCase {
    const char* what;
    int steps;
    bool every_parameter;  // b differs from a everywhere, or in the cutoff of tone 1 only
    bool loop_runs;        // the program runs between two steps
    int most_during;       // data sets on the wire before the drag ends
    int most_sets;         // data sets the whole drag may take
    int whole_blocks;      // of them, whole blocks
};

// clang-format off
const DragCase Drags[] = {
    {"100 steps, every parameter", 100, true, false, QUEUE_IN_FLIGHT, 2 + 5 * 2, 5},
    {"100 steps, one parameter", 100, false, false, QUEUE_IN_FLIGHT, 3, 0},
    {"3 steps, every parameter", 3, true, false, QUEUE_IN_FLIGHT, 2 + 5 * 2, 5},
    // The headers come back at once: the queue's account of the wire holds it.
    // (10 ms ahead of the wire: three or four parameters' data sets, or one block.)
    {"100 steps, every parameter, loop running", 100, true, true, 10, 24, 5},
    {"100 steps, one parameter, loop running", 100, false, true, 5, 6, 0},
};
// clang-format on

TEST_F(SendQueue, AFastMorphDragSendsTheNewestValuesAndEndsOnThePatchShown)
{
    for (const DragCase& c : Drags) {
        SCOPED_TRACE(c.what);
        reset_default_patch();
        patch_image a;
        image_take(&a);
        // The default patch holds 0 in two rows that start at 1; any morph
        // brings them inside, which is not what this drag is about.
        explore_morph(&a, a, a, 0, JV1000, explore_scope{}, explore_locks{});
        image_put(&a);
        instrument_holds_image();
        patch_image b = a;
        if (c.every_parameter) {
            explore_randomize(&b, JV1000, explore_scope{}, explore_locks{}, 100, 11);
        } else {
            b.b[1][param_rows(BLOCK_TONE).rows[TP_CUTOFF].offset] = 0;
            a.b[1][param_rows(BLOCK_TONE).rows[TP_CUTOFF].offset] = 127;
            image_put(&a);
            instrument_holds_image();
        }

        const DWORD began = timeGetTime();
        drag(a, b, c.steps, c.loop_runs);
        // With the loop running, a drag that takes longer than the wire (a slow
        // build, a loaded machine) may rightly send more: at most one of the
        // shortest data sets (12 bytes, 3.84 ms at 31,250 baud) for each 3.84 ms
        // that went by.
        const int wire_more = c.loop_runs ? (int)((timeGetTime() - began) * 1000 / 3840) : 0;
        // Nothing was handled during the drag: the output got what it had room
        // for, and every parameter waits once, however often it moved.
        std::vector<Bytes> during = harness::sent_long();
        EXPECT_LE((int)during.size(), c.most_during + wire_more) << harness::hex_lines(during);
        EXPECT_GT(queue_waiting(), 0);

        // The drag ends; the program runs on until the queue is empty.
        ASSERT_TRUE(harness::pump_until([] { return queue_waiting() == 0; }, 5000));
        harness::let_time_pass(SEND_PAUSE_MS * 2);
        std::vector<Bytes> after = harness::sent_long();
        during.insert(during.end(), after.begin(), after.end());
        Sent s = tally(during);
        EXPECT_LE(s.data_sets, c.most_sets + wire_more) << harness::hex_lines(during);
        EXPECT_EQ(s.whole_blocks, c.whole_blocks) << harness::hex_lines(during);
        EXPECT_EQ(instrument_differs(), "");
        EXPECT_EQ(queue_waiting(), 0);
    }
}

// ------------------------------------------------------------ the Explore window

// Whether the image holds want's bytes, block by block.
bool image_is(const patch_image& want)
{
    for (int n = 0; n < N_BLOCKS; n++)
        if (std::memcmp(Default_patch.pbuf[n].memloc, want.b[n], Default_patch.pbuf[n].count) != 0)
            return false;
    return true;
}

// Runs the program until the queue is empty and every pause is over.
void drain()
{
    ASSERT_TRUE(harness::pump_until([] { return queue_waiting() == 0; }, 5000));
    harness::let_time_pass(SEND_PAUSE_MS * 2);
}

HWND open_explore()
{
    EXPECT_TRUE(UiMenuCommand(App_hwnd, IDM_EXPLORE));
    harness::settle();
    return explore_window();
}

TEST_F(SendQueue, RandomizeIsOneStepThatUndoAndCompareTakeBack)
{
    reset_default_patch();
    history_reset();
    patch_image start;
    image_take(&start);
    instrument_holds_image();
    HWND x = open_explore();
    ASSERT_TRUE(IsWindow(x));
    EXPECT_EQ(harness::title(x), "Explore");
    EXPECT_EQ(harness::text(x, IDC_EXP_AMOUNT_TEXT), "30 %");
    ASSERT_TRUE(UiScroll(x, IDC_EXP_AMOUNT, SB_THUMBTRACK, 80));
    EXPECT_EQ(harness::text(x, IDC_EXP_AMOUNT_TEXT), "80 %");
    ASSERT_TRUE(UiType(x, IDC_EXP_SEED, "2027"));
    ASSERT_TRUE(UiClick(x, IDC_EXP_RANDOMIZE));
    drain();

    // The typed seed, the amount, the default locks, the whole patch.
    patch_image want = start;
    explore_randomize(&want, JV1000, explore_scope{}, default_locks(), 80, 2027);
    EXPECT_TRUE(image_is(want));
    EXPECT_FALSE(image_is(start));
    EXPECT_EQ(harness::text(x, IDC_EXP_SEED), "2027");
    EXPECT_EQ(instrument_differs(), "");
    EXPECT_EQ(menu_text(IDM_UNDO), "U&ndo Explore\tCtrl+Z");

    // Compare with Original shows the patch before it, and back again.
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_COMPARE));
    drain();
    EXPECT_TRUE(image_is(start));
    EXPECT_EQ(instrument_differs(), "");
    ASSERT_TRUE(UiClick(x, IDC_EXP_MUTATE));  // refused while comparing
    EXPECT_EQ(boxes(), std::vector<std::string>{Compare_refusal});
    EXPECT_TRUE(image_is(start));
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_COMPARE));
    drain();
    EXPECT_TRUE(image_is(want));

    // One undo takes all of it back, at the instrument too.
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
    drain();
    EXPECT_TRUE(image_is(start));
    EXPECT_EQ(instrument_differs(), "");

    // A seed the window drew is shown, and typed again repeats the action.
    ASSERT_TRUE(UiClick(x, IDC_EXP_MUTATE));
    drain();
    std::string drawn = harness::text(x, IDC_EXP_SEED);
    patch_image first;
    image_take(&first);
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
    drain();
    SetDlgItemText(x, IDC_EXP_SEED, "");
    ASSERT_TRUE(UiType(x, IDC_EXP_SEED, drawn.c_str()));
    ASSERT_TRUE(UiClick(x, IDC_EXP_MUTATE));
    drain();
    EXPECT_TRUE(image_is(first)) << "seed " << drawn;
    EXPECT_FALSE(image_is(start));
    UiClose(x);
    harness::settle();
    EXPECT_EQ(explore_window(), (HWND)0);
}

TEST_F(SendQueue, AMorphDragIsOneStepAndTheInstrumentEndsOnThePatchShown)
{
    reset_default_patch();
    history_reset();
    patch_image start;
    image_take(&start);
    explore_morph(&start, start, start, 0, JV1000, explore_scope{}, explore_locks{});
    image_put(&start);
    instrument_holds_image();
    // The second patch, from a file.
    patch_image b = start;
    explore_randomize(&b, JV1000, explore_scope{}, explore_locks{}, 100, 5);
    std::memcpy(b.b[0], "Second Patch", 12);
    patchref ref = Default_patch;
    for (int n = 0; n < N_BLOCKS; n++)
        ref.pbuf[n].memloc = b.b[n];
    std::string path = harness::temp_dir() + "/second.syx";
    ASSERT_EQ(replace_patch_file_SYX(path.c_str(), &ref), 0);

    HWND x = open_explore();
    ASSERT_TRUE(IsWindow(x));
    ASSERT_TRUE(UiClick(x, IDC_EXP_LOCK));  // nothing kept: the whole way to b
    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(x, IDC_EXP_SECOND));
    harness::settle();
    EXPECT_EQ(harness::text(x, IDC_EXP_SECOND_NAME), "Second Patch");

    // A drag: the thumb moves a hundred times before it is let go.
    HWND bar = GetDlgItem(x, IDC_EXP_MORPH);
    for (int pos = 1; pos <= 100; pos++)
        SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_THUMBTRACK, pos), (LPARAM)bar);
    EXPECT_LE((int)harness::sent_long().size(), QUEUE_IN_FLIGHT) << "no backlog";
    SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_ENDSCROLL, 0), (LPARAM)bar);
    drain();
    patch_image want = b;
    std::memcpy(want.b[0], start.b[0], 12);  // the name stays
    EXPECT_TRUE(image_is(want));
    EXPECT_EQ(harness::text(x, IDC_EXP_MORPH_TEXT), "100 %");
    EXPECT_EQ(instrument_differs(), "");

    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
    drain();
    EXPECT_TRUE(image_is(start)) << "the whole drag is one step";
    EXPECT_EQ(instrument_differs(), "");
    UiClose(x);
    harness::settle();
}

// Single parameters typed into the window are kept by randomize, mutate and a
// morph drag, at the instrument too; a word that names none is told and nothing
// changes.
TEST_F(SendQueue, SingleParametersTypedAreKeptByEveryAction)
{
    reset_default_patch();
    history_reset();
    patch_image start;
    image_take(&start);
    explore_morph(&start, start, start, 0, JV1000, explore_scope{}, explore_locks{});
    image_put(&start);
    instrument_holds_image();
    patch_image b = start;
    explore_randomize(&b, JV1000, explore_scope{}, explore_locks{}, 100, 5);
    patchref ref = Default_patch;
    for (int n = 0; n < N_BLOCKS; n++)
        ref.pbuf[n].memloc = b.b[n];
    std::string path = harness::temp_dir() + "/second.syx";
    ASSERT_EQ(replace_patch_file_SYX(path.c_str(), &ref), 0);
    // Tone 2's cutoff (74), the chorus level (18) and every tone's pan (0x5c is 92).
    explore_locks kept;
    ASSERT_TRUE(lock_parameters(&kept, "tone2:74, common:0x12 tone:92", nullptr));
    auto held = [&](const patch_image& img) {
        bool same = img.b[2][74] == start.b[2][74] && img.b[0][18] == start.b[0][18];
        for (int t = 1; t <= 4; t++)
            same = same && img.b[t][92] == start.b[t][92];
        return same;
    };
    ASSERT_FALSE(held(b)) << "the second patch differs in what is kept";

    HWND x = open_explore();
    ASSERT_TRUE(IsWindow(x));
    ASSERT_TRUE(UiClick(x, IDC_EXP_LOCK));  // the waves and levels may change
    ASSERT_TRUE(UiType(x, IDC_EXP_KEEP, "tone2:74, common:0x12 tone:92"));
    struct Action {
        const char* what;
        int id;
    } actions[] = {{"randomize", IDC_EXP_RANDOMIZE}, {"mutate", IDC_EXP_MUTATE}};
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        SetDlgItemText(x, IDC_EXP_SEED, "");
        ASSERT_TRUE(UiType(x, IDC_EXP_SEED, "11"));
        ASSERT_TRUE(UiClick(x, a.id));
        drain();
        patch_image want = start;
        if (a.id == IDC_EXP_RANDOMIZE)
            explore_randomize(&want, JV1000, explore_scope{}, kept, 30, 11);
        else
            explore_mutate(&want, JV1000, explore_scope{}, kept, 30, 11);
        EXPECT_TRUE(image_is(want));
        EXPECT_FALSE(image_is(start));
        EXPECT_EQ(instrument_differs(), "");
        ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
        drain();
    }

    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(x, IDC_EXP_SECOND));
    harness::settle();
    HWND bar = GetDlgItem(x, IDC_EXP_MORPH);
    for (int pos = 1; pos <= 100; pos++)
        SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_THUMBTRACK, pos), (LPARAM)bar);
    SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_ENDSCROLL, 0), (LPARAM)bar);
    drain();
    patch_image want;
    explore_morph(&want, start, b, 100, JV1000, explore_scope{}, kept);
    EXPECT_TRUE(image_is(want));
    patch_image now;
    image_take(&now);
    EXPECT_TRUE(held(now));
    EXPECT_EQ(instrument_differs(), "");
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
    drain();
    EXPECT_TRUE(image_is(start));
    boxes();

    // A word that names no parameter: told, and neither an action nor a drag
    // changes anything or leaves a step.
    SetDlgItemText(x, IDC_EXP_KEEP, "");
    ASSERT_TRUE(UiType(x, IDC_EXP_KEEP, "tone2:74 tone5:3"));
    const std::string told =
        "\"tone5:3\" is no parameter to keep. Name each as common:OFFSET, tone:OFFSET (every "
        "tone) or tone1:OFFSET .. tone4:OFFSET, OFFSET its byte in the block (18, or 0x12).";
    ASSERT_TRUE(UiClick(x, IDC_EXP_RANDOMIZE));
    drain();
    EXPECT_EQ(boxes(), std::vector<std::string>{told});
    for (int pos = 1; pos <= 10; pos++)
        SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_THUMBTRACK, pos), (LPARAM)bar);
    SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_ENDSCROLL, 0), (LPARAM)bar);
    drain();
    EXPECT_EQ(boxes(), std::vector<std::string>{told}) << "once for the whole drag";
    EXPECT_TRUE(image_is(start));
    EXPECT_EQ(menu_text(IDM_UNDO), "U&ndo\tCtrl+Z") << "nothing new to undo";
    UiClose(x);
    harness::settle();
}

TEST_F(SendQueue, CtrlEOpensTheWindowFromTheMixerAndAnEditor)
{
    in_mixer([&](HWND m) {
        ctrl(m, 'E');
        HWND x = explore_window();
        ASSERT_TRUE(IsWindow(x));
        UiClose(x);
        harness::settle();
        ASSERT_EQ(explore_window(), (HWND)0);
        HWND ed = open_editor(m, 2, ED_TVF);
        ASSERT_TRUE(IsWindow(ed));
        ctrl(ed, 'E');
        EXPECT_TRUE(IsWindow(explore_window()));
        UiClose(explore_window());
        harness::settle();
        UiKey(m, VK_ESCAPE);
    });
}

// A JV-80's or JV-880's patch file for another model is converted row by row,
// the converter's line said, and morphed to; one of 117-byte tones on a JV-880
// is not morphed to.
TEST_F(SendQueue, ASecondPatchOfAnotherModelIsConvertedOrRefused)
{
    // The instrument here is a JV-1000; the file is a JV-880's (553 bytes).
    reset_default_patch();
    patch_image start;
    image_take(&start);
    instrument_holds_image();
    const std::string path = std::string(KESTRO_FIXTURES) + "/pattern_553.syx";
    patch_image second{};
    patchref ref = Default_patch;
    for (int n = 0; n < N_BLOCKS; n++)
        ref.pbuf[n].memloc = second.b[n];
    ASSERT_EQ(read_patch_from_disk_SYX(path.c_str(), &ref), 0);
    convert_tally tally{};
    for (int t = 1; t < N_BLOCKS; t++) {
        unsigned char out[TONE_BUFFER_SIZE] = {};
        ASSERT_TRUE(convert_block(BLOCK_TONE, second.b[t], 116, out, TONE_SIZE, &tally));
        std::memcpy(second.b[t], out, sizeof out);
    }
    const int by_size[3] = {0, 1, 0};
    const std::string line = convert_report("patch", "patches", by_size, BLOCK_TONE, JV1000, tally);
    ASSERT_EQ(line.rfind("Converted 1 JV-880 patch for the JV-1000", 0), 0u) << line;

    HWND x = open_explore();
    ASSERT_TRUE(IsWindow(x));
    ASSERT_TRUE(UiClick(x, IDC_EXP_LOCK));  // nothing kept: the whole way to it
    boxes();
    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(x, IDC_EXP_SECOND));
    harness::settle();
    EXPECT_EQ(boxes(), std::vector<std::string>{line});
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(x, IDC_EXP_MORPH)));
    HWND bar = GetDlgItem(x, IDC_EXP_MORPH);
    SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_THUMBTRACK, 100), (LPARAM)bar);
    SendMessage(x, WM_HSCROLL, MAKELPARAM(SB_ENDSCROLL, 0), (LPARAM)bar);
    drain();
    patch_image want;
    explore_morph(&want, start, second, 100, JV1000, explore_scope{}, explore_locks{});
    EXPECT_TRUE(image_is(want));
    EXPECT_EQ(instrument_differs(), "");

    // 117-byte tones for a JV-880.
    patch_image img;
    image_take(&img);
    ref = Default_patch;
    for (int n = 0; n < N_BLOCKS; n++)
        ref.pbuf[n].memloc = img.b[n];
    const std::string wide = harness::temp_dir() + "/wide.syx";
    ASSERT_EQ(replace_patch_file_SYX(wide.c_str(), &ref), 0);
    JVType = JV880;
    harness::answer({1, wide, nullptr});
    ASSERT_TRUE(UiClick(x, IDC_EXP_SECOND));
    harness::settle();
    EXPECT_EQ(harness::text(x, IDC_EXP_SECOND_NAME), "Another model's patch");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(x, IDC_EXP_MORPH)));
    UiClose(x);
    harness::settle();
}

}  // namespace
