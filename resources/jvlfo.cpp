// jvlfo.cpp — dialog template "JVLFO", the LFO editor window.
#include "resources/comfortids.h"
#include "resources/lfoids.h"
#include "resources/resources.h"

namespace {

// Lays out the LFO editor as constant data: two equal halves, one for each LFO, and a Play button
// below them. A change to one half has to be repeated in the other 88 units lower, as with the
// rate bar at 22 and 110. The static_assert checks the rows against Lfo_ids while compiling. The
// caption is empty in the template. The font size is 7, and since dialog units are measured from
// the font, another size would rescale the whole window. Play has BS_NOTIFY, which makes a button
// report more than clicks, such as gaining and losing the focus.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Frames only; they do not decide which radio buttons belong together. The outer two reach from 2
// to 88 and from 90 to 176, which leaves the strip below 176 for Play at 182 to 196.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// Buttons exclude each other within a group, which starts at an item with WS_GROUP and ends before
// the next one. In each half the groups start at "TRI", "-100" and "In", and WS_GROUP on the fade
// time bar ends the last of them. Without these marks, choosing an offset would clear the
// waveform. The first button of a group has the plain ID, such as IDC_LFO1_WAVE, and the others
// have IDs of their own.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// Puts the text left of the circle. The offset buttons differ in x and width but share their right
// edge, 136 + 28 = 146 + 18 = 164, so the circles stand in one column. A button that is widened
// must move left by the same amount.
constexpr DWORD kRadioLeft = kRadio | BS_LEFTTEXT;
// Toggles itself when clicked, so the window's code reads the new state and need not set it.
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kLabel = kChild | SS_LEFT;
// For the fade time and depth values: right alignment keeps the last digit in place as a number
// changes length, say from -63 to 5. The depth texts end at 258 + 12 = 270, just inside their
// frame's edge at 274.
constexpr DWORD kRight = kChild | SS_RIGHT;
// All the bars are 56 by 8 units. The depth bars end at 200 + 56 = 256, two units before their
// value texts, so a longer bar would run into them.
constexpr DWORD kBar = kChild | SBS_HORZ | WS_TABSTOP;

// LFO 2 repeats LFO 1's layout, shifted down by 88 dialog units.
// The value texts are placeholders until the window opens.
// clang-format off
constexpr DLG_ITEM Items[] = {
    {"BUTTON", " LFO  1 ", -1, 2, 2, 276, 86, kGroupBox},
    {"STATIC", "100", IDC_LFO1_RATE_TEXT, 24, 14, 14, 8, kLabel},
    {"SCROLLBAR", "", IDC_LFO1_RATE, 12, 22, 56, 8, kBar},
    {"STATIC", "Rate", -1, 30, 30, 16, 8, kLabel},
    {"STATIC", "Key-Off", IDC_LFO1_DELAY_TEXT, 24, 42, 28, 8, kLabel},
    {"SCROLLBAR", "", IDC_LFO1_DELAY, 12, 50, 56, 8, kBar},
    {"STATIC", "Delay", -1, 30, 58, 20, 8, kLabel},
    {"BUTTON", "Synchro", IDC_LFO1_SYNC, 18, 70, 42, 10, kCheck},
    {"BUTTON", "Waveform", -1, 78, 8, 46, 74, kGroupBox},
    {"BUTTON", "TRI", IDC_LFO1_WAVE, 86, 18, 26, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "SIN", IDC_LFO1_SIN, 86, 28, 26, 10, kRadio},
    {"BUTTON", "SAW", IDC_LFO1_SAW, 86, 38, 30, 10, kRadio},
    {"BUTTON", "SQR", IDC_LFO1_SQR, 86, 48, 28, 10, kRadio},
    {"BUTTON", "RND1", IDC_LFO1_RND1, 86, 58, 30, 10, kRadio},
    {"BUTTON", "RND2", IDC_LFO1_RND2, 86, 68, 32, 10, kRadio},
    {"BUTTON", "Offset", -1, 132, 8, 36, 64, kGroupBox},
    {"BUTTON", "-100", IDC_LFO1_OFFSET, 136, 18, 28, 10, kRadioLeft | WS_GROUP},
    {"BUTTON", "-50", IDC_LFO1_OFFSET_M50, 140, 28, 24, 10, kRadioLeft},
    {"BUTTON", "0", IDC_LFO1_OFFSET_0, 146, 38, 18, 10, kRadioLeft},
    {"BUTTON", "50", IDC_LFO1_OFFSET_50, 142, 48, 22, 10, kRadioLeft},
    {"BUTTON", "100", IDC_LFO1_OFFSET_100, 140, 58, 24, 10, kRadioLeft},
    {"BUTTON", "Fade", -1, 176, 8, 98, 32, kGroupBox},
    {"BUTTON", "In", IDC_LFO1_FADE, 182, 18, 20, 10, kRadio | WS_GROUP},
    {"BUTTON", "Out", IDC_LFO1_FADE_OUT, 182, 28, 24, 10, kRadio},
    {"STATIC", "100", IDC_LFO1_FADE_TIME_TEXT, 220, 14, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_LFO1_FADE_TIME, 210, 22, 56, 8, kBar | WS_GROUP},
    {"STATIC", "Time", -1, 228, 30, 18, 8, kLabel},
    {"BUTTON", "Depth", -1, 176, 42, 98, 42, kGroupBox},
    {"STATIC", "Pitch", -1, 180, 52, 18, 8, kLabel},
    {"STATIC", "TVA", -1, 180, 62, 14, 8, kLabel},
    {"STATIC", "TVF", -1, 180, 72, 14, 8, kLabel},
    {"SCROLLBAR", "", IDC_LFO1_PITCH_DEPTH, 200, 52, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_LFO1_TVA_DEPTH, 200, 62, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_LFO1_TVF_DEPTH, 200, 72, 56, 8, kBar},
    {"STATIC", "-63", IDC_LFO1_PITCH_DEPTH_TEXT, 258, 52, 12, 8, kRight},
    {"STATIC", "-63", IDC_LFO1_TVA_DEPTH_TEXT, 258, 62, 12, 8, kRight},
    {"STATIC", "-63", IDC_LFO1_TVF_DEPTH_TEXT, 258, 72, 12, 8, kRight},

    {"BUTTON", " LFO  2 ", -1, 2, 90, 276, 86, kGroupBox},
    {"STATIC", "100", IDC_LFO2_RATE_TEXT, 24, 102, 14, 8, kLabel},
    {"SCROLLBAR", "", IDC_LFO2_RATE, 12, 110, 56, 8, kBar},
    {"STATIC", "Rate", -1, 30, 118, 16, 8, kLabel},
    {"STATIC", "Key-Off", IDC_LFO2_DELAY_TEXT, 24, 130, 28, 8, kLabel},
    {"SCROLLBAR", "", IDC_LFO2_DELAY, 12, 138, 56, 8, kBar},
    {"STATIC", "Delay", -1, 30, 146, 20, 8, kLabel},
    {"BUTTON", "Synchro", IDC_LFO2_SYNC, 18, 158, 42, 10, kCheck},
    {"BUTTON", "Waveform", -1, 78, 96, 46, 74, kGroupBox},
    {"BUTTON", "TRI", IDC_LFO2_WAVE, 86, 106, 26, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "SIN", IDC_LFO2_SIN, 86, 116, 26, 10, kRadio},
    {"BUTTON", "SAW", IDC_LFO2_SAW, 86, 126, 30, 10, kRadio},
    {"BUTTON", "SQR", IDC_LFO2_SQR, 86, 136, 28, 10, kRadio},
    {"BUTTON", "RND1", IDC_LFO2_RND1, 86, 146, 30, 10, kRadio},
    {"BUTTON", "RND2", IDC_LFO2_RND2, 86, 156, 32, 10, kRadio},
    {"BUTTON", "Offset", -1, 132, 96, 36, 64, kGroupBox},
    {"BUTTON", "-100", IDC_LFO2_OFFSET, 136, 106, 28, 10, kRadioLeft | WS_GROUP},
    {"BUTTON", "-50", IDC_LFO2_OFFSET_M50, 140, 116, 24, 10, kRadioLeft},
    {"BUTTON", "0", IDC_LFO2_OFFSET_0, 146, 126, 18, 10, kRadioLeft},
    {"BUTTON", "50", IDC_LFO2_OFFSET_50, 142, 136, 22, 10, kRadioLeft},
    {"BUTTON", "100", IDC_LFO2_OFFSET_100, 140, 146, 24, 10, kRadioLeft},
    {"BUTTON", "Fade", -1, 176, 96, 98, 32, kGroupBox},
    {"BUTTON", "In", IDC_LFO2_FADE, 182, 106, 20, 10, kRadio | WS_GROUP},
    {"BUTTON", "Out", IDC_LFO2_FADE_OUT, 182, 116, 24, 10, kRadio},
    {"STATIC", "100", IDC_LFO2_FADE_TIME_TEXT, 220, 102, 14, 8, kRight},
    {"SCROLLBAR", "", IDC_LFO2_FADE_TIME, 210, 110, 56, 8, kBar | WS_GROUP},
    {"STATIC", "Time", -1, 228, 118, 18, 8, kLabel},
    {"BUTTON", "Depth", -1, 176, 130, 98, 42, kGroupBox},
    {"STATIC", "Pitch", -1, 180, 140, 18, 8, kLabel},
    {"STATIC", "TVA", -1, 180, 150, 14, 8, kLabel},
    {"STATIC", "TVF", -1, 180, 160, 14, 8, kLabel},
    {"SCROLLBAR", "", IDC_LFO2_PITCH_DEPTH, 200, 140, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_LFO2_TVA_DEPTH, 200, 150, 56, 8, kBar},
    {"SCROLLBAR", "", IDC_LFO2_TVF_DEPTH, 200, 160, 56, 8, kBar},
    {"STATIC", "-63", IDC_LFO2_PITCH_DEPTH_TEXT, 258, 140, 12, 8, kRight},
    {"STATIC", "-63", IDC_LFO2_TVA_DEPTH_TEXT, 258, 150, 12, 8, kRight},
    {"STATIC", "-63", IDC_LFO2_TVF_DEPTH_TEXT, 258, 160, 12, 8, kRight},
    // Below the editor's own area: the test note.
    {"BUTTON", "Play", IDC_PLAY, 232, 182, 40, 14, kChild | BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP},
};
// clang-format on

static_assert(template_gives(Items, Lfo_ids), "the template gives the IDs of its list");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvlfo_template = {
    "JVLFO", "", 20, 20, 280, 200, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 7, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
