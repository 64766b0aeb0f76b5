// appmsg.cpp — the private messages: each one handed to the module that owns
// what it reports (timeouts, the input queue, output headers, lost headers).
#include "appcmd/appmsg.h"

#include "app/mmtimer.h"
#include "jv/jvsysex.h"
#include "jv/jvxfr.h"
#include "jv/sendqueue.h"
#include "midi/mmmidi.h"
#include "midipost/midipost.h"

long N_midi_short_errors = 0;
long N_midi_long_errors = 0;

BOOL app_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    (void)hwnd;
    switch (msg) {
    case WMU_TIMER:
        timeoutService(wp, lp);
        return TRUE;
    case WMU_MIDI_ERROR:
        N_midi_short_errors++;
        return TRUE;
    case WMU_MIDI_INPUT:
        got_MIDI_input();
        // Taken after the drain, which let the callback post again: a drop
        // that came too late for this message has a message of its own.
        N_midi_short_errors += (long)take_dropped_shorts(MidiInputBuffer);
        return TRUE;
    case WMU_OUTPUT_DONE:
        free_sent_headers(report_unsent, send_watch_done);
        queue_pump();  // the output has room again for edits that wait
        return TRUE;
    case WMU_MIDI_LONG_ERROR:
        N_midi_long_errors += rtn_lost_headers();  // their devices keep all their buffers
        return TRUE;
    }
    return FALSE;
}
