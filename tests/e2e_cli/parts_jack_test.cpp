// parts_jack_test.cpp — kestro over JACK at 31,250 baud against jvsim: a
// performance part's Edit fetches that part's patch and a mixer step reaches
// it, not the temporary patch; the Library's Load and Store of performances
// (nine data sets paced as memory writes, then read back) leave jvsim's memory
// as they say (its --dump-all is the check).
#include "cli/cli_fixture.h"
#include "e2e_cli/datasets.h"

#include <cstdio>

#include "app/appglobals.h"
#include "editors/jvlib.h"
#include "editors/jvmix.h"
#include "editors/partedit.h"
#include "jv/jvmem.h"
#include "jv/jvperfbank.h"
#include "platform/mididrv.h"
#include "platform/uitest.h"
#include "resources/menuids.h"
#include "settings/settings.h"
#include "shell/kestro.h"

using namespace clitest;

namespace {

// The data of the block at addr among jvsim's areas (empty when none).
Bytes block_of(const std::vector<Set>& all, const Bytes& addr)
{
    for (const Set& s : all)
        if (s.addr == addr)
            return s.data;
    return {};
}

// The nine blocks of the performance at top/slot, joined.
Bytes perf_of(const std::vector<Set>& all, uint8_t top, uint8_t slot)
{
    Bytes out;
    for (int b = 0; b <= 8; ++b) {
        Bytes d = block_of(all, {top, slot, (uint8_t)(b == 0 ? 0x10 : 0x17 + b), 0});
        out.insert(out.end(), d.begin(), d.end());
    }
    return out;
}

const UINT WM_EDIT_PART = WM_USER + 71;
const UINT WM_BODY = WM_USER + 72;
int Result = -1;
HWND Probe = 0;
std::function<void(HWND)> Body;

// The Performance window's stand-in: its Edit button and the window greyed
// while the mixer runs (whose greying starts the test's body in the mixer).
LRESULT probe_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_EDIT_PART) {
        Result = edit_part_patch(h, (int)wp);
        return 0;
    }
    if (msg == WM_BODY) {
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
    if (!on)
        PostMessage(Probe, WM_BODY, 0, 0);
}

class PartsOverJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(jack_.start(&err_)) << err_;
        all_ = harness::temp_dir() + "/all.syx";
        ASSERT_TRUE(sim_.start({"--model", "JV-880", "--unit", "17", "--dump-all", all_}, &err_))
            << err_;
        HINSTANCE inst = harness::init(1);
        jackenv::use_jack_port();
        started_ = true;
        ASSERT_TRUE(kestro_start(inst, 0, SW_SHOWNORMAL));
        cDeviceID = 16;
        JVType = JV880;
        WNDCLASS wc = {};
        wc.lpfnWndProc = probe_proc;
        wc.hInstance = AppHInstance;
        wc.lpszClassName = "PartProbeJack";
        RegisterClass(&wc);
        Probe = CreateWindow("PartProbeJack", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, AppHInstance, 0);
        set_mixer_companion(companion);
        harness::take_prompts();
    }
    void TearDown() override
    {
        set_mixer_companion(nullptr);
        set_edited_part(0);
        if (started_) {
            if (library_window())
                DestroyWindow(library_window());
            if (Probe)
                DestroyWindow(Probe);
            kestro_shutdown();
            if (IsWindow(App_hwnd))
                DestroyWindow(App_hwnd);
        }
        sim_.stop();
        jack_.stop();
    }
    std::vector<Set> dump_all()
    {
        Bytes ignored;
        EXPECT_TRUE(sim_.dump(&ignored, &err_)) << err_;
        return sets_of(read_file(all_));
    }

    jackenv::jack_server jack_;
    jackenv::sim_process sim_;
    std::string err_, all_;
    bool started_ = false;
};

TEST_F(PartsOverJack, APartsEditFetchesItsPatchAndAMixerStepReachesIt)
{
    const std::vector<Set> before = dump_all();
    int level_before = -1, level_after = -1;
    Body = [&](HWND m) {
        level_before = Default_patch.pbuf[1].memloc[92];
        UiScroll(m, IDC_MIX_LEVEL, level_before > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        level_after = Default_patch.pbuf[1].memloc[92];
        harness::pump_for(100);
    };
    Result = -1;
    PostMessage(Probe, WM_EDIT_PART, 3, 0);
    ASSERT_TRUE(harness::pump_until([] { return Result != -1; }, 30000)) << sim_.log();
    ASSERT_EQ(Result, TRUE) << ::testing::PrintToString(harness::take_box_texts());
    ASSERT_EQ(std::abs(level_after - level_before), 1);

    // The image held part 3's patch as jvsim had it (its tones 116 bytes).
    const Bytes common = block_of(before, {0, 2, 0x20, 0});
    ASSERT_EQ(common.size(), 34u);
    EXPECT_EQ(Bytes(Voice_common_buffer, Voice_common_buffer + 34), common);
    // One byte of part 3's tone 1 changed; the temporary patch did not.
    bool reached = false;
    std::vector<Set> after;
    for (int i = 0; i < 50 && !reached; ++i) {
        after = dump_all();
        Bytes tone = block_of(after, {0, 2, 0x28, 0});
        reached = tone.size() > 92 && tone[92] == level_after;
        if (!reached)
            harness::pump_for(100);
    }
    EXPECT_TRUE(reached);
    Bytes want = block_of(before, {0, 2, 0x28, 0});
    want[92] = (uint8_t)level_after;
    EXPECT_EQ(block_of(after, {0, 2, 0x28, 0}), want);
    for (uint8_t mid : {0x20, 0x28, 0x29, 0x2A, 0x2B})
        EXPECT_EQ(block_of(after, {0, 8, mid, 0}), block_of(before, {0, 8, mid, 0})) << (int)mid;
}

TEST_F(PartsOverJack, TheLibrarysLoadAndStoreOfPerformancesReachTheInstrument)
{
    const std::vector<Set> before = dump_all();
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_LIBRARY));
    ASSERT_TRUE(harness::pump_until([] { return library_window() != 0; }));
    HWND dlg = library_window();
    auto over = [&] {
        return perf_bank_status() != BANK_RUNNING &&
               !IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_CANCEL));
    };
    // Load I03: jvsim's temporary performance becomes I03.
    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_PERF_INTERNAL, 2));
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_LOAD));
    ASSERT_TRUE(harness::pump_until([&] { return over() && !harness::prompts().empty(); }, 30000))
        << sim_.log();
    EXPECT_EQ(harness::take_box_texts(),
              std::vector<std::string>{"Performance I03 loaded and sent to JV"});
    std::vector<Set> loaded = dump_all();
    const Bytes i03 = perf_of(before, 1, 2);
    ASSERT_EQ(i03.size(), 31u + 8 * 35);
    EXPECT_EQ(perf_of(loaded, 0, 0), i03);

    // Store into I05: the question, then I05 holds the temporary performance.
    harness::answer_boxes(IDOK);
    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_PERF_INTERNAL, 4));
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_STORE));
    ASSERT_TRUE(harness::pump_until([&] { return over() && !harness::prompts().empty(); }, 30000))
        << sim_.log();
    harness::pump_until([&] { return over(); }, 30000);
    std::vector<std::string> texts = harness::take_box_texts();
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_EQ(texts[0], "Replace I05 Perf Int 05 with Perf Int 03?");
    std::vector<Set> stored = dump_all();
    EXPECT_EQ(perf_of(stored, 1, 4), i03);
    EXPECT_EQ(perf_of(stored, 1, 2), i03);
    EXPECT_EQ(perf_of(stored, 1, 5), perf_of(before, 1, 5));
}

// Every internal performance read back to back, as Get Bank's second half
// reads them: each equals jvsim's; the time it took is recorded.
TEST_F(PartsOverJack, SixteenPerformancesReadBackToBackEqualTheInstruments)
{
    const std::vector<Set> held = dump_all();
    static perf_set got;
    got = perf_set();
    bank_target all[PERF_SLOTS];
    for (int s = 0; s < PERF_SLOTS; ++s)
        all[s] = bank_target{BANK_INTERNAL, (short)s};
    const DWORD t0 = timeGetTime();
    ASSERT_TRUE(perf_bank_start_read(all, PERF_SLOTS, &got, nullptr));
    ASSERT_TRUE(harness::pump_until([] { return perf_bank_status() != BANK_RUNNING; }, 60000));
    const DWORD ms = timeGetTime() - t0;
    ASSERT_EQ(perf_bank_take_status(), BANK_DONE) << Perf_bank_text;
    RecordProperty("ms", (int)ms);
    std::printf("16 performances (and a mode read each) in %lu ms\n", (unsigned long)ms);
    for (int s = 0; s < PERF_SLOTS; ++s) {
        const bank_perf& p = got.slot[BANK_INTERNAL][s];
        ASSERT_TRUE(p.present) << s;
        Bytes mine(p.common, p.common + PERF_COMMON_SIZE);
        for (int i = 0; i < PERF_PARTS; ++i)
            mine.insert(mine.end(), p.part[i], p.part[i] + p.part_size);
        EXPECT_EQ(mine, perf_of(held, 1, (uint8_t)s)) << s;
    }
}

}  // namespace
