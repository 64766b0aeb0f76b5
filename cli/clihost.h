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
// The three above in turn, as every command that talks to the instrument needs
// them; FALSE (and everything stopped again) when one of them cannot be had.
BOOL cli_host_open(int argc, char** argv, int unit, const MIDI_SETTINGS& midi);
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
// The text as one line on standard error; cli_say puts "kestro-cli: " before it.
void cli_tell(const std::string& text);
void cli_say(const std::string& text);
