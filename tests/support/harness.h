// harness.h — what every test program stands on: offscreen Qt, the capture
// driver, the user hook that answers and records boxes and file dialogs, and
// pumping messages until something has happened.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/capture.h"
#include "platform/mididrv.h"
#include "platform/userhook.h"
#include "platform/win.h"

namespace harness {

// A box or file dialog that was shown.
struct Prompt {
    int kind;  // PROMPT_MESSAGEBOX, PROMPT_OPENFILE, PROMPT_SAVEFILE
    HWND owner;
    std::string text;
    std::string caption;  // or the dialog title
    unsigned flags;
    std::string filter;  // file dialogs: pairs joined with '|'
    std::string initial_dir;
};

// Set up offscreen Qt and the platform once per process (idempotent); selects
// the capture driver with n_inputs input devices. Returns the instance handle.
HINSTANCE init(int n_inputs = 1);

// Everything shown so far; taking clears it.
std::vector<Prompt> take_prompts();
const std::vector<Prompt>& prompts();
std::vector<std::string> take_box_texts();

// How the next prompts are answered. Answers are used in order; when none are
// left, boxes get IDOK and file dialogs are cancelled.
// For a file dialog: {1, path} chooses path, {0, ""} cancels, {-e, ""} fails with e.
struct Answer {
    int result;
    std::string path;
    // Runs inside the prompt before it is answered (a nested loop is running:
    // e.g. post messages, pump, check state).
    std::function<void()> during;
};
void answer(const Answer& a);
void answer_boxes(int result, int times = 1);
void clear_answers();

// Pumps messages (GetMessage/DispatchMessage semantics, with chk_modeless where
// the program's loop would) until cond() is true or timeout_ms passes. Returns
// cond()'s last value.
bool pump_until(const std::function<bool()>& cond, int timeout_ms = 2000);
// Pumps for exactly ms milliseconds.
void pump_for(int ms);
// Brings the program to rest without waiting for time to pass: the MIDI driver
// delivers everything in flight (output and injected input), and every message
// already queued is handled, until neither has anything left. Timeouts still to
// come stay armed.
void settle();
// Lets `ms` of the program's time pass without waiting for it: the timer's clock
// skips ahead to each deadline in turn (TimerSkip) and the program settles after
// each, so every timeout due within `ms` fires and is handled, and whatever it
// leads to. For checks that wait for a timeout or for nothing to happen.
void let_time_pass(int ms);
// The long messages sent from now on: waits (up to timeout_ms) until at least n
// have gone out, then settles and takes whatever else the same action sent, so
// an extra message is seen as surely as a missing one.
std::vector<std::vector<uint8_t>> collect(size_t n, int timeout_ms = 2000);
// Whether a pump met the quit message (and its code); the pump stops there.
bool quit_seen(int* code = nullptr);

// What a dialog shows: a control's text, a window's title, a button's check, and
// where a scroll bar's thumb is shown to the user.
std::string text(HWND dlg, int id);
std::string title(HWND w);
bool checked(HWND dlg, int id);
int thumb(HWND dlg, int id);

// Bytes helpers for assertions.
std::vector<uint8_t> hex(const std::string& text);  // "F0 41 10"
std::string hex(const std::vector<uint8_t>& bytes);
// Each message in hex, one a line (for failure output).
std::string hex_lines(const std::vector<std::vector<uint8_t>>& messages);

// Expected messages, written from the instrument's protocol, not from the
// program's codec: the Roland checksum of the covered bytes, and a data set for
// device 10h at 00 08 (20h + block) offset (block 0 common, 8..11 tones 1..4).
uint8_t roland_sum(const std::vector<uint8_t>& covered);
std::vector<uint8_t> data_set(int block, int offset, const std::vector<uint8_t>& data);
// A data set for any device ID and four address digits (highest first).
std::vector<uint8_t> data_set(uint8_t dev, const std::vector<uint8_t>& addr,
                              const std::vector<uint8_t>& data);
// The default patch "Analog Pad 1" as the instrument holds it, read from the
// fixture file tests/fixtures/default_557.syx (not from the program): the 34
// common bytes, and tone 1's 117 bytes (tones 2 to 4 differ in being switched off).
std::vector<uint8_t> default_common();
std::vector<uint8_t> default_tone();
// The bytes a parameter of `size` holds for value v: a nibble pair or one byte.
std::vector<uint8_t> param_bytes(int size, int v);
std::vector<std::vector<uint8_t>> sent_long();  // CaptureTake(), long messages only
std::vector<CAPTURED_MSG> sent_all();           // CaptureTake()

// What a window or control looks like on screen, pixel by pixel (0xRRGGBB).
struct Picture {
    int width = 0, height = 0;
    std::vector<DWORD> px;
    DWORD at(int x, int y) const { return px[(size_t)y * width + x]; }
    // Columns x where this picture and another of the same size differ.
    std::vector<int> columns_differing(const Picture& other) const;
    // How many different colours it holds.
    size_t colours() const;
};
// Renders hwnd through the platform; an empty picture when it cannot.
Picture grab(HWND hwnd);

// A fresh temporary directory, removed at process exit.
std::string temp_dir();

// Resident memory of this process in kB (VmRSS from /proc), -1 when unreadable.
long rss_kb();

}  // namespace harness
