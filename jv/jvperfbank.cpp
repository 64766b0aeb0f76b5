// jvperfbank.cpp — performance slots, one area job after the other: each job's
// end (told by the area engine) takes its result and starts the next, so no
// other transfer can come between two of them.
#include "jv/jvperfbank.h"

#include <cstdio>
#include <cstring>

#include "jv/jverror.h"
#include "jv/jvmem.h"
#include "jv/sysexown.h"
#include "settings/settings.h"

// Runs a list of performance reads or writes, or a single load, as a chain of area jobs driven by
// callbacks. begin fills the shared Job and starts its first target; from then on area_ended
// judges each result, and start_step picks the next target or ends the job through finish. Job,
// Status and the two images exist once, so begin refuses a second job while Status is
// BANK_RUNNING. The image functions convert between a performance and its nine addressed data
// sets.
char Perf_bank_text[BANK_TEXT_SIZE] = "";

namespace {

enum { OP_READ, OP_WRITE, OP_LOAD };

struct perf_job {
    int op;
    bank_target targets[2 * PERF_SLOTS + 1];
    // at is the index of the current target and also the number already dealt with, which is what
    // notify is told.
    int n, at;
    bool checking;  // a write: its slot is being read back
    // Set when the first card target ends, so that silence counts as a missing card only there; a
    // later card failure fails the job.
    bool card_tried;
    // into and from point at the caller's sets, which must outlive the job. load is a copy, so the
    // caller's performance may go at once.
    perf_set* into;
    const perf_set* from;
    bank_perf load;
    bank_notify notify;
    bool cancel;
};

perf_job Job;
int Status = BANK_IDLE;
area_image Img;   // what the area job under way brings or sends
area_image Back;  // a written slot as it reads back

// Both what is sent and what the read-back is compared with, so a set being written must not
// change until the job ends.
const bank_perf& source(const bank_target& t)
{
    return Job.op == OP_LOAD ? Job.load : Job.from->slot[t.bank][t.slot];
}

area_where where_of(const bank_target& t)
{
    return area_where{AREA_KIND_PERFORMANCE, t.bank < 0 ? -1 : t.bank, t.bank < 0 ? 0 : t.slot};
}

void said_name(const bank_target& t, char* buf, int size)
{
    area_name(where_of(t), buf, size);
    if (buf[0] >= 'a' && buf[0] <= 'z')
        buf[0] = (char)(buf[0] - 'a' + 'A');
}

void area_ended();

// Status is set before notify is called, so the callback can already take the outcome or start
// another job. That may refill Job, so callers return without touching it again.
void finish(int status)
{
    Status = status;
    if (Job.notify)
        Job.notify(Job.at, Job.n, true);
}

void fail_text(const char* text)
{
    snprintf(Perf_bank_text, sizeof Perf_bank_text, "%s", text);
    finish(BANK_FAILED);
}

// Starts the area job of the current target, told to area_ended when it ends;
// FALSE when it could not start (the refusal has been shown).
bool start_area()
{
    // Another area job's end is its owner's to hear.
    if (area_status() == BANK_RUNNING) {
        xferstatus(TRANSFER_BUSY_TEXT);
        return false;
    }
    const bank_target& t = Job.targets[Job.at];
    // Hooked up before the start, so that no end can go unheard; taken off again below if nothing
    // started.
    area_on_end(area_ended);
    bool started;
    if (Job.op == OP_READ || Job.checking) {
        started = area_start_get(where_of(t), false, Job.checking ? &Back : &Img);
    } else {
        perf_to_image(&source(t), t.bank, t.slot, &Img);
        started = area_start_put(where_of(t), &Img);
    }
    if (!started)
        area_on_end(nullptr);
    return started;
}

// The next target that is not skipped, its job started; or the end.
void start_step()
{
    // Once no_card is set, a read passes over its remaining card targets but still does the
    // others, such as the temporary performance.
    while (Job.at < Job.n && Job.op == OP_READ && Job.into->no_card &&
           Job.targets[Job.at].bank == BANK_CARD)
        ++Job.at;
    // Tested before another transfer starts, which also catches a cancel made from within notify.
    if (Job.cancel) {
        finish(BANK_CANCELLED);
        return;
    }
    if (Job.at >= Job.n) {
        finish(BANK_DONE);
        return;
    }
    if (!start_area()) {
        Perf_bank_text[0] = '\0';  // the refusal has been shown
        finish(BANK_FAILED);
    }
}

void area_ended()
{
    const int st = area_take_status();
    const bank_target t = Job.targets[Job.at];
    char name[64], text[BANK_TEXT_SIZE];
    said_name(t, name, sizeof name);
    if (st == BANK_CANCELLED) {
        finish(BANK_CANCELLED);
        return;
    }
    const bool first_card = t.bank == BANK_CARD && !Job.card_tried;
    if (t.bank == BANK_CARD)
        Job.card_tried = true;
    if (st == BANK_FAILED) {
        // A card that is not there answers nothing at all.
        if (Job.op == OP_READ && first_card && Img.n == 0) {
            // A missing card does not fail the job: it is noted in the set, the target counts as
            // dealt with, and the chain goes on.
            Job.into->no_card = true;
            ++Job.at;
            if (Job.notify)
                Job.notify(Job.at, Job.n, false);
            start_step();
            return;
        }
        fail_text(Area_text);
        return;
    }
    bank_perf got;
    if (Job.op == OP_READ) {
        if (!perf_from_image(&Img, &got)) {
            snprintf(text, sizeof text, "%s answered data of no known performance layout", name);
            fail_text(text);
            return;
        }
        (t.bank < 0 ? Job.into->temp : Job.into->slot[t.bank][t.slot]) = got;
    } else if (Job.op == OP_WRITE && !Job.checking) {
        // Same target, second area job: at stays put until the read-back has matched, so a written
        // slot takes two transfers but one step of progress.
        Job.checking = true;
        if (!start_area()) {
            Perf_bank_text[0] = '\0';
            finish(BANK_FAILED);
        }
        return;
    } else if (Job.op == OP_WRITE) {
        Job.checking = false;
        if (!perf_from_image(&Back, &got) || !perf_equal(&got, &source(t))) {
            snprintf(text, sizeof text, "%s read back different from what was written", name);
            fail_text(text);
            return;
        }
    }
    ++Job.at;
    // The last target's progress is left to finish, which tells the same count with true.
    if (Job.notify && Job.at < Job.n)
        Job.notify(Job.at, Job.n, false);
    start_step();
}

bool begin(int op, const bank_target* targets, int n, bank_notify notify, perf_set* into,
           const perf_set* from, const bank_perf* load)
{
    if (Status == BANK_RUNNING || n < 0 || n > (int)(sizeof Job.targets / sizeof Job.targets[0]))
        return false;
    memset(&Job, 0, sizeof Job);
    Job.op = op;
    Job.into = into;
    Job.from = from;
    if (load)
        Job.load = *load;
    for (int i = 0; i < n; ++i)
        Job.targets[i] = targets[i];
    Job.n = n;
    Job.notify = notify;
    Perf_bank_text[0] = '\0';
    Status = BANK_RUNNING;
    // An empty list succeeds at once without asking the area engine, but notify is still told,
    // before this returns.
    if (n == 0) {
        Status = BANK_DONE;
        if (notify)
            notify(0, 0, true);
        return true;
    }
    // Started directly rather than through start_step, so a refusal comes back as false with
    // Status idle and notify untold.
    if (!start_area()) {
        Status = BANK_IDLE;
        return false;
    }
    return true;
}

}  // namespace

bool perf_layout_known() { return JVType == JV80 || JVType == JV880; }

void bank_perf_name(const bank_perf* p, char* buf) { patch_name_text(p->common, buf); }

// Maps the third address digit to a block number: 10 is the common block 0, and 18 to 1F are parts
// 1 to 8. The result is built in a zeroed local copy, so out is untouched on failure and bytes
// past part_size are zero.
bool perf_from_image(const area_image* img, bank_perf* out)
{
    bank_perf p;
    memset(&p, 0, sizeof p);
    unsigned got = 0;
    for (int i = 0; i < img->n; ++i) {
        const area_set& s = img->set[i];
        const int mid = s.addr.adr_bytes[1];
        if (s.addr.adr_bytes[0] != 0)
            return false;
        int block = mid == 0x10 ? 0 : (mid >= 0x18 && mid <= 0x1F ? mid - 0x17 : -1);
        if (block < 0 || (got & (1u << block)))
            return false;
        if (block == 0) {
            if (s.size != PERF_COMMON_SIZE)
                return false;
            memcpy(p.common, s.data, PERF_COMMON_SIZE);
        } else {
            if ((s.size != PERF_PART_SIZE_JV80 && s.size != PERF_PART_SIZE_JV880) ||
                (p.part_size != 0 && s.size != p.part_size))
                return false;
            p.part_size = s.size;
            memcpy(p.part[block - 1], s.data, (size_t)s.size);
        }
        got |= 1u << block;
    }
    // Nine bits, one for each block; as doubles were refused above, this means each came exactly
    // once.
    if (got != 0x1FF)
        return false;
    p.present = true;
    *out = p;
    return true;
}

// Address digits are stored lowest first, so adr_bytes[3] is the leading one. Card slot index 4,
// part 3 gives 02 04 1A 00.
void perf_to_image(const bank_perf* p, int bank, int slot, area_image* out)
{
    out->n = 0;
    const unsigned char top = (unsigned char)(bank < 0 ? 0 : bank + 1);
    const unsigned char second = (unsigned char)(bank < 0 ? 0 : slot);
    for (int b = 0; b <= PERF_PARTS; ++b) {
        area_set& s = out->set[out->n++];
        s.addr.adr_bytes[3] = top;
        s.addr.adr_bytes[2] = second;
        s.addr.adr_bytes[1] = (unsigned char)(b == 0 ? 0x10 : 0x17 + b);
        s.addr.adr_bytes[0] = 0;
        s.size = b == 0 ? PERF_COMMON_SIZE : p->part_size;
        memcpy(s.data, b == 0 ? p->common : p->part[b - 1], (size_t)s.size);
    }
}

// part_size is compared first because it is then the length used for both sides; present is not
// compared.
bool perf_equal(const bank_perf* a, const bank_perf* b)
{
    if (a->part_size != b->part_size || memcmp(a->common, b->common, PERF_COMMON_SIZE) != 0)
        return false;
    for (int i = 0; i < PERF_PARTS; ++i)
        if (memcmp(a->part[i], b->part[i], (size_t)a->part_size) != 0)
            return false;
    return true;
}

bool perf_bank_start_read(const bank_target* targets, int n, perf_set* into, bank_notify notify)
{
    // Checked here as well as in begin, because clearing no_card could disturb a running read into
    // the same set.
    if (!into || Status == BANK_RUNNING)
        return false;
    into->no_card = false;
    return begin(OP_READ, targets, n, notify, into, nullptr, nullptr);
}

bool perf_bank_start_write(const bank_target* targets, int n, const perf_set* from,
                           bank_notify notify)
{
    if (!from)
        return false;
    // Every target is checked before anything is sent, so a list naming an empty slot or the
    // temporary performance writes nothing.
    for (int i = 0; i < n; ++i)
        if (targets[i].bank < 0 || !from->slot[targets[i].bank][targets[i].slot].present)
            return false;
    return begin(OP_WRITE, targets, n, notify, nullptr, from, nullptr);
}

bool perf_bank_start_load(const bank_perf* p, bank_notify notify)
{
    if (!p || !p->present)
        return false;
    const bank_target temp = {PERF_TEMPORARY, 0};
    return begin(OP_LOAD, &temp, 1, notify, nullptr, nullptr, p);
}

void perf_bank_cancel()
{
    if (Status != BANK_RUNNING)
        return;
    // The flag stops the chain in start_step if the area job under way still ends normally.
    Job.cancel = true;
    area_cancel();
}

int perf_bank_status() { return Status; }

// A running job's status is left alone; an ended one is handed out once and then reset to idle.
int perf_bank_take_status()
{
    int s = Status;
    if (s != BANK_RUNNING)
        Status = BANK_IDLE;
    return s;
}
