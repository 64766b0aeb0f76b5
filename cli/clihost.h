// clihost.h — kestro-cli's stand-in for the desktop shell: the platform without
// any window on screen, a hidden main window for the posted messages, every box
// printed to standard error, and message pumping with a time limit.
#pragma once

#include <string>

#include "platform/mididrv.h"
#include "platform/win.h"

// Starts the platform (offscreen when there is no display), answers every box
// with OK after printing its text, creates the hidden main window and finds the
// program's folder. FALSE when the window cannot be made.
BOOL cli_host_start(int argc, char** argv);
// KESTRO.CFG, then the unit number given on the command line (0: none).
void cli_host_configure(int unit);
// The timer service and the MIDI devices, as kestro opens them. FALSE when the
// MIDI output could not be opened (initmidi has said why).
BOOL cli_host_open_midi(const MIDI_SETTINGS& midi);
// Dispatches messages until done() holds or limit_ms has passed; FALSE on the
// time limit (or a quit message). before_each, when given, runs ahead of each
// message's handling, so what it decides holds for that message already.
BOOL cli_host_pump_until(bool (*done)(), unsigned limit_ms, void (*before_each)() = nullptr);
// Output buffers the driver has finished with since the MIDI devices opened.
unsigned long cli_host_outputs_done();
// MIDI first, then the timer, then the window.
void cli_host_stop();

// One line for the terminal: line ends and tabs become blanks, other control
// characters '?'.
std::string cli_one_line(const char* text);
