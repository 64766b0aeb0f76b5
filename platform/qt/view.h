// view.h — the Qt side of a window: its widget, and the helpers the rendering
// files share.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/internal.h"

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

}  // namespace kp
