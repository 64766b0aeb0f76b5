// modeask.cpp — the patch-mode question.
#include "editors/modeask.h"

// Asks one fixed yes/no question in a message box and reports whether Yes was chosen.
const char* const Patch_mode_question = "The JV is in patch mode. Switch it to performance mode?";

BOOL ask_performance_mode(HWND owner)
{
    return MessageBox(owner, Patch_mode_question, "Performance mode", MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}
