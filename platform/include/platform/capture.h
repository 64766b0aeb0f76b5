// capture.h — the capture driver, for tests and benchmarks: it records what
// the program sends and injects what an instrument would answer. Program
// modules never include this (scripts/include-graph checks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mmsystem.h"

struct CAPTURED_MSG {
    DWORD time_ms;               // timeGetTime() when the driver accepted it
    bool is_long;                // SysEx from midiOutLongMsg
    std::vector<uint8_t> bytes;  // short messages as 1-3 bytes
};

enum CAPTURE_CALL {
    CAP_IN_OPEN,
    CAP_IN_CAPS,
    CAP_IN_PREPARE,
    CAP_IN_ADDBUFFER,
    CAP_IN_START,
    CAP_OUT_OPEN,
    CAP_OUT_PREPARE,
    CAP_OUT_LONGMSG,
    CAP_OUT_SHORTMSG,
    CAP_OUT_TRANSMIT,  // on the output thread, after the call was accepted
    CAP_CALL_COUNT
};

// Starts the capture driver afresh with n input devices (names "Capture In 0"...).
void CaptureReset(int n_inputs);
// Makes the capture driver stand for a system with these ports and APIs: its
// devices are then chosen from them by the settings, as on a real system.
void CaptureSetPorts(const std::vector<std::string>& inputs,
                     const std::vector<std::string>& outputs, const std::vector<std::string>& apis);
// Everything sent so far, in order; taking clears the record.
// The system's port listing changes under the open devices (a cable pulled, a
// client gone): MidiSystemPorts lists these from now on; nothing is closed.
void CaptureListPorts(const std::vector<std::string>& inputs,
                      const std::vector<std::string>& outputs);
std::vector<CAPTURED_MSG> CaptureTake();
std::vector<CAPTURED_MSG> CapturePeek();
// Refuse the next `times` calls of a kind (on device `device`, -1 for any) with err.
void CaptureRefuse(CAPTURE_CALL call, MMRESULT err, int times = 1, int device = -1);
// Input as if it arrived on input device `device` (driver thread semantics: the
// callback runs on a platform thread, not the caller's).
void CaptureInjectShort(int device, DWORD packed);
void CaptureInjectSysex(int device, const uint8_t* bytes, size_t len);
void CaptureInjectError(int device, DWORD packed);  // MIM_ERROR
// Waits until every injected input has reached its callback.
void CaptureFlush();
// A responder sees each outgoing message on the driver thread and may inject input
// (the in-process simulated instrument is one). Null removes it.
typedef void (*CAPTURE_RESPONDER)(void* ctx, const uint8_t* bytes, size_t len);
void CaptureSetResponder(CAPTURE_RESPONDER r, void* ctx);
// Number of input buffers currently added to a device and not yet returned.
int CaptureQueuedBuffers(int device);
// Called on the adding thread each time an input buffer has been added to a
// device, after the MIDI layer has taken it and released its lock (the hook may
// inject input: a simulated instrument that waits for room). Null removes it.
typedef void (*CAPTURE_BUFFER_HOOK)(void* ctx, int device);
void CaptureSetBufferHook(CAPTURE_BUFFER_HOOK hook, void* ctx);
// Whether input device i is open / started (for tests of the open and close paths).
bool CaptureInputOpen(int device);
bool CaptureInputStarted(int device);
bool CaptureOutputOpen();
// Called on the sending thread each time the capture driver accepts an outgoing
// message, before the midiOut call returns (benchmarks time the path up to
// here). Keep it short: the MIDI layer's lock is held. Null removes it.
typedef void (*CAPTURE_ACCEPT_HOOK)(void* ctx, const uint8_t* bytes, size_t len, bool is_long);
void CaptureSetAcceptHook(CAPTURE_ACCEPT_HOOK hook, void* ctx);
