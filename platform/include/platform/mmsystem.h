// mmsystem.h — the multimedia timer and MIDI services KESTRO calls.
// Callbacks run on platform threads ("interrupt time"); see DESIGN notes in
// docs/ARCHITECTURE.md for what they may do.
#pragma once

#include "platform/win.h"

typedef UINT MMRESULT;
typedef HANDLE HMIDIIN;
typedef HANDLE HMIDIOUT;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_NOTENABLED 3
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_BADERRNUM 9
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define MIDIERR_UNPREPARED 64
#define MIDIERR_STILLPLAYING 65
#define MIDIERR_NOTREADY 67
#define MIDIERR_NODEVICE 68
#define MIDIERR_INVALIDSETUP 69
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97

#define MAXERRORLENGTH 128
#define MAXPNAMELEN 32

// ---------------------------------------------------------------- timer
struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};
// A timer event's identifier is 64 bits wide and never handed out twice in a run:
// the count of events set so far in its upper half, the small number a system
// would hand out (and may reuse) in its lower half. So a message still on its
// way for an event that is gone can never be taken for a later event.
typedef void (*LPTIMECALLBACK)(UINT_PTR id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
#define TIME_ONESHOT 0
#define TIME_PERIODIC 1

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Returns the event's identifier (non-zero), or 0 when refused.
UINT_PTR timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK cb, DWORD_PTR user, UINT flags);
// Returns only when the event's callback is not running and will not run again.
MMRESULT timeKillEvent(UINT_PTR id);
DWORD timeGetTime();  // milliseconds of the monotonic clock

// ---------------------------------------------------------------- MIDI
#define MIDI_MAPPER ((UINT)-1)
#define CALLBACK_NULL 0x00000000L
#define CALLBACK_WINDOW 0x00010000L
#define CALLBACK_FUNCTION 0x00030000L

struct MIDIHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    MIDIHDR* lpNext;
    DWORD_PTR reserved;
};
typedef MIDIHDR* LPMIDIHDR;
#define MHDR_DONE 0x00000001
#define MHDR_PREPARED 0x00000002
#define MHDR_INQUEUE 0x00000004
// Set with MHDR_DONE when the driver could not put the message on the wire;
// `reserved` then holds its error code.
#define MHDR_FAILED 0x00000100

struct MIDIINCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[MAXPNAMELEN];
};
struct MIDIOUTCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[MAXPNAMELEN];
    WORD wTechnology;
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
};

// Callback messages
#define MIM_OPEN 0x3C1
#define MIM_CLOSE 0x3C2
#define MIM_DATA 0x3C3
#define MIM_LONGDATA 0x3C4
#define MIM_ERROR 0x3C5
#define MIM_LONGERROR 0x3C6
#define MOM_OPEN 0x3C7
#define MOM_CLOSE 0x3C8
#define MOM_DONE 0x3C9

typedef void (*LPMIDICALLBACK)(HANDLE h, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);

UINT midiInGetNumDevs();
MMRESULT midiInGetDevCaps(UINT id, MIDIINCAPS* caps, UINT size);
MMRESULT midiInGetErrorText(MMRESULT err, LPSTR text, UINT size);
MMRESULT midiInOpen(HMIDIIN* h, UINT id, DWORD_PTR cb, DWORD_PTR instance, DWORD flags);
MMRESULT midiInPrepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size);
MMRESULT midiInUnprepareHeader(HMIDIIN h, LPMIDIHDR hdr, UINT size);
MMRESULT midiInAddBuffer(HMIDIIN h, LPMIDIHDR hdr, UINT size);
MMRESULT midiInStart(HMIDIIN h);
MMRESULT midiInStop(HMIDIIN h);
MMRESULT midiInReset(HMIDIIN h);  // returns every added buffer, MHDR_DONE set, through MIM_LONGDATA
MMRESULT midiInClose(HMIDIIN h);

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCaps(UINT id, MIDIOUTCAPS* caps, UINT size);
MMRESULT midiOutGetErrorText(MMRESULT err, LPSTR text, UINT size);
MMRESULT midiOutOpen(HMIDIOUT* h, UINT id, DWORD_PTR cb, DWORD_PTR instance, DWORD flags);
MMRESULT midiOutPrepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT h, LPMIDIHDR hdr, UINT size);
MMRESULT midiOutLongMsg(HMIDIOUT h, LPMIDIHDR hdr, UINT size);
MMRESULT midiOutShortMsg(HMIDIOUT h, DWORD msg);
MMRESULT midiOutReset(HMIDIOUT h);
MMRESULT midiOutClose(HMIDIOUT h);
// Not of the classic API: when the last long message given to h left the port,
// on timeGetTime's clock: the time of the frame it was placed at where the
// driver knows it (JACK), else when the output thread handed it to the system.
// FALSE while a long message is still on its way, or before the first.
BOOL midiOutLongLeft(HMIDIOUT h, DWORD* at_ms);
