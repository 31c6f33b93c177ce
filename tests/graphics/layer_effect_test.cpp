// The sway's layer groups, its presets and the one-shot sway of zero duration.
#include <gtest/gtest.h>

#include "core/frame_clock.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "scene_fixture.h"
#include "core/sys_settings.h"

namespace {

// Equal numbers are not enough to share a group: 4 with 4 does, but 15 with 15 does not, although
// 14 and 17 on either side of it share one.
TEST(LayerEffectGroups, LayersShareAGroupOnlyWithinOneRowOfTheTable) {
  struct CASE {
    int32_t a, b;
    bool same;
  } cases[] = {
      {1, 3, true},   {3, 4, false},  {4, 4, true},   {5, 7, true},   {7, 8, false}, {8, 10, true},
      {11, 20, true}, {14, 17, true}, {15, 15, false}, {16, 11, false}, {21, 22, true}, {23, 23, false},
      {24, 25, true}, {26, 27, false}, {28, 28, true}, {29, 31, true}, {32, 33, false}, {33, 34, true},
      {35, 39, true}, {0, 0, false},  {40, 40, false}, {-1, 1, false}, {45, 5, false},
  };
  for (const CASE& c : cases) {
    EXPECT_EQ(LayerEffect_SameLayerGroup(c.a, c.b), c.same) << c.a << ", " << c.b;
    // Asking in the opposite order must give the same answer.
    EXPECT_EQ(LayerEffect_SameLayerGroup(c.b, c.a), c.same) << c.b << ", " << c.a;
  }
}

class LayerEffectTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Saved before the bit is set, so TearDown can put back the exact earlier value.
    saved = ConfigFlags;
    ConfigFlags |= 0x10000000;
  }
  void TearDown() override {
    // Code 0 clears the global sway settings, which would otherwise carry over into the next test.
    LayerEffect_Start(0, 0, 0, 0, 0, &wait, &flags);
    if (ScriptMotions) ScriptMotions->Delete(1);
    ScriptMotions = nullptr;
    ConfigFlags = saved;
    SceneTest::TearDown();
  }
  // LayerEffect_Start writes its results through pointers to wait and flags.
  int32_t saved = 0, wait = 0, flags = 0;
};

TEST_F(LayerEffectTest, PresetsGiveTheDirectionAndItsTurning) {
  CDisplayObject* obj = SceneList_FindById(Colour(5));
  ASSERT_NE(obj, nullptr);
  struct CASE {
    int32_t preset;
    float direction, speed;
  } cases[] = {{0, 90, 0}, {4, 90, 0}, {1, -90, 0}, {2, 180, 0}, {3, 0, 0}, {5, 0, 0}, {6, 0, 150}, {7, 0, -1}};
  // The amplitude comes from the global settings and must turn up in pf[6], while the 2.0f
  // argument goes to pf[8].
  LayerEffectSettings.amplitude = 12;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.preset);
    // A new manager for each preset, so slot (0, 0) holds the motion just added.
    CMotionManager m;
    EXPECT_EQ(LayerEffect_AddObject(&m, obj, 70, c.preset, 2.0f), 70);
    const MOTIONSLOT* slot = m.Slot(0, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->kind, MOTION_VIBRATE);
    EXPECT_FLOAT_EQ(slot->pf[6], 12.0f);
    EXPECT_FLOAT_EQ(slot->pf[8], 2.0f);
    EXPECT_FLOAT_EQ(slot->pf[9], c.direction);
    EXPECT_FLOAT_EQ(slot->pf[10], c.speed);
  }
  CMotionManager none;
  // Preset 8 lies just past the table above and must add no motion.
  LayerEffect_AddObject(&none, obj, 0, 8, 0.0f);
  EXPECT_EQ(none.Slot(0, 0), nullptr);
}

TEST_F(LayerEffectTest, AFadingSwayOfNoDurationEndsAtOnce) {
  Colour(5);
  LayerEffect_Start(static_cast<int32_t>(0x80020000u), 0, 20, 0, 0, &wait, &flags);
  // One more than the 20 passed in.
  EXPECT_EQ(wait, 21);
  ASSERT_NE(ScriptMotions, nullptr);
  // A nonzero result from the first update means the motion has already finished.
  EXPECT_NE(ScriptMotions->Update(Clock_Now()), 0);
  // An unknown kind changes nothing; code 0 clears the settings and the flag bits.
  LayerEffect_Start(static_cast<int32_t>(0x80050000u), 0, 20, 0, 0, &wait, &flags);
  LayerEffect_Start(static_cast<int32_t>(0x80040002u), 1, 9, 0, 77, &wait, &flags);
  EXPECT_EQ(flags, 0x11);
  EXPECT_EQ(LayerEffectSettings.extra, 77);
  LayerEffect_Start(0, 0, 0, 0, 0, &wait, &flags);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(LayerEffectSettings.code, 0u);
  // Null at this point, so the pointer found after the restart must come from the -1 call.
  EXPECT_EQ(LayerEffectMotions, nullptr);
  // -1 restarts what was stored (as after a load).
  LayerEffectSettings = {0x80030001u, 0, 9, 5};
  // The other arguments are zero, so the effect has to come from the stored settings.
  LayerEffect_Start(-1, 0, 0, 0, 0, &wait, &flags);
  EXPECT_EQ(flags, 0x01);
  EXPECT_NE(LayerEffectMotions, nullptr);
}

}  // namespace
