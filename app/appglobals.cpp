// appglobals.cpp — the shared globals and the program's message box.
#include "app/appglobals.h"

#include <cstring>

// Defines the shared globals and a message box that records its count and text before it opens.
HWND App_hwnd = 0;
HINSTANCE AppHInstance = 0;
char szAppDir[APP_DIR_SIZE] = "";

bool app_dir_is_installed()
{
    // The fifth character must end the path or be a slash: "/usr" and "/usr/bin" match,
    // "/usrlocal" does not.
    return strncmp(szAppDir, "/usr", 4) == 0 && (szAppDir[4] == 0 || szAppDir[4] == '/');
}

char Str[STR_SIZE] = "";
short Mixer_entered = 0;

#include <cstdio>

unsigned long Windmsg_count = 0;
static char Windmsg_text[STR_SIZE] = "";

const char* windmsg_last() { return Windmsg_text; }

int windmsg(HWND owner, const char* text)
{
    Windmsg_count++;
    snprintf(Windmsg_text, sizeof Windmsg_text, "%s", text ? text : "");
    return MessageBox(owner, text, "RI Zazuv Udavar Message", MB_OK | MB_ICONEXCLAMATION);
}
