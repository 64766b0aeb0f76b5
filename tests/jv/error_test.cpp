// error_test.cpp — how coded errors are composed and shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/appglobals.h"
#include "jv/jverror.h"
#include "support/harness.h"

namespace {

// Raises errors through logerror, errorhandler and the plain text reporters and compares the
// message boxes that the harness recorded. An error word joins an error code and a function index,
// and may carry ERR_APPEND, which adds the text in Xfer_text, or ERR_QUIET, which suppresses the
// box. Xfer_text is a global buffer, so it is emptied before each test, and a detail has to be
// written there before logerror is called. Taking the prompts also removes them, so each check
// sees only the boxes raised since the last one.
class Errors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The instance handle is kept because a later test registers its own window class with it.
        AppHInstance = harness::init(1);
        harness::take_prompts();
        Xfer_text[0] = '\0';
    }
};

struct ComposeCase {
    const char* what;
    long word;
    const char* detail;  // put into the transfer text buffer first
    const char* shown;
};

// The function part ends in a colon and one blank, and the error texts except that of code 1 bring
// a leading blank of their own. That is why two blanks follow the colon in most rows, one in the
// first, and why the row without a function starts with a blank.
TEST_F(Errors, CompositionOfFunctionNameErrorTextAndDetail)
{
    // clang-format off
    const ComposeCase cases[] = {
        {"no blank after the colon for code 1", ERRWORD(E_NOHDR, FN_JV_SEND), "",
         "jv_send(): Couldn't allocate midihdr"},
        {"index 0: no colon", ERRWORD(E_RETRIES, 0), "", " Voice retrys exceed limit"},
        {"append follows directly", ERRWORD(E_INPROGRESS, FN_GET_JV_VOICE) | ERR_APPEND,
         "state is 2", "get_JV_voice():  Transfer is in progress, state is 2"},
        {"detail ignored without the append bit", ERRWORD(E_RETRIES, FN_GET_JV_VOICE),
         "state is 2", "get_JV_voice():  Voice retrys exceed limit"},
        {"thru failure", ERRWORD(E_SHORTMSG, FN_GOT_MIDI_INPUT) | ERR_APPEND, "busy",
         "got_MIDI_input():  midiOutShortMsg() error - busy"},
        {"name alone for code 0", ERRWORD(0, FN_GOT_SYSEX), "", "got_sysex(): "},
        {"table indexes out of range add nothing", ERRWORD(9, 7) | ERR_APPEND, "x", "x"},
    };
    // clang-format on
    for (const ComposeCase& c : cases) {
        std::snprintf(Xfer_text, sizeof Xfer_text, "%s", c.detail);
        logerror(c.word);
        auto prompts = harness::take_prompts();
        // Stops the test here if there is no box, since the next lines read the first one.
        ASSERT_EQ(1u, prompts.size()) << c.what;
        EXPECT_EQ(c.shown, prompts[0].text) << c.what;
        EXPECT_EQ("RI Zazuv Udavar Message", prompts[0].caption) << c.what;
        EXPECT_EQ(App_hwnd, prompts[0].owner) << c.what;
    }
}

TEST_F(Errors, WordZeroShowsNothing)
{
    // The text is composed in Ebufr, so the marker surviving shows that word 0 stops before any
    // composing, not just before the box.
    std::snprintf(Ebufr, sizeof Ebufr, "untouched");
    logerror(0);
    EXPECT_EQ(0, errorhandler(App_hwnd, 0));
    EXPECT_TRUE(harness::take_prompts().empty());
    EXPECT_STREQ("untouched", Ebufr);
}

TEST_F(Errors, LongDetailIsCutAtTheEndOfTheBuffer)
{
    // A full transfer text buffer, not even terminated: the composition must stop
    // at the end of Ebufr without reading past the detail.
    std::memset(Xfer_text, 'x', sizeof Xfer_text);
    logerror(ERRWORD(E_PREPARE, FN_JV_REQUEST) | ERR_APPEND);
    auto prompts = harness::take_prompts();
    ASSERT_EQ(1u, prompts.size());
    const std::string head = "jv_request():  midiOutPrepareHeader() error - ";
    // One byte of Ebufr goes to the terminator. The function name and error text are kept whole,
    // and the detail fills what is left.
    EXPECT_EQ((size_t)EBUFR_SIZE - 1, prompts[0].text.size());
    EXPECT_EQ(head, prompts[0].text.substr(0, head.size()));
    EXPECT_EQ(std::string(EBUFR_SIZE - 1 - head.size(), 'x'), prompts[0].text.substr(head.size()));
}

TEST_F(Errors, ErrorhandlerQuietReturnsTheCodeAndShowsNothing)
{
    // The result is the bare error code, with the function index and the quiet bit removed.
    EXPECT_EQ(E_LONGMSG, errorhandler(App_hwnd, ERRWORD(E_LONGMSG, FN_JV_SEND) | ERR_QUIET));
    EXPECT_TRUE(harness::take_prompts().empty());
}

TEST_F(Errors, ErrorhandlerShowsToItsOwnerAndReturnsTheBoxResult)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = AppHInstance;
    wc.lpszClassName = "OwnerOfTheBox";
    ASSERT_TRUE(RegisterClass(&wc));
    const HWND owner =
        CreateWindow("OwnerOfTheBox", "owner", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, AppHInstance, nullptr);
    ASSERT_NE(0u, owner);
    // The owner must differ from the main window, or the check below could not tell whether
    // errorhandler passed its argument on.
    ASSERT_NE(App_hwnd, owner);
    // The answer is queued first because the box opens and closes inside errorhandler. IDCANCEL is
    // not what an OK box would normally give, so the result must come from the box.
    harness::answer({IDCANCEL, "", nullptr});
    EXPECT_EQ(IDCANCEL, errorhandler(owner, ERRWORD(E_NOHDR, FN_JV_REQUEST)));
    auto prompts = harness::take_prompts();
    ASSERT_EQ(1u, prompts.size());
    EXPECT_EQ("jv_request(): Couldn't allocate midihdr", prompts[0].text);
    EXPECT_EQ(owner, prompts[0].owner);
    DestroyWindow(owner);
}

// Both functions take finished text: no function name is put in front, and caption and flags are
// the same for the two.
TEST_F(Errors, LoggerAndXferstatusShowTheTextAsGiven)
{
    logger("got_sysex(): Voice_state is S_INACTIVE");
    xferstatus("Patch received from JV");
    auto prompts = harness::take_prompts();
    ASSERT_EQ(2u, prompts.size());
    EXPECT_EQ("got_sysex(): Voice_state is S_INACTIVE", prompts[0].text);
    EXPECT_EQ("Patch received from JV", prompts[1].text);
    for (const auto& p : prompts) {
        EXPECT_EQ("RI Zazuv Udavar Message", p.caption);
        EXPECT_EQ((unsigned)(MB_OK | MB_ICONEXCLAMATION), p.flags);
    }
}

}  // namespace

TEST_F(Errors, TheFormattedFormsFillTheTransferTextThemselves)
{
    // Whatever an earlier report left in the buffer must not show up.
    std::snprintf(Xfer_text, sizeof Xfer_text, "stale");
    logerror_detail(ERRWORD(E_INPROGRESS, FN_GET_JV_VOICE) | ERR_APPEND, "state is %d", 3);
    // Without ERR_APPEND the formatted detail stays out of the box.
    logerror_detail(ERRWORD(E_NOHDR, FN_JV_SEND), "%s", "not appended");
    logger_fmt("sysex_timeout(): Retry state %d", 2);
    xferstatus_fmt("Invalid SYSEX Patch data!  State %d, size: 0x%x", 1, 0x2du);
    // Twice the buffer size, so the formatting has to cut it; XFER_TEXT_SIZE - 1 characters remain
    // beside the terminator.
    const std::string longest(2 * XFER_TEXT_SIZE, 'q');
    logger_fmt("%s", longest.c_str());
    // The boxes are compared as one list, which checks their order and number as well as the
    // texts.
    EXPECT_EQ(harness::take_box_texts(),
              (std::vector<std::string>{"get_JV_voice():  Transfer is in progress, state is 3",
                                        "jv_send(): Couldn't allocate midihdr",
                                        "sysex_timeout(): Retry state 2",
                                        "Invalid SYSEX Patch data!  State 1, size: 0x2d",
                                        std::string(XFER_TEXT_SIZE - 1, 'q')}));
}
