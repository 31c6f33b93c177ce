// A temporary game folder for the graphic definition, cache and creation tests: BaseFolder
// points at it, the data-file layer runs as at start-up, and the cache is shut down afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graphic_cache.h"
#include "support/game_folder.h"

class GraphicsFolder : public GameFolder {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// The same folder with the graphic cache started (no device: entries keep their pixels only).
class GraphicCacheFolder : public GraphicsFolder {
 protected:
  void SetUp() override {
    GraphicsFolder::SetUp();
    ASSERT_TRUE(GraphicCache_Init());
  }
  // The entry's whole buffer, border included.
  static std::vector<uint32_t> Buffer(const GRAPHICCACHEENTRY* e) {
    const auto* p = static_cast<const uint32_t*>(e->pixels);
    return std::vector<uint32_t>(p, p + static_cast<size_t>(e->rowLength) * e->rows);
  }
};

// The same folder with a headless window and graphics device, the cache started and the
// graphics marked ready (display objects answer); objects left in the scene are destroyed.
class GraphicsDeviceFolder : public GraphicsFolder {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Image files of test pixels (bytes B, G, R, A; rows top-down).
std::vector<uint8_t> TestImage_Bmp32(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
std::vector<uint8_t> TestImage_Tga32(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
std::vector<uint8_t> TestImage_Epa32(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
// An 8-bit grey TGA (for masks).
std::vector<uint8_t> TestImage_Tga8(int32_t width, int32_t height, const std::vector<uint8_t>& values);
// width x height pixels where each one encodes its position: 0xFF000000 | y << 12 | x.
std::vector<uint32_t> TestImage_Ramp(int32_t width, int32_t height);
