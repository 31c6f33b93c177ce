// Category 0x04 group 0x02: the sway, the weather, the flash and the colour filters.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gfxcmd_fixture.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "script/gfx_commands.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "storage/sys_settings.h"

using namespace sb;

namespace {
constexpr uint32_t kHalt = 0x01000101;
constexpr uint32_t kAssign = 0x02000103;
constexpr uint32_t kEffect = 0x04020005;
constexpr uint32_t kDefault = 0x40000001;

using PARAMS = std::vector<std::pair<int64_t, int64_t>>;
}  // namespace

class GfxEffectTest : public GfxCmdTest {
 protected:
  // (type, value) of every SetParam call of one effect, in order.
  PARAMS Params(const std::string& name) const {
    PARAMS out;
    for (const SEAMCALL& c : CallsTo(name)) out.emplace_back(c.args[0], c.args[1]);
    return out;
  }
  std::vector<std::string> Names(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const SEAMCALL& c : calls)
      if (std::string(c.name).rfind(prefix, 0) == 0) out.push_back(c.name);
    return out;
  }
};

TEST_F(GfxEffectTest, AFlashOfDefaultsIsFourWhiteSeconds) {
  ScriptBuilder s;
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
    int32_t wait;            // the wait state afterwards
    int32_t flags;           // the context flags afterwards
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
    EXPECT_EQ(LayerEffectMotions != nullptr, (c.flags & kContextLayerEffect) != 0);
  }
  LayerEffect_Start(0, 0, 0, 0, 0, &InterpreterState.waitState, &InterpreterState.contextFlags);
}

TEST_F(GfxEffectTest, FallingSpritesWithFadeInAndTheirRecord) {
  ScriptBuilder s;
  s.Op(kEffect, {Imm(3), Imm(107), Imm(5), Imm(6)})
      .Op(kHalt)
      .Op(kEffect, {Imm(3), Imm(9), kDefault, kDefault})  // running: parameters only
      .Op(kHalt);
  Load(s);
  Run();
  ASSERT_EQ(Count("SpriteFallEffect_Load"), 1);
  EXPECT_EQ(Text(CallsTo("SpriteFallEffect_Load")[0].args[0]), "snow.epa");
  EXPECT_EQ(Params("SpriteFallEffect_SetParam"), (PARAMS{{8, 240}, {5, 128}, {4, 240}, {3, 5}, {7, 6}}));
  ASSERT_EQ(Count("SpriteFallEffect_Start"), 1);
  EXPECT_EQ(CallsTo("SpriteFallEffect_Start")[0].args[0], 100);
  EXPECT_EQ(InterpreterState.contextFlags, kContextFallingSprites);
  EXPECT_EQ(ScreenEffectRecords.fallKind, 3);
  EXPECT_EQ(ScreenEffectRecords.fallDensity, 107);
  EXPECT_EQ(ScreenEffectRecords.fallParamA, 5);
  EXPECT_EQ(ScreenEffectRecords.fallParamB, 6);
  calls.clear();
  Resume();
  EXPECT_EQ(Count("SpriteFallEffect_Load"), 0);
  EXPECT_EQ(Count("SpriteFallEffect_Start"), 0);
  EXPECT_EQ(Params("SpriteFallEffect_SetParam"), (PARAMS{{3, 1000}, {7, 0}}));  // code 9 sets neither
  EXPECT_EQ(ScreenEffectRecords.fallDensity, 9);
}

TEST_F(GfxEffectTest, WithoutAnimationsTheWeatherIsOnlyRecorded) {
  ConfigFlags &= ~kConfigAnimations;
  ScriptBuilder s;
  s.Op(kEffect, {Imm(3), Imm(2), Imm(1), Imm(1)}).Op(kHalt);
  Load(s);
  Run();
  EXPECT_TRUE(Names("SpriteFall").empty());
  EXPECT_EQ(InterpreterState.contextFlags, 0);
  EXPECT_EQ(ScreenEffectRecords.fallKind, 3);
}

TEST_F(GfxEffectTest, StoppingEndsWhatTheFlagsSayAndClearsTheRecords) {
  ScreenEffectRecords.swayKind = 0x8003;
  ScreenEffectRecords.fallKind = 3;
  ScreenEffectRecords.spinKind = 2;
  ScreenEffectRecords.streakActive = 1;
  ScreenEffectRecords.fallDensity = 4;
  InterpreterState.contextFlags = kContextLayerEffect | kContextStreaks | kContextPersistentSway;
  ScriptBuilder s;
  s.Op(0x04020101).Op(kHalt);
  Load(s);
  Run();
  EXPECT_EQ(LayerEffectMotions, nullptr);  // the sway was stopped
  EXPECT_EQ(LayerEffectSettings.code, 0u);
  EXPECT_EQ(Names("Streak"), (std::vector<std::string>{"StreakEffect_Stop", "StreakEffect_Clear"}));
  EXPECT_TRUE(Names("SpriteFall").empty());
  EXPECT_TRUE(Names("SpinSprite").empty());
  EXPECT_EQ(InterpreterState.contextFlags, 0);
  EXPECT_EQ(ScreenEffectRecords.swayKind, 0);
  EXPECT_EQ(ScreenEffectRecords.fallKind, 0);
  EXPECT_EQ(ScreenEffectRecords.spinKind, 0);
  EXPECT_EQ(ScreenEffectRecords.streakActive, 0);
  EXPECT_EQ(ScreenEffectRecords.fallDensity, 4) << "only the kind words";
}

TEST_F(GfxEffectTest, SpinningSprites) {
  ScriptBuilder s;
  s.Op(0x04020305, {Imm(2), Imm(11), Imm(22), Imm(33)})
      .Op(kHalt)
      .Op(0x04020305, {Imm(7), Imm(1), Imm(2), Imm(3)})  // another kind keeps the image
      .Op(kHalt);
  Load(s);
  Run();
  ASSERT_EQ(Count("SpinSpriteEffect_Load"), 1);
  EXPECT_EQ(Text(CallsTo("SpinSpriteEffect_Load")[0].args[0]), "sakura2.epa");
  EXPECT_EQ(Params("SpinSpriteEffect_SetParam"), (PARAMS{{3, 900}, {8, 0}, {5, 33}, {4, 22}, {9, 11}}));
  EXPECT_EQ(CallsTo("SpinSpriteEffect_Start")[0].args[0], 100);
  EXPECT_EQ(InterpreterState.contextFlags, kContextSpinningSprites);
  EXPECT_EQ(ScreenEffectRecords.spinKind, 2);
  EXPECT_EQ(ScreenEffectRecords.spinParams[2], 33);
  calls.clear();
  Resume();
  EXPECT_EQ(Count("SpinSpriteEffect_Load"), 0);
  EXPECT_EQ(Params("SpinSpriteEffect_SetParam"), (PARAMS{{5, 3}, {4, 2}, {9, 1}}));
  EXPECT_EQ(ScreenEffectRecords.spinKind, 7);
}

TEST_F(GfxEffectTest, StreaksInTheirThreeForms) {
  ScriptBuilder s;
  s.Op(0x04020405, {Imm(1), Imm(2), Imm(3), Imm(4)})
      .Op(kHalt)
      .Op(0x04020406, {Imm(1), Imm(2), Imm(3), Imm(4), Imm(50)})
      .Op(kHalt)
      // Seven operands announced, eight read: the warm-up count comes last.
      .Op(0x04020408, {Imm(1), Imm(2), Imm(3), Imm(4), Imm(0), Imm(900), Imm(77), Imm(20)})
      .Op(kAssign, {Var(1, 0), Imm(1)})
      .Op(kHalt);
  Load(s);
  Run();
  EXPECT_EQ(Count("StreakEffect_Reset"), 1);
  EXPECT_EQ(Params("StreakEffect_SetParam"), (PARAMS{{3, 1}, {5, 2}, {4, 2000}, {9, 3}, {10, 4}}));
  EXPECT_EQ(CallsTo("StreakEffect_Start")[0].args[0], 0);
  EXPECT_EQ(ScreenEffectRecords.streakActive, 1);
  EXPECT_EQ(std::vector<int32_t>(ScreenEffectRecords.streakParams, ScreenEffectRecords.streakParams + 7),
            (std::vector<int32_t>{1, 2, 3, 4, 200, 2000, 0}))
      << "the width range it left alone is recorded as 200";
  EXPECT_EQ(InterpreterState.contextFlags, kContextStreaks);

  calls.clear();
  Resume();
  EXPECT_EQ(Count("StreakEffect_Reset"), 0) << "already running";
  EXPECT_EQ(Params("StreakEffect_SetParam"), (PARAMS{{3, 1}, {5, 2}, {9, 3}, {10, 4}, {7, 200}, {4, 2000}}));
  EXPECT_EQ(CallsTo("StreakEffect_Start")[0].args[0], 50);

  calls.clear();
  InterpreterState.contextFlags = 0;
  Resume();
  EXPECT_EQ(Count("StreakEffect_Reset"), 1);
  EXPECT_EQ(Params("StreakEffect_SetParam"), (PARAMS{{3, 1}, {5, 2}, {9, 3}, {10, 4}, {7, 200}, {4, 900}}));
  EXPECT_EQ(CallsTo("StreakEffect_Start")[0].args[0], 20);
  EXPECT_EQ(ScreenEffectRecords.streakParams[5], 900);
  EXPECT_EQ(ScreenEffectRecords.streakParams[6], 77);
  EXPECT_EQ(VarBanks_Value(1, 0), 1) << "the script goes on after the eighth operand";
}

TEST_F(GfxEffectTest, ColourFiltersByLayerCode) {
  ScriptBuilder s;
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

  InterpreterState.level = 1;
  Resume();
  ASSERT_NE(find(74), nullptr) << "level filters stay";
  EXPECT_EQ(find(74)->drawMode & 0xFFu, 7u);
  for (int32_t layer : {3, 7, 10, 34}) EXPECT_EQ(find(layer), nullptr) << layer;
}

TEST_F(GfxEffectTest, SepiaAndMonochromeFilterPairs) {
  ScriptBuilder s;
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
