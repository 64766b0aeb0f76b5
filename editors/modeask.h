// modeask.h — the one question the windows of performance mode ask when the
// instrument is in patch mode, where what they edit is not heard.
#pragma once

#include "platform/win.h"

extern const char* const Patch_mode_question;  // "The JV is in patch mode. Switch it to ..."

// Asks it over owner: TRUE when the user wants the instrument switched.
BOOL ask_performance_mode(HWND owner);
