// The sample game as built into build/game/ (its archives, graphic definitions, pictures and
// scenario), played through the real frame loop on the virtual clock: the field by day with its
// petals and the girl's entrance, the story's lines, dusk falling by a rule-image wipe with
// fireflies, the panel's bars, the fade to black, and the end it reaches by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/effect_plugin.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "graphics/motion.h"
#include "graphics/mouse_cursor.h"
#include "graphics/overlay_panel.h"
#include "graphics/particles.h"
#include "graphics/scene_list.h"
#include "graphics/transition_internal.h"
#include "graphics/weather.h"
#include "platform/cursor.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "storage/game_ini.h"
#include "core/sys_settings.h"
#include "support/harness.h"
#include "support/sample_copy.h"
#include "support/png_io.h"

namespace fs = std::filesystem;

namespace {

struct COLOUR {
  int r, g, b;
};

class SampleScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = SampleGame_TempDir("e2e_sample_scenes");
    // Without the movie library the title movie is left out and the story starts at once
    // (the movie has its own test: sample_movie_test.cpp).
    ASSERT_TRUE(SampleGame_Copy(dir_, kSampleWithoutMovieLibrary));
    savedConfig_ = ConfigFlags;
  }
  void TearDown() override {
    ConfigFlags = savedConfig_;
    Gfx_Shutdown();
    GraphicDefs_Free();
    SampleGame_Remove(dir_);
  }

  // Opens the game's data and window and starts graphics as start-up does.
  void Start() {
    ASSERT_TRUE(h_.LoadFolder(dir_.string()));
    ConfigFlags |= 0x10000000;  // animations on, as in the default settings
    ASSERT_TRUE(h_.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
    // The harness starts no shell: load GAME.ini's modules as start-up does.
    ASSERT_EQ(GameIni_Load(&GameInfo), 1);
    for (const char* module : GameInfo.modules)
      if (module[0] != '\0') EffectPlugin_Load(0, module);
  }

  // Runs until the script waits in state, at most maxPasses passes.
  bool RunToWait(int32_t state, int maxPasses) {
    return h_.RunUntil([&] { return h_.WaitState() == state; }, maxPasses);
  }

  // The frame last drawn, captured once per call.
  void Capture() {
    screen_.assign(size_t{1280} * 720, 0);
    ASSERT_TRUE(GfxDevice_ReadBackBuffer(screen_.data(), 0, 0, 1280, 720, 1280 * 4));
    // MORVA_SAMPLE_SHOTS=<folder> keeps the frames for a look.
    if (const char* shots = std::getenv("MORVA_SAMPLE_SHOTS")) {
      std::string error;
      Png_Write(std::string(shots) + "/shot" + std::to_string(shot_++) + ".png",
                Png_FromBgra(reinterpret_cast<const uint8_t*>(screen_.data()), 1280, 720, 1280 * 4), &error);
    }
  }
  // True when the captured pixel at (x, y) is within 24 of the colour in every channel.
  ::testing::AssertionResult Near(int x, int y, COLOUR c) const {
    const uint32_t p = screen_[static_cast<size_t>(y) * 1280 + x];
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    if (std::abs(r - c.r) <= 24 && std::abs(g - c.g) <= 24 && std::abs(b - c.b) <= 24)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << r << ", " << g << ", " << b
                                         << "; expected near " << c.r << ", " << c.g << ", " << c.b;
  }

  fs::path dir_;
  CHarness h_;
  int32_t savedConfig_ = 0;
  std::vector<uint32_t> screen_;
  int shot_ = 0;
};

// Points to probe: high in the sky at the left, and the girl's dress once she stands in the
// centre (left of it, where she starts, is open field).
constexpr int kSkyX = 40, kSkyY = 20;
constexpr int kDressX = 640, kDressY = 470;
constexpr COLOUR kDress{210, 76, 96};

}  // namespace

TEST_F(SampleScenes, TheFieldTheGirlsEntranceDuskAndTheFadeToBlackThenTheEnd) {
  Start();

  // The opening: the field by day comes out of the dark through the mosaic plug-in.
  ASSERT_TRUE(RunToWait(kWaitTransition, 200));
  EXPECT_EQ(TransitionState.kind, 0x10000u);
  ASSERT_NE(EffectPlugin_Current(), nullptr);
  EXPECT_STREQ(EffectPlugin_Current()->name, "mosaic.so");
  const uint32_t opening = InterpreterState.waitStart[0];
  ASSERT_TRUE(h_.RunUntil([&] { return h_.Now() - opening >= 900; }, 100));
  Capture();
  EXPECT_TRUE(Near(kSkyX, kSkyY, {62, 120, 196})) << "the day's sky in coarse blocks";

  // The entrance: the field by day on the background layer, the girl on the character layer,
  // unseen and 200 pixels left of where she ends.
  ASSERT_TRUE(RunToWait(kWaitMotion, 200));
  CDisplayObject* day = SceneList_FindById(1);
  CDisplayObject* girl = SceneList_FindById(2);
  ASSERT_TRUE(day && girl);
  EXPECT_EQ(day->layer, 1);
  EXPECT_EQ(girl->layer, 4);
  EXPECT_EQ(CDisplayObject::GetAlpha(girl), 0);
  const float startX = girl->cur.x;
  const uint32_t entrance = h_.Now();

  // After it, she stands in full view in the centre, in front of the field.
  ASSERT_TRUE(RunToWait(kWaitClick, 100));
  EXPECT_GE(h_.Now() - entrance, 1000u);
  EXPECT_EQ(CDisplayObject::GetAlpha(girl), 255);
  EXPECT_FLOAT_EQ(girl->cur.x, startX + 200.0f);
  Capture();
  EXPECT_TRUE(Near(kSkyX, kSkyY, {62, 120, 196})) << "the day's sky";
  EXPECT_TRUE(Near(kDressX, kDressY, kDress)) << "the girl's dress";
  EXPECT_TRUE(SpinSpriteEffect.running) << "petals fall over the field by day";

  // The click wait goes on by itself; the story's lines (sample_story_test.cpp) go on by
  // themselves too; then dusk comes by a rule-image wipe from the sky down, the girl in front
  // all the while.
  const uint32_t clickWait = h_.Now();
  ASSERT_TRUE(RunToWait(kWaitTransition, 1500));
  EXPECT_GE(h_.Now() - clickWait, 2000u);
  EXPECT_EQ(TransitionState.kind, 1000u);
  int32_t cursor = 0;
  CDisplayObject* dusk = nullptr;
  while (CDisplayObject* o = SceneList_FindByLayer(1, &cursor))
    if (!(o->cur.stateFlags & DSTATE_DELETED)) dusk = o;
  ASSERT_NE(dusk, nullptr);
  ASSERT_NE(dusk, day);
  const uint32_t wipe = InterpreterState.waitStart[0];
  ASSERT_TRUE(h_.RunUntil([&] { return h_.Now() - wipe >= 750; }, 100));
  Capture();
  EXPECT_TRUE(Near(kSkyX, kSkyY, {34, 26, 84})) << "half way, the sky has turned";
  EXPECT_TRUE(Near(kDressX, kDressY, kDress)) << "the girl stays in front";
  ASSERT_TRUE(RunToWait(kWaitTimed, 200));
  EXPECT_EQ(SceneList_FindById(1), nullptr) << "the day's field went with the wipe";
  Capture();
  EXPECT_TRUE(Near(kSkyX, kSkyY, {34, 26, 84})) << "the dusk sky";
  EXPECT_TRUE(Near(kDressX, kDressY, kDress)) << "the girl stays in front";
  EXPECT_FALSE(SpinSpriteEffect.running) << "the petals stopped at dusk";
  EXPECT_TRUE(Particles_Running()) << "fireflies";
  h_.Run(2);  // the wipe's frames show its two pictures; the live scene draws the fireflies
  EXPECT_GT(Particles_DrawCount(), 10);

  // When her line is over, the panel's bars slide in from the edges; then the fade to black: black over the scene,
  // then the scene goes; the loop of short waits and the end.
  ASSERT_TRUE(RunToWait(kWaitOverlayPanel, 600));
  CDisplayObject* bar = OverlayPanel_Object(1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->cur.y, -72.0f);
  ASSERT_TRUE(RunToWait(kWaitTransition, 100));
  EXPECT_EQ(bar->cur.y, 0.0f);
  EXPECT_EQ(OverlayPanel_Object(2)->cur.y, 648.0f);
  EXPECT_EQ(CDisplayObject::GetAlpha(bar), 255);
  EXPECT_EQ(TransitionState.kind, 0x20000001u);
  const uint32_t fade = InterpreterState.waitStart[0];
  ASSERT_TRUE(h_.RunUntil([&] { return h_.Now() - fade >= 400; }, 100));
  Capture();
  EXPECT_TRUE(Near(kDressX, kDressY, {kDress.r / 2, kDress.g / 2, kDress.b / 2})) << "half way to black";
  ASSERT_TRUE(h_.RunUntil([&] { return h_.WaitState() != kWaitTransition; }, 100));
  Capture();
  EXPECT_TRUE(Near(kSkyX, kSkyY, {0, 0, 0})) << "the fade's last frame is black (but for fireflies)";
  // The scene has gone; the mini-game corner's night backdrop follows the black.
  h_.Run(1);
  EXPECT_EQ(SceneList_FindById(2), nullptr);
  EXPECT_NE(SceneList_FindById(20), nullptr);
  h_.Run(1000);  // the mini-game corner waits 10 s for input, then the end
  EXPECT_TRUE(h_.Ended());
  EXPECT_FALSE(Particles_Running());
  // The story, the patting scene (about six seconds), her line at dusk, the corner's ten seconds.
  EXPECT_LT(h_.Now() - entrance, 46000u) << "the whole scene plays in a few seconds, the corner in ten";
}

// The game makes its cursor, and a click rectangle lies over the girl once she stands in the
// centre: a pointer moved onto her turns into the hand in the pass that delivers the move (the
// rectangle's enter handler runs before the pass ends), and back into the arrow when it leaves
// her; a pointer at rest hides after the game's 90 frames.
TEST_F(SampleScenes, ThePointerTurnsIntoTheHandOverTheGirl) {
  Start();
  ASSERT_TRUE(RunToWait(kWaitClick, 600)) << "she stands in the centre";
  ASSERT_NE(MouseCursor, nullptr);
  EXPECT_EQ(SysSettings.cursorHideFrames, 90);
  CDisplayObject* girl = SceneList_FindById(2);
  ASSERT_NE(girl, nullptr);
  EXPECT_EQ(PlatCursor_Shape(), 0);

  struct STEP {
    int x, y;
    int shape;  // after the pass that delivered the move
  };
  const STEP path[] = {
      {200, 400, 0},  // open field left of her
      {515, 400, 0},  // one pixel short of her rectangle
      {516, 400, 2},  // on her hair
      {640, 300, 2},  // across her
      {763, 679, 2},
      {764, 679, 0},  // one pixel past her right edge
      {900, 100, 0},
      {kDressX, kDressY, 2},
  };
  for (const STEP& step : path) {
    SCOPED_TRACE(std::to_string(step.x) + ", " + std::to_string(step.y));
    const int pass = h_.Passes() + 1;
    h_.At(pass, [step] { PlatHeadless_MouseMove(step.x, step.y); });
    h_.Run(1);
    EXPECT_EQ(PlatCursor_Shape(), step.shape);
    EXPECT_EQ(h_.WaitState(), kWaitClick) << "the handlers return to the click wait";
  }

  // At rest the pointer hides after 90 drawn frames, and shows again when it moves.
  EXPECT_TRUE(MouseCursor->SystemCursorShown());
  h_.Run(95);
  EXPECT_FALSE(MouseCursor->SystemCursorShown());
  h_.At(h_.Passes() + 1, [] { PlatHeadless_MouseMove(100, 100); });
  h_.Run(2);
  EXPECT_TRUE(MouseCursor->SystemCursorShown());
  EXPECT_EQ(PlatCursor_Shape(), 0);

  // Before the fade to black the rectangle goes and the arrow is set again.
  h_.At(h_.Passes() + 1, [] { PlatHeadless_MouseMove(kDressX, kDressY); });
  h_.Run(1);
  EXPECT_EQ(PlatCursor_Shape(), 2);
  h_.Run(2800);  // the story's lines (five of them, with the backlog's), the patting scene, her line at dusk, the corner, the end
  EXPECT_TRUE(h_.Ended());
  EXPECT_EQ(PlatCursor_Shape(), 0);
}

// The butterfly: its definition shows the first cell of its sheet, and its ANM file (written by
// the build into the archive), loaded and started by the script, flaps the wings by moving the
// shown rectangle while it flies round a circle of radius 160 over the field.
TEST_F(SampleScenes, TheButterflyFlapsAlongItsLoopOverTheField) {
  Start();
  ASSERT_TRUE(RunToWait(kWaitClick, 600));
  CDisplayObject* fly = SceneList_FindById(4);
  ASSERT_NE(fly, nullptr);
  EXPECT_TRUE(CDisplayObject::HasAnm(fly));
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(fly));
  const float cx = 1060.0f - 160.0f, cy = 200.0f;
  std::vector<int32_t> cells;
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < 100; ++i) {
    h_.Run(1);
    EXPECT_NEAR(std::hypot(fly->cur.x - cx, fly->cur.y - cy), 160.0f, 0.5f);
    EXPECT_TRUE(fly->cur.srcX == 0 || fly->cur.srcX == 64) << fly->cur.srcX;
    if (cells.empty() || cells.back() != fly->cur.srcX) cells.push_back(fly->cur.srcX);
    minX = std::min(minX, fly->cur.x);
    maxX = std::max(maxX, fly->cur.x);
  }
  EXPECT_GE(cells.size(), 10u) << "the wings beat every 8 frames";
  EXPECT_GT(maxX - minX, 100.0f) << "it travels along the circle";
  Capture();
  const int bx = static_cast<int>(fly->cur.x), by = static_cast<int>(fly->cur.y);
  bool orange = false;
  for (int y = by - 48; y < by + 48 && !orange; ++y)
    for (int x = bx - 64; x < bx + 64 && !orange; ++x)
      if (x >= 0 && y >= 0 && x < 1280 && y < 720) orange = Near(x, y, {246, 150, 40});
  EXPECT_TRUE(orange) << "its wings show near (" << bx << ", " << by << ")";
}

// At dusk the field trembles once: every object shakes with a one-shot sway that dies out,
// the script waits for it, and everything comes to rest where it was.
TEST_F(SampleScenes, TheFieldTremblesOnceAtDusk) {
  Start();
  ASSERT_TRUE(RunToWait(kWaitMotionThenUnlink, 2000));
  int32_t cursor = 0;
  CDisplayObject* dusk = nullptr;  // the live background the dusk wipe brought
  while (CDisplayObject* o = SceneList_FindByLayer(1, &cursor))
    if (!(o->cur.stateFlags & DSTATE_DELETED)) dusk = o;
  CDisplayObject* girl = SceneList_FindById(2);
  ASSERT_TRUE(dusk && girl);
  ASSERT_NE(ScriptMotions, nullptr);
  const float girlX = girl->cur.x, girlY = girl->cur.y, duskY = dusk->cur.y;
  const uint32_t start = h_.Now();
  float most = 0;
  ASSERT_TRUE(h_.RunUntil(
      [&] {
        most = std::max(most, std::fabs(dusk->cur.y - duskY));
        return h_.WaitState() != kWaitMotionThenUnlink;
      },
      100));
  EXPECT_GE(h_.Now() - start, 600u);
  EXPECT_GT(most, 2.0f) << "the field moved";
  EXPECT_FLOAT_EQ(dusk->cur.y, duskY);
  EXPECT_FLOAT_EQ(girl->cur.x, girlX);
  EXPECT_FLOAT_EQ(girl->cur.y, girlY);
}

// The game opens on a title card: the graphics worker drew the title into an image buffer made
// from the card's pixels, and the buffer was written back into the card.
TEST_F(SampleScenes, TheGameOpensOnATitleCardWhoseTextTheWorkerThreadDrew) {
  Start();
  ASSERT_TRUE(RunToWait(kWaitTimed, 50));
  CDisplayObject* card = SceneList_FindById(10);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->layer, 30);
  h_.Run(1);
  Capture();
  // The title's light ink shows on the card, whose dark blue stays around it.
  EXPECT_TRUE(Near(330, 310, {24, 32, 64})) << "the card";
  int ink = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) ink += Near(x, y, {255, 232, 176}) ? 1 : 0;
  EXPECT_GT(ink, 200) << "the title's pixels";
  ASSERT_TRUE(RunToWait(kWaitMotion, 200));
  EXPECT_EQ(SceneList_FindById(10), nullptr) << "the card goes before the field shows";
}
