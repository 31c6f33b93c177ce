// Threads, thread message queues, events, wait-any and critical sections, with the
// semantics the engine's threads were written against:
//
// - Every thread has a 32-bit id (never 0, never reused). A thread's message queue exists
//   from its first PlatThread_PeekMessage / PlatThread_GetMessage / PlatEvent_WaitAny with
//   the queue, or from PlatThread_CreateQueue; a post to a thread without a queue fails, and
//   so does a post to a thread that has ended. Messages arrive in the order they were posted.
// - Events are auto-reset (a wait that succeeds resets it, so one waiter is released per set)
//   or manual-reset (it stays set until reset). A name given at creation is a label only:
//   two creations with one name make two separate events.
// - Time-outs are in milliseconds (PLAT_INFINITE waits for ever) and always run on the real
//   clock, also when the virtual clock is selected (see clock.h).
//
// All of it is safe to use from any thread. Handles must not be used after they are closed.
#pragma once

#include <cstdint>
#include <mutex>

constexpr uint32_t PLAT_INFINITE = 0xFFFFFFFFu;
constexpr uint32_t PLAT_WAIT_TIMEOUT = 0x102;        // PlatEvent_WaitAny: nothing signalled in time
constexpr uint32_t PLAT_WAIT_FAILED = 0xFFFFFFFFu;   // PlatEvent_WaitAny: bad arguments
constexpr uint32_t PLAT_MAXIMUM_WAIT_EVENTS = 300;   // events one PlatEvent_WaitAny can watch
constexpr uint32_t PLAT_QUEUE_LIMIT = 10000;         // messages a queue holds; posts beyond fail

// ---- threads ----

struct PLATTHREAD;
using PlatThreadProc = uint32_t (*)(void* param);

// Starts proc(param) on a new thread. Returns null when the thread cannot be made. The new
// thread's id is known at once (threadId, when given, receives it), but its queue does not
// exist until the thread creates it.
PLATTHREAD* PlatThread_Start(PlatThreadProc proc, void* param, uint32_t* threadId = nullptr);
// Waits up to timeoutMs for the thread to end; true when it has ended (its result is then
// stored in *exitCode when given).
bool PlatThread_Join(PLATTHREAD* thread, uint32_t timeoutMs, uint32_t* exitCode = nullptr);
uint32_t PlatThread_GetId(const PLATTHREAD* thread);
// Releases the handle. A thread that is still running is detached: it runs on and cleans up
// after itself when it ends (there is no forced termination).
void PlatThread_Close(PLATTHREAD* thread);
// The calling thread's id; threads the layer did not start get one on first use.
uint32_t PlatThread_CurrentId();

// ---- thread message queues ----

struct PLATMSG {
  uint32_t message;
  uintptr_t wparam;
  intptr_t lparam;
};

// Makes the calling thread's queue if it has none (no effect otherwise).
void PlatThread_CreateQueue();
// Appends a message to the queue of thread threadId. False when that thread has no queue
// (not created yet, or the thread has ended) or its queue is full.
bool PlatThread_PostMessage(uint32_t threadId, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Looks at the calling thread's queue without waiting: the first message whose number lies in
// first..last (both 0: any message) is copied to out (may be null) and, with remove, taken
// off the queue. False when there is none.
bool PlatThread_PeekMessage(PLATMSG* out, uint32_t first = 0, uint32_t last = 0, bool remove = true);
// Takes the first message of the calling thread's queue, waiting up to timeoutMs for one.
// False on time-out.
bool PlatThread_GetMessage(PLATMSG* out, uint32_t timeoutMs);

// ---- events ----

struct PLATEVENT;

// A new event; null only when memory runs out. name is kept for diagnostics only.
PLATEVENT* PlatEvent_Create(bool manualReset, bool initiallySet, const char* name = nullptr);
void PlatEvent_Close(PLATEVENT* event);
bool PlatEvent_Set(PLATEVENT* event);
bool PlatEvent_Reset(PLATEVENT* event);
// True when the event was set within timeoutMs (an auto-reset event is reset by it).
bool PlatEvent_Wait(PLATEVENT* event, uint32_t timeoutMs);
// Waits until one of count events (count <= PLAT_MAXIMUM_WAIT_EVENTS) is set or, with
// withQueue, the calling thread's queue holds a message (the queue is created if needed).
// Returns the lowest index whose event is set (resetting only that event when it is
// auto-reset); count when no event is set but the queue holds a message (it stays queued);
// PLAT_WAIT_TIMEOUT; or PLAT_WAIT_FAILED for a null event or too many events.
uint32_t PlatEvent_WaitAny(PLATEVENT* const* events, uint32_t count, bool withQueue, uint32_t timeoutMs);

// ---- critical sections ----

// A re-entrant lock: the thread that holds it may enter again, and leaves as often.
class CPlatCriticalSection {
 public:
  CPlatCriticalSection() = default;
  CPlatCriticalSection(const CPlatCriticalSection&) = delete;
  CPlatCriticalSection& operator=(const CPlatCriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a critical section for the life of the scope.
class CPlatLock {
 public:
  explicit CPlatLock(CPlatCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~CPlatLock() { cs_.Leave(); }
  CPlatLock(const CPlatLock&) = delete;
  CPlatLock& operator=(const CPlatLock&) = delete;

 private:
  CPlatCriticalSection& cs_;
};
