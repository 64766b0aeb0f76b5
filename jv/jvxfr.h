// jvxfr.h — fetching the patch from the JV into the image and sending it back, and
// handling all queued MIDI input.
#pragma once

#include "jv/jvmem.h"
#include "midipost/midipost.h"

#define S_INACTIVE (-1)

extern short Voice_state;
extern UINT_PTR SysexTimerID;
extern unsigned short SysexRetries;
extern short GetVoiceRetries;
extern long Time_stamps[10];
// Fetches that brought every block in: the outcome of a Get, whatever boxes a
// late or doubled reply raises after it.
extern unsigned long Fetches_received;

void get_jv_patch();
// A Get of the temporary patch (part 0) or of a performance part's patch (1..7):
// the patch being edited moves there only when the fetch really starts, so a
// refused one leaves it where it was. TRUE when it started.
bool get_patch_of_part(int part);
void got_MIDI_input();
void got_sysex(const midi_event* ev);
void sysex_timeout(DWORD_PTR user);
void log_transfers();
void waitfor_jv();
// The pause after each whole block sent, so the instrument has taken one before
// the next arrives.
#define SEND_PAUSE_MS 50
int send_patch_to_jv(const patchref* patch);
// The same send, for callers that must know: the number of blocks that did not
// get to the MIDI output (each reported already).
int send_patch_checked(const patchref* patch);
