// mainstat.h — what the main window's client area says: the ports in use, the
// instrument, the patch and the last transfer, one line each.
#pragma once

#include <string>
#include <vector>

// "Output: %s", "Inputs: %s", "Synthesizer: %s, unit %d", "Patch: %s" (with
// " (edited)" while the mixer's edits are unsaved), "Last transfer: %s at %s".
std::vector<std::string> main_window_lines();
