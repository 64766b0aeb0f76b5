// winplace.h — the placement rule of the program's modeless windows: a new window
// opens beside its anchor (the mixer for the tone editors, the main window for
// the others) in free screen space, on the anchor's right, else its left, else
// below it, covering neither the anchor nor the other windows of its family;
// only when the screen has no such room do the windows cascade. Either way the
// window is wholly on the screen (as far as it fits at all).
#pragma once

#include "platform/win.h"

// The rule itself, in screen pixels.
struct place_request {
    RECT screen;        // the usable screen area
    RECT anchor;        // the window the new one opens beside
    const RECT* taken;  // the other open windows of the family
    int n_taken;
    const RECT* last;  // the family's window opened last (null: none), where a cascade goes on
    int cx, cy;        // the new window's size
    int step;          // a cascade's step, a caption's height
};
POINT place_window_at(const place_request& r);

// Moves the new window `w` where the rule puts it beside `anchor`, clear of
// the `n` windows of `family` (0 entries and w itself are skipped), cascading
// from `last` (or 0) when the screen has no room.
void place_window(HWND w, HWND anchor, const HWND* family, int n, HWND last);
