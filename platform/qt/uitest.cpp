// uitest.cpp — the test-facing calls: acting as the user, waiting, grabbing.
#include "platform/uitest.h"
#include "qt/view.h"

namespace kp {
bool qt_menu_command(HWND h, UINT id);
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
