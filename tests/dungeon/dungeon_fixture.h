// The dungeon game on the headless board: a game folder with a small data text, graphics
// started, records cleared, and the game's sound requests recorded.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../minigame/board_fixture.h"
#include "minigame/dungeon/gb_game.h"

inline const char* kDungeonText =
    "[settings]\nsettingno = 1\nmaxcarryitem = 8, 10\n"
    "[stage1]\nstageno = 1\ncardappearper = 100, 0\ncardeventperbright = 0, 0, 50, 0, 0\nghostper = 1, 10\n"
    "passageachieve = 50\nlastboss = 2\n"
    "[player]\ncharano = 0\nhp = 100, 110, 120, 130, 140, 150, 160\n"
    "[p1]\ncharano = 1\natk = 40,0,0,0,0,0,0\ndef = 5,0,0,0,0,0,0\nspd = 1000,0,0,0,0,0,0\n"
    "[p2]\ncharano = 2\natk = 123,0,0,0,0,0,0\ndef = 0,0,0,0,0,0,0\nspd = 99999,0,0,0,0,0,0\n";

// Waits until done() holds, up to a limit far above what any of these waits takes (the loader
// decodes its pictures on its own thread, which a loaded or instrumented build slows many
// times over); false when it never held.
inline bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class DungeonTest : public BoardTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  std::unique_ptr<CMiniGameGhostBusters> game = std::make_unique<CMiniGameGhostBusters>();
  std::vector<std::string> sounds;  // "kind:name"
  // A started game (param 1, stage 1) with the data text written.
  void StartGame(int32_t level = 1);
};
