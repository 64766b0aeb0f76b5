// mainstat.h — what the main window's client area says: the ports in use, the
// instrument, the patch, the last transfer and whether the instrument answers,
// one line each.
#pragma once

#include <string>
#include <vector>

// "Output: %s", "Inputs: %s", "Synthesizer: %s, unit %d", "Patch: %s" (with
// " (part %d)" while a performance part's patch is edited, " (edited)" while the mixer's edits are unsaved and " (original)" while
// comparing), "Last transfer: %s at %s", and "Instrument: ..." (not asked yet,
// answering, not answering since, port gone), then "Mode: %s" (performance,
// patch, not read yet) and, in performance mode, "Performance: %s".
std::vector<std::string> main_window_lines();
