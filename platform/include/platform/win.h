// win.h — the window, message, dialog, box, memory and file services KESTRO calls.
// Names and argument order follow the classic Windows calls the program was
// designed on; everything here is implemented by our own layer over Qt and POSIX.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- basic types
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef uintptr_t WPARAM;  // pointer-sized, as on 64-bit Windows
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t DWORD_PTR;
typedef intptr_t LONG_PTR;

// Handles are small integers from registries, never pointers: a destroyed
// window's handle is simply invalid.
typedef uint32_t HANDLE;
typedef HANDLE HWND;
typedef HANDLE HMENU;
typedef HANDLE HINSTANCE;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HBRUSH;
typedef HANDLE HDC;
typedef HANDLE HGLOBAL;
typedef int HFILE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define CALLBACK
#define WINAPI
#define FAR
#define NEAR
#define PASCAL
#define EXPORT

#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*FARPROC)();

struct POINT {
    LONG x, y;
};
struct RECT {
    LONG left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

// ---------------------------------------------------------------- messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B  // FALSE holds the window's controls' showing; TRUE shows all held
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_CANCELMODE 0x001F  // a box or modal dialog opens: end any mouse action
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_USER 0x0400

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// Scroll bar codes (LOWORD of wParam of WM_HSCROLL / WM_VSCROLL).
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2

// Virtual keys used by dialogs.
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B

// ---------------------------------------------------------------- styles
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define CW_USEDEFAULT ((int)0x80000000)

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L

// Button styles
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_GROUPBOX 0x07L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_LEFTTEXT 0x20L
// Static styles
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
// Scroll bar styles
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
// Combo box styles
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
// Edit styles
#define ES_LEFT 0x0000L
#define ES_AUTOHSCROLL 0x0080L
#define ES_UPPERCASE 0x0008L

// ---------------------------------------------------------------- notifications
#define BN_CLICKED 0
#define CBN_SELCHANGE 1
#define CBN_EDITCHANGE 5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

// Control messages
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0
#define BST_CHECKED 1

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_LIMITTEXT 0x00C5

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_FINDSTRINGEXACT 0x0158
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// Dialog IDs and results
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// MessageBox
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_APPLMODAL 0x0000
#define MB_TASKMODAL 0x2000

// Menus
#define MF_STRING 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_END 0x0080
#define MF_SEPARATOR 0x0800

// Stock objects and resources
#define WHITE_BRUSH 0
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

// ---------------------------------------------------------------- resources
// Resources are constant tables linked into the program; the program hands its
// directory to the platform once at start (PlatformRun / PlatformInit, below).
struct MENU_ITEM {
    UINT flags;        // MF_POPUP opens a sub-menu, MF_END closes the current level
    UINT id;           // command number for plain items
    const char* text;  // "&File"; null for a separator
};
struct MENU_TEMPLATE {
    const char* name;
    const MENU_ITEM* items;
    int count;
};

struct DLG_ITEM {
    const char* cls;  // "BUTTON", "STATIC", "SCROLLBAR", "COMBOBOX", "EDIT", "LISTBOX", or a
                      // class the program registered
    const char* text;
    int id;
    int x, y, cx, cy;  // dialog units
    DWORD style;       // WS_* | BS_* / SS_* / SBS_* / CBS_* / ES_*
};
struct DLG_TEMPLATE {
    const char* name;
    const char* caption;
    int x, y, cx, cy;  // dialog units
    DWORD style;
    const char* font;  // "Arial"
    int pointsize;
    const DLG_ITEM* items;
    int count;
};

struct ICON_TEMPLATE {
    const char* name;
    const char* const* xpm;  // the icon as XPM rows
};

struct RESOURCE_DIRECTORY {
    const MENU_TEMPLATE* menus;
    int n_menus;
    const DLG_TEMPLATE* dialogs;
    int n_dialogs;
    const ICON_TEMPLATE* icons;
    int n_icons;
};

// ---------------------------------------------------------------- windows
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

BOOL RegisterClass(const WNDCLASS* wc);
HWND CreateWindow(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menu, HINSTANCE inst, LPVOID param);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL UpdateWindow(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetParent(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL BringWindowToTop(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buf, int max);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Moves (and sizes) a window: a top-level window's x and y are its frame's
// top-left corner on the screen, as GetWindowRect gives it.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
// SM_CXSCREEN / SM_CYSCREEN: the screen's usable size; SM_CYCAPTION: a title bar's height.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
int GetSystemMetrics(int index);
HMENU GetMenu(HWND hwnd);
HMENU LoadMenu(HINSTANCE inst, LPCSTR name);
HICON LoadIcon(HINSTANCE inst, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE inst, LPCSTR name);
HBRUSH GetStockObject(int obj);

// Menu inspection, as a test or a screen reader sees the bar.
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);  // (UINT)-1 for a popup or separator
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuString(HMENU menu, UINT item, LPSTR buf, int max, UINT flags);  // MF_BYPOSITION 0x400
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400

// ---------------------------------------------------------------- message loop
// PostMessage is safe from any thread; the others belong to the UI thread.
// A full queue (10,000 messages) refuses a post, so a flood cannot eat the memory.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The same, but a full queue takes it anyway: for posts of which the sender lets
// at most one wait at a time (a coalesced notification), so the queue stays
// bounded and such a post is never lost. The menu bar's commands post this way.
BOOL PostMessageAlways(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int code);
BOOL IsDialogMessage(HWND dlg, LPMSG msg);
DWORD GetTickCount();

// Procedure instances: the pointer comes back as given; the platform counts the
// live instances so their lifetimes can be checked.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE inst);
void FreeProcInstance(FARPROC proc);
DLGPROC MakeProcInstance(DLGPROC proc, HINSTANCE inst);
void FreeProcInstance(DLGPROC proc);
int ProcInstanceCount();

// ---------------------------------------------------------------- dialogs
INT_PTR DialogBox(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dlg, INT_PTR result);
HWND GetDlgItem(HWND dlg, int id);
int GetDlgCtrlID(HWND ctl);
BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text);
UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int max);
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL is_signed);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);
UINT IsDlgButtonChecked(HWND dlg, int id);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);

// Scroll bars (SB_CTL on a scroll bar control)
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);

// ---------------------------------------------------------------- message boxes
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
BOOL MessageBeep(UINT type);

// ---------------------------------------------------------------- global memory
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD_PTR bytes);
LPVOID GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
HGLOBAL GlobalFree(HGLOBAL h);        // 0 on success, the handle on failure
HGLOBAL GlobalHandle(const void* p);  // the block a locked address belongs to
DWORD_PTR GlobalSize(HGLOBAL h);
UINT GlobalPageLock(HGLOBAL h);  // no-op: nothing pages out here
UINT GlobalPageUnlock(HGLOBAL h);
long GlobalBlockCount();  // live blocks, for leak checks in tests

// ---------------------------------------------------------------- files
#define OFS_MAXPATHNAME 260
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    char szPathName[OFS_MAXPATHNAME];
};
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_DELETE 0x0200
#define OF_EXIST 0x4000
#define OF_CREATE 0x1000
#define HFILE_ERROR ((HFILE)-1)
#define MAX_PATH 260

HFILE OpenFile(LPCSTR path, OFSTRUCT* of, UINT mode);
UINT _lread(HFILE h, LPVOID buf, UINT count);  // (UINT)HFILE_ERROR on error
UINT _lwrite(HFILE h, const void* buf, UINT count);
LONG _llseek(HFILE h, LONG offset, int origin);  // origin 0 set, 1 current, 2 end
HFILE _lclose(HFILE h);
// Replace dst by src in one step (both in one folder), so a reader never sees
// a half-written file. Returns TRUE on success.
#define MOVEFILE_REPLACE_EXISTING 0x1
BOOL MoveFileEx(LPCSTR src, LPCSTR dst, DWORD flags);
BOOL DeleteFile(LPCSTR path);
// TRUE when a file can be created in the folder.
BOOL IsDirectoryWritable(LPCSTR dir);
// What a path names: FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL
// for anything else; INVALID_FILE_ATTRIBUTES when it does not exist.
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80
DWORD GetFileAttributes(LPCSTR path);
// Creates one folder (0777 less the umask); FALSE when it cannot, or exists.
BOOL CreateDirectory(LPCSTR path, void* security);

// Replacing a file whole, so that no failure, crash or signal leaves it half
// written. CreateReplacement checks the target and opens a new temporary file
// beside it for _lwrite:
//  - the path is at most MAX_PATH - 1 characters (else ENAMETOOLONG);
//  - a symlink is written through: the link stays, the file it names is
//    replaced; a dangling one is refused (ENOENT), as is a missing folder;
//  - an existing target must be a regular file (a directory: EISDIR; a device,
//    FIFO or socket: EPERM) whose owner-write bit is set, for root too (EACCES);
//  - the temporary has an unpredictable name, is created exclusively and never
//    through a symlink, in the folder of the file to be replaced; it takes that
//    file's mode and, where allowed, its owner and group (a new file: 0666 less
//    the umask).
// CloseReplacement(h, TRUE) flushes the temporary to disk and renames it over
// the target: TRUE when the target now holds the new contents. Another hard
// link to the old file keeps the old contents. CloseReplacement(h, FALSE)
// removes the temporary and leaves the target as it was (always TRUE).
// The temporary is also removed when SIGINT, SIGTERM or SIGHUP ends the process.
// On failure errno says why (CloseReplacement(h, FALSE) keeps it as it was).
HFILE CreateReplacement(LPCSTR path);
BOOL CloseReplacement(HFILE h, BOOL keep);
// Opens the lock file `path` (created 0644 when missing, never through a
// symlink; it stays afterwards) and waits for an exclusive advisory lock on it,
// held until _lclose. HFILE_ERROR with errno on failure.
HFILE OpenLockFile(LPCSTR path);

DWORD GetModuleFileName(HINSTANCE inst, LPSTR buf, DWORD size);
// A setting from the environment (name=value), copied into buf; 0 when unset.
DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buf, DWORD size);

// ---------------------------------------------------------------- start-up
// The program's entry point, run by PlatformRun after the Qt application and the
// platform's services (MIDI driver choice from the command line) are set up.
typedef int (*WINMAIN_PROC)(HINSTANCE inst, HINSTANCE prev, LPSTR cmdline, int show);
int PlatformRun(int argc, char** argv, const RESOURCE_DIRECTORY* res, WINMAIN_PROC winmain);
// How many entries of argv, from argv[i] on, an option that PlatformRun or the
// toolkit takes uses there (the MIDI options, --list-midi, and the toolkit's own
// such as -style NAME); 0 when argv[i] is none of them. Its value is checked
// by PlatformRun, not here.
int PlatformOptionLength(int argc, char** argv, int i);
// Set-up without running a WINMAIN (tests and the command-line tool). Returns the
// instance handle to pass on. Safe to call again: the second call reuses the first.
HINSTANCE PlatformInit(int argc, char** argv, const RESOURCE_DIRECTORY* res);
// Forget every window, posted message, timer and MIDI device: a fresh start for
// the next test in the same process.
void PlatformReset();

// Keys, per-window data, list boxes, painting, mouse, accelerators, menu changes.
#include "platform/winui.h"
