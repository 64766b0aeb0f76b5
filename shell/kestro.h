// kestro.h — the program's entry point and main window.
#pragma once

#include "platform/win.h"
#include "resources/menuids.h"

// The error counts as the last "MIDI errors" report showed them.
extern long Last_short_errors;
extern long Last_long_errors;

int WINMAIN(HINSTANCE inst, HINSTANCE prev, LPSTR cmdline, int show);
int JvAppInit(HINSTANCE inst, const char* class_name);
LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Cuts a module's path back to its folder, without the trailing "/", so that
// folder + "/" + name is a file beside it: a program in "/" gives "", a bare
// name "." (path needs room for two bytes).
void module_dir(char* path);

// WINMAIN's start-up, everything before its message loop, shared with the tests:
// returns FALSE when the class could not be registered.
BOOL kestro_start(HINSTANCE inst, HINSTANCE prev, int show);
// The main message loop; returns the quit code.
int kestro_loop();
// WINMAIN's end: MIDI closed first, then the timer.
void kestro_shutdown();
