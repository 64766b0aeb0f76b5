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
// A window's procedure (not a dialog's): replacing it subclasses the window.
#define GWLP_WNDPROC (-4)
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
#define LB_SETSEL 0x0185     // multiple selection: wParam TRUE/FALSE, lParam index or -1 for all
#define LB_SETCURSEL 0x0186  // single selection; -1 selects nothing
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188  // multiple selection: the item with the focus
#define LB_GETTEXT 0x0189    // the buffer is sized from LB_GETTEXTLEN
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_GETSELCOUNT 0x0190  // multiple selection only
#define LB_GETSELITEMS 0x0191  // multiple selection only: wParam room, lParam int*
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_FINDSTRINGEXACT 0x01A2  // wParam: the item after which to start, -1 from the top
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// Sent (WM_COMMAND) only with LBS_NOTIFY and only for the user's actions.
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2

// ---------------------------------------------------------------- painting and GDI
// The platform sends WM_PAINT to a window procedure (top-level windows' client
// areas, custom controls) when its area must be painted; InvalidateRect asks
// for that, UpdateWindow does it at once. Coordinates are client pixels.
typedef HANDLE HGDIOBJ;
typedef HANDLE HPEN;
typedef HANDLE HFONT;
typedef DWORD COLORREF;

#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c)&0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))
#define CLR_INVALID 0xFFFFFFFF

#define WM_SETFONT 0x0030  // wParam HFONT, lParam redraw
#define WM_GETFONT 0x0031

// GetStockObject (WHITE_BRUSH 0 is with the resources above)
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_VAR_FONT 12
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

#define TRANSPARENT 1
#define OPAQUE 2

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004  // with DT_SINGLELINE
#define DT_BOTTOM 0x0008   // with DT_SINGLELINE
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_CALCRECT 0x0400  // measures into the rectangle, draws nothing
#define DT_NOPREFIX 0x0800  // without it "&x" shows x underlined
#define DT_END_ELLIPSIS 0x8000

struct SIZE {
    LONG cx, cy;
};
struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
};

HDC GetDC(HWND hwnd);  // for measuring: drawing on it shows nothing
int ReleaseDC(HWND hwnd, HDC hdc);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);  // the previous object of that kind; 0 on error
BOOL DeleteObject(HGDIOBJ obj);              // FALSE while it is selected into a DC
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* pts, int n);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int len);
int DrawText(HDC hdc, LPCSTR text, int len, RECT* rect, UINT format);  // len -1: to the NUL
COLORREF SetTextColor(HDC hdc, COLORREF color);                        // the previous one
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int len, SIZE* size);

// ---------------------------------------------------------------- mouse
// Sent to custom controls and to top-level windows made with CreateWindow.
// wParam: the MK_ flags (WM_MOUSEWHEEL: HIWORD is the signed delta, 120 a
// notch); lParam: MAKELPARAM(x, y) in client pixels, also for the wheel.
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_MOUSEWHEEL 0x020A
#define MK_LBUTTON 0x0001
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define WHEEL_DELTA 120
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define GET_WHEEL_DELTA_WPARAM(wp) ((short)HIWORD(wp))

// A custom control with the focus is asked WM_GETDLGCODE; one that answers
// DLGC_WANTARROWS gets the arrow keys as WM_KEYDOWN (wParam the VK_ code)
// instead of the dialog moving the focus.
#define WM_GETDLGCODE 0x0087
#define DLGC_WANTARROWS 0x0001

// While a window has the capture, moves and the button's release go to it, also
// outside it.
HWND SetCapture(HWND hwnd);  // the previous capture
BOOL ReleaseCapture();
HWND GetCapture();
// Client pixels of hwnd to screen pixels, and the window (the innermost control)
// under a point of the screen, 0 for none.
BOOL ClientToScreen(HWND hwnd, POINT* pt);
HWND WindowFromPoint(POINT pt);

// ---------------------------------------------------------------- push buttons
// BS_NOTIFY on a push button: BN_PUSHED when it goes down (mouse press, Space),
// BN_UNPUSHED when it comes up, both as WM_COMMAND; then BN_CLICKED for a click.
// A held key's repeats send nothing.
#define BS_NOTIFY 0x4000L
#define BN_PUSHED 2
#define BN_UNPUSHED 3

// ---------------------------------------------------------------- accelerators
// While a window with a table is active, a key press matching an entry (exact
// modifiers) goes to the window's procedure as WM_COMMAND, LOWORD the command,
// HIWORD ACCEL_PRESSED (and ACCEL_RELEASED on the release of an FRELEASE
// entry's key), instead of to the focused control. A disabled window gets none.
typedef HANDLE HACCEL;
struct ACCEL {
    BYTE fVirt;  // FVIRTKEY: key is a VK_ code; else the character typed
    WORD key;
    WORD cmd;
};
#define FVIRTKEY 0x01
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
#define FNOREPEAT 0x40  // ours: the keyboard's repeats of a held key are ignored
#define FRELEASE 0x80   // ours: the key's release is reported too
#define ACCEL_PRESSED 1
#define ACCEL_RELEASED 2

HACCEL CreateAcceleratorTable(const ACCEL* entries, int n);
BOOL DestroyAcceleratorTable(HACCEL table);
// `top`: a top-level window or a dialog, modal or modeless; table 0 removes it.
BOOL SetWindowAccelerators(HWND top, HACCEL table);

// ---------------------------------------------------------------- menu changes
#define MF_ENABLED 0x0000
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // the previous state, -1: no such item
#define MF_UNCHECKED 0x0000
// MF_BYCOMMAND | MF_CHECKED or MF_UNCHECKED: the check mark beside a command item;
// the previous state, (DWORD)-1 for no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// MF_BYCOMMAND | MF_STRING (| MF_GRAYED): the item's new command and text; the
// part after "\t" shows as its shortcut.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR newid, LPCSTR text);
BOOL DrawMenuBar(HWND hwnd);
