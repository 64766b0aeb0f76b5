// window_test.cpp — the Performance window as the user meets it: the voice
// reserve kept within 28, the mode question and what follows either answer,
// the models whose layout is not known, undo, redo and compare of its own,
// the test note on a part's channel, and the main window's mode lines.
#include <cstring>
#include <numeric>

#include "editors/comfort.h"
#include "editors/jvlib.h"
#include "editors/modeask.h"
#include "jv/jvbankfile.h"
#include "perf/perf_fixture.h"

using namespace px;

namespace {

const Bytes Mode_to_performance = harness::hex("F0 41 10 46 12 00 00 00 00 00 00 F7");

int reserved(const Bytes& common)
{
    return std::accumulate(common.begin() + 23, common.begin() + 31, 0);
}

std::vector<std::string> main_lines()
{
    char buf[4096] = "";
    UiPaintedText(App_hwnd, buf, sizeof buf);
    std::vector<std::string> v;
    std::string all = buf;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find('\n', pos);
        if (end == std::string::npos)
            end = all.size();
        v.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    return v;
}

bool has_line(const std::string& line)
{
    for (const std::string& l : main_lines())
        if (l == line)
            return true;
    return false;
}

}  // namespace

class PerfWindow : public PerfTest {};

// Each step names the part's bar, what it does, and the reserve it leaves;
// the instrument's parts together never hold more than 28.
TEST_F(PerfWindow, TheVoiceReserveCannotPassTwentyEight)
{
    use_model(JVSIM_JV880);
    sim_mode_to(0);
    // Parts 1..8 reserve 4, 4, 4, 4, 2, 2, 2, 6: 28 already.
    sim_write(harness::data_set(0x10, {0, 0, 0x10, 23}, {4, 4, 4, 4, 2, 2, 2, 6}));
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(harness::text(dlg, IDC_PF_RESERVED), "Voices reserved: 28 of 28");
    struct Step {
        const char* what;
        int part, code;
        int value;  // the part's reserve sent and shown
    };
    const Step steps[] = {
        {"a raise at 28 keeps the value", 0, SB_LINEDOWN, 4},
        {"to the end at 28 keeps it too", 7, SB_BOTTOM, 6},
        {"a lowering goes", 1, SB_TOP, 0},
        {"the end is what the others leave", 0, SB_BOTTOM, 8},
        {"then nothing more", 2, SB_PAGEDOWN, 4},
        {"lowering by a page", 0, SB_PAGEUP, 0},
        {"a page up to the room", 3, SB_PAGEDOWN, 12},
        {"a drag to the end keeps it", 4, SB_THUMBPOSITION, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        harness::settle();
        harness::sent_long();
        ASSERT_TRUE(UiScroll(dlg, IDC_PF_RESERVE + s.part, s.code, 28));
        EXPECT_EQ(harness::hex_lines(harness::collect(1)),
                  harness::hex_lines({harness::data_set(0x10, {0, 0, 0x10, (uint8_t)(23 + s.part)},
                                                        {(uint8_t)s.value})}));
        EXPECT_EQ(harness::text(dlg, IDC_PF_RESERVE + IDC_PF_TEXT_DELTA + s.part),
                  std::to_string(s.value));
        EXPECT_LE(reserved(sim_common()), 28);
    }
    EXPECT_EQ(harness::text(dlg, IDC_PF_RESERVED), "Voices reserved: 28 of 28");
}

TEST_F(PerfWindow, InPatchModeItAsksOnceAndDeclinedItShowsThePerformanceAndSendsNothing)
{
    use_model(JVSIM_JV880);  // the instrument starts in patch mode
    ASSERT_EQ(sim_mode(), 1);
    harness::answer({IDNO, "", nullptr});
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(boxes(), std::vector<std::string>{Patch_mode_question});
    EXPECT_EQ(data_sets_sent(), std::vector<Bytes>{});
    EXPECT_EQ(sim_mode(), 1);
    EXPECT_EQ(harness::text(dlg, IDC_PF_STATUS),
              "The JV is in patch mode: the performance is shown and nothing is sent.");
    // What the instrument holds is shown ...
    const Bytes part = sim_part(0);
    EXPECT_EQ(harness::text(dlg, IDC_PF_LEVEL + IDC_PF_TEXT_DELTA), std::to_string(part[0x19]));
    // ... and none of it can be changed.
    EXPECT_FALSE(UiScroll(dlg, IDC_PF_LEVEL, SB_BOTTOM, 0));
    EXPECT_FALSE(UiClick(dlg, IDC_PF_REVERB));
    EXPECT_FALSE(UiClick(dlg, IDC_PF_PUT));
    EXPECT_TRUE(has_line("Mode: patch"));
    // A Get reads the mode again, and does not ask again.
    ASSERT_TRUE(UiClick(dlg, IDC_PF_GET));
    harness::pump_until([dlg] { return idle(dlg); }, 20000);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    harness::settle();
    EXPECT_EQ(data_sets_sent(), std::vector<Bytes>{});
}

TEST_F(PerfWindow, InPatchModeAYesSwitchesTheModeAndReadsThePerformanceAgain)
{
    use_model(JVSIM_JV80);
    harness::answer({IDYES, "", nullptr});
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(boxes(), std::vector<std::string>{Patch_mode_question});
    EXPECT_EQ(sim_mode(), 0);
    // The mode data set, then the performance and the mode read again.
    const std::vector<Bytes> sent = harness::sent_long();
    const Bytes perf_request = ax::request({0, 0, 0x10, 0}, {0, 0, 0x10, 0});
    const Bytes mode_request = ax::request({0, 0, 0, 0}, {0, 0, 0, 1});
    EXPECT_EQ(harness::hex_lines(sent),
              harness::hex_lines(
                  {perf_request, mode_request, Mode_to_performance, perf_request, mode_request}));
    EXPECT_EQ(harness::text(dlg, IDC_PF_STATUS), "The JV is in performance mode.");
    EXPECT_TRUE(UiScroll(dlg, IDC_PF_LEVEL, SB_TOP, 0));
    EXPECT_EQ(harness::hex_lines(harness::collect(1)),
              harness::hex_lines({harness::data_set(0x10, {0, 0, 0x18, 0x19}, {0})}));
    EXPECT_TRUE(has_line("Mode: performance"));
    char name[13];
    ASSERT_TRUE(perf_name_text(name, sizeof name));
    EXPECT_TRUE(has_line(std::string("Performance: ") + name)) << name;
}

TEST_F(PerfWindow, OnTheJV90AndJV1000ItIsReadOnlyAndSaysWhy)
{
    const struct {
        jvsim_model sim;
        const char* text;
    } cases[] = {
        {JVSIM_JV90,
         "Performance editing is not available for the JV-90: its performance "
         "layout is not known."},
        {JVSIM_JV1000,
         "Performance editing is not available for the JV-1000: its performance "
         "layout is not known."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        use_model(c.sim);
        HWND dlg = open_window();
        ASSERT_NE(dlg, 0u);
        // No mode question; the simulated JV-90 and JV-1000 hold no performance.
        EXPECT_EQ(
            boxes(),
            (std::vector<std::string>{
                c.text, "The temporary performance did not answer (no data at 00 00 10 00)"}));
        EXPECT_EQ(harness::text(dlg, IDC_PF_STATUS), c.text);
        EXPECT_FALSE(UiScroll(dlg, IDC_PF_LEVEL, SB_BOTTOM, 0));
        EXPECT_FALSE(UiClick(dlg, IDC_PF_RX_SWITCH));
        EXPECT_FALSE(UiComboSelect(dlg, IDC_PF_REV_TYPE, 2));
        EXPECT_FALSE(UiType(dlg, IDC_PF_NAME, "x"));
        // Nothing came from the instrument: there is nothing of its own to put back.
        EXPECT_FALSE(UiClick(dlg, IDC_PF_PUT));
        harness::settle();
        EXPECT_EQ(data_sets_sent(), std::vector<Bytes>{});
        DestroyWindow(dlg);
        harness::settle();
        pacer_.detach();
    }
}

// Ctrl+Z, Ctrl+Y and Ctrl+K in the window take its own steps back, again,
// and to the performance as the Get brought it, each sent as it goes.
TEST_F(PerfWindow, UndoRedoAndCompareTakeItsOwnSteps)
{
    use_model(JVSIM_JV880);
    sim_mode_to(0);
    sim_write(harness::data_set(0x10, {0, 0, 0x18, 0x19}, {100}));
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    const uint8_t before = sim_part(2)[0x1E], now = before ? 0 : 1;
    ASSERT_TRUE(UiScroll(dlg, IDC_PF_LEVEL, SB_BOTTOM, 0));
    ASSERT_TRUE(UiClick(dlg, IDC_PF_CHORUS + 2));
    harness::settle();
    ASSERT_EQ(sim_part(2)[0x1E], now);
    harness::sent_long();
    auto level = [](int v) { return harness::data_set(0x10, {0, 0, 0x18, 0x19}, {(uint8_t)v}); };
    auto chorus = [](uint8_t v) { return harness::data_set(0x10, {0, 0, 0x1A, 0x1E}, {v}); };
    struct Key {
        const char* what;
        int vk;
        std::vector<Bytes> sent;
        const char* level_shown;
    };
    const Key keys[] = {
        {"undo the check box", 'Z', {chorus(before)}, "127"},
        {"undo the bar", 'Z', {level(100)}, "100"},
        {"nothing more to undo", 'Z', {}, "100"},
        {"redo the bar", 'Y', {level(127)}, "127"},
        {"compare: the original", 'K', {level(100)}, "100"},
        {"compare again: the edits", 'K', {level(127)}, "127"},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.what);
        SetFocus(GetDlgItem(dlg, IDC_PF_LEVEL));
        ASSERT_TRUE(UiKeyEx(dlg, k.vk, MOD_CONTROL, UIKEY_TAP));
        harness::settle();
        EXPECT_EQ(harness::hex_lines(harness::sent_long()), harness::hex_lines(k.sent));
        EXPECT_EQ(harness::text(dlg, IDC_PF_LEVEL + IDC_PF_TEXT_DELTA), k.level_shown);
        EXPECT_EQ(sim_part(0)[0x19], std::stoi(k.level_shown));
    }
    // While comparing an edit is refused and nothing is sent.
    ASSERT_TRUE(UiKeyEx(dlg, 'K', MOD_CONTROL, UIKEY_TAP));
    harness::settle();
    harness::sent_long();
    boxes();
    EXPECT_TRUE(UiScroll(dlg, IDC_PF_LEVEL, SB_LINEUP, 0));
    harness::settle();
    EXPECT_EQ(boxes(), std::vector<std::string>{Compare_refusal});
    EXPECT_EQ(data_sets_sent(), std::vector<Bytes>{});
    EXPECT_EQ(harness::text(dlg, IDC_PF_LEVEL + IDC_PF_TEXT_DELTA), "100");
}

// Play holds a note on the part's own receive channel.
TEST_F(PerfWindow, PlaySoundsTheNoteOnThePartsReceiveChannel)
{
    use_model(JVSIM_JV880);
    sim_mode_to(0);
    sim_write(harness::data_set(0x10, {0, 0, 0x1C, 0x16}, {11}));  // part 5 on channel 12
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    harness::settle();
    harness::sent_all();
    ASSERT_TRUE(UiPress(dlg, IDC_PF_PLAY + 4, TRUE));
    harness::settle();
    ASSERT_TRUE(UiPress(dlg, IDC_PF_PLAY + 4, FALSE));
    harness::settle();
    std::vector<std::string> shorts;
    for (const CAPTURED_MSG& m : harness::sent_all())
        if (!m.is_long)
            shorts.push_back(harness::hex(m.bytes));
    EXPECT_EQ(shorts, (std::vector<std::string>{"9B 3C 64", "8B 3C 40"}));
    // Ctrl+T, held, plays the part whose column has the focus.
    SetFocus(GetDlgItem(dlg, IDC_PF_LEVEL + 4));
    ASSERT_TRUE(UiKeyEx(dlg, 'T', MOD_CONTROL, UIKEY_DOWN));
    harness::settle();
    ASSERT_TRUE(UiKeyEx(dlg, 'T', MOD_CONTROL, UIKEY_UP));
    harness::settle();
    shorts.clear();
    for (const CAPTURED_MSG& m : harness::sent_all())
        if (!m.is_long)
            shorts.push_back(harness::hex(m.bytes));
    EXPECT_EQ(shorts, (std::vector<std::string>{"9B 3C 64", "8B 3C 40"}));
}

// A part's patch is named where the Library has read it; presets and slots it
// has not read show no name.
TEST_F(PerfWindow, APartsPatchIsNamedWhereTheLibraryKnowsIt)
{
    use_model(JVSIM_JV880);
    sim_mode_to(0);
    // Part 1 plays I03, part 2 C05, part 3 preset A 01, part 4 I04.
    sim_write(harness::data_set(0x10, {0, 0, 0x18, 0x17}, {0x00, 0x02}));
    sim_write(harness::data_set(0x10, {0, 0, 0x19, 0x17}, {0x04, 0x04}));
    sim_write(harness::data_set(0x10, {0, 0, 0x1A, 0x17}, {0x08, 0x00}));
    sim_write(harness::data_set(0x10, {0, 0, 0x1B, 0x17}, {0x00, 0x03}));
    // A bank file with I03 and C05, read in the Library.
    static bank_set set;
    memset(&set, 0, sizeof set);
    const struct {
        int bank, slot;
        const char* name;
    } slots[] = {{BANK_INTERNAL, 2, "Warm Pad    "}, {BANK_CARD, 4, "Card Brass  "}};
    for (const auto& s : slots) {
        bank_patch& p = set.slot[s.bank][s.slot];
        p.present = true;
        p.tone_size = 116;
        memcpy(p.common, s.name, 12);
    }
    const std::string file = harness::temp_dir() + "/bank.syx";
    ASSERT_EQ(write_bank_file(file.c_str(), &set), 0);
    command(IDM_LIBRARY);
    ASSERT_TRUE(harness::pump_until([] { return library_window() != 0; }));
    harness::answer({1, file, nullptr});
    ASSERT_TRUE(UiClick(library_window(), IDC_LIB_READFILE));
    harness::settle();
    boxes();

    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    const struct {
        int part;
        const char* slot;
        const char* name;
    } shown[] = {{0, "I03", "Warm Pad"}, {1, "C05", "Card Brass"}, {2, "A01", ""}, {3, "I04", ""}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.slot);
        EXPECT_EQ(harness::text(dlg, IDC_PF_NUMBER + IDC_PF_TEXT_DELTA + s.part), s.slot);
        EXPECT_EQ(harness::text(dlg, IDC_PF_PATCH_NAME + s.part), s.name);
    }
    // Choosing another group names the patch found there.
    ASSERT_TRUE(UiComboSelect(dlg, IDC_PF_GROUP + 3, 1));  // C04 .. then the number up one
    ASSERT_TRUE(UiScroll(dlg, IDC_PF_NUMBER + 3, SB_LINEDOWN, 0));
    EXPECT_EQ(harness::text(dlg, IDC_PF_NUMBER + IDC_PF_TEXT_DELTA + 3), "C05");
    EXPECT_EQ(harness::text(dlg, IDC_PF_PATCH_NAME + 3), "Card Brass");
    DestroyWindow(library_window());
}

// Closing the window while it waits for the instrument cancels the wait: the
// window goes at once, and nothing is told or sent afterwards.
TEST_F(PerfWindow, ClosingItWhileItWaitsCancelsTheTransfer)
{
    use_model(JVSIM_JV880);
    jvsim_faults silent;
    silent.silent = true;
    set_faults(silent);
    command(IDM_PERFORMANCE);
    ASSERT_TRUE(harness::pump_until([] { return perf_window() != 0; }));
    HWND dlg = perf_window();
    EXPECT_EQ(harness::text(dlg, IDC_PF_STATUS), "Talking to the JV...");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_PF_GET)));
    // The close box's message comes while the window waits for the answer.
    PostMessage(dlg, WM_CLOSE, 0, 0);
    ASSERT_TRUE(harness::pump_until([dlg] { return !IsWindow(dlg); }));
    EXPECT_EQ(perf_window(), 0u);
    harness::let_time_pass(5000);
    EXPECT_NE(area_status(), BANK_RUNNING);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    const std::vector<Bytes> sent = harness::sent_long();
    ASSERT_FALSE(sent.empty()) << "the Get had started";
    EXPECT_EQ(sent[0], ax::request({0, 0, 0x10, 0}, {0, 0, 0x10, 0}));
    for (const Bytes& m : sent)
        EXPECT_NE(m[4], 0x12) << harness::hex(m);
}
