// mmtimer.cpp — the timeout service: a static pool of 32 timeouts over the
// multimedia timer; their callbacks run in the message loop on WMU_TIMER.
#include "app/mmtimer.h"

#include "midipost/midipost.h"

timeout_node Timeoutarray[TIMEOUT_POOL_SIZE];
timeout_node* Timeoutfree = nullptr;
timeout_node* Timeoutlist = nullptr;
WORD TimerPeriod = 0;

WORD init_mmtimer(WORD period)
{
    TIMECAPS caps;
    WORD use = period;
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR && caps.wPeriodMin > use)
        use = (WORD)caps.wPeriodMin;
    TimerPeriod = use;
    if (timeBeginPeriod(TimerPeriod) != TIMERR_NOERROR)
        TimerPeriod = 0;
    timeoutInit();
    return TimerPeriod;
}

void end_mmtimer()
{
    timeoutShutdown();
    if (TimerPeriod != 0) {
        timeEndPeriod(TimerPeriod);
        TimerPeriod = 0;  // ended once only
    }
}

DWORD milliclock() { return timeGetTime(); }

void timeoutInit()
{
    for (int i = 0; i < TIMEOUT_POOL_SIZE; i++) {
        Timeoutarray[i].id = 0;
        Timeoutarray[i].callback = nullptr;
        Timeoutarray[i].periodic = 0;
        Timeoutarray[i].prev = nullptr;
        Timeoutarray[i].next = i + 1 < TIMEOUT_POOL_SIZE ? &Timeoutarray[i + 1] : nullptr;
    }
    Timeoutfree = &Timeoutarray[0];
    Timeoutlist = nullptr;
}

UINT_PTR timeoutSet(WORD delay, WORD resolution, timeout_callback cb, DWORD_PTR user, WORD type)
{
    if (!Timeoutfree)
        return 0;
    timeout_node* node = Timeoutfree;
    Timeoutfree = node->next;

    node->callback = cb;
    node->periodic = type;
    node->id = 0;
    node->prev = nullptr;
    node->next = Timeoutlist;
    if (Timeoutlist)
        Timeoutlist->prev = node;
    Timeoutlist = node;

    node->id =
        timeSetEvent(delay, resolution, MMTIMERFUNC, user, type ? TIME_PERIODIC : TIME_ONESHOT);
    if (node->id == 0) {
        freeTimeoutNode(node);
        return 0;
    }
    return node->id;
}

void timeoutService(WPARAM id, LPARAM user)
{
    timeout_node* node = timeoutFind((UINT_PTR)id);
    if (!node)
        return;  // cancelled after its event fired
    if (node->periodic) {
        node->callback((DWORD_PTR)user);
        return;
    }
    // The one-shot event has fired. Unmark the node before the callback, so a
    // timeout the callback sets (which may get the same identifier) is not the
    // one removed afterwards; the node itself is freed when the callback is done.
    node->id = 0;
    node->callback((DWORD_PTR)user);
    freeTimeoutNode(node);
}

void timeoutCancel(UINT_PTR id)
{
    timeout_node* node = timeoutFind(id);
    if (!node)
        return;
    node->id = 0;
    timeKillEvent(id);
    freeTimeoutNode(node);
}

timeout_node* timeoutFind(UINT_PTR id)
{
    if (id == 0)
        return nullptr;
    for (timeout_node* n = Timeoutlist; n; n = n->next)
        if (n->id == id)
            return n;
    return nullptr;
}

void freeTimeoutNode(timeout_node* node)
{
    if (!node)
        return;
    node->id = 0;
    if (node->next)
        node->next->prev = node->prev;
    if (node->prev)
        node->prev->next = node->next;
    else if (Timeoutlist == node)
        Timeoutlist = node->next;
    node->prev = nullptr;
    node->next = Timeoutfree;
    Timeoutfree = node;
}

void timeoutShutdown()
{
    timeout_node* n = Timeoutlist;
    while (n) {
        timeout_node* next = n->next;  // cancelling moves n to the free chain
        if (n->id != 0)
            timeoutCancel(n->id);
        n = next;
    }
}
