// settings.h — device ID, MIDI thru and model: what the messages and windows depend on.
#pragma once

#define JV80 101
#define JV880 102
#define JV90 103
#define JV1000 104

extern signed char cDeviceID;  // SysEx device ID, 16..31 (unit number less one)
extern short MIDIthru_active;  // 1: echo short input to the output
extern short JVType;           // JV80 .. JV1000
// KESTRO.CFG named the model: a sound of another model's sizes is converted
// for it before it is sent to the instrument's memory.
extern bool JVType_configured;
extern const char* const JVtype_strings[4];
