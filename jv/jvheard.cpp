// jvheard.cpp — the instrument's answers to our requests, as the main window
// tells them.
#include "jv/jvheard.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/jvhost.h"
#include "app/mmtimer.h"

namespace {

int State = INSTR_NOT_ASKED;
char Time_text[16] = "";
bool Awaiting = false;     // a request not yet answered
char Asked_text[16] = "";  // when the first request since the last reply went out
UINT_PTR Deadline = 0;

void stamp(char* out, size_t n)
{
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    strftime(out, n, "%H:%M:%S", &t);
}

void tell() { jv_repaint(); }

void silent(DWORD_PTR)
{
    Deadline = 0;
    if (!Awaiting || State == INSTR_SILENT)
        return;
    State = INSTR_SILENT;
    snprintf(Time_text, sizeof Time_text, "%s", Asked_text);
    tell();
}

void disarm()
{
    if (Deadline)
        timeoutCancel(Deadline);
    Deadline = 0;
}

}  // namespace

void instrument_asked()
{
    // The time runs from the first request since the last reply: requests
    // asked again (a retry) do not put it off.
    if (Awaiting)
        return;
    stamp(Asked_text, sizeof Asked_text);
    Awaiting = true;
    disarm();
    Deadline = timeoutSet(INSTRUMENT_SILENT_MS, 5, silent, 0, TIME_ONESHOT);
}

void instrument_heard(const unsigned char* msg, unsigned long size)
{
    // F0 41 dev 46 12: a data set of this model, from any unit (detection asks several).
    if (State == INSTR_NOT_ASKED && !Awaiting)
        return;
    if (msg == nullptr || size < 5 || msg[0] != 0xF0 || msg[1] != 0x41 || msg[3] != 0x46 ||
        msg[4] != 0x12)
        return;
    Awaiting = false;
    disarm();
    char now[16];
    stamp(now, sizeof now);
    if (State != INSTR_ANSWERING || strcmp(now, Time_text) != 0) {
        State = INSTR_ANSWERING;
        snprintf(Time_text, sizeof Time_text, "%s", now);
        tell();
    }
}

int instrument_answer_state() { return State; }
const char* instrument_answer_time() { return Time_text; }

void instrument_forget()
{
    disarm();
    State = INSTR_NOT_ASKED;
    Awaiting = false;
    Time_text[0] = 0;
    Asked_text[0] = 0;
}
