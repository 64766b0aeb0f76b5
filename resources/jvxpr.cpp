// jvxpr.cpp — dialog template "JVXPR", the Expressivity editor window.
#include "editors/jvxpr.h"
#include "editors/comfort.h"

namespace {

// Lays out three controllers as three blocks of the same shape, four routes across. Counting
// controllers c and routes r from 0, n = 4 * c + r gives the ids: destination box 124 + n, bar 100
// + 2 * n, value text one above the bar. Aftertouch's third route has n = 6, hence box 130, bar
// 112 and text 113. Columns are 68 units apart, so a new position must be carried through all
// three blocks.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The three frames cover 2 to 58, 60 to 116 and 120 to 176, so the blocks are not quite evenly
// spaced.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// One "Destination" and one "Sensitivity" caption serve all four columns of a block.
constexpr DWORD kLabel = kChild | SS_LEFT;
// The value ends where its bar starts: 36 + 8 = 44 in the first block.
constexpr DWORD kRight = kChild | SS_RIGHT;
// The height of 116 includes the dropped list, not just the closed box, so an open list may cover
// the block below. WS_VSCROLL lets a longer list scroll.
constexpr DWORD kCombo = kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
// Without WS_TABSTOP, unlike the other editors' bars, Tab moves through the destination boxes and
// then to Play, passing over the bars.
constexpr DWORD kBar = kChild | SBS_HORZ;

// Three controllers of four routes each; a route is a destination box over a
// sensitivity bar. The value texts are placeholders until the window opens.
// clang-format off
const DLG_ITEM Items[] = {
    {"BUTTON", "Modulation", -1, 2, 2, 276, 56, kGroupBox},
    {"STATIC", "Destination", -1, 116, 8, 38, 8, kLabel},
    {"COMBOBOX", "", 124, 8, 18, 60, 116, kCombo},
    {"COMBOBOX", "", 125, 76, 18, 60, 116, kCombo},
    {"COMBOBOX", "", 126, 144, 18, 60, 116, kCombo},
    {"COMBOBOX", "", 127, 212, 18, 60, 116, kCombo},
    {"STATIC", "Sensitivity", -1, 116, 34, 34, 8, kLabel},
    {"STATIC", "100", 101, 20, 36, 14, 8, kRight},
    {"STATIC", "100", 103, 88, 36, 14, 8, kRight},
    {"STATIC", "100", 105, 156, 36, 14, 8, kRight},
    {"STATIC", "100", 107, 224, 36, 14, 8, kRight},
    {"SCROLLBAR", "", 100, 10, 44, 56, 8, kBar},
    {"SCROLLBAR", "", 102, 78, 44, 56, 8, kBar},
    {"SCROLLBAR", "", 104, 146, 44, 56, 8, kBar},
    {"SCROLLBAR", "", 106, 214, 44, 56, 8, kBar},

    {"BUTTON", "Aftertouch", -1, 2, 60, 276, 56, kGroupBox},
    {"STATIC", "Destination", -1, 116, 66, 38, 8, kLabel},
    {"COMBOBOX", "", 128, 8, 76, 60, 116, kCombo},
    {"COMBOBOX", "", 129, 76, 76, 60, 116, kCombo},
    {"COMBOBOX", "", 130, 144, 76, 60, 116, kCombo},
    {"COMBOBOX", "", 131, 212, 76, 60, 116, kCombo},
    {"STATIC", "Sensitivity", -1, 116, 92, 34, 8, kLabel},
    {"STATIC", "100", 109, 20, 94, 14, 8, kRight},
    {"STATIC", "100", 111, 88, 94, 14, 8, kRight},
    {"STATIC", "100", 113, 156, 94, 14, 8, kRight},
    {"STATIC", "100", 115, 224, 94, 14, 8, kRight},
    {"SCROLLBAR", "", 108, 10, 102, 56, 8, kBar},
    {"SCROLLBAR", "", 110, 78, 102, 56, 8, kBar},
    {"SCROLLBAR", "", 112, 146, 102, 56, 8, kBar},
    {"SCROLLBAR", "", 114, 214, 102, 56, 8, kBar},

    {"BUTTON", "Expression", -1, 2, 120, 276, 56, kGroupBox},
    {"STATIC", "Destination", -1, 116, 126, 38, 8, kLabel},
    {"COMBOBOX", "", 132, 8, 136, 60, 116, kCombo},
    {"COMBOBOX", "", 133, 76, 136, 60, 116, kCombo},
    {"COMBOBOX", "", 134, 144, 136, 60, 116, kCombo},
    {"COMBOBOX", "", 135, 212, 136, 60, 116, kCombo},
    {"STATIC", "Sensitivity", -1, 116, 152, 34, 8, kLabel},
    {"STATIC", "100", 117, 20, 154, 14, 8, kRight},
    {"STATIC", "100", 119, 88, 154, 14, 8, kRight},
    {"STATIC", "100", 121, 156, 154, 14, 8, kRight},
    {"STATIC", "100", 123, 224, 154, 14, 8, kRight},
    {"SCROLLBAR", "", 116, 10, 162, 56, 8, kBar},
    {"SCROLLBAR", "", 118, 78, 162, 56, 8, kBar},
    {"SCROLLBAR", "", 120, 146, 162, 56, 8, kBar},
    {"SCROLLBAR", "", 122, 214, 162, 56, 8, kBar},
    // Below the editor's own area: the test note.
    {"BUTTON", "Play", IDC_PLAY, 232, 182, 40, 14, kChild | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
};
// clang-format on

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvxpr_template = {
    "JVXPR", "", 20, 20, 280, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 7, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
