// The weather effects: streaks, spinning sprites and falling sprites, their parameters, their
// growth and warm-up, the fades, and the two drawn passes after seeded frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "core/util.h"
#include "graphics/weather.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "render_fixture.h"
#include "support/golden.h"

// The effects keep their state in globals, so every test starts from the same clock, the same
// random sequence and the same two image files, and leaves the effects empty. Without the fixed
// seeds the golden images and the counts of visible streaks would depend on which tests ran
// before.
class WeatherTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Util_Random mixes in the millisecond counter and its call count: both start over.
    PlatClock_ResetVirtual();
    Crt_Srand(1);
    Util_TestHook_ResetRandom();
    // A sheet of 4 x 4 cells of 64 pixels and a 32-pixel flake.
    Write("graph/sheet.epa", TestImage_Epa32(256, 256, TChecker(256, 256, 32, 0xFFFF80A0u, 0xFFFFE0F0u)));
    Write("graph/flake.epa", TestImage_Epa32(32, 32, std::vector<uint32_t>(32 * 32, 0xFFE0F0FFu)));
  }
  // Clears the effects before the base fixture goes down. The streaks also get a Reset, because
  // Clear leaves their parameters as a test set them.
  void TearDown() override {
    StreakEffect_Clear();
    StreakEffect_Reset();
    SpinSpriteEffect_Clear();
    SpriteFallEffect_Clear();
    RenderTest::TearDown();
  }
  // One pass of one effect alone on a black frame.
  static RGBAIMAGE Pass(void (*draw)(bool)) {
    D3DRender_BeginFrame();
    draw(false);
    D3DRender_EndScene();
    return Crop(Screen(), 0, 0, 1280, 720);
  }
  static int32_t Visible(const STREAKEFFECT& e) {
    int32_t n = 0;
    // The condition adds 1 for an item that is both active and visible, and 0 otherwise.
    for (const STREAKITEM& it : e.items) n += it.active && it.visible;
    return n;
  }
};

TEST_F(WeatherTest, StreaksGrowOneAFrameOrFillTheScreenAtOnce) {
  StreakEffect_Reset();
  ASSERT_TRUE(StreakEffect_SetParam(5, 20000));
  EXPECT_EQ(StreakEffect.targetCount, 10000) << "held to the table";
  StreakEffect_Start(0);
  for (int i = 0; i < 50; ++i) StreakEffect_Update();
  EXPECT_EQ(StreakEffect.activeCount, 50);
  StreakEffect_Clear();

  // Clear keeps the parameters, so the count of 10000 set above still holds. A warm-up of 100
  // reaches it inside Start, without one Update.
  StreakEffect_Start(100);
  EXPECT_EQ(StreakEffect.activeCount, 10000);
  EXPECT_GT(Visible(StreakEffect), 1000) << "already spread over the screen";
  // Class by depth at activation.
  for (const STREAKITEM& it : StreakEffect.items) ASSERT_EQ(it.cls, it.z <= -700.0f ? 0 : 1);
}

TEST_F(WeatherTest, StreakDirectionParameter) {
  struct CASE {
    int32_t value;
    float dx, dy;  // direction of travel
  };
  // Parameter 9 is an angle in tenths of a degree, turning from straight down towards the right:
  // 450 is 45 degrees, whose sine and cosine are both 0.7071.
  const CASE cases[] = {{0, 0, 1}, {900, 1, 0}, {450, 0.7071f, 0.7071f}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.value);
    StreakEffect_Clear();
    StreakEffect_Reset();
    StreakEffect_SetParam(9, c.value);
    // With parameter 10 at zero, all ten items checked below have to share one direction.
    StreakEffect_SetParam(10, 0);
    StreakEffect_Start(0);
    for (int i = 0; i < 10; ++i) {
      const STREAKITEM& it = StreakEffect.items[i];
      // Dividing by the speed leaves the bare direction, so a speed that varies a little does not
      // disturb the direction checks.
      const float v = std::sqrt(it.vx * it.vx + it.vy * it.vy);
      EXPECT_NEAR(it.vx / v, c.dx, 1e-4f);
      EXPECT_NEAR(it.vy / v, c.dy, 1e-4f);
      EXPECT_NEAR(v, 10.0f, 0.2f);
    }
  }
  EXPECT_FALSE(StreakEffect_SetParam(0, 1));
  EXPECT_FALSE(StreakEffect_SetParam(6, 1));
  EXPECT_TRUE(StreakEffect_SetParam(1, 5)) << "stored only";
}

TEST_F(WeatherTest, RangesBelowOneDrawNothing) {
  StreakEffect_Reset();
  StreakEffect_SetParam(7, -5);
  StreakEffect_SetParam(8, 0);
  StreakEffect_Start(0);
  // The division is on integers and drops the fraction towards zero: -5 / 2 gives -2, not -2.5 or
  // -3.
  EXPECT_EQ(StreakEffect.items[0].width, -2.0f);       // 0 + -5 / 2
  EXPECT_EQ(StreakEffect.items[0].lengthFactor, 0.0f);
}

TEST_F(WeatherTest, FallingSpritesFadeInOverTheirTime) {
  SpriteFallEffect_Load("flake.epa");
  ASSERT_NE(SpriteFallEffect.image, nullptr);
  SpriteFallEffect_SetParam(7, 1000);
  SpriteFallEffect_Start(0);
  EXPECT_EQ(SpriteFallEffect.globalFade, 0);
  EXPECT_EQ(SpriteFallEffect.activeCount, 256) << "warmed up";
  const uint32_t start = Clock_Now();
  // The condition looks one frame ahead, so the loop ends on the last tick that is still short of
  // 1000 ms.
  while (Clock_Now() - start + kFrameMs < 1000) {
    Clock_Tick();
    SpriteFallEffect_Update();
    ASSERT_LT(SpriteFallEffect.globalFade, 255);
  }
  // The fade is the elapsed share of 255, rounded down: 986 * 255 / 1000 = 251.43 gives 251.
  EXPECT_EQ(SpriteFallEffect.globalFade, 251);  // 986 ms
  // This tick passes the 1000 ms, and the fade is held at 255.
  Clock_Tick();
  SpriteFallEffect_Update();
  EXPECT_EQ(SpriteFallEffect.globalFade, 255) << "one logical second";
}

TEST_F(WeatherTest, SpritesPastTheViewFadeOutOverTenFramesThenStartAgain) {
  SpriteFallEffect_Load("flake.epa");
  SpriteFallEffect_SetParam(5, 1);
  SpriteFallEffect_Start(0);
  SpriteFallEffect_Update();
  FALLITEM& it = SpriteFallEffect.items[0];
  // Puts the item by hand below the 720-pixel view at full strength. Speed and target speed are
  // both zero so that it stays there and only its fade changes.
  it.fade = 1.0f;
  it.y = 900.0f;
  it.vy = it.targetVy = 0.0f;
  for (int f = 1; f <= 9; ++f) {
    SpriteFallEffect_Update();
    EXPECT_NEAR(it.fade, 1.0f - 0.1f * static_cast<float>(f), 1e-5f);
  }
  // The tenth step uses up the last 0.1. The same table entry is then placed anew, so the
  // reference still shows the item after its restart.
  SpriteFallEffect_Update();
  EXPECT_LT(it.y, -400.0f) << "back at the top";
  EXPECT_EQ(it.fade, 0.0f);
}

TEST_F(WeatherTest, SpinModesAndTheirFadeIn) {
  struct CASE {
    int32_t mode;
    int32_t cellPixels;
  };
  for (const CASE& c : {CASE{0, 64}, CASE{2, 40}, CASE{7, 64}}) {
    SCOPED_TRACE(c.mode);
    SpinSpriteEffect_Clear();
    SpinSpriteEffect_Load("sheet.epa");
    SpinSpriteEffect_SetParam(12, c.mode);
    SpinSpriteEffect_SetParam(7, 400);
    SpinSpriteEffect_Start(100);
    // Start sets up the whole table, not just the active items: the active count reaches three
    // only after the three updates below.
    for (const SPINITEM& it : SpinSpriteEffect.items) {
      ASSERT_NE(it.variant, nullptr) << "every mode sets its items up";
      ASSERT_EQ(it.variant->cellPixels, c.cellPixels);
    }
    EXPECT_EQ(SpinSpriteEffect.globalFade, 0) << "a fade-in time fades the petals in";
    for (int i = 0; i < 3; ++i) SpinSpriteEffect_Update();
    EXPECT_EQ(SpinSpriteEffect.activeCount, 3);
  }
  // The small cells run forward over nine and back.
  SpinSpriteEffect_Clear();
  SpinSpriteEffect_Load("sheet.epa");
  SpinSpriteEffect_SetParam(12, 2);
  SpinSpriteEffect_Start(0);
  const SPINVARIANT* v = SpinSpriteEffect.items[0].variant;
  // The step is 42 / 256: 42 pixels in a sheet 256 wide, two more than the 40-pixel cell.
  EXPECT_FLOAT_EQ(v->u[1] - v->u[0], 0.1640625f);  // the next cell of the row
  // Entries 0 to 8 go forward, and a later entry i repeats entry 16 - i: 9 shows cell 7 and 15
  // shows cell 1.
  EXPECT_FLOAT_EQ(v->u[9], v->u[7]);
  EXPECT_FLOAT_EQ(v->u[15], v->u[1]);
}

TEST_F(WeatherTest, GoldenPassesAfterSeededFrames) {
  StreakEffect_Reset();
  StreakEffect_SetParam(5, 3000);
  StreakEffect_SetParam(9, 100);
  StreakEffect_SetParam(4, 300);
  StreakEffect_Start(60);
  SpinSpriteEffect_Load("sheet.epa");
  SpinSpriteEffect_SetParam(8, 2);
  SpinSpriteEffect_Start(100);
  SpriteFallEffect_Load("flake.epa");
  SpriteFallEffect_SetParam(4, 60);
  SpriteFallEffect_Start(0);
  // The order of the starts and updates is part of the expected images: random values depend on
  // the count of calls made before, so swapping two effects here would change the pictures.
  for (int f = 0; f < 240; ++f) {
    StreakEffect_Update();
    SpinSpriteEffect_Update();
    SpriteFallEffect_Update();
  }
  // Each pass is drawn alone on a fresh frame from the same final state, so a mismatch points to
  // one layer of one effect.
  EXPECT_TRUE(Golden_Match("render/weather_streaks_back", Pass(StreakEffect_DrawBack)));
  EXPECT_TRUE(Golden_Match("render/weather_streaks_front", Pass(StreakEffect_DrawFront)));
  EXPECT_TRUE(Golden_Match("render/weather_spin_back", Pass(SpinSpriteEffect_DrawBack)));
  EXPECT_TRUE(Golden_Match("render/weather_spin_front", Pass(SpinSpriteEffect_DrawFront)));
  EXPECT_TRUE(Golden_Match("render/weather_fall_back", Pass(SpriteFallEffect_DrawBack)));
  EXPECT_TRUE(Golden_Match("render/weather_fall_front", Pass(SpriteFallEffect_DrawFront)));
}
