// jvxpr.cpp — dialog template "JVXPR", the Expressivity editor window.
#include "resources/comfortids.h"
#include "resources/resources.h"
#include "resources/xprids.h"

namespace {

// Builds the Expressivity window from one table in which three blocks of rows, one per controller,
// repeat the same pattern: frame, captions, four destination boxes, four value texts and four
// bars. Within a block the columns step by 68 units, so the boxes start at x 8, 76, 144 and 212.
// The blocks themselves are not evenly spaced: the second lies 58 units below the first and the
// third 60 below the second, so a y cannot be worked out from one fixed step. The finished
// template goes into the directory in resources.cpp.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Each frame is 56 high and surrounds one controller's rows; Modulation runs from y 2 to 58 and
// its bars end at 52.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// One Destination and one Sensitivity caption serve the four routes of a block, so they carry ID
// -1 and no route number.
constexpr DWORD kLabel = kChild | SS_LEFT;
// The text is narrower than its bar and lies above it: for the first route it spans x 20 to 34
// over a bar from 10 to 66.
constexpr DWORD kRight = kChild | SS_RIGHT;
// The height of 116 in the rows includes the opened list; closed, the box takes one line and
// leaves the bars below it visible. WS_VSCROLL serves lists longer than that height. Without
// CBS_SORT, entries keep the order in which they are added.
constexpr DWORD kCombo = kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
// Without WS_TABSTOP, unlike the TVA and TVF bars, so the Tab key goes through the destination
// boxes and on to Play.
constexpr DWORD kBar = kChild | SBS_HORZ;

// Three controllers of four routes each; a route is a destination box over a
// sensitivity bar. The value texts are placeholders until the window opens.
// clang-format off
constexpr DLG_ITEM Items[] = {
    {"BUTTON", "Modulation", -1, 2, 2, 276, 56, kGroupBox},
    {"STATIC", "Destination", -1, 116, 8, 38, 8, kLabel},
    {"COMBOBOX", "", IDC_XPR_MOD1_DEST, 8, 18, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_MOD2_DEST, 76, 18, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_MOD3_DEST, 144, 18, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_MOD4_DEST, 212, 18, 60, 116, kCombo},
    {"STATIC", "Sensitivity", -1, 116, 34, 34, 8, kLabel},
    {"STATIC", "100", IDC_XPR_MOD1_SENS_TEXT, 20, 36, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_MOD2_SENS_TEXT, 88, 36, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_MOD3_SENS_TEXT, 156, 36, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_MOD4_SENS_TEXT, 224, 36, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_XPR_MOD1_SENS, 10, 44, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_MOD2_SENS, 78, 44, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_MOD3_SENS, 146, 44, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_MOD4_SENS, 214, 44, 56, 8, kBar},

    {"BUTTON", "Aftertouch", -1, 2, 60, 276, 56, kGroupBox},
    {"STATIC", "Destination", -1, 116, 66, 38, 8, kLabel},
    {"COMBOBOX", "", IDC_XPR_AFTER1_DEST, 8, 76, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_AFTER2_DEST, 76, 76, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_AFTER3_DEST, 144, 76, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_AFTER4_DEST, 212, 76, 60, 116, kCombo},
    {"STATIC", "Sensitivity", -1, 116, 92, 34, 8, kLabel},
    {"STATIC", "100", IDC_XPR_AFTER1_SENS_TEXT, 20, 94, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_AFTER2_SENS_TEXT, 88, 94, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_AFTER3_SENS_TEXT, 156, 94, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_AFTER4_SENS_TEXT, 224, 94, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_XPR_AFTER1_SENS, 10, 102, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_AFTER2_SENS, 78, 102, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_AFTER3_SENS, 146, 102, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_AFTER4_SENS, 214, 102, 56, 8, kBar},

    {"BUTTON", "Expression", -1, 2, 120, 276, 56, kGroupBox},
    {"STATIC", "Destination", -1, 116, 126, 38, 8, kLabel},
    {"COMBOBOX", "", IDC_XPR_EXPR1_DEST, 8, 136, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_EXPR2_DEST, 76, 136, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_EXPR3_DEST, 144, 136, 60, 116, kCombo},
    {"COMBOBOX", "", IDC_XPR_EXPR4_DEST, 212, 136, 60, 116, kCombo},
    {"STATIC", "Sensitivity", -1, 116, 152, 34, 8, kLabel},
    {"STATIC", "100", IDC_XPR_EXPR1_SENS_TEXT, 20, 154, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_EXPR2_SENS_TEXT, 88, 154, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_EXPR3_SENS_TEXT, 156, 154, 14, 8, kRight},
    {"STATIC", "100", IDC_XPR_EXPR4_SENS_TEXT, 224, 154, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_XPR_EXPR1_SENS, 10, 162, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_EXPR2_SENS, 78, 162, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_EXPR3_SENS, 146, 162, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_XPR_EXPR4_SENS, 214, 162, 56, 8, kBar},
    // Below the editor's own area: the test note.
    {"BUTTON", "Play", IDC_PLAY, 232, 182, 40, 14, kChild | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
};
// clang-format on

static_assert(template_gives(Items, Xpr_ids), "the template gives the IDs of its list");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvxpr_template = {
    "JVXPR", "", 20, 20, 280, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 7, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
