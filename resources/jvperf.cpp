// jvperf.cpp — dialog template "JVperf", the Performance window: the common
// block on top, the eight parts in columns below it, the JV-80's keyboard
// zones at the bottom (the window is cut short above them on other models).
#include "resources/perfids.h"
#include "resources/resources.h"

namespace {

// Builds the Performance window's table from row macros: a row macro writes its label, and EACH
// repeats a one-column macro for part indexes 0 to 7. A control's ID is therefore the row's base
// plus the part index, and its place is X(k) across and PY or ZY down. The common block above is
// written out by hand. The keyboard zones come last and lowest, so the window can be shortened
// above them without moving anything else. Frame and window heights are computed from the row
// macros and follow a change of row spacing.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A static text with a mnemonic passes the focus to the next control that can take it, so "&Name:"
// must stay directly before its edit field and "&Key Mode:" before its list.
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
// Value texts start empty and are filled at run time; right alignment keeps their digits in line
// down a column.
constexpr DWORD kRight = kChild | SS_RIGHT | WS_GROUP;
constexpr DWORD kCentre = kChild | SS_CENTER | WS_GROUP;
// Carries no WS_GROUP. The "Parts" frame follows the chorus Mix/Rev pair, whose radio group is
// closed by the first part heading instead.
constexpr DWORD kGroupBox = kChild | BS_GROUPBOX;
// Toggles itself when clicked, so its state is already new when the parent is told.
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;
constexpr DWORD kRadioFirst = kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
// Must directly follow its kRadioFirst partner; having no WS_GROUP is what makes the two
// exclusive.
constexpr DWORD kRadioNext = kChild | BS_AUTORADIOBUTTON;
constexpr DWORD kBar = kChild | SBS_HORZ | WS_GROUP | WS_TABSTOP;
// CBS_DROPDOWNLIST restricts the user to the listed entries. The item height covers the opened
// list as well as the closed field.
constexpr DWORD kList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | WS_TABSTOP;
constexpr DWORD kPush = kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;

// Part k's column starts at X(k); a row's label stands at the left.
#define X(k) (70 + 52 * (k))
// clang-format off
#define EACH(M, id, y) M(id, y, 0), M(id, y, 1), M(id, y, 2), M(id, y, 3), \
                       M(id, y, 4), M(id, y, 5), M(id, y, 6), M(id, y, 7)
// Gives two items, the bar and its value text. For k = 2 the bar covers 174 to 206 and the text
// 207 to 224, just short of the next column at 226. The text can't use ID + 1, which is the next
// part's bar, hence IDC_PF_TEXT_DELTA.
#define BAR1(id, y, k) {"SCROLLBAR", "", (id) + (k), X(k), y, 32, 9, kBar}, \
                       {"STATIC", "", (id) + IDC_PF_TEXT_DELTA + (k), X(k) + 33, (y) + 1, 17, 8, kRight}
// The offset of 20 centres a box 10 wide in a column 50 wide.
#define CHECK1(id, y, k) {"BUTTON", "", (id) + (k), X(k) + 20, (y) - 1, 10, 10, kCheck}
// Raised by 2 so that the text in the closed field lines up with the row label.
#define LIST1(id, y, k) {"COMBOBOX", "", (id) + (k), X(k), (y) - 2, 50, 60, kList}
#define NAME1(id, y, k) {"STATIC", "", (id) + (k), X(k), y, 50, 8, kLabel}
// Ignores id, because it covers two ID ranges of its own. Part 8 shows "Rhythm" instead of "Edit"
// but keeps the regular ID IDC_PF_EDIT + 7, so a handler has to tell it apart by index.
#define BUTTONS1(id, y, k) {"BUTTON", "Play", IDC_PF_PLAY + (k), X(k), (y) - 1, 24, 11, kPush | BS_NOTIFY}, \
                           {"BUTTON", (k) == 7 ? "Rhythm" : "Edit", IDC_PF_EDIT + (k), X(k) + 25, (y) - 1, 25, 11, kPush}
// Ignores id and uses -1, as the headings never change; the id parameter is there to fit EACH.
#define HEAD1(id, y, k) {"STATIC", Part_names[k], -1, X(k), y, 50, 8, kCentre}
// Gives ID -1, so a label that must be reachable, like "Output", is written out in full instead.
#define LABEL(text, y) {"STATIC", text, -1, 8, (y) + 1, 60, 8, kLabel}
// One row makes 17 items: the label, then a bar and a text for each of the eight parts.
#define BARS(text, id, y) LABEL(text, y), EACH(BAR1, id, y)
#define CHECKS(text, id, y) LABEL(text, y), EACH(CHECK1, id, y)
#define LISTS(text, id, y) LABEL(text, y), EACH(LIST1, id, y)

// constexpr lets the headings be used inside the constexpr table below.
constexpr const char* Part_names[8] = {"Part 1", "Part 2", "Part 3", "Part 4",
                                       "Part 5", "Part 6", "Part 7", "Part 8"};

// The rows' places: parts from y 96, the keyboard zones from y 314.
#define PY(r) (96 + 11 * (r))
// Zone rows run from 0 to 17, and ZY(18) = 314 + 198 = 512 is the first free line, used as the
// bottom of the frame; the window ends 4 lower, at 516. Another row means raising the 18 in both
// places.
#define ZY(r) (314 + 11 * (r))

// In the common block a bar's value text has the bar's ID + 1, unlike the part rows, so code that
// updates texts needs both rules. The extra 1 to 5 added to PY(r) leaves space around the taller
// drop-down rows.
constexpr DLG_ITEM Items[] = {
    // The common block.
    {"STATIC", "&Name:", -1, 6, 8, 24, 8, kLabel},
    {"EDIT", "", IDC_PF_NAME, 32, 6, 64, 12, kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP},
    {"STATIC", "&Key Mode:", IDC_PF_KEYMODE_LABEL, 104, 8, 36, 8, kLabel},
    {"COMBOBOX", "", IDC_PF_KEYMODE, 142, 6, 50, 60, kList},
    {"BUTTON", "&Get", IDC_PF_GET, 276, 5, 40, 13, kPush},
    {"BUTTON", "&Put", IDC_PF_PUT, 318, 5, 40, 13, kPush},
    {"BUTTON", "&Read...", IDC_PF_READ, 360, 5, 40, 13, kPush},
    {"BUTTON", "&Write...", IDC_PF_WRITE, 402, 5, 40, 13, kPush},
    {"BUTTON", "Close", IDCANCEL, 444, 5, 40, 13, kPush},
    {"STATIC", "", IDC_PF_STATUS, 6, 22, 340, 8, kLabel},
    {"STATIC", "", IDC_PF_RESERVED, 350, 22, 134, 8, kRight},

    {"BUTTON", "Reverb", -1, 4, 32, 206, 44, kGroupBox},
    {"STATIC", "Type", -1, 10, 45, 28, 8, kLabel},
    {"COMBOBOX", "", IDC_PF_REV_TYPE, 40, 43, 56, 80, kList},
    {"STATIC", "Level", -1, 104, 45, 34, 8, kLabel},
    {"SCROLLBAR", "", IDC_PF_REV_LEVEL, 140, 44, 44, 9, kBar},
    {"STATIC", "", IDC_PF_REV_LEVEL + 1, 186, 45, 18, 8, kRight},
    {"STATIC", "Time", -1, 10, 60, 28, 8, kLabel},
    {"SCROLLBAR", "", IDC_PF_REV_TIME, 40, 59, 40, 9, kBar},
    {"STATIC", "", IDC_PF_REV_TIME + 1, 82, 60, 16, 8, kRight},
    {"STATIC", "Feedback", -1, 104, 60, 34, 8, kLabel},
    {"SCROLLBAR", "", IDC_PF_REV_FEEDBACK, 140, 59, 44, 9, kBar},
    {"STATIC", "", IDC_PF_REV_FEEDBACK + 1, 186, 60, 18, 8, kRight},

    {"BUTTON", "Chorus", -1, 214, 32, 274, 44, kGroupBox},
    {"STATIC", "Type", -1, 220, 45, 24, 8, kLabel},
    {"COMBOBOX", "", IDC_PF_CHO_TYPE, 244, 43, 56, 60, kList},
    {"STATIC", "Level", -1, 306, 45, 34, 8, kLabel},
    {"SCROLLBAR", "", IDC_PF_CHO_LEVEL, 342, 44, 32, 9, kBar},
    {"STATIC", "", IDC_PF_CHO_LEVEL + 1, 376, 45, 16, 8, kRight},
    {"STATIC", "Depth", -1, 398, 45, 26, 8, kLabel},
    {"SCROLLBAR", "", IDC_PF_CHO_DEPTH, 424, 44, 40, 9, kBar},
    {"STATIC", "", IDC_PF_CHO_DEPTH + 1, 466, 45, 16, 8, kRight},
    {"STATIC", "Rate", -1, 220, 60, 24, 8, kLabel},
    {"SCROLLBAR", "", IDC_PF_CHO_RATE, 244, 59, 40, 9, kBar},
    {"STATIC", "", IDC_PF_CHO_RATE + 1, 286, 60, 14, 8, kRight},
    {"STATIC", "Feedback", -1, 306, 60, 34, 8, kLabel},
    {"SCROLLBAR", "", IDC_PF_CHO_FEEDBACK, 342, 59, 32, 9, kBar},
    {"STATIC", "", IDC_PF_CHO_FEEDBACK + 1, 376, 60, 16, 8, kRight},
    {"STATIC", "Output:", -1, 398, 60, 26, 8, kLabel},
    {"BUTTON", "Mix", IDC_PF_CHO_MIX, 424, 59, 24, 10, kRadioFirst},
    {"BUTTON", "Rev", IDC_PF_CHO_REVERB, 450, 59, 30, 10, kRadioNext},

    // The parts.
    {"BUTTON", "Parts", -1, 4, 78, 484, PY(17) - 68, kGroupBox},
    EACH(HEAD1, 0, 87),
    CHECKS("Receive", IDC_PF_RX_SWITCH, PY(0)),
    BARS("Channel", IDC_PF_RX_CHANNEL, PY(1)),
    LISTS("Patch group", IDC_PF_GROUP, PY(2) + 1),
    BARS("Patch", IDC_PF_NUMBER, PY(3) + 2),
    LABEL("", PY(4) + 2), EACH(NAME1, IDC_PF_PATCH_NAME, PY(4) + 2),
    BARS("Level", IDC_PF_LEVEL, PY(5) + 2),
    BARS("Pan", IDC_PF_PAN, PY(6) + 2),
    BARS("Coarse tune", IDC_PF_COARSE, PY(7) + 2),
    BARS("Fine tune", IDC_PF_FINE, PY(8) + 2),
    CHECKS("Reverb", IDC_PF_REVERB, PY(9) + 2),
    CHECKS("Chorus", IDC_PF_CHORUS, PY(10) + 2),
    CHECKS("Rx program", IDC_PF_RX_PC, PY(11) + 2),
    CHECKS("Rx volume", IDC_PF_RX_VOLUME, PY(12) + 2),
    CHECKS("Rx hold", IDC_PF_RX_HOLD, PY(13) + 2),
    {"STATIC", "Output", IDC_PF_OUTPUT_LABEL, 8, PY(14) + 4, 60, 8, kLabel},
    EACH(LIST1, IDC_PF_OUTPUT, PY(14) + 4),
    BARS("Voice reserve", IDC_PF_RESERVE, PY(15) + 4),
    EACH(BUTTONS1, 0, PY(16) + 5),

    // The JV-80's keyboard zones.
    {"BUTTON", "Keyboard zones", IDC_PF_ZONES, 4, PY(17) + 12, 484, ZY(18) - PY(17) - 12, kGroupBox},
    CHECKS("Transmit", IDC_PF_TX_SWITCH, ZY(0)),
    BARS("Tx channel", IDC_PF_TX_CHANNEL, ZY(1)),
    BARS("Tx program", IDC_PF_TX_PC, ZY(2)),
    BARS("Tx volume", IDC_PF_TX_VOLUME, ZY(3)),
    BARS("Tx pan", IDC_PF_TX_PAN, ZY(4)),
    BARS("Tx lowest key", IDC_PF_TX_LOWER, ZY(5)),
    BARS("Tx highest key", IDC_PF_TX_UPPER, ZY(6)),
    BARS("Tx transpose", IDC_PF_TX_TRANSPOSE, ZY(7)),
    BARS("Tx velocity sens", IDC_PF_TX_SENSE, ZY(8)),
    BARS("Tx velocity max", IDC_PF_TX_MAX, ZY(9)),
    BARS("Tx velocity curve", IDC_PF_TX_CURVE, ZY(10)),
    CHECKS("Internal", IDC_PF_INT_SWITCH, ZY(11)),
    BARS("Int lowest key", IDC_PF_INT_LOWER, ZY(12)),
    BARS("Int highest key", IDC_PF_INT_UPPER, ZY(13)),
    BARS("Int transpose", IDC_PF_INT_TRANSPOSE, ZY(14)),
    BARS("Int velocity sens", IDC_PF_INT_SENSE, ZY(15)),
    BARS("Int velocity max", IDC_PF_INT_MAX, ZY(16)),
    BARS("Int velocity curve", IDC_PF_INT_CURVE, ZY(17)),
};
// clang-format on

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvperf_template = {
    "JVperf", "Performance", 40, 30, 492, ZY(18) + 4,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
