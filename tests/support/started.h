// started.h — the start and end that the fixtures driving the whole program
// share: started as WINMAIN starts it up to its loop, brought to rest with
// nothing recorded yet, and shut down after each case.
#pragma once

namespace harness {

// Starts the program on the capture driver as WINMAIN does, up to its loop;
// false when it did not start.
bool start_program();
// Once a fixture has set its defaults: what the start queued is handled, and
// the prompts shown, the answers queued and the messages sent are forgotten, so
// a case sees only what it did itself.
void begin_clean();
// The main window destroyed and the program shut down (when it was started).
void stop_program(bool started);

}  // namespace harness
