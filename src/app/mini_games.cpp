#include "app/mini_games.h"

#include "minigame/dungeon/gb_game.h"
#include "minigame/minigame.h"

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
  Install<CMiniGameGhostBusters>(7);
}
