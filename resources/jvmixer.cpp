// jvmixer.cpp — dialog template "JVMIXER", the patch mixer.
#include "resources/comfortids.h"
#include "resources/mixerids.h"
#include "resources/resources.h"

namespace {

// Describes the patch mixer as one constant table: row labels at the left, four identical tone
// columns, then the chorus, bend, reverb, portamento and patch-wide controls. TONE_COLUMN and
// COMMON_BAR expand to plain table rows, so a change in either macro moves or renumbers the
// matching control in every place it is used. Control IDs carry the structure: base plus tone
// index for a control, and a further IDC_MIX_TEXT_DELTA for the value text beside a bar. The
// finished table is checked against the ID lists at compile time and then handed to
// Jvmixer_template, which leaves out WS_VISIBLE.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A frame takes neither WS_GROUP nor WS_TABSTOP, so it doesn't end a radio group. The Bend Range
// frame directly follows the chorus Mix/Reverb pair, and that group really ends at the "Up" label
// after it. This does no harm, since a frame isn't a radio button.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// WS_GROUP matters even on a label, because it closes the radio group before it: the "Type:" label
// separates Legato/Normal from Time/Rate. Labels that nothing has to address get ID -1, while
// "Re-Damper" and "Output Bus" have IDs of their own so that they can be reached at run time.
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
// Right alignment keeps the last digit of a value in place as the number grows. In a tone column
// the bar covers x + 4 to x + 52 and its value text x + 54 to x + 66, inside a frame 70 wide.
constexpr DWORD kRight = kChild | SS_RIGHT | WS_GROUP;
// Used where a text shares its middle with something else. In the first tone column (x = 54) the
// level text covers 74 to 104 and the fader under it 79 to 99, so both centre on 89, the middle of
// the frame from 54 to 124.
constexpr DWORD kCentre = kChild | SS_CENTER | WS_GROUP;
// The boxes in the tone columns have no text of their own and are 10 wide at x + 30, which centres
// them in the frame; the row labels at the far left name them. BS_AUTOCHECKBOX flips the mark
// itself on a click, so a handler reads the new state rather than setting it.
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;
// Each pair starts its own group; the item after a pair starts the next one.
constexpr DWORD kRadioFirst = kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
// Without WS_GROUP this button joins the pair opened by the kRadioFirst item before it, and
// checking one clears the other. Without WS_TABSTOP, Tab enters the pair at its first button and
// the arrow keys move inside it. It must therefore stay directly after its partner in the table.
constexpr DWORD kRadioNext = kChild | BS_AUTORADIOBUTTON;
// The table has no column for a range or position, so those have to be set at run time. A bar and
// its value text are tied by ID alone: for the second tone (i = 1) the dry level is IDC_MIX_DRY +
// 1 and its text IDC_MIX_DRY + IDC_MIX_TEXT_DELTA + 1.
constexpr DWORD kHBar = kChild | SBS_HORZ | WS_GROUP | WS_TABSTOP;
// The upright faders, one level per tone and one master. A standard vertical scroll bar has its
// lowest position at the top, which matters when a position is turned into a level.
constexpr DWORD kVBar = kChild | SBS_VERT | WS_GROUP | WS_TABSTOP;
// CBS_DROPDOWN has an edit field that accepts typing, unlike CBS_DROPDOWNLIST. The height given in
// the table (60 for chorus, 90 for reverb) includes the opened list, not just the closed field, so
// the rows placed below it don't overlap while it is closed.
constexpr DWORD kCombo = kChild | CBS_DROPDOWN | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
// The six edit buttons of a tone take consecutive IDs, so the offset from IDC_EDIT_FIRST tells
// both tone and editor: offset 14 is 14 / 6 = 2, the third tone, and 14 % 6 = 2, its Pitch button.
// Changing the number of buttons per tone means changing the factor 6 in every row and wherever
// IDs are taken apart. Play adds BS_NOTIFY, which lets a button report more than clicks, such as
// losing the focus.
constexpr DWORD kPush = kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;

// One tone column: group box at x, tone index i (0..3). The value texts and the
// waveform name are placeholders until the mixer opens.
// clang-format off
#define TONE_COLUMN(i, x, title)                                                     \
    {"BUTTON", title, -1, x, 12, 70, 344, kGroupBox},                                 \
    {"STATIC", "Waveform", IDC_MIX_WAVE + i, x + 2, 30, 66, 8, kCentre},              \
    {"BUTTON", "", IDC_MIX_TONE_ACTIVE + i, x + 30, 44, 10, 10, kCheck},              \
    {"BUTTON", "", IDC_MIX_MIDI_VOLUME + i, x + 30, 54, 10, 10, kCheck},              \
    {"BUTTON", "", IDC_MIX_HOLD + i, x + 30, 64, 10, 10, kCheck},                     \
    {"BUTTON", "", IDC_MIX_REDAMPER + i, x + 30, 74, 10, 10, kCheck},                 \
    {"BUTTON", "", IDC_MIX_FXM + i, x + 30, 94, 10, 10, kCheck},                      \
    {"SCROLLBAR", "", IDC_MIX_FXM_DEPTH + i, x + 4, 107, 48, 9, kHBar},               \
    {"STATIC", "100", IDC_MIX_FXM_DEPTH + IDC_MIX_TEXT_DELTA + i, x + 54, 107, 12, 8, kRight},       \
    {"SCROLLBAR", "", IDC_MIX_VEL_UPPER + i, x + 4, 130, 48, 9, kHBar},               \
    {"STATIC", "100", IDC_MIX_VEL_UPPER + IDC_MIX_TEXT_DELTA + i, x + 54, 130, 12, 8, kRight},       \
    {"SCROLLBAR", "", IDC_MIX_VEL_LOWER + i, x + 4, 142, 48, 9, kHBar},               \
    {"STATIC", "100", IDC_MIX_VEL_LOWER + IDC_MIX_TEXT_DELTA + i, x + 54, 142, 12, 8, kRight},       \
    {"SCROLLBAR", "", IDC_MIX_DRY + i, x + 4, 160, 48, 9, kHBar},                     \
    {"STATIC", "100", IDC_MIX_DRY + IDC_MIX_TEXT_DELTA + i, x + 54, 160, 12, 8, kRight},             \
    {"SCROLLBAR", "", IDC_MIX_REVERB_SEND + i, x + 4, 172, 48, 9, kHBar},             \
    {"STATIC", "100", IDC_MIX_REVERB_SEND + IDC_MIX_TEXT_DELTA + i, x + 54, 172, 12, 8, kRight},     \
    {"SCROLLBAR", "", IDC_MIX_CHORUS_SEND + i, x + 4, 184, 48, 9, kHBar},             \
    {"STATIC", "100", IDC_MIX_CHORUS_SEND + IDC_MIX_TEXT_DELTA + i, x + 54, 184, 12, 8, kRight},     \
    {"BUTTON", "MAIN", IDC_MIX_MAIN + i, x + 4, 204, 32, 10, kRadioFirst},            \
    {"BUTTON", "SUB", IDC_MIX_SUB + i, x + 38, 204, 28, 10, kRadioNext},              \
    {"SCROLLBAR", "", IDC_MIX_PAN + i, x + 4, 224, 48, 9, kHBar},                     \
    {"STATIC", ">C<", IDC_MIX_PAN + IDC_MIX_TEXT_DELTA + i, x + 54, 224, 12, 8, kRight},             \
    {"STATIC", "100", IDC_MIX_LEVEL + IDC_MIX_TEXT_DELTA + i, x + 20, 239, 30, 8, kCentre},          \
    {"SCROLLBAR", "", IDC_MIX_LEVEL + i, x + 25, 248, 20, 78, kVBar},                 \
    {"BUTTON", "TVA", IDC_EDIT_FIRST + 6 * i + 0, x + 2, 332, 22, 10, kPush},         \
    {"BUTTON", "TVF", IDC_EDIT_FIRST + 6 * i + 1, x + 24, 332, 22, 10, kPush},        \
    {"BUTTON", "Pitch", IDC_EDIT_FIRST + 6 * i + 2, x + 46, 332, 22, 10, kPush},      \
    {"BUTTON", "LFOs", IDC_EDIT_FIRST + 6 * i + 3, x + 2, 342, 22, 10, kPush},        \
    {"BUTTON", "Wave", IDC_EDIT_FIRST + 6 * i + 4, x + 24, 342, 22, 10, kPush},       \
    {"BUTTON", "Expr", IDC_EDIT_FIRST + 6 * i + 5, x + 46, 342, 22, 10, kPush}
// clang-format on

// A labelled bar of the right-hand part: label and value text on one line, the
// bar under them.
// clang-format off
#define COMMON_BAR(label, id, x, y)                                        \
    {"STATIC", label, -1, x, y, 40, 8, kLabel},                             \
    {"STATIC", "100", id + IDC_MIX_TEXT_DELTA, x + 46, y, 16, 8, kRight},                  \
    {"SCROLLBAR", "", id, x, y + 9, 62, 9, kHBar}
// clang-format on

// clang-format off
constexpr DLG_ITEM Items[] = {
    // Row labels
    {"STATIC", "Waveform", -1, 6, 30, 46, 8, kLabel},
    {"STATIC", "Tone Active", -1, 6, 46, 46, 8, kLabel},
    {"STATIC", "MIDI Volume", -1, 6, 56, 46, 8, kLabel},
    {"STATIC", "Hold Pedal", -1, 6, 66, 46, 8, kLabel},
    {"STATIC", "Re-Damper", IDC_MIX_REDAMPER_LABEL, 6, 76, 46, 8, kLabel},
    {"STATIC", "FXM:", -1, 6, 90, 46, 8, kLabel},
    {"STATIC", "Active", -1, 14, 98, 38, 8, kLabel},
    {"STATIC", "Depth", -1, 14, 108, 38, 8, kLabel},
    {"STATIC", "Velocity:", -1, 6, 122, 46, 8, kLabel},
    {"STATIC", "Upper", -1, 14, 132, 38, 8, kLabel},
    {"STATIC", "Lower", -1, 14, 142, 38, 8, kLabel},
    {"STATIC", "Dry Level", -1, 6, 161, 46, 8, kLabel},
    {"STATIC", "Reverb Send", -1, 6, 173, 46, 8, kLabel},
    {"STATIC", "Chorus Send", -1, 6, 185, 46, 8, kLabel},
    {"STATIC", "Output Bus", IDC_MIX_OUTBUS_LABEL, 6, 205, 46, 8, kLabel},
    {"STATIC", "Pan", -1, 6, 225, 46, 8, kLabel},
    {"STATIC", "Level", -1, 6, 288, 46, 8, kLabel},
    {"STATIC", "Edit", -1, 6, 338, 46, 8, kLabel},

    // The four tones
    TONE_COLUMN(0, 54, "Tone  1"),
    TONE_COLUMN(1, 128, "Tone  2"),
    TONE_COLUMN(2, 202, "Tone  3"),
    TONE_COLUMN(3, 276, "Tone  4"),

    // Chorus
    {"BUTTON", "Chorus", -1, 354, 12, 70, 140, kGroupBox},
    {"STATIC", "Type", -1, 358, 22, 40, 8, kLabel},
    {"COMBOBOX", "", IDC_MIX_CHORUS_TYPE, 358, 30, 62, 60, kCombo},
    COMMON_BAR("Level", IDC_MIX_CHORUS_LEVEL, 358, 44),
    COMMON_BAR("Rate", IDC_MIX_CHORUS_RATE, 358, 64),
    COMMON_BAR("Depth", IDC_MIX_CHORUS_DEPTH, 358, 84),
    COMMON_BAR("Feedback", IDC_MIX_CHORUS_FEEDBACK, 358, 104),
    {"STATIC", "Output:", -1, 358, 126, 40, 8, kLabel},
    {"BUTTON", "Mix", IDC_MIX_CHORUS_MIX, 358, 137, 26, 10, kRadioFirst},
    {"BUTTON", "Reverb", IDC_MIX_CHORUS_REVERB, 384, 137, 38, 10, kRadioNext},

    // Bend range
    {"BUTTON", "Bend Range", -1, 354, 155, 70, 56, kGroupBox},
    COMMON_BAR("Up", IDC_MIX_BEND_UP, 358, 167),
    COMMON_BAR("Down", IDC_MIX_BEND_DOWN, 358, 188),

    // Reverb
    {"BUTTON", "Reverb", -1, 430, 12, 70, 100, kGroupBox},
    {"STATIC", "Type", -1, 434, 22, 40, 8, kLabel},
    {"COMBOBOX", "", IDC_MIX_REVERB_TYPE, 434, 30, 62, 90, kCombo},
    COMMON_BAR("Level", IDC_MIX_REVERB_LEVEL, 434, 44),
    COMMON_BAR("Time", IDC_MIX_REVERB_TIME, 434, 64),
    COMMON_BAR("Feedback", IDC_MIX_REVERB_FEEDBACK, 434, 84),

    // Portamento
    {"BUTTON", "Portamento", -1, 430, 115, 70, 96, kGroupBox},
    {"BUTTON", "Active", IDC_MIX_PORTA, 434, 124, 60, 10, kCheck},
    {"STATIC", "Mode:", -1, 434, 137, 22, 8, kLabel},
    {"BUTTON", "Legato", IDC_MIX_PORTA_LEGATO, 458, 136, 40, 10, kRadioFirst},
    {"BUTTON", "Normal", IDC_MIX_PORTA_NORMAL, 458, 146, 40, 10, kRadioNext},
    {"STATIC", "Type:", -1, 434, 159, 22, 8, kLabel},
    {"BUTTON", "Time", IDC_MIX_PORTA_TIMETYPE, 458, 158, 40, 10, kRadioFirst},
    {"BUTTON", "Rate", IDC_MIX_PORTA_RATETYPE, 458, 168, 40, 10, kRadioNext},
    COMMON_BAR("Time", IDC_MIX_PORTA_TIME, 434, 181),

    // Patch pan, level, analog feel
    {"SCROLLBAR", "", IDC_MIX_PATCH_PAN, 358, 224, 48, 9, kHBar},
    {"STATIC", ">C<", IDC_MIX_PATCH_PAN + IDC_MIX_TEXT_DELTA, 408, 224, 16, 8, kRight},
    {"STATIC", "100", IDC_MIX_MASTER + IDC_MIX_TEXT_DELTA, 376, 239, 20, 8, kCentre},
    {"SCROLLBAR", "", IDC_MIX_MASTER, 376, 248, 20, 78, kVBar},
    {"STATIC", "Master", -1, 374, 330, 28, 8, kLabel},
    {"STATIC", "Analog Feel Depth", -1, 433, 216, 67, 8, kLabel},
    {"SCROLLBAR", "", IDC_MIX_ANALOG_FEEL, 434, 224, 48, 9, kHBar},
    {"STATIC", "100", IDC_MIX_ANALOG_FEEL + IDC_MIX_TEXT_DELTA, 484, 224, 16, 8, kRight},

    // Key assign, legato, velocity range, name, done
    {"STATIC", "Key Assign:", -1, 412, 246, 44, 8, kLabel},
    {"BUTTON", "POLY", IDC_MIX_POLY, 460, 245, 36, 10, kRadioFirst},
    {"BUTTON", "SOLO", IDC_MIX_SOLO, 460, 256, 36, 10, kRadioNext},
    {"BUTTON", "Legato Active", IDC_MIX_LEGATO, 412, 272, 80, 10, kCheck},
    {"BUTTON", "Velocity Range Active", IDC_MIX_VEL_RANGE, 412, 288, 88, 10, kCheck},
    {"STATIC", "Patch Name:", -1, 412, 306, 50, 8, kLabel},
    {"EDIT", "", IDC_MIX_NAME, 412, 314, 88, 12,
     kChild | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "DONE", IDC_MIX_DONE, 430, 334, 40, 14, kPush},
    // Below the mixer's own area: the comforts every editor window has.
    {"BUTTON", "Copy Tone...", IDC_MIX_COPY_TONE, 354, 362, 56, 14, kPush},
    {"BUTTON", "Play", IDC_MIX_PLAY, 430, 362, 40, 14, kPush | BS_NOTIFY},
    {"STATIC", "", IDC_MIX_COMPARING, 6, 365, 340, 8, kLabel},
    {"STATIC", "", IDC_MIX_PART_LINE, 6, 378, 340, 8, kLabel},
};
// clang-format on

#undef TONE_COLUMN
#undef COMMON_BAR

// Compares the table with both ID lists during the build, so a disagreement stops compilation
// instead of showing up as a control that can't be found. It needs Items to be constexpr, since a
// plain const array of structures can't be read in a constant expression.
static_assert(template_gives(Items, Mix_ids, Mix_window_ids),
              "the template gives the IDs of its lists");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvmixer_template = {
    "JVMIXER", "Patch   Mixer", 10, 10, 506, 390,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
