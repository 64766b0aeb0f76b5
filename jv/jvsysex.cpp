// jvsysex.cpp — builds, sends and checks the instrument's SysEx messages.
#include "jv/jvsysex.h"

#include "config/settings.h"
#include "jv/jverror.h"
#include "jv/jvheard.h"
#include "midi/mmmidi.h"
#include "platform/mmsystem.h"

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
    int i = 0;
    out[i++] = SYSEX_START;
    out[i++] = ROLAND_ID;
    out[i++] = (unsigned char)cDeviceID;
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

// One message of len bytes in a header of its own; the header goes back to the
// pool when the driver reports it done (the main window's WM_USER+4), or here
// on every failure path.
static void send_message(int fn, unsigned char cmd, const jvaddr* addr, const unsigned char* body,
                         int body_len, WORD len)
{
    LPMIDIHDR hdr = newmidihdr(len);
    if (!hdr) {
        Send_failures++;
        logerror(ERRWORD(E_NOHDR, fn));
        return;
    }
    MMRESULT err = midiOutPrepareHeader(hMidiOut, hdr, sizeof(MIDIHDR));
    if (err != MMSYSERR_NOERROR) {
        Send_failures++;
        report_midi_error(err, E_PREPARE, fn);
        freemidihdr(hdr);
        return;
    }

    frame_message((unsigned char*)hdr->lpData, cmd, addr, body, body_len);

    err = midiOutLongMsg(hMidiOut, hdr, sizeof(MIDIHDR));
    if (err != MMSYSERR_NOERROR) {
        Send_failures++;
        report_midi_error(err, E_LONGMSG, fn);
        midiOutUnprepareHeader(hMidiOut, hdr, sizeof(MIDIHDR));
        freemidihdr(hdr);
        return;
    }
    midi_out_told();
}

void jv_request(const dlg_bearings* block)
{
    long count = block->count;
    // clang-format off
    const unsigned char size[4] = {
        (unsigned char)((count >> 21) & 0x7F), (unsigned char)((count >> 14) & 0x7F),
        (unsigned char)((count >> 7) & 0x7F), (unsigned char)(count & 0x7F)};
    send_message(FN_JV_REQUEST, CMD_RQ1, &block->jvloc, size, 4, REQUEST_SIZE);
    instrument_asked();
}

void jv_send(const jvaddr* addr, const unsigned char* data, short count)
{
    // A negative count has no message; building one would write past the buffer.
    if (count < 0)
        return;
    send_message(FN_JV_SEND, CMD_DT1, addr, data, count, (WORD)(count + DATASET_OVERHEAD));
}

// ---------------------------------------------------------------- checking
unsigned short verify(const unsigned char* msg, unsigned short size)
{
    // Anything shorter than an empty data set cannot be one: every byte that is
    // missing counts as wrong, so a short buffer is never read past its end.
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
