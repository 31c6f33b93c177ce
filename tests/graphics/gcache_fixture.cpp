/*
 * Sets up and takes down the folder, window, device and cache that the graphics tests run on, and
 * builds image files in memory as their input. Setup goes from the folder to the window, the
 * device and then the cache, each needing the one before; teardown runs the other way. The BMP and
 * TGA writers take pixels top-down and store them bottom-up, so a loader has to turn the rows over
 * to match.
 */
#include "gcache_fixture.h"

#include <fstream>

#include "core/base_folder.h"
#include "graphics/graphic_cache.h"
#include "gfxdev_fixture.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "graphics/scene_list.h"
#include "platform/platform.h"
#include "storage/archive.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "storage/save_folder.h"
#include "support/epa_writer.h"

void GraphicsFolder::SetUp() {
  GameFolder::SetUp();
  std::filesystem::create_directories(root_ / "graph");
  SaveFolder = BaseFolder + "save\\";  // the default: an earlier test may have moved it
}

void GraphicsFolder::TearDown() {
  GraphicCache_Shutdown();
  GraphicDefs_Free();
  GameFolder::TearDown();
}

void GraphicsDeviceFolder::SetUp() {
  GraphicsFolder::SetUp();
  PlatHeadless_ResetWindow();
  TBindSettings();
  PLATWINDOWDESC d;
  d.titleSjis = "gcache";
  d.wndProc = TDefProc;
  ASSERT_TRUE(PlatWindow_Create(d));
  ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  ASSERT_TRUE(GraphicCache_Init());
  GfxReady = true;
}

void GraphicsDeviceFolder::TearDown() {
  // Scene objects go while cache and device still exist, and the cache goes before the device its
  // textures came from. GraphicsFolder::TearDown shuts the cache down once more, so that call has
  // to bear repeating.
  SceneList_DestroyAll();
  GfxReady = false;
  GraphicCache_Shutdown();
  GfxDevice_Shutdown();
  PlatHeadless_ResetWindow();
  GraphicsFolder::TearDown();
}

namespace {

// Writes the n low bytes of v, lowest first; b must already reach at + n. Put(b, 10, 54, 4) stores
// 54, 0, 0, 0.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bottom-up rows of 32-bit pixels.
void AppendRows32(std::vector<uint8_t>& b, int32_t w, int32_t h, const std::vector<uint32_t>& px) {
  for (int32_t r = h - 1; r >= 0; --r)
    for (int32_t x = 0; x < w; ++x) {
      const size_t at = b.size();
      b.resize(at + 4);
      Put(b, at, px[static_cast<size_t>(r) * w + x], 4);
    }
}

}  // namespace

std::vector<uint8_t> TestImage_Bmp32(int32_t w, int32_t h, const std::vector<uint32_t>& px) {
  std::vector<uint8_t> b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  // The pixels start after the 14-byte file header and the 40-byte info header: 54.
  Put(b, 10, 54, 4);
  Put(b, 14, 40, 4);
  Put(b, 18, static_cast<uint32_t>(w), 4);
  Put(b, 22, static_cast<uint32_t>(h), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, 32, 2);
  AppendRows32(b, w, h, px);
  return b;
}

std::vector<uint8_t> TestImage_Tga32(int32_t w, int32_t h, const std::vector<uint32_t>& px) {
  std::vector<uint8_t> b(18, 0);
  // Type 2 is uncompressed true colour. The last header byte stays 0, which puts the origin at the
  // bottom left.
  b[2] = 2;
  Put(b, 12, static_cast<uint32_t>(w), 2);
  Put(b, 14, static_cast<uint32_t>(h), 2);
  b[16] = 32;
  AppendRows32(b, w, h, px);
  return b;
}

std::vector<uint8_t> TestImage_Tga8(int32_t w, int32_t h, const std::vector<uint8_t>& values) {
  std::vector<uint8_t> b(18, 0);
  b[2] = 3;
  Put(b, 12, static_cast<uint32_t>(w), 2);
  Put(b, 14, static_cast<uint32_t>(h), 2);
  b[16] = 8;
  for (int32_t r = h - 1; r >= 0; --r) {
    for (int32_t x = 0; x < w; ++x) b.push_back(values[static_cast<size_t>(r) * w + x]);
    for (int32_t pad = w; pad % 4 != 0; ++pad) b.push_back(0);  // rows are kept to 4 bytes
  }
  return b;
}

std::vector<uint8_t> TestImage_Epa32(int32_t w, int32_t h, const std::vector<uint32_t>& px) {
  return EpaWriter_FromBgra(2, w, h, px);
}

// Values are unique while x stays below 4096, since y starts at bit 12. In a 3 x 2 ramp, index 4
// is (1, 1): 0xFF001001.
std::vector<uint32_t> TestImage_Ramp(int32_t w, int32_t h) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = 0xFF000000u | (uint32_t(y) << 12) | uint32_t(x);
  return px;
}
