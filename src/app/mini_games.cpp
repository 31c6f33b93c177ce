#include "app/mini_games.h"

#include "minigame/concert_game.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/fishing_game.h"
#include "minigame/minigame.h"
#include "minigame/ship_game.h"
#include "minigame/soukoban_game.h"
#include "minigame/sweeper_game.h"
#include "minigame/treasure_game.h"

namespace {

// One game of each type, made on first use and never freed: the manager keeps pointers to them
// for the life of the process.
template <typename T>
void Install(int32_t type) {
  if (MiniGame_GetGame(type)) return;
  static T* game = new T();
  MiniGame_SetGame(type, game);
}

}  // namespace

void App_InstallMiniGames() {
  // Each game's line joins here as it is built: Install<CMiniGameX>(type).
  Install<CMiniGameSoukoban>(1);
  Install<CMiniGameSweeper>(2);
  Install<CMiniGameFishing>(3);
  Install<CMiniGameTreasure>(4);
  Install<CMiniGameConcert>(5);
  Install<CMiniGameShipCrush>(6);
  Install<CMiniGameGhostBusters>(7);
}
