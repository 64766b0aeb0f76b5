// selunit.cpp — dialog template "SELUNIT", the unit-number dialog.
#include "resources/resources.h"
#include "resources/selunitids.h"

namespace {

// Shared by every control here; without WS_VISIBLE a control would be created hidden.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// With the auto style, checking one button clears the others of its group, which runs from unit
// 17's WS_GROUP to the OK button's.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// The labels are 164 wide at x 2 in a dialog 168 wide, so centring in the label centres in the
// dialog.
constexpr DWORD kCentre = kChild | SS_CENTER;

// A 4 x 4 grid of units 17..32, row by row: button 116 + 4 * row + column.
constexpr DLG_ITEM unit_button(int row, int col)
{
    // The array is local, but its literals have static storage, so a label's pointer outlives the
    // call.
    constexpr const char* kUnits[16] = {"17", "18", "19", "20", "21", "22", "23", "24",
                                        "25", "26", "27", "28", "29", "30", "31", "32"};
    // Row and column are 0..3: row 2, column 3 gives i = 11, label "28", ID 127, at x 128, y 56.
    int i = 4 * row + col;
    // clang-format off
    return {"BUTTON", kUnits[i], IDC_UNIT_FIRST + i, 20 + 36 * col, 28 + 14 * row, 20, 10,
            kRadio | (i == 0 ? DWORD(WS_GROUP | WS_TABSTOP) : DWORD(0))};
    // clang-format on
}

// clang-format off
const DLG_ITEM Items[] = {
    {"STATIC", "Select the unit number that matches", -1, 2, 6, 164, 8, kCentre},
    {"STATIC", "the setting on your JV.", -1, 2, 14, 164, 8, kCentre},
    unit_button(0, 0), unit_button(0, 1), unit_button(0, 2), unit_button(0, 3),
    unit_button(1, 0), unit_button(1, 1), unit_button(1, 2), unit_button(1, 3),
    unit_button(2, 0), unit_button(2, 1), unit_button(2, 2), unit_button(2, 3),
    unit_button(3, 0), unit_button(3, 1), unit_button(3, 2), unit_button(3, 3),
    {"BUTTON", "OK", IDOK, 6, 90, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Update Configuration File", IDC_UNIT_UPDATE, 52, 90, 110, 14,
     kChild | BS_PUSHBUTTON | WS_TABSTOP},
};
// clang-format on

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Selunit_template = {
    "SELUNIT", "Unit Number Selection", 148, 66, 168, 110,
    WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
