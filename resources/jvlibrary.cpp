// jvlibrary.cpp — dialog template "JVlibrary", the Library window.
#include "resources/libids.h"
#include "resources/resources.h"

namespace {

// Lays out the bank and performance librarian as constant data: four labelled list boxes side by
// side, a column of transfer buttons at the right, and a progress line, Cancel, backup and Close
// along the bottom. Jvlibrary_template points at Items and takes its length from sizeof, so a new
// row is counted without further edits. Table order is also Tab order, which puts the backup
// button, listed last, after Close.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// LBS_NOINTEGRALHEIGHT keeps the lists at exactly 130 high instead of shrinking them to whole text
// lines, so their bottoms stay level above the row at y 149.
constexpr DWORD kList =
    kChild | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;

// clang-format off
const DLG_ITEM Items[] = {
    {"STATIC", "Internal", IDC_LIB_INTERNAL_LABEL, 6, 4, 100, 8, kChild | SS_LEFT},
    {"LISTBOX", "", IDC_LIB_INTERNAL, 6, 14, 100, 130, kList},
    {"STATIC", "Card", IDC_LIB_CARD_LABEL, 112, 4, 100, 8, kChild | SS_LEFT},
    {"LISTBOX", "", IDC_LIB_CARD, 112, 14, 100, 130, kList},
    {"STATIC", "Int. performances", IDC_LIB_PERF_INTERNAL_LABEL, 218, 4, 80, 8, kChild | SS_LEFT},
    {"LISTBOX", "", IDC_LIB_PERF_INTERNAL, 218, 14, 80, 130, kList},
    {"STATIC", "Card performances", IDC_LIB_PERF_CARD_LABEL, 304, 4, 80, 8, kChild | SS_LEFT},
    {"LISTBOX", "", IDC_LIB_PERF_CARD, 304, 14, 80, 130, kList},
    {"BUTTON", "&Get Bank", IDC_LIB_GETBANK, 390, 14, 68, 14, kButton},
    {"BUTTON", "&Put Bank", IDC_LIB_PUTBANK, 390, 32, 68, 14, kButton},
    {"BUTTON", "&Load", IDC_LIB_LOAD, 390, 56, 68, 14, kButton},
    {"BUTTON", "&Store", IDC_LIB_STORE, 390, 74, 68, 14, kButton},
    {"BUTTON", "&Read Bank File", IDC_LIB_READFILE, 390, 98, 68, 14, kButton},
    {"BUTTON", "&Write Bank File", IDC_LIB_WRITEFILE, 390, 116, 68, 14, kButton},
    {"STATIC", "", IDC_LIB_PROGRESS, 6, 152, 150, 8, kChild | SS_LEFT},
    {"BUTTON", "Cancel", IDC_LIB_CANCEL, 160, 149, 52, 14, kButton | WS_DISABLED},
    {"BUTTON", "Close", IDCANCEL, 390, 149, 68, 14, kButton},
    {"BUTTON", "&Back Up Everything...", IDC_LIB_BACKUPALL, 218, 149, 100, 14, kButton},
};

}  // namespace

// constinit makes the compiler refuse a run-time initialiser, so the template is complete before
// any other static object could use it.
constinit const DLG_TEMPLATE Jvlibrary_template = {
    "JVlibrary", "Library", 40, 30, 464, 170,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
