// drop_test.cpp — files dropped from a file manager: a patch file on the main
// window is read as Read Patch reads it (its question, then it is sent); a
// bank file on the main or the Library window fills the Library's lists and
// sends nothing; files and folders on the Archive window are imported.
#include "archivewin/archivewin_fixture.h"
#include "editors/jvlib.h"

namespace {

using namespace aw;
using fx::Bytes;

// Slots I01.. holding these patches, as data sets at 01 (40h + slot) 20 00 on.
Bytes bank_syx(const std::vector<Sound>& sounds)
{
    Bytes out;
    for (size_t s = 0; s < sounds.size(); ++s) {
        std::vector<Bytes> blocks = patch_blocks(sounds[s]);
        for (int b = 0; b < 5; ++b) {
            Bytes m = harness::data_set(
                0x10, {0x01, (uint8_t)(0x40 + s), (uint8_t)(b ? 0x27 + b : 0x20), 0},
                blocks[(size_t)b]);
            out.insert(out.end(), m.begin(), m.end());
        }
    }
    return out;
}

std::string list_text(HWND dlg, int id, int index)
{
    char buf[64] = "";
    SendMessage(GetDlgItem(dlg, id), LB_GETTEXT, (WPARAM)index, (LPARAM)buf);
    return buf;
}

class DropTest : public ArchiveWindowTest {
protected:
    void TearDown() override
    {
        if (library_window())
            DestroyWindow(library_window());
        ArchiveWindowTest::TearDown();
    }
    static int chosen_count(HWND dlg)
    {
        return (int)SendDlgItemMessage(dlg, IDC_ARC_LIST, LVM_GETSELECTEDCOUNT, 0, 0);
    }
    static BOOL drop(HWND w, const std::string& path)
    {
        const char* p[] = {path.c_str()};
        return UiDropFiles(w, p, 1);
    }
};

struct DropAnswer {
    int answer;
    bool taken;
};

class DropPatch : public DropTest, public ::testing::WithParamInterface<DropAnswer> {};

TEST_P(DropPatch, APatchFileOnTheMainWindowIsReadAfterTheQuestionAndSent)
{
    const DropAnswer c = GetParam();
    const std::string file = harness::temp_dir() + "/bass.syx";
    put_file(file, patch_syx(Bass));
    Mixer_entered = 1;
    const Bytes image_before = fx::image_snapshot();
    harness::answer_boxes(c.answer);
    ASSERT_TRUE(drop(App_hwnd, file));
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
        return;
    }
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1].text, "Patch file read and copied into JV");
    EXPECT_EQ(Mixer_entered, 0);
    std::vector<Bytes> blocks = patch_blocks(Bass);
    ASSERT_EQ(sent.size(), 5u) << harness::hex_lines(sent);
    for (int k = 0; k < 5; ++k) {
        Bytes want = blocks[(size_t)k];
        if (k > 0)
            want.push_back(0);
        EXPECT_EQ(sent[(size_t)k], fx::data_set(0x10, fx::block_addr(k), want)) << k;
    }
    // And the file is in the archive, as every patch read is.
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(cell(dlg, 0, 4), file);
}

INSTANTIATE_TEST_SUITE_P(Answers, DropPatch,
                         ::testing::Values(DropAnswer{IDCANCEL, false}, DropAnswer{IDOK, true}));

TEST_F(DropTest, ABankFileOnTheMainOrTheLibraryWindowFillsTheListsAndSendsNothing)
{
    const std::string file = harness::temp_dir() + "/bank.syx";
    put_file(file, bank_syx({Bass, Choir, Strings}));
    Mixer_entered = 1;
    const Bytes image_before = fx::image_snapshot();
    // On the main window: the Library opens with the file's patches.
    ASSERT_TRUE(drop(App_hwnd, file));
    harness::settle();
    HWND lib = library_window();
    ASSERT_NE(lib, 0u);
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 0), "I01 Fat Bass");
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 2), "I03 Strings");
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 3), "I04");
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);  // the Library's own report of the file, no question
    EXPECT_NE(b[0].text.find(file), std::string::npos) << b[0].text;
    // On the Library window: another file replaces the lists.
    const std::string other = harness::temp_dir() + "/other.syx";
    put_file(other, bank_syx({Choir}));
    ASSERT_TRUE(drop(lib, other));
    harness::settle();
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 0), "I01 Choir Pad");
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 1), "I02");
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(harness::sent_long().empty());
    EXPECT_EQ(fx::image_snapshot(), image_before);
    EXPECT_EQ(Mixer_entered, 1);
}

TEST_F(DropTest, FilesAndFoldersOnTheArchiveWindowAreImported)
{
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    const std::string dir = harness::temp_dir();
    std::filesystem::create_directories(dir + "/old/deeper");
    put_file(dir + "/old/bass.syx", patch_syx(Bass));
    put_file(dir + "/old/deeper/choir.SYX", patch_syx(Choir));
    put_file(dir + "/old/readme.txt", Bytes{'h', 'i'});  // not a sound file: not walked into
    put_file(dir + "/piano.bin", patch_syx(Piano));      // dropped itself: read whatever its name
    const std::string old = dir + "/old", piano = dir + "/piano.bin", gone = dir + "/gone.syx";
    const char* paths[] = {old.c_str(), piano.c_str(), gone.c_str()};
    ASSERT_TRUE(UiDropFiles(dlg, paths, 3));
    harness::settle();
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "3 new, 0 already known, 0 damaged; 1 file could not be read");
    EXPECT_EQ(names(dlg), (std::vector<std::string>{"Fat Bass", "* Choir Pad", "Piano 1"}));
    EXPECT_EQ(cell(dlg, 1, 4), dir + "/old/deeper/choir.SYX");
    // The same again: all known.
    ASSERT_TRUE(UiDropFiles(dlg, paths, 2));
    harness::settle();
    b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "0 new, 3 already known, 0 damaged");
}

TEST_F(DropTest, AGreyedWindowTakesNoDrop)
{
    const std::string file = harness::temp_dir() + "/bass.syx";
    put_file(file, patch_syx(Bass));
    EnableWindow(App_hwnd, FALSE);
    EXPECT_FALSE(drop(App_hwnd, file));
    EnableWindow(App_hwnd, TRUE);
    harness::settle();
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(harness::sent_long().empty());
}

}  // namespace

namespace {

// Client pixel (x, y) of list box lb over its item `index`, found as the user
// finds it: by looking where it is.
bool item_point(HWND lb, int index, int* x, int* y)
{
    RECT r;
    GetClientRect(lb, &r);
    for (int yy = 0; yy < r.bottom; ++yy) {
        POINT p = {10, yy};
        ClientToScreen(lb, &p);
        if (LBItemFromPt(lb, p, FALSE) == index) {
            *x = 10;
            *y = yy + 2;
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(DropTest, ArchiveEntriesDraggedOntoALibrarySlotBuildABankFromThere)
{
    store_four();
    store(archivetest::rhythm(7), "/sounds/drums.syx");
    command(IDM_LIBRARY);
    ASSERT_TRUE(harness::pump_until([] { return library_window() != 0; }));
    HWND lib = library_window();
    HWND dlg = open_window();
    ASSERT_NE(dlg, 0u);
    harness::sent_all();
    // Bass, Choir, the JV-80's piano and the rhythm set chosen; Choir held.
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 0, 0));
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 2, MOD_SHIFT));
    ASSERT_TRUE(UiListViewClick(dlg, IDC_ARC_LIST, 4, MOD_CONTROL));
    HWND slots = GetDlgItem(lib, IDC_LIB_INTERNAL);
    int x = 0, y = 0;
    ASSERT_TRUE(item_point(slots, 4, &x, &y));
    ASSERT_TRUE(UiListViewDrag(dlg, IDC_ARC_LIST, 1, slots, x, y));
    harness::settle();
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 3), "I04");
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 4), "I05 Fat Bass");
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 5), "I06 Choir Pad");
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 6), "I07 Piano 1");  // converted
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 7), "I08");
    std::vector<harness::Prompt> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text.rfind("Converted 1 JV-80 patch for the JV-880", 0), 0u) << b[0].text;
    const std::string left = "\n3 patches laid into the bank; 1 not a patch left out";
    ASSERT_GT(b[0].text.size(), left.size());
    EXPECT_EQ(b[0].text.substr(b[0].text.size() - left.size()), left);
    EXPECT_TRUE(harness::sent_long().empty());
    EXPECT_EQ(chosen_count(dlg), 4);  // the drag kept the rows chosen
    // Put Bank takes the bank built.
    harness::answer_boxes(IDCANCEL);
    ASSERT_TRUE(UiClick(lib, IDC_LIB_PUTBANK));
    harness::settle();
    b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, "Overwrite the 3 patches of the internal bank in the instrument?");
    // Let go anywhere else: nothing laid.
    ASSERT_TRUE(UiListViewDrag(dlg, IDC_ARC_LIST, 0, App_hwnd, 5, 5));
    harness::settle();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(list_text(lib, IDC_LIB_INTERNAL, 0), "I01");
}
