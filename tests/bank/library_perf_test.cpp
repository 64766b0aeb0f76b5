// library_perf_test.cpp — the Library's performances as the user drives them:
// Get Bank reads them after the patches, Load sends one to the temporary
// performance, Store stores the temporary performance with its question and a
// read-back, Put Bank and bank files carry them beside the patches.
#include "areas/area_fixture.h"
#include "jv/jvperfbank.h"
#include "platform/uitest.h"
#include "resources/menuids.h"

using fx::Bytes;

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
    char buf[160] = "";
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// Nothing runs and the window's Cancel is greyed again.
bool transfer_over(HWND dlg)
{
    return bank_status() != BANK_RUNNING && perf_bank_status() != BANK_RUNNING &&
           area_status() != BANK_RUNNING && !IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_CANCEL));
}

// A performance's request: RQ1 at (00|01|02) 0n 10 00, size 00 00 10 00.
Bytes perf_request(uint8_t top, uint8_t slot)
{
    return ax::request({top, slot, 0x10, 0x00}, {0, 0, 0x10, 0});
}

const Bytes Mode_request = ax::request({0, 0, 0, 0}, {0, 0, 0, 1});

// Nine data sets of a performance at top/slot (JV-880 parts of 35 bytes unless
// said), named, the rest from a pattern.
std::vector<Bytes> perf_sets(uint8_t top, uint8_t slot, const char* name, int seed, int part = 35)
{
    std::vector<Bytes> out;
    for (int b = 0; b <= 8; ++b) {
        Bytes d = fx::pattern(b, b == 0 ? 31 : part, seed);
        if (b == 0)
            for (int i = 0; i < 12; ++i)
                d[i] = (uint8_t)name[i];
        out.push_back(fx::data_set(0x10, {top, slot, (uint8_t)(b == 0 ? 0x10 : 0x17 + b), 0}, d));
    }
    return out;
}

Bytes join(const std::vector<Bytes>& ms)
{
    Bytes b;
    for (const Bytes& m : ms)
        b.insert(b.end(), m.begin(), m.end());
    return b;
}

Bytes payload(const Bytes& m) { return Bytes(m.begin() + 9, m.end() - 2); }

// The main window's "Last transfer" line as painted, its time of day left out.
std::string main_last_transfer_line()
{
    harness::pump_until([] { return true; }, 0);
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

std::vector<const area_image*> Loaded_images;
area_image Loaded;
void perf_loaded(const area_image* img)
{
    Loaded = *img;
    Loaded_images.push_back(&Loaded);
}

}  // namespace

class LibraryPerfTest : public ax::AreaTest {
protected:
    void TearDown() override
    {
        library_on_perf_load(nullptr);
        if (library_window() != 0)
            DestroyWindow(library_window());
        if (perf_bank_status() == BANK_RUNNING) {
            perf_bank_cancel();
            harness::pump_until([] { return perf_bank_status() != BANK_RUNNING; }, 5000);
        }
        perf_bank_take_status();
        ax::AreaTest::TearDown();
    }
    HWND open_library()
    {
        command(IDM_LIBRARY);
        harness::pump_until([] { return library_window() != 0; });
        return library_window();
    }
    bool wait_over(HWND dlg, int ms = 30000)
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
    // The nine blocks of a performance in the instrument, joined.
    Bytes sim_perf(uint8_t top, uint8_t slot)
    {
        Bytes all;
        for (int b = 0; b <= 8; ++b) {
            Bytes blk = block({top, slot, (uint8_t)(b == 0 ? 0x10 : 0x17 + b), 0});
            all.insert(all.end(), blk.begin(), blk.end());
        }
        return all;
    }
};

// Get Bank goes on from the patches to the performances, one request each, in
// slot order, and lists them by name; without a card the card's are not asked
// for and its list says so.
TEST_F(LibraryPerfTest, GetBankReadsThePerformancesAfterThePatches)
{
    for (bool card : {false, true}) {
        SCOPED_TRACE(card);
        use_model(JVSIM_JV880);
        sim_card(card);
        HWND dlg = open_library();
        ASSERT_NE(dlg, 0u);
        if (!card) {  // the lists keep what they showed while the program runs
            EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_INTERNAL, 15), "I16");
        }
        ASSERT_TRUE(UiClick(dlg, IDC_LIB_GETBANK));
        const std::string third = card ? "Performance 3 of 32" : "Performance 3 of 16";
        ASSERT_TRUE(
            harness::pump_until([&] { return text_of(dlg, IDC_LIB_PROGRESS) == third; }, 30000));
        ASSERT_TRUE(wait_over(dlg));
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_INTERNAL, 0), "I01 Perf Int 01");
        EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_INTERNAL, 15), "I16 Perf Int 16");
        if (card) {
            EXPECT_EQ(list_count(dlg, IDC_LIB_PERF_CARD), 16);
            EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_CARD, 15), "C16 Perf Card 16");
        } else {
            EXPECT_EQ(list_count(dlg, IDC_LIB_PERF_CARD), 1);
            EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_CARD, 0), "no card");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_PERF_CARD)));
        }
        std::vector<Bytes> asked;
        for (const Bytes& m : requests_sent())
            if (m[7] == 0x10)
                asked.push_back(m);
        std::vector<Bytes> want;
        for (uint8_t top : {(uint8_t)1, (uint8_t)2})
            for (uint8_t n = 0; n < 16 && (card || top == 1); ++n)
                want.push_back(perf_request(top, n));
        EXPECT_EQ(asked, want) << harness::hex_lines(asked);
        DestroyWindow(dlg);
        pacer_.detach();
        jvsim_destroy(link_.sim);
        link_.sim = nullptr;
        harness::settle();
        harness::sent_long();
    }
}

// Load of a slot not read yet: it is read, then its nine data sets go to the
// temporary performance; the box and the main window say so and the
// Performance window's hook is handed them.
class LibraryPerfLoad : public LibraryPerfTest,
                        public ::testing::WithParamInterface<jvsim_model> {};

TEST_P(LibraryPerfLoad, LoadReadsTheSlotThenSendsItToTheTemporaryPerformance)
{
    use_model(GetParam());
    const size_t part = GetParam() == JVSIM_JV80 ? 34 : 35;
    library_on_perf_load(perf_loaded);
    Loaded_images.clear();
    HWND dlg = open_library();
    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_PERF_INTERNAL, 2));
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_LOAD));
    ASSERT_TRUE(wait_over(dlg));
    harness::pump_until([] { return !harness::prompts().empty(); });
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Performance I03 loaded and sent to JV");
    EXPECT_EQ(main_last_transfer_line(), "Last transfer: Performance I03 loaded and sent to JV");

    std::vector<Bytes> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 2u + 9u) << harness::hex_lines(sent);
    EXPECT_EQ(sent[0], perf_request(1, 2));
    EXPECT_EQ(sent[1], Mode_request);
    const Bytes slot = sim_perf(1, 2);
    Bytes data;
    for (int b = 0; b <= 8; ++b) {
        const Bytes& m = sent[2 + (size_t)b];
        EXPECT_EQ(Bytes(m.begin() + 5, m.begin() + 9),
                  (Bytes{0, 0, (uint8_t)(b == 0 ? 0x10 : 0x17 + b), 0}));
        Bytes p = payload(m);
        data.insert(data.end(), p.begin(), p.end());
    }
    ASSERT_EQ(slot.size(), 31 + 8 * part);
    EXPECT_EQ(data, slot);
    EXPECT_EQ(sim_perf(0, 0), slot);
    ASSERT_EQ(Loaded_images.size(), 1u);
    EXPECT_EQ(Loaded.n, 9);
    EXPECT_EQ(addr_of(Loaded.set[0]), (Bytes{0, 0, 0x10, 0}));
}

INSTANTIATE_TEST_SUITE_P(Models, LibraryPerfLoad, ::testing::Values(JVSIM_JV80, JVSIM_JV880),
                         [](const ::testing::TestParamInfo<jvsim_model>& i) {
                             return std::string(i.param == JVSIM_JV80 ? "JV80" : "JV880");
                         });

struct StoreCase {
    const char* what;
    int answer;
    bool protect;
    const char* box;  // the box after the question, or ""
    const char* listed;
};

class LibraryPerfStore : public LibraryPerfTest, public ::testing::WithParamInterface<StoreCase> {};

// Store names the slot, its performance and the temporary performance it
// stores; OK writes it there and reads it back (a protected memory fails the
// compare and says so); Cancel writes nothing.
TEST_P(LibraryPerfStore, StoreAsksThenWritesTheTemporaryPerformanceAndReadsItBack)
{
    const StoreCase c = GetParam();
    use_model(JVSIM_JV880);
    sim_write(join(perf_sets(0, 0, "My Perform  ", 4)));
    sim_protect(c.protect);
    const Bytes before = sim_perf(1, 4);
    HWND dlg = open_library();
    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_PERF_INTERNAL, 4));
    harness::answer_boxes(c.answer);
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_STORE));
    ASSERT_TRUE(harness::pump_until([] { return !harness::prompts().empty(); }, 30000));
    ASSERT_TRUE(wait_over(dlg));
    harness::pump_until([&] { return !c.box[0] || harness::prompts().size() >= 2; });
    std::vector<harness::Prompt> b = boxes();
    ASSERT_GE(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Replace I05 Perf Int 05 with My Perform?");
    EXPECT_EQ(b[0].caption, "Store");
    ASSERT_EQ(b.size(), c.box[0] ? 2u : 1u);
    if (c.box[0]) {
        EXPECT_EQ(b[1].text, c.box);
    }
    if (c.answer == IDOK && !c.protect)
        EXPECT_EQ(sim_perf(1, 4), sim_perf(0, 0));
    else
        EXPECT_EQ(sim_perf(1, 4), before);
    EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_INTERNAL, 4), c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryPerfStore,
    ::testing::Values(StoreCase{"ok", IDOK, false, "", "I05 My Perform"},
                      StoreCase{"cancel", IDCANCEL, false, "", "I05 Perf Int 05"},
                      StoreCase{"protected", IDOK, true,
                                "Performance I05 read back different from what was written",
                                "I05 Perf Int 05"}),
    [](const ::testing::TestParamInfo<StoreCase>& i) { return std::string(i.param.what); });

// A bank file of a patch and two performances: read and reported, listed,
// the internal performance put into the instrument after the question, and
// written out again byte for byte.
TEST_F(LibraryPerfTest, BankFilesCarryPerformancesBesideThePatches)
{
    use_model(JVSIM_JV880);
    sim_card(true);
    HWND dlg = open_library();
    Bytes patch = sim_slot(BANK_INTERNAL, 1);
    const Bytes file = join({patch, join(perf_sets(1, 0, "Filed Int 1 ", 7)),
                             join(perf_sets(2, 15, "Filed Card16", 8))});
    const std::string path = harness::temp_dir() + "/mixed.syx";
    bx::put_file(path, file);
    harness::answer({1, path, nullptr});
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_READFILE));
    std::vector<harness::Prompt> p = harness::take_prompts();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].text,
              "1 internal, 0 card, 0 temporary patches and 1 internal, 1 card performances read "
              "from " +
                  path);
    EXPECT_EQ(list_text(dlg, IDC_LIB_INTERNAL, 1), "I02 Internal 02");
    EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_INTERNAL, 0), "I01 Filed Int 1");
    EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_INTERNAL, 1), "I02");
    EXPECT_EQ(list_text(dlg, IDC_LIB_PERF_CARD, 15), "C16 Filed Card16");

    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_PERF_INTERNAL, 0));
    harness::answer_boxes(IDOK);
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_PUTBANK));
    ASSERT_TRUE(wait_over(dlg));
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Overwrite the 1 performances of the internal bank in the instrument?");
    Bytes want;
    for (const Bytes& m : perf_sets(1, 0, "Filed Int 1 ", 7)) {
        Bytes d = payload(m);
        want.insert(want.end(), d.begin(), d.end());
    }
    EXPECT_EQ(sim_perf(1, 0), want);
    EXPECT_EQ(main_last_transfer_line(),
              "Last transfer: 1 performances put into the internal bank of JV");

    const std::string out = harness::temp_dir() + "/again.syx";
    harness::answer({1, out, nullptr});
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_WRITEFILE));
    EXPECT_EQ(bx::file_bytes(out), file);
}

// On a model whose performance layout is not known, the lists offer nothing
// and Get Bank asks for no performance.
TEST_F(LibraryPerfTest, NoPerformancesAreOfferedWhereTheirLayoutIsNotKnown)
{
    use_model(JVSIM_JV1000);
    HWND dlg = open_library();
    for (int id : {IDC_LIB_PERF_INTERNAL, IDC_LIB_PERF_CARD}) {
        EXPECT_EQ(list_count(dlg, id), 1);
        EXPECT_EQ(list_text(dlg, id, 0), "layout not known");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id)));
    }
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_GETBANK));
    ASSERT_TRUE(wait_over(dlg));
    for (const Bytes& m : requests_sent())
        EXPECT_NE(m[7], 0x10) << harness::hex(m);
}

// A performance's Load while Get Patch waits for its replies is refused once,
// with the one box every transfer gives, and asks the instrument nothing.
TEST_F(LibraryPerfTest, APerformanceTransferIsRefusedWhileAnotherRuns)
{
    use_model(JVSIM_JV880);
    jvsim_faults f;
    f.silent = true;  // the Get waits
    set_faults(f);
    HWND dlg = open_library();
    command(IDM_GET);
    ASSERT_TRUE(harness::pump_until([] { return Voice_state == 0; }));
    harness::take_prompts();
    harness::sent_long();
    ASSERT_TRUE(UiListClick(dlg, IDC_LIB_PERF_INTERNAL, 0));
    ASSERT_TRUE(UiClick(dlg, IDC_LIB_LOAD));
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "A transfer is in progress; try again when it has ended.");
    EXPECT_TRUE(requests_sent().empty());
    EXPECT_EQ(perf_bank_status(), BANK_IDLE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_LOAD)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_LIB_CANCEL)));
}
