// jvtva.cpp — dialog template "JVTVA", the TVA editor window.
#include "resources/comfortids.h"
#include "resources/resources.h"
#include "resources/tvaids.h"

namespace {

// Lays out the TVA editor as a constant table of controls and wraps it in the template that
// resources.cpp copies into its directory. The styles here combine into the rows of Items, whose
// order also sets the Tab order and the bounds of the radio group. The static_assert stops the
// build when template_gives rejects the table against Tva_ids, so an ID change may have to be made
// in both. The row count comes from sizeof, and constinit has the template complete before the
// directory's copy is made at startup.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Only a frame: the controls inside it are siblings placed in the dialog's own coordinates, so
// moving a frame means moving its rows too. Mode covers x 16 to 72 and y 18 to 68, which holds
// Normal at x 22 to 68.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// A click clears the other radios of the same group. The group starts at Normal, which adds
// WS_GROUP, and ends before the next row with that flag, the Key Off text.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// Captions that stay fixed take ID -1; the Key Off text has a real ID, so it can be changed at run
// time.
constexpr DWORD kLabel = kChild | SS_LEFT;
// Keeps the last digit of a value in place as its length changes: the T1 text ends at x 64 for 7
// and for 127 alike.
constexpr DWORD kRight = kChild | SS_RIGHT;
// Centres a caption under its envelope column: Decay 1 has the same x 94 and width 56 as the T2
// and L2 bars.
constexpr DWORD kCentre = kChild | SS_CENTER;
// WS_TABSTOP lets the Tab key reach each bar in table order, so the envelope goes T1, L1, T2, L2
// and not along one row.
constexpr DWORD kBar = kChild | SBS_HORZ | WS_TABSTOP;

// The value texts are placeholders until the window opens.
// clang-format off
constexpr DLG_ITEM Items[] = {
    {"BUTTON", "Tone Delay", -1, 10, 4, 68, 102, kGroupBox},
    {"BUTTON", "Mode", -1, 16, 18, 56, 50, kGroupBox},
    {"BUTTON", "Normal", IDC_TVA_NORMAL, 22, 30, 46, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Hold", IDC_TVA_HOLD, 22, 42, 46, 10, kRadio},
    {"BUTTON", "Play-Mate", IDC_TVA_PLAYMATE, 22, 54, 46, 10, kRadio},
    {"STATIC", "Key Off", IDC_TVA_DELAY_TIME_TEXT, 28, 78, 36, 8, kLabel | WS_GROUP},
    {"SCROLLBAR", "", IDC_TVA_DELAY_TIME, 16, 86, 56, 8, kBar},
    {"STATIC", "Time", -1, 32, 94, 18, 8, kLabel},

    {"BUTTON", "Key Follow", -1, 102, 4, 154, 48, kGroupBox},
    {"STATIC", "Level", -1, 114, 18, 18, 8, kLabel},
    {"SCROLLBAR", "", IDC_TVA_LEVEL_KF, 170, 18, 56, 8, kBar},
    {"STATIC", "-100", IDC_TVA_LEVEL_KF_TEXT, 230, 18, 20, 8, kRight},
    {"STATIC", "Panning", -1, 114, 28, 28, 8, kLabel},
    {"SCROLLBAR", "", IDC_TVA_PAN_KF, 170, 28, 56, 8, kBar},
    {"STATIC", "-100", IDC_TVA_PAN_KF_TEXT, 230, 28, 20, 8, kRight},
    {"STATIC", "Envelope Time", -1, 114, 38, 48, 8, kLabel},
    {"SCROLLBAR", "", IDC_TVA_TIME_KF, 170, 38, 56, 8, kBar},
    {"STATIC", "-100", IDC_TVA_TIME_KF_TEXT, 230, 38, 20, 8, kRight},

    {"BUTTON", "Velocity  Sensitivity", -1, 88, 56, 182, 50, kGroupBox},
    {"STATIC", "Curve", -1, 92, 74, 20, 8, kLabel},
    {"STATIC", "7", IDC_TVA_VEL_CURVE_TEXT, 124, 66, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_VEL_CURVE, 114, 74, 56, 8, kBar},
    {"STATIC", "Level", -1, 92, 94, 20, 8, kLabel},
    {"STATIC", "-63", IDC_TVA_VEL_SENS_TEXT, 122, 86, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_VEL_SENS, 114, 94, 56, 8, kBar},
    {"STATIC", "T1 / On", -1, 184, 74, 24, 8, kLabel},
    {"STATIC", "-100", IDC_TVA_VEL_T1_TEXT, 216, 66, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_VEL_T1, 210, 74, 56, 8, kBar},
    {"STATIC", "T4 / Off", -1, 184, 94, 26, 8, kLabel},
    {"STATIC", "-100", IDC_TVA_VEL_T4_TEXT, 216, 86, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_VEL_T4, 210, 94, 56, 8, kBar},

    {"BUTTON", "Envelope", -1, 4, 110, 272, 66, kGroupBox},
    {"STATIC", "Time", -1, 10, 130, 17, 8, kLabel},
    {"STATIC", "Level", -1, 10, 150, 18, 8, kLabel},
    {"STATIC", "127", IDC_TVA_T1_TEXT, 44, 122, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_T1, 34, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_TVA_L1_TEXT, 44, 142, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_L1, 34, 150, 56, 8, kBar},
    {"STATIC", "127", IDC_TVA_T2_TEXT, 104, 122, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_T2, 94, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_TVA_L2_TEXT, 104, 142, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_L2, 94, 150, 56, 8, kBar},
    {"STATIC", "127", IDC_TVA_T3_TEXT, 164, 122, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_T3, 154, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_TVA_L3_TEXT, 164, 142, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_L3, 154, 150, 56, 8, kBar},
    {"STATIC", "127", IDC_TVA_T4_TEXT, 224, 122, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVA_T4, 214, 130, 56, 8, kBar},
    // No bar for a fourth level: the volume envelope finishes at zero anyway.
    {"STATIC", "< Always to 0 >", -1, 218, 150, 48, 8, kCentre},
    {"STATIC", "Attack", -1, 34, 163, 56, 8, kCentre},
    {"STATIC", "Decay  1", -1, 94, 162, 56, 8, kCentre},
    {"STATIC", "Decay  2", -1, 154, 162, 56, 8, kCentre},
    {"STATIC", "Release", -1, 214, 162, 56, 8, kCentre},
    // Below the editor's own area: its envelope drawn, and the test note.
    {"EnvPicture", "TVA", IDC_ENV_PICTURE, 4, 182, 222, 60, kChild | WS_BORDER},
    {"BUTTON", "Play", IDC_PLAY, 232, 206, 40, 14, kChild | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
};
// clang-format on

static_assert(template_gives(Items, Tva_ids), "the template gives the IDs of its list");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvtva_template = {
    "JVTVA", "", 20, 20, 280, 246, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 7, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
