// Texture and surface creation, pixel conversion, uploads and back-buffer read-back.
#include "graphics/gfx_texture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/gfx_device.h"
#include "graphics/gfx_device_internal.h"
#include "platform/heap.h"

namespace {

// Creates the device's textures and surfaces, converts 32-bit pixels to the destination's format
// and reads the back buffer. Pixels reach a texture either through a direct lock or through a
// system-memory go-between that UpdateTexture copies across. The go-betweens live in
// GfxDevice.staging, one slot for each size below, and GfxDevice_CreateStaging has to fill them
// before GfxDevice_WriteStaging and GfxDevice_UpdateFromStaging can work. The sizes rise with the
// index, and those two functions rely on the last slot being the 256-pixel one.
constexpr uint32_t kStagingSizes[GFX_STAGING_COUNT] = {16, 32, 64, 128, 256};

// The staging texture of a size, or null.
GpuTexturePtr StagingOfSize(uint32_t width, uint32_t height) {
  // The slots are all square, so 64 x 64 finds slot 2 while 64 x 32 and 48 x 48 find nothing. A
  // slot whose creation was refused is null too, and the caller treats both cases alike.
  if (width != height) return nullptr;
  for (int i = 0; i < GFX_STAGING_COUNT; ++i)
    if (kStagingSizes[i] == width) return GfxDevice.staging[i];
  return nullptr;
}

// Whether a rectangle of a w x h source lands inside a destination of dw x dh at (x, y).
bool FitsInside(const GPURECT& r, int32_t x, int32_t y, uint32_t dw, uint32_t dh) {
  // Empty and inverted rectangles count as not fitting, so callers report failure for them instead
  // of writing nothing.
  if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || x < 0 || y < 0) return false;
  const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
  // The sums are made in 64 bits, since a large x plus w could wrap in 32 and pass. A 200-wide
  // rectangle at x = 100 ends at 300 and is refused by a 256-wide destination.
  return x + w <= int64_t{dw} && y + h <= int64_t{dh};
}

}  // namespace

// ---- creation ---------------------------------------------------------------------------

GpuTexturePtr GfxDevice_CreateSquareTexture(uint32_t size, bool renderTarget) {
  GFXDEVICE& g = GfxDevice;
  if (!g.device) return nullptr;
  GpuTexturePtr t;
  if (renderTarget) {
    if (g.device->CreateTexture(size, size, true, g.textureFormat, GpuPool::Default, &t) == GpuResult::Ok) return t;
    if (g.device->CreateTexture(size, size, false, g.textureFormat, GpuPool::Managed, &t) == GpuResult::Ok) return t;
    return nullptr;
  }
  if (g.device->CreateTexture(size, size, false, g.textureFormat, GpuPool::SystemMemory, &t) == GpuResult::Ok) return t;
  return nullptr;
}

// Tries one shared set first when the textures are large enough together, then falls back to
// making them one by one, so a refused set alone is not a failure.
bool GfxDevice_CreateSquareTextures(uint32_t size, bool renderTarget, uint32_t count, GpuTexturePtr* textures) {
  GFXDEVICE& g = GfxDevice;
  if (!g.device || !textures || count == 0) return false;
  // Counts 4 bytes a texel whatever textureFormat is, in 64 bits so the product does not wrap. A
  // 256-pixel texture counts as 262144 bytes, so eight of them fill a 2 MB page.
  if (uint64_t{size} * size * 4 * count >= kPlatLargePageBytes) {
    if (renderTarget) {
      if (g.device->CreateTextureSet(count, size, true, g.textureFormat, GpuPool::Default, textures) == GpuResult::Ok ||
          g.device->CreateTextureSet(count, size, false, g.textureFormat, GpuPool::Managed, textures) == GpuResult::Ok)
        return true;
    } else if (g.device->CreateTextureSet(count, size, false, g.textureFormat, GpuPool::SystemMemory, textures) ==
               GpuResult::Ok) {
      return true;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    textures[i] = GfxDevice_CreateSquareTexture(size, renderTarget);
    if (!textures[i]) {
      // Slot i is already null here, so releasing the earlier ones leaves the caller no textures
      // from this loop.
      for (uint32_t k = 0; k < i; ++k) textures[k].reset();
      return false;
    }
  }
  return true;
}

// Unlike the square render targets this has no managed fallback: a refusal in device memory gives
// null at once.
GpuTexturePtr GfxDevice_CreateTexture(uint32_t width, uint32_t height) {
  GFXDEVICE& g = GfxDevice;
  GpuTexturePtr t;
  if (!g.device || g.device->CreateTexture(width, height, true, g.textureFormat, GpuPool::Default, &t) != GpuResult::Ok)
    return nullptr;
  return t;
}

GpuSurfacePtr GfxDevice_CreateDepthSurface(uint32_t width, uint32_t height) {
  GFXDEVICE& g = GfxDevice;
  GpuSurfacePtr s;
  if (!g.device || g.device->CreateDepthStencilSurface(width, height, GpuFormat::D16, &s) != GpuResult::Ok) return nullptr;
  return s;
}

GpuSurfacePtr GfxDevice_CreateCaptureSurface(uint32_t width, uint32_t height, bool devicePool) {
  GFXDEVICE& g = GfxDevice;
  GpuSurfacePtr s;
  GpuPool pool = devicePool ? GpuPool::Default : GpuPool::SystemMemory;
  if (!g.device || g.device->CreateOffscreenPlainSurface(width, height, g.backBufferFormat, pool, &s) != GpuResult::Ok)
    return nullptr;
  return s;
}

// A refused size leaves its slot null without stopping the others. GfxDevice_UploadPixels then
// makes a temporary texture for that size.
void GfxDevice_CreateStaging() {
  for (int i = 0; i < GFX_STAGING_COUNT; ++i) GfxDevice.staging[i] = GfxDevice_CreateSquareTexture(kStagingSizes[i], false);
}

void GfxDevice_ReleaseStaging() {
  for (int i = GFX_STAGING_COUNT - 1; i >= 0; --i) GfxDevice.staging[i].reset();
}

// ---- conversion -------------------------------------------------------------------------

void GfxDevice_ConvertPixels(const void* source, void* destination, const GPURECT& sourceRect, int32_t dstX,
                             int32_t dstY, int32_t sourcePitch, int32_t destinationPitch, GpuFormat format,
                             bool opaque) {
  uint32_t bytesPerPixel;
  // An unsupported format returns here, before a destination address is worked out from its pixel
  // size.
  switch (format) {
    case GpuFormat::R8G8B8: bytesPerPixel = 3; break;
    case GpuFormat::A8R8G8B8:
    case GpuFormat::X8R8G8B8: bytesPerPixel = 4; break;
    case GpuFormat::R5G6B5:
    case GpuFormat::A1R5G5B5:
    case GpuFormat::X1R5G5B5:
    case GpuFormat::A4R4G4B4:
    case GpuFormat::X4R4G4B4: bytesPerPixel = 2; break;
    default: return;
  }
  if (!source || !destination || sourceRect.right <= sourceRect.left || sourceRect.bottom <= sourceRect.top) return;
  const size_t width = static_cast<size_t>(int64_t{sourceRect.right} - sourceRect.left);
  const int32_t rows = sourceRect.bottom - sourceRect.top;
  // Widened to ptrdiff_t before multiplying so that large offsets do not overflow. With top 2,
  // left 10 and a pitch of 1024 the first pixel is at byte 2 * 1024 + 10 * 4 = 2088.
  const uint8_t* srcRow = static_cast<const uint8_t*>(source) + ptrdiff_t{sourceRect.top} * sourcePitch +
                          ptrdiff_t{sourceRect.left} * 4;
  uint8_t* dstRow = static_cast<uint8_t*>(destination) + ptrdiff_t{dstY} * destinationPitch +
                    ptrdiff_t{dstX} * bytesPerPixel;
  // Rows advance by their pitches, not by the bytes written, because either side may have padding
  // or further pixels after the rectangle.
  for (int32_t row = 0; row < rows; ++row, srcRow += sourcePitch, dstRow += destinationPitch) {
    const uint8_t* s = srcRow;
    uint8_t* d = dstRow;
    switch (format) {
      case GpuFormat::R8G8B8:
        for (size_t i = 0; i < width; ++i, s += 4, d += 3) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
        }
        break;
      case GpuFormat::A8R8G8B8:
      case GpuFormat::X8R8G8B8:
        if (!opaque) {
          // Source and destination have the same layout, so a row is copied whole, its fourth byte
          // included.
          std::memcpy(d, s, width * 4);
          break;
        }
        for (size_t i = 0; i < width; ++i, s += 4, d += 4) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
          d[3] = 0xFF;
        }
        break;
      case GpuFormat::R5G6B5:
        for (size_t i = 0; i < width; ++i, s += 4, d += 2) {
          // Green keeps six bits, split across the two bytes: its low three go above blue, its
          // high three below red. R 0xFF, G 0x80, B 0x40 gives the bytes 0x08, 0xFC, which is the
          // word 0xFC08.
          d[0] = static_cast<uint8_t>((((s[1] >> 2) & 7) << 5) | (s[0] >> 3));
          d[1] = static_cast<uint8_t>((s[2] & 0xF8) | (s[1] >> 5));
        }
        break;
      case GpuFormat::A1R5G5B5:
      case GpuFormat::X1R5G5B5:
        for (size_t i = 0; i < width; ++i, s += 4, d += 2) {
          d[0] = static_cast<uint8_t>((((s[1] >> 3) & 7) << 5) | (s[0] >> 3));
          // Any alpha other than zero sets the single alpha bit, so even alpha 1 becomes fully
          // opaque. Alpha 1, R 0xFF, G 0x80, B 0x40 gives the word 0xFE08.
          d[1] = static_cast<uint8_t>(((s[3] != 0) << 7) | ((s[2] >> 3) << 2) | (s[1] >> 6));
        }
        break;
      case GpuFormat::A4R4G4B4:
      case GpuFormat::X4R4G4B4:
        for (size_t i = 0; i < width; ++i, s += 4, d += 2) {
          // Each channel keeps its high four bits. Alpha 0xFF, R 0xFF, G 0x80, B 0x40 gives the
          // word 0xFF84.
          d[0] = static_cast<uint8_t>((s[1] & 0xF0) | (s[0] >> 4));
          d[1] = static_cast<uint8_t>((s[3] & 0xF0) | (s[2] >> 4));
        }
        break;
      default: return;
    }
  }
}

// ---- uploads ----------------------------------------------------------------------------

int32_t GfxDevice_UploadPixels(const void* pixels, const GpuTexturePtr& texture, const GPURECT& sourceRect,
                               int32_t dstX, int32_t dstY, int32_t sourcePitch) {
  GFXDEVICE& g = GfxDevice;
  if (!texture || !pixels) return 0;
  GPUSURFACEDESC desc;
  if (texture->GetLevelDesc(0, &desc) != GpuResult::Ok) return 0;
  // Only the destination is checked. The caller must make sure that the rectangle lies inside its
  // own pixels.
  if (!FitsInside(sourceRect, dstX, dstY, desc.width, desc.height)) return 0;
  GPULOCKEDRECT locked;
  if (texture->LockRect(0, &locked) == GpuResult::Ok) {
    GfxDevice_ConvertPixels(pixels, locked.bits, sourceRect, dstX, dstY, sourcePitch, locked.pitch, desc.format, false);
    texture->UnlockRect(0);
    return 1;
  }
  // A device-memory texture is filled from system memory. The update copies whole textures of
  // one size, so the go-between has the texture's own size: a staging texture when one fits,
  // otherwise a temporary one.
  if (!g.device) return 0;
  GpuTexturePtr staging = StagingOfSize(desc.width, desc.height);
  if (!staging &&
      g.device->CreateTexture(desc.width, desc.height, false, desc.format, GpuPool::SystemMemory, &staging) != GpuResult::Ok)
    return 0;
  if (!staging) return 0;
  GPUSURFACEDESC stagingDesc;
  // The lock comes last in the condition, so a failed description leaves nothing locked.
  if (staging->GetLevelDesc(0, &stagingDesc) != GpuResult::Ok || staging->LockRect(0, &locked) != GpuResult::Ok) return 0;
  GfxDevice_ConvertPixels(pixels, locked.bits, sourceRect, dstX, dstY, sourcePitch, locked.pitch, stagingDesc.format, false);
  // Unlocked before the update, which reads this texture.
  staging->UnlockRect(0);
  return g.device->UpdateTexture(staging, texture) == GpuResult::Ok ? 1 : 0;
}

bool GfxDevice_WriteStaging(const void* pixels, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sourcePitch) {
  const GpuTexturePtr& staging = GfxDevice.staging[GFX_STAGING_COUNT - 1];
  if (!staging || !pixels) return false;
  // The rectangle starts at 0, 0, so pixels must point at the first pixel to copy. A w or h of
  // zero or less is refused by FitsInside.
  GPURECT rect{0, 0, w, h};
  GPUSURFACEDESC desc;
  if (staging->GetLevelDesc(0, &desc) != GpuResult::Ok || !FitsInside(rect, x, y, desc.width, desc.height)) return false;
  GPULOCKEDRECT locked;
  if (staging->LockRect(0, &locked) != GpuResult::Ok) return false;
  GfxDevice_ConvertPixels(pixels, locked.bits, rect, x, y, sourcePitch, locked.pitch, desc.format, false);
  staging->UnlockRect(0);
  return true;
}

// Second half of the pair with GfxDevice_WriteStaging. Several writes can be gathered before one
// update, and as nothing clears the staging texture in between, areas not rewritten carry their
// earlier contents along.
bool GfxDevice_UpdateFromStaging(const GpuTexturePtr& texture) {
  GFXDEVICE& g = GfxDevice;
  const GpuTexturePtr& staging = g.staging[GFX_STAGING_COUNT - 1];
  if (!g.device || !staging || !texture) return false;
  return g.device->UpdateTexture(staging, texture) == GpuResult::Ok;
}

// ---- read-back --------------------------------------------------------------------------

bool GfxDevice_ReadBackBuffer(void* buffer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pitch) {
  GFXDEVICE& g = GfxDevice;
  if (!g.device || !buffer || w <= 0 || h <= 0 || x < 0 || y < 0) return false;
  // A row needs w * 4 bytes, so 100 pixels need a pitch of at least 400, and a negative pitch is
  // refused too. The 64-bit sums keep x + w and y + h below from overflowing.
  if (int64_t{pitch} < int64_t{w} * 4 || int64_t{x} + w > INT32_MAX || int64_t{y} + h > INT32_MAX) return false;
  const GPURECT rect{x, y, x + w, y + h};
  return g.device->ReadBackBuffer(rect, buffer, pitch) == GpuResult::Ok;
}

void GfxDevice_FillSurface(const GpuSurfacePtr& surface, uint32_t argb) {
  // A null rectangle stands for the whole surface. A refused fill is not reported.
  if (GfxDevice.device && surface) GfxDevice.device->ColorFill(surface, nullptr, argb);
}
