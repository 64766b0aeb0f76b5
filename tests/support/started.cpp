// started.cpp — starting and ending the whole program for a fixture.
#include "support/started.h"

#include "app/appglobals.h"
#include "shell/kestro.h"
#include "support/harness.h"

namespace harness {

bool start_program() { return kestro_start(init(1), 0, SW_SHOWNORMAL); }

void begin_clean()
{
    settle();
    take_prompts();
    clear_answers();
    sent_all();
}

void stop_program(bool started)
{
    if (IsWindow(App_hwnd))
        DestroyWindow(App_hwnd);
    if (started)
        kestro_shutdown();
}

}  // namespace harness
