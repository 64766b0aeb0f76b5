// jvabout.cpp — dialog template "JVABOUT", the About box.
#include "resources/resources.h"

namespace {

// Describes the About box as constant data: an icon, four lines of text and OK, the one item with
// an ID of its own. The item count comes from sizeof, so a row can be added freely.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The lines beside the icon centre on 40 + 110 / 2 = 95, the version line on 80, the middle of the
// box.
constexpr DWORD kCentre = kChild | SS_CENTER;

// clang-format off
const DLG_ITEM Items[] = {
    {"STATIC", "Kestr", -1, 10, 8, 18, 16, kChild | SS_ICON},
    {"STATIC", "Patch Editor for Roland", -1, 40, 6, 110, 8, kCentre},
    {"STATIC", "JV  Series  Synthesizers.", -1, 40, 14, 110, 8, kCentre},
    {"STATIC", "JV-80  JV-880  JV-90  JV-1000", -1, 40, 22, 110, 8, kCentre},
    {"STATIC", "Version:  1.00", -1, 10, 40, 140, 8, kCentre},
    {"BUTTON", "OK", IDOK, 60, 76, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};
// clang-format on

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvabout_template = {
    "JVABOUT", "About KESTRO", 178, 46, 160, 96,
    WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
