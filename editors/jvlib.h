// jvlib.h — the Library window: the instrument's internal and card patches in
// two lists, bank transfers and bank files, and Load/Store between a slot and
// the patch being edited.
#pragma once

#include "platform/win.h"

#define IDC_LIB_INTERNAL 801
#define IDC_LIB_CARD 802
#define IDC_LIB_GETBANK 803
#define IDC_LIB_PUTBANK 804
#define IDC_LIB_LOAD 805
#define IDC_LIB_STORE 806
#define IDC_LIB_READFILE 807
#define IDC_LIB_WRITEFILE 808
#define IDC_LIB_CANCEL 809
#define IDC_LIB_PROGRESS 810
#define IDC_LIB_INTERNAL_LABEL 811
#define IDC_LIB_CARD_LABEL 812

extern const DLG_TEMPLATE Jvlibrary_template;

// Opens the window (or raises it when it is open), owned by owner.
void library_open(HWND owner);
// The window while it is open, else 0.
HWND library_window();
// Greys the whole window while the modal mixer runs, and back.
void library_enable(BOOL on);
INT_PTR LIBDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
