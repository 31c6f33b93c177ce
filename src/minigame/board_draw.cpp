// The board's pictures, glyphs and overlay, its render target, the drawing of the whole board,
// its presentation in the frame and the board screenshot.
#include "graphics/canvas.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_cache.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "minigame/board_internal.h"

namespace {

bool PictureInRange(int32_t index) { return index >= 0 && index < kBoardPictures; }
bool GlyphInRange(int32_t index) { return index >= 0 && index < kBoardGlyphs; }

void DestroyObject(CDisplayObject*& object) {
  if (object) CDisplayObject::Destroy(object, true);
  object = nullptr;
}

}  // namespace

// ---- pictures --------------------------------------------------------------------------------

GRAPHICCACHEENTRY* MgBoard_LoadPicture(int32_t index, uint32_t cacheFlags, const char* name) {
  if (!PictureInRange(index) || !name) return nullptr;
  GRAPHICCACHEINFO info;
  GRAPHICCACHEENTRY* entry = GraphicCache_Load(cacheFlags, name, &info, 0, 0, nullptr);
  CPlatLock lock(Board_Lock());
  GRAPHICCACHEENTRY*& held = Board().pictures[index];
  // The entry the index held goes back to the cache: kept, every reload would hold a cache
  // slot for good until images stopped loading.
  if (held) GraphicCache_Release(held);
  held = entry;
  return entry;
}

GRAPHICCACHEENTRY* MgBoard_TakePicture(int32_t index) {
  if (!PictureInRange(index)) return nullptr;
  CPlatLock lock(Board_Lock());
  GRAPHICCACHEENTRY* entry = Board().pictures[index];
  Board().pictures[index] = nullptr;
  return entry;
}

// ---- glyphs ----------------------------------------------------------------------------------

void MgBoard_BindGlyphs(const MGBOARDGLYPHOPS& ops) { Board().glyphOps = ops; }

GLYPHSPRITE* MgBoard_Glyph(int32_t index) { return GlyphInRange(index) ? Board().glyphs[index] : nullptr; }

GLYPHSPRITE* MgBoard_CreateGlyph(int32_t index, uint16_t code, int32_t fontType, int32_t size, uint32_t textColour,
                                 uint32_t outlineColour, void* deviceContext) {
  if (!GlyphInRange(index)) return nullptr;
  MgBoard_FreeGlyph(index);
  const MGBOARDGLYPHOPS& ops = Board().glyphOps;
  if (!ops.create) return nullptr;
  const uint32_t text[4] = {textColour, textColour, textColour, textColour};
  const uint32_t outline[4] = {outlineColour, outlineColour, outlineColour, outlineColour};
  Board().glyphs[index] = ops.create(code, text, outline, deviceContext, size, fontType);
  return Board().glyphs[index];
}

void MgBoard_SetGlyphPos(int32_t index, int32_t x, int32_t y) {
  GLYPHSPRITE* glyph = MgBoard_Glyph(index);
  if (glyph && Board().glyphOps.setPosition) Board().glyphOps.setPosition(glyph, x, y);
}

void MgBoard_MoveGlyph(int32_t index, int32_t dx, int32_t dy) {
  BOARDSTATE& b = Board();
  if (!b.glyphOps.move) return;
  if (index < 0) {
    for (GLYPHSPRITE* glyph : b.glyphs)
      if (glyph) b.glyphOps.move(glyph, dx, dy);
  } else if (GLYPHSPRITE* glyph = MgBoard_Glyph(index)) {
    b.glyphOps.move(glyph, dx, dy);
  }
}

void MgBoard_FreeGlyph(int32_t index) {
  BOARDSTATE& b = Board();
  auto release = [&b](GLYPHSPRITE*& glyph) {
    if (glyph && b.glyphOps.free) b.glyphOps.free(glyph);
    glyph = nullptr;
  };
  if (index < 0) {
    for (GLYPHSPRITE*& glyph : b.glyphs) release(glyph);
    MgBoard_FreeOverlay();
  } else if (GlyphInRange(index)) {
    release(b.glyphs[index]);
  }
}

// ---- overlay ---------------------------------------------------------------------------------

bool MgBoard_LoadOverlay(const char* name) {
  MgBoard_FreeOverlay();
  if (!name) return false;
  BOARDSTATE& b = Board();
  b.overlayPicture = CDisplayObject::Create(name, 0, nullptr, 0, false, nullptr);
  if (b.overlayPicture) {
    CDisplayObject::SetPosition(b.overlayPicture, 0.0f, 0.0f, false);
    b.overlayTarget = CDisplayObject::CreateSpecial(SHAPE_RENDER_TARGET, nullptr);
  }
  if (b.overlayTarget) b.overlayDrawer = CDisplayObject::CreateSpecial(SHAPE_WRAPPER, b.overlayTarget);
  if (!b.overlayDrawer) {
    MgBoard_FreeOverlay();
    return false;
  }
  b.overlayPicture->drawMode = 1;
  return true;
}

void MgBoard_FreeOverlay() {
  BOARDSTATE& b = Board();
  DestroyObject(b.overlayDrawer);
  DestroyObject(b.overlayTarget);
  DestroyObject(b.overlayPicture);
}

bool MgBoard_HasOverlay() { return Board().overlayDrawer != nullptr; }

// ---- board and target ------------------------------------------------------------------------

void MgBoard_Reset() {
  MgBoard_FreeTargets();
  CPlatLock lock(Board_Lock());
  const MGBOARDGLYPHOPS ops = Board().glyphOps;
  Board() = BOARDSTATE{};
  Board().glyphOps = ops;
}

bool MgBoard_CreateTarget() {
  MgBoard_FreeTargets();
  GRAPHICCACHEINFO info;
  Board().target = GraphicCache_CreateRenderTarget(&info);
  return Board().target != nullptr;
}

void MgBoard_FreeTargets() {
  GRAPHICCACHEENTRY*& target = Board().target;
  if (!target) return;
  if (GraphicCache_BoundRenderTarget() == target) GraphicCache_BindRenderTarget(target, false, false);
  GraphicCache_Release(target);
  target = nullptr;
}

GRAPHICCACHEENTRY* MgBoard_Target() { return Board().target; }

void MgBoard_SetProjectionDepth(float depth) { Board().depth = depth == 0.0f ? kBoardDefaultDepth : depth; }

float MgBoard_ProjectionDepth() { return Board().depth; }

// ---- drawing ---------------------------------------------------------------------------------

namespace {

void DrawSlots(int32_t last) {
  BOARDSTATE& b = Board();
  for (int32_t s = 0; s <= last && s < kBoardSlots; ++s)
    if (b.slots[s]) D3DRender_DrawObject(b.slots[s], true, false);
}

// Only the board's corner of the target is ever shown or read back, so only that corner is
// cleared: one untextured quad that writes transparent black (diffuse only, blend one/zero)
// costs a fraction of clearing the whole 2048 x 2048 target every frame.
void ClearBoardCorner() {
  constexpr uint32_t kReplaceWithDiffuse = 0x13010011u;
  GfxDevice_SetDrawMode(kReplaceWithDiffuse);
  GfxDevice_SetStageTexture(nullptr);
  const float l = -0.5f, t = -0.5f;
  const float r = static_cast<float>(kBoardWidth) - 0.5f, b = static_cast<float>(kBoardHeight) - 0.5f;
  const SCREENVERTEX v[4] = {
      {l, t, 0.0f, 1.0f, 0u, 0u, 0.0f, 0.0f},
      {r, t, 0.0f, 1.0f, 0u, 0u, 0.0f, 0.0f},
      {l, b, 0.0f, 1.0f, 0u, 0u, 0.0f, 0.0f},
      {r, b, 0.0f, 1.0f, 0u, 0u, 0.0f, 0.0f},
  };
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(SCREENVERTEX));
}

// Binds the board target with its corner cleared and mapping off: the board is drawn in board
// pixels whatever the display mapping. False when there is no target or it cannot be bound.
bool OpenBoard() {
  GRAPHICCACHEENTRY* target = Board().target;
  if (!target || !GfxDevice.device) return false;
  GraphicCache_BindRenderTarget(target, true, false);
  if (GraphicCache_BoundRenderTarget() != target) return false;
  GfxDevice_SuspendMapping();
  ClearBoardCorner();
  return true;
}

void CloseBoard(bool opened) {
  if (!opened) return;
  GfxDevice_ResumeMapping();
  GraphicCache_BindRenderTarget(Board().target, false, false);
}

void DrawGlyphs() {
  BOARDSTATE& b = Board();
  const MGBOARDGLYPHOPS& ops = b.glyphOps;
  if (!ops.drawOutlined || !ops.draw) return;
  GfxDevice_SetDrawMode(kBoardGlyphOutlineDrawMode);
  GfxDevice_SetStageTexture(nullptr);
  for (GLYPHSPRITE* glyph : b.glyphs)
    if (glyph) ops.drawOutlined(glyph, false);
  GfxDevice_SetDrawMode(kBoardGlyphFaceDrawMode);
  for (GLYPHSPRITE* glyph : b.glyphs)
    if (glyph) ops.draw(glyph, false);
}

}  // namespace

void MgBoard_Draw(int32_t slot) {
  if (slot != 0) {
    if (CDisplayObject* object = MgBoard_Object(slot)) D3DRender_DrawObject(object, true, false);
    return;
  }
  BOARDSTATE& b = Board();
  const bool opened = OpenBoard();
  Projection_SetDepth(b.depth);
  DrawSlots(kBoardSlots - 1);
  if (b.overlayTarget) D3DRender_DrawObject(b.overlayTarget, true, false);
  DrawGlyphs();
  if (b.overlayPicture) D3DRender_DrawObject(b.overlayPicture, true, false);
  if (b.overlayDrawer) D3DRender_DrawObject(b.overlayDrawer, true, false);
  Projection_ResetDepth();
  CloseBoard(opened);
}

void MgBoard_Present() {
  if (GRAPHICCACHEENTRY* target = Board().target)
    GraphicCache_DrawQuad(target, 0, 0, kBoardWidth, kBoardHeight, kBoardScreenX, kBoardScreenY,
                          kBoardPresentDrawMode);
}

bool MgBoard_Capture(const char* path, int32_t lastSlot) {
  GRAPHICCACHEENTRY* target = Board().target;
  if (!target || !path) return false;
  CANVAS* canvas = Canvas_Create(0, 0, kBoardWidth, kBoardHeight);
  if (!canvas || !canvas->pixels) {
    Canvas_Free(canvas);
    return false;
  }
  const bool opened = OpenBoard();
  D3DRender_BeginFrame();
  if (opened) DrawSlots(lastSlot);
  CloseBoard(opened);
  // The board goes to the top-left corner of the back buffer in back-buffer pixels: mapped, a
  // scaled or letterboxed display would move it away from the rectangle read back.
  GfxDevice_SuspendMapping();
  GraphicCache_DrawQuad(target, 0, 0, kBoardWidth, kBoardHeight, 0, 0, kBoardPresentDrawMode);
  GfxDevice_ResumeMapping();
  D3DRender_EndFrame(false);
  bool ok = opened && GfxDevice_ReadBackBuffer(canvas->pixels, 0, 0, kBoardWidth, kBoardHeight, kBoardWidth * 4);
  ok = ok && Image_WriteBmp24(path, kBoardWidth, kBoardHeight, canvas->pixels) == 1;
  Canvas_Free(canvas);
  return ok;
}

// ---- the concert's long notes ----------------------------------------------------------------

void MgBoard_PlaceHoldNote(int32_t headSlot, int32_t bodySlot, int32_t tailSlot, float y, float length) {
  // Every origin is the lane's pivot (x 180, y 270) seen from its object, so one rotation
  // tilts the three together.
  const float head = y + 1.5f;
  const float tail = y + 1.5f + length - 8.0f - 33.0f;
  MgBoard_SetPos(headSlot, 149.5f, head);
  MgBoard_SetOrigin(headSlot, 30.5f, 270.0f - head);
  MgBoard_SetPos(tailSlot, 149.5f, tail);
  MgBoard_SetOrigin(tailSlot, 30.5f, 270.0f - tail);
  MgBoard_SetPos(bodySlot, 0.0f, 0.0f);
}

void MgBoard_StretchBetween(int32_t slotA, int32_t bodySlot, int32_t slotB, float angle) {
  CDisplayObject* a = MgBoard_Object(slotA);
  CDisplayObject* body = MgBoard_Object(bodySlot);
  CDisplayObject* b = MgBoard_Object(slotB);
  if (!a || !body || !b) return;
  // A body never drawn (a fresh copy of a hidden template) has no texture coordinates yet.
  if (body->dirtyBits & DIRTY_SOURCE) D3DRender_BuildGeometry(body);
  for (CDisplayObject* end : {a, b}) {
    CDisplayObject::SetRotation(end, angle, false);
    end->dirtyBits |= DIRTY_ALL;
    D3DRender_BuildGeometry(end);
  }
  // Corners are x0..x3 then y0..y3: top-left, top-right, bottom-left, bottom-right.
  const float* qa = a->cur.basePos;  // slot a's first quad
  const float* qb = b->cur.basePos;
  const int32_t quads = body->quadCount < 0 ? 0 : (body->quadCount > kDobjMaxQuads ? kDobjMaxQuads : body->quadCount);
  for (int32_t q = 0; q < quads; ++q) {
    float* c = body->cur.basePos + q * 8;
    c[0] = qa[2] + a->cur.x;
    c[4] = qa[6] + a->cur.y;
    c[1] = qa[3] + a->cur.x;
    c[5] = qa[7] + a->cur.y;
    c[2] = qb[0] + b->cur.x;
    c[6] = qb[4] + b->cur.y;
    c[3] = qb[1] + b->cur.x;
    c[7] = qb[5] + b->cur.y;
  }
  body->dirtyBits = 0;
}
