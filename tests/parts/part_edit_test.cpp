// part_edit_test.cpp — a performance part's Edit as the Performance window's
// button runs it: the question, the fetch at the part's patch, the mixer and
// its editors sending there, the main window's and the mixer's lines, and the
// temporary patch back after a Get or a Read; undo puts the part back.
#include <functional>

#include "editors/comfort.h"
#include "editors/explore.h"
#include "editors/jvlib.h"
#include "editors/jvmix.h"
#include "editors/partedit.h"
#include "editors/seldlg.h"
#include "platform/uitest.h"
#include "resources/exploreids.h"
#include "resources/libids.h"
#include "resources/menuids.h"
#include "resources/tvaids.h"
#include "resources/waveids.h"
#include "shell/mainstat.h"
#include "xfer/program_fixture.h"

using fx::Bytes;

namespace {

const UINT WM_EDIT_PART = WM_USER + 71;
const UINT WM_BODY = WM_USER + 72;

std::function<void(HWND)> Body;
std::vector<BOOL> Greyed;  // what the mixer told the companion window, in order
int Result = -1;
HWND Probe = 0;

// Stands in for the Performance window: its Edit button, and the window the
// mixer greys while it runs.
LRESULT probe_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_EDIT_PART) {
        Result = edit_part_patch(h, (int)wp);
        return 0;
    }
    if (msg == WM_BODY) {
        // Inside the mixer's own loop.
        if (Body) {
            auto b = Body;
            Body = nullptr;
            b(Mixer_hwnd);
        }
        if (Mixer_hwnd)
            UiKey(Mixer_hwnd, VK_ESCAPE);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

void companion(BOOL on)
{
    Greyed.push_back(on);
    if (!on)
        PostMessage(Probe, WM_BODY, 0, 0);
}

Bytes at(uint8_t area, uint8_t mid, uint8_t off) { return {0x00, area, mid, off}; }

// The five requests of a patch's fetch at area 00 0s (or 00 08).
std::vector<Bytes> fetch_requests(uint8_t area)
{
    std::vector<Bytes> r;
    const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    for (int b = 0; b < 5; ++b)
        r.push_back(fx::data_request(0x10, at(area, mid[b], 0), b == 0 ? 34 : 117));
    return r;
}

std::vector<Bytes> requests(const std::vector<Bytes>& sent)
{
    std::vector<Bytes> out;
    for (const Bytes& m : sent)
        if (m.size() > 4 && m[4] == 0x11)
            out.push_back(m);
    return out;
}

std::string patch_line() { return main_window_lines().at(3); }

}  // namespace

class PartEditTest : public fx::ProgramTest {
protected:
    void SetUp() override
    {
        fx::ProgramTest::SetUp();
        reset_default_patch();
        set_edited_part(0);
        Mixer_entered = 0;
        history_reset();
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc = {};
            wc.lpfnWndProc = probe_proc;
            wc.hInstance = AppHInstance;
            wc.lpszClassName = "PartProbe";
            registered = RegisterClass(&wc);
        }
        Probe = CreateWindow("PartProbe", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, AppHInstance, 0);
        set_mixer_companion(companion);
        Greyed.clear();
        sim_ = attach_sim(JVSIM_JV880);
        // Part 3's patch (00 02 ...): "Part Three", chorus level 64, tones on.
        Bytes common = harness::default_common();
        const char name[] = "Part Three  ";
        for (int i = 0; i < 12; ++i)
            common[i] = (uint8_t)name[i];
        common[18] = 0x40;
        Bytes tone = harness::default_tone();
        tone.resize((size_t)jvsim_tone_size(sim_));
        tone[3] = 1;
        write_sim(at(0x02, 0x20, 0), common);
        for (uint8_t t = 0; t < 4; ++t)
            write_sim(at(0x02, (uint8_t)(0x28 + t), 0), tone);
        harness::begin_clean();
    }

    void TearDown() override
    {
        set_mixer_companion(nullptr);
        set_edited_part(0);
        if (Probe)
            DestroyWindow(Probe);
        Probe = 0;
        Body = nullptr;
        fx::ProgramTest::TearDown();
    }

    void write_sim(const Bytes& addr, const Bytes& data)
    {
        std::lock_guard<std::mutex> g(link_.mu);
        Bytes m = harness::data_set(0x10, addr, data);
        std::vector<Bytes> none;
        jvsim_receive(sim_, m.data(), m.size(), &none);
        jvsim_clear_received(sim_);
    }

    // The part's Edit clicked; body runs inside the mixer it opens (which is
    // closed with Escape afterwards). What edit_part_patch returned.
    static int edit_part(int part, const std::function<void(HWND)>& body = nullptr)
    {
        Body = body ? body : [](HWND) {};
        Result = -1;
        PostMessage(Probe, WM_EDIT_PART, (WPARAM)part, 0);
        harness::pump_until([] { return Result != -1; }, 20000);
        Body = nullptr;
        return Result;
    }

    // A menu command; body runs inside the mixer when the command opens it.
    static void menu(int id, const std::function<void(HWND)>& body = nullptr)
    {
        Body = body;
        const unsigned long fetched = Fetches_received;
        ASSERT_TRUE(UiMenuCommand(App_hwnd, id));
        if (id == IDM_GET)
            harness::pump_until(
                [&] { return Voice_state == S_INACTIVE && Fetches_received != fetched; }, 20000);
        harness::settle();
        Body = nullptr;
    }

    jvsim* sim_ = nullptr;
};

// Part 3's Edit fetches 00 02 ..., opens the mixer (the companion greyed while
// it runs) and every control of the mixer and of a tone editor sends to part
// 3's patch; the lines name the part. A Get brings the temporary patch back:
// fetched at 00 08, the lines plain, the mixer sending to 00 08 again.
TEST_F(PartEditTest, APartsEditSendsToItsPatchUntilAGet)
{
    std::vector<Bytes> fetched, name, chorus, active, tva;
    std::string line_in_mixer, part_line;
    ASSERT_EQ(edit_part(3,
                        [&](HWND m) {
                            fetched = requests(harness::sent_long());
                            line_in_mixer = patch_line();
                            part_line = harness::text(m, IDC_MIX_PART_LINE);
                            EXPECT_EQ(harness::title(m), "Patch   Mixer");
                            ASSERT_TRUE(UiScroll(m, IDC_MIX_CHORUS_LEVEL, SB_LINEDOWN, 0));
                            harness::settle();
                            chorus = harness::sent_long();
                            ASSERT_TRUE(UiClick(m, IDC_MIX_TONE_ACTIVE));
                            harness::settle();
                            active = harness::sent_long();
                            ASSERT_TRUE(UiClick(m, IDC_EDIT_FIRST + ED_TVA));
                            harness::settle();
                            HWND ed = Voice_dialogs[ED_TVA][0].hwnd;
                            ASSERT_NE(ed, 0u);
                            ASSERT_TRUE(UiClick(ed, IDC_TVA_HOLD));
                            harness::settle();
                            tva = harness::sent_long();
                        }),
              TRUE);
    EXPECT_EQ(fetched, fetch_requests(0x02)) << harness::hex_lines(fetched);
    EXPECT_EQ(line_in_mixer, "Patch: Part Three (part 3) (edited)");
    EXPECT_EQ(part_line, "Editing the patch of performance part 3");
    // A bar's step, and its SB_ENDSCROLL's repeat.
    const Bytes step = harness::data_set(0x10, at(0x02, 0x20, 0x12), {0x41});
    EXPECT_EQ(chorus, (std::vector<Bytes>{step, step})) << harness::hex_lines(chorus);
    EXPECT_EQ(active, std::vector<Bytes>{harness::data_set(0x10, at(0x02, 0x28, 0x03), {0x00})})
        << harness::hex_lines(active);
    EXPECT_EQ(tva, std::vector<Bytes>{harness::data_set(0x10, at(0x02, 0x28, 0x61), {0x01})})
        << harness::hex_lines(tva);
    EXPECT_EQ(Greyed, (std::vector<BOOL>{FALSE, TRUE}));
    // The instrument's part 3 holds the edit; its temporary patch is untouched.
    {
        std::lock_guard<std::mutex> g(link_.mu);
        size_t n = 0;
        const uint8_t* p = jvsim_block(sim_, at(0x02, 0x20, 0).data(), &n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p[18], 0x41);
    }
    EXPECT_EQ(sim_block(0)[18], harness::default_common()[18]);

    menu(IDM_GET);
    EXPECT_EQ(requests(harness::sent_long()), fetch_requests(0x08));
    EXPECT_EQ(patch_line(), "Patch: Analog Pad 1 (edited)");
    std::vector<Bytes> after;
    std::string plain_line = "?";
    menu(IDM_MIXER, [&](HWND m) {
        plain_line = harness::text(m, IDC_MIX_PART_LINE);
        ASSERT_TRUE(UiScroll(m, IDC_MIX_CHORUS_LEVEL, SB_LINEDOWN, 0));
        harness::settle();
        after = harness::sent_long();
    });
    EXPECT_EQ(plain_line, "");
    ASSERT_EQ(after.size(), 2u) << harness::hex_lines(after);
    EXPECT_EQ(Bytes(after[0].begin() + 5, after[0].begin() + 9), at(0x08, 0x20, 0x12));
}

// With the mixer's edits unsaved the Edit asks first, as Read does; Cancel
// fetches nothing, opens nothing and keeps the patch where it was.
TEST_F(PartEditTest, TheEditAsksBeforeItOverwritesUnsavedEdits)
{
    struct Case {
        int answer;
        int result;
        int part_after;
        size_t requests;
    };
    for (const Case& c : {Case{IDCANCEL, FALSE, 0, 0}, Case{IDOK, TRUE, 5, 5}}) {
        SCOPED_TRACE(c.answer);
        set_edited_part(0);
        Mixer_entered = 1;
        harness::answer_boxes(c.answer);
        EXPECT_EQ(edit_part(5), c.result);
        std::vector<harness::Prompt> p = harness::take_prompts();
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p[0].text, "This will overwrite the current patch");
        EXPECT_EQ(p[0].caption, "Possible Patch Loss");
        EXPECT_EQ(p[0].owner, Probe);
        EXPECT_EQ(Edited_part, c.part_after);
        std::vector<Bytes> r = requests(harness::sent_long());
        EXPECT_EQ(r.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(r, fetch_requests(0x04));
        }
    }
}

// Undoing the Get that came after a part's Edit sends the part's patch back to
// the part (not to the temporary patch); redo fetches nothing and sends the
// temporary patch back to 00 08.
TEST_F(PartEditTest, UndoAndRedoFollowThePatchBetweenThePartAndTheTemporaryPatch)
{
    ASSERT_EQ(edit_part(3), TRUE);
    menu(IDM_GET);
    harness::sent_long();
    auto addressed = [](const std::vector<Bytes>& ms) {
        std::vector<Bytes> a;
        for (const Bytes& m : ms)
            a.push_back(Bytes(m.begin() + 5, m.begin() + 9));
        return a;
    };
    const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    for (uint8_t area : {(uint8_t)0x02, (uint8_t)0x08}) {
        menu(area == 0x02 ? IDM_UNDO : IDM_REDO);
        std::vector<Bytes> sent = harness::sent_long();
        std::vector<Bytes> want;
        for (uint8_t b : mid)
            want.push_back(at(area, b, 0));
        EXPECT_EQ(addressed(sent), want) << harness::hex_lines(sent);
        EXPECT_EQ(patch_line(), area == 0x02 ? "Patch: Part Three (part 3) (edited)"
                                             : "Patch: Analog Pad 1 (edited)");
    }
}

// A Read of a patch file is the temporary patch's again: it goes to 00 08.
// A Write while a part's patch is edited files it at 00 08, as every patch file is.
TEST_F(PartEditTest, ReadAndWriteOfAPartsPatchUseTheTemporaryPatchsAddress)
{
    ASSERT_EQ(edit_part(3), TRUE);
    const std::string path = harness::temp_dir() + "/part3.syx";
    harness::answer({1, path, nullptr});
    menu(IDM_WRITE);
    Bytes file;
    {
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int ch;
        while ((ch = fgetc(f)) != EOF)
            file.push_back((uint8_t)ch);
        fclose(f);
    }
    ASSERT_EQ(file.size(), 5u * 11 + 34 + 4 * 117);
    EXPECT_EQ(Bytes(file.begin() + 5, file.begin() + 9), at(0x08, 0x20, 0));
    EXPECT_EQ(Bytes(file.begin() + 9, file.begin() + 19),
              Bytes({'P', 'a', 'r', 't', ' ', 'T', 'h', 'r', 'e', 'e'}));
    harness::take_prompts();
    harness::sent_long();

    // The Write cleared the mixer's mark: no question this time.
    harness::answer({1, path, nullptr});
    menu(IDM_READ);
    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 5u) << harness::hex_lines(sent);
    EXPECT_EQ(Bytes(sent[0].begin() + 5, sent[0].begin() + 9), at(0x08, 0x20, 0));
    EXPECT_EQ(Bytes(sent[4].begin() + 5, sent[4].begin() + 9), at(0x08, 0x2B, 0));
    EXPECT_EQ(Edited_part, 0);
    EXPECT_EQ(patch_line(), "Patch: Part Three");
}

// A part's patch that does not answer: the box says so, no mixer opens, and
// nothing is sent anywhere afterwards.
TEST_F(PartEditTest, AnUnansweredFetchOpensNoMixer)
{
    link_.answer_requests = 0;
    EXPECT_EQ(edit_part(2), FALSE);
    EXPECT_TRUE(Greyed.empty());
    std::vector<Bytes> sent = harness::sent_long();
    for (const Bytes& m : sent)
        EXPECT_EQ(m[4], 0x11) << harness::hex(m);
    EXPECT_FALSE(box_texts().empty());
}

// Whatever sends the patch being edited outside the mixer — Put, Compare
// with Original and back, and the Explore window's Randomize — sends it to the
// part's patch too, every data set of it.
TEST_F(PartEditTest, PutCompareAndExploreSendToThePartsPatch)
{
    ASSERT_EQ(edit_part(6), TRUE);
    harness::take_prompts();
    struct Action {
        const char* what;
        std::function<void()> run;
        size_t at_least;
    };
    const std::vector<Action> actions = {
        {"Put", [] { menu(IDM_PUT); }, 5},
        {"Compare", [] { menu(IDM_COMPARE); }, 5},
        {"Compare back", [] { menu(IDM_COMPARE); }, 5},
        {"Randomize",
         [] {
             menu(IDM_EXPLORE);
             HWND ex = explore_window();
             ASSERT_NE(ex, 0u);
             ASSERT_TRUE(UiClick(ex, IDC_EXP_RANDOMIZE));
             harness::let_time_pass(2000);
         },
         1},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        harness::sent_long();
        a.run();
        std::vector<Bytes> sent = harness::sent_long();
        EXPECT_GE(sent.size(), a.at_least);
        for (const Bytes& m : sent) {
            ASSERT_GE(m.size(), 9u);
            EXPECT_EQ(Bytes(m.begin() + 5, m.begin() + 7), (Bytes{0x00, 0x05})) << harness::hex(m);
        }
    }
    if (explore_window())
        DestroyWindow(explore_window());
}

// The JV-90's and JV-1000's performance layouts are not known: no part's
// address is guessed, the box says so and nothing is sent.
TEST_F(PartEditTest, NoPartIsAskedForWhereThePerformanceLayoutIsNotKnown)
{
    const std::pair<short, const char*> models[] = {{JV90, "JV-90"}, {JV1000, "JV-1000"}};
    for (const auto& [model, name] : models) {
        SCOPED_TRACE(name);
        JVType = model;
        EXPECT_EQ(edit_part(1), FALSE);
        EXPECT_EQ(box_texts().back(), std::string("Performance editing is not available for the ") +
                                          name + ": its performance layout is not known.");
        EXPECT_TRUE(harness::sent_long().empty());
        EXPECT_EQ(Edited_part, 0);
        EXPECT_TRUE(Greyed.empty());
    }
    JVType = JV880;
}

// A Library Load makes the loaded patch the temporary patch's again: after the
// question it is sent to 00 08, and the lines no longer name a part.
TEST_F(PartEditTest, ALibraryLoadReturnsToTheTemporaryPatch)
{
    ASSERT_EQ(edit_part(4), TRUE);
    menu(IDM_LIBRARY);
    HWND lib = library_window();
    ASSERT_NE(lib, 0u);
    harness::take_prompts();
    harness::sent_long();
    ASSERT_TRUE(UiListClick(lib, IDC_LIB_INTERNAL, 4));
    harness::answer_boxes(IDOK);
    ASSERT_TRUE(UiClick(lib, IDC_LIB_LOAD));
    ASSERT_TRUE(wait_box("Patch I05 loaded and sent to JV", 20000));
    EXPECT_EQ(box_texts().front(), "This will overwrite the current patch");
    std::vector<Bytes> sent;
    for (const Bytes& m : harness::sent_long())
        if (m[4] == 0x12)
            sent.push_back(m);
    ASSERT_EQ(sent.size(), 5u) << harness::hex_lines(sent);
    const uint8_t mid[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(Bytes(sent[b].begin() + 5, sent[b].begin() + 9), at(0x08, mid[b], 0));
    EXPECT_EQ(Edited_part, 0);
    EXPECT_EQ(patch_line(), "Patch: Internal 05");
    DestroyWindow(lib);
}

// Each of the six editors of tone 2, opened from the mixer on part 7's patch,
// sends its step to part 7's tone 2 (00 06 29 offset), as the window shows it.
TEST_F(PartEditTest, EachToneEditorSendsToThePartsPatch)
{
    struct Step {
        const char* editor;
        int kind;
        int id;
        bool bar;  // a scroll step, else the list's fourth name chosen
        int offset;
        int size;
    };
    // clang-format off
    const Step steps[] = {
        {"TVA", ED_TVA, 102, true, 93, 1},      {"TVF", ED_TVF, 104, true, 74, 1},
        {"Pitch", ED_PITCH, 108, true, 59, 1},  {"LFO", ED_LFO, 102, true, 38, 2},
        {"Wave", ED_WAVE, IDC_WAVE_LIST, false, 0, 3}, {"Expressivity", ED_XPR, 100, true, 11, 1},
    };
    // clang-format on
    ASSERT_EQ(
        edit_part(7,
                  [&](HWND m) {
                      for (const Step& st : steps) {
                          SCOPED_TRACE(st.editor);
                          ASSERT_TRUE(UiClick(m, IDC_EDIT_FIRST + 6 + st.kind));
                          harness::settle();
                          HWND ed = Voice_dialogs[st.kind][1].hwnd;
                          ASSERT_NE(ed, 0u);
                          harness::sent_long();
                          if (st.bar)
                              ASSERT_TRUE(UiScroll(ed, st.id, SB_LINEDOWN, 0));
                          else
                              ASSERT_TRUE(UiComboSelect(ed, st.id, 3));
                          harness::settle();
                          std::vector<Bytes> sent = harness::sent_long();
                          ASSERT_FALSE(sent.empty());
                          const unsigned char* shown = Default_patch.pbuf[2].memloc + st.offset;
                          EXPECT_EQ(sent[0],
                                    harness::data_set(0x10, at(0x06, 0x29, (uint8_t)st.offset),
                                                      Bytes(shown, shown + st.size)))
                              << harness::hex_lines(sent);
                      }
                  }),
        TRUE);
}
