// jvperf.h — the Performance window: the temporary performance's common block
// and its eight parts, each control sending its data set at once; Get, Put,
// Read and Write of the performance; its own undo, redo and compare.
#pragma once

#include "platform/win.h"
#include "resources/perfids.h"

extern const DLG_TEMPLATE Jvperf_template;

// Opens the window beside owner (or raises it when it is open); it reads the
// instrument's mode and performance once it shows.
void perf_open(HWND owner);
// The open window, or 0.
HWND perf_window();
// Greys the whole window while the modal mixer runs, and back.
void perf_enable(BOOL on);
INT_PTR PERFDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The name of the performance the window holds, from a Get or a file: FALSE
// while it holds none (or its model's layout is not known).
BOOL perf_name_text(char* buf, int size);

// What it says on a model whose performance layout is not known ("%s" the model).
extern const char* const Perf_unknown_layout;
