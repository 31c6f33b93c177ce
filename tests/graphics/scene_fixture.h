// Graphics started for real on the headless platform (software device, empty game folder), for
// the display-object and scene-list tests; stopped again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gcache_fixture.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_cache.h"
#include "graphics/scene_list.h"
#include "platform/window.h"

class SceneTest : public GraphicsFolder {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // One frame pass as the frame loop runs it (draw, sweep, snapshot).
  static void Frame() { Gfx_Frame(1); }

  // An unshared image object of w x h pixels of one colour (not inserted).
  static CDisplayObject* Pixels(int32_t w, int32_t h, int32_t layer = 5, uint32_t argb = 0xFF336699u);
  // A listed colour object; its id.
  static uint32_t Colour(int32_t layer, uint32_t id = 0);
  // The layers of the listed objects, in list order.
  static std::vector<int32_t> Layers();
};

// A parent with children for propagation tests: the tree is destroyed with the parent.
CDisplayObject* TMakeChild(CDisplayObject* parent, uint32_t attach);
