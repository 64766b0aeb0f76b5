// appglobals.h — the globals every module shares, kept apart from the main
// window module so lower modules never include the top.
#pragma once

#include "platform/win.h"

#define APP_DIR_SIZE 260
#define STR_SIZE 256

extern HWND App_hwnd;
extern HINSTANCE AppHInstance;
extern char szAppDir[APP_DIR_SIZE];
// szAppDir lies under /usr: an installed copy, whose folder belongs to the
// package manager, so the program writes nothing there and starts no dialog there.
bool app_dir_is_installed();
extern char Str[STR_SIZE];
extern short Mixer_entered;

// Every box of the program goes through here: one caption, a warning icon, OK.
int windmsg(HWND owner, const char* text);
// How many windmsg boxes have been shown, and the last one's text: a command
// tells from them what it reported.
extern unsigned long Windmsg_count;
const char* windmsg_last();
