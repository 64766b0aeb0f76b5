// commctrl.h — the report-style list view: columns of text over rows the
// program does not hand over, only describes when asked (the virtual mode), so
// a list of any length opens as fast as a short one.
//
// Template class "SysListView32" with LVS_REPORT | LVS_OWNERDATA: the program
// adds its columns, sets the number of rows, and answers LVN_GETDISPINFO
// (WM_NOTIFY to the dialog) for each cell the list is about to show. Only this
// mode is built: the list keeps no items of its own.
#pragma once

#include "platform/win.h"

#define WC_LISTVIEW "SysListView32"

#define LVS_REPORT 0x0001L
#define LVS_SINGLESEL 0x0004L
#define LVS_SHOWSELALWAYS 0x0008L
#define LVS_OWNERDATA 0x1000L

// ---------------------------------------------------------------- notifications
#define WM_NOTIFY 0x004E  // wParam the control's ID, lParam NMHDR*

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    int code;
};

#define NM_CLICK (-2)
#define NM_DBLCLK (-3)
#define LVN_ITEMCHANGED (-101)  // NMLISTVIEW: the user changed the selection
#define LVN_BEGINDRAG (-109)    // NMLISTVIEW: the user drags the chosen rows (iItem: the one held)
#define LVN_GETDISPINFO (-150)  // NMLVDISPINFO: fill item.pszText for (iItem, iSubItem)
#define LVN_KEYDOWN (-155)      // NMLVKEYDOWN: a key the list itself does not use

// ---------------------------------------------------------------- items and columns
#define LVIF_TEXT 0x0001
#define LVIF_STATE 0x0008

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002

struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    LPARAM lParam;
};

struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;  // the item with the focus after the change
    int iSubItem;
    UINT uNewState, uOldState, uChanged;
};

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;  // the row clicked, -1 below the last
    int iSubItem;
};

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCFMT_LEFT 0
#define LVCFMT_RIGHT 1

struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;  // pixels
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};

// ---------------------------------------------------------------- messages
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)  // wParam the item after which to look, -1 from the top
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)   // wParam first, lParam last: asked again when shown
#define LVM_INSERTCOLUMN (LVM_FIRST + 27)  // wParam where, lParam LVCOLUMN*
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)  // wParam the item or -1 for all, lParam LVITEM*
#define LVM_GETITEMSTATE (LVM_FIRST + 44)  // wParam the item, lParam the mask
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)  // the selection and the scrolling start again
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_LAST LVM_GETSELECTEDCOUNT

// While a window has the capture (SetCapture, as after LVN_BEGINDRAG), the
// list's moves and the button's release go to it as WM_MOUSEMOVE and
// WM_LBUTTONUP, in its client pixels, also outside it.

// The item of list box lb under pt (screen pixels), -1 for none.
int LBItemFromPt(HWND lb, POINT pt, BOOL auto_scroll);

#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
