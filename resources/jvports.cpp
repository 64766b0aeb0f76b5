// jvports.cpp — dialog template "MIDIPORTS", the MIDI Ports dialog.
#include "resources/portsids.h"
#include "resources/resources.h"

namespace {

// Lays out the port chooser: a single-choice output list, a multiple-choice input list, a radio
// pair for the MIDI system, and the OK, Cancel and Rescan buttons.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The input list adds LBS_MULTIPLESEL, which toggles entries one by one but sets no limit itself;
// the eight is stated just in the label.
constexpr DWORD kList =
    kChild | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// The first radio button adds WS_GROUP and WS_TABSTOP in the table, and the WS_GROUP on OK closes
// the pair.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kLabel = kChild | SS_LEFT;

// clang-format off
const DLG_ITEM Items[] = {
    {"STATIC", "Output port (choose one):", -1, 8, 6, 180, 8, kLabel},
    {"LISTBOX", "", IDC_PORTS_OUT, 8, 16, 244, 50, kList},
    {"STATIC", "Input ports (choose up to eight):", -1, 8, 72, 180, 8, kLabel},
    {"LISTBOX", "", IDC_PORTS_IN, 8, 82, 244, 50, kList | LBS_MULTIPLESEL},
    {"STATIC", "MIDI system:", -1, 8, 140, 50, 8, kLabel},
    {"BUTTON", "ALSA sequencer", IDC_PORTS_ALSA, 60, 139, 70, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "JACK", IDC_PORTS_JACK, 134, 139, 40, 10, kRadio},
    {"BUTTON", "OK", IDOK, 8, 156, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {"BUTTON", "Cancel", IDCANCEL, 64, 156, 50, 14, kButton},
    {"BUTTON", "Rescan", IDC_PORTS_RESCAN, 202, 156, 50, 14, kButton},
};

}  // namespace

constinit const DLG_TEMPLATE Midiports_template = {
    "MIDIPORTS", PORTS_CAPTION, 60, 40, 260, 178,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
