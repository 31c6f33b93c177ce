// A loader thread fills the preload table and the pictures while the main thread keeps drawing
// the live board, as the dungeon game's loading screen does; the table is then swapped in.
#include <gtest/gtest.h>

#include <atomic>

#include "board_fixture.h"
#include "graphics/graphic_cache.h"
#include "graphics/renderer.h"
#include "platform/thread.h"

namespace {

// Counts the slots Loader has finished. It is stored after a slot's preload calls, and it reaches
// 120 before Loader frees slot 119, so 120 does not mean that the thread is done.
std::atomic<int32_t> g_loaded{0};

uint32_t Loader(void*) {
  const MGSPRITEDEF def{MGSPRITE_POS | MGSPRITE_CELL, "tile.bmp", 0, 4.0f, 8.0f, 0, 0, 16, 16, nullptr};
  for (int32_t s = 0; s < 120; ++s) {
    // The three kinds of fill take turns by s % 3: slot 42 is a sprite, 43 a blank, 44 an image.
    if (s % 3 == 0)
      MgBoard_PreloadSprite(7, def, s);
    else if (s % 3 == 1)
      MgBoard_PreloadBlank(7, s, 8, 8);
    else
      MgBoard_PreloadImage(7, "tile.bmp", s);
    MgBoard_PreloadSetPos(s, static_cast<float>(s), 10.0f);
    MgBoard_PreloadSetAlpha(s, 200);
    if (s < 20) MgBoard_LoadPicture(s, 0, "tile.bmp");
    g_loaded.store(s + 1);
  }
  // Leaves 119 of the 120 filled slots, the count the test expects.
  MgBoard_PreloadFree(7, 119);
  return 0;
}

using BoardThread = BoardTest;

TEST_F(BoardThread, LoaderThreadFillsPreloadTableWhileTheBoardIsDrawn) {
  StartGraphics();
  WriteImage("tile", 16, 16, 0xFF8040C0u);
  ASSERT_TRUE(MgBoard_CreateTarget());
  Solid(1, 0, 40, 40, 0xFFFF0000u, 5.0f, 5.0f);
  g_loaded = 0;
  PLATTHREAD* thread = PlatThread_Start(Loader, nullptr);
  ASSERT_NE(thread, nullptr);
  int32_t frames = 0;
  // The second condition forces at least three drawn frames even when the loader finishes first.
  while (g_loaded.load() < 120 || frames < 3) {
    D3DRender_BeginFrame();
    MgBoard_Draw(0);
    MgBoard_Present();
    D3DRender_EndFrame(false);
    ++frames;
  }
  // The join must come before the count and the swap: until Loader returns, slot 119 may still be
  // filled.
  ASSERT_TRUE(PlatThread_Join(thread, 10000));
  PlatThread_Close(thread);
  int32_t filled = 0;
  for (int32_t s = 0; s < kBoardSlots; ++s) filled += MgBoard_PreloadObject(s) != nullptr;
  EXPECT_EQ(filled, 119);
  MgBoard_SwapPreload();
  EXPECT_FALSE(MgBoard_IsUsed(119));
  EXPECT_EQ(MgBoard_GetAlpha(42), 200);
  for (int32_t i = 0; i < 20; ++i) {
    GRAPHICCACHEENTRY* picture = MgBoard_TakePicture(i);
    ASSERT_NE(picture, nullptr) << i;
    GraphicCache_Release(picture);
  }
  MgBoard_Draw(0);
}

}  // namespace
