// The battle's fist, sprite-sheet effects and hit numbers on the headless board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/ogg_fixture.h"
#include "sound/sound.h"
#include "support/sound_probe.h"
#include "dungeon_fixture.h"
#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/image.h"
#include "minigame/board.h"
#include "minigame/dungeon/gb_battle.h"
#include "minigame/mg_random.h"

namespace {

TEST(GbFistRules, SwipesToCells) {
  struct {
    int32_t dx, dy, kind;
  } cases[] = {
      {0, 0, 15},     {0, -29, 15},   {200, -29, 15},  // up less than 30 pixels: a flinch
      {0, -30, 8},    {-31, -30, 7},  {-30, -30, 8},   {29, -30, 8}, {30, -30, 9},
      {0, -179, 8},   {0, -180, 5},   {0, -329, 5},    {0, -330, 2}, {-100, -400, 1},
      {100, -200, 6}, {0, 40, 15},
  };
  for (const auto& c : cases) EXPECT_EQ(GB_SwipeKind(c.dx, c.dy), c.kind) << c.dx << ", " << c.dy;
}

TEST(GbFistRules, HitAnimationTables) {
  struct {
    int32_t kind, frame, dx, dy;
  } cases[] = {
      {1, 0, -20, -60}, {1, 4, -100, -300}, {1, 9, 0, 0},  {5, 4, 0, -200},  {9, 4, 100, -100},
      {11, 4, 0, -100}, {12, 1, 0, -40},   {13, 4, 0, -200}, {21, 4, 0, -200}, {14, 4, 0, -300},
      {10, 4, 0, 0},    {15, 4, 0, 0},     {20, 4, 0, 0},    {3, 2, 60, -180},
  };
  for (const auto& c : cases) {
    int32_t dx = 1, dy = 1;
    GB_HitOffset(c.kind, c.frame, &dx, &dy);
    EXPECT_EQ(dx, c.dx) << c.kind << " " << c.frame;
    EXPECT_EQ(dy, c.dy) << c.kind << " " << c.frame;
  }
}

TEST(GbEffectRules, FrameCellsAndHitDigits) {
  struct {
    int32_t frame, height, x, y;
  } cells[] = {{0, 360, 0, 0}, {5, 360, 1800, 0}, {6, 360, 0, 360}, {13, 85, 360, 170}, {59, 85, 1800, 765}};
  for (const auto& c : cells) {
    int32_t x = -1, y = -1;
    CMiniGameGBEffect::FrameCell(c.frame, c.height, &x, &y);
    EXPECT_EQ(x, c.x) << c.frame;
    EXPECT_EQ(y, c.y) << c.frame;
  }
  struct {
    int32_t value;
    std::vector<int32_t> digits;
    std::vector<bool> shown;
  } numbers[] = {
      {12345, {9, 9, 9, 9}, {true, true, true, true}},
      {7, {0, 0, 0, 7}, {false, false, false, true}},
      {1005, {1, 0, 0, 5}, {true, true, true, true}},
      {40, {0, 0, 4, 0}, {false, false, true, true}},
      {0, {0, 0, 0, 0}, {false, false, false, true}},
      {-3, {0, 0, 0, 0}, {false, false, false, true}},
  };
  for (const auto& n : numbers) {
    const GBHITDIGITS d = GB_HitDigits(n.value);
    EXPECT_EQ(std::vector<int32_t>(d.digits, d.digits + 4), n.digits) << n.value;
    EXPECT_EQ(std::vector<bool>(d.shown, d.shown + 4), n.shown) << n.value;
  }
}

class GbBattleBoard : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    StartGraphics();
  }
  void TearDown() override {
    Sound_Stop();
    MgRandom_SetHook(nullptr);
    for (GRAPHICCACHEENTRY*& p : game->pictures) {
      if (p) GraphicCache_Release(p);
      p = nullptr;
    }
    DungeonTest::TearDown();
  }
  static void Pos(int32_t slot, float* x, float* y) { MgBoard_GetPos(slot, x, y); }
  GRAPHICCACHEENTRY* FrameSheet(int32_t index);
};

TEST_F(GbBattleBoard, FistPunchesFlinchesAndCharges) {
  Solid(kGbOwner, 36, 150, 20, 0xFF000000, 102.0f, 509.0f);
  Solid(kGbOwner, 37, 150, 190, 0xFFFFFFFF, 104.0f, 319.0f);
  CMiniGameGBChara& fist = game->fist;
  fist.Setup(37, 36);
  EXPECT_EQ(fist.fistY, 319.0f);
  // 29 pixels up is a flinch, 30 a bottom-row punch; the drag stays until the reset.
  EXPECT_EQ(fist.OnButton(1, 180, 400), 0);
  fist.OnDrag(180, 371);
  EXPECT_EQ(fist.OnButton(0, 180, 371), 15);
  fist.Reset();
  fist.OnButton(1, 180, 400);
  fist.OnDrag(150, 380);
  fist.OnDrag(149, 370);
  EXPECT_EQ(fist.OnButton(0, 149, 370), 7);
  EXPECT_EQ(fist.result, 7);
  EXPECT_EQ(fist.dragging, 1);
  fist.Reset();
  EXPECT_EQ(fist.OnButton(0, 150, 370), 0);  // a release without a press
  // A pull of 30 pixels arms the fist, lowers it and loops the charge sound (se/SE_739, on the
  // sound thread of the headless device).
  Write("se/SE_739.ogg", MakeOgg(22050, 1, 0.5, 300, 300).ogg);
  StartDataFiles();
  ASSERT_EQ(Sound_Start(0), 1);
  fist.OnButton(1, 180, 400);
  fist.OnDrag(180, 429);
  EXPECT_EQ(fist.state, CMiniGameGBChara::IDLE);
  fist.OnDrag(180, 430);
  EXPECT_EQ(fist.state, CMiniGameGBChara::ARMED);
  float x = 0, y = 0;
  Pos(37, &x, &y);
  EXPECT_EQ(y, 329.0f);
  Pos(36, &x, &y);
  EXPECT_EQ(y, 519.0f);
  EXPECT_NE(fist.loopSound, 0);
  const std::vector<SNDBUFFERSTATE> buffers = SoundProbe_Buffers();
  ASSERT_EQ(buffers.size(), 3u) << "the music players and the clip";
  EXPECT_TRUE(buffers[2].playing);
  for (int32_t i = 0; i < 59; ++i) fist.Update();
  EXPECT_EQ(fist.GetChargeLevel(), 11);
  fist.Update();
  EXPECT_EQ(fist.GetChargeLevel(), 12);
  // Pulling back up 30 pixels stops the count; the release still gives the level reached.
  fist.OnDrag(180, 401);
  EXPECT_EQ(fist.state, CMiniGameGBChara::ARMED);
  fist.OnDrag(180, 400);
  EXPECT_EQ(fist.state, CMiniGameGBChara::DISARMED);
  for (int32_t i = 0; i < 200; ++i) fist.Update();
  EXPECT_EQ(fist.OnButton(0, 180, 400), 12);
  fist.loopSound = 77;  // as the sound thread would have answered
  fist.Reset();
  Pos(37, &x, &y);
  EXPECT_EQ(y, 319.0f);
  EXPECT_EQ(fist.loopSound, 0);
  // Held 180 frames: level 14.
  fist.OnButton(1, 180, 400);
  fist.OnDrag(180, 460);
  for (int32_t i = 0; i < 180; ++i) fist.Update();
  EXPECT_EQ(fist.OnButton(0, 180, 460), 14);
  fist.Reset();
}

TEST_F(GbBattleBoard, FistAnimations) {
  Solid(kGbOwner, 36, 10, 10, 0xFF000000, 102.0f, 509.0f);
  Solid(kGbOwner, 37, 10, 10, 0xFFFFFFFF, 104.0f, 319.0f);
  CMiniGameGBChara& fist = game->fist;
  fist.Setup(37, 36);
  float x = 0, y = 0, sx = 0, sy = 0;
  fist.PlayHit(3);  // top-right
  for (int32_t n = 0; n < 5; ++n) fist.Update();
  Pos(37, &x, &y);
  Pos(36, &sx, &sy);
  EXPECT_EQ(x, 204.0f);
  EXPECT_EQ(y, 19.0f);
  EXPECT_EQ(sx, 202.0f);
  EXPECT_EQ(sy, 509.0f);
  for (int32_t n = 5; n < 9; ++n) fist.Update();
  EXPECT_FALSE(fist.IsIdle());
  fist.Update();
  EXPECT_TRUE(fist.IsIdle());
  Pos(37, &x, &y);
  EXPECT_EQ(x, 104.0f);
  EXPECT_EQ(y, 319.0f);
  fist.PlayHurt();
  for (int32_t n = 0; n < 11; ++n) fist.Update();
  Pos(37, &x, &y);
  EXPECT_EQ(x, 94.0f);  // frame 10: -10
  for (int32_t n = 11; n < 19; ++n) fist.Update();
  EXPECT_FALSE(fist.IsIdle());
  fist.Update();
  EXPECT_TRUE(fist.IsIdle());
  fist.PlayFlinch();
  fist.Update();
  Pos(37, &x, &y);
  EXPECT_EQ(y, 317.0f);
  for (int32_t n = 1; n < 10; ++n) fist.Update();
  EXPECT_TRUE(fist.IsIdle());
}

// A sheet of 360 x 10 cells whose colours name their frame (six to a row, ten rows).
GRAPHICCACHEENTRY* GbBattleBoard::FrameSheet(int32_t index) {
  std::vector<uint32_t> px(2160u * 100u);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 2160; ++x) px[static_cast<size_t>(y) * 2160 + x] = 0xFF000000u | static_cast<uint32_t>((y / 10) * 6 + x / 360 + 1);
  EXPECT_EQ(Image_WriteBmp24(Path("graph/fxsheet.bmp").c_str(), 2160, 100, px.data()), 1);
  EXPECT_NE(MgBoard_LoadPicture(index, 33, "fxsheet.bmp"), nullptr);
  return MgBoard_TakePicture(index);
}

TEST_F(GbBattleBoard, SpriteSheetEffectDrawsEachFrameTwice) {
  GRAPHICCACHEENTRY* sheet = FrameSheet(0);
  ASSERT_NE(sheet, nullptr);
  game->pictures[0] = sheet;
  ASSERT_NE(MgBoard_CreateBlank(kGbOwner, 32, 360, 10), nullptr);
  MgBoard_Show(32, false);
  CMiniGameGBEffect& fx = game->canvases[0];
  fx.SetupSized(32, sheet, 8, 10, "SE_X");
  fx.Start(0.0f, 40.0f, 2, false);
  std::vector<uint32_t> frames;
  for (int32_t i = 0; i < 20 && fx.active; ++i) {
    fx.Update();
    frames.push_back(MgBoard_IsVisible(32) ? (Pixels(32)[0] & 0xFF) : 0);
  }
  // Two ticks of delay, frames 0-7 each for two ticks, then the effect stops and hides.
  EXPECT_EQ(frames, (std::vector<uint32_t>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 0}));
  EXPECT_FALSE(fx.active);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "se:SE_X"), 1);
  // The stun display starts 76 ticks after its request and loops without its sound again.
  game->pictures[18] = nullptr;
  ASSERT_NE(MgBoard_CreateBlank(kGbOwner, 31, 360, 85), nullptr);
  MgBoard_Show(31, false);
  game->StartBattleEffect(GBFX_STUN, 0, 0);
  for (int32_t i = 0; i < 76; ++i) game->stunEffect.Update();
  EXPECT_FALSE(MgBoard_IsVisible(31));
  game->stunEffect.Update();
  EXPECT_TRUE(MgBoard_IsVisible(31));
  for (int32_t i = 0; i < 400; ++i) game->stunEffect.Update();
  EXPECT_TRUE(game->stunEffect.active);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "se:SE_PIYOPIYO2"), 1);
  game->stunEffect.Stop();
  EXPECT_FALSE(MgBoard_IsVisible(31));
}

TEST_F(GbBattleBoard, BattleEffectsTakeFreeCanvasesOnTheirLayer) {
  for (int32_t s = 32; s <= 35; ++s) MgBoard_CreateBlank(kGbOwner, s, 360, 360);
  MgRandom_SetHook([](uint32_t, bool) { return 2u; });
  game->StartBattleEffect(GBFX_HIT, 0, 4);  // the player's thunder hit: below, third punch sound
  EXPECT_EQ(game->canvases[0].slot, 32);
  EXPECT_EQ(game->canvases[0].frameCount, 23);
  EXPECT_STREQ(game->canvases[0].sound, "CHOP04");
  game->StartBattleEffect(GBFX_HIT, 1, 7);  // the enemy's hit of no single element: above
  EXPECT_EQ(game->canvases[1].slot, 39);
  EXPECT_TRUE(MgBoard_IsUsed(39));
  EXPECT_FALSE(MgBoard_IsUsed(33));
  EXPECT_EQ(game->canvases[1].frameCount, 14);
  EXPECT_EQ(game->canvases[1].y, 250.0f);
  EXPECT_STREQ(game->canvases[1].sound, "SE_PUNCH");
  game->StartBattleEffect(GBFX_SKILL, 0, 13);  // no such skill effect
  EXPECT_FALSE(game->canvases[2].active);
  game->StartBattleEffect(GBFX_SKILL, 0, 7);
  EXPECT_EQ(game->canvases[2].slot, 40);
  EXPECT_EQ(game->canvases[2].x, -10.0f);
  EXPECT_STREQ(game->canvases[2].sound, "SE_kyuin");
  game->StartBattleEffect(GBFX_SPECIAL, 0, 0);
  EXPECT_EQ(game->canvases[3].slot, 41);
  EXPECT_EQ(game->canvases[3].frameCount, 59);
  game->StartBattleEffect(GBFX_SKILL, 0, 1);  // four running: dropped
  EXPECT_EQ(game->canvases[0].frameCount, 23);
  // A finished canvas moves back below the fist for a lower effect.
  game->canvases[1].Stop();
  game->StartBattleEffect(GBFX_SKILL, 0, 9);
  EXPECT_EQ(game->canvases[1].slot, 33);
  EXPECT_TRUE(MgBoard_IsUsed(33));
  EXPECT_FALSE(MgBoard_IsUsed(39));
}

TEST_F(GbBattleBoard, HitNumbersRiseFadeAndFreeThemselves) {
  // The templates: labels 87 and 88, digit sheets 89 to 92, hidden.
  for (int32_t s = 87; s <= 92; ++s) {
    Solid(kGbOwner, s, 27, 36, 0xFFFFFFFF, 0.0f, 0.0f);
    MgBoard_Show(s, false);
  }
  const int32_t g0[5] = {72, 73, 74, 75, 76}, g1[5] = {77, 78, 79, 80, 81}, g2[5] = {82, 83, 84, 85, 86};
  game->hitEffects[0].SetSlots(g0);
  game->hitEffects[1].SetSlots(g1);
  game->hitEffects[2].SetSlots(g2);
  float x = 0, y = 0;
  // A plain hit of 12345 at cell 9 (bottom-right): 9999 moved by (200, 100).
  game->ShowHitNumber(true, GBHITFLAG_HIT, 12345, 9);
  for (int32_t s = 72; s <= 75; ++s) EXPECT_TRUE(MgBoard_IsVisible(s));
  EXPECT_FALSE(MgBoard_IsUsed(76));
  Pos(72, &x, &y);
  EXPECT_EQ(x, 240.0f);
  EXPECT_EQ(y, 354.0f);
  const GBDIGITCELLS* plain = GB_HitDigitCells(GBHIT_PLAIN);
  CDisplayObject* o = MgBoard_Object(75);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->cur.srcX, plain->x + 9 * plain->width);
  EXPECT_EQ(o->cur.srcY, plain->y);
  EXPECT_EQ(MgBoard_GetAlpha(75), 0);
  // A critical hit of 7 at cell 1: only the units, with the label, moved by (-150, -60).
  game->ShowHitNumber(true, GBHITFLAG_HIT | GBHITFLAG_CRITICAL, 7, 1);
  EXPECT_FALSE(MgBoard_IsVisible(77));
  EXPECT_FALSE(MgBoard_IsVisible(79));
  EXPECT_TRUE(MgBoard_IsVisible(80));
  EXPECT_TRUE(MgBoard_IsVisible(81));
  Pos(81, &x, &y);
  EXPECT_EQ(x, 43.0f);
  EXPECT_EQ(y, 146.0f);
  // A miss: the label alone; then damage taken reuses the first group.
  game->ShowHitNumber(true, 0, 99, 5);
  EXPECT_TRUE(MgBoard_IsVisible(86));
  EXPECT_FALSE(MgBoard_IsUsed(82));
  game->ShowHealNumber(1005);
  EXPECT_EQ(game->nextHitEffect, 1);
  for (int32_t s = 72; s <= 75; ++s) EXPECT_TRUE(MgBoard_IsVisible(s));
  Pos(72, &x, &y);
  EXPECT_EQ(x, 197.0f);
  EXPECT_EQ(y, 505.0f);
  EXPECT_EQ(sounds, (std::vector<std::string>{"se:SE_738", "se:SE_740", "se:SE_747"}));
  CGBHitEffect& h = game->hitEffects[0];
  for (int32_t i = 0; i < 16; ++i) h.Update();
  Pos(72, &x, &y);
  EXPECT_EQ(y, 425.0f);
  EXPECT_EQ(MgBoard_GetAlpha(72), 256);  // fully opaque
  for (int32_t i = 16; i < 36; ++i) h.Update();
  Pos(72, &x, &y);
  EXPECT_EQ(y, 405.0f);
  EXPECT_EQ(MgBoard_GetAlpha(72), 0);
  EXPECT_TRUE(h.active);
  h.Update();
  EXPECT_FALSE(h.active);
  EXPECT_FALSE(MgBoard_IsUsed(72));
}

}  // namespace

namespace {

TEST_F(GbBattleBoard, HudDisplays) {
  for (int32_t s : {43, 46, 50, 52}) Solid(kGbOwner, s, 10, 10, 0xFFFFFFFF, 0.0f, 0.0f);
  for (int32_t s = 54; s <= 61; ++s) Solid(kGbOwner, s, 18, 18, 0xFFFFFFFF, 0.0f, 0.0f);
  for (int32_t s = 67; s <= 70; ++s) Solid(kGbOwner, s, 60, 60, 0xFFFFFFFF, 0.0f, 0.0f);
  GBCOMBATANT& e = game->fighters[0];
  GBCOMBATANT& p = game->fighters[1];
  float sx = 0, sy = 0;
  // An enemy of maximum 0 (hp 0 in the data, or before any battle) shows an empty bar.
  e.hp = 0;
  e.maxHp = 0;
  game->ShowEnemyHp();
  MgBoard_GetScaleXY(43, &sx, &sy);
  EXPECT_EQ(sx, 0.0f);
  e.hp = 30;
  e.maxHp = 120;
  game->ShowEnemyHp();
  MgBoard_GetScaleXY(43, &sx, &sy);
  EXPECT_EQ(sx, 25.0f);
  // The gauge marker: 52 + 0, the share of 255, or 255 once full (also for a maximum of 0).
  struct {
    int32_t gauge, max;
    float x;
  } gauges[] = {{-5, 100, 52.0f}, {50, 100, 179.5f}, {100, 100, 307.0f}, {10, 0, 307.0f}, {0, 0, 52.0f}};
  for (const auto& g : gauges) {
    e.gauge = g.gauge;
    e.gaugeMax = g.max;
    game->ShowEnemyGauge();
    float x = 0, y = 0;
    MgBoard_GetPos(46, &x, &y);
    EXPECT_EQ(x, g.x) << g.gauge << "/" << g.max;
    EXPECT_EQ(y, 82.0f);
  }
  // HP 45 of 500 + 100: units and tens shown, the bar at 7.5 percent in its low cell.
  game->training[0] = 100;
  p.maxHp = 500;
  p.hp = 45;
  game->ShowHp();
  game->ShowMaxHp();
  EXPECT_FALSE(MgBoard_IsVisible(54));
  EXPECT_FALSE(MgBoard_IsVisible(55));
  EXPECT_TRUE(MgBoard_IsVisible(56));
  EXPECT_TRUE(MgBoard_IsVisible(57));
  EXPECT_TRUE(MgBoard_IsVisible(59));
  EXPECT_FALSE(MgBoard_IsVisible(58));
  MgBoard_GetScaleXY(52, &sx, &sy);
  EXPECT_FLOAT_EQ(sx, 7.5f);
  EXPECT_EQ(MgBoard_Object(52)->cur.srcY, 668);
  p.hp = 300;
  game->ShowHp();
  EXPECT_EQ(MgBoard_Object(52)->cur.srcY, 642);
  // Skill masks: a full button hides its mask, another shows its share in sixteenths.
  game->partnerChara.useSkillPoint[0] = 10;
  game->partnerChara.useSkillPoint[1] = 32;
  p.skillGauges[0] = 10;
  p.skillGauges[1] = 20;  // cell 10: the second row's third
  game->ShowSkillGauges();
  EXPECT_FALSE(MgBoard_IsVisible(67));
  EXPECT_TRUE(MgBoard_IsVisible(68));
  EXPECT_EQ(MgBoard_Object(68)->cur.srcX, 120);
  EXPECT_EQ(MgBoard_Object(68)->cur.srcY, 60);
  // The state icon shows the first set state and leaves with the last one.
  WriteImage("mg07_pt_file2", 400, 1000, 0xFF00FF00);
  p.abnormalFlags = (1 << GBST_FEAR) | (1 << GBST_TIRED);
  game->ShowAbnormalState();
  ASSERT_TRUE(MgBoard_IsUsed(71));
  EXPECT_EQ(MgBoard_Object(50)->cur.srcX, 616);
  p.abnormalFlags = 0;
  game->ShowAbnormalState();
  EXPECT_FALSE(MgBoard_IsUsed(71));
  EXPECT_EQ(MgBoard_Object(50)->cur.srcX, 509);
}

}  // namespace

namespace {

TEST_F(GbBattleBoard, BeforeTheBattleScreenNothingMovesSlotZero) {
  Solid(kGbOwner, 0, 10, 10, 0xFF102030, 5.0f, 6.0f);
  Solid(kGbOwner, 92, 27, 36, 0xFFFFFFFF, 0.0f, 0.0f);
  game->ShowHitNumber(true, GBHITFLAG_HIT, 12, 5);
  game->fist.PlayHurt();
  for (int32_t i = 0; i < 12; ++i) game->fist.Update();
  game->fist.OnButton(1, 180, 400);
  game->fist.OnDrag(180, 440);
  float x = 0, y = 0;
  MgBoard_GetPos(0, &x, &y);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 6.0f);
  EXPECT_TRUE(MgBoard_IsVisible(0));
  game->fist.Reset();
}

}  // namespace

namespace {

TEST_F(GbBattleBoard, TheBattleScreenSetsUpCanvasesGroupsFistAndElement) {
  Solid(kGbOwner, 36, 10, 10, 0xFF000000, 102.0f, 509.0f);
  Solid(kGbOwner, 37, 10, 10, 0xFFFFFFFF, 104.0f, 319.0f);
  for (int32_t s = 27; s <= 30; ++s) Solid(kGbOwner, s, 10, 10, 0xFFFFFFFF);
  GBCOMBATANT& p = game->fighters[1];
  p.element = 1;
  p.pendingElement = 16;
  game->actions.Add(GBACT_INTRO, 0, 0, 0, 0);
  game->deferred.Add(GBACT_SKILL_ONE, 0, 0, 0, 0);
  game->SetupBattleScreen();
  for (int32_t s = 27; s <= 30; ++s) EXPECT_FALSE(MgBoard_IsUsed(s));
  for (int32_t s = 31; s <= 35; ++s) {
    EXPECT_TRUE(MgBoard_IsUsed(s)) << s;
    EXPECT_FALSE(MgBoard_IsVisible(s)) << s;
  }
  EXPECT_EQ(game->fist.fistSlot, 37);
  EXPECT_EQ(game->fist.shadowY, 509.0f);
  EXPECT_EQ(game->hitEffects[2].slots[0], 82);
  EXPECT_EQ(game->hitEffects[2].slots[4], 86);
  EXPECT_EQ(p.element, 17);
  EXPECT_EQ(p.pendingElement, 0);
  ASSERT_EQ(game->actions.Count(), 1);
  EXPECT_EQ(game->actions.Last()->a, GBACT_START);
  EXPECT_EQ(game->deferred.Count(), 0);
  // Without a pending element the glove's status bits (none here) are read again.
  game->SetupBattleScreen();
  EXPECT_EQ(p.element, 0);
}

}  // namespace
