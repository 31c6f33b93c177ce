#include "dungeon_fixture.h"

#include "minigame/mg_record.h"
#include "minigame/mg_tween.h"

void DungeonTest::SetUp() {
  BoardTest::SetUp();
  MgRecord_Clear();
  MgTween_ClearAll();
  GB_SetSoundObserver([this](const char* kind, const char* name) { sounds.push_back(std::string(kind) + ":" + name); });
}

void DungeonTest::TearDown() {
  game.reset();
  GBLoader_SetCheckHook(nullptr);
  GB_SetSoundObserver(nullptr);
  MgTween_ClearAll();
  // What a test put on the board without a started game goes before the tables are emptied.
  MgBoard_FreeSlot(kGbOwner, -1);
  MgBoard_PreloadFree(kGbOwner, -1);
  MgBoard_Reset();
  BoardTest::TearDown();
}

void DungeonTest::StartGame(int32_t level) {
  Write("mg07_ini.txt", kDungeonText);
  StartDataFiles();
  StartGraphics();
  game->param = 1;
  game->stage = 1;
  game->extra = level;
}
