/*
 * Brings up the headless window, the graphics and the mini-game board for a test and takes them
 * down again. StartGraphics stops a running session first, so a test may call it repeatedly with
 * other display modes. StopGraphics does nothing unless a start succeeded, which lets TearDown
 * call it in any case. The image helpers go through the board and the graphic cache, so they need
 * graphics running.
 */
#include "board_fixture.h"

#include <filesystem>

#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfxdev_fixture.h"
#include "graphics/graphic_cache.h"
#include "graphics/graphic_def.h"
#include "graphics/image.h"
#include "minigame/minigame.h"

void BoardTest::SetUp() {
  GameFolder::SetUp();
  std::filesystem::create_directories(root_ / "graph");
  // The engine makes the mini-game manager at start-up, before any board is used (making it
  // resets the board).
  MiniGame_Init();
  MgBoard_Reset();
}

void BoardTest::TearDown() {
  StopGraphics();
  GraphicDefs_Free();
  GameFolder::TearDown();
}

void BoardTest::StartGraphics(bool fullScreen, int32_t type, int32_t deskW, int32_t deskH) {
  StopGraphics();
  PlatHeadless_ResetWindow();
  PlatHeadless_SetDesktop(deskW, deskH, {{deskW, deskH}});
  TGFXSETTINGS::fullScreen = fullScreen;
  TGFXSETTINGS::type = type;
  TBindSettings();
  PLATWINDOWDESC d;
  d.titleSjis = "board";
  d.wndProc = TDefProc;
  ASSERT_TRUE(PlatWindow_Create(d));
  ASSERT_EQ(Gfx_Startup("board", kRendererDirect3D | (fullScreen ? kRendererFullScreen : 0u)), 1);
  // Set last: a failed assertion above returns early, and StopGraphics then has nothing to undo.
  started_ = true;
}

void BoardTest::StopGraphics() {
  if (!started_) return;
  // Every slot, glyph and the overlay go while the objects can still be destroyed.
  for (int32_t s = 0; s < kBoardSlots; ++s) {
    // A slot is freed only for its owner, so the object's own id is passed.
    if (CDisplayObject* o = MgBoard_Object(s)) MgBoard_FreeSlot(o->id, s);
    if (CDisplayObject* o = MgBoard_PreloadObject(s)) MgBoard_PreloadFree(o->id, s);
  }
  // Taking a picture hands its cache entry to the caller, who has to release it.
  for (int32_t i = 0; i < kBoardPictures; ++i)
    if (GRAPHICCACHEENTRY* e = MgBoard_TakePicture(i)) GraphicCache_Release(e);
  MgBoard_FreeGlyph(-1);
  MgBoard_Reset();
  Gfx_Shutdown();
  PlatWindow_Destroy();
  PlatHeadless_ResetWindow();
  TGFXSETTINGS::fullScreen = false;
  TGFXSETTINGS::type = 1;
  started_ = false;
}

CDisplayObject* BoardTest::Sprite(uint32_t owner, int32_t slot, int32_t w, int32_t h, const std::vector<uint32_t>& px,
                                  float x, float y) {
  CDisplayObject* o = MgBoard_CreateBlank(owner, slot, w, h);
  // The expectation records the failure but does not return, hence the separate null check.
  EXPECT_NE(o, nullptr);
  if (!o) return nullptr;
  GraphicCache_WritePixels(o->graphic, 0, 0, w, h, px.data(), 0, 0, w * 4);
  MgBoard_UploadSlot(slot);
  MgBoard_SetPos(slot, x, y);
  return o;
}

void BoardTest::WriteImage(const std::string& name, int32_t w, int32_t h, uint32_t argb) {
  const std::vector<uint32_t> px(static_cast<size_t>(w) * h, argb);
  const std::string path = (root_ / "graph" / (name + ".bmp")).string();
  ASSERT_EQ(Image_WriteBmp24(path.c_str(), w, h, px.data()), 1);
}

std::vector<uint32_t> BoardTest::Pixels(int32_t slot) {
  CDisplayObject* o = MgBoard_Object(slot);
  if (!o || !o->graphic) return {};
  int32_t w = 0, h = 0;
  uint32_t* copy = GraphicCache_CopyOutPixels(o->graphic, &w, &h);
  std::vector<uint32_t> out(copy, copy + static_cast<size_t>(w) * h);
  // The pixels are a copy owned by the caller, freed once the vector holds them.
  Image_Free(copy);
  return out;
}

std::vector<uint32_t> BoardTest::BackBuffer() { return TReadBackBuffer(); }
