// mmmidi.h — the MIDI device layer: opening the inputs and the mapper output,
// SysEx headers, and the read side of the input queue.
#pragma once

#include "midipost/midipost.h"

#define MAX_MIDI_IN 8
// A buffer for each data set of the largest answer the program asks for
// (jv/jvreplies.h checks at compile time that this is that answer's size).
#define MIDI_IN_BUFFERS 61
#define MIDI_IN_BUFSIZE 8096
#define MIDI_QUEUE_EVENTS 1000

extern HMIDIOUT hMidiOut;
extern HMIDIIN hMidiIn[MAX_MIDI_IN];
extern short NumMidiInDevs;
extern circular_buffer* MidiInputBuffer;
extern callback_instance_data* CallbackInputData[MAX_MIDI_IN];
extern callback_instance_data* CallbackOutputData;
// Output headers the driver has handed back and that have been freed, since start.
extern unsigned long Outputs_done;

// Told on the UI thread of every message the program has handed to the output
// (the main window's output light); nothing when no one listens.
extern void (*Midi_out_listener)();
inline void midi_out_told()
{
    if (Midi_out_listener)
        Midi_out_listener();
}

int initmidi();
void endmidi();
LPMIDIHDR newmidihdr(WORD size);
void freemidihdr(LPMIDIHDR hdr);
int InitMidiInBuffs(int device);
int rtn_header(const midi_event* ev);
// Gives back an input header that came back without an event (a SysEx the
// driver reported as broken, or one the full queue could not take), so its
// device keeps all its buffers. 0 when it went back, 1 when no open device
// owns it.
int rtn_lost_header(LPMIDIHDR hdr);
// WMU_MIDI_LONG_ERROR: gives back every header the input devices handed over
// without an event (each one a long error). Returns how many there were.
int rtn_lost_headers();
// What free_sent_headers tells of messages the driver took but could not put on
// the wire: the first one's opening bytes (up to 5), its error, and how many.
#define UNSENT_HEAD 5
typedef void (*unsent_report)(const unsigned char* head, MMRESULT err, int n);
// Told of each header as it is freed: its user value, and whether it failed.
typedef void (*sent_hook)(DWORD_PTR user, bool failed);
// WMU_OUTPUT_DONE: unprepares and frees every output header that has been sent,
// counting them in Outputs_done and telling `each` of every one; tells
// `unsent` of those marked failed once all are freed. Returns how many there
// were.
int free_sent_headers(unsent_report unsent = nullptr, sent_hook each = nullptr);

// Queue (application side)
circular_buffer* AllocCircularBuffer(DWORD n);
void FreeCircularBuffer(circular_buffer* cb);
int GETEVENT(circular_buffer* cb, midi_event* ev);
// The short messages the full queue dropped since the last call; each drop is
// taken once.
DWORD take_dropped_shorts(circular_buffer* cb);
callback_instance_data* ALLOCCALLBACKINSTANCEDATA();
void FREECALLBACKINSTANCEDATA(callback_instance_data* d);
