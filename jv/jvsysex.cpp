// jvsysex.cpp — builds, sends and checks the instrument's SysEx messages.
#include "jv/jvsysex.h"

#include "app/jvhost.h"
#include "jv/jverror.h"
#include "jv/jvheard.h"
#include "midi/mmmidi.h"
#include "platform/mmsystem.h"
#include "settings/settings.h"

unsigned long Send_failures = 0;

#define HEADER_BYTES 5  // F0 41 dev 46 cmd: the checksum covers what follows
#define ADDR_BYTES 4
#define REQUEST_SIZE (SYSEX_FRAME_BYTES + 4)  // the frame around a four-digit size
#define DATASET_OVERHEAD SYSEX_FRAME_BYTES

// ---------------------------------------------------------------- arithmetic
void jvaddr_add(jvaddr* result, const jvaddr* base, short offset)
{
    // Read the base whole first: result and base may be the same address.
    long v = base->adr_bytes[0] + 128L * base->adr_bytes[1] + 16384L * base->adr_bytes[2] +
             2097152L * base->adr_bytes[3];
    unsigned long u = (unsigned long)(v + offset);  // beyond 28 bits it simply wraps
    result->adr_bytes[3] = (unsigned char)((u >> 21) & 0x7F);
    result->adr_bytes[2] = (unsigned char)((u >> 14) & 0x7F);
    result->adr_bytes[1] = (unsigned char)((u >> 7) & 0x7F);
    result->adr_bytes[0] = (unsigned char)(u & 0x7F);
}

unsigned char calc_cksum(const unsigned char* p, int n)
{
    unsigned sum = 0;
    for (int i = 0; i < n; i++)
        sum += p[i];
    unsigned r = sum & 0x7F;
    return (unsigned char)(r ? 128 - r : 0);
}

int frame_message(unsigned char* out, unsigned char cmd, const jvaddr* addr,
                  const unsigned char* body, int body_len)
{
    return frame_message_to((unsigned char)cDeviceID, out, cmd, addr, body, body_len);
}

int frame_message_to(int device_id, unsigned char* out, unsigned char cmd, const jvaddr* addr,
                     const unsigned char* body, int body_len)
{
    int i = 0;
    out[i++] = SYSEX_START;
    out[i++] = ROLAND_ID;
    out[i++] = (unsigned char)device_id;
    out[i++] = JV_MODEL_ID;
    out[i++] = cmd;
    for (int d = ADDR_BYTES - 1; d >= 0; d--)
        out[i++] = addr->adr_bytes[d];
    for (int k = 0; k < body_len; k++)
        out[i++] = body[k];
    out[i] = calc_cksum(out + HEADER_BYTES, i - HEADER_BYTES);
    i++;
    out[i++] = SYSEX_END;
    return i;
}

void copy(const unsigned char* src, unsigned char* dst, int n)
{
    for (int i = 0; i < n; i++)
        dst[i] = src[i];
}

// ---------------------------------------------------------------- sending
// Reports err with the driver's text for it as the detail.
static void report_midi_error(MMRESULT err, int code, int fn)
{
    char text[MAXERRORLENGTH] = "";
    midiOutGetErrorText(err, text, sizeof text);
    text[sizeof text - 1] = '\0';
    logerror_detail(ERRWORD(code, fn) | ERR_APPEND, "%s", text);
}

unsigned long Long_messages_handed = 0;

// ---------------------------------------------------------------- watching
namespace {

struct send_watch {
    unsigned id;      // 0: free
    unsigned before;  // the watch current when this one began
    int sent, done, failed;
};
send_watch Watches[8];
unsigned Watch_serial = 0;
unsigned Watch_now = 0;

send_watch* find_watch(unsigned id)
{
    for (send_watch& w : Watches)
        if (id != 0 && w.id == id)
            return &w;
    return nullptr;
}

}  // namespace

unsigned send_watch_begin()
{
    send_watch* w = nullptr;
    for (send_watch& f : Watches)
        if (f.id == 0) {
            w = &f;
            break;
        }
    if (!w)
        return 0;
    if (++Watch_serial == 0)
        ++Watch_serial;
    *w = send_watch{Watch_serial, Watch_now, 0, 0, 0};
    Watch_now = w->id;
    return w->id;
}

bool send_watch_end(unsigned id)
{
    send_watch* w = find_watch(id);
    if (!w)
        return true;
    if (Watch_now == id)
        Watch_now = w->before;
    for (int waited = 0; w->done < w->sent && waited < SEND_WATCH_MS; waited += 5)
        jv_wait(5);
    const bool ok = w->failed == 0;
    w->id = 0;
    return ok;
}

void send_watch_done(DWORD_PTR user, bool failed)
{
    if (send_watch* w = find_watch((unsigned)user)) {
        w->done++;
        w->failed += failed;
    }
}

// One message of len bytes in a header of its own, for the unit device_id;
// the header goes back to the pool when the driver reports it done (the main
// window's WM_USER+4), or here on every failure path. 0 when it was handed
// to the output, else the error code, reported.
static int send_message(int device_id, int fn, unsigned char cmd, const jvaddr* addr,
                        const unsigned char* body, int body_len, WORD len)
{
    LPMIDIHDR hdr = newmidihdr(len);
    if (!hdr) {
        Send_failures++;
        logerror(ERRWORD(E_NOHDR, fn));
        return E_NOHDR;
    }
    MMRESULT err = midiOutPrepareHeader(hMidiOut, hdr, sizeof(MIDIHDR));
    if (err != MMSYSERR_NOERROR) {
        Send_failures++;
        report_midi_error(err, E_PREPARE, fn);
        freemidihdr(hdr);
        return E_PREPARE;
    }

    frame_message_to(device_id, (unsigned char*)hdr->lpData, cmd, addr, body, body_len);
    const unsigned watch = Watch_now;
    hdr->dwUser = watch;

    err = midiOutLongMsg(hMidiOut, hdr, sizeof(MIDIHDR));
    if (err != MMSYSERR_NOERROR) {
        Send_failures++;
        report_midi_error(err, E_LONGMSG, fn);
        midiOutUnprepareHeader(hMidiOut, hdr, sizeof(MIDIHDR));
        freemidihdr(hdr);
        return E_LONGMSG;
    }
    midi_out_told();
    Long_messages_handed++;
    if (send_watch* w = find_watch(watch))
        w->sent++;
    return 0;
}

int jv_request_to(int device_id, const dlg_bearings* block)
{
    long count = block->count;
    // clang-format off
    const unsigned char size[4] = {
        (unsigned char)((count >> 21) & 0x7F), (unsigned char)((count >> 14) & 0x7F),
        (unsigned char)((count >> 7) & 0x7F), (unsigned char)(count & 0x7F)};
    // clang-format on
    int r = send_message(device_id, FN_JV_REQUEST, CMD_RQ1, &block->jvloc, size, 4, REQUEST_SIZE);
    if (r == 0)
        instrument_asked();
    return r;
}

int jv_request_checked(const dlg_bearings* block)
{
    return jv_request_to((unsigned char)cDeviceID, block);
}

void jv_request(const dlg_bearings* block) { jv_request_checked(block); }

int jv_send_checked(const jvaddr* addr, const unsigned char* data, short count)
{
    // A negative count has no message; building one would write past the buffer.
    if (count < 0)
        return E_LONGMSG;
    return send_message((unsigned char)cDeviceID, FN_JV_SEND, CMD_DT1, addr, data, count,
                        (WORD)(count + DATASET_OVERHEAD));
}

void jv_send(const jvaddr* addr, const unsigned char* data, short count)
{
    jv_send_checked(addr, data, count);
}

void report_unsent(const unsigned char* head, MMRESULT err, int n)
{
    (void)n;  // the stream rule counts the rest
    char text[MAXERRORLENGTH] = "";
    midiOutGetErrorText(err, text, sizeof text);
    text[sizeof text - 1] = '\0';
    const int fn = head[4] == CMD_RQ1 ? FN_JV_REQUEST : FN_JV_SEND;
    stream_logger_fmt(SB_NOT_SENT, "%s: %s%s", Function_names[fn], Emsg_table[E_LONGMSG], text);
}

// ---------------------------------------------------------------- checking
unsigned short verify(const unsigned char* msg, unsigned short size)
{
    // Anything shorter than an empty data set cannot be one: every byte that is
    // missing counts as wrong, so a short buffer is never read past its end.
    // clang-format off
    static const struct {
        unsigned short index;
        unsigned char expect;
        unsigned short flag;
    } fixed[] = {
        {0, SYSEX_START, VF_STATUS}, {1, ROLAND_ID, VF_MAKER}, {3, JV_MODEL_ID, VF_MODEL},
        {4, CMD_DT1, VF_COMMAND},
    };
    // clang-format on
    unsigned short flags = 0;
    for (const auto& f : fixed) {
        if (size <= f.index || msg[f.index] != f.expect)
            flags |= f.flag;
    }
    if (size <= 2 || msg[2] != (unsigned char)cDeviceID)
        flags |= VF_DEVICE;
    if (size < DATASET_OVERHEAD) {
        flags |= VF_CHECKSUM | VF_END;
        return flags;
    }
    if (calc_cksum(msg + HEADER_BYTES, size - 7) != msg[size - 2])
        flags |= VF_CHECKSUM;
    // The checksum only covers 7-bit data bytes. A byte with its top bit set is a
    // MIDI status byte: taken into the patch, it would go out inside a later data
    // set and end that message early, or start another message, on the wire.
    for (unsigned short i = HEADER_BYTES; i < size - 2; i++)
        if (msg[i] & 0x80)
            flags |= VF_CHECKSUM;
    if (msg[size - 1] != SYSEX_END)
        flags |= VF_END;
    return flags;
}
