// partedit.h — a performance part's patch in the mixer, and the modal mixer
// with the modeless windows it greys while it runs.
#pragma once

#include "platform/win.h"

// The Edit of performance part `part` (1..7): after the "Possible Patch Loss"
// question while the mixer's edits are unsaved, that part's patch is fetched
// (00 0s 20 00 ..., as a Get fetches) into the patch being edited and the
// mixer opens on it, owned by the main window. From then on every data set of
// the mixer, its editors, undo, compare and explore goes to that part's patch,
// until a Get, Read or Library Load of the temporary patch or another part's
// Edit. FALSE, with the mixer left closed, when the question was cancelled or
// the fetch was refused or did not bring the whole patch (its box said why);
// on a JV-90 or JV-1000, whose performance layout is not known, nothing is
// asked for and a box says so.
BOOL edit_part_patch(HWND owner, int part);

// The modal mixer, owned by owner, with proc as its procedure: the Library
// and the companion window are greyed while it runs. DialogBox's result.
INT_PTR run_patch_mixer(HWND owner, DLGPROC proc);

// The modeless window greyed while the modal mixer runs, as the Library is:
// its function that greys (FALSE) and restores (TRUE) it; nullptr for none.
void set_mixer_companion(void (*enable)(BOOL on));
