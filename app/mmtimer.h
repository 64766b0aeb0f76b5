// mmtimer.h — the timeout service: a pool of 32 pending timeouts over the
// multimedia timer, whose callbacks run in the message loop.
#pragma once

#include "platform/mmsystem.h"

typedef void (*timeout_callback)(DWORD_PTR user);

struct timeout_node {
    UINT_PTR id;  // the timer event's identifier: 64 bits, never reused in a run
    timeout_callback callback;
    WORD periodic;
    timeout_node* next;
    timeout_node* prev;
};

#define TIMEOUT_POOL_SIZE 32

extern timeout_node Timeoutarray[TIMEOUT_POOL_SIZE];
extern timeout_node* Timeoutfree;
extern timeout_node* Timeoutlist;
extern WORD TimerPeriod;

WORD init_mmtimer(WORD period);
void end_mmtimer();
DWORD milliclock();
void timeoutInit();
UINT_PTR timeoutSet(WORD delay, WORD resolution, timeout_callback cb, DWORD_PTR user, WORD type);
void timeoutService(WPARAM id, LPARAM user);
void timeoutCancel(UINT_PTR id);
timeout_node* timeoutFind(UINT_PTR id);
void freeTimeoutNode(timeout_node* node);
void timeoutShutdown();
