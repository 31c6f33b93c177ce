// The graphic cache: one process-wide table of 768 entries, each a decoded image as 32-bit
// pixels (or an 8-bit mask), the square textures cut from it and its reference count. Display
// objects, animation players, hit-area masks, image buffers, transitions and the mini-games ask
// it for images by name; an entry loaded as shareable is handed to every later request with the
// same name, colour type and layout flags instead of being decoded again.
//
// Every operation holds the cache lock for its whole run (a load holds it while the file is
// read and decoded, so a second thread asking for the same image waits and then shares it).
// Entries handed out stay valid while their holder keeps its reference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/util.h"
#include "platform/gpu/gpu.h"
#include "storage/def_reader.h"

inline constexpr int kGraphicCacheSlots = 768;
inline constexpr size_t kGraphicCacheNameBytes = 260;

// Entry flags (a request's flags become the entry's flags).
enum : uint32_t {
  GCF_SHARED = 0x1,          // may be handed to later requests with the same key; never edited
  GCF_TILES = 0x2,           // cut the pixels into textures
  GCF_MASK = 0x4,            // 8-bit mask entry
  GCF_NO_BORDER = 0x20,      // no one-pixel border around the image
  GCF_FILE_BORDER = 0x40,    // the file's outer ring is the border (cleared once decoded)
  GCF_RELOADABLE = 0x80,     // map modes 2 and 3 of a definition
  GCF_ONE_TEXTURE = 0x100,   // one texture for the whole image
  GCF_RENDER_TARGET = 0x200, // no pixels, one render-target texture
  GCF_OWN_DEPTH = 0x400,     // the render target has its own depth-stencil surface
  GCF_CLEAR_BORDER = 0x800,  // transparent border
};

// Colour types of an entry: 0 none, 1 mono, 2 sepia, anything else an 0x00RRGGBB hue.
inline constexpr uint32_t kColourTypeNone = 0;
inline constexpr uint32_t kColourTypeMono = 1;
inline constexpr uint32_t kColourTypeSepia = 2;

// Names of made entries.
inline constexpr const char* kGraphicCachePixelsName = "GRAPHICBASE3DATA";
inline constexpr const char* kGraphicCacheRenderTargetName = "GRAPHICBASERTDATA";

// Render-target surfaces of an entry.
enum : int { GC_SURFACE_DEPTH = 0, GC_SURFACE_SAVED_TARGET = 1, GC_SURFACE_SAVED_DEPTH = 2 };

struct GRAPHICCACHEENTRY {
  uint32_t inUse = 0;
  uint32_t flags = 0;
  uint32_t colourType = 0;
  char name[kGraphicCacheNameBytes] = {};
  // rows x rowLength 32-bit pixels (bytes B, G, R, A), or bytes for a mask entry; null for a
  // render target. Allocated with calloc.
  void* pixels = nullptr;
  int32_t extraRefs = 0;            // 0: one owner; freed when a release takes it below 0
  int32_t width = 0, height = 0;    // the image without its border
  int32_t rowLength = 0, rows = 0;  // width + 2 and height + 2 with a border
  int32_t sourceDepth = 0;          // bits per pixel of the decoded file; 32 made, 8 masks
  int32_t tileCount = 0;
  int32_t textureWidth = 0, textureHeight = 0;  // tile edge, or the render target's size
  GpuTexturePtr* textures = nullptr;  // tileCount + 1 handles, the last one none
  GpuSurfacePtr* surfaces = nullptr;  // render targets: the three GC_SURFACE_* slots
  IRECT* tileRects = nullptr;         // tileCount + 1, in buffer coordinates (border included)
};

// What a load or create hands back besides the entry.
struct GRAPHICCACHEINFO {
  GpuTexturePtr* textures = nullptr;  // with GCF_TILES
  void* pixels = nullptr;             // without GCF_TILES
  int32_t width = 0, height = 0, sourceDepth = 0;
  int32_t tileCount = 0, textureWidth = 0, textureHeight = 0;
};

// ---- life cycle ----

// Clears every slot, loads the graphic definitions, no bound render target, ready.
bool GraphicCache_Init();
// Makes the cache the source of the hit areas' byte masks (core/hit_area.h); GraphicCache_Init
// does it too.
void GraphicCache_ConnectHitAreas();
// When ready: releases every entry in use, frees the definitions, not ready.
void GraphicCache_Shutdown();
bool GraphicCache_IsReady();

// ---- entries ----

// An entry of BaseFolder + "graph\" + name (a ".gra" name: SaveFolder + "\" + name, never
// shared), shared or new, with the blend parts blended in and the colour type applied. Null
// when no slot is free, the file is missing or does not decode, or a texture cannot be made.
GRAPHICCACHEENTRY* GraphicCache_Load(uint32_t flags, const char* name, GRAPHICCACHEINFO* out,
                                     uint32_t colourType, int32_t blendCount,
                                     const GRAPHICDEFPART* blendParts);
// An entry of one colour; an entry in use with exactly this name is shared instead.
GRAPHICCACHEENTRY* GraphicCache_CreateSolid(uint32_t flags, const char* name, int32_t width,
                                            int32_t height, uint32_t colour, GRAPHICCACHEINFO* out,
                                            int32_t blendCount, const GRAPHICDEFPART* blendParts);
// "GRAPHICBASE3DATA" holding a copy of width x height caller pixels (a border is added unless
// GCF_NO_BORDER), or zero pixels when none are given (never shared then).
GRAPHICCACHEENTRY* GraphicCache_CreateFromPixels(uint32_t flags, const uint32_t* pixels,
                                                 GRAPHICCACHEINFO* out, int32_t width, int32_t height);
// "GRAPHICBASERTDATA": one render-target texture sized by the device's render-target level.
GRAPHICCACHEENTRY* GraphicCache_CreateRenderTarget(GRAPHICCACHEINFO* out);
// A new entry with the pixels converted to the colour type, same name and flags, tiles rebuilt.
GRAPHICCACHEENTRY* GraphicCache_CloneConverted(GRAPHICCACHEENTRY* entry, GRAPHICCACHEINFO* out,
                                               uint32_t colourType);
// An 8-bit mask entry: all 255 of the packed size (width << 16 | height) when it is not 0,
// else decoded from the named file. Returns the mask bytes (rows of width bytes), or null.
uint8_t* GraphicCache_LoadMask(uint32_t packedSize, const char* name, int32_t* width, int32_t* height);

// One more holder; false when not ready or the entry is not in use.
bool GraphicCache_AddRef(GRAPHICCACHEENTRY* entry);
// One holder less; the last release frees the entry (textures, surfaces, buffers, slot).
void GraphicCache_Release(GRAPHICCACHEENTRY* entry);
// The same for the entry that owns a pixel buffer, mask or texture array.
void GraphicCache_ReleaseByPointer(const void* pointer);
GRAPHICCACHEENTRY* GraphicCache_FindByPointer(const void* pointer);
// A new calloc'ed buffer of width x height pixels without the border (free with Image_Free).
uint32_t* GraphicCache_CopyOutPixels(GRAPHICCACHEENTRY* entry, int32_t* width, int32_t* height);

// ---- drawing ----

// Walks the tiles in their order and writes, for each, whether it overlaps the source
// rectangle (image coordinates) and, when it does, the overlap's corner positions relative to
// (x0, y0) and its texture coordinates: eight floats each, the four x (or u) values
// top-left, top-right, bottom-left, bottom-right, then the four y (or v) values. At most
// capacity tiles are written. Returns the number of tiles walked.
int32_t GraphicCache_GetTileQuads(GRAPHICCACHEENTRY* entry, float x0, float y0, const IRECT& source,
                                  int32_t capacity, uint32_t* visible, float (*positions)[8],
                                  float (*texCoords)[8]);
// Binds the entry as the render target (unbinding the bound one first), or unbinds (entry
// null: the bound one). Returns the entry bound before the call.
GRAPHICCACHEENTRY* GraphicCache_BindRenderTarget(GRAPHICCACHEENTRY* entry, bool bind, bool clear);
GRAPHICCACHEENTRY* GraphicCache_BoundRenderTarget();
// Draws the entry's first texture as one screen quad.
void GraphicCache_DrawQuad(GRAPHICCACHEENTRY* entry, int32_t srcX, int32_t srcY, int32_t width,
                           int32_t height, int32_t dstX, int32_t dstY, uint32_t drawMode);

// ---- pixel editors ----
// Coordinates are image coordinates (without the border). Every editor clips its rectangle to
// the images it touches, leaves shared entries and entries without pixels untouched, and
// refreshes the border next to the change; the uploading ones then re-upload the tiles that
// overlap it.

void GraphicCache_CopyRect(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                           GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY);
void GraphicCache_CopyRectNoUpload(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width,
                                   int32_t height, GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY);
// Caller pixels (srcRowBytes apart) from (srcX, srcY), or zeros when pixels is null.
void GraphicCache_WritePixels(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width,
                              int32_t height, const uint32_t* pixels, int32_t srcX, int32_t srcY,
                              int32_t srcRowBytes);
void GraphicCache_FillRect(GRAPHICCACHEENTRY* entry, int32_t x, int32_t y, int32_t width,
                           int32_t height, uint32_t colour);
// Pixel_Blend of a PixelBlendKind.
void GraphicCache_BlendRect(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                            GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY, int32_t kind);
void GraphicCache_BlendRectNoUpload(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width,
                                    int32_t height, GRAPHICCACHEENTRY* src, int32_t srcX,
                                    int32_t srcY, int32_t kind);
void GraphicCache_CopyMaskRect(GRAPHICCACHEENTRY* dst, int32_t x, int32_t y, int32_t width,
                               int32_t height, GRAPHICCACHEENTRY* src, int32_t srcX, int32_t srcY);
// mask: the bytes a mask entry owns.
void GraphicCache_FillMaskRect(uint8_t* mask, int32_t x, int32_t y, int32_t width, int32_t height,
                               uint8_t value);
// Re-copies the border next to the changed rectangle (left, top, right, bottom, image coordinates).
void GraphicCache_RefreshBorder(GRAPHICCACHEENTRY* entry, const IRECT& changed);

// ---- textures ----

// Re-uploads every tile of a tiled entry from its pixels.
void GraphicCache_UploadAll(GRAPHICCACHEENTRY* entry);
// Device lost: releases the textures and render-target surfaces of every tiled entry.
void GraphicCache_ReleaseTextures();
// Device reset: new textures and surfaces for every tiled entry, refilled from the pixels.
// False when one cannot be made (the device check tries again later).
bool GraphicCache_RecreateTextures();

// ---- for tests and diagnostics ----
int32_t GraphicCache_EntriesInUse();
GRAPHICCACHEENTRY* GraphicCache_Slot(int32_t index);
