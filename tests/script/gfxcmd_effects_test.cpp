// Category 0x04 group 0x02: the sway, the weather, the flash and the colour filters.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gfxcmd_fixture.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/weather.h"
#include "script/gfx_commands.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "core/sys_settings.h"

using namespace sb;

namespace {
constexpr uint32_t kHalt = 0x01000101;
constexpr uint32_t kAssign = 0x02000103;
constexpr uint32_t kEffect = 0x04020005;
// Passed raw, without Imm, to leave an operand to the command's default. What it becomes depends
// on the command and the operand: the flash takes a count of 4 and a period of 1000, the sway an
// amplitude of 20.
constexpr uint32_t kDefault = 0x40000001;

}  // namespace

class GfxEffectTest : public GfxCmdTest {
 protected:
  // The effects are globals that outlive a test. They are cleared first, while the world their
  // images were loaded in is still up; the base tear-down ends with StopWorld.
  void TearDown() override {
    SpriteFallEffect_Clear();
    SpinSpriteEffect_Clear();
    StreakEffect_Clear();
    GfxCmdTest::TearDown();
  }
  // The name the effect's image was made from; empty without one.
  static std::string ImageName(const CDisplayObject* o) { return o ? o->source.name : ""; }
};

TEST_F(GfxEffectTest, AFlashOfDefaultsIsFourWhiteSeconds) {
  ScriptBuilder s;
  // Run returns at the flash's motion wait, before the halt, so the slot can be looked at while
  // the motion is pending.
  s.Op(kEffect, {Imm(4), kDefault, kDefault, kDefault}).Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(InterpreterState.waitState, kWaitMotion);
  ASSERT_NE(ScriptMotions, nullptr);
  const MOTIONSLOT* flash = ScriptMotions->Slot(0, 0);
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->kind, MOTION_FLASH);
  EXPECT_EQ(flash->pi[0], 4);
  EXPECT_EQ(flash->pi[1], 1000);
  EXPECT_EQ(flash->target->cur.baseColours[0], 0xFFFFFFFFu);
  EXPECT_EQ(ScriptMotions->Duration(), 4000);

  // An explicit 1 also means white; 0 count and period take the defaults; others pass.
  ScriptBuilder t;
  // Run stops at the first flash (0 and 0 become 4 and 1000, so 4000); Resume drops that wait and
  // reaches the second, 2 x 300 = 600. The colour operand carries no alpha: 0x102030 is stored as
  // 0xFF102030.
  t.Op(kEffect, {Imm(4), Imm(0), Imm(0), Imm(1)})  // waits for the flash
      .Op(kEffect, {Imm(4), Imm(2), Imm(300), Imm(0x102030)})
      .Op(kHalt);
  Load(t);
  Run();
  EXPECT_EQ(ScriptMotions->Duration(), 4000);
  EXPECT_EQ(ScriptMotions->Slot(0, 0)->target->cur.baseColours[0], 0xFFFFFFFFu);
  Resume();
  EXPECT_EQ(ScriptMotions->Duration(), 600);
  EXPECT_EQ(ScriptMotions->Slot(0, 0)->target->cur.baseColours[0], 0xFF102030u);
}

TEST_F(GfxEffectTest, SwayKindsStartTheLayerEffect) {
  // Each command on its own: what the sway it starts leaves behind.
  struct CASE {
    uint32_t code;
    std::vector<SbWord> ops;
    // 0 stands for any state other than kWaitMotionThenUnlink, such as the halt the script runs on
    // to.
    int32_t wait;            // the wait state afterwards
    int32_t flags;           // the context flags afterwards
    // Expected code, preset, amplitude and extra. The upper half of the code is 0x8000 plus a
    // kind: 0x04020507 takes kind 3 and low word 1 directly, giving 0x80030001, while the general
    // command maps its own kinds 2 and 5 to 0x8003 and 0x8004. Its kinds 0 and 1 are waited for
    // and leave the code 0, though the amplitude is still set.
    LAYEREFFECTSETTINGS settings;
  } cases[] = {
      {kEffect, {Imm(0), kDefault, kDefault, kDefault}, kWaitMotionThenUnlink, 0, {0, 0, 20, 0}},
      {kEffect, {Imm(1), Imm(3), Imm(15), Imm(500)}, kWaitMotionThenUnlink, 0, {0, 0, 15, 0}},
      {kEffect, {Imm(2), kDefault, Imm(8), kDefault}, 0, kContextLayerEffect, {0x80030000u, 7, 8, 0}},
      {kEffect, {Imm(5), kDefault, kDefault, kDefault}, 0, kContextLayerEffect | kContextPersistentSway,
       {0x80040000u, 7, 20, 0}},
      {kEffect, {Imm(6), Imm(1), Imm(1), Imm(1)}, 0, 0, {0, 0, 0, 0}},  // above 5: nothing
      {0x04020507, {Imm(3), Imm(1), Imm(2), Imm(10), Imm(0), Imm(9)}, 0, kContextLayerEffect,
       {0x80030001u, 2, 10, 9}},
      {0x04020507, {Imm(0), Imm(2), Imm(0), Imm(0), Imm(0), Imm(0)}, 0, 0, {0, 0, 0, 0}},  // kind 0x8000
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.code);
    // Settings, wait state and flags are globals, so each case starts from a cleared sway. Without
    // this the kind 6 case, which changes nothing, would find the amplitude 20 of the persistent
    // sway before it.
    LayerEffect_Start(0, 0, 0, 0, 0, &InterpreterState.waitState, &InterpreterState.contextFlags);
    ScriptBuilder s;
    s.Op(c.code, c.ops).Op(kHalt);
    Load(s);
    Run();
    EXPECT_EQ(InterpreterState.waitState == kWaitMotionThenUnlink ? kWaitMotionThenUnlink : 0, c.wait);
    EXPECT_EQ(InterpreterState.contextFlags, c.flags);
    EXPECT_EQ(LayerEffectSettings.code, c.settings.code);
    EXPECT_EQ(LayerEffectSettings.preset, c.settings.preset);
    EXPECT_EQ(LayerEffectSettings.amplitude, c.settings.amplitude);
    EXPECT_EQ(LayerEffectSettings.extra, c.settings.extra);
    // The lasting sway has a manager of its own, present exactly when the flag is set; the kinds
    // that are waited for leave it null.
    EXPECT_EQ(LayerEffectMotions != nullptr, (c.flags & kContextLayerEffect) != 0);
  }
  LayerEffect_Start(0, 0, 0, 0, 0, &InterpreterState.waitState, &InterpreterState.contextFlags);
}

TEST_F(GfxEffectTest, FallingSpritesWithFadeInAndTheirRecord) {
  Image("snow", 32, 32, 0xFFFFFFFFu);
  ScriptBuilder s;
  // 107 is 100 plus 7, and the 7 is split in two: 7 % 3 = 1 picks the sprite count of 128, 7 / 3 =
  // 2 picks the speed of 240, which the effect holds as 24.0.
  s.Op(kEffect, {Imm(3), Imm(107), Imm(5), Imm(6)})
      .Op(kHalt)
      .Op(kEffect, {Imm(3), Imm(9), kDefault, kDefault})  // running: parameters only
      .Op(kHalt);
  Load(s);
  Run();
  const SPRITEFALLEFFECT& e = SpriteFallEffect;
  EXPECT_EQ(ImageName(e.image), "snow.epa");
  EXPECT_TRUE(e.running);
  EXPECT_FLOAT_EQ(e.farLimit, 24.0f);  // 100 and up: type 8 = 240
  EXPECT_EQ(e.targetCount, 128);       // 7 % 3
  EXPECT_FLOAT_EQ(e.fallSpeed, 24.0f); // 7 / 3: 240
  EXPECT_EQ(e.tilt, 5);
  EXPECT_EQ(e.fadeInTime, 6);
  EXPECT_EQ(InterpreterState.contextFlags, kContextFallingSprites);
  EXPECT_EQ(ScreenEffectRecords.fallKind, 3);
  EXPECT_EQ(ScreenEffectRecords.fallDensity, 107);
  EXPECT_EQ(ScreenEffectRecords.fallParamA, 5);
  EXPECT_EQ(ScreenEffectRecords.fallParamB, 6);
  const CDisplayObject* image = e.image;
  Resume();
  EXPECT_EQ(e.image, image) << "no new load while running";
  EXPECT_EQ(e.tilt, 1000);
  EXPECT_EQ(e.fadeInTime, 0);
  EXPECT_EQ(e.targetCount, 128) << "code 9 sets neither count nor speed";
  EXPECT_FLOAT_EQ(e.fallSpeed, 24.0f);
  // The record keeps the operand as the script gave it, not the values drawn from it.
  EXPECT_EQ(ScreenEffectRecords.fallDensity, 9);
}

TEST_F(GfxEffectTest, WithoutAnimationsTheWeatherIsOnlyRecorded) {
  // The fixture switched animations on and its TearDown puts the saved flags back, so this does
  // not reach other tests.
  ConfigFlags &= ~kConfigAnimations;
  ScriptBuilder s;
  s.Op(kEffect, {Imm(3), Imm(2), Imm(1), Imm(1)}).Op(kHalt);
  Load(s);
  Run();
  EXPECT_FALSE(SpriteFallEffect.running);
  EXPECT_EQ(SpriteFallEffect.image, nullptr);
  EXPECT_EQ(InterpreterState.contextFlags, 0);
  EXPECT_EQ(ScreenEffectRecords.fallKind, 3);
}

TEST_F(GfxEffectTest, StoppingEndsWhatTheFlagsSayAndClearsTheRecords) {
  StreakEffect_Reset();
  StreakEffect_Start(0);
  SpinSpriteEffect_Start(0);
  ScreenEffectRecords.swayKind = 0x8003;
  ScreenEffectRecords.fallKind = 3;
  ScreenEffectRecords.spinKind = 2;
  ScreenEffectRecords.streakActive = 1;
  ScreenEffectRecords.fallDensity = 4;
  // The spin flag is left out although that effect was started: the command must go by these flags
  // and not by the running members. The kind words of the records are cleared whatever the flags
  // say, as spinKind shows.
  InterpreterState.contextFlags = kContextLayerEffect | kContextStreaks | kContextPersistentSway;
  ScriptBuilder s;
  s.Op(0x04020101).Op(kHalt);
  Load(s);
  Run();
  EXPECT_EQ(LayerEffectMotions, nullptr);  // the sway was stopped
  EXPECT_EQ(LayerEffectSettings.code, 0u);
  EXPECT_FALSE(StreakEffect.running);
  EXPECT_TRUE(SpinSpriteEffect.running) << "its flag was not set";
  EXPECT_EQ(InterpreterState.contextFlags, 0);
  EXPECT_EQ(ScreenEffectRecords.swayKind, 0);
  EXPECT_EQ(ScreenEffectRecords.fallKind, 0);
  EXPECT_EQ(ScreenEffectRecords.spinKind, 0);
  EXPECT_EQ(ScreenEffectRecords.streakActive, 0);
  EXPECT_EQ(ScreenEffectRecords.fallDensity, 4) << "only the kind words";
}

TEST_F(GfxEffectTest, SpinningSprites) {
  Image("sakura2", 256, 256, 0xFFFFFFFFu);
  ScriptBuilder s;
  // Operands are kind, size, speed in tenths and count: 22 gives 2.2, while 11 stays 11.0. Kind 2
  // also sets the tilt of 900; kind 7 takes the new numbers but leaves image and tilt as they
  // were.
  s.Op(0x04020305, {Imm(2), Imm(11), Imm(22), Imm(33)})
      .Op(kHalt)
      .Op(0x04020305, {Imm(7), Imm(1), Imm(2), Imm(3)})  // another kind keeps the image
      .Op(kHalt);
  Load(s);
  Run();
  const SPINSPRITEEFFECT& e = SpinSpriteEffect;
  EXPECT_EQ(ImageName(e.image), "sakura2.epa");
  EXPECT_EQ(e.tilt, 900);
  EXPECT_EQ(e.wind, 0);
  EXPECT_EQ(e.targetCount, 33);
  EXPECT_FLOAT_EQ(e.fallSpeed, 2.2f);
  EXPECT_FLOAT_EQ(e.sizeFactor, 11.0f);
  EXPECT_TRUE(e.running);
  EXPECT_EQ(InterpreterState.contextFlags, kContextSpinningSprites);
  EXPECT_EQ(ScreenEffectRecords.spinKind, 2);
  EXPECT_EQ(ScreenEffectRecords.spinParams[2], 33);
  const CDisplayObject* image = e.image;
  Resume();
  EXPECT_EQ(e.image, image);
  EXPECT_EQ(e.targetCount, 3);
  EXPECT_FLOAT_EQ(e.fallSpeed, 0.2f);
  EXPECT_FLOAT_EQ(e.sizeFactor, 1.0f);
  EXPECT_EQ(e.tilt, 900) << "kept";
  EXPECT_EQ(ScreenEffectRecords.spinKind, 7);
}

TEST_F(GfxEffectTest, StreaksInTheirThreeForms) {
  ScriptBuilder s;
  // Four commands, each with a halt after it: a first start, a change while running, a fresh start
  // after the clear below, and another change while running. The operands begin with tilt, count,
  // direction and spread. The five-operand form adds a warm-up count; the longest form puts width
  // range, speed and a seventh value before it.
  s.Op(0x04020405, {Imm(1), Imm(2), Imm(3), Imm(4)})
      .Op(kHalt)
      .Op(0x04020406, {Imm(1), Imm(2), Imm(3), Imm(4), Imm(50)})
      .Op(kHalt)
      // Seven operands announced, eight read: the warm-up count comes last.
      .Op(0x04020408, {Imm(1), Imm(2), Imm(3), Imm(4), Imm(0), Imm(900), Imm(77), Imm(20)})
      .Op(kAssign, {Var(1, 0), Imm(1)})
      .Op(kHalt)
      .Op(0x04020408, {Imm(1), Imm(2), Imm(3), Imm(4), Imm(300), Imm(0), Imm(0), Imm(0)})
      .Op(kHalt);
  Load(s);
  StreakEffect_SetParam(7, 55);  // the short form leaves the width range alone
  Run();
  const STREAKEFFECT& e = StreakEffect;
  // A tenth of a degree in radians, 2 pi / 3600. The direction is counted back from 900 tenths:
  // operand 3 gives 900 - 3 = 897.
  constexpr float kTenth = 6.2831854820251465f / 3600.0f;
  EXPECT_TRUE(e.running);
  EXPECT_EQ(e.tilt, 1);
  EXPECT_EQ(e.targetCount, 2);
  EXPECT_FLOAT_EQ(e.speed, 200.0f);
  EXPECT_FLOAT_EQ(e.direction, 897 * kTenth);
  EXPECT_FLOAT_EQ(e.spread, 4 * kTenth);
  EXPECT_EQ(e.widthRange, 200) << "reset first";
  EXPECT_EQ(e.activeCount, 0) << "no warm-up";
  EXPECT_EQ(ScreenEffectRecords.streakActive, 1);
  // The records hold script units, so direction stays 3 and speed 2000 where the effect has 897
  // tenths in radians and 200.0.
  EXPECT_EQ(std::vector<int32_t>(ScreenEffectRecords.streakParams, ScreenEffectRecords.streakParams + 7),
            (std::vector<int32_t>{1, 2, 3, 4, 200, 2000, 0}))
      << "the width range it left alone is recorded as 200";
  EXPECT_EQ(InterpreterState.contextFlags, kContextStreaks);

  // Already running: no reset, and the start (with its warm-up) does nothing.
  StreakEffect_SetParam(8, 33);
  Resume();
  EXPECT_EQ(e.lengthRange, 33) << "not reset";
  EXPECT_EQ(e.widthRange, 200);
  EXPECT_EQ(e.activeCount, 0) << "the running effect is not started again";

  // With the effect cleared and its flag gone, the next command counts as a first start, so the 33
  // set above falls back to 100.
  StreakEffect_Clear();
  InterpreterState.contextFlags = 0;
  Resume();
  EXPECT_EQ(e.lengthRange, 100) << "reset";
  EXPECT_FLOAT_EQ(e.speed, 90.0f);
  EXPECT_EQ(e.activeCount, 2) << "warmed up: all at once";
  // A width range of 0 is passed on as 0: only the shorter forms use the defaults.
  EXPECT_EQ(e.widthRange, 0);
  EXPECT_EQ(ScreenEffectRecords.streakParams[4], 0);
  EXPECT_EQ(ScreenEffectRecords.streakParams[5], 900);
  EXPECT_EQ(ScreenEffectRecords.streakParams[6], 77);
  EXPECT_EQ(VarBanks_Value(1, 0), 1) << "the script goes on after the eighth operand";

  // A speed of 0 is passed on as 0 too, not as the shorter forms' 2000.
  Resume();
  EXPECT_EQ(e.speed, 0.0f);
  EXPECT_EQ(e.widthRange, 300);
  EXPECT_EQ(ScreenEffectRecords.streakParams[5], 0);
}

TEST_F(GfxEffectTest, ColourFiltersByLayerCode) {
  ScriptBuilder s;
  // The second operand is a layer code, not a layer: 0, 1, 2 and 3 mean layers 7, 3, 34 and 10.
  // Adding 10 to a code means the same place within the current level, 40 layers to a level, so 12
  // at level 1 is 40 + 34 = 74. Kind 0 removes filters.
  s.Op(0x04020204, {Imm(4), Imm(1), 0x112233u})   // multiply on layer 3
      .Op(0x04020204, {Imm(5), Imm(2), 0x445566u})  // add on 34
      .Op(0x04020204, {Imm(2), Imm(3), 0u})         // inverting white on 10
      .Op(0x04020204, {Imm(7), Imm(0), 0u})         // screen on 7
      .Op(0x04020204, {Imm(10), Imm(0), 0u})        // above 9: nothing
      .Op(kHalt)
      .Op(0x04020204, {Imm(8), Imm(12), 0x010203u})  // level 1: 40 + 34
      .Op(0x04020204, {Imm(0), Imm(0), 0u})
      .Op(kHalt);
  Load(s);
  Run();
  // The cursor starts at 0 on each call, so a lookup does not go on from the last hit.
  auto find = [](int32_t layer) -> CDisplayObject* {
    int32_t cursor = 0;
    return SceneList_FindByLayer(layer, &cursor);
  };
  ASSERT_EQ(SceneList.count, 4);
  ASSERT_NE(find(3), nullptr);
  EXPECT_EQ(find(3)->cur.baseColours[0], 0xFF112233u);
  EXPECT_EQ(find(3)->drawMode & 0xFFu, 1u);
  EXPECT_EQ(find(34)->cur.baseColours[0], 0xFF445566u);
  EXPECT_EQ(find(34)->drawMode & 0xFFu, 5u);
  EXPECT_EQ(find(10)->cur.baseColours[0], 0xFFFFFFFFu);
  EXPECT_EQ(find(10)->drawMode & 0xFFu, 4u);
  EXPECT_EQ(find(7)->drawMode & 0xFFu, 2u);

  // Set only now, because code 12 is turned into a layer when its command runs.
  InterpreterState.level = 1;
  Resume();
  ASSERT_NE(find(74), nullptr) << "level filters stay";
  EXPECT_EQ(find(74)->drawMode & 0xFFu, 7u);
  // Kind 0 cleared all four, though its own layer code names only layer 7.
  for (int32_t layer : {3, 7, 10, 34}) EXPECT_EQ(find(layer), nullptr) << layer;
}

TEST_F(GfxEffectTest, SepiaAndMonochromeFilterPairs) {
  ScriptBuilder s;
  // Layer code 11 is code 1 plus 10; at level 0 that is 0 x 40 + 3, plain layer 3.
  s.Op(0x04020204, {Imm(1), Imm(0), 0u}).Op(kHalt).Op(0x04020204, {Imm(9), Imm(11), 0u}).Op(kHalt);
  Load(s);
  Run();
  int32_t cursor = 0;
  CDisplayObject* sepia = SceneList_FindByLayer(7, &cursor);
  ASSERT_NE(sepia, nullptr);
  EXPECT_EQ(sepia->drawMode, 0x60608u);
  Resume();
  cursor = 0;
  CDisplayObject* mono = SceneList_FindByLayer(3, &cursor);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->drawMode, 0x60508u);
}
