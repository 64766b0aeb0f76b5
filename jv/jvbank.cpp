// jvbank.cpp — the bank transfers: one request a patch, five replies, the next
// request when they are in; writes paced for the instrument's memory, then
// read back and compared. Runs in the message loop on timeouts and replies.
#include "jv/jvbank.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/mmtimer.h"
#include "jv/jverror.h"
#include "jv/jvsysex.h"
#include "jv/jvxfr.h"
#include "jv/sysexown.h"
#include "midi/mmmidi.h"
#include "settings/settings.h"

char Bank_text[BANK_TEXT_SIZE] = "";
short Bank_tone_size = 0;
int Bank_rewrites = 0;

namespace {

const WORD REPLY_TIMEOUT_MS = 1000;
const DWORD LATE_REPLY_MS = 1000;
const WORD TIMER_RES = 1;
const int REPLY_RETRIES = 2;
const int WRITE_GAP_MS = 20;   // the instrument's memory needs it between data sets
const int TIMER_GRAIN_MS = 1;  // a timeout may fire up to this much early
// The instrument's side of the port may take a data set up to this much later
// than the next (JACK's cycles of a loaded machine run unevenly: with 2 ms a
// restore on a busy machine reached the instrument with gaps of 18 ms).
const int PORT_JITTER_MS = 4;
// A data set that has not left the port in this long (a stalled driver) did not
// get out.
const DWORD LEFT_LIMIT_MS = 3000;
const int BYTE_US = 320;           // 10 bits at 31,250 baud
const int PATCH_SPAN = 0x0C << 7;  // a request's size, 00 00 0C 00: 20 00 .. 2B 7F of the slot
const int N_TARGETS = 2 * BANK_SLOTS;
const unsigned char BLOCK_MID[5] = {0x20, 0x28, 0x29, 0x2A, 0x2B};
// One request brings a data set per block: the inputs have a buffer for each.
static_assert(sizeof BLOCK_MID == N_BLOCKS);

enum { JOB_READ, JOB_WRITE };
enum { STEP_SEND, STEP_READBACK };

struct bank_job {
    int kind;
    bank_target targets[N_TARGETS];
    int n;
    int at;    // the target under way
    int done;  // slots finished, for the progress line
    int total;
    bank_set* into;        // reads
    const bank_set* from;  // writes
    bool verify;
    int step;   // writes: sending blocks, then reading back
    int block;  // writes: the next block to send
    int retries;
    bool rewritten;    // writes: the slot has been sent a second time
    short sent_count;  // writes: the data bytes of the data set on its way
    DWORD handed_ms;   // writes: when it was handed to the driver
    unsigned got;      // blocks of the reply in so far (bit per block)
    bool heard;        // a data set for the slot under way came, good or not
    bank_patch answer;
    bool cancel;
    bank_notify notify;
};

bank_job Job;
int Status = BANK_IDLE;
UINT_PTR Timer_id = 0;
unsigned Generation = 0;  // a timeout armed for an earlier step is stale

void set_timer(WORD ms, timeout_callback cb)
{
    if (Timer_id != 0)
        timeoutCancel(Timer_id);
    Timer_id = timeoutSet(ms, TIMER_RES, cb, (DWORD_PTR)++Generation, TIME_ONESHOT);
}

void kill_timer()
{
    if (Timer_id != 0)
        timeoutCancel(Timer_id);
    Timer_id = 0;
    ++Generation;
}

void slot_addr(const bank_target& t, int block, jvaddr* a)
{
    a->adr_bytes[3] = (unsigned char)(t.bank + 1);
    a->adr_bytes[2] = (unsigned char)(0x40 + t.slot);
    a->adr_bytes[1] = BLOCK_MID[block];
    a->adr_bytes[0] = 0;
}

void finish(int status)
{
    kill_timer();
    // Replies still on their way (a request cut short by Cancel or a timeout)
    // come to the bank engine for a while yet, not to the patch fetch.
    sysex_release(SYSEX_BANK, LATE_REPLY_MS);
    Status = status;
    if (Job.notify)
        Job.notify(Job.done, Job.total, true);
}

__attribute__((format(printf, 1, 2))) void fail(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(Bank_text, sizeof Bank_text, fmt, ap);
    va_end(ap);
    finish(BANK_FAILED);
}

const bank_target& current() { return Job.targets[Job.at]; }

void request_current();
void send_block();
BOOL got_reply(const midi_event* ev);

void reply_timeout(DWORD_PTR user)
{
    if ((unsigned)user != Generation || Status != BANK_RUNNING)
        return;
    Timer_id = 0;
    const bank_target& t = current();
    char name[4];
    bank_slot_name(t.bank, t.slot, name);
    if (Job.cancel) {
        finish(BANK_CANCELLED);
        return;
    }
    // A card that does not answer its first slot is not there: its bank is
    // skipped, never stored as junk. Nothing at all within one whole timeout
    // already says so; the retries are for a reply that started and broke off.
    const bool first_card_slot = Job.kind == JOB_READ && t.bank == BANK_CARD && t.slot == 0;
    if (Job.retries < REPLY_RETRIES && !(first_card_slot && !Job.heard)) {
        ++Job.retries;
        request_current();
        return;
    }
    if (first_card_slot) {
        Job.into->no_card = true;
        int keep = Job.at;
        for (int i = Job.at; i < Job.n; ++i)
            if (Job.targets[i].bank != BANK_CARD)
                Job.targets[keep++] = Job.targets[i];
        Job.total -= Job.n - keep;
        Job.n = keep;
        Job.retries = 0;
        if (Job.at >= Job.n) {
            finish(BANK_DONE);
            return;
        }
        request_current();
        return;
    }
    fail("Slot %s did not answer", name);
}

void request_current()
{
    dlg_bearings req;
    slot_addr(current(), 0, &req.jvloc);
    req.count = PATCH_SPAN;
    req.memloc = nullptr;
    Job.got = 0;
    Job.heard = false;
    memset(&Job.answer, 0, sizeof Job.answer);
    set_timer(REPLY_TIMEOUT_MS, reply_timeout);
    if (jv_request_checked(&req) != 0) {
        char name[4];
        bank_slot_name(current().bank, current().slot, name);
        fail("Slot %s: the request did not get out", name);
    }
}

// The next target, or the end.
void advance()
{
    ++Job.done;
    if (Job.notify)
        Job.notify(Job.done, Job.total, false);
    ++Job.at;
    Job.retries = 0;
    Job.rewritten = false;
    if (Job.cancel) {
        finish(BANK_CANCELLED);
        return;
    }
    if (Job.at >= Job.n) {
        finish(BANK_DONE);
        return;
    }
    if (Job.kind == JOB_READ) {
        request_current();
    } else {
        Job.step = STEP_SEND;
        Job.block = 0;
        send_block();
    }
}

short write_tone_size(const bank_patch& p)
{
    return Bank_tone_size != 0 ? Bank_tone_size : p.tone_size;
}

bool same_patch(const bank_patch& sent, const bank_patch& back)
{
    if (memcmp(sent.common, back.common, COMMON_SIZE) != 0)
        return false;
    int n = write_tone_size(sent) < back.tone_size ? write_tone_size(sent) : back.tone_size;
    for (int t = 0; t < 4; ++t)
        if (memcmp(sent.tone[t], back.tone[t], (size_t)n) != 0)
            return false;
    return true;
}

void patch_in()
{
    kill_timer();
    const bank_target& t = current();
    Job.answer.present = true;
    Bank_tone_size = Job.answer.tone_size;
    if (Job.kind == JOB_READ) {
        Job.into->slot[t.bank][t.slot] = Job.answer;
    } else if (!same_patch(Job.from->slot[t.bank][t.slot], Job.answer)) {
        // A job that was stopped sends nothing more, not even the mend.
        if (Job.cancel) {
            finish(BANK_CANCELLED);
            return;
        }
        // A data set the instrument dropped (one that met it busy, late on a
        // jittery driver) is mended by sending the slot once more; a memory
        // protect differs again.
        if (!Job.rewritten) {
            Job.rewritten = true;
            ++Bank_rewrites;
            Job.step = STEP_SEND;
            Job.block = 0;
            send_block();
            return;
        }
        char name[4];
        bank_slot_name(t.bank, t.slot, name);
        fail("Slot %s differs after writing: is the instrument's memory protect on?", name);
        return;
    }
    advance();
}

void pause_done(DWORD_PTR user)
{
    if ((unsigned)user != Generation || Status != BANK_RUNNING)
        return;
    Timer_id = 0;
    if (Job.cancel) {
        finish(BANK_CANCELLED);
        return;
    }
    if (Job.block < 5) {
        send_block();
    } else if (Job.verify) {
        Job.step = STEP_READBACK;
        request_current();
    } else {
        advance();
    }
}

// Once the data set has left the port, the pause the instrument's memory needs
// from there: the message's own time on the wire, then the write gap. Counted
// from the port, not from the hand-over, so neither the output thread's
// lateness nor a driver's period can shorten the gap the instrument sees.
void left_poll(DWORD_PTR user)
{
    if ((unsigned)user != Generation || Status != BANK_RUNNING)
        return;
    Timer_id = 0;
    DWORD left = 0;
    if (!midiOutLongLeft(hMidiOut, &left)) {
        if (timeGetTime() - Job.handed_ms > LEFT_LIMIT_MS) {
            char name[4];
            bank_slot_name(current().bank, current().slot, name);
            fail("Slot %s: the data did not get out", name);
            return;
        }
        set_timer(1, left_poll);
        return;
    }
    const DWORD due = bank_write_due(left, Job.sent_count);
    // Where the driver places messages at a time, what comes next is handed
    // over now, to leave when the gap is over: neither the timer's lateness nor
    // the wait for the next cycle lengthens the gap.
    const bool more = Job.block < 5 || Job.verify || Job.at + 1 < Job.n;
    if (more && !Job.cancel && midiOutPlaceAt(hMidiOut, due)) {
        pause_done((DWORD_PTR)Generation);
        return;
    }
    int wait = (int)(due - timeGetTime());
    set_timer((WORD)(wait > 1 ? wait : 1), pause_done);
}

// One data set, then the pause once it has left the port.
void send_block()
{
    const bank_target& t = current();
    const bank_patch& p = Job.from->slot[t.bank][t.slot];
    const int b = Job.block++;
    const short count = b == 0 ? (short)COMMON_SIZE : write_tone_size(p);
    jvaddr a;
    slot_addr(t, b, &a);
    if (jv_send_checked(&a, b == 0 ? p.common : p.tone[b - 1], count) != 0) {
        char name[4];
        bank_slot_name(t.bank, t.slot, name);
        fail("Slot %s: the data did not get out", name);
        return;
    }
    Job.sent_count = count;
    Job.handed_ms = timeGetTime();
    set_timer(1, left_poll);
}

// A reply is the current slot's when it is a good data set at one of its
// five blocks, of a size that block can have. Every SysEx is taken while the
// bank engine owns the input: what is not the current slot's is dropped.
BOOL got_reply(const midi_event* ev)
{
    const MIDIHDR* hdr = (const MIDIHDR*)ev->data;
    const unsigned short size = (unsigned short)hdr->dwBytesRecorded;
    const unsigned char* m = (const unsigned char*)hdr->lpData;
    const bool waiting =
        Status == BANK_RUNNING && (Job.kind == JOB_READ || Job.step == STEP_READBACK);
    int block = -1;
    if (waiting && size >= SYSEX_FRAME_BYTES && m[0] == 0xF0 && m[1] == 0x41 && m[2] == cDeviceID &&
        m[3] == 0x46 && m[4] == 0x12 && m[5] == current().bank + 1 && m[6] == 0x40 + current().slot)
        Job.heard = true;  // even a broken answer shows the slot is there
    if (waiting && size >= SYSEX_FRAME_BYTES && verify(m, size) == 0) {
        const bank_target& t = current();
        if (m[5] == t.bank + 1 && m[6] == 0x40 + t.slot && m[8] == 0)
            for (int b = 0; b < 5; ++b)
                if (m[7] == BLOCK_MID[b])
                    block = b;
    }
    const int n = size - SYSEX_FRAME_BYTES;
    if (block == 0 && n != COMMON_SIZE)
        block = -1;
    if (block > 0 &&
        (n < 115 || n > TONE_SIZE || (Job.answer.tone_size && n != Job.answer.tone_size)))
        block = -1;
    if (block >= 0 && !(Job.got & (1u << block))) {
        if (block == 0) {
            memcpy(Job.answer.common, m + SYSEX_DATA_OFFSET, COMMON_SIZE);
        } else {
            memcpy(Job.answer.tone[block - 1], m + SYSEX_DATA_OFFSET, (size_t)n);
            Job.answer.tone_size = (short)n;
        }
        Job.got |= 1u << block;
    }
    rtn_header(ev);
    if (block >= 0 && Job.got == 0x1F)
        patch_in();
    return TRUE;
}

bool start(int kind, const bank_target* targets, int n, bank_notify notify)
{
    if (n <= 0 || n > N_TARGETS)
        return false;
    if (Voice_state != S_INACTIVE || Status == BANK_RUNNING ||
        !sysex_claim(SYSEX_BANK, got_reply)) {
        xferstatus(TRANSFER_BUSY_TEXT);
        return false;
    }
    Job.kind = kind;
    memcpy(Job.targets, targets, sizeof(bank_target) * (size_t)n);
    Job.n = n;
    Job.total = n;
    Job.at = 0;
    Job.done = 0;
    Job.retries = 0;
    Job.rewritten = false;
    Bank_rewrites = 0;
    Job.cancel = false;
    Job.notify = notify;
    Job.step = STEP_SEND;
    Job.block = 0;
    Bank_text[0] = '\0';
    Status = BANK_RUNNING;
    return true;
}

}  // namespace

DWORD bank_write_due(DWORD left, int data_bytes)
{
    return left + ((data_bytes + SYSEX_FRAME_BYTES) * BYTE_US + 999) / 1000 + WRITE_GAP_MS +
           TIMER_GRAIN_MS + PORT_JITTER_MS;
}

// ------------------------------------------------------------ slots
void bank_slot_name(int bank, int slot, char* buf)
{
    const int n = (slot + 1) % 100;
    buf[0] = bank == BANK_CARD ? 'C' : 'I';
    buf[1] = (char)('0' + n / 10);
    buf[2] = (char)('0' + n % 10);
    buf[3] = '\0';
}

bool bank_parse_slot(const char* text, int* bank, int* slot)
{
    if (!text || strlen(text) != 3)
        return false;
    char c = text[0];
    if (c != 'I' && c != 'i' && c != 'C' && c != 'c')
        return false;
    if (text[1] < '0' || text[1] > '9' || text[2] < '0' || text[2] > '9')
        return false;
    int n = (text[1] - '0') * 10 + (text[2] - '0');
    if (n < 1 || n > BANK_SLOTS)
        return false;
    *bank = (c == 'C' || c == 'c') ? BANK_CARD : BANK_INTERNAL;
    *slot = n - 1;
    return true;
}

short bank_model_tone_size()
{
    switch (JVType) {
    case JV80:
        return 115;
    case JV880:
        return 116;
    default:
        return 117;
    }
}

int bank_all_targets(int bank, bank_target* out)
{
    int n = 0;
    for (int b = BANK_INTERNAL; b <= BANK_CARD; ++b)
        if (bank < 0 || bank == b)
            for (int s = 0; s < BANK_SLOTS; ++s)
                out[n++] = bank_target{(short)b, (short)s};
    return n;
}

// ------------------------------------------------------------ jobs
bool bank_start_read(const bank_target* targets, int n, bank_set* into, bank_notify notify)
{
    if (!into || !start(JOB_READ, targets, n, notify))
        return false;
    Job.into = into;
    Job.from = nullptr;
    Job.verify = false;
    into->no_card = false;
    request_current();
    return true;
}

bool bank_start_write(const bank_target* targets, int n, const bank_set* from, bool verify,
                      bank_notify notify)
{
    if (!from || !start(JOB_WRITE, targets, n, notify))
        return false;
    Job.into = nullptr;
    Job.from = from;
    Job.verify = verify;
    send_block();
    return true;
}

void bank_cancel()
{
    if (Status == BANK_RUNNING)
        Job.cancel = true;
}

int bank_status() { return Status; }

int bank_take_status()
{
    int s = Status;
    if (s != BANK_RUNNING)
        Status = BANK_IDLE;
    return s;
}
