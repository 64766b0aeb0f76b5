// msgbox_test.cpp — message boxes: the hook, the real box and its nested loop.
#include <atomic>
#include <thread>

#include "fixture.h"
#include "platform/uitest.h"

// Opens message boxes that a hook answers at once, and real ones that run a loop of their own. A
// hook returning USER_HOOK_SHOW lets the real box appear. Since MessageBox blocks, a test first
// puts its actions into On_ping and posts WMU_PING; the box's loop dispatches the ping to
// box_proc, which runs the handler while the box is open. The handler then answers, clicks, quits
// or destroys the owner, and MessageBox returns.
static int show_hook(const USER_PROMPT*, void*) { return USER_HOOK_SHOW; }

// The same, and tells a waiting thread that a box is opening.
static std::atomic<bool> Box_opening{false};
static int show_and_tell_hook(const USER_PROMPT*, void*)
{
    // The store must come before the notify: a woken waiter reads the value again and goes back to
    // sleep if it is still false.
    Box_opening = true;
    Box_opening.notify_all();
    return USER_HOOK_SHOW;
}

// What the window procedure does when WMU_PING arrives while a box is open.
static std::function<void()> On_ping;
// Starts as true, so that a ping that never came cannot pass for a disabled owner.
static bool Owner_enabled_during = true;

static LRESULT box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Logged before the handler runs, so the handler already finds its own ping counted.
    Log.push_back({hwnd, msg, wp, lp});
    if (msg == WMU_PING) {
        Owner_enabled_during = IsWindowEnabled(hwnd);
        if (auto f = On_ping)  // a copy: the handler may replace itself
            f();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

class BoxTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = box_proc;
        wc.lpszClassName = "PBOX";
        RegisterClass(&wc);
        owner = CreateWindow("PBOX", "Owner", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, inst,
                             nullptr);
        ShowWindow(owner, SW_SHOW);
        // Drops the handler of the test before, whose captured locals no longer exist.
        On_ping = nullptr;
    }
    HWND owner = 0;
};

TEST_F(BoxTest, HookAnswersAndRecordsWhatWasShown)
{
    // Queues a single answer: the first box takes it and the second falls back to OK.
    harness::answer_boxes(IDCANCEL);
    EXPECT_EQ(MessageBox(owner, "Send the patch?", "Question", MB_OKCANCEL | MB_ICONQUESTION),
              IDCANCEL);
    EXPECT_EQ(MessageBox(owner, "Done", nullptr, MB_OK), IDOK) << "no answers left: OK";
    auto ps = harness::take_prompts();
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_EQ(ps[0].kind, PROMPT_MESSAGEBOX);
    EXPECT_EQ(ps[0].owner, owner);
    EXPECT_EQ(ps[0].text, "Send the patch?");
    EXPECT_EQ(ps[0].caption, "Question");
    EXPECT_EQ(ps[0].flags, (unsigned)(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(ps[1].caption, "Error") << "a box without caption says Error";
    EXPECT_EQ(UserPromptDepth(), 0);
}

TEST_F(BoxTest, PostsAreDispatchedWhileTheHookHoldsTheBoxOpen)
{
    int depth_inside = -1;
    // The callback runs while the prompt is open, so the depth is 1 and the pump inside it
    // dispatches the ping. MessageBox returns after that. The starting value -1 would show that
    // the callback never ran.
    harness::answer({IDOK, "", [&] {
                         depth_inside = UserPromptDepth();
                         PostMessage(owner, WMU_PING, 1, 0);
                         harness::pump_until([] { return count_of(WMU_PING) == 1; });
                     }});
    EXPECT_EQ(MessageBox(owner, "x", "y", MB_OK), IDOK);
    EXPECT_EQ(count_of(WMU_PING), 1);
    EXPECT_EQ(depth_inside, 1);
}

TEST_F(BoxTest, RealBoxRunsItsOwnLoopAndBlocksItsOwnerOnly)
{
    SetUserHook(show_and_tell_hook, nullptr);
    HWND other =
        CreateWindow("PBOX", "Other", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, inst, nullptr);
    On_ping = [&] {
        EXPECT_TRUE(IsWindowEnabled(other));
        EXPECT_EQ(UserPromptDepth(), 1);
        UserHookAnswer(IDCANCEL, nullptr);
    };
    // From a driver thread while the box is up, as MIDI input would come.
    std::thread t([&] {
        // Blocks until the hook has set the flag, so the ping is posted from this thread after
        // MessageBox has begun.
        Box_opening.wait(false);
        PostMessage(owner, WMU_PING, 0, 0);
    });
    int r = MessageBox(owner, "Wait", "Box", MB_OKCANCEL);
    Box_opening = true;  // a box that never opened must not leave the thread waiting
    Box_opening.notify_all();
    t.join();
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(count_of(WMU_PING), 1);
    EXPECT_FALSE(Owner_enabled_during);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "enabled again";
    EXPECT_FALSE(UserHookAnswer(IDOK, nullptr)) << "nothing open any more";
}

TEST_F(BoxTest, UserClicksTheBoxButtons)
{
    SetUserHook(show_hook, nullptr);
    struct Case {
        UINT flags;
        int press;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OKCANCEL, IDCANCEL},
                 {MB_OKCANCEL, IDOK},
                 {MB_YESNO, IDYES},
                 {MB_YESNO, IDNO}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.press);
        On_ping = [&] { EXPECT_TRUE(UiBoxClick(c.press)); };
        // Nothing pumps between this post and MessageBox, so the ping waits in the queue and the
        // box's own loop is the one to dispatch it.
        PostMessage(owner, WMU_PING, 0, 0);
        EXPECT_EQ(MessageBox(owner, "Choose", "Box", c.flags), c.press);
    }
    On_ping = [&] {
        // A refused click leaves the box open, so the OK click after it is the one that ends it.
        EXPECT_FALSE(UiBoxClick(IDYES)) << "an OK box has no Yes";
        UiBoxClick(IDOK);
    };
    PostMessage(owner, WMU_PING, 0, 0);
    EXPECT_EQ(MessageBox(owner, "Choose", "Box", MB_OK), IDOK);
}

TEST_F(BoxTest, InnermostOfNestedBoxesIsAnsweredFirst)
{
    SetUserHook(show_hook, nullptr);
    int inner = -1;
    // The first ping arrives in the outer box. Its handler installs the second handler, posts
    // again and opens the inner box, whose loop dispatches that ping at depth 2. The answer IDOK
    // goes to the inner box, and once that has returned, IDCANCEL goes to the outer. The different
    // answers would show a mix-up.
    On_ping = [&] {
        On_ping = [&] {
            EXPECT_EQ(UserPromptDepth(), 2);
            UserHookAnswer(IDOK, nullptr);
        };
        PostMessage(owner, WMU_PING, 0, 0);
        inner = MessageBox(owner, "Inner", "Box", MB_OKCANCEL);
        UserHookAnswer(IDCANCEL, nullptr);
    };
    PostMessage(owner, WMU_PING, 0, 0);
    EXPECT_EQ(MessageBox(owner, "Outer", "Box", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(inner, IDOK);
}

TEST_F(BoxTest, QuitEndsTheBoxAndReachesTheOuterLoop)
{
    SetUserHook(show_hook, nullptr);
    On_ping = [] { PostQuitMessage(5); };
    PostMessage(owner, WMU_PING, 0, 0);
    EXPECT_EQ(MessageBox(owner, "Bye", "Box", MB_OKCANCEL), 0) << "no answer was given";
    EXPECT_EQ(UserPromptDepth(), 0);
    MSG m;
    // The box's loop ended on the quit message but did not swallow it: the caller's loop still
    // gets it, with its code.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.wParam, 5u);
}

TEST_F(BoxTest, OwnerDestroyedWhileTheBoxIsOpen)
{
    SetUserHook(show_hook, nullptr);
    // The owner goes away inside its own window procedure, called from the box's loop. The box
    // must then close without an answer and return 0.
    On_ping = [&] { DestroyWindow(owner); };
    PostMessage(owner, WMU_PING, 0, 0);
    EXPECT_EQ(MessageBox(owner, "Gone", "Box", MB_OK), 0);
    EXPECT_FALSE(IsWindow(owner));
    harness::settle();
}
