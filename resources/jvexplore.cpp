// jvexplore.cpp — dialog template "JVexplore", the Explore window.
#include "resources/exploreids.h"
#include "resources/resources.h"

namespace {

// Lays out the Explore window as constant data: what to work on and what to keep, a frame for
// randomizing and mutating, a frame for morphing, and the choice of area. The static_assert
// compares the rows with Explore_ids while compiling, so neither list can be changed alone.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// A list to choose from, without typing. The height in such a row covers the opened list as well:
// 80 or 90 units is how far it may drop, not the height of the closed box.
constexpr DWORD kList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The morph bar adds WS_DISABLED and so starts out unusable until code enables it. Ranges are not
// part of a template; they have to be set once the window exists.
constexpr DWORD kBar = kChild | SBS_HORZ | WS_TABSTOP;
// Plain push buttons, Close among them: no item here has BS_DEFPUSHBUTTON, so the template names
// no default button for Return.
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;

// clang-format off
constexpr DLG_ITEM Items[] = {
    {"STATIC", "&Part:", -1, 6, 8, 30, 8, kLabel},
    {"COMBOBOX", "", IDC_EXP_TONE, 38, 6, 70, 80, kList},
    {"COMBOBOX", "", IDC_EXP_GROUP, 112, 6, 70, 90, kList},
    {"BUTTON", "&Keep the waves and levels", IDC_EXP_LOCK, 6, 24, 176, 10,
     kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    {"STATIC", "Also k&eep:", -1, 6, 40, 38, 8, kLabel},
    {"EDIT", "", IDC_EXP_KEEP, 46, 38, 136, 12, kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {"BUTTON", "Randomize, mutate", -1, 4, 54, 182, 62, kGroupBox},
    {"STATIC", "&Amount:", -1, 10, 68, 30, 8, kLabel},
    {"SCROLLBAR", "", IDC_EXP_AMOUNT, 42, 67, 100, 9, kBar},
    {"STATIC", "", IDC_EXP_AMOUNT_TEXT, 146, 68, 34, 8, kLabel},
    {"STATIC", "&Seed:", -1, 10, 84, 30, 8, kLabel},
    {"EDIT", "", IDC_EXP_SEED, 42, 82, 138, 12, kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {"BUTTON", "&Randomize", IDC_EXP_RANDOMIZE, 42, 98, 66, 14, kButton},
    {"BUTTON", "&Mutate", IDC_EXP_MUTATE, 114, 98, 66, 14, kButton},
    {"BUTTON", "Morph", -1, 4, 120, 182, 56, kGroupBox},
    {"BUTTON", "Second &patch...", IDC_EXP_SECOND, 10, 132, 66, 14, kButton},
    {"BUTTON", "From Ar&chive", IDC_EXP_ARCHIVE, 80, 132, 66, 14, kButton},
    {"STATIC", "", IDC_EXP_SECOND_NAME, 10, 149, 170, 8, kLabel},
    {"SCROLLBAR", "", IDC_EXP_MORPH, 10, 161, 132, 9, kBar | WS_DISABLED},
    {"STATIC", "", IDC_EXP_MORPH_TEXT, 146, 161, 34, 8, kLabel},
    {"STATIC", "Chan&ge:", -1, 6, 185, 28, 8, kLabel},
    {"COMBOBOX", "", IDC_EXP_AREA, 36, 183, 78, 40, kList},
    {"BUTTON", "Close", IDCANCEL, 120, 182, 66, 14, kButton},
};
// clang-format on

static_assert(template_gives(Items, Explore_ids), "the template gives the IDs of its list");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvexplore_template = {
    "JVexplore", "Explore", 60, 40, 190, 202,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
