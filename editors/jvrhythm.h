// jvrhythm.h — the Rhythm Set window: the 61 notes of the temporary rhythm set
// (notes 36 to 96) on a keyboard, the chosen note's parameters, copying and
// swapping notes, and the set's Get, Put, Read and Write with its own undo.
#pragma once

#include "jv/jvareas.h"
#include "platform/win.h"

// Opens the window beside owner, or brings it to the top when it is open. On a
// model whose rhythm layout is not known it says so and opens nothing.
void rhythm_open(HWND owner);
// The open window, or 0.
HWND rhythm_window();
// A Ctrl+click on a key sounds on part 8's receive channel: the one of the
// performance the Performance window holds, or else this one (1..16; 10, the
// instrument's own, until told).
void rhythm_set_channel(int channel);
INT_PTR RHYTHMDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The keyboard's geometry in a control of w x h pixels: the key under (x, y)
// as a note number 36..96 (-1 for none), and the middle of a note's key where
// only it lies (the lower half of a white key, the middle of a black one).
int rhythm_key_at(int x, int y, int w, int h);
POINT rhythm_key_middle(int note, int w, int h);
// The note's name as the keyboard names it: 36 "C2", 61 "C#4".
void rhythm_note_name(int note, char* buf, int size);

// What the Explore window changes: the set the window holds as its 61 data
// sets, and the chosen note (0..60) in *note. Null, or why it cannot be
// changed now (no window, comparing, no set got or read yet).
struct area_image;
const char* rhythm_explore_take(area_image* img, int* note);
// Note `note` becomes img's: one step of the window's history, the note sent
// whole as a paste onto it is.
void rhythm_explore_put(const area_image& img, int note);

// The bytes the window holds for note k (0..60).
const unsigned char* rhythm_note_bytes(int k);
