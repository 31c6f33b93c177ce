// The sample game's dungeon (mini-game type 7) on the built game's data, headless through the
// real frame loop: started as the corner starts it (partner 2, level 1) with the corner's gifts, it
// loads on its worker thread, greets, opens the stage list and scrolls it, reaches the
// confirmation, the status and partner screens, the items screen and the workshop by pointer,
// plays stage 1 to its result with its payments, and keeps its records in the saved system data.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app_startup.h"
#include "core/base_folder.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "minigame/board.h"
#include "support/png_io.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/dungeon/gb_game.h"
#include "minigame/mg_item.h"
#include "minigame/mg_random.h"
#include "minigame/mg_record.h"
#include "vm/variables.h"
#include "vm/system_data.h"
#include "minigame/minigame.h"
#include "platform/window.h"
#include "vm/system_data.h"
#include "support/golden.h"
#include "text/text_system.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/sample_copy.h"

namespace fs = std::filesystem;

namespace {

using namespace sb;

constexpr uint32_t kStartWithResult = 0xF1000208;

class SampleDungeonThread : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = SampleGame_TempDir("e2e_sample_dungeon");
    ASSERT_TRUE(SampleGame_Copy(dir_));
    GB_SetSoundObserver([this](const char* kind, const char* name) { sounds_.push_back(std::string(kind) + ":" + name); });
  }
  void TearDown() override {
    MgRandom_SetHook(nullptr);
    TextSys_Shutdown();
    Gfx_Shutdown();
    GraphicDefs_Free();
    GB_SetSoundObserver(nullptr);
    SampleGame_Remove(dir_);
  }

  bool Heard(const std::string& what) const {
    for (const std::string& s : sounds_)
      if (s == what) return true;
    return false;
  }
  static CMiniGameGhostBusters* Game() { return static_cast<CMiniGameGhostBusters*>(MiniGame_GetGame(7)); }
  // A press and release at a board point, a pass apart, then two passes to act.
  static void Tap(CHarness& h, int x, int y) {
    const int p = h.Passes();
    h.MoveTo(p + 1, x + kMiniGameBoardLeft, y + kMiniGameBoardTop);
    h.Press(p + 2, x + kMiniGameBoardLeft, y + kMiniGameBoardTop);
    h.Release(p + 3, x + kMiniGameBoardLeft, y + kMiniGameBoardTop);
    h.Run(5);
  }
  static float MapY() {
    float x = 0.0f, y = 0.0f;
    MgBoard_GetPos(202, &x, &y);
    return y;
  }

  // The board's part of the frame last drawn.
  static RGBAIMAGE Board() {
    std::vector<uint32_t> px(1280 * 720);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
    const uint32_t* first = px.data() + kMiniGameBoardTop * 1280 + kMiniGameBoardLeft;
    return Png_FromBgra(reinterpret_cast<const uint8_t*>(first), 360, 640, 1280 * 4);
  }
  fs::path dir_;
  std::vector<std::string> sounds_;
};

TEST_F(SampleDungeonThread, FromTheMenusThroughTheWorkshopToAStageResult) {
  {
    CHarness h;
    ASSERT_TRUE(h.LoadFolder(dir_.string()));
    // A player who has cleared stage 1 before: stage 2 is open.
    int32_t flags[12] = {1, 1};
    MgRecord_AddScore(7, 0, 0);
    MgRecord_SaveData(7, flags, 12);
    ScriptBuilder s;
    s.Op(0x01050001);  // the game's cursor, as the sample game starts it: releases are decided through it
    for (int32_t item : {1, 21, 21, 53, 53}) s.Op(0xF3000203, {Imm(2), Imm(item)});  // the corner's gifts
    s.Op(kStartWithResult, {Imm(7), Imm(2), Imm(1), Imm(900), Imm(901), Imm(1900), Imm(1)});
    s.Op(0x01000502, {Imm(600000)}).Op(kHalt);  // a long wait: the frames are drawn
    ASSERT_TRUE(h.Load(s));
    ASSERT_TRUE(h.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
    TextSys_Init();  // the glyphs of the workshop's description
    h.Run(2);
    ASSERT_EQ(MiniGame_Type(), 7) << "the dungeon starts from the built game's data";
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Game()->extra, 1);
    // Loading takes a varying number of frames: the loader works on its own thread.
    ASSERT_TRUE(h.RunUntil(
        [] {
          if (MiniGame_State() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return MiniGame_State() == 12;
        },
        20000));
    EXPECT_TRUE(Heard("voice:DUN_S20029"));
    EXPECT_TRUE(Heard("bgm:BGM108"));
    EXPECT_TRUE(Heard("voice:DUN_S20033"));
    EXPECT_FALSE(MgBoard_IsUsed(0)) << "the loading screen is gone";
    EXPECT_TRUE(MgBoard_IsVisible(202));
    EXPECT_TRUE(MgBoard_IsVisible(213)) << "stage 1's mark";
    EXPECT_FALSE(MgBoard_IsVisible(214));
    EXPECT_EQ(MapY(), -750.0f);
    EXPECT_TRUE(Golden_Match("e2e/dungeon_stage_list", Board()));

    // The wheel scrolls the map, and back down to its lower limit.
    int p = h.Passes();
    h.MoveTo(p + 1, 180 + kMiniGameBoardLeft, 300 + kMiniGameBoardTop);
    h.At(p + 2, [] { PlatHeadless_Wheel(120); });
    h.Run(4);
    EXPECT_GT(MapY(), -750.0f);
    p = h.Passes();
    h.At(p + 1, [] { PlatHeadless_Wheel(-1200); });
    h.Run(3);
    EXPECT_EQ(MapY(), -750.0f);
    // The thumb drags it up, then down again.
    p = h.Passes();
    h.Press(p + 1, 346 + kMiniGameBoardLeft, 450 + kMiniGameBoardTop);
    h.MoveTo(p + 2, 346 + kMiniGameBoardLeft, 350 + kMiniGameBoardTop);
    h.Release(p + 3, 346 + kMiniGameBoardLeft, 350 + kMiniGameBoardTop);
    h.Run(5);
    EXPECT_GT(MapY(), -750.0f);
    EXPECT_EQ(MiniGame_State(), 12) << "a drag selects nothing";
    p = h.Passes();
    h.Press(p + 1, 346 + kMiniGameBoardLeft, 300 + kMiniGameBoardTop);
    h.MoveTo(p + 2, 346 + kMiniGameBoardLeft, 560 + kMiniGameBoardTop);
    h.Release(p + 3, 346 + kMiniGameBoardLeft, 560 + kMiniGameBoardTop);
    h.Run(5);
    EXPECT_EQ(MapY(), -750.0f);

    // Stage 1, back; stage 2, back; then the menu bar's status and partner screens.
    Tap(h, 100, 450);
    EXPECT_EQ(MiniGame_State(), 14);
    EXPECT_TRUE(MgBoard_IsUsed(256)) << "the stage's picture";
    Tap(h, 260, 520);
    EXPECT_EQ(MiniGame_State(), 12);
    Tap(h, 250, 350);  // stage 2, open since stage 1 was cleared
    EXPECT_EQ(MiniGame_State(), 14);
    EXPECT_EQ(Game()->selectedStage, 2);
    Tap(h, 260, 520);
    EXPECT_EQ(MiniGame_State(), 12);

    // The items screen: the corner's gifts wait in storage; the glove is taken out and equipped.
    Tap(h, 250, 600);
    ASSERT_EQ(MiniGame_State(), 4);
    EXPECT_TRUE(Heard("voice:DUN_S20034"));
    EXPECT_EQ(Game()->itemList.count, 0) << "nothing carried yet";
    Tap(h, 200, 150);  // the stored tab
    EXPECT_EQ(Game()->itemList.count, 5);
    Tap(h, 20, 220);  // the glove
    ASSERT_TRUE(Game()->itemList.menu.shown);
    Tap(h, 250, 295);  // take out
    EXPECT_EQ(Game()->itemList.count, 4);
    Tap(h, 100, 150);  // the carried tab
    ASSERT_EQ(Game()->itemList.count, 1);
    Tap(h, 20, 220);
    ASSERT_TRUE(Game()->itemList.menu.shown);
    EXPECT_TRUE(Golden_Match("e2e/dungeon_items_popup", Board()));
    Tap(h, 250, 230);  // equip
    const CMgItem* glove = MgItem_FindEx(MGITEM_CAT2, GBKIND_EQUIPMENT, GBITEM_EQUIPPED, 0);
    ASSERT_NE(glove, nullptr);
    EXPECT_EQ(MgItem_Attribute(MGITEM_CAT2, glove), 1);
    EXPECT_EQ(glove->value2, GBITEM_CARRIED | GBITEM_EQUIPPED);
    Tap(h, 200, 150);  // the stored tab: two snacks, then two stones
    ASSERT_EQ(Game()->itemList.count, 4);
    Tap(h, 20, 280);  // the first stone
    Tap(h, 250, 295);  // take out
    EXPECT_EQ(Game()->itemList.count, 3);

    // The workshop: the glove in box A, the stone in box B, combined; the stone's points and
    // money are paid into the start's reward and money slots.
    Tap(h, 320, 600);
    ASSERT_EQ(MiniGame_State(), 10);
    EXPECT_TRUE(Heard("voice:DUN_S20037"));
    Tap(h, 90, 200);
    ASSERT_TRUE(Game()->itemList.open);
    Tap(h, 20, 220);  // the glove
    Tap(h, 260, 200);
    ASSERT_EQ(Game()->itemList.count, 1) << "the stone (the glove is in box A)";
    Tap(h, 20, 220);
    ASSERT_NE(Game()->workshopItems[1], 0);
    const int64_t reward = Int64Slots[900], money = Int64Slots[901];
    Tap(h, 180, 430);  // combine
    EXPECT_EQ(Game()->workshopStep, 3);
    EXPECT_EQ(Int64Slots[900] - reward, 20 * int64_t{RewardMultipliers[7]});
    EXPECT_EQ(Int64Slots[901] - money, 100);
    EXPECT_EQ(h.Bank(2, 1900), 1) << "the done variable";
    EXPECT_EQ(glove->GetAtk(0), 35) << "the stone's attack";
    EXPECT_NE(MgBoard_Glyph(0), nullptr) << "the description's first glyph";
    Tap(h, 108, 600);
    EXPECT_EQ(MiniGame_State(), 6);
    EXPECT_TRUE(Heard("voice:DUN_S20035"));
    EXPECT_TRUE(MgBoard_IsVisible(124)) << "the hit points' last digit";
    EXPECT_TRUE(Golden_Match("e2e/dungeon_status", Board()));
    Tap(h, 180, 600);
    ASSERT_EQ(MiniGame_State(), 8);
    EXPECT_EQ(Game()->partner, 1);
    Tap(h, 338, 250);
    EXPECT_EQ(Game()->partner, 2);
    EXPECT_TRUE(MgBoard_IsUsed(162)) << "the portrait";
    EXPECT_TRUE(Heard("voice:GIM_S20015") || Heard("voice:GIM_S20016") || Heard("voice:GIM_S20017"));

    // Back to the stage list: stage 1 and go enter the dungeon.
    Tap(h, 36, 600);
    EXPECT_EQ(MiniGame_State(), 12);
    Tap(h, 100, 450);
    ASSERT_EQ(MiniGame_State(), 14);
    EXPECT_TRUE(Golden_Match("e2e/dungeon_confirm", Board()));
    Tap(h, 90, 520);
    EXPECT_EQ(Game()->selectedStage, 1);

    // The walk: three cards slide in (partner 2 sees faint event icons on them). The draws are
    // scripted from here on: every one takes its first choice but the clear bonus's. That one
    // ranges over 40 (the glove's drop bonuses 10 + 10 + 5 + 5 and the stone's weight 10) and
    // takes 19, the last number of the stone's share (its weight and its rarity's bonus of 10).
    std::vector<uint32_t> bonusDraws;
    MgRandom_SetHook([&bonusDraws](uint32_t n, bool) -> uint32_t {
      if (n != 40) return 0;
      bonusDraws.push_back(n);
      return 19;
    });
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 18; }, 300));
    EXPECT_TRUE(Heard("bgm:BGM901"));
    EXPECT_TRUE(Golden_Match("e2e/dungeon_walk", Board()));
    // Stage 1's cards are bright passages: 1 + 49 a step, so two steps reach 100.
    Tap(h, 60, 170);
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 18 && Game()->walk.steps == 1; }, 600));
    EXPECT_EQ(Game()->walk.progress, 50);
    EXPECT_TRUE(Heard("se:SE_736"));
    const int64_t runReward = Int64Slots[900], runMoney = Int64Slots[901];
    Tap(h, 60, 170);
    // The last boss's cut-in, then its battle: once the intro has run, one swipe of the fist
    // from its rest up to the middle row beats it; then the clear.
    ASSERT_TRUE(h.RunUntil(
        [] {
          const MGACTIONNODE* top = Game()->actions.Last();
          return MiniGame_State() == 29 && top && top->a == GBACT_IDLE;
        },
        2000));
    EXPECT_TRUE(Heard("se:SE_756"));
    EXPECT_TRUE(Heard("se:SE_737"));
    EXPECT_TRUE(Heard("bgm:BGM903"));
    EXPECT_EQ(Game()->lastBoss, 1);
    EXPECT_FALSE(MgBoard_IsVisible(20)) << "the walk's sprites hide during the battle";
    p = h.Passes();
    h.MoveTo(p + 1, 180 + kMiniGameBoardLeft, 450 + kMiniGameBoardTop);
    h.Press(p + 2, 180 + kMiniGameBoardLeft, 450 + kMiniGameBoardTop);
    h.MoveTo(p + 3, 180 + kMiniGameBoardLeft, 350 + kMiniGameBoardTop);
    h.MoveTo(p + 4, 180 + kMiniGameBoardLeft, 250 + kMiniGameBoardTop);
    h.Release(p + 5, 180 + kMiniGameBoardLeft, 250 + kMiniGameBoardTop);
    // The punch lands: its hit number rises over the boss while the hit effect plays.
    ASSERT_TRUE(h.RunUntil(
        [] {
          const MGACTIONNODE* top = Game()->actions.Last();
          return top && top->a == GBACT_FIST_WAIT;
        },
        200));
    h.Run(4);
    EXPECT_TRUE(Golden_Match("e2e/dungeon_battle", Board()));
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 30 || MiniGame_State() == 16 || MiniGame_State() >= 36; }, 2000));
    EXPECT_LE(Game()->fighters[0].hp, 0) << "the boss fell to the swipe";
    EXPECT_TRUE(Heard("se:SE_752"));
    ASSERT_TRUE(h.RunUntil([] { return MiniGame_State() == 38; }, 2000));
    EXPECT_EQ(bonusDraws.size(), 1u) << "one bonus-weighted draw: the clear bonus";
    EXPECT_EQ(Game()->dropCount, 1) << "the clear bonus item";
    EXPECT_EQ(Game()->drops[0], 53);
    Tap(h, 180, 360);  // the drops button
    ASSERT_EQ(MiniGame_State(), 40);
    const int32_t score = 5 + 5 + 50 + 100;  // two bright cards, the boss, the clear bonus
    EXPECT_EQ(Int64Slots[901] - runMoney, 300) << "the clear money";
    EXPECT_EQ(Int64Slots[900] - runReward, score * int64_t{RewardMultipliers[7]}) << "the final score";
    ASSERT_NE(MgRecord_Find(7, 1), nullptr);
    EXPECT_EQ(MgRecord_Find(7, 1)->best[0], score);
    EXPECT_EQ(Game()->stageFlags[1], 1);
    // One number further lies past the stone's share: the same draw gives nothing.
    MgRandom_SetHook([](uint32_t n, bool) { return n == 40 ? 20u : 0u; });
    EXPECT_EQ(Game()->DrawWithBonus(Game()->stageData.clearBonusItems), 0);
    EXPECT_EQ(Game()->dropCount, 1);
    MgRandom_SetHook([](uint32_t, bool) { return 0u; });
    Tap(h, 36, 600);  // the result's menu bar: the stage list
    EXPECT_EQ(MiniGame_State(), 12);
    MgRandom_SetHook(nullptr);

    MiniGame_Abort();
    h.Run(2);
    EXPECT_FALSE(MiniGame_IsActive());
    EXPECT_EQ(Game()->state, 0);
  }
  // The progress record (7, 0) is kept in the saved system data.
  MgRecord_Clear();
  BaseFolder = dir_.string() + "/";
  App_OpenDataFiles();
  ASSERT_TRUE(App_LoadScripts());
  ASSERT_TRUE(SystemData_IsLoaded());
  const MGSCORERECORD* r = MgRecord_Find(7, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->saved[0], 1);
  EXPECT_EQ(r->saved[1], 1);
  EXPECT_EQ(r->saved[2], 0);
  SystemData_Free();
  App_CloseDataFiles();
  MgRecord_Clear();
}

}  // namespace
