// partedit.cpp — a part's Edit: the question, the fetch at the part's patch,
// then the modal mixer; and the mixer's run with the windows it greys.
#include "editors/partedit.h"

#include <cstdio>

#include "app/appglobals.h"
#include "app/waits.h"
#include "editors/comfort.h"
#include "editors/jvarchive.h"
#include "editors/jvlib.h"
#include "editors/jvmix.h"
#include "jv/jvmem.h"
#include "jv/jvperfbank.h"
#include "jv/jvxfr.h"
#include "settings/settings.h"

namespace {

void (*Companion)(BOOL on) = nullptr;

}  // namespace

void set_mixer_companion(void (*enable)(BOOL on)) { Companion = enable; }

INT_PTR run_patch_mixer(HWND owner, DLGPROC proc)
{
    void (*companion)(BOOL) = Companion;  // as it was when the mixer opened
    library_enable(FALSE);
    archive_window_enable(FALSE);
    if (companion)
        companion(FALSE);
    INT_PTR r = DialogBox(AppHInstance, "JVmixer", owner, proc);
    library_enable(TRUE);
    archive_window_enable(TRUE);
    if (companion)
        companion(TRUE);
    return r;
}

BOOL edit_part_patch(HWND owner, int part)
{
    // The mixer is modal: while it runs, nothing may start a second one.
    if (part < 1 || part > 7 || Mixer_hwnd != 0)
        return FALSE;
    // Where the performance layout is not known, no address of a part is guessed.
    if (!perf_layout_known()) {
        static const char* const models[4] = {"JV-80", "JV-880", "JV-90", "JV-1000"};
        char text[128];
        snprintf(text, sizeof text,
                 "Performance editing is not available for the %s: its performance layout is not "
                 "known.",
                 JVType >= JV80 && JVType <= JV1000 ? models[JVType - JV80] : "instrument");
        windmsg(owner, text);
        return FALSE;
    }
    if (Mixer_entered && MessageBox(owner, "This will overwrite the current patch",
                                    "Possible Patch Loss", MB_OKCANCEL) != IDOK)
        return FALSE;
    char label[32];
    snprintf(label, sizeof label, "Get Part %d", part);
    const bool idle = Voice_state == S_INACTIVE;
    if (idle)
        history_patch_begin(label);
    const unsigned long received = Fetches_received;
    const bool started = get_patch_of_part(part);
    if (App_hwnd)
        InvalidateRect(App_hwnd, nullptr, TRUE);
    if (!started) {
        if (idle)
            history_patch_end(FALSE);
        return FALSE;
    }
    // The fetch runs in the message loop, its boxes too; the mixer opens on the
    // part's whole patch only.
    while (Voice_state != S_INACTIVE)
        if (do1msg() == QUIT_CODE)
            return FALSE;
    const bool whole = Fetches_received != received;
    history_patch_end(whole);
    if (App_hwnd)
        InvalidateRect(App_hwnd, nullptr, TRUE);
    if (!whole || !App_hwnd)
        return FALSE;
    if (run_patch_mixer(App_hwnd, JVMIXDLGPROC) && App_hwnd)
        InvalidateRect(App_hwnd, nullptr, TRUE);
    return TRUE;
}
