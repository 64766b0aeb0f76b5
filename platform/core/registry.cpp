// registry.cpp — handle numbers, the window registry, window classes and resources.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "core/internal.h"

namespace kp {

// ---------------------------------------------------------------- handles
static std::atomic<HANDLE> Next_handle{0x100};

HANDLE new_handle()
{
    HANDLE h = Next_handle.fetch_add(1);
    if (h == 0)  // wrapped: never hand out 0
        h = Next_handle.fetch_add(1);
    return h;
}

// ---------------------------------------------------------------- UI thread
static std::thread::id Ui_thread;
static std::atomic<bool> Ui_thread_set{false};

void set_ui_thread()
{
    Ui_thread = std::this_thread::get_id();
    Ui_thread_set = true;
}

bool is_ui_thread() { return !Ui_thread_set || std::this_thread::get_id() == Ui_thread; }

// ---------------------------------------------------------------- windows
// Records are touched by the UI thread only; the set of live handles is also
// read by PostMessage from driver threads, so it has its own lock.
static std::map<HWND, std::unique_ptr<Wnd>> Windows;
// The same records by handle, for the look-ups every message and control makes
// (a dialog's item is found by walking its controls).
static std::unordered_map<HWND, Wnd*> By_handle;
// The windows that paint themselves: every top-level window and dialog (the
// only owners, too) and the controls of the program's own classes. A few dozen
// where all windows are over a thousand, so the loop looks through these.
static std::set<HWND> Painters;
static std::mutex Live_lock;
static std::set<HWND> Live;

Wnd* wnd(HWND h)
{
    if (!h)
        return nullptr;
    auto it = By_handle.find(h);
    return it == By_handle.end() ? nullptr : it->second;
}

bool wnd_alive(HWND h)
{
    std::lock_guard<std::mutex> g(Live_lock);
    return Live.count(h) != 0;
}

Wnd* wnd_new(int kind)
{
    auto w = std::make_unique<Wnd>();
    w->hwnd = new_handle();
    w->kind = kind;
    Wnd* p = w.get();
    Windows[p->hwnd] = std::move(w);
    By_handle[p->hwnd] = p;
    if (kind != WK_CONTROL)
        Painters.insert(p->hwnd);
    std::lock_guard<std::mutex> g(Live_lock);
    Live.insert(p->hwnd);
    return p;
}

void wnd_forget(HWND h)
{
    {
        std::lock_guard<std::mutex> g(Live_lock);
        Live.erase(h);
    }
    Painters.erase(h);
    By_handle.erase(h);
    Windows.erase(h);
}

std::vector<HWND> wnd_all()
{
    std::vector<HWND> v;
    for (auto& [h, w] : Windows)
        v.push_back(h);
    return v;  // handles grow, so map order is creation order
}

void wnd_paints_itself(HWND h)
{
    if (wnd(h))
        Painters.insert(h);
}

std::vector<HWND> wnd_painters() { return std::vector<HWND>(Painters.begin(), Painters.end()); }

std::vector<HWND> wnd_owned(HWND owner)
{
    std::vector<HWND> v;
    for (HWND h : Painters)
        if (Wnd* w = wnd(h); w && w->kind != WK_CONTROL && w->parent == owner)
            v.push_back(h);
    return v;
}

HWND top_of(HWND h)
{
    Wnd* w = wnd(h);
    while (w && w->kind == WK_CONTROL && w->parent)
        w = wnd(w->parent);
    return w ? w->hwnd : 0;
}

// ---------------------------------------------------------------- names
bool same_name(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    for (; *a && *b; ++a, ++b) {
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b))
            return false;
    }
    return *a == *b;
}

// ---------------------------------------------------------------- classes
static std::vector<WndClass> Classes;

const WndClass* find_class(const char* name)
{
    for (auto& c : Classes) {
        if (same_name(c.name.c_str(), name))
            return &c;
    }
    return nullptr;
}

void forget_classes() { Classes.clear(); }

// ---------------------------------------------------------------- resources
static const RESOURCE_DIRECTORY* Resources = nullptr;

void set_resources(const RESOURCE_DIRECTORY* res) { Resources = res; }
const RESOURCE_DIRECTORY* resources() { return Resources; }

// Integer resource names (MAKEINTRESOURCE) are never found: our tables are named.
static bool is_int_name(LPCSTR name) { return (uintptr_t)name < 0x10000; }

const DLG_TEMPLATE* find_dialog(LPCSTR name)
{
    if (!Resources || is_int_name(name))
        return nullptr;
    for (int i = 0; i < Resources->n_dialogs; ++i) {
        if (same_name(Resources->dialogs[i].name, name))
            return &Resources->dialogs[i];
    }
    return nullptr;
}

const ICON_TEMPLATE* find_icon(LPCSTR name)
{
    if (!Resources || is_int_name(name))
        return nullptr;
    for (int i = 0; i < Resources->n_icons; ++i) {
        if (same_name(Resources->icons[i].name, name))
            return &Resources->icons[i];
    }
    return nullptr;
}

static const MENU_TEMPLATE* find_menu(LPCSTR name)
{
    if (!Resources || is_int_name(name))
        return nullptr;
    for (int i = 0; i < Resources->n_menus; ++i) {
        if (same_name(Resources->menus[i].name, name))
            return &Resources->menus[i];
    }
    return nullptr;
}

int copy_text(const std::string& text, char* buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    int n = (int)std::min<size_t>(text.size(), (size_t)max - 1);
    std::memcpy(buf, text.data(), (size_t)n);
    buf[n] = '\0';
    return n;
}

}  // namespace kp

using namespace kp;

BOOL RegisterClass(const WNDCLASS* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || find_class(wc->lpszClassName))
        return FALSE;
    WndClass c;
    c.name = wc->lpszClassName;
    c.wc = *wc;
    if (wc->lpszMenuName && !is_int_name(wc->lpszMenuName))
        c.menu_name = wc->lpszMenuName;
    c.wc.lpszClassName = nullptr;  // the copy owns its names
    c.wc.lpszMenuName = nullptr;
    Classes.push_back(std::move(c));
    return TRUE;
}

HMENU LoadMenu(HINSTANCE, LPCSTR name)
{
    const MENU_TEMPLATE* t = find_menu(name);
    return t ? menu_from_template(t) : 0;
}

// Stock icons and the program's named ones both give a handle; the main
// window shows the named one.
static std::map<HICON, const ICON_TEMPLATE*> Icons;

const ICON_TEMPLATE* kp::icon_template(HICON h)
{
    auto it = Icons.find(h);
    return it == Icons.end() ? nullptr : it->second;
}

HICON LoadIcon(HINSTANCE, LPCSTR name)
{
    if (is_int_name(name))
        return 1;
    const ICON_TEMPLATE* t = find_icon(name);
    if (!t)
        return 0;
    for (auto& [h, known] : Icons) {
        if (known == t)
            return h;
    }
    HICON h = new_handle();
    Icons[h] = t;
    return h;
}

HCURSOR LoadCursor(HINSTANCE, LPCSTR) { return 1; }
// Stock objects are handles of their own, told apart from anything a registry
// hands out by their high bit.
HBRUSH GetStockObject(int obj) { return 0x80000000u | (HBRUSH)(obj & 0xFF); }
