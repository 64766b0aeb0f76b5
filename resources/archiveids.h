// archiveids.h — control IDs of the Archive window's template "JVarchive".
#pragma once

#include "platform/win.h"

#define IDC_ARC_SEARCH 1101     // edit: the search, applied as it is typed
#define IDC_ARC_COUNT 1102      // "12 of 100000 entries"
#define IDC_ARC_LIST 1103       // list view: name, kind, model, tags, origin, last seen
#define IDC_ARC_TAGS 1104       // edit: the chosen entries' tags
#define IDC_ARC_NOTE 1105       // edit: the entry's note
#define IDC_ARC_FAVOURITE 1106  // check: the chosen entries are favourites
#define IDC_ARC_SAVE 1107       // button: keep the tags and the note typed
#define IDC_ARC_LOAD 1108
#define IDC_ARC_EXPORT 1109
#define IDC_ARC_DELETE 1110
#define IDC_ARC_IMPORT 1111

// Every ID above and the Close button's, for the template's check that it uses
// them all.
inline constexpr int Archive_ids[] = {
    IDC_ARC_SEARCH, IDC_ARC_COUNT,     IDC_ARC_LIST,   IDC_ARC_TAGS,
    IDC_ARC_NOTE,   IDC_ARC_FAVOURITE, IDC_ARC_SAVE,   IDC_ARC_LOAD,
    IDC_ARC_EXPORT, IDC_ARC_DELETE,    IDC_ARC_IMPORT, IDCANCEL,
};
