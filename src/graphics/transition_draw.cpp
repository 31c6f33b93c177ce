// One frame of each transition kind, drawn from the capture tiles (the scene last shown and the
// new scene), the star objects or the colour object. Every position goes
// through the screen mapping, so full-screen scaling and letterboxing apply.
#include <algorithm>
#include <cmath>

#include "graphics/display_object.h"
#include "graphics/gfx_device_internal.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/mouse_cursor.h"
#include "graphics/pixel.h"
#include "graphics/renderer.h"
#include "graphics/transition_internal.h"
#include "platform/crt.h"

namespace {

TRANSITIONSTATE& T() { return TransitionState; }

constexpr uint32_t kModeTexturedAlpha = 0x30000;   // texture colour, vertex alpha, alpha blend
constexpr uint32_t kModeCrossFade = 0x148011;      // two stages through the cross-fade shader
constexpr uint32_t kModeColour = 0x13010000;       // vertex colour only
constexpr uint32_t kOpaque = 0xFFFFFFFFu;

// Draws straight from ScratchVertices: a strip of n triangles reads the first n + 2 entries, so
// the caller must have filled those, and must have set texture and draw mode beforehand.
void DrawStrip(uint32_t triangles) {
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, triangles, ScratchVertices, sizeof(SCREENVERTEX));
}

// Positions arrive in 1280 x 720 game coordinates and are mapped to the output here, so callers
// must not map them first. Fields not assigned here keep their previous contents.
void SetVertex(int k, float x, float y, float u, float v, uint32_t colour) {
  SCREENVERTEX& s = ScratchVertices[k];
  s.x = GfxDevice_MapX(x);
  s.y = GfxDevice_MapY(y);
  s.u = u;
  s.v = v;
  s.diffuse = colour;
}

// Progress of the frame: p (0-255, limited as unsigned so -1 becomes the limit) and v (the
// kind's extent scaled, limited to the extent).
struct PROGRESS {
  int32_t elapsed;
  uint32_t p;
  int32_t v;
};

// MulDiv rounds to the nearest integer and answers -1 for a zero divisor. With duration 1000,
// elapsed 250 and extent 1312, p is 63.75 rounded to 64 and v is 328. With duration 0, p becomes
// 255, which puts a colour fade straight at its final alpha, while v stays -1 because just its
// upper end is limited.
PROGRESS Progress(int32_t elapsed) {
  PROGRESS r;
  r.elapsed = elapsed;
  r.p = static_cast<uint32_t>(MulDiv(255, elapsed, T().duration));
  if (r.p > 255) r.p = 255;
  r.v = MulDiv(T().extent, elapsed, T().duration);
  if (r.v > T().extent) r.v = T().extent;
  return r;
}

// The part r of one tile (r inside the tile's square) from the texture, with its top-left
// corner moved by (dx, dy); colours per corner.
void DrawTilePart(const CAPTURETILE& tile, const GpuTexturePtr& texture, const IRECT& r, float dx, float dy,
                  const uint32_t colours[4]) {
  if (!texture) return;
  GfxDevice_SetStageTexture(texture);
  // The + 1 skips the tile's border texel: texel 1 holds the pixel at tile.x. For a tile at x = 0,
  // r.left = 100 samples from 101 / 256.
  const float u0 = static_cast<float>(r.left - tile.x + 1) / 256.0f;
  const float u1 = static_cast<float>(r.right - tile.x + 1) / 256.0f;
  const float v0 = static_cast<float>(r.top - tile.y + 1) / 256.0f;
  const float v1 = static_cast<float>(r.bottom - tile.y + 1) / 256.0f;
  // The half pixel shift puts texel centres on pixel centres under Direct3D 9 rules; without it,
  // linear filtering would blur an unmoved picture.
  Transition_DrawQuad(static_cast<float>(r.left) - 0.5f + dx, static_cast<float>(r.top) - 0.5f + dy,
                      static_cast<float>(r.right) - 0.5f + dx, static_cast<float>(r.bottom) - 0.5f + dy, u0, v0,
                      u1, v1, colours);
}

IRECT TileSquare(const CAPTURETILE& t) { return IRECT{t.x, t.y, t.x + kCaptureTileStep, t.y + kCaptureTileStep}; }

void EndFrame() {
  if (MouseCursor) MouseCursor->Update();
  D3DRender_EndFrame(true);
}

// ---- the kinds ----

void CrossFade(const PROGRESS& pr) {
  // Texture coordinates are not written here: D3DTransition_Prepare fills them once through
  // WriteBlendTexCoords, and each frame sets just colour and position.
  GfxDevice_SetDrawMode(kModeCrossFade);
  // The multiplication copies p into all four colour bytes, so p = 128 gives 0x80808080 and the
  // shader can read the blend weight from any channel.
  const uint32_t c = pr.p * 0x01010101u;
  BLENDVERTEX* bv = T().blendVertices;
  for (int i = 0; i < 4; ++i) bv[i].diffuse = c;
  for (uint32_t i = 0; i < T().tileCount; ++i) {
    const CAPTURETILE& t = T().tiles[i];
    // The blend needs both scenes at once, so a tile lacking either texture is left undrawn.
    if (!t.oldTexture || !t.newTexture) continue;
    GfxDevice_SetStageTexture(t.newTexture);
    GfxCall_SetTexture(1, t.oldTexture);
    for (int k = 0; k < 4; ++k) {
      bv[k].x = GfxDevice_MapX(t.corners[k][0]);
      bv[k].y = GfxDevice_MapY(t.corners[k][1]);
    }
    GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, bv, sizeof(BLENDVERTEX));
  }
  // Both stages are unbound here because Transition_DrawFrame-level cleanup covers stage 0 alone;
  // the old scene would otherwise stay bound to stage 1 for later draws.
  GfxDevice_SetStageTexture(nullptr);
  GfxCall_SetTexture(1, nullptr);
}

// Lays the old scene down whole, then uncovers the new one in bands 16 pixels apart, rows for kind
// 2 and columns for kind 3. A band opens at step v and grows by one pixel per step until it meets
// the next band.
void Strips(uint32_t kind, const PROGRESS& pr) {
  GfxDevice_SetDrawMode(kModeTexturedAlpha);
  D3DTransition_DrawQuads(true);
  const bool rows = kind == 2;
  const int32_t size = rows ? GFX_GAME_HEIGHT : GFX_GAME_WIDTH;
  auto strip = [&](int32_t from, int32_t to) {
    to = std::min(to, size);
    if (from >= size || to <= from) return;
    D3DTransition_DrawNewRect(rows ? IRECT{0, from, GFX_GAME_WIDTH, to} : IRECT{from, 0, to, GFX_GAME_HEIGHT});
  };
  const int64_t v = pr.v;
  // k is the thickness of a band, thinnest at the leading edge. At v = 20 the band at 320 is 1
  // pixel thick, the one at 304 is 2, and so on back to the one at 96 with 15.
  for (int32_t k = 1; k <= 15; ++k) {
    const int64_t start = 16 * (v - k + 1);
    // Starts fall as k rises, so the remaining bands lie off screen too. Reaching this also means
    // v < 14, when no band is complete yet and the block after the loop would be empty.
    if (start < 0) return;
    if (start < size) strip(static_cast<int32_t>(start), static_cast<int32_t>(start + k));
  }
  // Everything before the 15-pixel band is fully uncovered and goes out as one rectangle: at v =
  // 20 that is 0 to 96. The extents 61 and 96 are large enough to carry this edge past 720 and
  // 1280.
  const int64_t end = 16 * (v - 14);
  if (end > 0) strip(0, static_cast<int32_t>(std::min<int64_t>(end, size)));
}

// Reveals the new scene in a chessboard of 8 x 8 cells per tile, one colour of the board in the
// first half of the progress and the other in the second. Eight is even, so the pattern continues
// unbroken from tile to tile.
void Checker(uint32_t kind, const PROGRESS& pr) {
  GfxDevice_SetDrawMode(kModeTexturedAlpha);
  D3DTransition_DrawQuads(true);
  const int32_t p = static_cast<int32_t>(pr.p);
  const bool second = p >= 128;
  const int32_t m = second ? p - 128 : p;
  // The leading edge of a cell (a) turns opaque over the first 64 steps and the trailing edge (b)
  // follows over the next 64, which makes a soft wipe inside the cell. At p = 96, a is 255 and b
  // is 128.
  const uint32_t a = static_cast<uint32_t>(m < 64 ? 4 * m : 255);
  const uint32_t b = static_cast<uint32_t>(m < 64 ? 0 : 4 * m - 256);
  uint32_t ramp[4];
  // Corners run top left, top right, bottom left, bottom right: kind 4 therefore wipes each cell
  // from top to bottom, kind 5 from left to right.
  if (kind == 4) {
    ramp[0] = ramp[1] = Transition_White(a);
    ramp[2] = ramp[3] = Transition_White(b);
  } else {
    ramp[0] = ramp[2] = Transition_White(a);
    ramp[1] = ramp[3] = Transition_White(b);
  }
  const uint32_t opaque[4] = {kOpaque, kOpaque, kOpaque, kOpaque};
  auto cells = [&](int cParity, int rParity, const uint32_t colours[4]) {
    for (uint32_t i = 0; i < T().tileCount; ++i) {
      const CAPTURETILE& t = T().tiles[i];
      if (!t.newTexture) continue;
      GfxDevice_SetStageTexture(t.newTexture);
      for (int r = rParity; r < 8; r += 2) {
        for (int c = cParity; c < 8; c += 2) {
          // 31.75 is an eighth of the 254 pixels a tile covers. Texture coordinates start one
          // texel in, past the border, so the last cell ends at 255 / 256.
          const float x0 = t.corners[0][0] + 31.75f * static_cast<float>(c);
          const float y0 = t.corners[0][1] + 31.75f * static_cast<float>(r);
          const float u0 = (1.0f + 31.75f * static_cast<float>(c)) / 256.0f;
          const float v0 = (1.0f + 31.75f * static_cast<float>(r)) / 256.0f;
          Transition_DrawQuad(x0, y0, x0 + 31.75f, y0 + 31.75f, u0, v0, u0 + 31.75f / 256.0f,
                              v0 + 31.75f / 256.0f, colours);
        }
      }
    }
  };
  if (!second) {
    cells(0, 0, ramp);
    cells(1, 1, ramp);
  } else {
    // The finished cells are drawn again at full opacity because the frame was rebuilt from the
    // old scene above.
    cells(0, 0, opaque);
    cells(1, 1, opaque);
    cells(0, 1, ramp);
    cells(1, 0, ramp);
  }
}

// Kind 6 enlarges the old scene and fades it out over the new one; kind 7 shrinks the new scene
// into place while fading it in over the old one.
void Zoom(uint32_t kind, const PROGRESS& pr) {
  GfxDevice_SetDrawMode(kModeTexturedAlpha);
  const float p = static_cast<float>(pr.p);
  const bool out = kind == 6;
  D3DTransition_DrawQuads(!out);
  // The scale runs between 1.0 and 3.55: kind 6 goes from 1.0 at p = 0 to 3.55 at p = 255, and
  // kind 7 runs the same range backwards, so it finishes at natural size.
  const float f = out ? 1.0f + p / 100.0f : (355.0f - p) / 100.0f;
  const uint32_t alpha = out ? 255 - pr.p : pr.p;
  const uint32_t colours[4] = {Transition_White(alpha), Transition_White(alpha), Transition_White(alpha),
                               Transition_White(alpha)};
  for (uint32_t i = 0; i < T().tileCount; ++i) {
    const CAPTURETILE& t = T().tiles[i];
    const GpuTexturePtr& texture = out ? t.oldTexture : t.newTexture;
    if (!texture) continue;
    GfxDevice_SetStageTexture(texture);
    // All tiles scale about the screen centre (640, 360), not about their own centres, so the
    // picture grows as one piece.
    auto place = [f](float c, float centre) { return centre + f * (c - centre) - 0.5f; };
    Transition_DrawQuad(place(t.corners[0][0], 640.0f), place(t.corners[0][1], 360.0f),
                        place(t.corners[3][0], 640.0f), place(t.corners[3][1], 360.0f), kTexelLow, kTexelLow,
                        kTexelHigh, kTexelHigh, colours);
  }
}

// Moves a 32-pixel alpha ramp over the old scene with the opaque new scene behind it. Kinds 8 and
// 9 go right and left, 10 and 11 down and up. The extents 1312 and 752 are the screen size plus
// 32, so the ramp has left the screen at the end.
void SoftWipe(uint32_t kind, const PROGRESS& pr) {
  GfxDevice_SetDrawMode(kModeTexturedAlpha);
  D3DTransition_DrawQuads(true);
  const bool across = kind == 8 || kind == 9;
  const bool forward = kind == 8 || kind == 10;
  const int32_t size = across ? GFX_GAME_WIDTH : GFX_GAME_HEIGHT;
  const int64_t v = pr.v;
  // Opaque span and ramp span along the axis; the ramp's alpha at a position.
  int64_t opaqueFrom, opaqueTo, rampFrom, rampTo;
  if (forward) {
    // At v = 100 the new scene is opaque from 0 to 68 and fades out from 68 to 100.
    opaqueFrom = 0, opaqueTo = v - 32, rampFrom = v - 32, rampTo = v;
  } else {
    // Mirror case: at v = 100 across 1280 pixels the ramp covers 1180 to 1212 and the opaque part
    // 1212 to 1280.
    opaqueFrom = size - v + 32, opaqueTo = size, rampFrom = size - v, rampTo = size - v + 32;
  }
  auto alphaAt = [&](int64_t pos) -> uint32_t {
    const int64_t d = forward ? v - pos : pos - (size - v);
    // Alpha follows the distance from the ramp's clear end: 16 pixels give 128, 32 or more give
    // 255. Limiting the distance first keeps the narrowing to 32 bits and the product small.
    const int32_t a = MulDiv(255, static_cast<int32_t>(std::clamp<int64_t>(d, -64, 64)), 32);
    return static_cast<uint32_t>(std::clamp(a, 0, 255));
  };
  auto span = [&](int64_t from, int64_t to, bool ramp) {
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, size);
    if (to <= from) return;
    for (uint32_t i = 0; i < T().tileCount; ++i) {
      const CAPTURETILE& t = T().tiles[i];
      const int32_t lo = across ? t.x : t.y;
      // The span is cut at tile edges because each tile has its own texture. Alpha is then taken
      // at the cut positions, so both sides of a tile boundary get the same value and the ramp
      // shows no step.
      const int64_t a = std::max<int64_t>(from, lo), b = std::min<int64_t>(to, lo + kCaptureTileStep);
      if (b <= a) continue;
      IRECT r = TileSquare(t);
      if (across)
        r.left = static_cast<int32_t>(a), r.right = static_cast<int32_t>(b);
      else
        r.top = static_cast<int32_t>(a), r.bottom = static_cast<int32_t>(b);
      r.right = std::min(r.right, GFX_GAME_WIDTH);
      r.bottom = std::min(r.bottom, GFX_GAME_HEIGHT);
      const uint32_t ca = ramp ? Transition_White(alphaAt(a)) : kOpaque;
      const uint32_t cb = ramp ? Transition_White(alphaAt(b)) : kOpaque;
      // Across, the left corners take the start alpha and the right ones the end alpha; along y,
      // the top corners take the start and the bottom ones the end.
      const uint32_t colours[4] = {ca, across ? cb : ca, across ? ca : cb, cb};
      DrawTilePart(t, t.newTexture, r, 0.0f, 0.0f, colours);
    }
  };
  span(opaqueFrom, opaqueTo, false);
  span(rampFrom, rampTo, true);
}

void Spiral(uint32_t kind, const PROGRESS& pr) {
  GfxDevice_SetDrawMode(kModeTexturedAlpha);
  D3DTransition_DrawQuads(true);
  // Without the cell table the frame remains the old scene drawn above.
  if (!SpiralCellTable) return;
  const int32_t n = std::clamp(pr.v, 0, kSpiralCells);
  // Redraws all cells uncovered so far, since the old scene has just covered them. Kind 12 takes
  // the table in order, kind 13 from its end; table entries are x, y pairs of a cell's top-left
  // corner.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t cell = kind == 12 ? i : kSpiralCells - 1 - i;
    const int32_t x = SpiralCellTable[2 * cell], y = SpiralCellTable[2 * cell + 1];
    D3DTransition_DrawNewRect(IRECT{x, y, x + 64, y + 64});
  }
}

// The new scene pushes the old one out: down, up, right or left for kinds 20 to 23, repeated for
// 24 to 27. The two rectangles together fill the screen, so no backdrop is drawn. For kind 20 at d
// = 180, old rows 0-540 appear at 180 and new rows 540-720 at 0.
void Slide(uint32_t kind, const PROGRESS& pr) {
  GfxDevice_SetDrawMode(kModeTexturedAlpha);
  const int32_t d = pr.v;
  constexpr int32_t W = GFX_GAME_WIDTH, H = GFX_GAME_HEIGHT;
  switch ((kind - 20) % 4) {
    case 0:
      D3DTransition_DrawRectAt(0, d, IRECT{0, 0, W, H - d}, true);
      D3DTransition_DrawRectAt(0, 0, IRECT{0, H - d, W, H}, false);
      break;
    case 1:
      D3DTransition_DrawRectAt(0, 0, IRECT{0, d, W, H}, true);
      D3DTransition_DrawRectAt(0, H - d, IRECT{0, 0, W, d}, false);
      break;
    case 2:
      D3DTransition_DrawRectAt(d, 0, IRECT{0, 0, W - d, H}, true);
      D3DTransition_DrawRectAt(0, 0, IRECT{W - d, 0, W, H}, false);
      break;
    default:
      D3DTransition_DrawRectAt(0, 0, IRECT{d, 0, W, H}, true);
      D3DTransition_DrawRectAt(W - d, 0, IRECT{0, 0, d, H}, false);
      break;
  }
  // Kinds 24 to 27 also lay the unmoved old scene over the slide, fading out as p grows; at p =
  // 255 it would be fully clear, so it is skipped.
  if (kind >= 24 && pr.p < 255) D3DTransition_DrawRectAt(0, 0, IRECT{0, 0, W, H}, true, 255 - pr.p);
}

void Wave(const PROGRESS& pr) {
  GfxDevice_SetDrawMode(kModeTexturedAlpha);
  const int32_t elapsed = pr.elapsed, d = T().duration;
  const int32_t m = elapsed / 33;
  // The old scene's sway grows from 0 to 200 pixels while the new scene's shrinks from 200 to 0,
  // so the new scene ends straight.
  const float ampOld = static_cast<float>(elapsed) * 200.0f / static_cast<float>(d);
  const float ampNew = static_cast<float>(d - elapsed) * 200.0f / static_cast<float>(d);
  // Alphas change in the second half alone. With duration 1000, elapsed 250 leaves q at 0 and the
  // old scene opaque; elapsed 750 gives q = 128, old alpha 127 and new alpha 128.
  const int32_t q = std::max(MulDiv(510, elapsed, d) - 255, 0);
  const uint32_t oldAlpha = static_cast<uint32_t>(std::clamp(255 - q, 0, 255));
  const uint32_t newAlpha = static_cast<uint32_t>(std::clamp(q, 0, 255));
  auto pass = [&](bool old) {
    const uint32_t colour = Transition_White(old ? oldAlpha : newAlpha);
    for (uint32_t i = 0; i < T().tileCount; ++i) {
      const CAPTURETILE& t = T().tiles[i];
      const GpuTexturePtr& texture = old ? t.oldTexture : t.newTexture;
      if (!texture) continue;
      GfxDevice_SetStageTexture(texture);
      // The phase includes the tile's y and advances 0.1 per row, so the wave runs on smoothly
      // into the tile below. The new scene uses the opposite direction and sign.
      float angle = static_cast<float>(old ? m + t.y : m - t.y) * 0.1f;
      for (int j = 0; j <= 254; ++j) {
        const float shift = old ? ampOld * std::sin(angle) : -ampNew * std::sin(angle);
        const float x = static_cast<float>(t.x) - 0.5f + shift;
        const float y = static_cast<float>(t.y) - 0.5f + static_cast<float>(j);
        const float v = static_cast<float>(1 + j) / 256.0f;
        SetVertex(2 * j, x, y, kTexelLow, v, colour);
        SetVertex(2 * j + 1, x + 254.0f, y, kTexelHigh, v, colour);
        angle += old ? 0.1f : -0.1f;
      }
      // 255 rows of two vertices make 510 vertices, hence 508 triangles; ScratchVertices must hold
      // at least that many.
      DrawStrip(508);
    }
  };
  pass(true);
  pass(false);
}

// The blend goes tile by tile, from the two captured scenes into one work tile laid out as a
// capture tile (texel t holds screen pixel origin - 1 + t), so the wipe draws it as the tile.
// Each tile takes the rule at its own screen pixels; rows and columns past the rule image take
// its nearest edge pixel.
void Rule(const PROGRESS& pr) {
  constexpr int32_t kTileBytes = kCaptureTileSize * 4;
  constexpr int32_t kSceneBytes = GFX_GAME_WIDTH * 4;
  GfxDevice_SetDrawMode(kModeTexturedAlpha);
  if (!T().workCanvas || !T().ruleTile || !T().ruleScenes || !GfxDevice.device) return;
  uint32_t* work = T().workCanvas->pixels;
  for (uint32_t i = 0; i < T().tileCount; ++i) {
    const CAPTURETILE& t = T().tiles[i];
    const GPURECT& s = t.screenRect;
    const GPURECT& d = t.textureRect;
    const int32_t cols = s.right - s.left, rows = s.bottom - s.top;
    // Blend and upload copy pixel for pixel, so both rectangles must have the same, non-empty
    // size.
    if (rows <= 0 || cols <= 0 || d.right - d.left != cols || d.bottom - d.top != rows) continue;
    const uint8_t* rule = T().ruleImage;
    int32_t ruleWidth = T().ruleWidth, ruleHeight = T().ruleHeight;
    if (rule && ruleWidth > 0 && ruleHeight > 0) {
      // Keeps at least one rule column and row for a tile beyond the image: with a rule 800 wide
      // and s.left = 1000, skipX is 799 and the single last column remains.
      const int32_t skipX = std::min(s.left, ruleWidth - 1), skipY = std::min(s.top, ruleHeight - 1);
      // Row steps use the full stored width; the local ruleWidth is reduced just below and then
      // means the columns left from this start point.
      rule += static_cast<ptrdiff_t>(T().ruleWidth) * skipY + skipX;
      ruleWidth -= skipX;
      ruleHeight -= skipY;
    }
    const size_t at = static_cast<size_t>(s.top) * GFX_GAME_WIDTH + static_cast<size_t>(s.left);
    uint32_t* out = work + static_cast<size_t>(d.top) * kCaptureTileSize + d.left;
    Pixel_RuleBlendBytes(T().ruleScenes + at, T().ruleScenes + TRANSITIONSTATE::kRuleScenePixels + at, kSceneBytes, rule, ruleWidth,
                         ruleHeight, T().ruleWidth, out, kTileBytes, cols, rows, static_cast<int32_t>(pr.p));
    // One texture serves all tiles in turn, so each tile must be drawn before the next is
    // uploaded. If either upload step fails, that tile is not drawn.
    if (GfxDevice_WriteStaging(out, d.left, d.top, cols, rows, kTileBytes) &&
        GfxDevice_UpdateFromStaging(T().ruleTile))
      D3DTransition_DrawTile(t, T().ruleTile);
  }
}

// Each horizontal band has a star that runs across the screen, with the new scene, a tint and a
// coloured trail behind it. Stars are drawn in a second loop so that no neighbouring band paints
// over them.
void StarWipe(const PROGRESS& pr) {
  const int32_t elapsed = pr.elapsed, d = T().duration;
  // The tint stays at full strength for roughly the first ninth of the duration, since values
  // above 255 are limited, then falls evenly: halfway through it is 144.
  const int32_t e = std::clamp(288 - MulDiv(288, elapsed, d), 0, 255);
  const uint32_t rgb = T().colour & 0xFFFFFFu;
  auto tint = [rgb](uint32_t a) { return (a << 24) | rgb; };
  float xs[kStarBands];
  for (int b = 0; b < kStarBands; ++b) {
    const STARBAND& band = T().starBands[b];
    // X is the front between the scenes. For kind 1002 with duration 1000 the speed is 2.86 pixels
    // per millisecond, so the band starting at 2240 and moving left is at 810 after 500 ms.
    const float X = T().starX0[b] + T().starVelocity[b] * static_cast<float>(elapsed);
    xs[b] = X;
    const bool left = T().starVelocity[b] < 0.0f;
    const int32_t top = std::max(band.top, 0), bottom = std::min(band.bottom, GFX_GAME_HEIGHT);
    // 1. The scene parts.
    GfxDevice_SetDrawMode(kModeTexturedAlpha);
    bool allOld = false;
    auto part = [&](int32_t from, int32_t to, bool old) {
      if (to > from && bottom > top) D3DTransition_DrawRectAt(from, top, IRECT{from, top, to, bottom}, old);
    };
    // The front has not entered the screen yet. Its trail lies further back still, so the band is
    // plain old scene and the colour pass is skipped.
    const bool oldSide = left ? X >= 1280.0f : X <= 0.0f;
    // The front has left, but its trail may still cross the screen, so this case goes on to the
    // colour pass.
    const bool newSide = left ? X <= 0.0f : X >= 1280.0f;
    if (oldSide) {
      part(0, GFX_GAME_WIDTH, true);
      allOld = true;
    } else if (newSide) {
      part(0, GFX_GAME_WIDTH, false);
    } else {
      const int32_t cut = static_cast<int32_t>(X);
      // Ahead of the front is the old scene, behind it the new one: a left-moving front has old on
      // its left, a right-moving one on its right.
      part(0, cut, left);
      part(cut, GFX_GAME_WIDTH, !left);
    }
    if (allOld) continue;
    // 2. Tint, solid trail and fading trail in the transition colour.
    GfxDevice_SetStageTexture(nullptr);
    // Must be set again for each band, because the scene parts at the top of the loop switch back
    // to the textured mode.
    GfxDevice_SetDrawMode(kModeColour);
    const float y0 = static_cast<float>(band.top), y1 = static_cast<float>(band.bottom);
    const float w1 = T().trailSolid, w2 = T().trailFade;
    auto quad = [&](float x0, float x1, uint32_t c0, uint32_t c1) {
      const uint32_t colours[4] = {c0, c1, c0, c1};
      Transition_DrawColourQuad(x0, y0, x1, y1, colours);
    };
    const uint32_t te = tint(static_cast<uint32_t>(e)), solid = tint(255), clear = tint(0);
    if (left) {
      // With duration 1000 the solid trail is 100 pixels and the fading one 200: at X = 600 the
      // tint covers 600-1280, solid colour 600-700, and the fade to clear 700-900. The other
      // branch mirrors this.
      quad(std::max(X, 0.0f), 1280.0f, te, te);
      if (X + w1 > 0.0f && X < 1280.0f) quad(X, X + w1, solid, solid);
      if (X + w1 < 1280.0f) quad(X + w1, X + w1 + w2, solid, clear);
    } else {
      quad(0.0f, std::min(X, 1280.0f), te, te);
      if (X - w1 < 1280.0f && X > 0.0f) quad(X - w1, X, solid, solid);
      if (X - w1 > 0.0f) quad(X - w1 - w2, X - w1, clear, solid);
    }
  }
  for (int b = 0; b < kStarBands; ++b) {
    const STARBAND& band = T().starBands[b];
    // Band images count from 1, and several bands share one star object, which is moved and drawn
    // anew for each of them.
    const int idx = band.image - 1;
    CDisplayObject* star = idx >= 0 && idx < kStarObjects ? T().starObjects[idx] : nullptr;
    if (!star) continue;
    CDisplayObject::SetRotation(star, static_cast<float>(elapsed), false);
    CDisplayObject::PlaceOriginAt(star, xs[b], static_cast<float>(band.top + band.bottom) / 2.0f, false);
    D3DRender_DrawObject(star, true, true);
  }
}

}  // namespace

// Corner order is top left, top right, bottom left, bottom right, as a two-triangle strip needs;
// the colours array follows it. Overwrites the first four ScratchVertices.
void Transition_DrawQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                         const uint32_t colours[4]) {
  SetVertex(0, x0, y0, u0, v0, colours[0]);
  SetVertex(1, x1, y0, u1, v0, colours[1]);
  SetVertex(2, x0, y1, u0, v1, colours[2]);
  SetVertex(3, x1, y1, u1, v1, colours[3]);
  DrawStrip(2);
}

void Transition_DrawColourQuad(float x0, float y0, float x1, float y1, const uint32_t colours[4]) {
  Transition_DrawQuad(x0, y0, x1, y1, 0.0f, 0.0f, 0.0f, 0.0f, colours);
}

// The texture is passed apart from the tile so that the rule wipe can draw its blended work tile
// with the same geometry.
void D3DTransition_DrawTile(const CAPTURETILE& t, const GpuTexturePtr& texture) {
  const uint32_t colours[4] = {kOpaque, kOpaque, kOpaque, kOpaque};
  GfxDevice_SetStageTexture(texture);
  Transition_DrawQuad(t.corners[0][0], t.corners[0][1], t.corners[3][0], t.corners[3][1], kTexelLow, kTexelLow,
                      kTexelHigh, kTexelHigh, colours);
}

void D3DTransition_DrawQuads(bool useOld) {
  for (uint32_t i = 0; i < T().tileCount; ++i) {
    const CAPTURETILE& t = T().tiles[i];
    const GpuTexturePtr& texture = useOld ? t.oldTexture : t.newTexture;
    if (texture) D3DTransition_DrawTile(t, texture);
  }
}

// Moves the part rect of a captured scene so that its top-left corner lands on (dx, dy). Tile
// squares do not overlap, so a translucent draw blends no pixel twice.
void D3DTransition_DrawRectAt(int32_t dx, int32_t dy, const IRECT& rect, bool useOld, uint32_t alpha) {
  const uint32_t c = Transition_White(alpha);
  const uint32_t colours[4] = {c, c, c, c};
  for (uint32_t i = 0; i < T().tileCount; ++i) {
    const CAPTURETILE& t = T().tiles[i];
    IRECT r;
    if (!Util_IntersectRects(TileSquare(t), rect, &r)) continue;
    DrawTilePart(t, useOld ? t.oldTexture : t.newTexture, r, static_cast<float>(dx - rect.left),
                 static_cast<float>(dy - rect.top), colours);
  }
}

void D3DTransition_DrawNewRect(const IRECT& rect) { D3DTransition_DrawRectAt(rect.left, rect.top, rect, false); }

int32_t D3DTransition_DrawFrame(uint32_t start, uint32_t now) {
  const uint32_t kind = T().kind;
  // Computed before the zero-duration check because the colour fades below use p even then.
  const PROGRESS pr = Progress(static_cast<int32_t>(now - start));
  // Colour fades, the idle kind and the kinds that draw nothing.
  if ((kind & 0xF0000000u) != 0 || kind == 0) {
    const uint32_t n = kind & 0x0FFFFFFFu;
    if (n == 1 && T().colourObject)
      CDisplayObject::SetAlpha(T().colourObject, static_cast<int32_t>(kind & kTransFadeIn ? 255 - pr.p : pr.p), false);
    D3DRender_DrawFrame(true, true, true);
    return 0;
  }
  // The kind chain further down relies on this filter: 14 to 19, for example, would otherwise fall
  // into Slide, whose kind - 20 would wrap around.
  const bool drawn = (kind >= 1 && kind <= 13) || (kind >= 20 && kind <= 27) || kind == 30 || kind == kTransRule ||
                     kind == kTransStarLeft || kind == kTransStarRight;
  if (!drawn) return 0;  // the last picture stays on screen
  if (T().duration == 0) {
    // Nothing to divide by: the frame is the new scene.
    D3DRender_DrawFrame(true, true, true);
    return 0;
  }
  D3DRender_BeginFrame();
  if (kind == 1) CrossFade(pr);
  else if (kind <= 3) Strips(kind, pr);
  else if (kind <= 5) Checker(kind, pr);
  else if (kind <= 7) Zoom(kind, pr);
  else if (kind <= 11) SoftWipe(kind, pr);
  else if (kind <= 13) Spiral(kind, pr);
  else if (kind <= 27) Slide(kind, pr);
  else if (kind == 30) Wave(pr);
  else if (kind == kTransRule) Rule(pr);
  else StarWipe(pr);
  GfxDevice_SetStageTexture(nullptr);
  EndFrame();
  return 0;
}
