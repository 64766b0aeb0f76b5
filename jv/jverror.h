// jverror.h — message boxes for the protocol and transfer code: diagnostics,
// transfer outcomes and coded errors.
#pragma once

#include "platform/win.h"

// Error word: code in bits 0-15, function index in 16-23, flags above.
#define ERR_APPEND 0x01000000L  // append the transfer text buffer
#define ERR_QUIET 0x10000000L   // errorhandler: return the code, show nothing
#define ERRWORD(code, fn) ((long)(code) | ((long)(fn) << 16))

#define E_NOHDR 1
#define E_PREPARE 2
#define E_SHORTMSG 3
#define E_LONGMSG 4
#define E_RETRIES 5
#define E_INPROGRESS 6

#define FN_JV_REQUEST 1
#define FN_JV_SEND 2
#define FN_GET_JV_VOICE 3
#define FN_GOT_MIDI_INPUT 4
#define FN_GOT_SYSEX 5

#define EBUFR_SIZE 256
#define XFER_TEXT_SIZE 256

extern const char* const Emsg_table[7];
extern const char* const Function_names[6];
extern char Ebufr[EBUFR_SIZE];
extern char Xfer_text[XFER_TEXT_SIZE];  // the transfer text buffer

void logger(const char* text);
void xferstatus(const char* text);

// Boxes that a stream of input can raise, one row each in the table of
// stream_logger.
enum stream_box_kind {
    SB_SYSEX_INACTIVE,  // "got_sysex(): Voice_state is S_INACTIVE"
    SB_NOT_DONE,        // "got_MIDI_input(): MHDR_DONE not set in dwFlags"
    SB_SYSEX_RANGE,     // "got_sysex(): Voice_state (%d) - Out Of Range"
    SB_TIMEOUT_RANGE,   // "sysex_timeout(): Voice_state (%d) - Out Of Range"
    SB_NOT_SENT,        // a message the driver could not put on the wire
    SB_KINDS
};
// logger for a box a stream can raise: never two of one kind at once. While
// one is open, more of its kind are only counted; when it closes and some came,
// one more box says so; after that they are only counted until a second passes
// without any.
void stream_logger(int kind, const char* text);
// A front end whose boxes close as soon as they are shown (kestro-cli's lines)
// holds each kind's first box open instead, from stream_boxes_hold(TRUE) until
// stream_boxes_release(): the rest of its kind are counted as while a box is
// open, and the release shows one more box for each kind that came again,
// its text and " (%lu more)".
void stream_boxes_hold(BOOL hold);
void stream_boxes_release();
void logerror(long err);
// The formatted forms: each formats its text into the transfer text buffer and
// then shows it. logerror_detail formats the detail that the append bit of err
// adds and calls logerror(err); no caller fills the buffer by hand.
__attribute__((format(printf, 2, 3))) void logerror_detail(long err, const char* fmt, ...);
__attribute__((format(printf, 1, 2))) void logger_fmt(const char* fmt, ...);
__attribute__((format(printf, 1, 2))) void xferstatus_fmt(const char* fmt, ...);
__attribute__((format(printf, 2, 3))) void stream_logger_fmt(int kind, const char* fmt, ...);
int errorhandler(HWND owner, long err);
