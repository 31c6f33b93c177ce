// The mini-game board: a private table of display objects that every mini-game draws on. The
// objects are never listed in the scene; once per frame the toolkit renders them, in slot
// order, into one render target, and the scene shows that target as a single 360 x 640 quad at
// screen position (14, 40). Besides the sprite slots the board keeps a preload table (filled by
// a loader thread behind a loading screen and swapped in whole), source pictures, glyph sprites
// drawn over the slots and one overlay.
//
// An index outside its table does nothing (getters 0, MgBoard_GetAlpha -1), and so does every
// operation on an empty slot. The live slots, glyphs, overlay and target belong to the main
// thread; the preload and picture operations may run on a loader thread while the main thread
// draws.
#pragma once

#include <cstdint>

struct CDisplayObject;
struct GRAPHICCACHEENTRY;
struct GLYPHSPRITE;

inline constexpr int kBoardSlots = 384;
inline constexpr int kBoardPictures = 32;
inline constexpr int kBoardGlyphs = 128;
inline constexpr int32_t kBoardWidth = 360;
inline constexpr int32_t kBoardHeight = 640;
inline constexpr int32_t kBoardScreenX = 14;  // where the board shows on the screen
inline constexpr int32_t kBoardScreenY = 40;
inline constexpr float kBoardDefaultDepth = 10000.0f;

// Draw-mode words of the board's own passes.
inline constexpr uint32_t kBoardPresentDrawMode = 0x30000;
inline constexpr uint32_t kBoardGlyphOutlineDrawMode = 0x358100;
inline constexpr uint32_t kBoardGlyphFaceDrawMode = 0x20000;

// MGSPRITEDEF flags.
enum : uint32_t {
  MGSPRITE_POS = 0x1,   // x, y given
  MGSPRITE_CELL = 0x2,  // cell size and source offset given
  MGSPRITE_ANIM = 0x4,  // an animation file is given
};

// The static sprite descriptor of the games.
struct MGSPRITEDEF {
  uint32_t flags;
  const char* image;     // a graphic definition or an image file
  uint32_t drawMode;     // DRAWMODE word given to the object
  float x, y;
  int32_t srcX, srcY;    // source offset of the cell within the image
  int32_t width, height; // cell size, which becomes the object's size
  const char* anim;      // loaded into animation slot 0
};

// MgBoard_CreateChild flags (the display objects' attachment flags).
enum : uint32_t {
  MGCHILD_RELATIVE = 0x1,         // the descriptor's position is relative to the parent
  MGCHILD_FOLLOW_MOVES = 0x2,     // moves with the parent
  MGCHILD_FOLLOW_TURNS = 0x8,     // turns with the parent
  MGCHILD_FOLLOW_ALPHA = 0x10,    // takes the parent's alpha
  MGCHILD_ON_PARENT_ORIGIN = 0x100000,  // the child's origin is put on the parent's origin point
};

// ---- glyph back end ----------------------------------------------------------------------
// The glyph sprites the board keeps itself (outside the text system's table). Bound once the
// text system offers them; until then glyph creation yields nothing.
struct MGBOARDGLYPHOPS {
  GLYPHSPRITE* (*create)(uint16_t code, const uint32_t textColours[4], const uint32_t outlineColours[4],
                         void* deviceContext, int32_t size, int32_t fontType) = nullptr;
  void (*free)(GLYPHSPRITE* sprite) = nullptr;
  void (*setPosition)(GLYPHSPRITE* sprite, int32_t x, int32_t y) = nullptr;
  void (*move)(GLYPHSPRITE* sprite, int32_t dx, int32_t dy) = nullptr;
  void (*drawOutlined)(GLYPHSPRITE* sprite, bool map) = nullptr;
  void (*draw)(GLYPHSPRITE* sprite, bool map) = nullptr;
};
void MgBoard_BindGlyphs(const MGBOARDGLYPHOPS& ops);

// ---- filling and freeing -----------------------------------------------------------------
CDisplayObject* MgBoard_LoadImage(uint32_t owner, const char* name, int32_t slot);
CDisplayObject* MgBoard_LoadSprite(uint32_t owner, const MGSPRITEDEF& def, int32_t slot);
CDisplayObject* MgBoard_CreateBlank(uint32_t owner, int32_t slot, int32_t width, int32_t height);
// An offscreen target in slot i (of width x height) and the object that draws it in slot j.
void MgBoard_CreateMaskPair(uint32_t owner, int32_t slotI, int32_t slotJ, int32_t width, int32_t height);
// Slot j becomes a copy of slot i (animations and children), carrying slot i's owner.
void MgBoard_CloneSlot(uint32_t owner, int32_t slotI, int32_t slotJ);
// 1 when slot i was used and slot j empty and the object moved; else 0.
int32_t MgBoard_MoveToSlot(int32_t slotI, int32_t slotJ);
// Frees the slot when owner filled it; slot < 0 frees every slot of that owner.
void MgBoard_FreeSlot(uint32_t owner, int32_t slot);
CDisplayObject* MgBoard_CreateChild(uint32_t owner, const MGSPRITEDEF& def, int32_t slot, uint32_t flags);
CDisplayObject* MgBoard_CreateChildAlpha(uint32_t owner, const MGSPRITEDEF& def, int32_t slot, uint32_t flags,
                                         int32_t spare, int32_t alpha);
void MgBoard_DeleteChildren(int32_t slot);

// ---- pixels of a slot's graphic ------------------------------------------------------------
void MgBoard_DrawPicture(int32_t slot, GRAPHICCACHEENTRY* picture, int32_t srcX, int32_t srcY, int32_t width,
                         int32_t height);
// Slot j's visible cell into slot i's graphic at (x, y); no upload.
void MgBoard_CopySlot(uint32_t owner, int32_t slotI, int32_t slotJ, int32_t x, int32_t y);
// Slot j's whole graphic blended into slot i's at (x, y), clipped; no upload.
void MgBoard_BlendSlot(uint32_t owner, int32_t slotI, int32_t slotJ, int32_t x, int32_t y, int32_t mode);
// The descriptor's image (bare name, then ".epa", then ".bmp") blended in at (x, y), clipped.
void MgBoard_BlendFile(int32_t slot, const MGSPRITEDEF& def, int32_t x, int32_t y, int32_t mode);
void MgBoard_FillSlot(int32_t slot, uint32_t colour);
void MgBoard_UploadSlot(int32_t slot);

// ---- slot state ----------------------------------------------------------------------------
CDisplayObject* MgBoard_Object(int32_t slot);  // the slot's object or null
bool MgBoard_IsUsed(int32_t slot);
void MgBoard_SetDrawMode(int32_t slot, uint32_t word);
void MgBoard_SetDrawVariant(int32_t slot, uint32_t word);
void MgBoard_SetPos(int32_t slot, float x, float y);
void MgBoard_GetPos(int32_t slot, float* x, float* y);
void MgBoard_GetPosInt(int32_t slot, int32_t* x, int32_t* y);
void MgBoard_MoveBy(int32_t slot, float dx, float dy);
void MgBoard_MoveTreeBy(int32_t slot, float dx, float dy);
void MgBoard_PlacePivotAt(int32_t slot, float x, float y);
void MgBoard_SetOrigin(int32_t slot, float x, float y);
void MgBoard_GetOrigin(int32_t slot, float* x, float* y);
void MgBoard_GetPivotPoint(int32_t slot, float* x, float* y);
void MgBoard_PivotAbout(int32_t slotI, int32_t slotJ);
void MgBoard_Show(int32_t slot, bool on);
bool MgBoard_IsVisible(int32_t slot);
void MgBoard_SetSrcOffset(int32_t slot, int32_t x, int32_t y);
void MgBoard_SetSrcRect(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h);
void MgBoard_SetAlpha(int32_t slot, int32_t alpha);
void MgBoard_AddAlpha(int32_t slot, int32_t delta);
int32_t MgBoard_GetAlpha(int32_t slot);  // -1 for an empty slot
void MgBoard_SetChildAlpha(int32_t slot, int32_t alpha);
void MgBoard_SetColour(int32_t slot, int32_t r, int32_t g, int32_t b);
void MgBoard_SetScale(int32_t slot, float scale);
void MgBoard_SetScaleXY(int32_t slot, float sx, float sy);
float MgBoard_GetScale(int32_t slot);
void MgBoard_GetScaleXY(int32_t slot, float* sx, float* sy);
void MgBoard_SetRotation(int32_t slot, int32_t degrees);
void MgBoard_RotateBy(int32_t slot, int32_t degrees);
void MgBoard_SetRotationEx(int32_t slot, float degrees, bool unwrapped);
void MgBoard_RotateByEx(int32_t slot, float degrees, bool unwrapped);
float MgBoard_GetRotation(int32_t slot);
int32_t MgBoard_GetRotationInt(int32_t slot);
int32_t MgBoard_GetRotationXInt(int32_t slot);
int32_t MgBoard_GetRotationYInt(int32_t slot);
void MgBoard_SetRotationXYZ(int32_t slot, float x, float y, float z);
void MgBoard_RotateXYZBy(int32_t slot, float dx, float dy, float dz);
void MgBoard_LoadAnimation(int32_t slot, const char* file);
void MgBoard_StopAnimation(int32_t slot);
void MgBoard_RestartAnimation(int32_t slot);
void MgBoard_StartAnimationSlot(int32_t slot, int32_t n);
bool MgBoard_IsAnimationIdle(int32_t slot);  // true for an empty slot

// ---- preload table (safe on a loader thread) ------------------------------------------------
CDisplayObject* MgBoard_PreloadImage(uint32_t owner, const char* name, int32_t slot);
CDisplayObject* MgBoard_PreloadSprite(uint32_t owner, const MGSPRITEDEF& def, int32_t slot);
CDisplayObject* MgBoard_PreloadBlank(uint32_t owner, int32_t slot, int32_t width, int32_t height);
void MgBoard_PreloadFree(uint32_t owner, int32_t slot);
void MgBoard_PreloadClone(uint32_t owner, int32_t slotI, int32_t slotJ);
void MgBoard_PreloadMaskPair(uint32_t owner, int32_t slotI, int32_t slotJ, int32_t width, int32_t height);
void MgBoard_PreloadSetDrawMode(int32_t slot, uint32_t word);
void MgBoard_PreloadSetPos(int32_t slot, float x, float y);
void MgBoard_PreloadMoveBy(int32_t slot, float dx, float dy);
void MgBoard_PreloadShow(int32_t slot, bool on);
void MgBoard_PreloadSetAlpha(int32_t slot, int32_t alpha);
void MgBoard_PreloadSetOrigin(int32_t slot, float x, float y);
void MgBoard_PreloadSetScale(int32_t slot, float scale);
void MgBoard_PreloadSetAnimation(int32_t slot, const char* file);
void MgBoard_PreloadSetAnimationAt(int32_t slot, int32_t animSlot, const char* file);
CDisplayObject* MgBoard_PreloadObject(int32_t slot);
// Destroys every live object, then moves all preload entries into the same live slots.
void MgBoard_SwapPreload();

// ---- pictures (safe on a loader thread) -----------------------------------------------------
// Loads an entry into the index, releasing the one it held. The new entry or null.
GRAPHICCACHEENTRY* MgBoard_LoadPicture(int32_t index, uint32_t cacheFlags, const char* name);
// The entry, now the caller's to release; the index is emptied.
GRAPHICCACHEENTRY* MgBoard_TakePicture(int32_t index);

// ---- glyphs --------------------------------------------------------------------------------
GLYPHSPRITE* MgBoard_CreateGlyph(int32_t index, uint16_t code, int32_t fontType, int32_t size,
                                 uint32_t textColour, uint32_t outlineColour, void* deviceContext);
void MgBoard_SetGlyphPos(int32_t index, int32_t x, int32_t y);
void MgBoard_MoveGlyph(int32_t index, int32_t dx, int32_t dy);  // index < 0: every glyph
void MgBoard_FreeGlyph(int32_t index);  // index < 0: every glyph, then the overlay
GLYPHSPRITE* MgBoard_Glyph(int32_t index);

// ---- overlay -------------------------------------------------------------------------------
// All or nothing: the picture at (0, 0) and the offscreen-target pair. False when nothing
// could be made.
bool MgBoard_LoadOverlay(const char* name);
void MgBoard_FreeOverlay();
bool MgBoard_HasOverlay();

// ---- board, target, drawing ------------------------------------------------------------------
// Empties every table without destroying anything (process start, manager construction),
// releases the target, forgets the overlay, depth 10000.0.
void MgBoard_Reset();
bool MgBoard_CreateTarget();
void MgBoard_FreeTargets();
GRAPHICCACHEENTRY* MgBoard_Target();
void MgBoard_SetProjectionDepth(float depth);  // 0: 10000.0
float MgBoard_ProjectionDepth();
// slot != 0: that slot's object into the bound target; 0: the whole board into its target.
void MgBoard_Draw(int32_t slot);
// The board's target shown at (14, 40) in the frame.
void MgBoard_Present();
// Slots 0 to lastSlot drawn alone and written as a 360 x 640 24-bit BMP. False without a board
// target or when the file cannot be written.
bool MgBoard_Capture(const char* path, int32_t lastSlot);

// ---- the concert's long notes -------------------------------------------------------------------
void MgBoard_PlaceHoldNote(int32_t headSlot, int32_t bodySlot, int32_t tailSlot, float y, float length);
void MgBoard_StretchBetween(int32_t slotA, int32_t bodySlot, int32_t slotB, float angle);
