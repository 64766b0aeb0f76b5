// jvpit.cpp — dialog template "JVPIT", the Pitch editor window.
#include "resources/comfortids.h"
#include "resources/pitids.h"
#include "resources/resources.h"

namespace {

// Lays out the pitch editor: tuning and depth bars at the left, key follow and velocity frames at
// the right, the four-stage envelope below, and an envelope drawing with a test-note button at the
// bottom. Bars and value texts have separately named IDs, and the compile-time check against
// Pit_ids catches a table that no longer matches that list. The template's caption is empty, so a
// title has to come from run-time code. Its font size is 7, and because dialog units scale with
// the font, equal numbers give a smaller window than at size 8.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The frames only draw a border and title; the controls inside are separate items placed by
// absolute coordinates, so moving a frame means moving its contents too.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// No WS_GROUP is needed here or in the other styles, as the window has no radio buttons to keep
// apart.
constexpr DWORD kLabel = kChild | SS_LEFT;
// Beside a bar, the text begins 4 or 8 units after the bar's end. In the envelope it sits 8 above
// instead, since the bars there are only 4 apart: time texts at y 122 for bars at y 130.
constexpr DWORD kRight = kChild | SS_RIGHT;
// The stage names are 56 wide, like the bars above them, and start at the same x (34, 94, 154,
// 214), so centring puts each name under its time and level bars. Moving a stage means shifting
// five items together.
constexpr DWORD kCentre = kChild | SS_CENTER;
// The drawing under the bars uses the window class "EnvPicture", which isn't a standard control:
// it must be registered before the dialog is created. Its text "PITCH" is passed to it like any
// control's caption.
constexpr DWORD kBar = kChild | SBS_HORZ | WS_TABSTOP;

// The value texts are placeholders until the window opens.
// clang-format off
constexpr DLG_ITEM Items[] = {
    {"SCROLLBAR", "", IDC_PIT_COARSE, 10, 10, 56, 8, kBar},
    {"STATIC", "-48", IDC_PIT_COARSE_TEXT, 74, 10, 16, 8, kRight},
    {"STATIC", "Coarse Pitch", -1, 10, 20, 43, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_FINE, 10, 36, 56, 8, kBar},
    {"STATIC", "-50", IDC_PIT_FINE_TEXT, 74, 36, 16, 8, kRight},
    {"STATIC", "Fine Pitch", -1, 10, 46, 32, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_RANDOM, 10, 62, 56, 8, kBar},
    {"STATIC", "1200", IDC_PIT_RANDOM_TEXT, 74, 62, 16, 8, kRight},
    {"STATIC", "Random Pitch", -1, 10, 72, 46, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_ENV_DEPTH, 10, 88, 56, 8, kBar},
    {"STATIC", "-12", IDC_PIT_ENV_DEPTH_TEXT, 74, 88, 16, 8, kRight},
    {"STATIC", "Envelope Depth", -1, 10, 98, 51, 8, kLabel},

    {"BUTTON", "Key Follow", -1, 104, 4, 156, 42, kGroupBox},
    {"STATIC", "Pitch", -1, 116, 18, 18, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_KEY_FOLLOW, 176, 18, 56, 8, kBar},
    {"STATIC", "-100", IDC_PIT_KEY_FOLLOW_TEXT, 236, 18, 16, 8, kRight},
    {"STATIC", "Envelope Time", -1, 116, 32, 48, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_TIME_KF, 176, 32, 56, 8, kBar},
    {"STATIC", "-100", IDC_PIT_TIME_KF_TEXT, 236, 32, 16, 8, kRight},

    {"BUTTON", "Velocity  Sensitivity", -1, 104, 50, 156, 56, kGroupBox},
    {"STATIC", "Level", -1, 116, 64, 18, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_VEL_SENS, 176, 64, 56, 8, kBar},
    {"STATIC", "-63", IDC_PIT_VEL_SENS_TEXT, 236, 64, 16, 8, kRight},
    {"STATIC", "T1 / On", -1, 116, 78, 24, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_VEL_T1, 176, 78, 56, 8, kBar},
    {"STATIC", "-100", IDC_PIT_VEL_T1_TEXT, 236, 78, 16, 8, kRight},
    {"STATIC", "T4 / Off", -1, 116, 92, 24, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_VEL_T4, 176, 92, 56, 8, kBar},
    {"STATIC", "-100", IDC_PIT_VEL_T4_TEXT, 236, 92, 16, 8, kRight},

    {"BUTTON", "Envelope", -1, 4, 110, 272, 66, kGroupBox},
    {"STATIC", "Time", -1, 10, 130, 17, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_T1, 34, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_PIT_T1_TEXT, 44, 122, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_PIT_T2, 94, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_PIT_T2_TEXT, 104, 122, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_PIT_T3, 154, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_PIT_T3_TEXT, 164, 122, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_PIT_T4, 214, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_PIT_T4_TEXT, 224, 122, 14, 8, kRight},
    {"STATIC", "Level", -1, 10, 150, 18, 8, kLabel},
    {"SCROLLBAR", "", IDC_PIT_L1, 34, 150, 56, 8, kBar},
    {"STATIC", "-63", IDC_PIT_L1_TEXT, 44, 142, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_PIT_L2, 94, 150, 56, 8, kBar},
    {"STATIC", "-63", IDC_PIT_L2_TEXT, 104, 142, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_PIT_L3, 154, 150, 56, 8, kBar},
    {"STATIC", "-63", IDC_PIT_L3_TEXT, 164, 142, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_PIT_L4, 214, 150, 56, 8, kBar},
    {"STATIC", "-63", IDC_PIT_L4_TEXT, 224, 142, 14, 8, kRight},
    {"STATIC", "Attack", -1, 34, 163, 56, 8, kCentre},
    {"STATIC", "Decay  1", -1, 94, 162, 56, 8, kCentre},
    {"STATIC", "Decay  2", -1, 154, 162, 56, 8, kCentre},
    {"STATIC", "Release", -1, 214, 162, 56, 8, kCentre},
    // Below the editor's own area: its envelope drawn, and the test note.
    {"EnvPicture", "PITCH", IDC_ENV_PICTURE, 4, 182, 222, 60, kChild | WS_BORDER},
    {"BUTTON", "Play", IDC_PLAY, 232, 206, 40, 14, kChild | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
};
// clang-format on

static_assert(template_gives(Items, Pit_ids), "the template gives the IDs of its list");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvpit_template = {
    "JVPIT", "", 20, 20, 280, 246, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 7, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
