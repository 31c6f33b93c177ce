// Graphics start and stop: the device refusal box, the spiral table, everything inert while
// stopped, and shutdown leaving nothing behind.
#include <set>
#include <utility>

#include "platform/msgbox.h"
#include "platform/platform.h"
#include "scene_fixture.h"

namespace {

using SceneLifecycle = SceneTest;

// Graphics not started: only the folder and the window.
class SceneStopped : public GraphicsFolder {
 protected:
  // The window exists but graphics are not started, so a test either calls Gfx_Startup itself or
  // checks the stopped state.
  void SetUp() override {
    GraphicsFolder::SetUp();
    PlatHeadless_ResetWindow();
    PlatHeadless_ClearBoxes();
    GfxDevice_BindSettings(GFXSETTINGS{});
    PLATWINDOWDESC d;
    d.titleSjis = "scene";
    d.wndProc = [](uint32_t m, uintptr_t w, intptr_t l) { return PlatWindow_DefProc(m, w, l); };
    ASSERT_TRUE(PlatWindow_Create(d));
  }
  void TearDown() override {
    // Runs also after a test that never started graphics or has already stopped them. The empty
    // hooks that follow keep a forced failure from reaching the next test's start-up.
    Gfx_Shutdown();
    GfxDevice_TestHook_SetStartup({});
    PlatWindow_Destroy();
    PlatHeadless_ResetWindow();
    GraphicsFolder::TearDown();
  }
};

TEST_F(SceneStopped, ADeviceThatCannotShowTheGameIsReportedAndRefused) {
  GFXSTARTUPHOOKS hooks;
  // Flips the top bit of red in the 256 pixels of the ReadBack check alone, so 0xFF000000 would
  // come back as 0xFF800000; pixels of other checks pass unchanged.
  hooks.readBack = [](GfxStartupCheck check, uint32_t* pixels) {
    if (check == GfxStartupCheck::ReadBack) {
      for (int i = 0; i < 256; ++i) pixels[i] ^= 0x00800000u;
    }
  };
  GfxDevice_TestHook_SetStartup(hooks);
  EXPECT_EQ(Gfx_Startup("Game Title", kRendererDirect3D), 0);
  EXPECT_FALSE(GfxReady);
  ASSERT_EQ(PlatHeadless_Boxes().size(), 1u);
  const PLATBOXRECORD& box = PlatHeadless_Boxes()[0];
  EXPECT_EQ(box.captionSjis, "Game Title");
  // The low four bits of the type hold the button set; the mask drops icon and other flags.
  EXPECT_EQ(box.type & 0xF, PLAT_MB_OK);
  const std::string& t = box.textSjis;
  EXPECT_EQ(t.substr(0, 4), "\x82\xB2\x8E\x67");
  EXPECT_NE(t.find("\x81\x42\x0A\x0D\x83\x72"), std::string::npos) << "line feed, then carriage return";
  EXPECT_NE(t.find("DirectX "), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 2), "\x81\x42");
}

TEST_F(SceneStopped, NothingHappensWhileGraphicsAreStopped) {
  EXPECT_EQ(CDisplayObject::CreateColour(0x10000000u, 4, 4, 0), nullptr);
  EXPECT_EQ(CDisplayObject::CreateSpecial(SHAPE_WRAPPER, nullptr), nullptr);
  EXPECT_EQ(SceneList_CreateColourObject(0x10000000u, 0, 5, 0), 0u);
  EXPECT_EQ(SceneList_FindById(1), nullptr);
  EXPECT_EQ(SceneList_Serialise(nullptr, 39), 0u);
  const uint8_t block[4] = {0, 0, 0, 0};
  EXPECT_EQ(SceneList_RestoreFromSave(block, 4), 0);
  EXPECT_EQ(Renderer_Restore(1), 1) << "nothing to restore counts as usable";
  EXPECT_EQ(Renderer_TestDevice(), 0);
  EXPECT_EQ(Renderer_DrawLayerRange(0, 100), 0);
  uint32_t px[4];
  EXPECT_EQ(Renderer_CaptureScene(px, 2, 2, 8), 0);
  Gfx_Frame(3);
  Gfx_Redraw();
  SceneList_DeleteAll();
  EXPECT_FALSE(GfxReady);
}

TEST_F(SceneStopped, StartingTwiceRestartsAndStoppingFreesEverything) {
  ASSERT_EQ(Gfx_Startup("scene", kRendererDirect3D), 1);
  // An automatic id is bit 31, the layer from bit 20 up and a running count: layer 5 with count 0
  // gives 0x80500000. Getting the same id after the second start shows that the count was reset.
  EXPECT_EQ(SceneList_CreateColourObject(0x10000000u, 0, 5, 0), 0x80500000u);
  // No shutdown comes between the two starts, so the start itself has to drop the object listed
  // above.
  ASSERT_EQ(Gfx_Startup("scene", kRendererDirect3D | kRendererFullScreen), 1);
  EXPECT_EQ(RendererMode, kRendererDirect3D | kRendererFullScreen);
  EXPECT_EQ(SceneList.count, 0);
  EXPECT_EQ(SceneList_CreateColourObject(0x10000000u, 0, 5, 0), 0x80500000u) << "ids start again";

  std::vector<uint32_t> px(64 * 64, 0xFF00FF00u);
  ASSERT_NE(SceneList_CreateObjectFromPixels(px.data(), 64, 64, 3, 0), 0u);
  ASSERT_NE(SceneList_CreateColourFilter(0x60508, 20, 0), 0u);
  Gfx_Frame(1);
  // The frame before this put the objects in the snapshot, so emptying the list does not free them
  // yet: their cache entries stay in use until a later frame or, as here, the shutdown.
  SceneList_DeleteAll();  // unlisted objects pending when graphics stop
  EXPECT_GT(GraphicCache_EntriesInUse(), 0);
  Gfx_Shutdown();
  EXPECT_FALSE(GfxReady);
  EXPECT_EQ(SpiralCellTable, nullptr);
  EXPECT_EQ(SceneList.count, 0);
  EXPECT_EQ(SnapshotSceneList.count, 0);
  EXPECT_EQ(GraphicCache_EntriesInUse(), 0);
  EXPECT_EQ(GfxDevice.device, nullptr);
}

// The table holds x, y pairs. The grid has 20 columns (0 to 1216) and 13 rows (-56 to 712) of 64
// pixels, so 260 different cells inside these bounds are the whole grid.
TEST_F(SceneLifecycle, TheSpiralCoversTheGridFromTheOutsideIn) {
  ASSERT_NE(SpiralCellTable, nullptr);
  std::set<std::pair<int32_t, int32_t>> cells;
  for (int i = 0; i < kSpiralCells; ++i) {
    const int32_t x = SpiralCellTable[2 * i], y = SpiralCellTable[2 * i + 1];
    EXPECT_EQ(x % 64, 0);
    // Rows start at -56, so 56 is added before the test for a multiple of 64.
    EXPECT_EQ((y + 56) % 64, 0);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 1216);
    EXPECT_GE(y, -56);
    EXPECT_LE(y, 712);
    cells.insert({x, y});
  }
  EXPECT_EQ(cells.size(), 260u) << "every cell once";
  EXPECT_EQ(SpiralCellTable[0], 0);
  EXPECT_EQ(SpiralCellTable[1], -56);
  EXPECT_EQ(SpiralCellTable[2 * 19], 1216) << "the top row first";
  EXPECT_EQ(SpiralCellTable[2 * 20 + 1], 8) << "then down the right edge";
  // The spiral ends in the middle row: (328 + 56) / 64 is row 6 of 0 to 12. Six rings leave
  // columns 6 to 13 of that row, and column 13 is at x = 832.
  EXPECT_EQ(SpiralCellTable[2 * 259], 832);
  EXPECT_EQ(SpiralCellTable[2 * 259 + 1], 328);
}

TEST_F(SceneLifecycle, StartUpLeavesAnEmptySceneAndDefaults) {
  EXPECT_TRUE(GfxReady);
  EXPECT_EQ(RendererMode, kRendererDirect3D);
  EXPECT_EQ(Projection_GetDepth(), 10000.0f);
  EXPECT_FALSE(SaveBlock_IsActive());
  // A running device gives 0 here just as stopped graphics do, so this result cannot tell the two
  // states apart.
  EXPECT_EQ(Renderer_TestDevice(), 0);
  EXPECT_EQ(Renderer_Restore(0), 1);
}

TEST_F(SceneLifecycle, LayerRangeDrawsAndCapturesReadTheBackBuffer) {
  // Neither this colour nor the 0xDEADBEEF filling may survive: black in px[0] shows both that the
  // draw cleared the target and that the capture wrote to the buffer. The pitch of 16 is 4 pixels
  // of 4 bytes.
  GfxDevice.device->Clear(GPU_CLEAR_TARGET, 0xFF123456u, 1.0f, 0);
  EXPECT_EQ(Renderer_DrawLayerRange(0, 40), 1);
  std::vector<uint32_t> px(4 * 3, 0xDEADBEEFu);
  EXPECT_EQ(Renderer_CaptureScene(px.data(), 4, 3, 16), 1);
  EXPECT_EQ(px[0], 0xFF000000u) << "the draw cleared the target to black";
}

}  // namespace
