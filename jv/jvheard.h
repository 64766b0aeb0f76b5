// jvheard.h — whether the instrument answers the program's own requests: not
// asked yet, answering (the time of its last reply), or silent since a request
// that went unanswered. Nothing is ever sent only to find out.
#pragma once

enum instrument_answer { INSTR_NOT_ASKED, INSTR_ANSWERING, INSTR_SILENT };

// A data request went out (every one does through jv_request).
void instrument_asked();
// A System Exclusive message came in: a data set of this model counts as a
// reply once the program has asked for something.
void instrument_heard(const unsigned char* msg, unsigned long size);
int instrument_answer_state();
// "HH:MM:SS", local time: of the last reply while answering, of the first
// unanswered request while silent; "" before the first request.
const char* instrument_answer_time();
// Forgets everything (a new start of the program).
void instrument_forget();

// No reply this long after a request leaves the instrument silent: before the
// fetch gives up (it asks three times, 200 ms apart), well after any reply of
// an instrument that answers.
#define INSTRUMENT_SILENT_MS 500
