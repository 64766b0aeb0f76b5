// sendqueue.cpp — the queue of edits: a mark per parameter of each block of the
// image, sent in the order of the bytes, the value read when it goes.
#include "jv/sendqueue.h"

#include <cstring>

#include "app/mmtimer.h"
#include "jv/jvparams.h"
#include "jv/jvsysex.h"
#include "jv/jvxfr.h"
#include "midi/mmmidi.h"

namespace {

// Waiting[n][offset]: the size of the unit starting there that waits, or 0.
unsigned char Waiting[N_BLOCKS][TONE_SIZE];
UINT_PTR Pause = 0;  // the timeout that ends a whole block's pause, or 0

int image_block_of(const jvaddr* base, const unsigned char* mem)
{
    for (int n = 0; n < N_BLOCKS; n++) {
        const dlg_bearings& b = Default_patch.pbuf[n];
        if (b.memloc == mem && std::memcmp(b.jvloc.adr_bytes, base->adr_bytes, 4) == 0)
            return n;
    }
    return -1;
}

// Where the driver hands a message back as soon as the system has it, the
// headers alone would not show a backlog on the wire: the queue also keeps its
// own account of the wire, at MIDI's 31,250 baud (320 us a byte).
constexpr long long kByteUs = 320;
long long Wire_free_us = 0;  // when what the queue sent has left, on the timer's clock
UINT_PTR Wake = 0;           // the timeout that comes back when the wire is free

long long now_us() { return (long long)timeGetTime() * 1000; }

void wire_free(DWORD_PTR)
{
    Wake = 0;
    queue_pump();
}

bool output_has_room()
{
    if ((long)(Long_messages_handed - Outputs_done) >= QUEUE_IN_FLIGHT)
        return false;  // the driver's return of a header pumps again
    long long ahead = Wire_free_us - now_us();
    if (ahead <= QUEUE_AHEAD_MS * 1000)
        return true;
    if (Wake == 0) {
        long long ms = (ahead - QUEUE_AHEAD_MS * 1000 + 999) / 1000;
        Wake = timeoutSet((WORD)(ms < 1      ? 1
                                 : ms > 1000 ? 1000
                                             : ms),
                          1, wire_free, 0, TIME_ONESHOT);
    }
    return false;
}

void on_wire(int data_bytes)
{
    long long now = now_us();
    if (Wire_free_us < now)
        Wire_free_us = now;
    Wire_free_us += (long long)(data_bytes + SYSEX_FRAME_BYTES) * kByteUs;
}

void pause_over(DWORD_PTR)
{
    Pause = 0;
    queue_pump();
}

// Block n goes whole: every byte the instrument takes of it, as the image holds it.
void send_block(int n)
{
    const dlg_bearings& b = Default_patch.pbuf[n];
    jv_send(&b.jvloc, b.memloc, b.count);
    on_wire(b.count);
    std::memset(Waiting[n], 0, sizeof Waiting[n]);
    Pause = timeoutSet(SEND_PAUSE_MS, 1, pause_over, 0, TIME_ONESHOT);
}

// The first unit of block n that waits goes; false when none does.
bool send_first(int n)
{
    const dlg_bearings& b = Default_patch.pbuf[n];
    for (int off = 0; off < TONE_SIZE; off++) {
        if (Waiting[n][off] == 0)
            continue;
        int size = Waiting[n][off];
        Waiting[n][off] = 0;
        if (off + size > b.count)
            size = b.count - off;
        if (size > 0) {
            jvaddr a;
            jvaddr_add(&a, &b.jvloc, (short)off);
            jv_send(&a, b.memloc + off, (short)size);
            on_wire(size);
        }
        return true;
    }
    return false;
}

}  // namespace

int queue_waiting_bytes(int n)
{
    int bytes = 0;
    for (unsigned char s : Waiting[n])
        bytes += s;
    return bytes;
}

int queue_waiting()
{
    int units = 0;
    for (auto& block : Waiting)
        for (unsigned char s : block)
            units += s != 0;
    return units;
}

void queue_send(const jvaddr* base, const unsigned char* mem, int offset, int size)
{
    int n = image_block_of(base, mem);
    if (n < 0 || offset < 0 || size <= 0 || offset + size > TONE_SIZE) {
        jvaddr a;
        jvaddr_add(&a, base, (short)offset);
        jv_send(&a, mem + offset, (short)size);
        return;
    }
    // A unit that waits already keeps its place: it goes with the newest value.
    if (Waiting[n][offset] < size)
        Waiting[n][offset] = (unsigned char)size;
    queue_pump();
}

void queue_changes(const patch_image& before)
{
    for (int n = 0; n < N_BLOCKS; n++) {
        const dlg_bearings& b = Default_patch.pbuf[n];
        int block = n == 0 ? BLOCK_COMMON : BLOCK_TONE;
        for (int off = 0; off < b.count;) {
            int first = off, size = 1;
            int key = param_row_at(block, off);
            if (key >= 0)
                param_unit(block, key, &first, &size);
            if (first < off || first + size > b.count) {  // rows of a test's own that overlap
                first = off;
                size = 1;
            }
            if (std::memcmp(before.b[n] + first, b.memloc + first, (size_t)size) != 0 &&
                Waiting[n][first] < size)
                Waiting[n][first] = (unsigned char)size;
            off = first + size;
        }
    }
    queue_pump();
}

void queue_pump()
{
    while (Pause == 0 && output_has_room()) {
        bool sent = false;
        for (int n = 0; n < N_BLOCKS && !sent; n++) {
            if (queue_waiting_bytes(n) * 2 > Default_patch.pbuf[n].count) {
                send_block(n);
                return;
            }
            sent = send_first(n);
        }
        if (!sent)
            return;
    }
}

void queue_reset()
{
    std::memset(Waiting, 0, sizeof Waiting);
    if (Pause != 0)
        timeoutCancel(Pause);
    Pause = 0;
    if (Wake != 0)
        timeoutCancel(Wake);
    Wake = 0;
    Wire_free_us = 0;
}
