// uitest.cpp — the test-facing calls: acting as the user, waiting, grabbing.
#include "platform/uitest.h"
#include "qt/view.h"

namespace kp {
bool qt_menu_command(HWND h, UINT id);
int file_dialog_listing(char* buf, int max);
bool file_dialog_choose(const char* name);
}

using namespace kp;

int UiWaitMessage(LPMSG msg, DWORD timeout_ms)
{
    if (!msg)
        return -1;
    return next_message(msg, (int)timeout_ms);
}

BOOL UiMenuCommand(HWND hwnd, UINT id)
{
    return qt_menu_command(hwnd, id);
}

BOOL UiBoxClick(int id)
{
    ShownPrompt* p = innermost_prompt();
    if (!p)
        return FALSE;
    QtCallback cb;
    return p->click(id);
}

int UiFileDialogListing(char* buf, int max) { return file_dialog_listing(buf, max); }
BOOL UiFileDialogChoose(const char* name) { return name && file_dialog_choose(name); }
