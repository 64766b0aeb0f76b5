// timeout_test.cpp — the timeout service over the platform's timer: the pool of
// 32, cancelling a posted timeout, shutdown, and timeouts set inside callbacks.
// Nothing here posts from a thread of its own, so a wait for a timeout lets the
// timer's clock skip ahead to it, and a wait for nothing takes no real time.
#include <set>

#include "fixture.h"
#include "platform/testclock.h"

namespace {

std::vector<DWORD_PTR> Fired;
void record_cb(DWORD_PTR user) { Fired.push_back(user); }

int free_nodes()
{
    int n = 0;
    for (timeout_node* p = Timeoutfree; p; p = p->next)
        n++;
    return n;
}

int pending_nodes()
{
    int n = 0;
    for (timeout_node* p = Timeoutlist; p; p = p->next)
        n++;
    return n;
}

// Moves the timer's clock to the earliest timeout without handling messages,
// and returns once its callback has run: whether it has posted a WMU_TIMER.
bool timer_message_posted()
{
    long due = TimerNextDue();
    TimerSkip(due > 0 ? (DWORD)due : 0);
    MSG m;
    return PeekMessage(&m, 0, WMU_TIMER, WMU_TIMER, PM_NOREMOVE);
}

}  // namespace

TEST_F(MidiTest, ThirtyThirdTimeoutIsRefusedUntilOneHasFired)
{
    TimerSkipWhenIdle(true);
    Fired.clear();
    std::set<UINT_PTR> ids;
    ids.insert(timeoutSet(20, 5, record_cb, 100, 0));
    for (int i = 1; i < TIMEOUT_POOL_SIZE; i++)
        ids.insert(timeoutSet(60000, 5, record_cb, (DWORD_PTR)i, 0));
    EXPECT_EQ(ids.size(), 32u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(timeoutSet(60000, 5, record_cb, 33, 0), 0u);
    EXPECT_EQ(pending_nodes(), 32);

    ASSERT_TRUE(harness::pump_until([] { return !Fired.empty(); }, 5000));
    EXPECT_EQ(Fired, std::vector<DWORD_PTR>{100});  // the user value came back with it
    EXPECT_EQ(free_nodes(), 1);
    EXPECT_NE(timeoutSet(60000, 5, record_cb, 34, 0), 0u);
    EXPECT_EQ(timeoutSet(60000, 5, record_cb, 35, 0), 0u);
}

TEST_F(MidiTest, TimeoutCancelledAfterItsMessageWasPostedRunsNothing)
{
    Fired.clear();
    UINT_PTR id = timeoutSet(10, 5, record_cb, 1, 0);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(timer_message_posted());
    timeoutCancel(id);
    EXPECT_EQ(timeoutFind(id), nullptr);
    EXPECT_EQ(free_nodes(), 32);
    harness::let_time_pass(100);
    EXPECT_TRUE(Fired.empty());
}

TEST_F(MidiTest, ShutdownCancelsEveryPendingTimeout)
{
    TimerSkipWhenIdle(true);
    Fired.clear();
    for (int i = 0; i < 3; i++)
        ASSERT_NE(timeoutSet(10, 5, record_cb, 1, 1), 0u);  // periodic
    for (int i = 0; i < 3; i++)
        ASSERT_NE(timeoutSet(40, 5, record_cb, 2, 0), 0u);
    ASSERT_TRUE(harness::pump_until([] { return !Fired.empty(); }, 5000));
    timeoutShutdown();
    EXPECT_EQ(Timeoutlist, nullptr);
    EXPECT_EQ(free_nodes(), 32);
    Fired.clear();
    harness::let_time_pass(150);
    EXPECT_TRUE(Fired.empty());
}

namespace {

UINT_PTR First_id = 0;
UINT_PTR Second_id = 0;
int Second_runs = 0;
void second_cb(DWORD_PTR) { Second_runs++; }
void first_cb(DWORD_PTR) { Second_id = timeoutSet(30, 5, second_cb, 0, 0); }

}  // namespace

TEST_F(MidiTest, TimeoutSetInsideItsCallbackSurvivesEvenWithTheSameIdentifier)
{
    TimerSkipWhenIdle(true);
    // An event that has just fired gives its identifier over to the next one set.
    TimerReuseIdentifiers(true);
    First_id = timeoutSet(10, 5, first_cb, 0, 0);
    ASSERT_NE(First_id, 0u);
    ASSERT_TRUE(harness::pump_until([] { return Second_id != 0; }, 5000));
    // The number is the one that just fired; the whole identifier is new.
    EXPECT_EQ((uint32_t)Second_id, (uint32_t)First_id);
    EXPECT_NE(Second_id, First_id);
    EXPECT_NE(timeoutFind(Second_id), nullptr);
    EXPECT_EQ(pending_nodes(), 1);
    ASSERT_TRUE(harness::pump_until([] { return Second_runs == 1; }, 5000));
    EXPECT_EQ(Timeoutlist, nullptr);
    EXPECT_EQ(free_nodes(), 32);
    TimerReuseIdentifiers(false);
}

// A timer message already posted for a timeout that is then cancelled must not
// run the next timeout, even when the system hands that one the same number.
TEST_F(MidiTest, TimerMessageOfACancelledTimeoutRunsNoLaterTimeout)
{
    TimerReuseIdentifiers(true);
    Fired.clear();
    UINT_PTR gone = timeoutSet(10, 5, record_cb, 1, 0);
    ASSERT_NE(gone, 0u);
    ASSERT_TRUE(timer_message_posted());
    timeoutCancel(gone);
    UINT_PTR later = timeoutSet(60000, 5, record_cb, 2, 0);
    ASSERT_NE(later, 0u);
    EXPECT_EQ((uint32_t)later, (uint32_t)gone);
    // The stale message is handled: nothing runs, the later timeout stays.
    ASSERT_TRUE(harness::pump_until([] {
        MSG m;
        return !PeekMessage(&m, 0, WMU_TIMER, WMU_TIMER, PM_NOREMOVE);
    }));
    EXPECT_TRUE(Fired.empty()) << "ran the timeout with user value " << Fired[0];
    EXPECT_NE(timeoutFind(later), nullptr);
    EXPECT_EQ(pending_nodes(), 1);
    timeoutCancel(later);
    TimerReuseIdentifiers(false);
}

namespace {

UINT_PTR Periodic_id = 0;
int Periodic_runs = 0;
void periodic_cb(DWORD_PTR)
{
    if (++Periodic_runs == 3)
        timeoutCancel(Periodic_id);  // a callback may cancel its own timeout
}

}  // namespace

TEST_F(MidiTest, PeriodicTimeoutRunsUntilItCancelsItself)
{
    TimerSkipWhenIdle(true);
    Periodic_id = timeoutSet(10, 5, periodic_cb, 0, 1);
    ASSERT_NE(Periodic_id, 0u);
    ASSERT_TRUE(harness::pump_until([] { return Periodic_runs >= 3; }, 5000));
    harness::let_time_pass(100);
    EXPECT_EQ(Periodic_runs, 3);
    EXPECT_EQ(free_nodes(), 32);
}
