// support.h — what every fuzz target stands on: the platform started offscreen
// on the capture driver, a main window that handles the callback library's
// messages the way the program's own does, and boxes answered without a user.
#pragma once

#include <string>
#include <vector>

namespace fz {

// Starts everything once (later calls return at once): Qt offscreen, the
// capture driver with one input, the user hook, the main window App_hwnd, the
// timer service, the MIDI devices, and szAppDir in a fresh temporary folder.
void start();

// The program's folder (szAppDir), where KESTRO.CFG goes.
const std::string& dir();

// The texts of the boxes shown since the last call.
std::vector<std::string> take_boxes();

// Handles every message posted so far, after the MIDI layer has delivered all
// it holds (finished output headers, input, timer messages already due).
void drain();

}  // namespace fz
