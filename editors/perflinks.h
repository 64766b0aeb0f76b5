// perflinks.h — what the Performance window calls in windows built beside
// it: a part's patch in the mixer, the rhythm set, greying it while the mixer
// runs and showing a performance the Library loaded. Each is declared weak:
// until its module is linked in its address is null, the button that would
// call it stays greyed and the window simply is not told.
#pragma once

#include "jv/jvarea.h"
#include "platform/win.h"

// Fetches part `part`'s patch (1..7) into the patch being edited and opens
// the mixer on it (editors/partedit.h).
BOOL edit_part_patch(HWND owner, int part) __attribute__((weak));
// The modeless window greyed while the modal mixer runs (editors/partedit.h).
void set_mixer_companion(void (*enable)(BOOL on)) __attribute__((weak));
// A performance the Library loaded into the instrument (editors/jvlib.h).
void library_on_perf_load(void (*fn)(const area_image* img)) __attribute__((weak));
// Opens the Rhythm Set window (editors/jvrhythm.h): part 8 plays the rhythm set.
void rhythm_open(HWND owner) __attribute__((weak));
