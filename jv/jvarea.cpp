// jvarea.cpp — the area transfers: a job is a list of steps (a request and the
// data sets that answer it, a data set sent and the pause after it, the mode
// set and the instrument's settling time), run one after the other in the
// message loop on timeouts and replies.
#include "jv/jvarea.h"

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

char Area_text[AREA_TEXT_SIZE] = "";
int Area_mode = -1;

namespace {

const WORD REPLY_TIMEOUT_MS = 1000;  // from the request, or from the last data set in
const DWORD LATE_REPLY_MS = 1000;
const WORD TIMER_RES = 1;
const int REPLY_RETRIES = 2;
const int MODE_SETTLE_MS = 200;     // after a mode change the instrument answers nothing
const int PERF_SPAN = 0x10 << 7;    // 00 00 10 00: common and eight parts
const int RHYTHM_SPAN = 0x3D << 7;  // 00 00 3D 00: 61 notes
const int MAX_STEPS = 64;
// A data set that has not left the port in this long (a stalled driver) did not get out.
const DWORD LEFT_LIMIT_MS = 3000;

enum { OP_REQUEST, OP_SEND, OP_MODE_SET };

struct area_step {
    int op;
    jvaddr addr;
    int span;          // requests: the size field
    int expect;        // requests: data sets that answer it; 0 where not known
    bool mode;         // requests: the mode byte, into Area_mode
    int set;           // sends: the data set of the image
    int skip;          // sends: bytes left off its start (the system area's mode)
    int value;         // mode sets
    int image;         // requests: the image of Job.into its answer goes to
    area_where where;  // of many areas, the one this step asks for
    bool silent;       // of many areas, one left out: its kind did not answer
};

struct area_job {
    area_where where;
    area_step steps[MAX_STEPS];
    int n, at;
    int retries;
    int got;          // data sets the current request brought so far
    int sent_count;   // sends: the data bytes of the data set on its way
    DWORD handed_ms;  // sends: when it was handed to the driver
    area_image* into;
    const area_image* from;
    bool cancel;
    bool many;  // one image per request; where the layout is not known, silence skips it
};

area_job Job;
int Status = BANK_IDLE;
void (*Ended)() = nullptr;
UINT_PTR Timer_id = 0;
unsigned Generation = 0;

bool model_known() { return JVType == JV80 || JVType == JV880; }

long linear(const jvaddr& a)
{
    return a.adr_bytes[0] + 128L * a.adr_bytes[1] + 16384L * a.adr_bytes[2] +
           2097152L * a.adr_bytes[3];
}

void set_addr(jvaddr* a, int d3, int d2, int d1, int d0)
{
    a->adr_bytes[3] = (unsigned char)d3;
    a->adr_bytes[2] = (unsigned char)d2;
    a->adr_bytes[1] = (unsigned char)d1;
    a->adr_bytes[0] = (unsigned char)d0;
}

// The kind of block that starts at a, for its size: 0 where none starts there.
enum { B_NONE, B_SYSTEM, B_PERF_COMMON, B_PART, B_PATCH_COMMON, B_TONE, B_NOTE };
int block_kind_at(const jvaddr& a)
{
    const int d2 = a.adr_bytes[2], d1 = a.adr_bytes[1], d0 = a.adr_bytes[0];
    if (linear(a) == 0)
        return B_SYSTEM;
    if (d0 != 0)
        return B_NONE;
    if (d1 == 0x10)
        return B_PERF_COMMON;
    if (d1 >= 0x18 && d1 <= 0x1F)
        return B_PART;
    if (d1 == 0x20)
        return B_PATCH_COMMON;
    if (d1 >= 0x28 && d1 <= 0x2B)
        return B_TONE;
    if (d1 >= 0x40 && d1 < 0x40 + RHYTHM_NOTES && (d2 == 0x07 || d2 == 0x7F))
        return B_NOTE;
    return B_NONE;
}

// Whether a data set of n bytes at a is a block as one of the known models
// has it. As with the patch's tones, the instrument's answer shows which model
// it is: a JV-80's 34-byte parts are taken whatever model is configured, but
// all the blocks of one kind must agree. Where the configured model's layout
// is not known, any size is kept as it came.
bool block_fits(const jvaddr& a, int n, const area_image* so_far)
{
    if (!model_known())
        return true;
    const int kind = block_kind_at(a);
    bool fits;
    switch (kind) {
    case B_SYSTEM:
        fits = n == SYSTEM_SIZE_JV80 || n == SYSTEM_SIZE_JV880;
        break;
    case B_PERF_COMMON:
        fits = n == PERF_COMMON_SIZE;
        break;
    case B_PART:
        fits = n == PERF_PART_SIZE_JV80 || n == PERF_PART_SIZE_JV880;
        break;
    case B_PATCH_COMMON:
        fits = n == COMMON_SIZE;
        break;
    case B_TONE:
        fits = n >= 115 && n <= TONE_SIZE;
        break;
    case B_NOTE:
        fits = n == RHYTHM_NOTE_SIZE_JV80 || n == RHYTHM_NOTE_SIZE_JV880;
        break;
    default:
        fits = false;
    }
    for (int i = 0; fits && i < so_far->n; ++i)
        if (block_kind_at(so_far->set[i].addr) == kind && so_far->set[i].size != n)
            fits = false;
    return fits;
}

int top_digit(const area_where& w) { return w.bank < 0 ? 0 : w.bank + 1; }

int second_digit(const area_where& w)
{
    if (w.kind == AREA_KIND_PERFORMANCE)
        return w.bank < 0 ? 0 : w.slot;
    if (w.kind == AREA_KIND_RHYTHM)
        return w.bank < 0 ? 0x07 : 0x7F;
    return 0;
}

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

void finish(int status)
{
    kill_timer();
    sysex_release(SYSEX_AREA, LATE_REPLY_MS);
    Status = status;
    void (*ended)() = Ended;
    Ended = nullptr;
    if (ended)
        ended();
}

__attribute__((format(printf, 1, 2))) void fail(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(Area_text, sizeof Area_text, fmt, ap);
    va_end(ap);
    finish(BANK_FAILED);
}

// "The temporary performance" for the start of a sentence.
void said_name(char* buf, int size)
{
    area_name(Job.many ? Job.steps[Job.at].where : Job.where, buf, size);
    if (buf[0] >= 'a' && buf[0] <= 'z')
        buf[0] = (char)(buf[0] - 'a' + 'A');
}

void run_step();

void next_step()
{
    ++Job.at;
    while (Job.at < Job.n && Job.steps[Job.at].silent)
        ++Job.at;
    Job.retries = 0;
    if (Job.cancel) {
        finish(BANK_CANCELLED);
        return;
    }
    if (Job.at >= Job.n) {
        finish(BANK_DONE);
        return;
    }
    run_step();
}

void step_timeout(DWORD_PTR user)
{
    if ((unsigned)user != Generation || Status != BANK_RUNNING)
        return;
    Timer_id = 0;
    if (Job.cancel) {
        finish(BANK_CANCELLED);
        return;
    }
    const area_step& s = Job.steps[Job.at];
    if (s.op != OP_REQUEST) {
        next_step();  // the pause after a data set is over
        return;
    }
    // Where the layout is not known, the answer is whatever came in time.
    if (s.expect == 0 && Job.got > 0) {
        next_step();
        return;
    }
    // Of many areas on a model whose layout is not known, one that sends
    // nothing within a whole timeout is not there: it is left empty, and so
    // are the rest of its kind in its bank, which would be as silent.
    if (Job.many && s.expect == 0 && Job.got == 0) {
        for (int i = Job.at + 1; i < Job.n; ++i)
            if (Job.steps[i].where.kind == s.where.kind && Job.steps[i].where.bank == s.where.bank)
                Job.steps[i].silent = true;
        next_step();
        return;
    }
    if (Job.retries < REPLY_RETRIES) {
        ++Job.retries;
        run_step();
        return;
    }
    char name[64];
    said_name(name, sizeof name);
    if (Job.got == 0)
        fail("%s did not answer (no data at %02X %02X %02X %02X)", name, s.addr.adr_bytes[3],
             s.addr.adr_bytes[2], s.addr.adr_bytes[1], s.addr.adr_bytes[0]);
    else
        fail("%s answered only %d of its %d data sets", name, Job.got, s.expect);
}

// Once the data set has left the port, the pause the instrument's memory
// needs (as the bank engine keeps it); after a mode change, the time the
// instrument takes before it answers again.
void left_poll(DWORD_PTR user)
{
    if ((unsigned)user != Generation || Status != BANK_RUNNING)
        return;
    Timer_id = 0;
    DWORD left = 0;
    if (!midiOutLongLeft(hMidiOut, &left)) {
        if (timeGetTime() - Job.handed_ms > LEFT_LIMIT_MS) {
            char name[64];
            said_name(name, sizeof name);
            fail("%s: the data did not get out", name);
            return;
        }
        set_timer(1, left_poll);
        return;
    }
    DWORD due = bank_write_due(left, Job.sent_count);
    if (Job.steps[Job.at].op == OP_MODE_SET)
        due += MODE_SETTLE_MS;
    const int wait = (int)(due - timeGetTime());
    set_timer((WORD)(wait > 1 ? wait : 1), step_timeout);
}

void run_step()
{
    area_step& s = Job.steps[Job.at];
    char name[64];
    if (s.op == OP_REQUEST) {
        dlg_bearings req;
        req.jvloc = s.addr;
        req.count = (short)s.span;
        req.memloc = nullptr;
        // A retry asks for the whole area again: what came before stays counted.
        if (Job.retries == 0)
            Job.got = 0;
        set_timer(REPLY_TIMEOUT_MS, step_timeout);
        if (jv_request_checked(&req) != 0) {
            said_name(name, sizeof name);
            fail("%s: the request did not get out", name);
        }
        return;
    }
    jvaddr a;
    const unsigned char* data;
    int count;
    if (s.op == OP_SEND) {
        const area_set& set = Job.from->set[s.set];
        jvaddr_add(&a, &s.addr, (short)s.skip);
        data = set.data + s.skip;
        count = set.size - s.skip;
    } else {
        static unsigned char mode_byte;
        mode_byte = (unsigned char)s.value;
        a = s.addr;
        data = &mode_byte;
        count = 1;
    }
    if (jv_send_checked(&a, data, (short)count) != 0) {
        said_name(name, sizeof name);
        fail("%s: the data did not get out", name);
        return;
    }
    if (s.op == OP_MODE_SET)
        Area_mode = s.value;
    Job.sent_count = count;
    Job.handed_ms = timeGetTime();
    set_timer(1, left_poll);
}

// A good data set of this device inside the range the current request asked
// for, of the size its block has, and not in yet: taken into the image.
BOOL got_reply(const midi_event* ev)
{
    const MIDIHDR* hdr = (const MIDIHDR*)ev->data;
    const unsigned short size = (unsigned short)hdr->dwBytesRecorded;
    const unsigned char* m = (const unsigned char*)hdr->lpData;
    bool done = false;
    if (Status == BANK_RUNNING && Job.at < Job.n && Job.steps[Job.at].op == OP_REQUEST &&
        size > SYSEX_FRAME_BYTES && size <= AREA_SET_BYTES + SYSEX_FRAME_BYTES &&
        verify(m, size) == 0 && m[4] == CMD_DT1) {
        const area_step& s = Job.steps[Job.at];
        jvaddr a;
        set_addr(&a, m[5], m[6], m[7], m[8]);
        const int n = size - SYSEX_FRAME_BYTES;
        const long at = linear(a), lo = linear(s.addr);
        bool take = at >= lo && at < lo + s.span;
        if (take && s.mode) {
            take = at == 0;
            if (take) {
                Area_mode = m[SYSEX_DATA_OFFSET];
                Job.got = 1;
            }
        } else if (take) {
            area_image* img = Job.into + s.image;
            take = block_fits(a, n, img);
            for (int i = 0; take && i < img->n; ++i)
                if (linear(img->set[i].addr) == at)
                    take = false;  // a doubled reply
            if (take && img->n < AREA_MAX_SETS) {
                area_set& out = img->set[img->n++];
                out.addr = a;
                out.size = (short)n;
                memcpy(out.data, m + SYSEX_DATA_OFFSET, (size_t)n);
                ++Job.got;
            }
        }
        if (take) {
            done = s.expect > 0 && Job.got >= s.expect;
            if (!done)
                set_timer(REPLY_TIMEOUT_MS, step_timeout);  // the rest is on its way
        }
    }
    rtn_header(ev);
    if (done) {
        kill_timer();
        next_step();
    }
    return TRUE;
}

bool start(const area_where& w)
{
    if (Voice_state != S_INACTIVE || Status == BANK_RUNNING || bank_status() == BANK_RUNNING ||
        !sysex_claim(SYSEX_AREA, got_reply)) {
        xferstatus(TRANSFER_BUSY_TEXT);
        return false;
    }
    Job.where = w;
    Job.n = 0;
    Job.at = 0;
    Job.retries = 0;
    Job.got = 0;
    Job.cancel = false;
    Job.many = false;
    Job.into = nullptr;
    Job.from = nullptr;
    Area_text[0] = '\0';
    Status = BANK_RUNNING;
    return true;
}

area_step& add(int op)
{
    area_step& s = Job.steps[Job.n++];
    s = area_step{};
    s.op = op;
    return s;
}

void add_mode_read()
{
    area_step& s = add(OP_REQUEST);
    set_addr(&s.addr, 0, 0, 0, 0);
    s.span = 1;  // 00 00 00 01
    s.expect = 1;
    s.mode = true;
}

}  // namespace

// ------------------------------------------------------------ naming
void area_name(const area_where& w, char* buf, int size)
{
    const char* bank = w.bank == BANK_CARD ? "card" : "internal";
    if (w.kind == AREA_KIND_SYSTEM)
        snprintf(buf, (size_t)size, "the system area");
    else if (w.kind == AREA_KIND_PERFORMANCE && w.bank < 0)
        snprintf(buf, (size_t)size, "the temporary performance");
    else if (w.kind == AREA_KIND_PERFORMANCE)
        snprintf(buf, (size_t)size, "performance %c%02d", w.bank == BANK_CARD ? 'C' : 'I',
                 w.slot + 1);
    else if (w.note >= 0)
        snprintf(buf, (size_t)size, "note %d of the %s rhythm set", RHYTHM_FIRST_NOTE + w.note,
                 w.bank < 0 ? "temporary" : bank);
    else if (w.bank < 0)
        snprintf(buf, (size_t)size, "the temporary rhythm set");
    else
        snprintf(buf, (size_t)size, "the %s rhythm set", bank);
}

void area_base(const area_where& w, jvaddr* a)
{
    const int third = w.kind == AREA_KIND_PERFORMANCE ? 0x10
                      : w.kind == AREA_KIND_RHYTHM    ? 0x40 + (w.note > 0 ? w.note : 0)
                                                      : 0;
    set_addr(a, w.kind == AREA_KIND_SYSTEM ? 0 : top_digit(w), second_digit(w), third, 0);
}

int area_span(const area_where& w)
{
    const bool jv80 = JVType == JV80;
    if (w.kind == AREA_KIND_PERFORMANCE)
        return PERF_SPAN;
    if (w.kind == AREA_KIND_RHYTHM && w.note >= 0)
        return jv80 ? RHYTHM_NOTE_SIZE_JV80 : RHYTHM_NOTE_SIZE_JV880;  // 00 00 00 33, 00 00 00 34
    if (w.kind == AREA_KIND_RHYTHM)
        return RHYTHM_SPAN;
    return jv80 ? SYSTEM_SIZE_JV80 : SYSTEM_SIZE_JV880;  // 00 00 00 21, 00 00 01 10
}

int area_expected_sets(const area_where& w)
{
    if (!model_known())
        return 0;
    if (w.kind == AREA_KIND_PERFORMANCE)
        return 1 + PERF_PARTS;
    return w.kind == AREA_KIND_RHYTHM && w.note < 0 ? RHYTHM_NOTES : 1;
}

bool area_parse_perf_slot(const char* text, int* bank, int* slot)
{
    int b, s;
    if (!bank_parse_slot(text, &b, &s) || s >= PERF_SLOTS)
        return false;
    *bank = b;
    *slot = s;
    return true;
}

// ------------------------------------------------------------ jobs
bool area_start_get(const area_where& w, bool with_patches, area_image* into)
{
    if (!into || !start(w))
        return false;
    Job.into = into;
    into->n = 0;
    area_step& s = add(OP_REQUEST);
    area_base(w, &s.addr);
    s.span = area_span(w);
    s.expect = area_expected_sets(w);
    if (w.kind == AREA_KIND_PERFORMANCE && w.bank < 0 && with_patches)
        for (int p = 0; p < PERF_PART_PATCHES; ++p)
            for (int b = 0; b < N_BLOCKS; ++b) {
                area_step& r = add(OP_REQUEST);
                set_addr(&r.addr, 0, p, b == 0 ? 0x20 : 0x27 + b, 0);
                r.span = b == 0 ? COMMON_SIZE : bank_model_tone_size();
                r.expect = 1;
            }
    if (w.kind == AREA_KIND_PERFORMANCE && model_known())
        add_mode_read();
    run_step();
    return true;
}

bool area_start_get_many(const area_where* w, int n, area_image* into)
{
    if (!w || !into || n <= 0 || n > MAX_STEPS || !start(w[0]))
        return false;
    Job.into = into;
    Job.many = true;
    for (int i = 0; i < n; ++i) {
        into[i].n = 0;
        area_step& s = add(OP_REQUEST);
        area_base(w[i], &s.addr);
        s.span = area_span(w[i]);
        s.expect = area_expected_sets(w[i]);
        s.image = i;
        s.where = w[i];
    }
    run_step();
    return true;
}

bool area_start_put(const area_where& w, const area_image* from)
{
    if (!from || from->n <= 0 || from->n > AREA_MAX_SETS || !start(w))
        return false;
    Job.from = from;
    for (int i = 0; i < from->n; ++i) {
        const area_set& set = from->set[i];
        area_step s{};
        s.op = OP_SEND;
        s.set = i;
        s.addr = set.addr;
        const bool patch_block = set.addr.adr_bytes[1] >= 0x20 && set.addr.adr_bytes[1] < 0x40;
        if (w.kind == AREA_KIND_SYSTEM) {
            // The mode changes only through its own rules.
            if (linear(set.addr) == 0)
                s.skip = 1;
            if (set.size - s.skip <= 0)
                continue;
        } else if (w.kind == AREA_KIND_PERFORMANCE && patch_block) {
            if (w.bank >= 0)
                continue;  // part patches belong to the temporary performance
        } else {
            s.addr.adr_bytes[3] = (unsigned char)top_digit(w);
            s.addr.adr_bytes[2] = (unsigned char)second_digit(w);
            if (w.kind == AREA_KIND_RHYTHM && w.note >= 0)
                s.addr.adr_bytes[1] = (unsigned char)(0x40 + w.note);
        }
        Job.steps[Job.n++] = s;
        if (w.kind == AREA_KIND_RHYTHM && w.note >= 0)
            break;  // one note
    }
    if (Job.n == 0) {
        finish(BANK_DONE);
        return true;
    }
    run_step();
    return true;
}

bool area_start_mode_read()
{
    const area_where w = {AREA_KIND_SYSTEM, -1, 0};
    if (!start(w))
        return false;
    add_mode_read();
    run_step();
    return true;
}

bool area_start_mode_set(int mode)
{
    const area_where w = {AREA_KIND_SYSTEM, -1, 0};
    if ((mode != 0 && mode != 1) || !start(w))
        return false;
    area_step& s = add(OP_MODE_SET);
    set_addr(&s.addr, 0, 0, 0, 0);
    s.value = mode;
    run_step();
    return true;
}

void area_on_end(void (*fn)()) { Ended = fn; }

void area_cancel()
{
    if (Status == BANK_RUNNING)
        Job.cancel = true;
}

int area_status() { return Status; }

int area_take_status()
{
    int s = Status;
    if (s != BANK_RUNNING)
        Status = BANK_IDLE;
    return s;
}
