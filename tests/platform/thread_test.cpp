/*
 * Exercises the platform layer's threads, per-thread message queues, events and critical section,
 * checking the results of calls made in a fixed order. Events hold worker threads at known points,
 * so a test can act while a thread surely still runs or has no queue yet. Data shared with a
 * worker is plain memory that the test reads after a join or behind a lock, with atomics where
 * neither applies. Zero timeouts probe a state without blocking, while infinite ones wait for
 * something the test has already arranged. Handles are closed at the end of each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"

namespace {

// Runs body on a thread of the layer and waits for it; queue tests use a fresh thread so
// no message of another test is left in its queue.
void RunOnThread(std::function<void()> body) {
  // The thread gets the address of body, which lives in this call's frame, so the infinite join
  // below is what keeps it valid while the thread uses it.
  PLATTHREAD* t = PlatThread_Start(
      [](void* p) -> uint32_t {
        (*static_cast<std::function<void()>*>(p))();
        // A failed ASSERT inside body returns from body alone, so the thread still ends normally
        // and the join completes.
        return 0;
      },
      &body);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(PlatThread_Join(t, PLAT_INFINITE));
  PlatThread_Close(t);
}

// Two manual-reset events that start clear: the test sets go to release a worker, and the worker
// sets done to report back. The pair must outlive any thread that holds a pointer to it.
struct EventPair {
  PLATEVENT* go = PlatEvent_Create(true, false);
  PLATEVENT* done = PlatEvent_Create(true, false);
  ~EventPair() {
    PlatEvent_Close(go);
    PlatEvent_Close(done);
  }
};

}  // namespace

TEST(PlatThread, StartPassesParameterAndJoinGivesResult) {
  // The worker writes seenId and the test reads it after the join, so no lock is needed. The exit
  // code is value + 1, 42 here, which shows that the parameter arrived and the result came back.
  struct Ctx { uint32_t seenId; int value; } ctx{0, 41};
  uint32_t id = 0;
  PLATTHREAD* t = PlatThread_Start(
      [](void* p) -> uint32_t {
        auto* c = static_cast<Ctx*>(p);
        c->seenId = PlatThread_CurrentId();
        return static_cast<uint32_t>(c->value + 1);
      },
      &ctx, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(PlatThread_GetId(t), id);
  uint32_t code = 0;
  ASSERT_TRUE(PlatThread_Join(t, PLAT_INFINITE, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(ctx.seenId, id);
  EXPECT_NE(PlatThread_CurrentId(), id);
  EXPECT_TRUE(PlatThread_Join(t, 0));  // an ended thread stays ended
  PlatThread_Close(t);
}

// The worker is blocked on go, so both short joins must time out however the threads are
// scheduled. Setting go has to come before the infinite join, or neither thread would move again.
TEST(PlatThread, JoinTimesOutWhileTheThreadRuns) {
  EventPair ev;
  PLATTHREAD* t = PlatThread_Start(
      [](void* p) -> uint32_t { return PlatEvent_Wait(static_cast<PLATEVENT*>(p), PLAT_INFINITE) ? 7 : 0; },
      ev.go);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(PlatThread_Join(t, 0));
  EXPECT_FALSE(PlatThread_Join(t, 20));
  PlatEvent_Set(ev.go);
  uint32_t code = 0;
  EXPECT_TRUE(PlatThread_Join(t, PLAT_INFINITE, &code));
  // The worker returns 7 only if its own wait succeeded, so the code checks that wait as well.
  EXPECT_EQ(code, 7u);
  PlatThread_Close(t);
}

TEST(PlatThread, ClosingARunningThreadDetachesIt) {
  EventPair ev;
  PLATTHREAD* t = PlatThread_Start(
      [](void* p) -> uint32_t {
        auto* e = static_cast<EventPair*>(p);
        PlatEvent_Wait(e->go, PLAT_INFINITE);
        PlatEvent_Set(e->done);
        return 0;
      },
      &ev);
  ASSERT_NE(t, nullptr);
  // go is still clear, so the thread cannot have finished when its handle is closed. After this no
  // join is possible, and done is the one sign that it ran on.
  PlatThread_Close(t);
  PlatEvent_Set(ev.go);  // the detached thread still runs to its end
  EXPECT_TRUE(PlatEvent_Wait(ev.done, PLAT_INFINITE));
}

TEST(PlatThreadQueue, PostFailsBeforeTheQueueExistsAndAfterTheThreadEnded) {
  // go keeps the worker without a queue for the first post, and ready reports that the queue
  // exists. The worker alone fills got, and the test reads it after the join.
  struct Ctx {
    EventPair ev;
    PLATEVENT* ready = PlatEvent_Create(false, false);
    std::vector<PLATMSG> got;
    ~Ctx() { PlatEvent_Close(ready); }
  } ctx;
  uint32_t id = 0;
  PLATTHREAD* t = PlatThread_Start(
      [](void* p) -> uint32_t {
        auto* c = static_cast<Ctx*>(p);
        PlatEvent_Wait(c->ev.go, PLAT_INFINITE);
        PlatThread_CreateQueue();
        // Set after the queue is made, so a post that follows the wait on ready cannot fail for
        // lack of one.
        PlatEvent_Set(c->ready);
        // Message 0x500 ends the loop and is not stored. The test's other ids, 0x510 to 0x541, do
        // not collide with it.
        PLATMSG m;
        while (PlatThread_GetMessage(&m, PLAT_INFINITE) && m.message != 0x500) c->got.push_back(m);
        return 0;
      },
      &ctx, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(PlatThread_PostMessage(id, 0x501, 1, 2));  // no queue yet
  PlatEvent_Set(ctx.ev.go);
  ASSERT_TRUE(PlatEvent_Wait(ctx.ready, PLAT_INFINITE));
  // lparam runs from 0 down to -49, so a lost sign or a cut-off width would show.
  for (uint32_t i = 0; i < 50; ++i)
    EXPECT_TRUE(PlatThread_PostMessage(id, 0x510 + i, i, -static_cast<intptr_t>(i)));
  // Posted last: as messages come out in post order, all 50 are stored before the loop sees it.
  EXPECT_TRUE(PlatThread_PostMessage(id, 0x500, 0, 0));
  ASSERT_TRUE(PlatThread_Join(t, PLAT_INFINITE));
  EXPECT_FALSE(PlatThread_PostMessage(id, 0x501, 0, 0));  // the thread has ended
  PlatThread_Close(t);

  ASSERT_EQ(ctx.got.size(), 50u);
  for (uint32_t i = 0; i < 50; ++i) {  // in post order, parameters intact
    EXPECT_EQ(ctx.got[i].message, 0x510 + i);
    EXPECT_EQ(ctx.got[i].wparam, i);
    EXPECT_EQ(ctx.got[i].lparam, -static_cast<intptr_t>(i));
  }
  EXPECT_FALSE(PlatThread_PostMessage(0, 0x501, 0, 0));
  EXPECT_FALSE(PlatThread_PostMessage(0xFFFFFFF0u, 0x501, 0, 0));
}

TEST(PlatThreadQueue, PeekFiltersAndGetTimesOut) {
  RunOnThread([] {
    uint32_t self = PlatThread_CurrentId();
    EXPECT_FALSE(PlatThread_PostMessage(self, 1, 0, 0));  // not even to itself before a queue
    PLATMSG m{};
    EXPECT_FALSE(PlatThread_PeekMessage(&m));              // the first peek makes the queue
    // The queue gets wparams 10, 20 and 30. The filter takes 20 out of the middle, and the later
    // unfiltered calls return 10 and then 30, so removal does not disturb the order of the rest.
    EXPECT_TRUE(PlatThread_PostMessage(self, 1, 10, 0));
    EXPECT_TRUE(PlatThread_PostMessage(self, 0x500, 20, 0));
    EXPECT_TRUE(PlatThread_PostMessage(self, 2, 30, 0));
    EXPECT_TRUE(PlatThread_PeekMessage(&m, 0x500, 0x500, false));  // look, leave it there
    EXPECT_EQ(m.wparam, 20u);
    EXPECT_TRUE(PlatThread_PeekMessage(&m, 0x500, 0x500, true));
    EXPECT_FALSE(PlatThread_PeekMessage(&m, 0x500, 0x500, true));
    ASSERT_TRUE(PlatThread_GetMessage(&m, 0));
    EXPECT_EQ(m.wparam, 10u);
    // A peek with default arguments removes the message it returns, which is why the gets below
    // find the queue empty.
    ASSERT_TRUE(PlatThread_PeekMessage(&m));
    EXPECT_EQ(m.wparam, 30u);
    EXPECT_FALSE(PlatThread_GetMessage(&m, 0));
    EXPECT_FALSE(PlatThread_GetMessage(&m, 15));
  });
}

TEST(PlatThreadQueue, GetWakesForAPostFromAnotherThreadAndTheQueueIsBounded) {
  RunOnThread([] {
    PlatThread_CreateQueue();
    uint32_t self = PlatThread_CurrentId();
    // The queue exists before this thread starts, so the post succeeds whether it comes before or
    // during the get.
    std::thread poster([self] { EXPECT_TRUE(PlatThread_PostMessage(self, 0x508, 5, 6)); });
    PLATMSG m{};
    EXPECT_TRUE(PlatThread_GetMessage(&m, PLAT_INFINITE));
    EXPECT_EQ(m.message, 0x508u);
    poster.join();

    // The only message was taken above, so the queue is empty and exactly PLAT_QUEUE_LIMIT posts
    // fit. The next one is refused, and taking one message frees one place.
    for (uint32_t i = 0; i < PLAT_QUEUE_LIMIT; ++i) ASSERT_TRUE(PlatThread_PostMessage(self, 1, i, 0));
    EXPECT_FALSE(PlatThread_PostMessage(self, 1, 0, 0));
    ASSERT_TRUE(PlatThread_GetMessage(&m, 0));
    EXPECT_TRUE(PlatThread_PostMessage(self, 1, 0, 0));
  });
}

TEST(PlatThreadEvent, AutoAndManualReset) {
  // waitsAfterSet lists the expected results of successive zero-time waits after the event was
  // set.
  struct Case { bool manual; bool initial; std::vector<bool> waitsAfterSet; };
  const Case cases[] = {
      {false, false, {true, false, false}},  // auto: one wait per set
      {true, false, {true, true, true}},     // manual: stays set
  };
  for (const Case& c : cases) {
    PLATEVENT* e = PlatEvent_Create(c.manual, c.initial);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(PlatEvent_Wait(e, 0));
    PlatEvent_Set(e);
    PlatEvent_Set(e);  // setting twice is still one signal
    for (bool want : c.waitsAfterSet) EXPECT_EQ(PlatEvent_Wait(e, 0), want) << c.manual;
    // This matters for the manual event, which is still set here; the auto event was cleared by
    // its first wait.
    PlatEvent_Reset(e);
    EXPECT_FALSE(PlatEvent_Wait(e, 0));
    PlatEvent_Close(e);
  }
  PLATEVENT* initiallySet = PlatEvent_Create(false, true);
  EXPECT_TRUE(PlatEvent_Wait(initiallySet, 0));
  EXPECT_FALSE(PlatEvent_Wait(initiallySet, 0));
  PlatEvent_Close(initiallySet);

  // One name, two events.
  PLATEVENT* a = PlatEvent_Create(false, false, "MVSTE0001");
  PLATEVENT* b = PlatEvent_Create(false, false, "MVSTE0001");
  ASSERT_NE(a, b);
  PlatEvent_Set(a);
  EXPECT_FALSE(PlatEvent_Wait(b, 0));
  EXPECT_TRUE(PlatEvent_Wait(a, 0));
  PlatEvent_Close(a);
  PlatEvent_Close(b);
}

TEST(PlatThreadEvent, WaitAnyTakesTheLowestSignalledAndResetsOnlyIt) {
  RunOnThread([] {
    // Index 1 is the only manual-reset event, and index 0 is never set.
    PLATEVENT* ev[4] = {PlatEvent_Create(false, false), PlatEvent_Create(true, false),
                        PlatEvent_Create(false, false), PlatEvent_Create(false, false)};
    uint32_t self = PlatThread_CurrentId();
    EXPECT_EQ(PlatEvent_WaitAny(ev, 4, false, 0), PLAT_WAIT_TIMEOUT);
    EXPECT_FALSE(PlatThread_PostMessage(self, 1, 0, 0));  // a wait without the queue makes none

    // Set from the highest index down, so the answers 1, 2, 3 show that the index decides and not
    // the order of setting.
    PlatEvent_Set(ev[3]);
    PlatEvent_Set(ev[2]);
    PlatEvent_Set(ev[1]);
    // Expected answers in turn: manual 1 stays set until reset; then 2, then 3, each reset.
    EXPECT_EQ(PlatEvent_WaitAny(ev, 4, true, 0), 1u);
    EXPECT_EQ(PlatEvent_WaitAny(ev, 4, true, 0), 1u);
    PlatEvent_Reset(ev[1]);
    EXPECT_TRUE(PlatThread_PostMessage(self, 7, 0, 0));  // the wait with the queue made it
    EXPECT_EQ(PlatEvent_WaitAny(ev, 4, true, 0), 2u);    // an event before the queue
    EXPECT_EQ(PlatEvent_WaitAny(ev, 4, true, 0), 3u);
    // A waiting message is reported as the event count, 4, one past the last event index. The wait
    // does not remove it, so it repeats until the get below.
    EXPECT_EQ(PlatEvent_WaitAny(ev, 4, true, 0), 4u);    // then the queue, message kept
    EXPECT_EQ(PlatEvent_WaitAny(ev, 4, true, 0), 4u);
    PLATMSG m{};
    EXPECT_TRUE(PlatThread_GetMessage(&m, 0));
    EXPECT_EQ(m.message, 7u);
    EXPECT_EQ(PlatEvent_WaitAny(ev, 4, true, 10), PLAT_WAIT_TIMEOUT);
    // With no events a null array is accepted and the queue alone is watched; a null array with a
    // count of 1 fails, as the next test shows.
    EXPECT_EQ(PlatEvent_WaitAny(nullptr, 0, true, 0), PLAT_WAIT_TIMEOUT);
    for (PLATEVENT* e : ev) PlatEvent_Close(e);
  });
}

TEST(PlatThreadEvent, WaitAnyLimitsAndBadArguments) {
  std::vector<PLATEVENT*> ev;
  // The bound is inclusive, which makes one event more than the limit for the call that must fail.
  for (uint32_t i = 0; i <= PLAT_MAXIMUM_WAIT_EVENTS; ++i) ev.push_back(PlatEvent_Create(false, false));
  PlatEvent_Set(ev[PLAT_MAXIMUM_WAIT_EVENTS - 1]);
  // The refused call consumes no signal: the auto-reset event at the last allowed index is still
  // set for the next call.
  EXPECT_EQ(PlatEvent_WaitAny(ev.data(), PLAT_MAXIMUM_WAIT_EVENTS + 1, false, 0), PLAT_WAIT_FAILED);
  EXPECT_EQ(PlatEvent_WaitAny(ev.data(), PLAT_MAXIMUM_WAIT_EVENTS, false, 0), PLAT_MAXIMUM_WAIT_EVENTS - 1);
  PLATEVENT* withNull[2] = {ev[0], nullptr};
  EXPECT_EQ(PlatEvent_WaitAny(withNull, 2, false, 0), PLAT_WAIT_FAILED);
  EXPECT_EQ(PlatEvent_WaitAny(nullptr, 1, false, 0), PLAT_WAIT_FAILED);
  EXPECT_FALSE(PlatEvent_Wait(nullptr, 0));
  EXPECT_FALSE(PlatEvent_Set(nullptr));
  for (PLATEVENT* e : ev) PlatEvent_Close(e);
}

TEST(PlatThreadEvent, OneSetOfAnAutoEventReleasesOneWaiter) {
  PLATEVENT* e = PlatEvent_Create(false, false);
  std::atomic<int> released{0};
  auto waiter = [&] {
    if (PlatEvent_Wait(e, PLAT_INFINITE)) released.fetch_add(1);
  };
  std::thread a(waiter), b(waiter);
  // A waiter may not have reached its wait yet. That is fine, because the signal stays until one
  // wait takes it.
  PlatEvent_Set(e);
  while (released.load() == 0) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // give a wrong second release time to show
  EXPECT_EQ(released.load(), 1);
  // Set again only after the first signal was taken. Two sets in a row would count as one and
  // leave a waiter, and its join, blocked for good.
  PlatEvent_Set(e);
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 2);
  PlatEvent_Close(e);
}

TEST(PlatThreadEvent, TimeOutsRunOnTheRealClockUnderTheVirtualOne) {
  PlatClock_Select(PlatClockSource::Virtual);
  PLATEVENT* e = PlatEvent_Create(false, false);
  uint32_t t0 = PlatClock_GetTickCount();
  EXPECT_FALSE(PlatEvent_Wait(e, 30));  // returns although nobody advances the virtual clock
  EXPECT_EQ(PlatClock_GetTickCount(), t0);
  PlatEvent_Close(e);
  // The clock choice outlasts this test, so it is put back for the tests that follow.
  PlatClock_Select(PlatClockSource::FollowBackend);
}

TEST(PlatThreadCriticalSection, ReentrantAndExclusive) {
  CPlatCriticalSection cs;
  cs.Enter();
  cs.Enter();  // the holder enters again
  std::atomic<bool> otherGot{true};
  // The attempt comes from another thread because the holder itself would be let in again.
  // otherGot starts true, so the false result must come from TryEnter.
  std::thread([&] { otherGot = cs.TryEnter(); }).join();
  EXPECT_FALSE(otherGot.load());
  cs.Leave();
  std::thread([&] { otherGot = cs.TryEnter(); }).join();
  EXPECT_FALSE(otherGot.load());  // still held once
  cs.Leave();
  std::thread([&] {
    otherGot = cs.TryEnter();
    // The thread that entered must also leave, otherwise the workers below would block forever.
    if (otherGot) cs.Leave();
  }).join();
  EXPECT_TRUE(otherGot.load());

  long counter = 0;  // plain: only the lock protects it
  std::vector<std::thread> threads;
  // Four threads times 5000 rounds give 20000. Each round locks twice, so giving up the lock at
  // the inner release would let increments be lost.
  for (int k = 0; k < 4; ++k)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        CPlatLock outer(cs);
        CPlatLock inner(cs);
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 20000);
}
