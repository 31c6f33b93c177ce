// The dungeon game's loader thread and loading screen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dungeon_fixture.h"
#include "minigame/board.h"
#include "minigame/board_internal.h"
#include "minigame/dungeon/gb_slots.h"
#include "minigame/mg_record.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the dungeon game's loader on its own thread and checks what reaches the board when loading
// ends, is cut short or hangs. Start launches the loader behind the loading screen, and Update on
// the test thread swaps the results in once the loader is done. A hook called at the loader's
// checks lets a test count them or park the loader at one. What the hook captures is shared
// between both threads, so it is atomic and has to outlive the hook's last call.
class DungeonLoaderThread : public DungeonTest {
 protected:
  void LoadingImages() {
    WriteImage("mg07_ld_bg", 360, 640, 0xFF000000);
    WriteImage("mg07_ld_dot", 16, 16, 0xFFFFFFFF);
    WriteImage("mg07_ss_bg", 360, 640, 0xFF102030);
  }
};

TEST_F(DungeonLoaderThread, ADoneLoaderSwapsOnTheFirstUpdate) {
  StartGame(0);
  LoadingImages();
  ASSERT_TRUE(game->Start());
  EXPECT_EQ(game->state, 1);
  EXPECT_TRUE(MgBoard_IsUsed(0));
  ASSERT_TRUE(WaitFor([] { return GBLoader_IsDone(); }));
  // Update hands back the state it leaves the game in: 1 while loading, 2 on the swap, 11 on the
  // call after it.
  EXPECT_EQ(game->Update(), 2);
  EXPECT_FALSE(MgBoard_IsVisible(1));
  EXPECT_TRUE(MgBoard_IsUsed(201)) << "the stage list's background came with the swap";
  EXPECT_FALSE(MgBoard_IsVisible(201)) << "every loaded slot starts hidden";
  EXPECT_FALSE(MgBoard_IsUsed(0)) << "the loading screen went with the swap";
  EXPECT_EQ(game->Update(), 11);
  EXPECT_NE(MgRecord_Find(7, 0), nullptr);
  // The whole list is compared, so an extra sound, a missing one or a swapped order fails here.
  EXPECT_EQ(sounds, (std::vector<std::string>{"bgm:BGM108", "voice:DUN_S20029"}));
  EXPECT_EQ(game->LevelIndex(), 0);
}

TEST_F(DungeonLoaderThread, TheDotsBlinkOnAHundredAndTwentyFrameCycle) {
  StartGame();
  LoadingImages();
  std::atomic<bool> hold{true};
  // Parking the loader at a check keeps the game in state 1, so the dots depend on the number of
  // updates alone, however fast the images load.
  GBLoader_SetCheckHook([&hold] {
    while (hold.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_TRUE(game->Start());
  auto dots = [] { return int(MgBoard_IsVisible(1)) + MgBoard_IsVisible(2) + MgBoard_IsVisible(3); };
  for (int counter = 0; counter < 240; ++counter) {
    const int c = counter % 120;
    // Dots are added 30 updates apart: counters 0-28 show none, 29-58 one, 59-88 two, 89-118
    // three, and 119 none again. Running to 240 covers two whole cycles, which is why blink ends
    // at 0.
    const int expected = c < 29 ? 0 : c < 59 ? 1 : c < 89 ? 2 : c < 119 ? 3 : 0;
    ASSERT_EQ(game->Update(), 1);
    EXPECT_EQ(dots(), expected) << "counter " << counter;
  }
  EXPECT_EQ(game->blink, 0);
  hold = false;
  ASSERT_TRUE(WaitFor([] { return GBLoader_IsDone(); }));
  EXPECT_EQ(game->Update(), 2);
}

TEST_F(DungeonLoaderThread, EndingWhileLoadingStopsTheLoaderAndLeavesNothing) {
  StartGame();
  LoadingImages();
  std::atomic<int> checks{0};
  GBLoader_SetCheckHook([&checks] { ++checks; });
  ASSERT_TRUE(game->Start());
  // Two checks seen means the loader is at work, so End has to interrupt it instead of finding it
  // not yet begun.
  ASSERT_TRUE(WaitFor([&checks] { return checks.load() >= 2; }));
  const auto t0 = Clock::now();
  game->End();
  game->state = 0;
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(3000));
  EXPECT_FALSE(GBLoader_IsAlive());
  EXPECT_EQ(GBLoaderStatus.load(), 3);
  for (int32_t s = 0; s < kBoardSlots; ++s) {
    EXPECT_FALSE(MgBoard_IsUsed(s)) << s;
    EXPECT_EQ(MgBoard_PreloadObject(s), nullptr) << s;
  }
  for (int32_t i = 0; i < kGbPictures; ++i) EXPECT_EQ(MgBoard_TakePicture(i), nullptr);
  EXPECT_EQ(MgBoard_Target(), nullptr);
}

TEST_F(DungeonLoaderThread, AStuckLoaderIsLeftBehindAndCleansUpAfterItself) {
  StartGame();
  LoadingImages();
  std::atomic<bool> hold{true};
  std::atomic<bool> entered{false};
  // This hook watches hold and nothing else, so a request to stop cannot get the loader out of it;
  // End has to give up waiting and return.
  GBLoader_SetCheckHook([&] {
    entered = true;
    while (hold.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ASSERT_TRUE(game->Start());
  ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
  const auto t0 = Clock::now();
  game->End();
  game->state = 0;
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(4000));
  EXPECT_TRUE(GBLoader_IsAlive());
  auto next = std::make_unique<CMiniGameGhostBusters>();
  next->param = next->stage = 1;
  EXPECT_FALSE(next->Start()) << "no second loader while the first lives";
  EXPECT_FALSE(MgBoard_IsUsed(0));
  hold = false;
  ASSERT_TRUE(WaitFor([] { return !GBLoader_IsAlive(); }));
  EXPECT_EQ(GBLoaderStatus.load(), 3);
  for (int32_t s = 0; s < kBoardSlots; ++s) EXPECT_EQ(MgBoard_PreloadObject(s), nullptr) << s;
  EXPECT_TRUE(next->Start());
  ASSERT_TRUE(WaitFor([] { return GBLoader_IsDone(); }));
  EXPECT_EQ(next->Update(), 2);
}

TEST_F(DungeonLoaderThread, ALoaderLeftBehindAfterItsLastCheckFreesWhatItMade) {
  StartGame();
  LoadingImages();
  // A whole load first, to know which check is the last.
  std::atomic<int> checks{0};
  GBLoader_SetCheckHook([&checks] { ++checks; });
  ASSERT_TRUE(game->Start());
  ASSERT_TRUE(WaitFor([] { return GBLoader_IsDone(); }));
  EXPECT_EQ(game->Update(), 2);
  game->End();
  // The hook below relies on a second load making as many checks as this one.
  const int last = checks.load();
  ASSERT_GT(last, 30);

  // The last check passes; then the loader waits on the board, which this thread holds while
  // the game ends: the stop finds the loader past its checks and leaves it behind.
  std::atomic<int> seen{0};
  std::atomic<bool> atLast{false}, held{false};
  GBLoader_SetCheckHook([&] {
    if (++seen < last) return;
    atLast = true;
    while (!held.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  auto next = std::make_unique<CMiniGameGhostBusters>();
  next->param = next->stage = 1;
  ASSERT_TRUE(next->Start());
  ASSERT_TRUE(WaitFor([&] { return atLast.load(); }));
  {
    // The lock is taken while the loader is still parked, and held releases it only afterwards, so
    // the loader cannot get to the board first. Leaving the block frees the lock and lets the
    // loader finish.
    CPlatLock lock(Board_Lock());
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // through the check, up to the lock
    next->End();
    EXPECT_TRUE(GBLoader_IsAlive()) << "left behind";
  }
  ASSERT_TRUE(WaitFor([] { return !GBLoader_IsAlive(); }));
  EXPECT_EQ(GBLoaderStatus.load(), 3) << "a loader that was asked to stop is not done";
  for (int32_t s = 0; s < kBoardSlots; ++s) EXPECT_EQ(MgBoard_PreloadObject(s), nullptr) << s;
  for (int32_t i = 0; i < kGbPictures; ++i) EXPECT_EQ(MgBoard_TakePicture(i), nullptr);
}

}  // namespace
