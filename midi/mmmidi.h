// mmmidi.h — the MIDI device layer: opening the inputs and the mapper output,
// SysEx headers, and the read side of the input queue.
#pragma once

#include "midipost/midipost.h"

#define MAX_MIDI_IN 8
#define MIDI_IN_BUFFERS 4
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
// WMU_OUTPUT_DONE: unprepares and frees every output header that has been sent,
// counting them in Outputs_done. Returns how many there were.
int free_sent_headers();

// Queue (application side)
circular_buffer* AllocCircularBuffer(DWORD n);
void FreeCircularBuffer(circular_buffer* cb);
int GETEVENT(circular_buffer* cb, midi_event* ev);
callback_instance_data* ALLOCCALLBACKINSTANCEDATA();
void FREECALLBACKINSTANCEDATA(callback_instance_data* d);
