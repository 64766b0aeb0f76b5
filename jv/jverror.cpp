// jverror.cpp — diagnostics, transfer outcomes and coded errors, each in a box.
#include "jv/jverror.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/jvhost.h"
#include "app/lastxfer.h"
#include "platform/mmsystem.h"

// clang-format off
const char* const Emsg_table[7] = {
    "",
    "Couldn't allocate midihdr",
    " midiOutPrepareHeader() error - ",
    " midiOutShortMsg() error - ",
    " midiOutLongMsg() error - ",
    " Voice retrys exceed limit",
    " Transfer is in progress, ",
};
// clang-format on

// clang-format off
const char* const Function_names[6] = {
    "",
    "jv_request()",
    "jv_send()",
    "get_JV_voice()",
    "got_MIDI_input()",
    "got_sysex()",
};
// clang-format on

char Ebufr[EBUFR_SIZE];
char Xfer_text[XFER_TEXT_SIZE];

#define ERR_CODE(err) ((unsigned)((err)&0xFFFF))
#define ERR_FN(err) ((unsigned)(((err) >> 16) & 0xFF))

void logger(const char* text) { jv_box(text); }

void xferstatus(const char* text)
{
    note_transfer(text);  // the main window's last transfer, shown while the box is open
    jv_box(text);
}

// ------------------------------------------------------------ stream boxes
// A stray device (a second editor on the cable, a sequencer sending SysEx) can
// send far faster than anyone closes boxes; a box per message, each running
// its own loop inside the last, grows without bound until the program falls
// over. So each kind of box is shown once at a time.
namespace {

const DWORD STREAM_QUIET_MS = 1000;

struct stream_box {
    bool open;                  // its box (or its follow-up) is on screen
    unsigned long more;         // of its kind while the first box was open
    bool quiet;                 // after a follow-up: counted until a quiet second
    DWORD last_ms;              // when the last one came (or the follow-up closed)
    char text[XFER_TEXT_SIZE];  // the open box's own copy: callers reuse theirs
};

stream_box Stream_boxes[SB_KINDS];
bool Held = false;  // first boxes stay open until stream_boxes_release

}  // namespace

void stream_logger(int kind, const char* text)
{
    if (kind < 0 || kind >= SB_KINDS)
        return;
    stream_box& b = Stream_boxes[kind];
    const DWORD now = timeGetTime();
    if (b.open || (b.quiet && now - b.last_ms < STREAM_QUIET_MS)) {
        if (b.open && !b.quiet)
            b.more++;
        b.last_ms = now;
        return;
    }
    b.quiet = false;
    b.more = 0;
    b.open = true;
    std::snprintf(b.text, sizeof b.text, "%s", text);
    logger(b.text);
    if (Held)
        return;
    if (b.more > 0) {
        char follow[XFER_TEXT_SIZE + 48];
        std::snprintf(follow, sizeof follow, "%s\n(%lu more while this box was open)", b.text,
                      b.more);
        b.quiet = true;  // what comes while the follow-up is open is only counted
        logger(follow);
        b.last_ms = timeGetTime();
    }
    b.open = false;
}

void stream_boxes_hold(BOOL hold) { Held = hold != FALSE; }

void stream_boxes_release()
{
    Held = false;
    for (stream_box& b : Stream_boxes) {
        if (!b.open)
            continue;
        b.open = false;
        if (b.more == 0)
            continue;
        char follow[XFER_TEXT_SIZE + 32];
        std::snprintf(follow, sizeof follow, "%s (%lu more)", b.text, b.more);
        b.more = 0;
        logger(follow);
    }
}

// Appends text to Ebufr, cutting it off at the end of the buffer.
static void ebufr_append(const char* text)
{
    size_t used = std::strlen(Ebufr);
    std::snprintf(Ebufr + used, sizeof Ebufr - used, "%s", text);
}

// Builds the text of a coded error into Ebufr. An index outside its table
// contributes nothing rather than reading past it.
static void compose(long err)
{
    Ebufr[0] = '\0';
    unsigned fn = ERR_FN(err);
    unsigned code = ERR_CODE(err);
    if (fn != 0 && fn < sizeof Function_names / sizeof Function_names[0])
        std::snprintf(Ebufr, sizeof Ebufr, "%s: ", Function_names[fn]);
    if (code < sizeof Emsg_table / sizeof Emsg_table[0])
        ebufr_append(Emsg_table[code]);
    if (err & ERR_APPEND) {
        // The detail text may not be terminated if a caller filled it to the brim.
        char detail[XFER_TEXT_SIZE];
        std::snprintf(detail, sizeof detail, "%.*s", (int)(sizeof detail - 1), Xfer_text);
        ebufr_append(detail);
    }
}

void logerror(long err)
{
    if (err == 0)
        return;
    compose(err);
    logger(Ebufr);
}

// A text too long for the buffer is cut at its end; the start is what tells.
#define FORMAT_XFER_TEXT(fmt)                                 \
    do {                                                      \
        va_list ap;                                           \
        va_start(ap, fmt);                                    \
        std::vsnprintf(Xfer_text, sizeof Xfer_text, fmt, ap); \
        va_end(ap);                                           \
    } while (0)

void logerror_detail(long err, const char* fmt, ...)
{
    FORMAT_XFER_TEXT(fmt);
    logerror(err);
}

void logger_fmt(const char* fmt, ...)
{
    FORMAT_XFER_TEXT(fmt);
    logger(Xfer_text);
}

void xferstatus_fmt(const char* fmt, ...)
{
    FORMAT_XFER_TEXT(fmt);
    xferstatus(Xfer_text);
}

void stream_logger_fmt(int kind, const char* fmt, ...)
{
    FORMAT_XFER_TEXT(fmt);
    stream_logger(kind, Xfer_text);
}

int errorhandler(HWND owner, long err)
{
    if (err == 0)
        return 0;
    if (err & ERR_QUIET)
        return (int)ERR_CODE(err);
    compose(err);
    return jv_box_over(owner, Ebufr);
}
