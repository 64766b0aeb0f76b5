// jvconfig.cpp — dialog template "JVCONFIG", the configuration dialog.
#include "resources/configids.h"
#include "resources/resources.h"

namespace {

// Lays out the configuration dialog as constant data: the instrument type, MIDI THRU and Detect,
// two rows that pair a button with a file name, and the closing buttons. Items with the ID -1 are
// fixed text and frames; the others are reached through the IDs in configids.h.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Only a drawn frame: it does not group the radio buttons, WS_GROUP does that. The type frame
// spans 10 to 36 in height, around the buttons at 22 to 32.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// Carries no WS_TABSTOP, since the first button of the row adds it together with WS_GROUP. The
// group runs from there to the next WS_GROUP, on the THRU box, and choosing one type clears the
// others in it.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kCentre = kChild | SS_CENTER;

// clang-format off
const DLG_ITEM Items[] = {
    {"BUTTON", "Synthesizer Type", -1, 24, 10, 212, 26, kGroupBox},
    {"BUTTON", "JV-80", IDC_CFG_JV80, 38, 22, 32, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "JV-880", IDC_CFG_JV880, 84, 22, 36, 10, kRadio},
    {"BUTTON", "JV-90", IDC_CFG_JV90, 136, 22, 32, 10, kRadio},
    {"BUTTON", "JV-1000", IDC_CFG_JV1000, 182, 22, 40, 10, kRadio},
    {"BUTTON", "Enable MIDI THRU", IDC_CFG_THRU, 90, 42, 78, 10, kCheck | WS_GROUP},
    {"BUTTON", "Detect", IDC_CFG_DETECT, 186, 40, 50, 14, kButton},
    {"STATIC", "Select files containing the waveform names for ", -1, 28, 60, 204, 8, kCentre},
    {"STATIC", "Expansion board or PCM card installed in your JV.", -1, 28, 68, 204, 8, kCentre},
    {"STATIC", "Current Selections:", -1, 80, 79, 70, 8, kLabel},
    {"BUTTON", "Expansion Board", IDC_CFG_EXPBOARD, 4, 89, 70, 14, kButton | WS_GROUP},
    {"STATIC", "None", IDC_CFG_EXPNAME, 80, 93, 176, 8, kLabel},
    {"BUTTON", "PCM  Card", IDC_CFG_PCMCARD, 4, 109, 70, 14, kButton},
    {"STATIC", "None", IDC_CFG_PCMNAME, 80, 113, 176, 8, kLabel},
    {"BUTTON", "OK", IDOK, 34, 133, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"BUTTON", "Cancel", IDCANCEL, 80, 133, 40, 14, kButton},
    {"BUTTON", "Update Configuration File", IDC_CFG_UPDATE, 126, 133, 100, 14, kButton},
};
// clang-format on

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvconfig_template = {
    "JVCONFIG", "JV  Configuration  Options", 156, 56, 260, 154,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
