// perflinks.h — what the Performance window's part buttons open, where it is
// built beside this window: a part's patch in the mixer, and the rhythm set.
// Each is declared weak: until its window is linked in, its address is null
// and the button that would call it stays greyed.
#pragma once

#include "platform/win.h"

// Fetches part `part`'s patch (1..7) into the patch being edited and opens
// the mixer on it.
void mixer_edit_part(HWND owner, int part) __attribute__((weak));
// Opens the Rhythm Set window (part 8 plays the rhythm set).
void rhythm_open(HWND owner) __attribute__((weak));
