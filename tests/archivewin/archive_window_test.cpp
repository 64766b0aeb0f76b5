// archive_window_test.cpp — the Archive window as the user drives it: the menu
// command, the list over the whole archive with its columns, the search typed,
// tags, favourite and note, Load after its question, Export, Delete after its
// question, Import, the wave mark, the window greyed while the mixer runs, and
// an archive that is off or broken.
#include <sqlite3.h>

#include "archivewin/archivewin_fixture.h"

namespace {

using namespace aw;
using fx::Bytes;

TEST_F(ArchiveWindowTest, ListsTheWholeArchiveInItsColumnsAndSearchesAsTyped)
{
    store_four();
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(harness::title(dlg), "Archive");
    const char* const headers[] = {"Name", "Kind", "Model", "Tags", "Origin", "Last seen"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(cell(dlg, -1, c), headers[c]) << c;
    EXPECT_EQ(harness::text(dlg, IDC_ARC_COUNT), "4 of 4 entries");
    EXPECT_EQ(names(dlg),
              (std::vector<std::string>{"Fat Bass", "* Choir Pad", "Piano 1", "* Strings"}));
    EXPECT_EQ(cell(dlg, 0, 1), "patch");
    EXPECT_EQ(cell(dlg, 0, 2), "JV-880");
    EXPECT_EQ(cell(dlg, 2, 2), "JV-80");
    EXPECT_EQ(cell(dlg, 2, 4), "/sounds/jv80/piano.syx");
    EXPECT_EQ(cell(dlg, 0, 5).size(), 16u);  // "2027-01-04 10:22"
    // The command raises the open window rather than making a second one.
    command(IDM_ARCHIVE);
    harness::settle();
    EXPECT_EQ(archive_window(), dlg);

    struct Case {
        const char* typed;
        std::vector<std::string> found;
        const char* count;
    };
    const Case cases[] = {
        {"BASS", {"Fat Bass"}, "1 of 4 entries"},
        {"jv-80", {"Piano 1"}, "1 of 4 entries"},
        {"board", {"* Choir Pad"}, "1 of 4 entries"},  // a wave's source
        {"card", {"* Strings"}, "1 of 4 entries"},
        {"patch", {"Fat Bass", "* Choir Pad", "Piano 1", "* Strings"}, "4 of 4 entries"},
        {"50%", {}, "0 of 4 entries"},  // taken literally, not as a pattern
        {"", {"Fat Bass", "* Choir Pad", "Piano 1", "* Strings"}, "4 of 4 entries"},
    };
    for (const Case& c : cases) {
        search_for(dlg, c.typed);
        EXPECT_EQ(names(dlg), c.found) << c.typed;
        EXPECT_EQ(harness::text(dlg, IDC_ARC_COUNT), c.count) << c.typed;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ArchiveWindowTest, AWaveSourceIsMarkedOnlyWhileTheConfigurationLacksIt)
{
    store_four();
    struct Case {
        short board, card;
        const char* choir;
        const char* strings;
    };
    const Case cases[] = {
        {0, 0, "* Choir Pad", "* Strings"},
        {1, 0, "Choir Pad", "* Strings"},
        {0, 1, "* Choir Pad", "Strings"},
        {1, 1, "Choir Pad", "Strings"},
    };
    for (const Case& c : cases) {
        WaveNames[1].name_cnt = c.board;
        WaveNames[2].name_cnt = c.card;
        HWND dlg = open_window();
        ASSERT_NE(dlg, 0u);
        EXPECT_EQ(cell(dlg, 1, 0), c.choir) << c.board << c.card;
        EXPECT_EQ(cell(dlg, 3, 0), c.strings) << c.board << c.card;
        EXPECT_EQ(cell(dlg, 0, 0), "Fat Bass");
        UiClick(dlg, IDCANCEL);
        harness::pump_until([] { return archive_window() == 0; });
    }
}

TEST_F(ArchiveWindowTest, TagsNoteAndFavouriteAreKeptAndFoundAgain)
{
    store_four();
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_ARC_SAVE)));  // nothing chosen
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 0, 0));
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 2, MOD_CONTROL));
    UiType(dlg, IDC_ARC_TAGS, "bass  mono");
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_SAVE));
    harness::settle();
    EXPECT_EQ(cell(dlg, 0, 3), "bass mono");
    EXPECT_EQ(cell(dlg, 2, 3), "bass mono");
    EXPECT_EQ(cell(dlg, 1, 3), "");
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_FAVOURITE));
    harness::settle();
    EXPECT_EQ(cell(dlg, 0, 0), "+ Fat Bass");
    EXPECT_EQ(cell(dlg, 2, 0), "+ Piano 1");
    // One entry's note, and a tag taken off it.
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 0, 0));
    EXPECT_EQ(harness::text(dlg, IDC_ARC_TAGS), "bass mono");
    EXPECT_TRUE(harness::checked(dlg, IDC_ARC_FAVOURITE));
    SendDlgItemMessage(dlg, IDC_ARC_TAGS, EM_SETSEL, 0, -1);
    UiType(dlg, IDC_ARC_TAGS, "bass");
    UiType(dlg, IDC_ARC_NOTE, "from the 1993 demo");
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_SAVE));
    harness::settle();
    EXPECT_EQ(cell(dlg, 0, 3), "bass");
    // Kept in the archive: a new window, and the search, find them.
    UiClick(dlg, IDCANCEL);
    ASSERT_TRUE(harness::pump_until([] { return archive_window() == 0; }));
    dlg = open_window();
    ASSERT_NE(dlg, 0u);
    search_for(dlg, "mono");
    EXPECT_EQ(names(dlg), (std::vector<std::string>{"+ Piano 1"}));
    search_for(dlg, "1993 demo");
    EXPECT_EQ(names(dlg), (std::vector<std::string>{"+ Fat Bass"}));
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 0, 0));
    EXPECT_EQ(harness::text(dlg, IDC_ARC_NOTE), "from the 1993 demo");
    // A word too long for a tag is refused and nothing changes.
    SendDlgItemMessage(dlg, IDC_ARC_TAGS, EM_SETSEL, 0, -1);
    UiType(dlg, IDC_ARC_TAGS, std::string(65, 'x').c_str());
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_SAVE));
    harness::settle();
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "A tag is one word of up to 64 characters.");
    EXPECT_EQ(cell(dlg, 0, 3), "bass");
}

struct LoadCase {
    int answer;  // to "Possible Patch Loss"
    bool taken;
};

class ArchiveLoad : public ArchiveWindowTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ArchiveLoad, LoadAsksBeforeOverwritingEditsThenSendsTheEntry)
{
    const LoadCase c = GetParam();
    store_four();
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    Mixer_entered = 1;
    const Bytes image_before = fx::image_snapshot();
    harness::sent_all();
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 0, 0));
    harness::answer_boxes(c.answer);
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_LOAD));
    harness::settle();
    std::vector<std::vector<uint8_t>> sent = harness::sent_long();
    std::vector<harness::Prompt> b = boxes();
    ASSERT_GE(b.size(), 1u);
    EXPECT_EQ(b[0].text, "This will overwrite the current patch");
    EXPECT_EQ(b[0].caption, "Possible Patch Loss");
    if (!c.taken) {
        EXPECT_EQ(b.size(), 1u);
        EXPECT_TRUE(sent.empty()) << harness::hex_lines(sent);
        EXPECT_EQ(fx::image_snapshot(), image_before);
        EXPECT_EQ(Mixer_entered, 1);
        return;
    }
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1].text, "Patch Fat Bass loaded and sent to JV");
    EXPECT_EQ(Mixer_entered, 0);
    // Five data sets to the temporary patch: the common block, and the
    // 116-byte tones padded with a zero to the image's 117.
    std::vector<Bytes> blocks = patch_blocks(Bass);
    ASSERT_EQ(sent.size(), 5u) << harness::hex_lines(sent);
    for (int k = 0; k < 5; ++k) {
        Bytes want = blocks[(size_t)k];
        if (k > 0)
            want.push_back(0);
        EXPECT_EQ(sent[(size_t)k], fx::data_set(0x10, fx::block_addr(k), want)) << k;
        EXPECT_EQ(fx::image_block(k, (int)want.size()), want) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ArchiveLoad,
                         ::testing::Values(LoadCase{IDCANCEL, false}, LoadCase{IDOK, true}));

TEST_F(ArchiveWindowTest, AnotherModelsPatchIsConvertedOnLoadAndOnlyPatchesLoad)
{
    store_four();
    store(archivetest::rhythm(7), "/sounds/drums.syx");
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    Mixer_entered = 0;
    harness::sent_all();
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 2, 0));  // the JV-80's piano
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_LOAD));
    harness::settle();
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text.rfind("Converted 1 JV-80 patch for the JV-880", 0), 0u) << b[0].text;
    const std::string loaded = "\nPatch Piano 1 loaded and sent to JV";
    ASSERT_GT(b[0].text.size(), loaded.size());
    EXPECT_EQ(b[0].text.substr(b[0].text.size() - loaded.size()), loaded);
    // Sent at the JV-880's size, padded to the image's: the rows both models
    // hold at the tone's start (wave group, wave number, switch) kept.
    std::vector<std::vector<uint8_t>> sent = harness::sent_long();
    ASSERT_EQ(sent.size(), 5u) << harness::hex_lines(sent);
    std::vector<Bytes> blocks = patch_blocks(Piano);
    EXPECT_EQ(sent[0], fx::data_set(0x10, fx::block_addr(0), blocks[0]));
    for (int t = 1; t <= 4; ++t) {
        const Bytes tone = fx::image_block(t, TONE_SIZE);
        EXPECT_EQ(Bytes(tone.begin(), tone.begin() + 4),
                  Bytes(blocks[t].begin(), blocks[t].begin() + 4))
            << t;
        EXPECT_EQ(tone[116], 0) << t;
        EXPECT_EQ(sent[(size_t)t], fx::data_set(0x10, fx::block_addr(t), tone)) << t;
    }
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 4, 0));  // the rhythm set
    EXPECT_EQ(cell(dlg, 4, 1), "rhythm set");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_ARC_LOAD)));
}

TEST_F(ArchiveWindowTest, DeleteAsksWithTheCountAndDeletesOnlyWhenTold)
{
    store_four();
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 1, 0));
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 3, MOD_SHIFT));    // rows 1 to 3
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 2, MOD_CONTROL));  // but not 2
    harness::answer_boxes(IDCANCEL);
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_DELETE));
    harness::settle();
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Delete 2 entries from the archive?");
    EXPECT_EQ(names(dlg).size(), 4u);
    harness::answer_boxes(IDOK);
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_DELETE));
    harness::settle();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(names(dlg), (std::vector<std::string>{"Fat Bass", "Piano 1"}));
    EXPECT_EQ(harness::text(dlg, IDC_ARC_COUNT), "2 of 2 entries");
    // And gone from the archive itself.
    std::string notice, err;
    archive_db* db = archive_open(db_path(), &notice, &err);
    ASSERT_NE(db, nullptr);
    std::vector<archive_entry> all;
    ASSERT_EQ(archive_list(db, archive_query{}, &all, &err), 0);
    archive_close(db);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].name, "Piano 1");
}

TEST_F(ArchiveWindowTest, ExportWritesTheChosenEntriesDataSetsForThisUnit)
{
    store_four();
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 0, 0));
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 2, MOD_CONTROL));
    const std::string out = harness::temp_dir() + "/two.syx";
    harness::answer({1, out, nullptr});
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_EXPORT));
    harness::settle();
    std::vector<harness::Prompt> p = harness::take_prompts();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].kind, PROMPT_SAVEFILE);
    EXPECT_EQ(p[1].text, "2 entries written to " + out);
    // Each patch at its own model's sizes, for unit 17 (device 10h).
    Bytes want = patch_syx(Bass);
    Bytes piano = patch_syx(Piano);
    want.insert(want.end(), piano.begin(), piano.end());
    EXPECT_EQ(file_bytes(out), want);
}

TEST_F(ArchiveWindowTest, ImportReadsAFileIntoTheListAndCountsWhatWasNew)
{
    store(patch_syx(Bass), "/sounds/bass.syx");
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    // A file holding the same bass and the choir, and a message cut short.
    const std::string mid = harness::temp_dir() + "/two.syx";
    Bytes both = patch_syx(Bass);
    Bytes choir = patch_syx(Choir);
    both.insert(both.end(), choir.begin(), choir.end());
    both.insert(both.end(), {0xF0, 0x41, 0x10, 0x46, 0x12, 0x00});  // cut short
    put_file(mid, both);
    harness::answer({1, mid, nullptr});
    ASSERT_TRUE(UiClick(dlg, IDC_ARC_IMPORT));
    harness::settle();
    std::vector<harness::Prompt> p = harness::take_prompts();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].kind, PROMPT_OPENFILE);
    EXPECT_EQ(p[1].text, "1 new, 1 already known, 1 damaged");
    EXPECT_EQ(names(dlg), (std::vector<std::string>{"Fat Bass", "* Choir Pad"}));
    EXPECT_EQ(cell(dlg, 1, 4), std::filesystem::path(mid).lexically_normal().string());
}

TEST_F(ArchiveWindowTest, AnArchiveThatIsOffOrBrokenIsSaidSo)
{
    // Off: a box, no window.
    strcpy(Archive_setting, "None");
    command(IDM_ARCHIVE);
    harness::settle();
    EXPECT_EQ(archive_window(), 0u);
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "The archive is turned off: KESTRO.CFG says Archive None.");
    // Broken: set aside, said so, and a new one opened.
    Archive_setting[0] = 0;
    std::filesystem::create_directories(data_ + "/kestro");
    put_file(db_path(), Bytes(4096, 0xEE));
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text.rfind("The archive " + db_path() + " could not be used", 0), 0u)
        << b[0].text;
    EXPECT_NE(b[0].text.find("it was kept as " + db_path() + ".broken-"), std::string::npos);
    EXPECT_EQ(harness::text(dlg, IDC_ARC_COUNT), "0 of 0 entries");
    int aside = 0;
    for (auto& f : std::filesystem::directory_iterator(data_ + "/kestro"))
        if (f.path().filename().string().rfind("archive.sqlite.broken-", 0) == 0)
            aside++;
    EXPECT_EQ(aside, 1);
}

// While the modal mixer runs, the window is greyed; afterwards it is usable
// again. A probe window posted behind the command looks from inside the
// mixer's loop.
constexpr UINT WM_PROBE = WM_USER + 302;
int Probe_runs = 0;
int Enabled_in_mixer = -1;
LRESULT probe_wndproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PROBE) {
        ++Probe_runs;
        HWND dlg = GetActiveWindow();
        char buf[64] = "";
        GetWindowText(dlg, buf, sizeof buf);
        if (std::string(buf) == "Patch   Mixer") {
            Enabled_in_mixer = IsWindowEnabled(archive_window()) ? 1 : 0;
            UiKey(dlg, VK_ESCAPE);
        } else if (Probe_runs < 200) {
            PostMessage(hwnd, WM_PROBE, 0, 0);
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(ArchiveWindowTest, TheWindowIsGreyedWhileTheMixerIsOpen)
{
    attach_sim(JVSIM_JV880);
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(IsWindowEnabled(dlg));
    WNDCLASS wc = {};
    wc.lpfnWndProc = probe_wndproc;
    wc.hInstance = AppHInstance;
    wc.lpszClassName = "ArchiveProbe";
    RegisterClass(&wc);
    HWND probe =
        CreateWindow("ArchiveProbe", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, AppHInstance, nullptr);
    ASSERT_NE(probe, 0u);
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_ARCHIVE));  // in the menu, not greyed
    ASSERT_TRUE(UiMenuCommand(App_hwnd, IDM_MIXER));
    PostMessage(probe, WM_PROBE, 0, 0);
    ASSERT_TRUE(harness::pump_until([] { return Enabled_in_mixer >= 0; }, 5000));
    EXPECT_EQ(Enabled_in_mixer, 0);
    ASSERT_TRUE(harness::pump_until([&] { return IsWindowEnabled(dlg) != 0; }, 2000));
    DestroyWindow(probe);
}

}  // namespace

namespace {

// Every patch the program reads, fetches or writes is kept once, with each
// place it came from; the open window shows it at once.
class ArchiveKeeps : public ArchiveWindowTest {
protected:
    std::vector<archive_entry> entries()
    {
        std::vector<archive_entry> all;
        std::string notice, err;
        archive_db* db = archive_open(db_path(), &notice, &err);
        if (!db)
            return all;
        archive_list(db, archive_query{}, &all, &err);
        archive_close(db);
        return all;
    }
    // The origins of entry id, in the order first seen.
    std::vector<std::string> origins(int64_t id)
    {
        std::vector<std::string> out;
        sqlite_origins(id, &out);
        return out;
    }
    void sqlite_origins(int64_t id, std::vector<std::string>* out);
    static std::string today()
    {
        char date[16];
        time_t t = time(nullptr);
        struct tm tm;
        localtime_r(&t, &tm);
        strftime(date, sizeof date, "%Y-%m-%d", &tm);
        return date;
    }
    // Boxes shown before each Get Patch, kept for the case to look at.
    std::vector<std::string> seen_;
    void get_patch()
    {
        for (const std::string& t : harness::take_box_texts())
            seen_.push_back(t);
        command(IDM_GET);
        ASSERT_TRUE(wait_box("Patch received from JV"));
        harness::settle();
    }
};

}  // namespace

void ArchiveKeeps::sqlite_origins(int64_t id, std::vector<std::string>* out)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(db_path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        db, "SELECT origin || ' (' || how || ')' FROM origins WHERE sound = ?1 ORDER BY rowid", -1,
        &s, nullptr);
    sqlite3_bind_int64(s, 1, id);
    while (sqlite3_step(s) == SQLITE_ROW)
        out->push_back((const char*)sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(ArchiveKeeps, AReadAFetchAndAWriteAreEachKeptOnceWithTheirOrigins)
{
    attach_sim(JVSIM_JV880);
    const std::string dir = harness::temp_dir();
    const std::string file = dir + "/bass.syx";
    put_file(file, patch_syx(Bass));
    for (int n = 0; n < 2; ++n) {  // read twice: one entry
        harness::answer({1, file, nullptr});
        command(IDM_READ);
        harness::settle();
    }
    std::vector<archive_entry> e = entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].name, "Fat Bass");
    EXPECT_EQ(e[0].model, MODEL_JV880);
    EXPECT_EQ(origins(e[0].id), (std::vector<std::string>{file + " (read)"}));

    // A fetch with the window open: in its list at once.
    harness::take_prompts();
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    load_sim_pattern(5);
    get_patch();
    e = entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].origin, "unit 17 temporary, " + today());
    EXPECT_EQ(e[1].model, MODEL_JV880);
    EXPECT_EQ(names(dlg).size(), 2u);
    EXPECT_EQ(cell(dlg, 1, 4), "unit 17 temporary, " + today());
    EXPECT_EQ(harness::text(dlg, IDC_ARC_COUNT), "2 of 2 entries");

    // The fetched patch written to a file is the same entry, seen there too.
    const std::string out = dir + "/fetched.syx";
    harness::answer({1, out, nullptr});
    command(IDM_WRITE);
    harness::settle();
    e = entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(
        origins(e[1].id),
        (std::vector<std::string>{"unit 17 temporary, " + today() + " (fetch)", out + " (write)"}));
}

TEST_F(ArchiveKeeps, NothingIsKeptWhenTheArchiveIsOffAndAnUnusableOneIsSaidOnce)
{
    attach_sim(JVSIM_JV880);
    strcpy(Archive_setting, "None");
    get_patch();
    EXPECT_FALSE(std::filesystem::exists(db_path()));
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"Patch received from JV"}));

    // A folder where the database should be: it cannot be opened, nor set aside.
    Archive_setting[0] = 0;
    std::filesystem::create_directories(db_path());
    get_patch();
    get_patch();
    get_patch();  // takes the boxes of the two before
    std::vector<std::string> said;
    for (const std::string& t : seen_)
        if (t.rfind("The archive could not be used: ", 0) == 0)
            said.push_back(t);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Nothing more is kept in it until KESTRO starts again."),
              std::string::npos);
}
