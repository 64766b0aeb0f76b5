// jvwave.cpp — dialog template "JVWAVE", the Waveform selector window.
#include "resources/comfortids.h"
#include "resources/resources.h"
#include "resources/waveids.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;

// The list is unsorted: its index is the wave number.
// clang-format off
constexpr DLG_ITEM Items[] = {
    {"BUTTON", "Wave Group", -1, 20, 8, 90, 68, kChild | BS_GROUPBOX},
    {"BUTTON", "Internal", IDC_WAVE_INTERNAL, 28, 24, 37, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Expansion Board", IDC_WAVE_EXPANSION, 28, 40, 67, 10, kRadio},
    {"BUTTON", "PCM Card", IDC_WAVE_PCM, 28, 56, 44, 10, kRadio},
    {"STATIC", "Waveform", -1, 166, 6, 36, 8, kChild | SS_LEFT | WS_GROUP},
    {"COMBOBOX", "", IDC_WAVE_LIST, 130, 14, 128, 160,
     kChild | CBS_SIMPLE | WS_VSCROLL | WS_TABSTOP},
    // Below the editor's own area: the test note.
    {"BUTTON", "Play", IDC_PLAY, 232, 182, 40, 14, kChild | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
};
// clang-format on

}  // namespace

static_assert(template_gives(Items, Wave_ids), "the template gives the IDs of its list");

// clang-format off
constinit const DLG_TEMPLATE Jvwave_template = {
    "JVWAVE", "Waveform Selector", 20, 20, 280, 200,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 7, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
