// jvsystem.cpp — dialog template "JVsystem", the System window: MIDI settings
// on the left; the JV-80's keyboard or the JV-880's outputs and scale tunes on
// the right (the other model's group is hidden).
#include "resources/resources.h"
#include "resources/systemids.h"

namespace {

// Lays out the system settings with two alternative groups at the right. The Keyboard and JV-880
// frames have the same rectangle (140, 8, 132 by 214) and their controls overlap, so the window
// code has to hide one group for the model in use; the table marks both visible. For that reason
// every item in those groups, labels included, has an ID of its own. A compile-time check compares
// the table with the two ID lists, and Jvsystem_template then points at it.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Labels with an ID are tied to their control by name, such as IDC_SYS_TUNE_LABEL for
// IDC_SYS_TUNE; a radio pair's label takes the name of its first button. A control added to either
// right-hand group needs such a label ID too, or its text would stay on screen when the group is
// hidden. The two lines with IDC_SYS_MODE and IDC_SYS_STATUS start empty and span the full width
// of the groups.
constexpr DWORD kLabel = kChild | SS_LEFT;
// The value texts are empty until filled at run time. At the left a bar ends at 58 + 42 = 100 and
// its text covers 102 to 134, inside the frame that ends at 136. The scale tune rows trade a
// narrower label for a longer bar, which ends at 234, with the text from 236 to 268.
constexpr DWORD kRight = kChild | SS_RIGHT;
// Drawn as a border only: hiding a frame leaves the controls inside it visible, because they are
// children of the dialog and not of the frame. Switching models therefore means hiding the frame
// and its items one by one.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// The first button of a pair adds WS_GROUP and WS_TABSTOP in the table, and a group lasts until
// the next item with WS_GROUP. Labels and bars here don't carry it, so the Pedal 1 group runs on
// past its mode list and assign bar to the Pedal 2 "Standard" button. That works as long as no
// other radio button is put in between without its own WS_GROUP.
constexpr DWORD kRadio = kChild | BS_AUTORADIOBUTTON;
// Receive and transmit boxes alternate in the table, so Tab goes across a row and then down:
// Volume at x 8, Volume at x 70, then Control change 11 lower. Both columns use the same captions,
// so the headings above and the IDs are what tell them apart.
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
// A fixed choice without typing. The height is that of the opened list, which is why the scale
// tune part list has 110 against 60 for the pedal and C1 modes. The field is placed 2 above its
// label so that the two texts line up.
constexpr DWORD kList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The twelve scale tune bars are spaced 11 apart from C to B, at y = 71 + 11 * n: F# is n = 6, so
// 71 + 66 = 137, and B is n = 11, at 192. One set of bars serves whichever entry is chosen in
// IDC_SYS_SCALE_PART, so their positions have to be reloaded when that choice changes.
constexpr DWORD kBar = kChild | SBS_HORZ | WS_TABSTOP;
// Close uses IDCANCEL, the ID a dialog also sends for the Escape key, so both take the same path.
// Its right edge, 222 + 50 = 272, matches that of the right-hand frames.
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;

// clang-format off
constexpr DLG_ITEM Items[] = {
    {"BUTTON", "MIDI", -1, 4, 8, 132, 214, kGroupBox},
    {"STATIC", "Master tune", IDC_SYS_TUNE_LABEL, 8, 20, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_TUNE, 58, 20, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_TUNE_TEXT, 102, 20, 32, 8, kRight},
    {"STATIC", "Patch Rx ch.", IDC_SYS_RX_CH_LABEL, 8, 31, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_RX_CH, 58, 31, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_RX_CH_TEXT, 102, 31, 32, 8, kRight},
    {"STATIC", "Patch Tx ch.", IDC_SYS_TX_CH_LABEL, 8, 42, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_TX_CH, 58, 42, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_TX_CH_TEXT, 102, 42, 32, 8, kRight},
    {"STATIC", "Control ch.", IDC_SYS_CTRL_CH_LABEL, 8, 53, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_CTRL_CH, 58, 53, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_CTRL_CH_TEXT, 102, 53, 32, 8, kRight},
    {"BUTTON", "Reverb", IDC_SYS_REVERB, 8, 64, 56, 10, kCheck},
    {"BUTTON", "Chorus", IDC_SYS_CHORUS, 70, 64, 56, 10, kCheck},
    {"STATIC", "Receive", -1, 8, 79, 50, 8, kLabel},
    {"STATIC", "Transmit", IDC_SYS_TX_LABEL, 70, 79, 50, 8, kLabel},
    {"BUTTON", "Volume", IDC_SYS_RX_VOLUME, 8, 90, 62, 10, kCheck},
    {"BUTTON", "Volume", IDC_SYS_TX_VOLUME, 70, 90, 62, 10, kCheck},
    {"BUTTON", "Control change", IDC_SYS_RX_CONTROL_CHANGE, 8, 101, 62, 10, kCheck},
    {"BUTTON", "Control change", IDC_SYS_TX_CONTROL_CHANGE, 70, 101, 62, 10, kCheck},
    {"BUTTON", "Aftertouch", IDC_SYS_RX_AFTERTOUCH, 8, 112, 62, 10, kCheck},
    {"BUTTON", "Aftertouch", IDC_SYS_TX_AFTERTOUCH, 70, 112, 62, 10, kCheck},
    {"BUTTON", "Modulation", IDC_SYS_RX_MODULATION, 8, 123, 62, 10, kCheck},
    {"BUTTON", "Modulation", IDC_SYS_TX_MODULATION, 70, 123, 62, 10, kCheck},
    {"BUTTON", "Bend", IDC_SYS_RX_BEND, 8, 134, 62, 10, kCheck},
    {"BUTTON", "Bend", IDC_SYS_TX_BEND, 70, 134, 62, 10, kCheck},
    {"BUTTON", "Program change", IDC_SYS_RX_PROGRAM_CHANGE, 8, 145, 62, 10, kCheck},
    {"BUTTON", "Program change", IDC_SYS_TX_PROGRAM_CHANGE, 70, 145, 62, 10, kCheck},
    {"BUTTON", "Bank select", IDC_SYS_RX_BANK_SELECT, 8, 156, 62, 10, kCheck},
    {"BUTTON", "Bank select", IDC_SYS_TX_BANK_SELECT, 70, 156, 62, 10, kCheck},
    {"BUTTON", "Keyboard", IDC_SYS_KEYBOARD_BOX, 140, 8, 132, 214, kGroupBox},
    {"STATIC", "Key transpose", IDC_SYS_TRANSPOSE_LABEL, 144, 20, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_TRANSPOSE, 194, 20, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_TRANSPOSE_TEXT, 238, 20, 32, 8, kRight},
    {"BUTTON", "Transpose on", IDC_SYS_TRANSPOSE_ON, 144, 31, 80, 10, kCheck},
    {"BUTTON", "Standard", IDC_SYS_HOLD_STD, 190, 42, 38, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Reverse", IDC_SYS_HOLD_REV, 229, 42, 38, 10, kRadio},
    {"STATIC", "Hold pedal", IDC_SYS_HOLD_STD_LABEL, 144, 43, 46, 8, kLabel},
    {"BUTTON", "Standard", IDC_SYS_P1_STD, 190, 53, 38, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Reverse", IDC_SYS_P1_REV, 229, 53, 38, 10, kRadio},
    {"STATIC", "Pedal 1", IDC_SYS_P1_STD_LABEL, 144, 54, 46, 8, kLabel},
    {"STATIC", "Pedal 1 mode", IDC_SYS_P1_MODE_LABEL, 144, 66, 50, 8, kLabel},
    {"COMBOBOX", "", IDC_SYS_P1_MODE, 194, 64, 72, 60, kList},
    {"STATIC", "Pedal 1 assign", IDC_SYS_P1_ASSIGN_LABEL, 144, 78, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_P1_ASSIGN, 194, 78, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_P1_ASSIGN_TEXT, 238, 78, 32, 8, kRight},
    {"BUTTON", "Standard", IDC_SYS_P2_STD, 190, 89, 38, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Reverse", IDC_SYS_P2_REV, 229, 89, 38, 10, kRadio},
    {"STATIC", "Pedal 2", IDC_SYS_P2_STD_LABEL, 144, 90, 46, 8, kLabel},
    {"STATIC", "Pedal 2 mode", IDC_SYS_P2_MODE_LABEL, 144, 102, 50, 8, kLabel},
    {"COMBOBOX", "", IDC_SYS_P2_MODE, 194, 100, 72, 60, kList},
    {"STATIC", "Pedal 2 assign", IDC_SYS_P2_ASSIGN_LABEL, 144, 114, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_P2_ASSIGN, 194, 114, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_P2_ASSIGN_TEXT, 238, 114, 32, 8, kRight},
    {"STATIC", "C1 mode", IDC_SYS_C1_MODE_LABEL, 144, 127, 50, 8, kLabel},
    {"COMBOBOX", "", IDC_SYS_C1_MODE, 194, 125, 72, 60, kList},
    {"STATIC", "C1 assign", IDC_SYS_C1_ASSIGN_LABEL, 144, 139, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_C1_ASSIGN, 194, 139, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_C1_ASSIGN_TEXT, 238, 139, 32, 8, kRight},
    {"STATIC", "Aftertouch thr.", IDC_SYS_AT_THRESHOLD_LABEL, 144, 150, 50, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_AT_THRESHOLD, 194, 150, 42, 8, kBar},
    {"STATIC", "", IDC_SYS_AT_THRESHOLD_TEXT, 238, 150, 32, 8, kRight},
    {"BUTTON", "JV-880", IDC_SYS_JV880_BOX, 140, 8, 132, 214, kGroupBox},
    {"BUTTON", "2 outs", IDC_SYS_OUT2, 190, 20, 37, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "4 outs", IDC_SYS_OUT4, 228, 20, 37, 10, kRadio},
    {"STATIC", "Output mode", IDC_SYS_OUT2_LABEL, 144, 21, 46, 8, kLabel},
    {"BUTTON", "MIDI+Int", IDC_SYS_EDIT_MIDI, 190, 31, 37, 10, kRadio | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Int", IDC_SYS_EDIT_INT, 228, 31, 37, 10, kRadio},
    {"STATIC", "Rhythm edit key", IDC_SYS_EDIT_MIDI_LABEL, 144, 32, 46, 8, kLabel},
    {"BUTTON", "Scale tune on", IDC_SYS_SCALE_ON, 144, 42, 80, 10, kCheck},
    {"STATIC", "Scale tune of", IDC_SYS_SCALE_LABEL, 144, 57, 50, 8, kLabel},
    {"COMBOBOX", "", IDC_SYS_SCALE_PART, 194, 55, 72, 110, kList},
    {"STATIC", "C", IDC_SYS_ST_0_LABEL, 144, 71, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_0, 164, 71, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_0_TEXT, 236, 71, 32, 8, kRight},
    {"STATIC", "C#", IDC_SYS_ST_1_LABEL, 144, 82, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_1, 164, 82, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_1_TEXT, 236, 82, 32, 8, kRight},
    {"STATIC", "D", IDC_SYS_ST_2_LABEL, 144, 93, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_2, 164, 93, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_2_TEXT, 236, 93, 32, 8, kRight},
    {"STATIC", "D#", IDC_SYS_ST_3_LABEL, 144, 104, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_3, 164, 104, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_3_TEXT, 236, 104, 32, 8, kRight},
    {"STATIC", "E", IDC_SYS_ST_4_LABEL, 144, 115, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_4, 164, 115, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_4_TEXT, 236, 115, 32, 8, kRight},
    {"STATIC", "F", IDC_SYS_ST_5_LABEL, 144, 126, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_5, 164, 126, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_5_TEXT, 236, 126, 32, 8, kRight},
    {"STATIC", "F#", IDC_SYS_ST_6_LABEL, 144, 137, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_6, 164, 137, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_6_TEXT, 236, 137, 32, 8, kRight},
    {"STATIC", "G", IDC_SYS_ST_7_LABEL, 144, 148, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_7, 164, 148, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_7_TEXT, 236, 148, 32, 8, kRight},
    {"STATIC", "G#", IDC_SYS_ST_8_LABEL, 144, 159, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_8, 164, 159, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_8_TEXT, 236, 159, 32, 8, kRight},
    {"STATIC", "A", IDC_SYS_ST_9_LABEL, 144, 170, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_9, 164, 170, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_9_TEXT, 236, 170, 32, 8, kRight},
    {"STATIC", "A#", IDC_SYS_ST_10_LABEL, 144, 181, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_10, 164, 181, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_10_TEXT, 236, 181, 32, 8, kRight},
    {"STATIC", "B", IDC_SYS_ST_11_LABEL, 144, 192, 20, 8, kLabel},
    {"SCROLLBAR", "", IDC_SYS_ST_11, 164, 192, 70, 8, kBar},
    {"STATIC", "", IDC_SYS_ST_11_TEXT, 236, 192, 32, 8, kRight},
    {"STATIC", "", IDC_SYS_MODE, 4, 228, 268, 8, kLabel},
    {"STATIC", "", IDC_SYS_STATUS, 4, 238, 268, 8, kLabel},
    {"BUTTON", "&Get", IDC_SYS_GET, 4, 250, 50, 14, kButton},
    {"BUTTON", "&Put", IDC_SYS_PUT, 58, 250, 50, 14, kButton},
    {"BUTTON", "Close", IDCANCEL, 222, 250, 50, 14, kButton},
};
// clang-format on

static_assert(template_gives(Items, System_ids, System_window_ids),
              "the template gives the IDs of its lists");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvsystem_template = {
    "JVsystem", "System Settings", 40, 40, 276, 268,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
