// Stand-ins for the graphics the input handlers, hit areas and the mouse cursor use, until the
// device, the graphic cache and the renderer exist. Each reports itself (core/seam_trace.h).
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "core/seam_trace.h"
#include "graphics/seams_input.h"
#include "platform/window_msg.h"

namespace {
// Most calls here only report or unpack values, but the masks are real memory.
// GraphicCache_LoadMask allocates one and hands its address to the caller, while Masks() keeps
// ownership together with the size. GraphicCache_FillMaskRect looks up that size by address to
// clip its writes, and GraphicCache_ReleaseByPointer erases the entry, which frees the bytes, so
// the caller must not delete them.
struct MASKSIZE {
  int32_t width;
  int32_t height;
};
// The masks handed out, by address.
std::map<const void*, std::pair<std::unique_ptr<uint8_t[]>, MASKSIZE>>& Masks() {
  static std::map<const void*, std::pair<std::unique_ptr<uint8_t[]>, MASKSIZE>> m;
  return m;
}
}  // namespace

void GfxDevice_MapPoint(float& x, float& y) {
  Seam_Call("GfxDevice_MapPoint", {static_cast<int64_t>(x), static_cast<int64_t>(y)});
}

void GfxDevice_MapMouseToGame(uint32_t packed, int32_t* x, int32_t* y) {
  if (x) *x = PlatMsg_X(static_cast<intptr_t>(packed));
  if (y) *y = PlatMsg_Y(static_cast<intptr_t>(packed));
}

uint8_t* GraphicCache_LoadMask(uint32_t packedSize, const char* name, int32_t* width, int32_t* height) {
  Seam_Call("GraphicCache_LoadMask", {packedSize, Seam_Ptr(name)});
  // A packedSize of 0x00200010 gives w = 32 and h = 16; if either half is zero, the result is null
  // and the outputs stay untouched.
  const int32_t w = static_cast<int32_t>(packedSize >> 16);
  const int32_t h = static_cast<int32_t>(packedSize & 0xFFFF);
  if (w <= 0 || h <= 0) return nullptr;  // no image decoding here
  std::unique_ptr<uint8_t[]> mask(new (std::nothrow) uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h)]);
  if (!mask) return nullptr;
  std::memset(mask.get(), 255, static_cast<size_t>(w) * static_cast<size_t>(h));
  // Taken before the move below, which leaves mask empty.
  uint8_t* p = mask.get();
  Masks()[p] = {std::move(mask), MASKSIZE{w, h}};
  if (width) *width = w;
  if (height) *height = h;
  return p;
}

void GraphicCache_FillMaskRect(uint8_t* mask, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t value) {
  auto it = Masks().find(mask);
  // A pointer with no entry in Masks() is ignored, because its size is unknown.
  if (it == Masks().end()) return;
  const MASKSIZE s = it->second.second;
  const int32_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  // The right edge comes from the unclipped x: x = -5 with width 20 ends at 15, not 20.
  const int32_t x1 = x + width > s.width ? s.width : x + width;
  const int32_t y1 = y + height > s.height ? s.height : y + height;
  for (int32_t r = y0; r < y1; ++r)
    for (int32_t c = x0; c < x1; ++c) mask[static_cast<size_t>(r) * s.width + c] = value;
}

void GraphicCache_ReleaseByPointer(const void* pointer) { Masks().erase(pointer); }

void D3DRender_DrawObject(CDisplayObject* object, bool live, bool map) {
  Seam_Call("D3DRender_DrawObject", {Seam_Ptr(object), live, map});
}
