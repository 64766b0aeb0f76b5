// perfdata.cpp — the performance the Performance window holds: its data sets
// as the instrument or a file gave them, the bytes its controls edit, and the
// window's own edit history.
#include "editors/perfdata.h"

#include <cstring>
#include <vector>

#include "editors/params.h"
#include "jv/jvparams.h"
#include "jv/jvsysex.h"
#include "settings/settings.h"

// As the instrument or a file gave it: set 0 the common block, sets 1..8 the
// parts, then anything else that came (part patches); on a model whose layout
// is not known, whatever answered, as it came.
area_image Perf_image;
area_image Perf_got;     // a Get's or a Read's, until it is taken
bool Perf_have = false;  // Perf_image holds a performance from the instrument or a file
int Perf_part_size = PERF_PART_SIZE;
BOOL Perf_comparing = FALSE;
perf_bytes Perf_original{};  // as the last Get or Read left it
perf_bytes Perf_edited{};    // the edits, while the original is shown

unsigned char* perf_common_mem() { return Perf_image.set[0].data; }
unsigned char* perf_part_mem(int p) { return Perf_image.set[1 + p].data; }

static void set_addr(jvaddr* a, int d3, int d2, int d1, int d0)
{
    a->adr_bytes[3] = (unsigned char)d3;
    a->adr_bytes[2] = (unsigned char)d2;
    a->adr_bytes[1] = (unsigned char)d1;
    a->adr_bytes[0] = (unsigned char)d0;
}

// Where the temporary performance's blocks lie: the common block, part p.
void perf_common_addr(jvaddr* a) { set_addr(a, 0, 0, 0x10, 0); }
void perf_part_addr(jvaddr* a, int p) { set_addr(a, 0, 0, 0x18 + p, 0); }

void perf_take_bytes(perf_bytes* b)
{
    memcpy(b->common, perf_common_mem(), PERF_COMMON_SIZE);
    for (int p = 0; p < PERF_PARTS; p++)
        memcpy(b->part[p], perf_part_mem(p), (size_t)Perf_part_size);
}

void perf_put_bytes(const perf_bytes& b)
{
    memcpy(perf_common_mem(), b.common, PERF_COMMON_SIZE);
    for (int p = 0; p < PERF_PARTS; p++)
        memcpy(perf_part_mem(p), b.part[p], (size_t)Perf_part_size);
}

// A performance to show before the instrument has given one: every part
// receiving on its own channel, patch I01 .. I07, part 8 on channel 10.
void perf_default_image()
{
    Perf_image.n = 1 + PERF_PARTS;
    memset(Perf_image.set, 0, sizeof(area_set) * (1 + PERF_PARTS));
    Perf_part_size = JVType == JV80 ? PERF_PART_SIZE_JV80 : PERF_PART_SIZE_JV880;
    perf_common_addr(&Perf_image.set[0].addr);
    Perf_image.set[0].size = PERF_COMMON_SIZE;
    memcpy(Perf_image.set[0].data, "            ", 12);
    unsigned char* c = Perf_image.set[0].data;
    c[13] = 4;   // reverb HALL1
    c[14] = 64;  // its level
    c[15] = 64;  // time
    c[18] = 64;  // chorus level
    c[19] = 64;  // depth
    c[20] = 16;  // rate
    for (int p = 0; p < PERF_PARTS; p++) {
        area_set& s = Perf_image.set[1 + p];
        perf_part_addr(&s.addr, p);
        s.size = (short)Perf_part_size;
        unsigned char* d = s.data;
        d[2] = 8;  // transmit program change, volume, pan: off (128)
        d[4] = 8;
        d[6] = 8;
        d[9] = 127;  // both zones the whole keyboard, no transpose
        d[10] = 64;
        d[11] = 64;
        d[12] = 127;
        d[16] = 127;
        d[17] = 64;
        d[18] = 64;
        d[19] = 127;
        d[21] = 1;  // receive
        d[22] = (unsigned char)(p == 7 ? 9 : p);
        nibble_write(d + 23, p == 7 ? 0 : p);
        d[25] = 100;
        d[26] = 64;
        d[27] = 64;
        d[28] = 64;
        d[29] = d[30] = d[31] = d[32] = d[33] = 1;
    }
}

// The address's block: -1 common, 0..7 a part, -2 anything else.
static int block_of(const jvaddr& a)
{
    const int d1 = a.adr_bytes[1], d0 = a.adr_bytes[0];
    if (d0 != 0 || a.adr_bytes[3] > 2)
        return -2;
    if (d1 == 0x10)
        return -1;
    if (d1 >= 0x18 && d1 <= 0x1F)
        return d1 - 0x18;
    return -2;
}

// What a Get or a Read brought becomes the window's performance: the common
// block first, then the parts in order, then the rest; on a model whose
// layout is known it must hold all nine blocks of one part size.
bool perf_take_got()
{
    if (!perf_layout_known()) {
        Perf_image = Perf_got;
        return true;
    }
    int at[1 + PERF_PARTS];
    for (int& i : at)
        i = -1;
    for (int i = 0; i < Perf_got.n; i++) {
        int b = block_of(Perf_got.set[i].addr);
        if (b >= -1 && at[b + 1] < 0)
            at[b + 1] = i;
    }
    for (int i : at)
        if (i < 0)
            return false;
    const int size = Perf_got.set[at[1]].size;
    for (int p = 0; p < PERF_PARTS; p++)
        if (Perf_got.set[at[1 + p]].size != size)
            return false;
    area_image img;
    img.n = 0;
    for (int i : at)
        img.set[img.n++] = Perf_got.set[i];
    for (int i = 0; i < Perf_got.n; i++) {
        bool placed = false;
        for (int j : at)
            placed = placed || j == i;
        if (!placed && img.n < AREA_MAX_SETS)
            img.set[img.n++] = Perf_got.set[i];
    }
    // Shown and sent as the temporary performance, wherever the file had it.
    perf_common_addr(&img.set[0].addr);
    for (int p = 0; p < PERF_PARTS; p++)
        perf_part_addr(&img.set[1 + p].addr, p);
    Perf_image = img;
    Perf_part_size = size;
    return true;
}

// ---------------------------------------------------------------- history

namespace {
struct perf_step {
    perf_bytes before, after;
};
static std::vector<perf_step> Perf_steps;
static size_t Perf_done = 0;
static bool Perf_step_open = false;
static int Step_ctl = 0;
static perf_bytes Step_before;
static const size_t MAX_STEPS = 500;
}  // namespace

void perf_step_close()
{
    if (!Perf_step_open)
        return;
    Perf_step_open = false;
    perf_step s;
    s.before = Step_before;
    perf_take_bytes(&s.after);
    if (memcmp(&s.before, &s.after, sizeof s.after) == 0)
        return;
    Perf_steps.resize(Perf_done);
    Perf_steps.push_back(s);
    if (Perf_steps.size() > MAX_STEPS)
        Perf_steps.erase(Perf_steps.begin());
    Perf_done = Perf_steps.size();
}

void perf_step_open(int ctl)
{
    if (Perf_step_open && Step_ctl == ctl)
        return;
    perf_step_close();
    Perf_step_open = true;
    Step_ctl = ctl;
    perf_take_bytes(&Step_before);
}

bool perf_history_step(bool redo, perf_bytes* to)
{
    perf_step_close();
    if (redo ? Perf_done >= Perf_steps.size() : Perf_done == 0)
        return false;
    const perf_step& s = redo ? Perf_steps[Perf_done++] : Perf_steps[--Perf_done];
    *to = redo ? s.after : s.before;
    return true;
}

void perf_history_forget()
{
    Perf_steps.clear();
    Perf_done = 0;
    Perf_step_open = false;
    Perf_comparing = FALSE;
}

// One data set per parameter that differs between the two; the number that
// did not get to the MIDI output.
int perf_send_changes(const perf_bytes& from, const perf_bytes& to)
{
    int unsent = 0;
    for (int b = -1; b < PERF_PARTS; b++) {
        const unsigned char* was = b < 0 ? from.common : from.part[b];
        const unsigned char* now = b < 0 ? to.common : to.part[b];
        unsigned char* mem = b < 0 ? perf_common_mem() : perf_part_mem(b);
        const int count = b < 0 ? PERF_COMMON_SIZE : Perf_part_size;
        const int block = b < 0 ? BLOCK_PERF_COMMON : BLOCK_PERF_PART;
        jvaddr base;
        if (b < 0)
            perf_common_addr(&base);
        else
            perf_part_addr(&base, b);
        for (int off = 0; off < count;) {
            int start = off, size = 1;
            const int key = param_row_at(block, off);
            if (key >= 0)
                param_unit(block, key, &start, &size);
            if (start < off || start + size > count) {
                start = off;
                size = 1;
            }
            if (memcmp(was + start, now + start, (size_t)size) != 0) {
                jvaddr a;
                jvaddr_add(&a, &base, (short)start);
                unsent += jv_send_checked(&a, mem + start, (short)size) != 0;
            }
            off = start + size;
        }
    }
    return unsent;
}
