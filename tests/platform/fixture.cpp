// fixture.cpp — the platform tests' resources and logging window class.
#include "fixture.h"

#include "platform/commctrl.h"

// clang-format off
static const MENU_ITEM Test_menu_items[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, IDM_T_OPEN, "&Open..."},
    {MF_STRING, IDM_T_SAVE, "&Save"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, IDM_T_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_GRAYED | MF_END, IDM_T_ABOUT, "&About"},
};
// clang-format on
// clang-format off
static const MENU_TEMPLATE Test_menus[] = {
    {"TESTMENU", Test_menu_items, (int)(sizeof Test_menu_items / sizeof Test_menu_items[0])},
};
// clang-format on

// clang-format off
static const char* const Test_icon_xpm[] = {
    "16 16 2 1", ". c #000080", "# c #FFFF00",
    "................", ".##############.", ".#............#.", ".#.##########.#.",
    ".#.#........#.#.", ".#.#.######.#.#.", ".#.#.#....#.#.#.", ".#.#.#.##.#.#.#.",
    ".#.#.#.##.#.#.#.", ".#.#.#....#.#.#.", ".#.#.######.#.#.", ".#.#........#.#.",
    ".#.##########.#.", ".#............#.", ".##############.", "................",
};
// clang-format on
static const ICON_TEMPLATE Test_icons[] = {{"TestIcon", Test_icon_xpm}};

// The styles shared by every control in the templates below. In the first table the order of rows
// counts: IDC_T_R1 must stay the first WS_TABSTOP, each WS_GROUP starts a new group and so ends
// the one before (One to Three, Slow and Fast), and OK with Cancel must stay at index 17 and 18
// for SMALLDLG.
#define CHILD (WS_CHILD | WS_VISIBLE)
// clang-format off
static const DLG_ITEM Test_dialog_items[] = {
    {"STATIC", "Left &text", IDC_T_LEFT, 8, 6, 60, 8, CHILD | SS_LEFT},
    {"STATIC", "Centred", IDC_T_CENTRE, 72, 6, 60, 8, CHILD | SS_CENTER},
    {"STATIC", "Right", IDC_T_RIGHT, 136, 6, 60, 8, CHILD | SS_RIGHT},
    {"BUTTON", "Mode", IDC_T_GROUP, 6, 18, 96, 52, CHILD | BS_GROUPBOX},
    {"BUTTON", "One", IDC_T_R1, 12, 28, 40, 10, CHILD | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Two", IDC_T_R2, 12, 40, 40, 10, CHILD | BS_AUTORADIOBUTTON},
    {"BUTTON", "Three", IDC_T_R3, 12, 52, 40, 10, CHILD | BS_AUTORADIOBUTTON},
    {"BUTTON", "Slow", IDC_T_S1, 56, 28, 40, 10, CHILD | BS_AUTORADIOBUTTON | WS_GROUP},
    {"BUTTON", "Fast", IDC_T_S2, 56, 40, 40, 10, CHILD | BS_AUTORADIOBUTTON},
    {"BUTTON", "Thru", IDC_T_CHECK, 110, 22, 60, 10, CHILD | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Manual", IDC_T_PLAINCHECK, 110, 34, 60, 10, CHILD | BS_CHECKBOX},
    {"SCROLLBAR", "", IDC_T_HSCROLL, 110, 50, 90, 9, CHILD | SBS_HORZ},
    {"SCROLLBAR", "", IDC_T_VSCROLL, 206, 6, 9, 70, CHILD | SBS_VERT},
    {"COMBOBOX", "", IDC_T_DROPDOWN, 8, 76, 80, 60, CHILD | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP},
    {"COMBOBOX", "", IDC_T_SIMPLE, 96, 76, 80, 44, CHILD | CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP},
    {"EDIT", "", IDC_T_EDIT, 8, 94, 80, 12, CHILD | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {"STATIC", "TestIcon", IDC_T_ICON, 186, 80, 18, 16, CHILD | SS_ICON},
    {"BUTTON", "OK", IDOK, 8, 126, 40, 14, CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"BUTTON", "Cancel", IDCANCEL, 54, 126, 40, 14, CHILD | BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", "&Apply", IDC_T_APPLY, 100, 126, 40, 14, CHILD | BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", "Off", IDC_T_OFF, 146, 126, 40, 14, CHILD | BS_PUSHBUTTON | WS_DISABLED},
};
// IDC_T_QUIET and IDC_T_TALL have the same size and differ only in LBS_NOINTEGRALHEIGHT, so their
// heights can be compared directly. Neither has LBS_NOTIFY. The lower-case class name in one row
// needs a lookup that ignores case.
static const DLG_ITEM List_dialog_items[] = {
    {"LISTBOX", "", IDC_T_LIST, 8, 8, 80, 60, CHILD | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {"listbox", "", IDC_T_MULTI, 96, 8, 80, 60,
     CHILD | LBS_NOTIFY | LBS_MULTIPLESEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {"LISTBOX", "", IDC_T_EXT, 184, 8, 80, 60,
     CHILD | LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {"LISTBOX", "", IDC_T_QUIET, 8, 76, 80, 40, CHILD | LBS_SORT | WS_VSCROLL | WS_BORDER},
    {"LISTBOX", "", IDC_T_TALL, 96, 76, 80, 40,
     CHILD | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER},
    {"BUTTON", "OK", IDOK, 184, 100, 40, 14, CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP},
};
// With LVS_OWNERDATA the list views store no row texts; they ask their parent for them when
// needed. The two differ in size and in LVS_SINGLESEL.
static const DLG_ITEM View_dialog_items[] = {
    {"SysListView32", "", IDC_T_VIEW, 8, 8, 200, 80,
     CHILD | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA},
    {"SysListView32", "", IDC_T_VIEW1, 8, 92, 200, 40,
     CHILD | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL},
    {"BUTTON", "OK", IDOK, 216, 8, 40, 14, CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP},
};
// "Picture" is not a system class, so it has to be registered before PAINTDLG is opened. Its
// second use is spelt in lower case, which must find the same class.
static const DLG_ITEM Paint_dialog_items[] = {
    {"Picture", "Envelope", IDC_T_PIC, 8, 8, 100, 50, CHILD | WS_TABSTOP},
    {"picture", "", IDC_T_PIC2, 116, 8, 40, 30, CHILD},
    {"EDIT", "", IDC_T_PEDIT, 8, 64, 80, 12, CHILD | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {"BUTTON", "&Play", IDC_T_PLAY, 96, 62, 40, 14, CHILD | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
    {"BUTTON", "OK", IDOK, 140, 62, 30, 14, CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP},
};
// Works on a real array only; given a pointer, sizeof would measure the pointer and the count
// would be wrong.
#define COUNT(a) (int)(sizeof a / sizeof a[0])

// Position and size are in dialog units of the named font. SMALLDLG has no table of its own: it
// borrows two rows from index 17 on, OK and Cancel, so a row inserted before them would silently
// change its buttons. It is also the only template with WS_VISIBLE; the others stay hidden until
// they are shown.
static const DLG_TEMPLATE Test_dialogs[] = {
    {"TESTDLG", "Test dialog", 20, 20, 222, 146,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, "Arial", 8,
     Test_dialog_items, (int)(sizeof Test_dialog_items / sizeof Test_dialog_items[0])},
    {"SMALLDLG", "Small", 10, 10, 100, 40, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
     "Arial", 8, Test_dialog_items + 17, 2},
    {"LISTDLG", "Lists", 20, 20, 272, 124, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, "Arial",
     8, List_dialog_items, COUNT(List_dialog_items)},
    {"VIEWDLG", "Views", 20, 20, 264, 140, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, "Arial",
     8, View_dialog_items, COUNT(View_dialog_items)},
    {"PAINTDLG", "Pictures", 20, 20, 180, 84, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
     "Arial", 8, Paint_dialog_items, COUNT(Paint_dialog_items)},
};
// clang-format on

const RESOURCE_DIRECTORY Test_resources = {Test_menus,          1,          Test_dialogs,
                                           COUNT(Test_dialogs), Test_icons, 1};

// One log for the whole process. It only grows until someone clears it, so a test clears it just
// before the action it wants to observe.
std::vector<LoggedMsg> Log;

// With hwnd 0 the messages of all windows count, otherwise only those of that window.
int count_of(UINT msg, HWND hwnd)
{
    int n = 0;
    for (auto& m : Log)
        n += m.msg == msg && (!hwnd || m.hwnd == hwnd);
    return n;
}

static LRESULT test_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Logged before it is handled, so a message sent from within the handling of this one comes
    // after it in the Log.
    Log.push_back({hwnd, msg, wp, lp});
    // Nothing is drawn, but the BeginPaint and EndPaint pair is still needed: it validates the
    // update region, and a region left invalid would bring WM_PAINT back again and again.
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
    // Static, so the strings and the pointer array outlive this call should anything keep them;
    // the closing null pointer matches what main receives.
    static char arg0[] = "test_platform";
    static char* argv[] = {arg0, nullptr};
    PlatformInit(1, argv, &Test_resources);  // before the harness: ours are the resources
    inst = harness::init();
    // The braces zero the fields that are not set here. The menu name differs in case from
    // "TESTMENU" in the resources, so finding it takes a lookup that ignores case.
    WNDCLASS wc{};
    wc.lpfnWndProc = test_proc;
    wc.hInstance = inst;
    wc.lpszMenuName = "testmenu";
    wc.lpszClassName = "PTEST";
    RegisterClass(&wc);
    // Cleared last, so each test starts with an empty Log whatever an earlier one left there.
    Log.clear();
}

HWND PlatformTest::make_window(HWND owner, const char* title)
{
    // Without WS_CHILD the handle in the parent's place is an owner, and 0 makes the window
    // unowned. The menu argument is 0, so the class menu is used. CW_USEDEFAULT leaves the
    // position to the system; the 0 beside it is then ignored.
    HWND h = CreateWindow("PTEST", title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 300, 200, owner, 0,
                          inst, nullptr);
    // Creating and showing the window already put messages in the Log, so a caller that counts
    // messages has to clear it afterwards.
    ShowWindow(h, SW_SHOW);
    return h;
}
