// comfort.h — what every editor window shares beyond its own controls: undo and
// redo, comparing with the original patch, the test note and the envelope
// picture; their control IDs and the one frame that offers them to every window.
#pragma once

#include "jv/jvmem.h"
#include "platform/win.h"
#include "resources/comfortids.h"

// ---------------------------------------------------------------- control IDs
// The IDs the templates give: resources/comfortids.h.
// The test note's key (Ctrl+T); not a menu command.
#define IDA_TEST_NOTE 30

// ---------------------------------------------------------------- the image
// patch_image: jv/jvmem.h.
void image_take(patch_image* img);
void image_put(const patch_image* img);

// ---------------------------------------------------------------- history
// A change the user makes in window `win` through control `ctl` begins: the image
// as it is now is what its undo restores. Nothing happens when that very step is
// already open (the next scroll code of one drag, the next letter of the name).
void history_open(HWND win, int ctl);
BOOL history_is_open(HWND win, int ctl);
// The open step ends; it joins the history when it changed the image.
void history_close();
// A step whose undo and redo send one tone block whole (a copied tone).
void history_block_step(HWND win, int block, const patch_image* before);
// A Get, a Read or a Library Load: the image before it is taken now, the image
// after it when it ends (for a Get: when the fetch is no longer running). Its
// undo restores and sends the whole patch; its result becomes the original
// (`replaced`: the command took a whole patch, even one equal to the image).
// A Library Load calls history_patch_begin("Library Load") before it writes the
// image and history_patch_end(TRUE) once the patch is in.
void history_patch_begin(const char* what);
void history_patch_end(BOOL replaced);
// Undo / redo the latest step; FALSE when there is none. Both restore the bytes,
// send them and update every open window.
BOOL history_undo(HWND owner);
BOOL history_redo(HWND owner);
// The menu items 22 and 23 name the step they would take back or do again.
void history_menu_update();
// Forgets every step and the original (tests start from a fresh history).
void history_reset();
// The history keeps the latest HISTORY_MAX_STEPS steps within HISTORY_BUDGET
// bytes, dropping the oldest first; history_memory() is what its steps take now.
#define HISTORY_MAX_STEPS 1000
#define HISTORY_BUDGET (512 * 1024)
size_t history_memory();

// ---------------------------------------------------------------- compare
extern BOOL Comparing;
extern const char* const Compare_refusal;
// Toggles between the edited patch and the original, sending the one shown.
void compare_toggle(HWND owner);
// An edit while comparing: the box, and the window shows the image again.
void refuse_edit(HWND dlg);
// What the mixer's line says while comparing.
extern const char* const Compare_line;
// The signs of comparing follow Comparing: the menu item's check mark, the main
// window's patch line, the open mixer's line.
void compare_signs();

// Every open window (the mixer, the tone editors) shows the image again.
void refresh_open_windows();

// ---------------------------------------------------------------- the frame
// Offered every message of the mixer and the tone editors before their own
// procedure `proc`: the keys and buttons above, the grouping of edits into steps,
// and refusal while comparing. TRUE when the message was taken, with *result.
BOOL comfort_message(HWND dlg, UINT msg, WPARAM wp, LPARAM lp, DLGPROC proc, INT_PTR* result);
// Ctrl+Z, Ctrl+Y, Ctrl+K and Ctrl+T (held).
HACCEL comfort_accelerators();

// ---------------------------------------------------------------- test note
// Note on (TRUE) or off (FALSE) on the output, by TestNote, TestVelocity and
// TestChannel of KESTRO.CFG (60, 100, 1 when missing or out of range). A second
// note on while one sounds does nothing, as does an off with none sounding.
void test_note(BOOL on);
// The same on MIDI channel 1..16 (0: TestChannel's), as the Performance
// window's parts play it.
void test_note_on_channel(BOOL on, int channel);
struct test_note_settings {
    int note, velocity, channel;
};
test_note_settings read_test_note_settings();

// ---------------------------------------------------------------- copy a tone
// "Copy Tone...": asks which tone goes over which, confirms, copies, sends.
void copy_tone_cmd(HWND mixer);
// Copies tone `from` over tone `to` (1..4), sends the block; one undo step.
void copy_tone(HWND mixer, int from, int to);
INT_PTR JVCOPYDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
extern const DLG_TEMPLATE Jvcopy_template;
