// Graphics started on the headless platform for the renderer's tests, with helpers to build
// listed objects from test pixels, draw frames and read the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/renderer.h"
#include "graphics/scene_list.h"
#include "scene_fixture.h"
#include "support/png_io.h"

// One step of the frame draw as the trace hook reported it.
struct TRENDERSTEP {
  RenderEvent event;
  int32_t arg;
  bool operator==(const TRENDERSTEP&) const = default;
};

class RenderTest : public SceneTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // A listed image of the pixels (0xAARRGGBB) at (x, y) on the layer.
  static CDisplayObject* Image(const std::vector<uint32_t>& pixels, int32_t w, int32_t h, int32_t layer, float x,
                               float y);
  // A listed image of one colour.
  static CDisplayObject* Solid(int32_t w, int32_t h, uint32_t argb, int32_t layer, float x, float y);
  // A listed quad of w x h in one colour (no half-pixel shift).
  static CDisplayObject* Quad(int32_t w, int32_t h, uint32_t argb, int32_t layer, float x, float y);

  // One live frame without per-frame updates, screen-mapped as on screen.
  static void DrawLive() { D3DRender_DrawFrame(false, true, true); }
  // The back buffer (0xFFRRGGBB, rows of 1280) and parts of it.
  static std::vector<uint32_t> Screen();
  static uint32_t Pixel(const std::vector<uint32_t>& screen, int32_t x, int32_t y) {
    return screen[static_cast<size_t>(y) * GFX_GAME_WIDTH + x];
  }
  static RGBAIMAGE Crop(const std::vector<uint32_t>& screen, int32_t x, int32_t y, int32_t w, int32_t h);

  // Records every step of the frame draw from now on.
  std::vector<TRENDERSTEP>& Trace();

 private:
  std::vector<TRENDERSTEP> trace_;
};

// w x h pixels in cells of `cell` pixels alternating between a and b.
std::vector<uint32_t> TChecker(int32_t w, int32_t h, int32_t cell, uint32_t a, uint32_t b);
// w x h opaque pixels whose red rises with x and green with y, with blue marking the
// top-left cell of 4 x 4 pixels: orientation shows at a glance.
std::vector<uint32_t> TGradient(int32_t w, int32_t h);
// An untextured quad straight to the device, for markers drawn by a trace hook.
void TDrawMarker(float x, float y, float w, float h, uint32_t argb);
