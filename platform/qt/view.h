// view.h — the Qt side of a window: its widget, and the helpers the rendering
// files share.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/internal.h"
#include "platform/userhook.h"

namespace kp {

struct View {
    QPointer<QWidget> widget;  // what the user sees
    QPointer<QWidget> client;  // a top window's client area
};

// The window a widget shows (the nearest one up its parents), 0 for none.
HWND hwnd_of(const QWidget* w);
void bind_widget(Wnd* w, QWidget* widget);
QWidget* widget_of(HWND h);
QString qstr(const std::string& s);
QString qstr(const char* s);
std::string cstr(const QString& s);

// ---------------------------------------------------------------- prompts
// Counts a box or file dialog as open for UserPromptDepth while it lives.
struct PromptScope {
    PromptScope();
    ~PromptScope();
};
// A prompt on screen, which UserHookAnswer can close.
struct ShownPrompt {
    virtual void answer(int result, const char* path) = 0;
    virtual bool click(int) { return false; }      // presses the button for this result
    virtual QWidget* window() { return nullptr; }  // what is on screen
    virtual ~ShownPrompt() = default;
};
int ask_hook(const USER_PROMPT* p);  // USER_HOOK_SHOW when no hook is set
void prompt_shown(ShownPrompt* p);
void prompt_closed(ShownPrompt* p);
ShownPrompt* innermost_prompt();

// ---------------------------------------------------------------- disabled windows
// A disabled top window takes no input but is not greyed, as on Windows; its
// controls keep their own look.
void block_input(QWidget* window, bool block);
bool input_blocked(const QWidget* window);
void install_input_blocker();
// A modal dialog or box on screen (or gone): a click on its blocked owner brings it up.
void modal_shown(QWidget* window, bool shown);

void qt_bury(QWidget* w);
// Brings a window to the front where the windowing system can.
void raise_window(QWidget* w);
// Waits (briefly, once) for a newly shown top window's frame from the window
// manager, so that it is measured and moved with it.
void qt_await_frame(QWidget* q);

}  // namespace kp
