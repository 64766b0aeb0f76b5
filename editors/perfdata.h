// perfdata.h — the performance the Performance window holds, and its edit
// history: the temporary performance's nine blocks as the instrument or a file
// gave them (anything else that came after them kept as it came), the bytes
// its controls edit, the original it compares with, and the steps undo and
// redo take.
#pragma once

#include "jv/jvarea.h"
#include "jv/jvperfbank.h"
#include "platform/win.h"

// The bytes the window edits: the common block and the eight parts.
struct perf_bytes {
    unsigned char common[PERF_COMMON_SIZE];
    unsigned char part[PERF_PARTS][PERF_PART_SIZE];
};

// Set 0 the common block, sets 1..8 the parts, then the rest; on a model
// whose layout is not known, whatever answered, as it came.
extern area_image Perf_image;
extern area_image Perf_got;  // a Get's or a Read's, until it is taken
extern bool Perf_have;       // Perf_image holds one from the instrument or a file
extern int Perf_part_size;   // 34 or 35, as the blocks came
extern BOOL Perf_comparing;
extern perf_bytes Perf_original;  // as the last Get or Read left it
extern perf_bytes Perf_edited;    // the edits, while the original is shown

// perf_layout_known(), the JV-80 and JV-880: jv/jvperfbank.h.
unsigned char* perf_common_mem();
unsigned char* perf_part_mem(int p);
// Where the temporary performance's blocks lie: the common block, part p.
void perf_common_addr(jvaddr* a);
void perf_part_addr(jvaddr* a, int p);
void perf_take_bytes(perf_bytes* b);
void perf_put_bytes(const perf_bytes& b);
// A performance to show before the instrument has given one.
void perf_default_image();
// What Perf_got holds becomes the performance, ordered and addressed as the
// temporary one; FALSE (Perf_image untouched) when, on a model whose layout is
// known, it is not all nine blocks with parts of one size.
bool perf_take_got();

// A change through control ctl begins (nothing when that very step is open);
// the open step ends, kept when it changed anything.
void perf_step_open(int ctl);
void perf_step_close();
// The bytes undo (or redo) goes to: FALSE when there is no such step.
bool perf_history_step(bool redo, perf_bytes* to);
void perf_history_forget();
// One data set per parameter that differs between the two (from the held
// blocks, which already hold `to`); the number that did not get out.
int perf_send_changes(const perf_bytes& from, const perf_bytes& to);
