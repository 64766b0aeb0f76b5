// uitest.h — for tests: act on windows and controls the way the user does, wait
// for messages with a time limit, and render a window to a PNG file.
// Program modules never include this.
#pragma once

#include "platform/win.h"

// Waits up to timeout_ms for the next message (GetMessage's choice). Returns 1
// with a message, 0 with the quit message, -1 when the time ran out.
int UiWaitMessage(LPMSG msg, DWORD timeout_ms);

// Clicks the menu item with this command in the window's menu bar. FALSE when
// there is no such item or it is grayed.
BOOL UiMenuCommand(HWND hwnd, UINT id);

// Presses the button with this result (IDOK, IDCANCEL, IDYES, IDNO) in the
// innermost message box on screen. FALSE when there is none, or no such button.
BOOL UiBoxClick(int id);

// The innermost open file dialog: the names it lists in its folder, one a line
// (0 characters while none is open or the folder is still being read) ...
int UiFileDialogListing(char* buf, int max);
// ... and typing a name into its file name field, then pressing Open / Save.
// FALSE when no file dialog is open.
BOOL UiFileDialogChoose(const char* name);

// ---------------------------------------------------------------- dialogs
// Each acts on control `id` of dialog `dlg` as the user would, and delivers
// what that action delivers. FALSE when the control is missing, hidden or
// disabled (the user could not reach it), or is of the wrong kind.

// Clicks a push button, check box or radio button.
BOOL UiClick(HWND dlg, int id);
// Scrolls a scroll bar: SB_LINEUP ... SB_PAGEDOWN, SB_TOP, SB_BOTTOM give that
// code and then SB_ENDSCROLL; SB_THUMBTRACK or SB_THUMBPOSITION drag the thumb
// to `thumb`: SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL.
BOOL UiScroll(HWND dlg, int id, int code, int thumb);
// Chooses item `index` from a combo box's list.
BOOL UiComboSelect(HWND dlg, int id, int index);
// Gives the edit (or a combo box's edit field) the focus and types `text` key
// by key at the caret, replacing the selection.
BOOL UiType(HWND dlg, int id, const char* text);
// Presses a key (VK_RETURN, VK_ESCAPE, VK_TAB) in the window with the focus,
// or in `hwnd` itself when the focus is elsewhere.
BOOL UiKey(HWND hwnd, int vk);
// Clicks a window's close box.
BOOL UiClose(HWND hwnd);
// Renders a window to a PNG file (what its procedures paint too, painting what
// waits for its WM_PAINT first). FALSE when it cannot be written.
BOOL UiGrab(HWND hwnd, const char* png_path);
// Renders the screen with these windows where they are on it, each over the
// ones before it, to a PNG file of the screen's size.
BOOL UiGrabScreen(const HWND* windows, int n, const char* png_path);
// Renders a window (a dialog, or one control alone) as the user sees it: its
// width and height, and up to max pixels row by row, each 0xRRGGBB. FALSE for no
// window, or a picture of more than max pixels.
BOOL UiGrabPixels(HWND hwnd, int* width, int* height, DWORD* rgb, int max);
// What the screen holds of a window (a dialog, or one control alone) once the
// repaints already asked for are done: as UiGrabPixels, but a control that
// changed without asking to be repainted still shows its old pixels.
BOOL UiScreenPixels(HWND hwnd, int* width, int* height, DWORD* rgb, int max);
// Where a scroll bar's thumb is shown (what the user sees), -1 for no scroll bar.
int UiScrollShown(HWND dlg, int id);
// Whether a scroll bar holds the mouse: pressed on its thumb, an arrow or the
// trough (and repeating there), until it sees the release.
BOOL UiScrollHeld(HWND dlg, int id);

// ---------------------------------------------------------------- what is alive
// What the platform holds now: windows (top-level windows and dialogs), their
// controls, painting objects (pens, brushes, fonts, device contexts) and the
// toolkit's widgets (a destroyed window's until it is deleted). For checks that
// closing what was opened gives everything back.
struct UI_LIVE_COUNTS {
    long windows;
    long controls;
    long painting;
    long widgets;
};
void UiLiveCounts(UI_LIVE_COUNTS* counts);

// ---------------------------------------------------------------- keys
// Modifier keys held during UiKeyEx, and what it does with the key.
#define MOD_ALT 0x1
#define MOD_CONTROL 0x2
#define MOD_SHIFT 0x4
#define UIKEY_TAP 0     // press, then release
#define UIKEY_DOWN 1    // press only
#define UIKEY_UP 2      // release only
#define UIKEY_REPEAT 3  // a press the keyboard repeats while the key is held
// Delivers key `vk` (any VK_ code, '0'..'9', 'A'..'Z') with `mods` held as a real
// key event to the window with the focus, or to `hwnd` itself when the focus is
// elsewhere. A disabled window gets it too and drops it, as it drops the user's.
// FALSE when there is no such window or no such key.
BOOL UiKeyEx(HWND hwnd, int vk, UINT mods, int action);

// ---------------------------------------------------------------- list boxes
// Clicks item `index` of a list box (scrolled into view first): selects it, or
// toggles it in a multiple-selection list. The double click is a click, then
// the second press. FALSE when the list is unreachable or has no such item.
BOOL UiListClick(HWND dlg, int id, int index);
BOOL UiListDoubleClick(HWND dlg, int id, int index);

// ---------------------------------------------------------------- list views
// Clicks row `row` of a report-style list view (scrolled into view first) with
// MOD_CONTROL / MOD_SHIFT held; the double click is a click, then the second
// press. FALSE when the list is unreachable or has no such row.
BOOL UiListViewClick(HWND dlg, int id, int row, UINT mods);
BOOL UiListViewDoubleClick(HWND dlg, int id, int row);
// The text the list shows in a cell (asked of the dialog as a paint asks it),
// or a column's header for row -1. Its length, -1 for no such list or column.
int UiListViewText(HWND dlg, int id, int row, int col, char* buf, int max);
// Presses row `row` (keeping the rows chosen when it is one of them), drags it
// onto client pixel (x, y) of window `to` and lets go there.
BOOL UiListViewDrag(HWND dlg, int id, int row, HWND to, int x, int y);
// The rows on screen: how many, and in *first the top one. -1 for no list.
int UiListViewShown(HWND dlg, int id, int* first);

// ---------------------------------------------------------------- dropping files
// Drags these files from a file manager onto the middle of a window and lets
// go. FALSE when the window is hidden or does not take them.
BOOL UiDropFiles(HWND hwnd, const char* const* paths, int n);

// ---------------------------------------------------------------- painting, mouse
// Paints `hwnd` now, as the screen would, and returns the texts TextOut and
// DrawText drew in that paint, in drawing order, one a line (a text's own line
// breaks stay). 0 characters for a window that draws none.
int UiPaintedText(HWND hwnd, char* buf, int max);
// The mouse at client pixel (x, y) of `hwnd`: WM_MOUSEMOVE, WM_LBUTTONDOWN,
// WM_LBUTTONUP or WM_LBUTTONDBLCLK as a real mouse event; WM_MOUSEWHEEL turns
// the wheel one notch away from the user there. While the button is
// held, the moves and the release go to the window that was pressed, as the
// windowing system sends them. FALSE when the window is hidden or disabled.
BOOL UiMouse(HWND hwnd, UINT msg, int x, int y);
// The same with modifier keys (MOD_CONTROL, MOD_SHIFT) held.
BOOL UiMouseEx(HWND hwnd, UINT msg, int x, int y, UINT mods);
// The colour the user sees at client pixel (x, y) of `hwnd` (what waits for its
// WM_PAINT painted first). CLR_INVALID outside the window or for no window.
COLORREF UiPixel(HWND hwnd, int x, int y);

// ---------------------------------------------------------------- push buttons
// Presses (down TRUE) or lets go of (down FALSE) a push button with the mouse,
// as the user holding it does; letting go over it is also a click. FALSE when
// the button is unreachable, not a push button, or not held when let go.
BOOL UiPress(HWND dlg, int id, BOOL down);

// ---------------------------------------------------------------- looks and the mouse
// A dialog's controls in template order (group boxes and labels included); the
// number there are, of which up to max are stored.
int UiControls(HWND dlg, HWND* out, int max);
// A group box as drawn, in screen pixels: its frame's outer edge and the
// caption's rectangle on the top line (empty when it has no caption).
BOOL UiGroupFrame(HWND box, RECT* frame, RECT* caption);
// Where a scroll bar's thumb is drawn, in screen pixels.
BOOL UiScrollThumb(HWND dlg, int id, RECT* thumb);
// Turns the mouse wheel over a scroll bar: `delta` in eighths of a degree, as
// the wheel reports it (120 a notch; positive away from the user).
BOOL UiWheel(HWND dlg, int id, int delta);
// Presses the mouse on a scroll bar's thumb, moves it `dx` pixels along the bar
// (right or down) and lets go.
BOOL UiDragThumb(HWND dlg, int id, int dx);
// Clicks the middle of a window's client area with the mouse.
BOOL UiClickWindow(HWND hwnd);
// The innermost message box on screen, in screen pixels, frame included.
BOOL UiBoxRect(RECT* rect);
// The width of `text` in a title bar's font (the application's font, bold).
int UiTitleTextWidth(const char* text);
