// window_test.cpp — creation, destroy order, handle invalidation, menus.
#include "fixture.h"
#include "platform/uitest.h"

// Written by create_proc during WM_CREATE and read by the test once CreateWindow has returned.
// They are static because a window procedure is a plain function with no captures, and they keep
// the values of the latest creation.
static void* Create_param = nullptr;
static HINSTANCE Create_inst = 0;
static std::string Create_title;

static LRESULT create_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The CREATESTRUCT is only good while the message is handled, so the title is copied into a
    // std::string. A null name becomes "" because a std::string cannot be built from a null
    // pointer.
    if (msg == WM_CREATE) {
        auto* cs = (CREATESTRUCT*)lp;
        Create_param = cs->lpCreateParams;
        Create_inst = cs->hInstance;
        Create_title = cs->lpszName ? cs->lpszName : "";
    }
    // WM_CREATE goes on to the default procedure too; a result of -1 here would cancel the
    // creation.
    return DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(PlatformTest, CreateWindowSendsCreateWithInstanceAndParam)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = create_proc;
    wc.hInstance = inst;
    wc.lpszClassName = "PCREATE";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_FALSE(RegisterClass(&wc)) << "a class registers once";
    int token = 0;
    // The class was registered as "PCREATE", so this also checks that the lookup ignores case. The
    // instance argument is 0, which leaves wc.hInstance as the source of the value expected in
    // Create_inst.
    HWND h = CreateWindow("pcreate", "Hello", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT,
                          0, 0, 0, 0, &token);
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(Create_param, &token);
    EXPECT_EQ(Create_inst, inst) << "the class instance stands in for a missing one";
    EXPECT_EQ(Create_title, "Hello");
    char buf[32];
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "Hello");
    SetWindowText(h, "A much longer title");
    // The size counts the terminator: 6 bytes hold five characters and the null, and the result,
    // 5, leaves the null out.
    EXPECT_EQ(GetWindowText(h, buf, 6), 5);
    EXPECT_STREQ(buf, "A muc");
    EXPECT_EQ(CreateWindow("NOCLASS", "x", 0, 0, 0, 10, 10, 0, 0, inst, nullptr), 0u);
}

TEST_F(PlatformTest, DestroyGoesOwnedWindowsFirstThenInvalidatesHandles)
{
    HWND main = make_window(0, "main");
    HWND owned = make_window(main, "owned");
    HWND other = make_window(0, "other");
    Log.clear();
    ASSERT_TRUE(DestroyWindow(main));
    std::vector<std::pair<HWND, UINT>> seq;
    // Keeps just the two destruction messages, in order of arrival, so anything else logged on the
    // way cannot upset the comparison.
    for (auto& m : Log)
        if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY)
            seq.push_back({m.hwnd, m.msg});
    // The owned window gets both of its messages before its owner gets the first. The unrelated
    // window must not appear at all.
    std::vector<std::pair<HWND, UINT>> want = {
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {main, WM_DESTROY}, {main, WM_NCDESTROY}};
    EXPECT_EQ(seq, want);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_TRUE(IsWindow(other));
    // A dead handle is dead everywhere, and is not handed out again.
    Log.clear();
    EXPECT_FALSE(PostMessage(main, WMU_PING, 0, 0));
    EXPECT_EQ(SendMessage(main, WMU_PING, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(main));
    EXPECT_EQ(GetMenu(main), 0u);
    EXPECT_TRUE(Log.empty());
    HWND again = make_window();
    EXPECT_NE(again, main);
    EXPECT_NE(again, owned);
    harness::settle();  // the buried widgets go
}

TEST_F(PlatformTest, AWindowOwnedThroughAChildIsOwnedByTheChildsWindowAndGoesWithIt)
{
    HWND main = make_window(0, "main");
    // For a WS_CHILD window the menu argument carries the control ID, here 7.
    HWND child = CreateWindow("PTEST", "child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main, (HMENU)7,
                              inst, nullptr);
    ASSERT_TRUE(IsWindow(child));
    // The owner passed is the child, yet GetParent must name main: ownership is moved up to the
    // top-level window.
    HWND owned = make_window(child, "owned");
    ASSERT_TRUE(IsWindow(owned));
    EXPECT_EQ(GetParent(owned), main);
    ASSERT_TRUE(DestroyWindow(main));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_FALSE(IsWindow(child));
    harness::settle();
}

TEST_F(PlatformTest, MessagePostedBeforeDestroyIsDropped)
{
    HWND h = make_window();
    PostMessage(h, WMU_PING, 0, 0);
    DestroyWindow(h);
    // Cleared after the destroy, so a ping counted below could only have been delivered by
    // settle().
    Log.clear();
    harness::settle();
    EXPECT_EQ(count_of(WMU_PING), 0);
}

TEST_F(PlatformTest, CloseBoxGoesThroughTheProcedure)
{
    HWND h = make_window();
    PostMessage(h, WM_CLOSE, 0, 0);  // DefWindowProc destroys
    // The message is posted, so nothing happens until the loop runs. The dead handle still serves
    // afterwards to pick out its entries in the log.
    harness::pump_until([&] { return !IsWindow(h); }, 2000);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(count_of(WM_CLOSE, h), 1);
    EXPECT_EQ(count_of(WM_DESTROY, h), 1);
}

TEST_F(PlatformTest, ClassMenuIsLoadedByNameIgnoringCase)
{
    HWND h = make_window();
    HMENU bar = GetMenu(h);
    ASSERT_NE(bar, 0u);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    char buf[64];
    struct Row {
        int pos;
        const char* text;
        UINT id;
        UINT state;
    };
    GetMenuString(bar, 0, buf, sizeof buf, MF_BYPOSITION);
    EXPECT_STREQ(buf, "&File");
    GetMenuString(bar, 1, buf, sizeof buf, MF_BYPOSITION);
    EXPECT_STREQ(buf, "&Help");
    HMENU file = GetSubMenu(bar, 0);
    // clang-format off
    const Row file_rows[] = {
        {0, "&Open...", IDM_T_OPEN, MF_STRING},
        {1, "&Save", IDM_T_SAVE, MF_STRING},
        {2, "", (UINT)-1, MF_SEPARATOR},
        {3, "E&xit", IDM_T_EXIT, MF_STRING},
    };
    // clang-format on
    ASSERT_EQ(GetMenuItemCount(file), 4);
    // MF_STRING is zero, so the state check on a text item also proves that it is neither grayed
    // nor checked.
    for (const Row& r : file_rows) {
        SCOPED_TRACE(r.pos);
        GetMenuString(file, (UINT)r.pos, buf, sizeof buf, MF_BYPOSITION);
        EXPECT_STREQ(buf, r.text);
        EXPECT_EQ(GetMenuItemID(file, r.pos), r.id);
        EXPECT_EQ(GetMenuState(file, (UINT)r.pos, MF_BYPOSITION), r.state);
    }
    HMENU help = GetSubMenu(bar, 1);
    ASSERT_EQ(GetMenuItemCount(help), 1);
    EXPECT_EQ(GetMenuState(bar, IDM_T_ABOUT, MF_BYCOMMAND), (UINT)MF_GRAYED);
    // Lookup by command searches the submenus as well: Exit sits in the File popup, not on the bar
    // itself.
    GetMenuString(bar, IDM_T_EXIT, buf, sizeof buf, MF_BYCOMMAND);
    EXPECT_STREQ(buf, "E&xit");
    EXPECT_EQ(GetSubMenu(bar, 5), 0u);
    // An invalid menu gives -1, which tells it apart from an empty one.
    EXPECT_EQ(GetMenuItemCount(0), -1);
}

TEST_F(PlatformTest, MenuClickPostsTheCommand)
{
    HWND h = make_window();
    // Drains what creating the window left queued, so that the log then holds only what the menu
    // choice causes.
    harness::settle();
    Log.clear();
    ASSERT_TRUE(UiMenuCommand(h, IDM_T_SAVE));
    EXPECT_EQ(count_of(WM_COMMAND), 0) << "posted, not sent";
    harness::pump_until([] { return count_of(WM_COMMAND) > 0; }, 2000);
    ASSERT_EQ(count_of(WM_COMMAND), 1);
    auto it = std::find_if(Log.begin(), Log.end(), [](auto& m) { return m.msg == WM_COMMAND; });
    EXPECT_EQ(it->hwnd, h);
    EXPECT_EQ(it->wp, (WPARAM)IDM_T_SAVE);
    EXPECT_FALSE(UiMenuCommand(h, IDM_T_ABOUT)) << "grayed items cannot be chosen";
    EXPECT_FALSE(UiMenuCommand(h, 999));
}

TEST_F(PlatformTest, EnableAndShowState)
{
    HWND h = make_window();
    EXPECT_TRUE(IsWindowVisible(h));
    // EnableWindow returns whether the window was disabled before the call, hence FALSE first and
    // TRUE on the way back.
    EXPECT_FALSE(EnableWindow(h, FALSE)) << "was enabled";
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_TRUE(EnableWindow(h, TRUE)) << "was disabled";
    EXPECT_EQ(count_of(WM_ENABLE, h), 2);
    // The result is the earlier visibility, not success.
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(PlatformTest, ProcInstancesAreCounted)
{
    // Counts are compared with this starting value, so instances made before the test do not
    // matter.
    int base = ProcInstanceCount();
    // A null procedure comes back as null and is not counted, so it needs no FreeProcInstance.
    DLGPROC p = MakeProcInstance((DLGPROC) nullptr, inst);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(ProcInstanceCount(), base);
    auto fn = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; };
    DLGPROC q = MakeProcInstance((DLGPROC)fn, inst);
    // The procedure itself is returned, with no thunk around it; only the count shows whether each
    // make was matched by a free.
    EXPECT_EQ(q, (DLGPROC)fn);
    EXPECT_EQ(ProcInstanceCount(), base + 1);
    FreeProcInstance(q);
    EXPECT_EQ(ProcInstanceCount(), base);
}
