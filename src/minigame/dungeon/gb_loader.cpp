// The dungeon game's loader: a worker thread that fills the board's preload table with the
// game's slot map and loads its twenty battle pictures while the main thread blinks a small
// loading screen; the main thread swaps the table in once the loader reports it is done.
#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>
#include <utility>

#include "graphics/graphic_cache.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/dungeon/gb_slots.h"
#include "platform/thread.h"

std::atomic<int32_t> GBLoaderStatus{0};

namespace {

constexpr uint32_t kLoaderQuit = 0x500;
constexpr uint32_t kStopWaitMs = 3000;

PLATTHREAD* g_thread = nullptr;  // main thread only
uint32_t g_threadId = 0;
std::atomic<bool> g_alive{false};
std::atomic<bool> g_stopAsked{false};
std::mutex g_hookLock;
std::function<void()> g_checkHook;

// A stop seen: what the loader made goes with it.
void FreeLoaded() {
  MgBoard_PreloadFree(kGbOwner, -1);
  for (int32_t i = 0; i < kGbPictures; ++i) {
    if (GRAPHICCACHEENTRY* p = MgBoard_TakePicture(i)) GraphicCache_Release(p);
  }
}

}  // namespace

void GBLoader_SetCheckHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(g_hookLock);
  g_checkHook = std::move(hook);
}

bool GBLoader_IsAlive() { return g_alive.load(); }

bool GBLoader_Start() {
  // One loader at a time: a detached one still running keeps the preload table.
  if (g_thread || g_alive.load()) return false;
  GBLoaderStatus.store(0);
  g_stopAsked.store(false);
  g_alive.store(true);
  g_thread = PlatThread_Start(GBLoader_ThreadProc, &GBLoaderStatus, &g_threadId);
  if (!g_thread) {
    g_alive.store(false);
    g_threadId = 0;
    return false;
  }
  return true;
}

bool GBLoader_Stop() {
  if (!g_thread) return true;
  // The flag covers a stop that comes before the thread has made its queue.
  g_stopAsked.store(true);
  PlatThread_PostMessage(g_threadId, kLoaderQuit, 0, 0);
  PlatThread_Join(g_thread, kStopWaitMs);
  PlatThread_Close(g_thread);  // a thread still running is detached and ends by itself
  g_thread = nullptr;
  g_threadId = 0;
  return true;
}

bool GBLoader_IsDone() { return GBLoaderStatus.load() == 2; }

bool GBLoader_CheckQuit() {
  {
    std::function<void()> hook;
    {
      std::lock_guard<std::mutex> lock(g_hookLock);
      hook = g_checkHook;
    }
    if (hook) hook();
  }
  PLATMSG msg{};
  const bool posted = PlatThread_PeekMessage(&msg, kLoaderQuit, kLoaderQuit, true);
  if (posted || g_stopAsked.load()) {
    GBLoaderStatus.store(3);
    return true;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return false;
}

uint32_t GBLoader_ThreadProc(void* status) {
  auto* word = static_cast<std::atomic<int32_t>*>(status);
  PlatThread_CreateQueue();
  word->store(1);
  const bool finished = GB_LoadSlotMap(GBLoader_CheckQuit);
  // A stop asked after the last check left this loader behind: nobody takes what it made, so it
  // frees that itself, as after a stop seen at a check.
  if (finished && !g_stopAsked.load()) {
    for (int32_t i = 0; i <= kGbLastSlot; ++i) MgBoard_PreloadShow(i, false);
    word->store(2);
  } else {
    if (finished) word->store(3);
    FreeLoaded();
  }
  g_alive.store(false);
  return 0;
}

bool CMiniGameGhostBusters::StartLoading() {
  GB_LoadLoadingScreen();
  for (int32_t i = 1; i <= 3; ++i) MgBoard_Show(i, false);
  if (!GBLoader_Start()) return false;
  blink = 0;
  return true;
}

void CMiniGameGhostBusters::StepLoading() {
  if (GBLoader_IsDone()) {
    GBLoader_Stop();
    MgBoard_SwapPreload();
    for (int32_t i = 0; i < kGbPictures; ++i) pictures[i] = MgBoard_TakePicture(i);
    state = 2;
    return;
  }
  const int32_t counter = blink++;
  if (counter == 29) MgBoard_Show(1, true);
  if (counter == 59) MgBoard_Show(2, true);
  if (counter == 89) MgBoard_Show(3, true);
  if (counter == 119) {
    for (int32_t i = 1; i <= 3; ++i) MgBoard_Show(i, false);
    blink = 0;
  }
}
