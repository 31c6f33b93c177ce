// The sample game's dungeon battle art on the built game's data: the loader takes the three
// effect sheets the sample game carries (the hit of no element, partner 1's first skill, the stun
// display) and leaves the others out; the hit effect draws its frames from its sheet.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/minigame.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/sample_copy.h"
#include "text/text_system.h"

namespace fs = std::filesystem;

namespace {

using namespace sb;

TEST(SampleDungeonBattle, TheLoaderTakesTheSampleEffectSheetsAndTheHitDrawsFromIt) {
  const fs::path dir = SampleGame_TempDir("e2e_sample_dungeon_battle");
  ASSERT_TRUE(SampleGame_Copy(dir));
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    ScriptBuilder s;
    s.Op(0xF1000208, {Imm(7), Imm(2), Imm(1), Imm(900), Imm(901), Imm(1900), Imm(1)});
    s.Op(0x01000502, {Imm(600000)}).Op(kHalt);
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
    h.Run(2);
    ASSERT_EQ(MiniGame_Type(), 7);
    auto* g = static_cast<CMiniGameGhostBusters*>(MiniGame_GetGame(7));
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(h.RunUntil(
        [] {
          if (MiniGame_State() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return MiniGame_State() == 12;
        },
        20000));
    for (int32_t i = 0; i < kGbPictures; ++i)
      EXPECT_EQ(g->pictures[i] != nullptr, i == 5 || i == 6 || i == 18) << "picture " << i;
    // The player's hit of no element on canvas 0, below the fist.
    ASSERT_NE(MgBoard_CreateBlank(kGbOwner, 32, 360, 360), nullptr);
    MgBoard_Show(32, false);
    g->StartBattleEffect(GBFX_HIT, 0, 0);
    ASSERT_TRUE(g->canvases[0].active);
    g->canvases[0].Update();
    EXPECT_TRUE(MgBoard_IsVisible(32));
    float x = 0, y = 0;
    MgBoard_GetPos(32, &x, &y);
    EXPECT_EQ(y, 0.0f);
    for (int32_t i = 0; i < 27; ++i) g->canvases[0].Update();
    EXPECT_TRUE(g->canvases[0].active) << "14 frames of two ticks";
    g->canvases[0].Update();
    EXPECT_FALSE(g->canvases[0].active);
    MgBoard_FreeSlot(kGbOwner, 32);
  }
  TextSys_Shutdown();
  Gfx_Shutdown();
  GraphicDefs_Free();
  SampleGame_Remove(dir);
}

}  // namespace
