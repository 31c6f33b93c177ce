// Surfaces, textures and pixel-shader objects.
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_shader.h"
#include "platform/heap.h"

#include <cstdlib>
#include <new>

namespace {

// Zeroed through calloc rather than by writing zeros: a block the allocator maps fresh comes
// back zero without being touched, so the parts of a texture never drawn into (the unused
// rows of an edge tile, a glyph page not yet taken, a capture set not yet used) cost address
// space only, not memory.
// The back buffer and plain surfaces are written whole from the start (a frame, a fill): they
// take their pages at once, in large pages where the system gives them.
bool AllocatePixels(std::shared_ptr<uint32_t>* storage, uint32_t** pixels, const GPUSURFACEDESC& desc,
                    bool filledAtOnce = false) {
  size_t count = static_cast<size_t>(desc.width) * desc.height;
  if (count == 0) count = 1;
  auto* block = static_cast<uint32_t*>(filledAtOnce ? PlatHeap_AllocFilledSoon(count * sizeof(uint32_t))
                                                    : std::calloc(count, sizeof(uint32_t)));
  if (!block) return false;
  try {
    storage->reset(block, std::free);
  } catch (const std::bad_alloc&) {  // the shared count; reset has freed the block
    storage->reset();
  }
  *pixels = storage->get();
  return *pixels != nullptr;
}

bool Lockable(GpuSurfaceKind kind, const GPUSURFACEDESC& desc) {
  switch (kind) {
    case GPU_SURFACE_PLAIN: return true;
    case GPU_SURFACE_TEXTURE_LEVEL: return desc.pool != GpuPool::Default;
    default: return false;  // the back buffer and depth surfaces
  }
}

}  // namespace

GpuSurfacePtr GpuAccess::NewSurface(const std::shared_ptr<GpuCore>& core, GpuSurfaceKind kind,
                                    const GPUSURFACEDESC& desc, bool countsAsDefault, GpuResult* result) {
  GpuSurfacePtr surface;
  try {
    surface.reset(new CGpuSurface());
  } catch (const std::bad_alloc&) {
    surface.reset();
  }
  if (!surface) {
    *result = GpuResult::OutOfMemory;
    return nullptr;
  }
  surface->m_core = core;
  surface->m_desc = desc;
  surface->m_kind = kind;
  if (kind != GPU_SURFACE_DEPTH && !AllocatePixels(&surface->m_storage, &surface->m_pixels, desc, true)) {
    *result = GpuResult::OutOfMemory;
    return nullptr;
  }
  surface->m_allZero = kind != GPU_SURFACE_DEPTH;
  if (countsAsDefault) {
    GpuLock lock(core->lock);
    surface->m_countsAsDefault = true;
    ++core->liveDefault;
  }
  *result = GpuResult::Ok;
  return surface;
}

GpuTexturePtr GpuAccess::NewTexture(const std::shared_ptr<GpuCore>& core, const GPUSURFACEDESC& desc,
                                    GpuResult* result, std::shared_ptr<uint32_t> storage) {
  GpuTexturePtr texture;
  try {
    texture.reset(new CGpuTexture());
  } catch (const std::bad_alloc&) {
    texture.reset();
  }
  if (!texture) {
    *result = GpuResult::OutOfMemory;
    return nullptr;
  }
  CGpuSurface& level = texture->m_level0;
  level.m_core = core;
  level.m_desc = desc;
  level.m_kind = GPU_SURFACE_TEXTURE_LEVEL;
  if (storage) {
    level.m_pixels = storage.get();
    level.m_storage = std::move(storage);
  } else if (!AllocatePixels(&level.m_storage, &level.m_pixels, desc)) {
    *result = GpuResult::OutOfMemory;
    return nullptr;
  }
  level.m_allZero = true;
  if (desc.pool == GpuPool::Default) {
    GpuLock lock(core->lock);
    level.m_countsAsDefault = true;
    ++core->liveDefault;
  }
  *result = GpuResult::Ok;
  return texture;
}

GpuShaderPtr GpuAccess::NewShader(const std::shared_ptr<GpuCore>& core, std::unique_ptr<GpuShaderProgram> program) {
  GpuShaderPtr shader;
  try {
    shader.reset(new CGpuPixelShader());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  shader->m_core = core;
  shader->m_program = std::move(program);
  return shader;
}

// ---------------------------------------------------------------------------------------

CGpuSurface::~CGpuSurface() {
  if (m_countsAsDefault && m_core) {
    GpuLock lock(m_core->lock);
    --m_core->liveDefault;
  }
}

GpuResult CGpuSurface::LockRect(GPULOCKEDRECT* locked, const GPURECT* rect) {
  if (!locked || !m_core) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  if (!Lockable(static_cast<GpuSurfaceKind>(m_kind), m_desc) || m_locked) return GpuResult::Failed;
  GPURECT r = rect ? *rect : GPURECT{0, 0, static_cast<int32_t>(m_desc.width), static_cast<int32_t>(m_desc.height)};
  if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
      r.right > static_cast<int32_t>(m_desc.width) || r.bottom > static_cast<int32_t>(m_desc.height))
    return GpuResult::Failed;
  m_allZero = false;
  locked->bits = reinterpret_cast<uint8_t*>(m_pixels + static_cast<size_t>(r.top) * m_desc.width + r.left);
  locked->pitch = static_cast<int32_t>(m_desc.width * 4);
  m_locked = true;
  return GpuResult::Ok;
}

GpuResult CGpuSurface::UnlockRect() {
  if (!m_core) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  if (!m_locked) return GpuResult::Failed;
  m_locked = false;
  return GpuResult::Ok;
}

CGpuTexture::~CGpuTexture() = default;

GpuResult CGpuTexture::GetLevelDesc(uint32_t level, GPUSURFACEDESC* desc) const {
  if (level != 0 || !desc) return GpuResult::Failed;
  *desc = m_level0.m_desc;
  return GpuResult::Ok;
}

GpuResult CGpuTexture::GetSurfaceLevel(uint32_t level, GpuSurfacePtr* surface) {
  if (!surface) return GpuResult::Failed;
  *surface = nullptr;
  if (level != 0) return GpuResult::Failed;
  // The surface shares ownership of its texture, which stays alive while it is held.
  *surface = GpuSurfacePtr(shared_from_this(), &m_level0);
  return GpuResult::Ok;
}

GpuResult CGpuTexture::LockRect(uint32_t level, GPULOCKEDRECT* locked, const GPURECT* rect) {
  if (level != 0) return GpuResult::Failed;
  return m_level0.LockRect(locked, rect);
}

GpuResult CGpuTexture::UnlockRect(uint32_t level) {
  if (level != 0) return GpuResult::Failed;
  return m_level0.UnlockRect();
}

CGpuPixelShader::~CGpuPixelShader() = default;
