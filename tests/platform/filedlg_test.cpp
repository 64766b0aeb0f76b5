// filedlg_test.cpp — the common file dialogs: through the hook, and the real
// dialog with its filters, its checks and the caller's buffer.
#include <cstring>
#include <fstream>

#include "fixture.h"
#include "platform/commdlg.h"
#include "platform/uitest.h"

namespace {

// Calls GetOpenFileName and GetSaveFileName in two ways and checks the result, the error code and
// the caller's buffer. Some tests queue a harness answer, so no dialog opens and the recorded
// prompt can be inspected. The others install show_files_hook, which lets the real dialog open but
// answers message boxes from Box_answers. Since the call blocks, when_open must come before it: it
// stores the steps in On_ping and posts WMU_PING, which owner_proc receives while the dialog's
// loop runs. These globals outlive a test, so SetUp resets them.
const char Syx_filter[] = "SYX patches (*.SYX)\0*.SYX\0All files\0*.*\0";

// Couples the record with the buffer it points to. A copy would still point into the original's
// buffer, so tests use the object in place.
struct Dialog {
    char file[260] = "";
    OPENFILENAME ofn{};
    // The array holds 260 bytes whatever max says, so max may be smaller, to imitate a short
    // buffer, but not larger. The record keeps just a pointer to dir's text, so dir must outlive
    // the object.
    Dialog(HWND owner, const std::string& dir, DWORD flags, DWORD max = 260)
    {
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        // The filter is a run of label and pattern pairs, each string ended by a NUL. The
        // literal's own terminator adds the second NUL that closes the list.
        ofn.lpstrFilter = Syx_filter;
        // Counted from 1, so this selects the *.SYX pair.
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = max;
        ofn.lpstrInitialDir = dir.c_str();
        ofn.lpstrTitle = "Read a patch";
        ofn.Flags = flags;
    }
};

// File dialogs are shown; boxes are recorded and answered from Box_answers.
std::vector<std::string> Box_texts;
// Consumed from the front, one per message box; once it is empty, boxes are answered with IDOK.
std::vector<int> Box_answers;
// A prompt other than a message box is told to show itself. For a message box the return value is
// the button pressed, so nothing appears on screen.
int show_files_hook(const USER_PROMPT* p, void*)
{
    if (p->kind != PROMPT_MESSAGEBOX)
        return USER_HOOK_SHOW;
    Box_texts.push_back(p->text);
    if (Box_answers.empty())
        return IDOK;
    int r = Box_answers.front();
    Box_answers.erase(Box_answers.begin());
    return r;
}

std::function<void()> On_ping;
LRESULT owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WMU_PING) {
        // Calls a copy, because the function stored by when_open clears On_ping while it runs and
        // would otherwise destroy itself in mid-call.
        if (auto f = On_ping)
            f();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

std::string listing()
{
    char buf[4096];
    UiFileDialogListing(buf, sizeof buf);
    return buf;
}

}  // namespace

class FileDialogTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = owner_proc;
        wc.lpszClassName = "PFILES";
        RegisterClass(&wc);
        owner = CreateWindow("PFILES", "Owner", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, inst,
                             nullptr);
        ShowWindow(owner, SW_SHOW);
        // Two names match *.SYX, in different case, and one does not, so a listing shows both the
        // filter and its handling of case.
        for (const char* n : {"patch.syx", "OTHER.SYX", "notes.txt"})
            std::ofstream(dir + "/" + n) << "x";
        Box_texts.clear();
        Box_answers.clear();
        On_ping = nullptr;
    }
    // Runs `act` inside the dialog's loop, once it is open.
    void when_open(std::function<void()> act)
    {
        // Clears itself first, so a later WMU_PING does nothing and the steps may set a new
        // On_ping. Locals that act captures by reference must live until the dialog call returns.
        On_ping = [act] {
            On_ping = nullptr;
            act();
        };
        PostMessage(owner, WMU_PING, 0, 0);
    }
    HWND owner = 0;
    std::string dir = harness::temp_dir();
};

TEST_F(FileDialogTest, HookChoosesAPathAndSeesTheRecord)
{
    Dialog d(owner, dir, OFN_FILEMUSTEXIST);
    std::string chosen = dir + "/patch.syx";
    harness::answer({1, chosen, nullptr});
    ASSERT_TRUE(GetOpenFileName(&d.ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::string(d.file), chosen);
    // Both offsets count characters from the start of the path. With a directory of 6 characters,
    // the slash is at 6 and the name starts at 7; the extension offset points just past the dot.
    EXPECT_EQ(d.ofn.nFileOffset, dir.size() + 1);
    EXPECT_STREQ(d.file + d.ofn.nFileExtension, "syx");
    auto ps = harness::take_prompts();
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].kind, PROMPT_OPENFILE);
    EXPECT_EQ(ps[0].owner, owner);
    EXPECT_EQ(ps[0].caption, "Read a patch");
    EXPECT_EQ(ps[0].filter, "SYX patches (*.SYX)|*.SYX|All files|*.*");
    EXPECT_EQ(ps[0].initial_dir, dir);
    EXPECT_EQ(ps[0].flags, (unsigned)OFN_FILEMUSTEXIST);
}

TEST_F(FileDialogTest, HookCancelFailureAndBadRecords)
{
    // An answer of 0 is a cancel and leaves error 0, while a negative one reports its negation as
    // the error. The two long paths, 300 characters against 260 and 13 against 8, do not fit and
    // give FNERR_BUFFERTOOSMALL.
    struct Case {
        harness::Answer answer;
        DWORD max;
        DWORD error;
    } cases[] = {
        {{0, "", nullptr}, 260, 0},
        {{1, std::string(300, 'a'), nullptr}, 260, FNERR_BUFFERTOOSMALL},
        {{1, "/tmp/abcdefgh", nullptr}, 8, FNERR_BUFFERTOOSMALL},
        {{-CDERR_INITIALIZATION, "", nullptr}, 260, CDERR_INITIALIZATION},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.error);
        Dialog d(owner, dir, 0, c.max);
        std::strcpy(d.file, "keep.syx");
        harness::answer(c.answer);
        EXPECT_FALSE(GetSaveFileName(&d.ofn));
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        EXPECT_STREQ(d.file, "keep.syx") << "the caller's buffer is left as it was";
    }
    Dialog d(owner, dir, 0);
    // A wrong structure size is rejected before any prompt, so the count below stays at the four
    // from the table.
    d.ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&d.ofn));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
    EXPECT_EQ(harness::prompts().size(), 4u) << "a bad record shows nothing";
}

TEST_F(FileDialogTest, RealDialogMatchesPatternsIgnoringCase)
{
    SetUserHook(show_files_hook, nullptr);
    Dialog d(owner, dir, OFN_FILEMUSTEXIST);
    std::string seen;
    bool owner_enabled = true;
    when_open([&] {
        owner_enabled = IsWindowEnabled(owner);
        // Waits for the folder's contents to appear; a listing taken at once might still be empty.
        harness::pump_until([&] { return listing().find("patch.syx") != std::string::npos; });
        seen = listing();
        UiFileDialogChoose("patch.syx");
    });
    ASSERT_TRUE(GetOpenFileName(&d.ofn));
    EXPECT_EQ(std::string(d.file), dir + "/patch.syx");
    EXPECT_NE(seen.find("OTHER.SYX"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("notes.txt"), std::string::npos) << seen;
    EXPECT_FALSE(owner_enabled) << "the dialog is modal to its owner";
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(d.ofn.nFilterIndex, 1u);
}

TEST_F(FileDialogTest, RealDialogRefusesAMissingFileThenCancels)
{
    SetUserHook(show_files_hook, nullptr);
    Dialog d(owner, dir, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    std::strcpy(d.file, "start.syx");
    when_open([&] {
        UiFileDialogChoose("missing.syx");
        // A depth of 1 means the file dialog alone is open: the refusal box has been answered and
        // has gone.
        EXPECT_EQ(UserPromptDepth(), 1) << "still open after the refusal";
        UiFileDialogChoose("nodir/x.syx");
        // Answers the file dialog itself with 0, a cancel. Without it neither refused name would
        // end the dialog and GetOpenFileName would not return.
        UserHookAnswer(0, nullptr);
    });
    EXPECT_FALSE(GetOpenFileName(&d.ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(d.file, "start.syx");
    ASSERT_EQ(Box_texts.size(), 2u);
    // The missing file is named as it was typed, whereas the missing path below is reported with
    // the starting directory joined on.
    EXPECT_EQ(Box_texts[0],
              "missing.syx\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(Box_texts[1],
              dir + "/nodir/x.syx\nPath does not exist.\nCheck the path and try again.");
}

TEST_F(FileDialogTest, RealSaveDialogAsksBeforeReplacing)
{
    SetUserHook(show_files_hook, nullptr);
    Dialog d(owner, dir, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
    // The first choice is answered No and the second Yes, so the same name is refused once and
    // then accepted.
    Box_answers = {IDNO, IDYES};
    when_open([&] {
        UiFileDialogChoose("patch.syx");  // No: the dialog stays
        EXPECT_EQ(UserPromptDepth(), 1);
        UiFileDialogChoose("patch.syx");  // Yes
    });
    ASSERT_TRUE(GetSaveFileName(&d.ofn));
    EXPECT_EQ(std::string(d.file), dir + "/patch.syx");
    ASSERT_EQ(Box_texts.size(), 2u);
    EXPECT_EQ(Box_texts[0], "patch.syx already exists.\nDo you want to replace it?");

    Dialog n(owner, dir, OFN_OVERWRITEPROMPT);
    when_open([&] { UiFileDialogChoose("new.syx"); });
    ASSERT_TRUE(GetSaveFileName(&n.ofn));
    EXPECT_EQ(Box_texts.size(), 2u) << "a new file needs no question";
}

TEST_F(FileDialogTest, RealDialogPathTooLongForTheBuffer)
{
    SetUserHook(show_files_hook, nullptr);
    // "patch.syx" with its NUL needs 10 bytes and would fit into 12; the full path, which includes
    // the directory, does not. The error shows that the full path is what gets measured.
    Dialog d(owner, dir, 0, 12);
    when_open([&] { UiFileDialogChoose("patch.syx"); });
    EXPECT_FALSE(GetOpenFileName(&d.ofn));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(d.file, "");
}
