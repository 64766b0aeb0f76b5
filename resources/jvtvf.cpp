// jvtvf.cpp — dialog template "JVTVF", the TVF editor window.
#include "resources/comfortids.h"
#include "resources/resources.h"
#include "resources/tvfids.h"

namespace {

// Describes the TVF editor window as one constant table of controls plus the template record that
// points at it. Rows are placed by hand in dialog units, which scale with the template's 7 point
// Arial, so another font resizes the whole layout. The table order matters as well: it gives the
// Tab order and separates the two sets of radio buttons. The names here are private to the file,
// which lets the other dialog files reuse them, and only Jvtvf_template is used outside, by the
// directory in resources.cpp.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The frame neither owns nor clips what is drawn inside it, so its size must be kept in step by
// hand. Mode ends at y 52, and its last radio, Hi Pass, ends at 38 + 10 = 48.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// Two independent choices share this style. OFF and Soft each open a group with WS_GROUP; the
// Depth label closes the first and the resonance value text closes the second. Drop the flag on
// the Depth label and the first group no longer ends there.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// A caption too long for its column is split into two rows, as with Time Key at y 32 and Follow at
// y 40, both beside the bar at y 38.
constexpr DWORD kLabel = kChild | SS_LEFT;
// Value texts sit 8 units above their bar, exactly their own height: the cutoff text at y 10 ends
// where its bar begins, at y 18. Moving a bar means moving its text as well.
constexpr DWORD kRight = kChild | SS_RIGHT;
// Used just for the four stage captions, which repeat the x and width of the bars above them.
constexpr DWORD kCentre = kChild | SS_CENTER;
// Envelope bars are 56 wide on a step of 60, at x 34, 94, 154 and 214, which leaves a gap of 4.
// The last ends at 270, inside the frame's right edge at 276. Unlike the TVA window, the fourth
// column has a level bar too.
constexpr DWORD kBar = kChild | SBS_HORZ | WS_TABSTOP;

// The value texts are placeholders until the window opens.
// clang-format off
constexpr DLG_ITEM Items[] = {
    {"BUTTON", "Mode", -1, 10, 4, 54, 48, kGroupBox},
    {"BUTTON", "OFF", IDC_TVF_OFF, 18, 18, 40, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Lo Pass", IDC_TVF_LOPASS, 18, 28, 40, 10, kRadio},
    {"BUTTON", "Hi Pass", IDC_TVF_HIPASS, 18, 38, 40, 10, kRadio},

    {"STATIC", "Depth", -1, 70, 18, 24, 8, kLabel | WS_GROUP},
    {"STATIC", "-63", IDC_TVF_ENV_DEPTH_TEXT, 112, 10, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_ENV_DEPTH, 102, 18, 56, 8, kBar},
    {"STATIC", "Time Key", -1, 70, 32, 30, 8, kLabel},
    {"STATIC", "Follow", -1, 70, 40, 24, 8, kLabel},
    {"STATIC", "-100", IDC_TVF_TIME_KF_TEXT, 112, 30, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_TIME_KF, 102, 38, 56, 8, kBar},

    {"BUTTON", "Cutoff", -1, 164, 4, 106, 48, kGroupBox},
    {"STATIC", "Frequency", -1, 170, 18, 38, 8, kLabel},
    {"STATIC", "127", IDC_TVF_CUTOFF_TEXT, 220, 10, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_CUTOFF, 210, 18, 56, 8, kBar},
    {"STATIC", "Key Follow", -1, 170, 38, 38, 8, kLabel},
    {"STATIC", "-100", IDC_TVF_CUTOFF_KF_TEXT, 218, 30, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_CUTOFF_KF, 210, 38, 56, 8, kBar},

    {"BUTTON", "Resonance", -1, 10, 56, 70, 50, kGroupBox},
    {"BUTTON", "Soft", IDC_TVF_SOFT, 16, 68, 28, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Hard", IDC_TVF_HARD, 46, 68, 28, 10, kRadio},
    {"STATIC", "127", IDC_TVF_RESONANCE_TEXT, 26, 80, 20, 8, kRight | WS_GROUP},
    {"SCROLLBAR", "", IDC_TVF_RESONANCE, 16, 88, 56, 8, kBar},
    {"STATIC", "Depth", -1, 34, 96, 22, 8, kLabel},

    {"BUTTON", "Velocity  Sensitivity", -1, 88, 56, 182, 50, kGroupBox},
    {"STATIC", "Curve", -1, 92, 74, 20, 8, kLabel},
    {"STATIC", "7", IDC_TVF_VEL_CURVE_TEXT, 124, 66, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_VEL_CURVE, 114, 74, 56, 8, kBar},
    {"STATIC", "Level", -1, 92, 94, 20, 8, kLabel},
    {"STATIC", "-63", IDC_TVF_VEL_SENS_TEXT, 122, 86, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_VEL_SENS, 114, 94, 56, 8, kBar},
    {"STATIC", "T1 / On", -1, 184, 74, 24, 8, kLabel},
    {"STATIC", "-100", IDC_TVF_VEL_T1_TEXT, 216, 66, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_VEL_T1, 210, 74, 56, 8, kBar},
    {"STATIC", "T4 / Off", -1, 184, 94, 26, 8, kLabel},
    {"STATIC", "-100", IDC_TVF_VEL_T4_TEXT, 216, 86, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_VEL_T4, 210, 94, 56, 8, kBar},

    {"BUTTON", "Envelope", -1, 4, 110, 272, 66, kGroupBox},
    {"STATIC", "Time", -1, 10, 130, 17, 8, kLabel},
    {"STATIC", "Level", -1, 10, 150, 18, 8, kLabel},
    {"STATIC", "127", IDC_TVF_T1_TEXT, 44, 122, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_T1, 34, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_TVF_L1_TEXT, 44, 142, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_L1, 34, 150, 56, 8, kBar},
    {"STATIC", "127", IDC_TVF_T2_TEXT, 104, 122, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_T2, 94, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_TVF_L2_TEXT, 104, 142, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_L2, 94, 150, 56, 8, kBar},
    {"STATIC", "127", IDC_TVF_T3_TEXT, 164, 122, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_T3, 154, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_TVF_L3_TEXT, 164, 142, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_L3, 154, 150, 56, 8, kBar},
    {"STATIC", "127", IDC_TVF_T4_TEXT, 224, 122, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_T4, 214, 130, 56, 8, kBar},
    {"STATIC", "127", IDC_TVF_L4_TEXT, 224, 142, 20, 8, kRight},
    {"SCROLLBAR", "", IDC_TVF_L4, 214, 150, 56, 8, kBar},
    {"STATIC", "Attack", -1, 34, 163, 56, 8, kCentre},
    {"STATIC", "Decay  1", -1, 94, 162, 56, 8, kCentre},
    {"STATIC", "Decay  2", -1, 154, 162, 56, 8, kCentre},
    {"STATIC", "Release", -1, 214, 162, 56, 8, kCentre},
    // Below the editor's own area: its envelope drawn, and the test note.
    {"EnvPicture", "TVF", IDC_ENV_PICTURE, 4, 182, 222, 60, kChild | WS_BORDER},
    {"BUTTON", "Play", IDC_PLAY, 232, 206, 40, 14, kChild | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
};
// clang-format on

static_assert(template_gives(Items, Tvf_ids), "the template gives the IDs of its list");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvtvf_template = {
    "JVTVF", "", 20, 20, 280, 246, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 7, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
