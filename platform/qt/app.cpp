// app.cpp — the Qt application under the message loop: start-up, waiting and
// waking, deleting dead widgets safely; PlatformInit, PlatformRun, PlatformReset.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "platform/mididrv.h"
#include "platform/userhook.h"
#include "qt/view.h"

namespace kp {

int Qt_callback_depth = 0;

namespace {

// The UI thread's event dispatcher; posts from any thread wake it. Its wake-up
// is remembered until the next wait, so a post just before it is not lost.
std::atomic<QAbstractEventDispatcher*> Dispatcher{nullptr};
QTimer* Wait_timer = nullptr;
std::vector<QPointer<QWidget>> Graveyard;

int Argc = 0;
// Never destroyed: the application (never deleted either) holds on to argv to
// the very end, past the destructors of the statics.
std::vector<char*>& Argv = *new std::vector<char*>;

}  // namespace

void qt_init(int* argc, char** argv)
{
    if (qApp)
        return;
    // Qt keeps references to argc and argv for the life of the application.
    Argc = *argc;
    for (int i = 0; i < *argc; ++i)
        Argv.push_back(strdup(argv[i]));
    Argv.push_back(nullptr);
    auto* app = new QApplication(Argc, Argv.data());
    app->setQuitOnLastWindowClosed(false);
    // Dialog templates are laid out for Arial; Liberation Sans has its metrics.
    QApplication::setFont(QFont("Liberation Sans", 9));
    Wait_timer = new QTimer;
    Wait_timer->setSingleShot(true);
    Wait_timer->setTimerType(Qt::PreciseTimer);
    Dispatcher = QAbstractEventDispatcher::instance();
    install_input_blocker();
}

bool qt_ready() { return Dispatcher.load() != nullptr; }

void qt_wake()
{
    if (QAbstractEventDispatcher* d = Dispatcher.load())
        d->wakeUp();
}

void qt_poll() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void qt_wait(int timeout_ms)
{
    if (timeout_ms >= 0)
        Wait_timer->start(timeout_ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (timeout_ms >= 0)
        Wait_timer->stop();
}

// A destroyed window's widget may be the one whose signal is being handled
// further up the stack; it is hidden at once and deleted when no Qt callback
// into the platform is running.
void qt_collect_garbage()
{
    if (Qt_callback_depth > 0 || Graveyard.empty())
        return;
    std::vector<QPointer<QWidget>> dead;
    dead.swap(Graveyard);
    for (auto& p : dead)
        delete p.data();
}

// A buried widget says nothing more to us: its signals are blocked, not
// disconnected, since disconnecting would also cut Qt's own watchers of its
// destroyed() (the accessibility cache keeps an entry per widget until then),
// and destroyed() is sent even while signals are blocked.
void qt_bury(QWidget* w)
{
    if (!w)
        return;
    w->hide();
    w->setProperty("kp_hwnd", 0u);
    w->blockSignals(true);
    Graveyard.emplace_back(w);
}

void raise_window(QWidget* w)
{
    static const bool can_raise = QGuiApplication::platformName() != "offscreen";
    if (can_raise)
        w->raise();
}

int copy_argv_line(int argc, char** argv, std::string* line)
{
    for (int i = 1; i < argc; ++i) {
        if (!line->empty())
            *line += ' ';
        *line += argv[i];
    }
    return (int)line->size();
}

}  // namespace kp

using namespace kp;

HINSTANCE PlatformInit(int argc, char** argv, const RESOURCE_DIRECTORY* res)
{
    static HINSTANCE Inst = 0;
    if (Inst)
        return Inst;
    set_ui_thread();
    set_resources(res);
    static char fallback_name[] = "kestro";
    static char* fallback_argv[] = {fallback_name, nullptr};
    if (argc <= 0 || !argv) {
        argc = 1;
        argv = fallback_argv;
    }
    qt_init(&argc, argv);
    Inst = new_handle();
    return Inst;
}

namespace {

// The options PlatformRun reads, then Qt's own, which Qt takes with one dash or
// two. `next`: the next entry is the value; `eq`: may be written NAME=VALUE.
struct PlatformOption {
    const char* name;
    bool next, eq, qt;
};
// clang-format off
const PlatformOption Platform_options[] = {
    {"--midi-out",          true,  true,  false},
    {"--midi-in",           true,  true,  false},
    {"--midi-api",          true,  true,  false},
    {"--virtual",           false, true,  false},
    {"--list-midi",         false, false, false},
    {"-platform",           true,  false, true},
    {"-platformtheme",      true,  false, true},
    {"-platformpluginpath", true,  false, true},
    {"-plugin",             true,  false, true},
    {"-display",            true,  false, true},
    {"-geometry",           true,  false, true},
    {"-qwindowgeometry",    true,  false, true},
    {"-qwindowtitle",       true,  false, true},
    {"-title",              true,  false, true},
    {"-qwindowicon",        true,  false, true},
    {"-session",            true,  false, true},
    {"-style",              true,  true,  true},
    {"-stylesheet",         true,  true,  true},
    {"-reverse",            false, false, true},
    {"-widgetcount",        false, false, true},
};
// clang-format on

}  // namespace

int PlatformOptionLength(int argc, char** argv, int i)
{
    const std::string given = argv[i];
    for (const PlatformOption& o : Platform_options) {
        const std::string name = o.name;
        std::string a = o.qt && given.rfind("--", 0) == 0 ? given.substr(1) : given;
        if (a == name)
            return o.next && i + 1 < argc ? 2 : 1;
        if (o.eq && a.rfind(name + "=", 0) == 0)
            return 1;
    }
    return 0;
}

int PlatformRun(int argc, char** argv, const RESOURCE_DIRECTORY* res, WINMAIN_PROC winmain)
{
    // --list-midi needs no display: answer it before Qt starts.
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list-midi") == 0) {
            list = true;
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
    MIDI_SETTINGS settings;
    std::string err;
    if (!MidiParseOptions(&argc, argv, &settings, &err)) {
        std::fprintf(stderr, "kestro: %s\n", err.c_str());
        return 2;
    }
    if (list) {
        MidiSelectDriver(settings);
        std::vector<std::string> ins, outs;
        MidiListPorts(&ins, &outs);
        std::printf("MIDI inputs:\n");
        for (auto& n : ins)
            std::printf("  %s\n", n.c_str());
        std::printf("MIDI outputs:\n");
        for (auto& n : outs)
            std::printf("  %s\n", n.c_str());
        return 0;
    }
    HINSTANCE inst = PlatformInit(argc, argv, res);
    MidiSelectDriver(settings);
    std::string line;
    copy_argv_line(Argc, Argv.data(), &line);  // what Qt left of the arguments
    std::vector<char> cmdline(line.begin(), line.end());
    cmdline.push_back('\0');
    return winmain(inst, 0, cmdline.data(), SW_SHOWDEFAULT);
}

void PlatformReset()
{
    SetUserHook(nullptr, nullptr);
    destroy_all_silently();
    forget_menus();
    forget_classes();
    queue_clear();
    FaultClear();
    MmPlatformReset();
    qt_collect_garbage();
}
