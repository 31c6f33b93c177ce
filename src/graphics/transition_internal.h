// The state of screen transitions, shared by the transition files (transition*.cpp,
// tile_transition.cpp) and read by their tests; not for other modules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/util.h"
#include "graphics/canvas.h"
#include "graphics/gfx_device.h"

struct CDisplayObject;

// Capture tiles: 6 columns x 3 rows whose origins step by 254 pixels. Texel t of a tile holds
// screen pixel origin - 1 + t; texels 1-254 are the tile's own pixels and 0 and 255 its
// neighbours' edge pixels, so bilinear filtering is seamless across tiles.
inline constexpr int32_t kCaptureTileStep = 254;
inline constexpr int32_t kCaptureTileSize = 256;
inline constexpr int32_t kCaptureTileColumns = 6;
inline constexpr int32_t kCaptureTileRows = 3;
inline constexpr int32_t kCaptureTileMax = kCaptureTileColumns * kCaptureTileRows;
inline constexpr float kTexelLow = 1.0f / 256.0f;
inline constexpr float kTexelHigh = 255.0f / 256.0f;

struct CAPTURETILE {
  GpuTexturePtr oldTexture;  // the scene last shown
  GpuTexturePtr newTexture;  // the scene the script built
  int32_t x = 0, y = 0;      // origin on the 1280 x 720 screen
  float corners[4][2] = {};  // top-left, top-right, bottom-left, bottom-right
  GPURECT screenRect = {};   // what the capture copies
  GPURECT textureRect = {};  // where it lands in the textures
};

// The vertex of the two-texture draws (vertex format 0x2C4).
struct BLENDVERTEX {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u0, v0, u1, v1;
};
static_assert(sizeof(BLENDVERTEX) == 40);
inline constexpr int kBlendVertexCount = 1024;

// Kinds of the transition word.
inline constexpr uint32_t kTransCrossFade = 1;
inline constexpr uint32_t kTransRule = 1000;
inline constexpr uint32_t kTransStarLeft = 1001;
inline constexpr uint32_t kTransStarRight = 1002;
inline constexpr uint32_t kTransPlugin = 0x10000;
inline constexpr uint32_t kTransFadeIn = 0x10000000;
inline constexpr uint32_t kTransFadeOut = 0x20000000;

// The eight horizontal bands of the star wipe and their star images.
struct STARBAND {
  int32_t top, bottom;
  int32_t image;  // 1-4: "SYS_STARWIPE01" .. "SYS_STARWIPE04"
};
inline constexpr int kStarBands = 8;
inline constexpr int kStarObjects = 4;

struct TRANSITIONSTATE {
  uint32_t kind = 0;
  int32_t duration = 0;
  int32_t extent = 0;
  uint32_t colour = 0xFFFFFF;
  CDisplayObject* colourObject = nullptr;
  CDisplayObject* starObjects[kStarObjects] = {};
  STARBAND starBands[kStarBands] = {};
  float starX0[kStarBands] = {};
  float starVelocity[kStarBands] = {};
  float trailSolid = 0.0f;  // W1
  float trailFade = 0.0f;   // W2
  float starSpeed = 0.0f;   // pixels per millisecond
  // The rule image of kind 1000 as the one byte of each pixel the wipe reads (the first),
  // ruleWidth x ruleHeight; the graphic-cache entry it came from is released at once.
  uint8_t* ruleImage = nullptr;
  int32_t ruleWidth = 0, ruleHeight = 0;
  // The rule wipe reads its two scenes from ruleScenes (1280 x 720 opaque pixels each, the old
  // one first) and blends tile by tile, in the capture tiles' layout: each tile is blended into
  // workCanvas (one tile, opaque) and drawn through ruleTile. Made by the rule's start, freed
  // by its end; ruleTile is a device texture and goes with a device reset.
  uint32_t* ruleScenes = nullptr;
  static constexpr size_t kRuleScenePixels = size_t{GFX_GAME_WIDTH} * GFX_GAME_HEIGHT;  // one scene
  CANVAS* workCanvas = nullptr;
  GpuTexturePtr ruleTile;
  // The tiles' geometry is laid out at graphics start-up; their textures are made by the
  // first start that captures or draws into a set and released when the transition ends
  // (a set not in use is 4.5 MB). A set stays wanted across a device reset.
  uint32_t tileCount = 0;
  CAPTURETILE tiles[kCaptureTileMax];
  bool oldTilesWanted = false, newTilesWanted = false;
  BLENDVERTEX blendVertices[kBlendVertexCount] = {};
  // The tile transition.
  int32_t firstPattern = 0, secondPattern = 0;
  int32_t wipeTime = 0;
  int64_t totalTime = 0;  // wipeTime + the second wipe's delay
  uint32_t startTime = 0, secondStart = 0;
};
extern TRANSITIONSTATE TransitionState;

// The progress range of a kind (kinds without one keep the previous value: false).
bool Transition_ExtentOf(uint32_t kind, int32_t* extent);

// Makes the missing textures of the capture-tile sets asked for (old: the scene last shown,
// new: the new scene) and marks them wanted; false when one cannot be made.
bool D3DTransition_AcquireTiles(bool oldSet, bool newSet);
// Releases the textures of both sets (the geometry stays); nothing is wanted any more.
void D3DTransition_ReleaseTiles();

// The rule wipe's working set (see TRANSITIONSTATE): made where missing, false when any part
// cannot be made; and freed.
bool D3DTransition_CreateRuleWork();
void D3DTransition_FreeRuleWork();

// ---- drawing from the capture tiles (transition_draw.cpp) ----
// Every tile of one set in place, opaque (the caller set the draw mode).
void D3DTransition_DrawQuads(bool useOld);
// One tile's square from a texture laid out as a capture tile, in place, opaque.
void D3DTransition_DrawTile(const CAPTURETILE& tile, const GpuTexturePtr& texture);
// The part of the new set inside rect, in place.
void D3DTransition_DrawNewRect(const IRECT& rect);
// The part of one set inside rect, drawn with its top-left corner at (dx, dy); alpha is the
// vertex alpha.
void D3DTransition_DrawRectAt(int32_t dx, int32_t dy, const IRECT& rect, bool useOld, uint32_t alpha = 255);
// One textured quad from the scratch vertices: corners (x0, y0)-(x1, y1) in game coordinates
// (mapped here), texture coordinates (u0, v0)-(u1, v1), one ARGB per corner (top-left,
// top-right, bottom-left, bottom-right).
void Transition_DrawQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         const uint32_t colours[4]);
// The same untextured (the caller unbound the stage texture).
void Transition_DrawColourQuad(float x0, float y0, float x1, float y1, const uint32_t colours[4]);
// The frame of the running kind (the body of Transition_Advance).
int32_t D3DTransition_DrawFrame(uint32_t start, uint32_t now);

// White with the alpha a (0-255).
inline uint32_t Transition_White(uint32_t a) { return (a << 24) | 0x00FFFFFFu; }
