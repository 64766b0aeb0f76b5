// jvdetect.cpp — finding the instruments on the MIDI ports: RQ1 for tone 1 to
// each device ID, and the model told by the size of the tone that comes back.
#include "jv/jvdetect.h"

#include <algorithm>

#include "app/jvhost.h"
#include "app/mmtimer.h"
#include "jv/jvmem.h"
#include "jv/jvreplies.h"
#include "jv/jvsysex.h"
#include "jv/sysexown.h"
#include "midi/mmmidi.h"
#include "platform/mididrv.h"
#include "settings/settings.h"

namespace {

// Replies that come later than the listening time are still ours for this long.
const DWORD LINGER_MS = 2000;

std::vector<detected_jv>* Found = nullptr;

// A data set of tone 1 of the temporary patch from any device ID, checked like
// every reply the program takes.
bool tone1_reply(const unsigned char* m, unsigned short size, int* bytes)
{
    int n = size - SYSEX_FRAME_BYTES;  // F0 41 dev 46 12 a3 a2 a1 a0 ... sum F7
    if (n < 115 || n > 117)
        return false;
    if (m[2] < DETECT_FIRST_ID || m[2] > DETECT_LAST_ID)
        return false;
    if ((verify(m, size) & ~VF_DEVICE) != 0)
        return false;
    if (m[5] != 0x00 || m[6] != 0x08 || m[7] != 0x28 || m[8] != 0x00)
        return false;
    *bytes = n;
    return true;
}

std::string input_name(DWORD device) { return MidiInPortName((int)device); }

// While detecting: every SysEx is ours, the tone-1 replies are kept. After:
// only late tone-1 replies are dropped, the rest go on to got_sysex.
BOOL take_reply(const midi_event* ev)
{
    const MIDIHDR* hdr = (const MIDIHDR*)ev->data;
    const unsigned char* m = (const unsigned char*)hdr->lpData;
    int bytes = 0;
    bool reply = tone1_reply(m, (unsigned short)hdr->dwBytesRecorded, &bytes);
    if (!Found && !reply)
        return FALSE;
    if (Found && reply) {
        int id = m[2];
        bool seen = std::any_of(Found->begin(), Found->end(),
                                [&](const detected_jv& d) { return d.device_id == id; });
        if (!seen)
            Found->push_back(detected_jv{id, bytes, input_name(ev->device)});
    }
    rtn_header(ev);
    return TRUE;
}

}  // namespace

int detect_instruments(std::vector<detected_jv>* found)
{
    found->clear();
    // Also a second Detect while the first one listens: the replies are the first's.
    if (sysex_owner() != SYSEX_NONE || !sysex_claim(SYSEX_DETECT, take_reply))
        return DETECT_BUSY;
    Found = found;
    int rc = DETECT_OK;
    // Each probe names its device ID itself: the configured one stays in force
    // for whatever is sent while a failure's box is open.
    // Always the temporary patch's tone 1, whichever patch is being edited.
    patchref temp;
    temporary_patch_ref(&temp);
    for (int id = DETECT_FIRST_ID; id <= DETECT_LAST_ID; id++) {
        if (jv_request_to(id, &temp.pbuf[1]) != 0) {
            rc = DETECT_NOSEND;  // one box is enough: the output refuses them all
            break;
        }
    }
    if (rc == DETECT_OK)
        jv_wait(DETECT_LISTEN_MS);
    Found = nullptr;
    sysex_release(SYSEX_DETECT, LINGER_MS);
    std::sort(found->begin(), found->end(),
              [](const detected_jv& a, const detected_jv& b) { return a.device_id < b.device_id; });
    return rc;
}

short detected_type(const detected_jv& d, short jv_type)
{
    switch (d.data_bytes) {
    case 115:
        return JV80;
    case 116:
        return JV880;
    case 117:
        return jv_type == JV90 || jv_type == JV1000 ? jv_type : 0;
    }
    return 0;
}

const char* detected_model(const detected_jv& d, short jv_type)
{
    switch (detected_type(d, jv_type)) {
    case JV80:
        return "JV-80";
    case JV880:
        return "JV-880";
    case JV90:
        return "JV-90";
    case JV1000:
        return "JV-1000";
    }
    return "JV-90 or JV-1000";
}

std::string detected_line(const detected_jv& d, short jv_type)
{
    return std::string(detected_model(d, jv_type)) + " unit " + std::to_string(d.device_id + 1) +
           " on \"" + d.port + "\"";
}
