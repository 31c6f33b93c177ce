// Shared state of the graphic cache's source files (graphic_cache*.cpp); not for other modules.
#pragma once

#include <array>

#include "graphics/graphic_cache.h"
#include "platform/thread.h"

struct GraphicCacheState {
  std::array<GRAPHICCACHEENTRY, kGraphicCacheSlots> entries;
  bool ready = false;
  GRAPHICCACHEENTRY* bound = nullptr;  // the entry bound as render target
};

GraphicCacheState& GraphicCache_State();
// Lives for the whole program, so a call racing the shutdown still finds a lock to take.
CPlatCriticalSection& GraphicCache_Lock();

inline bool GraphicCache_HasBorder(const GRAPHICCACHEENTRY& e) { return (e.flags & GCF_NO_BORDER) == 0; }
inline uint32_t* GraphicCache_Pixels32(const GRAPHICCACHEENTRY& e) { return static_cast<uint32_t*>(e.pixels); }
// True for an entry in use that this module may treat as one of its own.
bool GraphicCache_IsLive(const GRAPHICCACHEENTRY* e);

// Cuts a filled entry's pixels into tiles (GCF_TILES): tile rectangles, one square texture each,
// pixels uploaded. False when a texture cannot be made or memory runs out.
bool GraphicCache_MakeTiles(GRAPHICCACHEENTRY* e);
// Uploads the tiles whose rectangle overlaps area (buffer coordinates).
void GraphicCache_UploadTouched(GRAPHICCACHEENTRY* e, const IRECT& area);
// Releases the textures and render-target surfaces (slots emptied; arrays kept).
void GraphicCache_DropDeviceObjects(GRAPHICCACHEENTRY* e);
// Unbinds e when it is the bound render target.
void GraphicCache_UnbindIfBound(GRAPHICCACHEENTRY* e);
