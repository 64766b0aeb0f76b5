// winui.h — keys, per-window data, list boxes, painting, mouse, accelerators and
// menu changes: the window services beyond the dialogs' first controls. Included
// by win.h; names, values and argument order follow the classic calls.
#pragma once

// ---------------------------------------------------------------- virtual keys
// '0'..'9' and 'A'..'Z' are their ASCII codes.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

// ---------------------------------------------------------------- per-window data
// Any window has GWLP_USERDATA; dialogs also have the dialog slots, at the
// offsets 64-bit Windows gives them. Every slot starts at 0.
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);  // returns the previous value
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);

// ---------------------------------------------------------------- list boxes
// Template class "LISTBOX".
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185          // multiple selection: wParam TRUE/FALSE, lParam index or -1 for all
#define LB_SETCURSEL 0x0186       // single selection; -1 selects nothing
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188       // multiple selection: the item with the focus
#define LB_GETTEXT 0x0189         // the buffer is sized from LB_GETTEXTLEN
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_GETSELCOUNT 0x0190     // multiple selection only
#define LB_GETSELITEMS 0x0191     // multiple selection only: wParam room, lParam int*
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_FINDSTRINGEXACT 0x01A2 // wParam: the item after which to start, -1 from the top
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// Sent (WM_COMMAND) only with LBS_NOTIFY and only for the user's actions.
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
