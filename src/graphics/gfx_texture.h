// Textures and surfaces in the formats the device layer chose, and the transfer of 32-bit
// pixels (bytes B, G, R, A; rows a pitch apart) into textures and out of the back buffer.
// Every creator returns null when there is no device or the device refuses. Main thread.
#pragma once

#include <cstdint>

#include "platform/gpu/gpu.h"

// With renderTarget: a render-target texture in device memory, or a managed texture when that
// is refused. Without: a system-memory texture (for staging).
GpuTexturePtr GfxDevice_CreateSquareTexture(uint32_t size, bool renderTarget);
// count such textures that are written whole soon after they are made (a picture's tiles, a set
// of capture tiles): as one set sharing a block in large pages when they fill at least one
// (first touching them then costs a page fault per 2 MB, not per 4 KB), else one by one. False,
// with none made, when one cannot be made.
bool GfxDevice_CreateSquareTextures(uint32_t size, bool renderTarget, uint32_t count, GpuTexturePtr* textures);
// A render-target texture of w x h in device memory.
GpuTexturePtr GfxDevice_CreateTexture(uint32_t width, uint32_t height);
// A D16 depth surface.
GpuSurfacePtr GfxDevice_CreateDepthSurface(uint32_t width, uint32_t height);
// A plain surface in the back-buffer format, in system memory or (devicePool) device memory.
GpuSurfacePtr GfxDevice_CreateCaptureSurface(uint32_t width, uint32_t height, bool devicePool);

// Copies the rectangle (left, top)-(right, bottom) of 32-bit source pixels to (dstX, dstY) of
// a locked surface of the given format. opaque: 32-bit destinations get alpha 0xFF. Formats
// not listed in the conversion table are left unwritten. The caller keeps both rectangles in
// bounds.
void GfxDevice_ConvertPixels(const void* source, void* destination, const GPURECT& sourceRect, int32_t dstX,
                             int32_t dstY, int32_t sourcePitch, int32_t destinationPitch, GpuFormat format,
                             bool opaque);

// Writes the rectangle of pixels to (dstX, dstY) of the texture: directly when the texture
// locks, otherwise through a system-memory texture of the texture's size (one of the staging
// textures when it fits, else a temporary one) and an update of the whole texture. 1 done,
// 0 failed (also for a rectangle that does not fit the texture).
int32_t GfxDevice_UploadPixels(const void* pixels, const GpuTexturePtr& texture, const GPURECT& sourceRect,
                               int32_t dstX, int32_t dstY, int32_t sourcePitch);
// Writes w x h pixels at (x, y) of the 256-pixel staging texture. False when there is none,
// the lock is refused or the rectangle does not fit.
bool GfxDevice_WriteStaging(const void* pixels, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sourcePitch);
// Copies the whole 256-pixel staging texture into a 256 x 256 device texture.
bool GfxDevice_UpdateFromStaging(const GpuTexturePtr& texture);

// Copies the rectangle (x, y, w, h) of the back buffer to the start of the buffer, rows pitch
// bytes apart, every pixel opaque. Read straight from the back buffer: no surface of the
// display's size is kept for the few reads a game makes. False without a device, while it is
// lost, or when the rectangle is not inside the back buffer.
bool GfxDevice_ReadBackBuffer(void* buffer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pitch);
// Fills the whole surface with one ARGB colour.
void GfxDevice_FillSurface(const GpuSurfacePtr& surface, uint32_t argb);
