// queue.cpp — the posted-message queue and every message loop: GetMessage,
// PeekMessage, the nested loops of boxes and dialogs, quitting.
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

#include "core/internal.h"
#include "mm/mmdrv.h"
#include "platform/testclock.h"

namespace {

std::mutex Lock;
std::deque<MSG> Queue;
// As on Windows, a queue holds at most this many posted messages; a post to a
// full queue fails, so a flood that outruns the loop cannot eat the memory.
constexpr size_t Queue_limit = 10000;
bool Quit_pending = false;
int Quit_code = 0;
int Depth = 0;  // nested loops running now
std::atomic<int> Proc_instances{0};

bool filter_match(const MSG& m, HWND hwnd, UINT first, UINT last)
{
    if (hwnd && m.hwnd != hwnd && kp::top_of(m.hwnd) != hwnd)
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

void quit_message(MSG* msg, int code)
{
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = (WPARAM)(intptr_t)code;
    msg->time = GetTickCount();
}

// The quit message first, so every loop ends promptly even under a stream of
// timer posts; then posted messages in order; then a WM_PAINT for a window that
// needs one. Returns 0 quit, 1 message, -1 nothing.
int take(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove)
{
    {
        std::lock_guard<std::mutex> g(Lock);
        if (Quit_pending) {
            quit_message(msg, Quit_code);
            if (remove)
                Quit_pending = false;
            return 0;
        }
        for (auto it = Queue.begin(); it != Queue.end(); ++it) {
            if (filter_match(*it, hwnd, first, last)) {
                *msg = *it;
                if (remove)
                    Queue.erase(it);
                return 1;
            }
        }
    }
    if (first == 0 && last == 0 ? true : (WM_PAINT >= first && WM_PAINT <= last)) {
        for (HWND h : kp::wnd_painters()) {
            kp::Wnd* w = kp::wnd(h);
            if (w && kp::paint_pending(w) && (!hwnd || h == hwnd)) {
                *msg = MSG{};
                msg->hwnd = h;
                msg->message = WM_PAINT;
                msg->time = GetTickCount();
                return 1;
            }
        }
    }
    return -1;
}

// Native events (input, painting, Qt's own posted events) get their turn
// before each message, so they go on while posts keep coming; but while
// messages are already waiting, only every Native_every. As on Windows,
// painting comes after the queue: a burst of edits or of MIDI input would
// otherwise repaint the widgets and run Qt's loop between every two messages,
// which costs far more than the messages themselves.
constexpr auto Native_every = std::chrono::milliseconds(2);
// Loops sleeping in Qt's dispatcher now: only they need a post to wake them,
// and a wake costs the poster a system call.
std::atomic<int> Sleepers{0};
std::chrono::steady_clock::time_point Last_native{};

void poll_native()
{
    auto now = std::chrono::steady_clock::now();
    if (now - Last_native < Native_every) {
        std::lock_guard<std::mutex> g(Lock);
        if (Quit_pending || !Queue.empty())
            return;
    }
    Last_native = now;
    kp::qt_poll();
}

}  // namespace

namespace kp {

thread_local bool Post_always_room = false;

void queue_clear()
{
    std::lock_guard<std::mutex> g(Lock);
    Queue.clear();
    Quit_pending = false;
    Quit_code = 0;
}

static int wait_message(MSG* msg, HWND hwnd, UINT first, UINT last, int timeout_ms)
{
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    if (qt_ready())
        poll_native();
    for (;;) {
        qt_collect_garbage();
        int r = take(msg, hwnd, first, last, true);
        if (r >= 0)
            return r;
        int left = -1;
        if (timeout_ms >= 0) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now())
                          .count();
            if (ms <= 0)
                return -1;
            left = (int)ms;
        }
        if (!qt_ready())
            return -1;  // nothing can wake us: no application yet
        if (mm_timer_may_skip()) {
            // A test's clock: with nothing in flight, the next deadline comes at once.
            mm_flush();
            if ((r = take(msg, hwnd, first, last, true)) >= 0)
                return r;
            long due = TimerNextDue();
            if (due >= 0 && mm_timer_may_skip()) {
                TimerSkip((DWORD)due);
                continue;
            }
        }
        // Counted before the last look, so a post made after that look sees a
        // sleeper and wakes it.
        Sleepers.fetch_add(1);
        if (take(msg, hwnd, first, last, false) >= 0) {
            Sleepers.fetch_sub(1);
            continue;
        }
        qt_wait(left);
        Sleepers.fetch_sub(1);
    }
}

int next_message(MSG* msg, int timeout_ms) { return wait_message(msg, 0, 0, 0, timeout_ms); }

bool run_nested_loop(bool (*done)(void*), void* ctx)
{
    ++Depth;
    bool ok = true;
    while (!done(ctx)) {
        MSG m;
        if (next_message(&m, -1) == 0) {
            // Hand the quit on, so the loops further out end too.
            PostQuitMessage((int)m.wParam);
            ok = false;
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    --Depth;
    return ok;
}

void wake_loop() { PostMessage(0, WM_NULL, 0, 0); }

int loop_depth() { return Depth; }

}  // namespace kp

using namespace kp;

static BOOL post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool always)
{
    if (hwnd && !wnd_alive(hwnd))
        return FALSE;
    MSG m{};
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = GetTickCount();
    {
        std::lock_guard<std::mutex> g(Lock);
        if (Queue.size() >= Queue_limit && !always)
            return FALSE;
        Queue.push_back(m);
    }
    if (Sleepers.load() > 0)
        qt_wake();
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return post(hwnd, msg, wp, lp, kp::Post_always_room);
}

BOOL PostMessageAlways(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return post(hwnd, msg, wp, lp, true);
}

void PostQuitMessage(int code)
{
    {
        std::lock_guard<std::mutex> g(Lock);
        Quit_pending = true;
        Quit_code = code;
    }
    qt_wake();
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg)
        return FALSE;
    int r;
    do {
        r = wait_message(msg, hwnd, first, last, -1);
    } while (r < 0 && qt_ready());
    if (r < 0) {  // no application to wait in: behave as if asked to quit
        quit_message(msg, 0);
        return FALSE;
    }
    return r == 1;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (!msg)
        return FALSE;
    if (qt_ready())
        poll_native();
    qt_collect_garbage();
    return take(msg, hwnd, first, last, (remove & PM_REMOVE) != 0) >= 0;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;  // keys reach the windows through Qt already translated
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    Wnd* w = wnd(msg->hwnd);
    if (!w)
        return 0;
    return call_proc(w, msg->message, msg->wParam, msg->lParam);
}

BOOL IsDialogMessage(HWND dlg, LPMSG msg)
{
    Wnd* d = wnd(dlg);
    if (!d || d->kind != WK_DIALOG || !msg || !msg->hwnd)
        return FALSE;
    if (msg->hwnd != dlg && top_of(msg->hwnd) != dlg)
        return FALSE;
    DispatchMessage(msg);
    return TRUE;
}

DWORD GetTickCount()
{
    using namespace std::chrono;
    return (DWORD)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE)
{
    if (proc)
        ++Proc_instances;
    return proc;
}

void FreeProcInstance(FARPROC proc)
{
    if (proc)
        --Proc_instances;
}

DLGPROC MakeProcInstance(DLGPROC proc, HINSTANCE)
{
    if (proc)
        ++Proc_instances;
    return proc;
}

void FreeProcInstance(DLGPROC proc)
{
    if (proc)
        --Proc_instances;
}

int ProcInstanceCount() { return Proc_instances.load(); }
