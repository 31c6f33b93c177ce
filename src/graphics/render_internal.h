// Shared pieces of the renderer's source files (render_*.cpp); not for other modules.
#pragma once

#include <cstdint>

#include "graphics/display_object.h"
#include "graphics/renderer.h"

// How one object draw places its vertices.
struct RENDERPASS {
  bool live = true;      // current state (else the snapshot state)
  bool map = false;      // positions through the screen mapping
  bool rebuild = false;  // dirty geometry is rebuilt first (live scene draws)
  bool scaled = false;   // thumbnail draw: positions times (sx, sy), unmapped
  float sx = 1.0f, sy = 1.0f;
};

// The update flag of the last frame drawn: the raster wave advances only while it is set.
extern bool RenderFrameUpdate;

// Reports a step to the test hook, when one is installed.
void Render_Trace(RenderEvent event, int32_t arg = 0);

// Rebuilds the geometry of a live object whose dirty bits ask for it, by its shape kind.
void Render_RebuildGeometry(CDisplayObject* object);

// Draws one object and its children.
void Render_DrawObjectWith(CDisplayObject* object, const RENDERPASS& pass);

// Render targets bound by render-target objects and not yet handed back by their wrapper are
// handed back when a scene walk ends, so a hidden or missing wrapper never leaves the rest of
// the frame (and every later frame) going into a texture.
void Render_CloseOpenTargets();

// Truncation toward zero that stays defined for any float (NaN gives 0).
inline int32_t Render_Trunc(float v) {
  if (!(v > -2147483520.0f)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}
