// jvxfr.cpp — the block-by-block patch fetch, the whole-patch send, and the
// handler of all queued MIDI input (SysEx to the fetch, short messages to thru).
#include "jv/jvxfr.h"

#include <cstdio>

#include "app/jvhost.h"
#include "app/keepsound.h"
#include "app/mmtimer.h"
#include "jv/jvbank.h"
#include "jv/jverror.h"
#include "jv/jvheard.h"
#include "jv/jvsysex.h"
#include "jv/sysexown.h"
#include "midi/mmmidi.h"
#include "settings/settings.h"

// ------------------------------------------------------------ transfer state
short Voice_state = S_INACTIVE;
UINT_PTR SysexTimerID = 0;
unsigned short SysexRetries = 0;
short GetVoiceRetries = 0;
long Time_stamps[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
unsigned long Fetches_received = 0;

namespace {

const WORD REPLY_TIMEOUT_MS = 200;
const WORD REPLY_TIMEOUT_RES = 5;
const unsigned short REPLY_RETRIES = 2;
const short REFUSED_COMMANDS = 2;
const short REPLY_PAUSE_MS = 25;

// Bumped whenever Voice_state moves. A handler that waited in a nested loop
// (a box, a pause) compares it afterwards: if a nested handler has advanced,
// ended or restarted the fetch meanwhile, the waiting one must not act on the
// state it saw before its wait.
unsigned Xfer_step = 0;

// When the last request's time is up. Data sets for other addresses do not
// move it, or a chattering device would put the retry off for ever.
DWORD Reply_deadline = 0;

// The patch just fetched goes into the archive, as the instrument sent it: its
// tones at the model's size.
void keep_fetched_patch()
{
    const unsigned char* tones[4];
    for (int t = 0; t < 4; ++t)
        tones[t] = Default_patch.pbuf[t + 1].memloc;
    keep_patch(Default_patch.pbuf[0].memloc, tones, bank_model_tone_size(),
               unit_origin("temporary").c_str(), "fetch");
}

void set_state(short state)
{
    Voice_state = state;
    ++Xfer_step;
    if (state == S_INACTIVE)
        sysex_release(SYSEX_FETCH, 0);
    else
        sysex_claim(SYSEX_FETCH, nullptr);
}

void disarm_reply_timeout()
{
    if (SysexTimerID != 0) {
        timeoutCancel(SysexTimerID);
        SysexTimerID = 0;
    }
}

// Only one reply timeout may be armed: a second one would fire in the middle
// of a later block and cause a retry nobody asked for.
// `later`: how long after now the request leaves (one placed ahead of time).
void arm_reply_timeout(DWORD_PTR user, WORD later = 0)
{
    disarm_reply_timeout();
    const WORD ms = (WORD)(REPLY_TIMEOUT_MS + later);
    Reply_deadline = milliclock() + ms;
    SysexTimerID = timeoutSet(ms, REPLY_TIMEOUT_RES, sysex_timeout, user, TIME_ONESHOT);
}

// After a reply meant for someone else, while the request's timeout was armed:
// its deadline still holds. Past it, the timeout is due now (its message, if
// the timer had already fired, went with the cancel).
void rearm_until_deadline()
{
    const LONG left = (LONG)(Reply_deadline - milliclock());
    if (left < 0) {
        sysex_timeout(0);
        return;
    }
    SysexTimerID =
        timeoutSet((WORD)(left < 1 ? 1 : left), REPLY_TIMEOUT_RES, sysex_timeout, 0, TIME_ONESHOT);
}

long now() { return (long)milliclock(); }

// The fetch's pause, running the message loop, until the clock reaches `end`.
void wait_until(DWORD end)
{
    const LONG left = (LONG)(end - milliclock());
    if (left > 0)
        jv_wait((short)(left < REPLY_PAUSE_MS ? left : REPLY_PAUSE_MS));
}

bool accepted_size(unsigned short size)
{
    return size == 45 || size == 126 || size == 127 || size == 128;
}

// The reply's address (bytes 5-8, highest digit first) is the block's own.
bool addressed_to(const dlg_bearings* block, const unsigned char* msg)
{
    for (int d = 0; d < 4; ++d)
        if (msg[5 + d] != block->jvloc.adr_bytes[3 - d])
            return false;
    return true;
}

// A data set from our instrument for another address: the late answer to an
// earlier request that a retry crossed, a duplicate arriving after the next
// block was asked for, or the reply to another editor's request on the same
// cable. It is no reply to this request, whatever its size or checksum: taken,
// it would write one block's data into another, or end a fetch that is fine.
bool foreign_reply(const dlg_bearings* block, const unsigned char* msg, unsigned short size)
{
    return size >= SYSEX_DATA_OFFSET && msg[0] == 0xF0 && msg[1] == 0x41 && msg[2] == cDeviceID &&
           msg[3] == 0x46 && msg[4] == 0x12 && !addressed_to(block, msg);
}

}  // namespace

// ------------------------------------------------------------ fetch
void get_jv_patch()
{
    if (Voice_state != S_INACTIVE) {
        logerror_detail(ERRWORD(E_INPROGRESS, FN_GET_JV_VOICE) | ERR_APPEND, "state is %d",
                        Voice_state);
        ++GetVoiceRetries;
        if (GetVoiceRetries >= REFUSED_COMMANDS) {
            set_state(S_INACTIVE);
            GetVoiceRetries = 0;
            log_transfers();
            logerror(ERRWORD(E_RETRIES, FN_GET_JV_VOICE));
        }
        return;
    }
    // Detection or a bank transfer has the replies now.
    if (sysex_owner() != SYSEX_NONE) {
        jv_box(TRANSFER_BUSY_TEXT);
        return;
    }
    set_state(0);
    GetVoiceRetries = 0;
    SysexRetries = 0;
    arm_reply_timeout(0);
    Time_stamps[0] = now();
    jv_request(&Default_patch.pbuf[0]);
}

bool get_patch_of_part(int part)
{
    if (Voice_state == S_INACTIVE && sysex_owner() == SYSEX_NONE)
        set_edited_part(part);
    const short step = Voice_state;
    get_jv_patch();
    return step == S_INACTIVE && Voice_state != S_INACTIVE;
}

// Set while MIDI thru keeps failing: a port that refuses one echo of a stream
// refuses the rest too, and a box for each would bury the user (and nest, one
// inside the other's loop). Told once; told again after an echo got through.
// A port that is only busy (a flood faster than it sends) drops the echo, as
// a thru box on a full cable must; that is no failure to tell.
static bool Thru_failing = false;

void got_MIDI_input()
{
    if (MidiInputBuffer == nullptr)
        return;
    // Cleared before the queue is looked at, so an event queued from here on
    // posts a new message (see input_posted).
    MidiInputBuffer->input_posted.store(0);
    midi_event ev;
    while (GETEVENT(MidiInputBuffer, &ev)) {
        if (ev.is_long) {
            const MIDIHDR* in = (const MIDIHDR*)ev.data;
            if (in != nullptr)
                instrument_heard((const unsigned char*)in->lpData, in->dwBytesRecorded);
            if (sysex_route(&ev))
                continue;  // a reply to detection or to a bank transfer
            const MIDIHDR* hdr = (const MIDIHDR*)ev.data;
            if (!(hdr->dwFlags & MHDR_DONE))
                stream_logger(SB_NOT_DONE, "got_MIDI_input(): MHDR_DONE not set in dwFlags");
            got_sysex(&ev);
        } else if (MIDIthru_active) {
            MMRESULT r = midiOutShortMsg(hMidiOut, (DWORD)ev.data);
            if (r == MMSYSERR_NOERROR)
                midi_out_told();
            if (r == MIDIERR_NOTREADY)
                continue;
            const bool told = Thru_failing;
            Thru_failing = r != MMSYSERR_NOERROR;
            if (r != MMSYSERR_NOERROR && !told) {
                char text[MAXERRORLENGTH] = "";
                midiOutGetErrorText(r, text, sizeof text);
                logerror_detail(ERRWORD(E_SHORTMSG, FN_GOT_MIDI_INPUT) | ERR_APPEND, "%s", text);
            }
        }
    }
}

void got_sysex(const midi_event* ev)
{
    if (ev == nullptr) {
        logger("got_sysex(): lpev is NULL");
        return;
    }
    // Armed means a request waits for its reply; not armed: a pause after a
    // reply, a retry box, or no timeout to be had.
    const bool awaited = SysexTimerID != 0;
    disarm_reply_timeout();
    if (Voice_state < S_INACTIVE || Voice_state > 4) {
        rtn_header(ev);
        const short was = Voice_state;
        set_state(S_INACTIVE);
        stream_logger_fmt(SB_SYSEX_RANGE, "got_sysex(): Voice_state (%d) - Out Of Range", was);
        return;
    }
    if (Voice_state == S_INACTIVE) {
        rtn_header(ev);
        stream_logger(SB_SYSEX_INACTIVE, "got_sysex(): Voice_state is S_INACTIVE");
        return;
    }

    const MIDIHDR* hdr = (const MIDIHDR*)ev->data;
    const unsigned short size = (unsigned short)hdr->dwBytesRecorded;
    const unsigned char* data = (const unsigned char*)hdr->lpData;
    const short state = Voice_state;
    const dlg_bearings* block = &Default_patch.pbuf[state];
    if (foreign_reply(block, data, size)) {
        rtn_header(ev);
        if (awaited)
            rearm_until_deadline();
        return;
    }
    Time_stamps[2 * state + 1] = (long)midi_arrival(ev);  // when it reached the port

    // A reply that carries more data than the block holds (a tone-sized reply
    // to the common request) is refused like any other wrong size.
    if (!accepted_size(size) || size - SYSEX_FRAME_BYTES > block->count) {
        rtn_header(ev);
        set_state(S_INACTIVE);
        xferstatus_fmt("Invalid SYSEX Patch data!  State %d, size: 0x%x", state, (unsigned)size);
        return;
    }
    unsigned short flags = verify(data, size);
    if (flags != 0) {
        rtn_header(ev);
        set_state(S_INACTIVE);
        xferstatus_fmt("Invalid SYSEX Patch data!  State %d, eflags: 0x%x", state, (unsigned)flags);
        return;
    }

    const int n = size - SYSEX_FRAME_BYTES;
    copy(data + SYSEX_DATA_OFFSET, block->memloc, n);
    for (int k = n; k < block->count; ++k)
        block->memloc[k] = 0;
    // The pause runs from the reply's arrival at the port, so neither the
    // driver's latency nor ours lengthens it; where the driver places messages
    // at a time, the next request is handed over now, to leave when it is over.
    const DWORD pause_end = midi_arrival(ev) + REPLY_PAUSE_MS;
    rtn_header(ev);

    const bool placed = state + 1 < N_BLOCKS && midiOutPlaceAt(hMidiOut, pause_end);
    if (!placed) {
        const unsigned step = Xfer_step;
        wait_until(pause_end);
        // A reply handled during the pause (a duplicate), or a fetch abandoned or
        // restarted meanwhile, has already decided what comes next.
        if (Xfer_step != step)
            return;
    }

    if (state + 1 < N_BLOCKS) {
        set_state((short)(state + 1));
        SysexRetries = 0;
        const LONG later = placed ? (LONG)(pause_end - milliclock()) : 0;
        arm_reply_timeout(0, (WORD)(later > 0 ? later : 0));
        Time_stamps[2 * Voice_state] = placed ? (long)pause_end : now();  // when it leaves
        jv_request(&Default_patch.pbuf[Voice_state]);
    } else {
        disarm_reply_timeout();  // nothing is awaited any more
        set_state(S_INACTIVE);
        ++Fetches_received;
        xferstatus("Patch received from JV");
        keep_fetched_patch();
    }
}

void sysex_timeout(DWORD_PTR user)
{
    SysexTimerID = 0;
    if (Voice_state < 0 || Voice_state > 4) {
        const short was = Voice_state;
        SysexRetries = 0;
        set_state(S_INACTIVE);
        stream_logger_fmt(SB_TIMEOUT_RANGE, "sysex_timeout(): Voice_state (%d) - Out Of Range",
                          was);
        return;
    }
    const short state = Voice_state;
    const unsigned short r = SysexRetries++;
    if (r < REPLY_RETRIES) {
        const unsigned step = Xfer_step;
        logger_fmt("sysex_timeout(): Retry state %d", state);
        waitfor_jv();
        // The box and the pause run nested loops: a late reply may have moved
        // the fetch on, or the user may have abandoned it.
        if (Xfer_step != step)
            return;
        arm_reply_timeout(user);
        jv_request(&Default_patch.pbuf[state]);
        return;
    }
    // The fetch is over before the box opens, so nothing handled while it is
    // open can take it up again.
    SysexRetries = 0;
    set_state(S_INACTIVE);
    xferstatus_fmt("sysex_timeout(): No JV response, state is %d", state);
}

void log_transfers()
{
    long d[9];
    for (int i = 0; i < 9; ++i)
        d[i] = (long)(int32_t)((uint32_t)Time_stamps[i + 1] - (uint32_t)Time_stamps[i]);
    logger_fmt("%ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld,  %ld", d[0], d[1], d[2], d[3], d[4],
               d[5], d[6], d[7], d[8]);
}

void waitfor_jv() { jv_wait(REPLY_PAUSE_MS); }

// ------------------------------------------------------------ send
int send_patch_to_jv(const patchref* patch)
{
    send_patch_checked(patch);
    return 0;
}

int send_patch_checked(const patchref* patch)
{
    int unsent = 0;
    for (int i = 0; i < N_BLOCKS; ++i) {
        const dlg_bearings* b = &patch->pbuf[i];
        unsent += jv_send_checked(&b->jvloc, b->memloc, b->count) != 0;
        jv_wait(SEND_PAUSE_MS);
    }
    return unsent;
}
