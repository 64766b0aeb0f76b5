// library_test.cpp — the Library window as the user drives it: the menu
// command, Get Bank with its progress line, Load and Store with their
// questions, bank files, Put Bank, and the window greyed while the mixer runs.
#include <algorithm>

#include "bank/bank_fixture.h"
#include "platform/uitest.h"
#include "resources/menuids.h"

using namespace bx;

namespace {

std::string list_text(HWND dlg, int id, int index)
{
    char buf[64] = "";
    SendMessage(GetDlgItem(dlg, id), LB_GETTEXT, (WPARAM)index, (LPARAM)buf);
    return buf;
}

int list_count(HWND dlg, int id)
{
    return (int)SendMessage(GetDlgItem(dlg, id), LB_GETCOUNT, 0, 0);
}

std::string text_of(HWND dlg, int id)
{
    char buf[128] = "";
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// A transfer has ended when the window's Cancel is greyed again and the
// engine is idle.
bool transfer_over(HWND dlg)
{
    return bank_status() != BANK_RUNNING && !IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_CANCEL)) &&
           harness::pump_until([] { return true; }, 0);
}

}  // namespace

class LibraryTest : public BankTest {
protected:
    HWND open_library()
    {
        command(IDM_LIBRARY);
        harness::pump_until([] { return library_window() != 0; });
        return library_window();
    }
    bool wait_over(HWND dlg, int ms = 10000)
    {
        return harness::pump_until([&] { return transfer_over(dlg); }, ms);
    }
    static std::vector<harness::Prompt> boxes()
    {
        std::vector<harness::Prompt> out;
        for (const harness::Prompt& p : harness::take_prompts())
            if (p.kind == PROMPT_MESSAGEBOX)
                out.push_back(p);
        return out;
    }
};

TEST_F(LibraryTest, GetBankFillsTheListsShowsProgressAndGreysAnAbsentCard)
{
    attach_sim(JVSIM_JV880);
    HWND dlg = open_library();
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(list_count(dlg, IDC_LIB_INTERNAL), 64);
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 16), "I17");
    EXPECT_EQ(list_text(dlg, IDC_LIB_CARD, 63), "C64");
    // Placed as the editors are: beside its owner, the main window, in free
    // space on its right, else its left, else below it. This screen has room
    // only below, so there it is, at the main window's left edge.
    RECT me, main;
    ASSERT_TRUE(GetWindowRect(dlg, &me) && GetWindowRect(App_hwnd, &main));
    const int cx = me.right - me.left, cy = me.bottom - me.top;
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_TRUE(main.right + cx > sw && main.left - cx < 0 && main.bottom + cy <= sh);
    EXPECT_EQ(me.left, main.left);
    EXPECT_EQ(me.top, main.bottom);
    // The command raises the open window rather than making a second one.
    command(IDM_LIBRARY);
    harness::settle();
    EXPECT_EQ(library_window(), dlg);

    ASSERT_TRUE(UiClick(dlg, IDC_LIB_GETBANK));
    EXPECT_EQ(text_of(dlg, IDC_LIB_PROGRESS), "Patch 1 of 128");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_CANCEL)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_PUTBANK)));
    ASSERT_TRUE(
        harness::pump_until([&] { return text_of(dlg, IDC_LIB_PROGRESS) == "Patch 17 of 128"; }));
    ASSERT_TRUE(wait_over(dlg));
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 0), "I01 Internal 01");
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 63), "I64 Internal 64");
    EXPECT_EQ(list_count(dlg, IDC_LIB_CARD), 1);
    EXPECT_EQ(list_text(dlg, IDC_LIB_CARD, 0), "no card");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_CARD)));
    EXPECT_EQ(text_of(dlg, IDC_LIB_PROGRESS), "");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LibraryTest, CancelStopsGetBankAndSaysSo)
{
    attach_sim(JVSIM_JV880);
    HWND dlg = open_library();
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_GETBANK));
    ASSERT_TRUE(
        harness::pump_until([&] { return text_of(dlg, IDC_LIB_PROGRESS) == "Patch 4 of 128"; }));
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_CANCEL));
    ASSERT_TRUE(wait_over(dlg));
    EXPECT_EQ(text_of(dlg, IDC_LIB_PROGRESS), "Cancelled");
    EXPECT_LE(requests_sent().size(), 5u);
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 0), "I01 Internal 01");
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 20), "I21");
}

struct AnswerCase {
    int answer;
    bool taken;
};

class LibraryLoad : public LibraryTest, public ::testing::WithParamInterface<AnswerCase> {};

// Load: the slot is read, the patch-loss question asked (the patch has been
// edited), then the patch goes into the image and out as the temporary patch.
TEST_P(LibraryLoad, LoadAsksWhenEditedThenSendsTheSlotAsTheTemporaryPatch)
{
    const AnswerCase c = GetParam();
    attach_sim(JVSIM_JV880);
    HWND dlg = open_library();
    Mixer_entered = 1;
    const Bytes image_before = fx::image_snapshot();
    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_INTERNAL, 4));
    harness::answer_boxes(c.answer);
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_LOAD));
    ASSERT_TRUE(harness::pump_until([] { return !harness::prompts().empty(); }, 5000));
    ASSERT_TRUE(wait_over(dlg));
    harness::pump_until([&] { return !c.taken || harness::prompts().size() >= 2; });

    std::vector<harness::Prompt> b = boxes();
    ASSERT_GE(b.size(), 1u);
    EXPECT_EQ(b[0].text, "This will overwrite the current patch");
    EXPECT_EQ(b[0].caption, "Possible Patch Loss");
    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0], slot_request(BANK_INTERNAL, 4));
    if (!c.taken) {
        EXPECT_EQ(b.size(), 1u);
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(fx::image_snapshot(), image_before);
        EXPECT_EQ(Mixer_entered, 1);
        return;
    }
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1].text, "Patch I05 loaded and sent to JV");
    EXPECT_EQ(Mixer_entered, 0);
    // Five data sets to the temporary patch: the slot's common block, and its
    // 116-byte tones padded with a zero to the image's 117.
    const Bytes slot = sim_slot(BANK_INTERNAL, 4);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[1],
              fx::data_set(0x10, fx::block_addr(0), Bytes(slot.begin() + 9, slot.begin() + 43)));
    for (int t = 1; t <= 4; ++t) {
        size_t at = 45 + (size_t)(t - 1) * 127;
        Bytes tone(slot.begin() + (long)at + 9, slot.begin() + (long)at + 125);
        tone.push_back(0);
        EXPECT_EQ(sent[1 + t], fx::data_set(0x10, fx::block_addr(t), tone)) << t;
        EXPECT_EQ(fx::image_block(t), tone);
    }
    EXPECT_EQ(fx::image_block(0), Bytes(slot.begin() + 9, slot.begin() + 43));

    // One step of the edit history: its undo puts the patch before it back whole.
    char item[64] = "";
    GetMenuString(GetMenu(App_hwnd), IDM_UNDO, item, sizeof item, MF_BYCOMMAND);
    EXPECT_STREQ(item, "U&ndo Library Load\tCtrl+Z");
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_UNDO));
    std::vector<Bytes> back = harness::collect(5);
    EXPECT_EQ(back.size(), 5u);
    EXPECT_EQ(fx::image_snapshot(), image_before);
}

INSTANTIATE_TEST_SUITE_P(Answers, LibraryLoad,
                         ::testing::Values(AnswerCase{IDOK, true}, AnswerCase{IDCANCEL, false}));

class LibraryStore : public LibraryTest, public ::testing::WithParamInterface<AnswerCase> {};

// Store: the question names the slot, its patch and the patch being edited;
// OK writes the patch there and reads it back.
TEST_P(LibraryStore, StoreAsksNamingSlotOldAndNewThenWritesTheSlot)
{
    const AnswerCase c = GetParam();
    attach_sim(JVSIM_JV880);
    HWND dlg = open_library();
    memcpy(Default_patch.pbuf[0].memloc, "Stored Patch", 12);
    for (int t = 1; t <= 4; ++t)
        memcpy(Default_patch.pbuf[t].memloc, fx::pattern(t, 116, 9).data(), 116);
    const Bytes before = sim_slot(BANK_INTERNAL, 8);
    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_INTERNAL, 8));
    harness::answer_boxes(c.answer);
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_STORE));
    ASSERT_TRUE(harness::pump_until([] { return !harness::prompts().empty(); }, 5000));
    ASSERT_TRUE(wait_over(dlg));
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Replace I09 Internal 09 with Stored Patch?");
    const Bytes after = sim_slot(BANK_INTERNAL, 8);
    if (!c.taken) {
        EXPECT_EQ(after, before);
        EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 8), "I09 Internal 09");
        return;
    }
    EXPECT_EQ(Bytes(after.begin() + 9, after.begin() + 21),
              Bytes((const uint8_t*)"Stored Patch", (const uint8_t*)"Stored Patch" + 12));
    EXPECT_EQ(Bytes(after.begin() + 45 + 9, after.begin() + 45 + 125), fx::pattern(1, 116, 9));
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 8), "I09 Stored Patch");
}

INSTANTIATE_TEST_SUITE_P(Answers, LibraryStore,
                         ::testing::Values(AnswerCase{IDOK, true}, AnswerCase{IDCANCEL, false}));

// A bank file read into the window, put into the instrument after the
// question, and written out again the same.
TEST_F(LibraryTest, ReadBankFilePutBankAndWriteBankFile)
{
    attach_sim(JVSIM_JV880);
    sim_card(true);
    HWND dlg = open_library();
    Bytes file = sim_slot(BANK_CARD, 2);  // two patches, re-addressed to I03 and I04
    Bytes second = sim_slot(BANK_CARD, 3);
    file.insert(file.end(), second.begin(), second.end());
    for (size_t at = 0, n = 0; at < file.size(); ++n) {
        size_t end = at;
        while (file[end] != 0xF7)
            ++end;
        file[at + 5] = 0x01;
        unsigned sum = 0;
        for (size_t k = at + 5; k < end - 1; ++k)
            sum += file[k];
        file[end - 1] = (uint8_t)((128 - sum % 128) % 128);
        at = end + 1;
    }
    const std::string path = harness::temp_dir() + "/two.syx";
    put_file(path, file);

    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_READFILE));
    std::vector<harness::Prompt> p = harness::take_prompts();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].text, "2 internal, 0 card, 0 temporary patches read from " + path);
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 2), "I03 Card     03");
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 4), "I05");

    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_INTERNAL, 2));
    harness::answer_boxes(IDOK);
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_PUTBANK));
    ASSERT_TRUE(wait_over(dlg));
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Overwrite the 2 patches of the internal bank in the instrument?");
    Bytes now = sim_slot(BANK_INTERNAL, 2);
    Bytes now2 = sim_slot(BANK_INTERNAL, 3);
    now.insert(now.end(), now2.begin(), now2.end());
    EXPECT_EQ(now, file);

    const std::string out = harness::temp_dir() + "/out.syx";
    harness::answer({1, out, nullptr});
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_WRITEFILE));
    p = harness::take_prompts();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].text, out + "  written");
    EXPECT_EQ(file_bytes(out), file);
}

// While the modal mixer runs, the Library window is greyed; afterwards it is
// usable again. A probe window posted behind the command looks from inside the
// mixer's loop.
namespace {
constexpr UINT WM_PROBE = WM_USER + 301;
int Probe_runs = 0;
int Library_enabled_in_mixer = -1;
LRESULT probe_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PROBE) {
        ++Probe_runs;
        HWND dlg = GetActiveWindow();
        char buf[64] = "";
        GetWindowText(dlg, buf, sizeof buf);
        if (std::string(buf) == "Patch   Mixer") {
            Library_enabled_in_mixer = IsWindowEnabled(library_window()) ? 1 : 0;
            UiKey(dlg, VK_ESCAPE);
        } else if (Probe_runs < 200) {
            PostMessage(hwnd, WM_PROBE, 0, 0);
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}
}  // namespace

TEST_F(LibraryTest, TheWindowIsGreyedWhileTheMixerIsOpen)
{
    attach_sim(JVSIM_JV880);
    HWND dlg = open_library();
    ASSERT_TRUE(IsWindowEnabled(dlg));
    WNDCLASS wc = {};
    wc.lpfnWndProc = probe_wndproc;
    wc.hInstance = AppHInstance;
    wc.lpszClassName = "LibraryProbe";
    RegisterClass(&wc);
    HWND probe =
        CreateWindow("LibraryProbe", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, AppHInstance, nullptr);
    ASSERT_NE(probe, 0u);
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_MIXER));
    PostMessage(probe, WM_PROBE, 0, 0);
    ASSERT_TRUE(harness::pump_until([] { return Library_enabled_in_mixer >= 0; }, 5000));
    EXPECT_EQ(Library_enabled_in_mixer, 0);
    ASSERT_TRUE(harness::pump_until([&] { return IsWindowEnabled(dlg) != 0; }, 2000));
    DestroyWindow(probe);
}

namespace {

// The main window's "Last transfer" line, its time of day left out.
std::string last_transfer_line()
{
    char buf[4096] = "";
    UiPaintedText(App_hwnd, buf, sizeof buf);
    std::string all = buf;
    size_t at = all.find("Last transfer: ");
    if (at == std::string::npos)
        return "";
    std::string line = all.substr(at, all.find('\n', at) - at);
    size_t t = line.rfind(" at ");
    return t == std::string::npos ? line : line.substr(0, t);
}

}  // namespace

// Load changes the patch being edited, Store and Put Bank the instrument's
// memory: each is the main window's last transfer.
TEST_F(LibraryTest, LoadStoreAndPutBankAreTheLastTransfer)
{
    attach_sim(JVSIM_JV880);
    HWND dlg = open_library();
    Mixer_entered = 0;
    struct Step {
        const char* what;
        int slot;
        int button;
        const char* line;
    } steps[] = {
        {"Load", 4, IDC_LIB_LOAD, "Last transfer: Patch I05 loaded and sent to JV"},
        {"Store", 8, IDC_LIB_STORE, "Last transfer: Patch I09 stored in JV"},
        {"Put Bank", 8, IDC_LIB_PUTBANK,
         "Last transfer: 2 patches put into the internal bank of JV"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(UiListClick(dlg, IDC_LIB_INTERNAL, s.slot));
        harness::answer_boxes(IDOK);
        ASSERT_TRUE(UiClick(dlg, s.button));
        ASSERT_TRUE(harness::pump_until([&] { return last_transfer_line() == s.line; }, 10000))
            << last_transfer_line();
        ASSERT_TRUE(wait_over(dlg));
        harness::take_prompts();
    }
}

// While Get Bank or Put Bank runs, Escape and the close box do what Cancel
// does: the transfer stops, the window says so and stays; with none running
// they close the window.
TEST_F(LibraryTest, EscapeAndTheCloseBoxCancelARunningTransferAndKeepTheWindow)
{
    attach_sim(JVSIM_JV880);
    HWND dlg = open_library();
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_GETBANK));
    ASSERT_TRUE(wait_over(dlg, 60000));  // the lists hold every internal patch
    struct Case {
        const char* what;
        int button;
        const char* progress;  // when to act
        std::function<BOOL(HWND)> act;
    } cases[] = {
        {"Escape in Get Bank", IDC_LIB_GETBANK, "Patch 4 of 128",
         [](HWND d) { return UiKey(d, VK_ESCAPE); }},
        {"the close box in Get Bank", IDC_LIB_GETBANK, "Patch 4 of 128",
         [](HWND d) { return UiClose(d); }},
        {"Escape in Put Bank", IDC_LIB_PUTBANK, "Patch 4 of 64",
         [](HWND d) { return UiKey(d, VK_ESCAPE); }},
        {"the close box in Put Bank", IDC_LIB_PUTBANK, "Patch 4 of 64",
         [](HWND d) { return UiClose(d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::sent_all();
        harness::answer_boxes(IDOK);  // Put Bank's question
        ASSERT_TRUE(UiClick(dlg, c.button));
        ASSERT_TRUE(
            harness::pump_until([&] { return text_of(dlg, IDC_LIB_PROGRESS) == c.progress; }));
        ASSERT_TRUE(c.act(dlg));
        ASSERT_TRUE(wait_over(dlg));
        EXPECT_EQ(library_window(), dlg);
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_EQ(text_of(dlg, IDC_LIB_PROGRESS), "Cancelled");
        // Stopped after the message on the wire: a few slots' worth went out, not the bank's.
        EXPECT_LT(harness::sent_long().size(), 40u);
        harness::take_prompts();
    }
    for (const Case& c : {cases[0], cases[1]}) {
        SCOPED_TRACE(std::string(c.what) + ", with no transfer running");
        if (library_window() == 0)
            dlg = open_library();
        ASSERT_TRUE(c.act(dlg));
        harness::settle();
        EXPECT_EQ(library_window(), 0u);
    }
}
