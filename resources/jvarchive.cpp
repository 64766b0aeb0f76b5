// jvarchive.cpp — dialog template "JVarchive", the Archive window.
#include "platform/commctrl.h"
#include "resources/archiveids.h"
#include "resources/resources.h"

namespace {

// Lays out the Archive window as constant data: search and count on top, the list, then fields and
// buttons for the chosen entries. The order of the rows is also the Tab order. The static_assert
// checks the rows against Archive_ids while compiling, so a control and its ID have to be added or
// removed together.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// An "&" letter in a label moves the focus to the next control that can take it, so each such
// label stands directly before its edit.
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kEdit = kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
// With LVS_OWNERDATA the list stores no rows and asks its parent for the text it shows, which
// suits very long lists. LVS_SHOWSELALWAYS keeps the chosen entries marked while the user types in
// the tags or the note.
constexpr DWORD kList =
    kChild | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;

// clang-format off
constexpr DLG_ITEM Items[] = {
    {"STATIC", "&Search:", -1, 6, 7, 30, 8, kLabel},
    {"EDIT", "", IDC_ARC_SEARCH, 38, 5, 230, 12, kEdit},
    {"STATIC", "", IDC_ARC_COUNT, 274, 7, 120, 8, kLabel},
    {WC_LISTVIEW, "", IDC_ARC_LIST, 6, 22, 388, 128, kList},
    {"STATIC", "+ favourite     * needs an expansion board or PCM card that is not configured",
     -1, 6, 153, 388, 8, kLabel},
    {"STATIC", "&Tags:", -1, 6, 168, 24, 8, kLabel},
    {"EDIT", "", IDC_ARC_TAGS, 32, 166, 140, 12, kEdit},
    {"STATIC", "N&ote:", -1, 180, 168, 24, 8, kLabel},
    {"EDIT", "", IDC_ARC_NOTE, 206, 166, 130, 12, kEdit},
    {"BUTTON", "&Favourite", IDC_ARC_FAVOURITE, 344, 167, 50, 10,
     kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", "Sa&ve", IDC_ARC_SAVE, 6, 184, 56, 14, kButton},
    {"BUTTON", "&Load", IDC_ARC_LOAD, 72, 184, 56, 14, kButton},
    {"BUTTON", "&Export...", IDC_ARC_EXPORT, 138, 184, 56, 14, kButton},
    {"BUTTON", "&Delete", IDC_ARC_DELETE, 204, 184, 56, 14, kButton},
    {"BUTTON", "&Import...", IDC_ARC_IMPORT, 270, 184, 56, 14, kButton},
    {"BUTTON", "Close", IDCANCEL, 338, 184, 56, 14, kButton},
};
// clang-format on

static_assert(template_gives(Items, Archive_ids), "the template gives the IDs of its list");

}  // namespace

// clang-format off
constinit const DLG_TEMPLATE Jvarchive_template = {
    "JVarchive", "Archive", 40, 30, 400, 204,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
    "Arial", 8, Items, int(sizeof Items / sizeof Items[0]),
};
// clang-format on
