// Whole frames of a fixture scene built from image files and definitions through the scene
// calls, as a game builds them: the frame on screen and the save thumbnail.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/gfx_lifecycle.h"
#include "render_fixture.h"
#include "support/golden.h"

namespace {

constexpr uint32_t kThumbGreen = 0xFF20E020u;

uint32_t Red(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }

// A wide sky-to-floor background.
std::vector<uint32_t> Background() {
  std::vector<uint32_t> px(size_t{1280} * 720);
  for (uint32_t y = 0; y < 720; ++y)
    for (uint32_t x = 0; x < 1280; ++x)
      px[size_t{y} * 1280 + x] = 0xFF000000u | ((40 + x / 8) << 16) | ((60 + y / 6) << 8) | (200 - y / 4);
  return px;
}

// A figure: an ellipse with a soft edge (alpha falling off over its outer eighth), shaded by
// height, on transparent pixels.
std::vector<uint32_t> Figure(int32_t w, int32_t h, uint32_t tint) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
  const int64_t rx = w / 2, ry = h / 2;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int64_t dx = x - rx, dy = y - ry;
      // 4096 * (d / r)^2 over the ellipse.
      const int64_t d = (dx * dx * 4096) / (rx * rx) + (dy * dy * 4096) / (ry * ry);
      if (d >= 4096) continue;
      const int64_t alpha = std::min<int64_t>(255, (4096 - d) * 255 / 900);
      const uint32_t shade = static_cast<uint32_t>(255 - y * 120 / h);
      const uint32_t r = ((tint >> 16) & 0xFF) * shade / 255, g = ((tint >> 8) & 0xFF) * shade / 255,
                     b = (tint & 0xFF) * shade / 255;
      px[static_cast<size_t>(y) * w + x] = (static_cast<uint32_t>(alpha) << 24) | (r << 16) | (g << 8) | b;
    }
  return px;
}

class RenderScene : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    StartDataFiles();
    Write("graph/bg.bmp", TestImage_Bmp32(1280, 720, Background()));
    Write("graph/chara.tga", TestImage_Tga32(300, 600, Figure(300, 600, 0xFFF0C0A0u)));
    Write("graph/chara2.tga", TestImage_Tga32(300, 600, Figure(300, 600, 0xFFA0C0F0u)));
    Write("graph/icon.tga", TestImage_Tga32(48, 48, TGradient(48, 48)));
    Write("graph/cloud.tga", TestImage_Tga32(256, 64, Figure(256, 64, 0xFFFFFFFFu)));
    Write("graph/chara_t.bmp", TestImage_Bmp32(40, 60, std::vector<uint32_t>(40 * 60, kThumbGreen)));
    Write("graph/heroine.def", "src = chara.tga\nalpha = 230\nthumb = chara_t.bmp\n");
    Write("graph/rival.def", "src = chara2.tga\nrgbcolor = 0xFFD0D0\n");
    Write("graph/clouds.def", "src = cloud.tga\nchain = 1\nalpha = 200\n");
  }

  static CDisplayObject* Create(const char* name, int32_t layer, float x, float y) {
    CDisplayObject* o = SceneList_FindById(SceneList_CreateObjectAtLayer(name, 3, 0, layer));
    EXPECT_NE(o, nullptr) << name;
    if (o) CDisplayObject::SetPosition(o, x, y, false);
    return o;
  }

  // The scene of a typical moment: background, drifting clouds, three figures, a message
  // window with a turned icon on it.
  void BuildScene() {
    Create("bg", 1, 0.0f, 0.0f);
    Create("clouds", 5, -100.0f, 24.0f);
    CDisplayObject* heroine = Create("heroine", 10, 80.0f, 100.0f);
    CDisplayObject* rival = Create("rival", 11, 490.0f, 120.0f);
    CDisplayObject* third = Create("chara", 12, 900.0f, 90.0f);
    CDisplayObject::SetScale(third, 90.0f, false);
    CDisplayObject::SetAlpha(rival, 180, false);
    // A small mark hanging on the heroine, drawn after her.
    CDisplayObject* mark = CDisplayObject::Create("icon", -1, heroine, ATTACH_POSITION, false, nullptr);
    ASSERT_NE(mark, nullptr);
    CDisplayObject::SetPosition(mark, 250.0f, 120.0f, false);
    ASSERT_TRUE(heroine && rival && third);
    CDisplayObject* window = CDisplayObject::CreateColour(0x10000000u, 1280, 200, 0xB0203048u);
    ASSERT_NE(window, nullptr);
    window->layer = 45;
    ASSERT_NE(SceneList_Insert(window, 0), 0u);
    CDisplayObject::SetPosition(window, 0.0f, 520.0f, false);
    CDisplayObject* icon = Create("icon", 46, 1180.0f, 640.0f);
    CDisplayObject::SetRotation(icon, 30.0f, false);
  }
};

TEST_F(RenderScene, AFixtureSceneDrawsTheGoldenFrame) {
  BuildScene();
  Gfx_Frame(1);
  const std::vector<uint32_t> screen = Screen();
  EXPECT_TRUE(Golden_Match("render/fixture_scene", Crop(screen, 0, 0, 1280, 720)));
  // The heroine shows her own (warm) picture on screen, not the thumbnail one.
  const uint32_t heroine = Pixel(screen, 80 + 150, 100 + 300);
  EXPECT_GT(Red(heroine), Green(heroine));
  EXPECT_GT(Green(heroine), Blue(heroine));
}

TEST_F(RenderScene, TheSaveThumbnailShowsLayersBelowFortyWithThumbnailImages) {
  BuildScene();
  Gfx_Frame(1);
  std::vector<uint32_t> thumb(320 * 180);
  ASSERT_EQ(Renderer_CaptureScene(thumb.data(), 320, 180, 320 * 4), 1);
  const RGBAIMAGE image = Png_FromBgra(reinterpret_cast<const uint8_t*>(thumb.data()), 320, 180, 320 * 4);
  EXPECT_TRUE(Golden_Match("render/thumbnail", image));
  // The heroine's thumbnail image at its own size in the corner, with her alpha (230).
  for (size_t at : {size_t{10 * 320 + 10}, size_t{59 * 320 + 39}}) EXPECT_GT(Green(thumb[at]), 200u) << at;
  EXPECT_LT(Green(thumb[10 * 320 + 40]), 150u);
  // The message window (layer 45) stays out: the floor of the background shows there
  // (blue 200 - 680 / 4 at game point (160, 680)).
  const uint32_t floor = thumb[170 * 320 + 40];
  EXPECT_NEAR(static_cast<int>(Blue(floor)), 30, 2) << std::hex << floor;
}

}  // namespace
