// jvtvf.cpp — dialog template "JVTVF", the TVF editor window.
#include "editors/jvtvf.h"
#include "editors/comfort.h"

namespace {

// Describes the TVF editor as a table of controls and the template that carries its size, font and
// item count. Two separate radio sets choose the filter mode and the resonance type; the rest is
// bars, with even ids 100 to 132, and their value texts, each one id higher. Envelope time and
// level alternate stage by stage, and here the fourth stage has a level bar too, 132, which the
// TVA editor lacks.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A frame neither owns nor clips what it surrounds, so the fit is kept by hand: the Cutoff bars
// end at 210 + 56 = 266, just inside the frame's edge at 164 + 106 = 270.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// WS_GROUP keeps the two sets apart. OFF opens the first and the "Depth" text closes it; Soft
// opens the second and value text 109 closes it. Moving a row across one of these marks would
// change which buttons clear each other.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// "Time Key" and "Follow" are two texts making one caption: the first starts at 32 and is 8 high,
// so the second follows at 40.
constexpr DWORD kLabel = kChild | SS_LEFT;
// A short value such as "5" ends at the same edge as "-63" does. For the bar at 102 that edge is
// 112 + 20 = 132, close to the bar's middle at 130.
constexpr DWORD kRight = kChild | SS_RIGHT;
// Stage names share x and width with the bars above them, so a column that moves needs its name
// moved by the same amount.
constexpr DWORD kCentre = kChild | SS_CENTER;
// A new bar needs a free even id with the next odd one free for its text.
constexpr DWORD kBar = kChild | SBS_HORZ | WS_TABSTOP;

// The value texts are placeholders until the window opens.
// clang-format off
const DLG_ITEM Items[] = {
    {"BUTTON", "Mode", -1, 10, 4, 54, 48, kGroupBox},
    {"BUTTON", "OFF", IDC_TVF_OFF, 18, 18, 40, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Lo Pass", IDC_TVF_LOPASS, 18, 28, 40, 10, kRadio},
    {"BUTTON", "Hi Pass", IDC_TVF_HIPASS, 18, 38, 40, 10, kRadio},

    {"STATIC", "Depth", -1, 70, 18, 24, 8, kLabel | WS_GROUP},
    {"STATIC", "-63", 101, 112, 10, 20, 8, kRight},
    {"SCROLLBAR", "", 100, 102, 18, 56, 8, kBar},
    {"STATIC", "Time Key", -1, 70, 32, 30, 8, kLabel},
    {"STATIC", "Follow", -1, 70, 40, 24, 8, kLabel},
    {"STATIC", "-100", 103, 112, 30, 20, 8, kRight},
    {"SCROLLBAR", "", 102, 102, 38, 56, 8, kBar},

    {"BUTTON", "Cutoff", -1, 164, 4, 106, 48, kGroupBox},
    {"STATIC", "Frequency", -1, 170, 18, 38, 8, kLabel},
    {"STATIC", "127", 105, 220, 10, 20, 8, kRight},
    {"SCROLLBAR", "", 104, 210, 18, 56, 8, kBar},
    {"STATIC", "Key Follow", -1, 170, 38, 38, 8, kLabel},
    {"STATIC", "-100", 107, 218, 30, 20, 8, kRight},
    {"SCROLLBAR", "", 106, 210, 38, 56, 8, kBar},

    {"BUTTON", "Resonance", -1, 10, 56, 70, 50, kGroupBox},
    {"BUTTON", "Soft", IDC_TVF_SOFT, 16, 68, 28, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Hard", IDC_TVF_HARD, 46, 68, 28, 10, kRadio},
    {"STATIC", "127", 109, 26, 80, 20, 8, kRight | WS_GROUP},
    {"SCROLLBAR", "", 108, 16, 88, 56, 8, kBar},
    {"STATIC", "Depth", -1, 34, 96, 22, 8, kLabel},

    {"BUTTON", "Velocity  Sensitivity", -1, 88, 56, 182, 50, kGroupBox},
    {"STATIC", "Curve", -1, 92, 74, 20, 8, kLabel},
    {"STATIC", "7", 111, 124, 66, 20, 8, kRight},
    {"SCROLLBAR", "", 110, 114, 74, 56, 8, kBar},
    {"STATIC", "Level", -1, 92, 94, 20, 8, kLabel},
    {"STATIC", "-63", 113, 122, 86, 20, 8, kRight},
    {"SCROLLBAR", "", 112, 114, 94, 56, 8, kBar},
    {"STATIC", "T1 / On", -1, 184, 74, 24, 8, kLabel},
    {"STATIC", "-100", 115, 216, 66, 20, 8, kRight},
    {"SCROLLBAR", "", 114, 210, 74, 56, 8, kBar},
    {"STATIC", "T4 / Off", -1, 184, 94, 26, 8, kLabel},
    {"STATIC", "-100", 117, 216, 86, 20, 8, kRight},
    {"SCROLLBAR", "", 116, 210, 94, 56, 8, kBar},

    {"BUTTON", "Envelope", -1, 4, 110, 272, 66, kGroupBox},
    {"STATIC", "Time", -1, 10, 130, 17, 8, kLabel},
    {"STATIC", "Level", -1, 10, 150, 18, 8, kLabel},
    {"STATIC", "127", 119, 44, 122, 20, 8, kRight},
    {"SCROLLBAR", "", 118, 34, 130, 56, 8, kBar},
    {"STATIC", "127", 121, 44, 142, 20, 8, kRight},
    {"SCROLLBAR", "", 120, 34, 150, 56, 8, kBar},
    {"STATIC", "127", 123, 104, 122, 20, 8, kRight},
    {"SCROLLBAR", "", 122, 94, 130, 56, 8, kBar},
    {"STATIC", "127", 125, 104, 142, 20, 8, kRight},
    {"SCROLLBAR", "", 124, 94, 150, 56, 8, kBar},
    {"STATIC", "127", 127, 164, 122, 20, 8, kRight},
    {"SCROLLBAR", "", 126, 154, 130, 56, 8, kBar},
    {"STATIC", "127", 129, 164, 142, 20, 8, kRight},
    {"SCROLLBAR", "", 128, 154, 150, 56, 8, kBar},
    {"STATIC", "127", 131, 224, 122, 20, 8, kRight},
    {"SCROLLBAR", "", 130, 214, 130, 56, 8, kBar},
    {"STATIC", "127", 133, 224, 142, 20, 8, kRight},
    {"SCROLLBAR", "", 132, 214, 150, 56, 8, kBar},
    {"STATIC", "Attack", -1, 34, 163, 56, 8, kCentre},
    {"STATIC", "Decay  1", -1, 94, 162, 56, 8, kCentre},
    {"STATIC", "Decay  2", -1, 154, 162, 56, 8, kCentre},
    {"STATIC", "Release", -1, 214, 162, 56, 8, kCentre},
    // Below the editor's own area: its envelope drawn, and the test note.
    {"EnvPicture", "TVF", IDC_ENV_PICTURE, 4, 182, 222, 60, kChild | WS_BORDER},
    {"BUTTON", "Play", IDC_PLAY, 232, 206, 40, 14, kChild | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
};
// clang-format on

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvtvf_template = {
    "JVTVF", "", 20, 20, 280, 246, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 7, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
