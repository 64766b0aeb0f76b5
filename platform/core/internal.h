// internal.h — what the platform's core and its Qt rendering share: the window
// record, the registries, the queue and the rendering calls the core makes.
#pragma once

#include <string>
#include <vector>

#include "platform/win.h"

namespace kp {

// ---------------------------------------------------------------- handles
// One counter for every kind of handle, so a handle of one kind is never valid
// as another, and a freed handle is not handed out again.
HANDLE new_handle();

// ---------------------------------------------------------------- windows
enum WndKind { WK_TOP, WK_DIALOG, WK_CONTROL };

enum CtlKind {
    CTL_NONE,
    CTL_STATIC,
    CTL_ICON,
    CTL_GROUP,
    CTL_PUSH,
    CTL_RADIO,
    CTL_CHECK,
    CTL_SCROLL,
    CTL_COMBO,  // drop-down with edit field, drop-down list or simple
    CTL_EDIT,
    CTL_LIST,      // list box
    CTL_LISTVIEW,  // report-style list view, virtual
    CTL_CUSTOM,    // a window of a registered class inside a dialog or window
};

struct View;  // the Qt side of a window, owned by platform/qt

struct Wnd {
    HWND hwnd = 0;
    int kind = WK_TOP;
    int ctl = CTL_NONE;
    std::string cls;
    WNDPROC proc = nullptr;     // top-level windows
    DLGPROC dlgproc = nullptr;  // dialogs
    HWND parent = 0;            // owner of a top-level window or dialog; a control's dialog
    HINSTANCE inst = 0;
    DWORD style = 0;
    int id = 0;
    std::string text;
    bool enabled = true;
    bool visible = false;
    bool invalid = false;  // needs WM_PAINT
    bool dying = false;    // WM_DESTROY has been sent
    HMENU menu = 0;
    RECT rect{0, 0, 0, 0};  // pixels: screen for top-level, parent client for controls
    std::vector<HWND> children;

    // dialogs
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    int base_x = 0, base_y = 0;  // dialog base units, pixels

    // controls: the program's view of their state (the widget shows it)
    int check = BST_UNCHECKED;
    int smin = 0, smax = 100, spos = 0;
    bool tracking = false;  // a scroll action is under way
    std::vector<std::string> items;
    int cursel = -1;
    bool modified = false;
    int limit = 0;            // 0: no limit
    bool redraw_off = false;  // WM_SETREDRAW FALSE: the control (a dialog's: its controls) held
    bool sync_owed = false;   // a state set while held, not shown yet

    // per-window data (SetWindowLongPtr)
    LONG_PTR userdata = 0;   // GWLP_USERDATA
    LONG_PTR dlg_user = 0;   // DWLP_USER
    LONG_PTR msgresult = 0;  // DWLP_MSGRESULT

    // list boxes: items are `items`, the single selection is `cursel`
    std::vector<LONG_PTR> itemdata;
    std::vector<char> itemsel;  // multiple selection: one flag per item
    int caret = -1;             // the item with the focus rectangle
    int anchor = -1;            // where an extended selection's range starts

    HFONT font = 0;  // WM_SETFONT's, or the one WM_GETFONT handed out

    View* view = nullptr;  // owned; a window still open when the process ends frees it here

    Wnd() = default;
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;
    ~Wnd();  // platform/qt, where View is known
};

Wnd* wnd(HWND h);        // null when h is no window; UI thread
bool wnd_alive(HWND h);  // any thread
Wnd* wnd_new(int kind);
void wnd_forget(HWND h);      // removes the record (after WM_NCDESTROY)
std::vector<HWND> wnd_all();  // in creation order
// The windows that paint themselves, in creation order: top-level windows and
// dialogs, and the controls marked so (the program's own classes).
void wnd_paints_itself(HWND h);
std::vector<HWND> wnd_painters();
// The top-level windows and dialogs that `owner` owns, in creation order (a
// control owns none: an owner is always a top-level window or a dialog).
std::vector<HWND> wnd_owned(HWND owner);
bool is_ui_thread();
void set_ui_thread();

// The dialog a control belongs to (the control itself for a dialog / top window).
HWND top_of(HWND h);

struct WndClass {
    std::string name;
    WNDCLASS wc;
    std::string menu_name;
};
const WndClass* find_class(const char* name);
void forget_classes();

// Calls a window's procedure: the class procedure, the dialog procedure with the
// default dialog handling, or the control's own handling.
LRESULT call_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
// Sends a new window its WM_CREATE with cs and shows it when its style says so;
// its handle, or 0 when the procedure refused (the window is then gone).
HWND send_create(HWND h, CREATESTRUCT* cs);
LRESULT control_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);   // platform/qt/controls
LRESULT list_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);      // platform/qt/listbox
LRESULT listview_proc(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);  // platform/qt/listview
// Painting (platform/qt/surface, gdi): whether the queue owes w a WM_PAINT; the
// default erasing and font handling of DefWindowProc.
bool paint_pending(const Wnd* w);
void qt_attach_surface(Wnd* w);  // a top window's client area shows what it paints
LRESULT erase_background(Wnd* w, HDC hdc);
LRESULT font_message(Wnd* w, UINT msg, WPARAM wp, LPARAM lp);
// A child window of a registered class (CreateWindow with WS_CHILD).
HWND create_child(const WndClass* c, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU id, HINSTANCE inst, LPVOID param);
void qt_sync_control(Wnd* w);  // shows the control's state, sending nothing
// WM_SETREDRAW: off holds what qt_sync_control would show; on shows it at once.
void qt_set_redraw(Wnd* w, bool on);
void qt_forget_redraw(Wnd* w);  // a window gone while held holds nothing more
// Sends a control's notification to its dialog.
void notify_parent(HWND ctl, int code);
void destroy_all_silently();

void clear_memory_faults();
void clear_file_faults();
bool move_fault();  // FaultMoveFile is set

// ---------------------------------------------------------------- resources
void set_resources(const RESOURCE_DIRECTORY* res);
const RESOURCE_DIRECTORY* resources();
const DLG_TEMPLATE* find_dialog(LPCSTR name);
const ICON_TEMPLATE* find_icon(LPCSTR name);
const ICON_TEMPLATE* icon_template(HICON h);   // what LoadIcon loaded
bool same_name(const char* a, const char* b);  // case-insensitive, nulls equal only to nulls

// ---------------------------------------------------------------- menus
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    std::string text;
    HMENU sub = 0;
};
struct Menu {
    HMENU h = 0;
    std::vector<MenuItem> items;
};
Menu* menu(HMENU h);
// The item a (menu, item, flags) triple names; by command searches sub-menus too.
MenuItem* menu_find_item(HMENU h, UINT item, UINT flags);
HMENU menu_from_template(const MENU_TEMPLATE* t);
void forget_menus();

// ---------------------------------------------------------------- queue
void queue_clear();
// Waits for the next message; timeout_ms < 0 waits for ever. Returns 1 with a
// message, 0 for the quit message, -1 when the time ran out.
int next_message(MSG* msg, int timeout_ms);
// Nested loops (boxes, dialogs) run until done() and hand a quit message on.
// Returns false when the loop ended because of a quit message.
bool run_nested_loop(bool (*done)(void*), void* ctx);
void wake_loop();  // makes a waiting GetMessage look again
int loop_depth();

// ---------------------------------------------------------------- rendering (platform/qt)
void qt_init(int* argc, char** argv);
bool qt_ready();
void qt_wait(int timeout_ms);  // processes native events, sleeps until woken or timeout
void qt_poll();                // processes pending native events, no sleep
void qt_wake();                // any thread
// Set on the timer thread: its posts (a timeout firing) always find room in the
// queue, so a flood of other posts can never make a wait miss its end.
extern thread_local bool Post_always_room;
void qt_collect_garbage();  // deletes widgets of destroyed windows once it is safe
void qt_create_top(Wnd* w, int show_x, int show_y);
void qt_destroy(Wnd* w);
void qt_set_text(Wnd* w);
void qt_show(Wnd* w, bool show);
void qt_present(Wnd* w);  // a top window shown for the first time: on screen and painted
void qt_enable(Wnd* w, bool enable);
void qt_focus(Wnd* w);
HWND qt_focus_hwnd();
HWND qt_active_hwnd();
void qt_activate(Wnd* w);
void qt_set_menu(Wnd* w);
void qt_client_rect(Wnd* w, RECT* r);
void qt_window_rect(Wnd* w, RECT* r);

// Depth of Qt callbacks into the platform now running (a widget's own code is on
// the stack while this is non-zero, so it must not be deleted).
extern int Qt_callback_depth;
struct QtCallback {
    QtCallback() { ++Qt_callback_depth; }
    ~QtCallback() { --Qt_callback_depth; }
};

// Copies text into buf (room for max bytes, terminator included). Returns the
// number of characters copied.
int copy_text(const std::string& text, char* buf, int max);

}  // namespace kp
