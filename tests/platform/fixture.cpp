// fixture.cpp — the platform tests' resources and logging window class.
#include "fixture.h"

static const MENU_ITEM Test_menu_items[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, IDM_T_OPEN, "&Open..."},
    {MF_STRING, IDM_T_SAVE, "&Save"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, IDM_T_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_GRAYED | MF_END, IDM_T_ABOUT, "&About"},
};
static const MENU_TEMPLATE Test_menus[] = {
    {"TESTMENU", Test_menu_items, (int)(sizeof Test_menu_items / sizeof Test_menu_items[0])},
};

const RESOURCE_DIRECTORY Test_resources = {Test_menus, 1, nullptr, 0, nullptr, 0};

std::vector<LoggedMsg> Log;

int count_of(UINT msg, HWND hwnd)
{
    int n = 0;
    for (auto& m : Log)
        n += m.msg == msg && (!hwnd || m.hwnd == hwnd);
    return n;
}

static LRESULT test_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Log.push_back({hwnd, msg, wp, lp});
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

void PlatformTest::SetUp()
{
    static char arg0[] = "test_platform";
    static char* argv[] = {arg0, nullptr};
    PlatformInit(1, argv, &Test_resources);  // before the harness: ours are the resources
    inst = harness::init();
    WNDCLASS wc{};
    wc.lpfnWndProc = test_proc;
    wc.hInstance = inst;
    wc.lpszMenuName = "testmenu";
    wc.lpszClassName = "PTEST";
    RegisterClass(&wc);
    Log.clear();
}

HWND PlatformTest::make_window(HWND owner, const char* title)
{
    HWND h = CreateWindow("PTEST", title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 300, 200, owner,
                          0, inst, nullptr);
    ShowWindow(h, SW_SHOW);
    return h;
}
