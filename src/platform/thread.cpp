#include "platform/thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

// One lock and one condition variable serve every event and every queue. The engine runs a
// handful of threads, and a single lock makes "the lowest signalled event, or the queue"
// one atomic decision in PlatEvent_WaitAny. Waiters re-check their own conditions after
// every wake-up, so a broadcast on each set or post is all the bookkeeping needed.

struct PLATEVENT {
  bool manualReset = false;
  bool signalled = false;
  bool closed = false;
  uint32_t refs = 1;  // the creator's handle plus one per wait in progress
  std::string name;
};

namespace {

using Clock = std::chrono::steady_clock;

struct Queue {
  std::deque<PLATMSG> messages;
};

struct ThreadState {
  bool ended = false;
  uint32_t exitCode = 0;
};

struct Sync {
  std::mutex m;
  std::condition_variable cv;
  std::unordered_map<uint32_t, std::unique_ptr<Queue>> queues;  // by thread id
};

// Never destroyed: detached threads may still post or end while the process exits.
Sync& G() {
  static Sync* s = new Sync;
  return *s;
}

std::atomic<uint32_t> g_nextId{1};

uint32_t NewId() {
  uint32_t id = g_nextId.fetch_add(1);
  if (id == 0) id = g_nextId.fetch_add(1);  // 0 means "no thread"; skip it after a wrap
  return id;
}

// The calling thread's identity; its queue is removed when the thread ends, so later posts fail.
struct ThreadSelf {
  uint32_t id = 0;
  bool hasQueue = false;

  ~ThreadSelf() { DropQueue(); }

  void DropQueue() {
    if (!hasQueue) return;
    std::lock_guard<std::mutex> lock(G().m);
    G().queues.erase(id);
    hasQueue = false;
  }
};
thread_local ThreadSelf t_self;

uint32_t SelfId() {
  if (t_self.id == 0) t_self.id = NewId();
  return t_self.id;
}

// Caller holds G().m.
Queue* OwnQueueLocked() {
  uint32_t id = SelfId();
  auto& slot = G().queues[id];
  if (!slot) slot = std::make_unique<Queue>();
  t_self.hasQueue = true;
  return slot.get();
}

bool Matches(const PLATMSG& msg, uint32_t first, uint32_t last) {
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

// Waits on G().cv until done() holds or the time-out passes; the lock is held on return.
// Returns done()'s final value.
template <typename Done>
bool WaitLocked(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, Done done) {
  if (timeoutMs == PLAT_INFINITE) {
    G().cv.wait(lock, done);
    return true;
  }
  return G().cv.wait_until(lock, Clock::now() + std::chrono::milliseconds(timeoutMs), done);
}

void ReleaseEventLocked(PLATEVENT* e) {
  if (--e->refs == 0) delete e;
}

}  // namespace

// ---- threads ----

struct PLATTHREAD {
  std::mutex handleMutex;  // orders Join and Close on this handle
  std::thread thread;
  uint32_t id = 0;
  std::shared_ptr<ThreadState> state;
};

PLATTHREAD* PlatThread_Start(PlatThreadProc proc, void* param, uint32_t* threadId) {
  if (!proc) return nullptr;
  auto* t = new PLATTHREAD;
  t->id = NewId();
  t->state = std::make_shared<ThreadState>();
  try {
    t->thread = std::thread([proc, param, id = t->id, state = t->state] {
      t_self.id = id;
      uint32_t code = proc(param);
      t_self.DropQueue();  // before "ended" is seen: a post after a successful join fails
      {
        std::lock_guard<std::mutex> lock(G().m);
        state->ended = true;
        state->exitCode = code;
      }
      G().cv.notify_all();
    });
  } catch (const std::system_error&) {
    delete t;
    return nullptr;
  }
  if (threadId) *threadId = t->id;
  return t;
}

bool PlatThread_Join(PLATTHREAD* thread, uint32_t timeoutMs, uint32_t* exitCode) {
  if (!thread) return false;
  if (thread->id == t_self.id) return false;  // a thread never sees its own end
  bool ended;
  uint32_t code;
  {
    std::unique_lock<std::mutex> lock(G().m);
    ended = WaitLocked(lock, timeoutMs, [&] { return thread->state->ended; });
    code = thread->state->exitCode;
  }
  if (!ended) return false;
  {
    // The body has returned; this only waits for the thread's own exit to finish.
    std::lock_guard<std::mutex> lock(thread->handleMutex);
    if (thread->thread.joinable()) thread->thread.join();
  }
  if (exitCode) *exitCode = code;
  return true;
}

uint32_t PlatThread_GetId(const PLATTHREAD* thread) { return thread ? thread->id : 0; }

void PlatThread_Close(PLATTHREAD* thread) {
  if (!thread) return;
  {
    std::lock_guard<std::mutex> handleLock(thread->handleMutex);
    if (thread->thread.joinable()) {
      bool ended;
      {
        std::lock_guard<std::mutex> lock(G().m);
        ended = thread->state->ended;
      }
      if (ended && thread->id != t_self.id)
        thread->thread.join();
      else
        thread->thread.detach();
    }
  }
  delete thread;
}

uint32_t PlatThread_CurrentId() { return SelfId(); }

// ---- thread message queues ----

void PlatThread_CreateQueue() {
  std::lock_guard<std::mutex> lock(G().m);
  OwnQueueLocked();
}

bool PlatThread_PostMessage(uint32_t threadId, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  {
    std::lock_guard<std::mutex> lock(G().m);
    auto it = G().queues.find(threadId);
    if (it == G().queues.end()) return false;
    Queue* q = it->second.get();
    if (q->messages.size() >= PLAT_QUEUE_LIMIT) return false;
    q->messages.push_back(PLATMSG{message, wparam, lparam});
  }
  G().cv.notify_all();
  return true;
}

bool PlatThread_PeekMessage(PLATMSG* out, uint32_t first, uint32_t last, bool remove) {
  std::lock_guard<std::mutex> lock(G().m);
  Queue* q = OwnQueueLocked();
  for (auto it = q->messages.begin(); it != q->messages.end(); ++it) {
    if (!Matches(*it, first, last)) continue;
    if (out) *out = *it;
    if (remove) q->messages.erase(it);
    return true;
  }
  return false;
}

bool PlatThread_GetMessage(PLATMSG* out, uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(G().m);
  Queue* q = OwnQueueLocked();  // stays valid: only this thread removes its own queue
  if (!WaitLocked(lock, timeoutMs, [q] { return !q->messages.empty(); })) return false;
  if (out) *out = q->messages.front();
  q->messages.pop_front();
  return true;
}

// ---- events ----

PLATEVENT* PlatEvent_Create(bool manualReset, bool initiallySet, const char* name) {
  auto* e = new PLATEVENT;
  e->manualReset = manualReset;
  e->signalled = initiallySet;
  if (name) e->name = name;
  return e;
}

void PlatEvent_Close(PLATEVENT* event) {
  if (!event) return;
  std::lock_guard<std::mutex> lock(G().m);
  if (event->closed) return;
  event->closed = true;
  ReleaseEventLocked(event);  // waits still in progress keep it alive until they return
}

bool PlatEvent_Set(PLATEVENT* event) {
  if (!event) return false;
  {
    std::lock_guard<std::mutex> lock(G().m);
    event->signalled = true;
  }
  G().cv.notify_all();
  return true;
}

bool PlatEvent_Reset(PLATEVENT* event) {
  if (!event) return false;
  std::lock_guard<std::mutex> lock(G().m);
  event->signalled = false;
  return true;
}

uint32_t PlatEvent_WaitAny(PLATEVENT* const* events, uint32_t count, bool withQueue, uint32_t timeoutMs) {
  if (count > PLAT_MAXIMUM_WAIT_EVENTS || (count > 0 && !events)) return PLAT_WAIT_FAILED;
  for (uint32_t i = 0; i < count; ++i)
    if (!events[i]) return PLAT_WAIT_FAILED;

  std::unique_lock<std::mutex> lock(G().m);
  Queue* q = withQueue ? OwnQueueLocked() : nullptr;
  for (uint32_t i = 0; i < count; ++i) ++events[i]->refs;
  uint32_t result = PLAT_WAIT_TIMEOUT;
  WaitLocked(lock, timeoutMs, [&] {
    for (uint32_t i = 0; i < count; ++i) {
      if (events[i]->signalled) {
        if (!events[i]->manualReset) events[i]->signalled = false;
        result = i;
        return true;
      }
    }
    if (q && !q->messages.empty()) {
      result = count;
      return true;
    }
    return false;
  });
  for (uint32_t i = 0; i < count; ++i) ReleaseEventLocked(events[i]);
  return result;
}

bool PlatEvent_Wait(PLATEVENT* event, uint32_t timeoutMs) {
  if (!event) return false;
  return PlatEvent_WaitAny(&event, 1, false, timeoutMs) == 0;
}
