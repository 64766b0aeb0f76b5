// jvcopy.cpp — dialog template "JVCOPY", which tone the mixer copies over which.
#include "resources/comfortids.h"
#include "resources/resources.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kLabel = kChild | SS_LEFT;

// Tone t's button in the "Copy tone" row is IDC_COPY_FROM * 10 + t, in the "over
// tone" row IDC_COPY_TO * 10 + t.
// clang-format off
constexpr DLG_ITEM tone_button(int row_id, int y, int t)
{
    constexpr const char* kTones[4] = {"1", "2", "3", "4"};
    return {"BUTTON", kTones[t - 1], row_id * 10 + t, 50 + 24 * (t - 1), y, 20, 10,
            kRadio | (t == 1 ? DWORD(WS_GROUP | WS_TABSTOP) : DWORD(0))};
}

const DLG_ITEM Items[] = {
    {"STATIC", "Copy tone", -1, 6, 10, 42, 8, kLabel},
    tone_button(IDC_COPY_FROM, 9, 1), tone_button(IDC_COPY_FROM, 9, 2),
    tone_button(IDC_COPY_FROM, 9, 3), tone_button(IDC_COPY_FROM, 9, 4),
    {"STATIC", "over tone", -1, 6, 26, 42, 8, kLabel},
    tone_button(IDC_COPY_TO, 25, 1), tone_button(IDC_COPY_TO, 25, 2),
    tone_button(IDC_COPY_TO, 25, 3), tone_button(IDC_COPY_TO, 25, 4),
    {"BUTTON", "OK", IDOK, 30, 44, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Cancel", IDCANCEL, 80, 44, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
};
// clang-format on

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvcopy_template = {
    "JVCOPY", "Copy Tone", 60, 60, 150, 64,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
