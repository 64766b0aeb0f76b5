// menuids.h — the command numbers of the main window's menu.
#pragma once

// Numbers the main menu's commands from 1 up; each must stay distinct and none may be 0, which
// menu.cpp gives to popups and separators.
#define IDM_GET 1
#define IDM_PUT 2
#define IDM_WRITE 3
#define IDM_READ 4
#define IDM_MIXER 5
#define IDM_ABOUT 6
#define IDM_EXIT 7
#define IDM_SELUNIT 8
#define IDM_CONFIG 9
#define IDM_MIDIERRORS 10
#define IDM_XFERTIMES 11
#define IDM_PORTS 20
#define IDM_LIBRARY 21
#define IDM_UNDO 22
#define IDM_REDO 23
#define IDM_COMPARE 24
#define IDM_PERFORMANCE 25
#define IDM_RHYTHM 26
#define IDM_SYSTEM 27
#define IDM_ARCHIVE 28
#define IDM_EXPLORE 29
