// Internals shared by the device's source files: the lock and counters shared with
// resources, access to the private parts of the public classes, the device state, and
// the fixed-point colour arithmetic that every drawing path uses.
#pragma once

#include "platform/gpu/gpu.h"

#include <cstdint>
#include <memory>
#include <mutex>

enum GpuSurfaceKind {
  GPU_SURFACE_PLAIN = 0,      // off-screen plain surface
  GPU_SURFACE_TEXTURE_LEVEL,  // level 0 of a texture
  GPU_SURFACE_BACKBUFFER,
  GPU_SURFACE_DEPTH,          // size only; no pixels are kept
};

struct GPUDRAWQUEUE;  // draws recorded for drawing band by band (gpu_raster.h)

// Shared by a device and everything made from it, so resources may outlive the device.
struct GpuCore {
  std::recursive_mutex lock;
  int liveDefault = 0;                  // device-pool resources alive (guarded by lock)
  std::shared_ptr<GPUDRAWQUEUE> queue;  // guarded by lock; made on the first recorded draw
};
using GpuLock = std::lock_guard<std::recursive_mutex>;

// Draws every recorded draw into its target (call with the core's lock held).
void GpuRaster_Flush(GpuCore& core);

// The core's lock for a call that reads or writes pixels: recorded draws land first.
class GpuFlushLock {
 public:
  explicit GpuFlushLock(GpuCore& core) : m_lock(core.lock) { GpuRaster_Flush(core); }

 private:
  GpuLock m_lock;
};

inline constexpr uint32_t GPU_MAX_TEXTURE_SIZE = 4096;
inline constexpr uint32_t GPU_MAX_BACKBUFFER_SIZE = 16384;
inline constexpr uint32_t GPU_STAGES = 4;
inline constexpr uint32_t GPU_SAMPLER_SLOTS = 16;

struct GPUSTAGE {
  uint32_t colorOp, colorArg1, colorArg2;
  uint32_t alphaOp, alphaArg1, alphaArg2;
};

struct GPUSAMPLER {
  uint32_t magFilter, minFilter, addressU, addressV;
};

enum class GpuCoop { Ok, Lost, NotReset };

struct GpuDeviceState {
  std::function<bool(uint32_t*, uint32_t*)> clientSize;
  GPUPRESENTPARAMS params;
  GpuPresentSink sink;
  GpuCoop coop = GpuCoop::Ok;
  bool inScene = false;

  GpuSurfacePtr backBuffer, autoDepth;
  GpuSurfacePtr renderTarget, depth;
  GpuTexturePtr textures[GPU_STAGES];
  GpuShaderPtr shader;
  GpuVertexFormat vertexFormat = GpuVertexFormat::None;
  uint32_t srcBlend = 0, dstBlend = 0;
  GPUSTAGE stages[GPU_STAGES];
  GPUSAMPLER samplers[GPU_SAMPLER_SLOTS];
};

// Reaches the private parts of the public classes.
struct GpuAccess {
  // countsAsDefault: held against Reset (device-pool resources the caller made).
  static GpuSurfacePtr NewSurface(const std::shared_ptr<GpuCore>& core, GpuSurfaceKind kind,
                                  const GPUSURFACEDESC& desc, bool countsAsDefault, GpuResult* result);
  // storage: the texture's pixels within a block shared with others of a set (null: its own).
  static GpuTexturePtr NewTexture(const std::shared_ptr<GpuCore>& core, const GPUSURFACEDESC& desc,
                                  GpuResult* result, std::shared_ptr<uint32_t> storage = nullptr);
  static GpuShaderPtr NewShader(const std::shared_ptr<GpuCore>& core,
                                std::unique_ptr<GpuShaderProgram> program);

  static GpuCore* Core(const CGpuSurface& s) { return s.m_core.get(); }
  static GpuCore* Core(const CGpuTexture& t) { return t.m_level0.m_core.get(); }
  static GpuCore* Core(const CGpuPixelShader& p) { return p.m_core.get(); }
  static GpuSurfaceKind Kind(const CGpuSurface& s) { return static_cast<GpuSurfaceKind>(s.m_kind); }
  // Whoever has the pixels may write them: the surface no longer counts as all zero.
  static uint32_t* Pixels(const CGpuSurface& s) {
    s.m_allZero = false;
    return s.m_pixels;
  }
  static bool AllZero(const CGpuSurface& s) { return s.m_allZero; }
  static bool HasPixels(const CGpuSurface& s) { return s.m_pixels != nullptr; }
  static bool Locked(const CGpuSurface& s) { return s.m_locked; }
  static CGpuSurface& Level0(CGpuTexture& t) { return t.m_level0; }
  static const CGpuSurface& Level0(const CGpuTexture& t) { return t.m_level0; }
  static const GpuShaderProgram* Program(const CGpuPixelShader& p) { return p.m_program.get(); }
  static GpuDeviceState& State(CGpuDevice& d) { return *d.m_state; }
};

// ---------------------------------------------------------------------------------------
// Fixed-point colour (see the colour rule in gpu.h). A channel is an int32 number of
// steps of 1/65280; channels are kept in memory order B, G, R, A (index 0 to 3).

inline constexpr int32_t GPU_ONE = 65280;
inline constexpr int32_t GPU_HALF = 32640;
inline constexpr int32_t GPU_SHADER_LIMIT = 8 * GPU_ONE;

inline int32_t Gpu_Channel8(uint32_t argb, int k) { return static_cast<int32_t>((argb >> (8 * k)) & 0xFF) << 8; }

// a * b for a, b in [0, GPU_ONE], rounded to the nearest step.
inline int32_t Gpu_MulUnit(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<uint32_t>(a) * static_cast<uint32_t>(b) + GPU_HALF) / GPU_ONE);
}

inline int64_t Gpu_FloorDiv(int64_t n, int64_t d) {
  int64_t q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}
inline int64_t Gpu_CeilDiv(int64_t n, int64_t d) { return -Gpu_FloorDiv(-n, d); }

inline int32_t Gpu_Clamp(int64_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : (v > hi ? hi : static_cast<int32_t>(v));
}

// One blended channel: s and the factors in steps, d the stored 8-bit value.
inline uint32_t Gpu_BlendChannel(int32_t s, int32_t fs, uint32_t d8, int32_t fd) {
  uint64_t t = static_cast<uint64_t>(static_cast<uint32_t>(s)) * static_cast<uint32_t>(fs) +
               static_cast<uint64_t>(d8 << 8) * static_cast<uint32_t>(fd);
  uint64_t out = (t + static_cast<uint64_t>(GPU_ONE) * 128u) / (static_cast<uint64_t>(GPU_ONE) * 256u);
  return out > 255 ? 255u : static_cast<uint32_t>(out);
}

// The factor for channel k (3 = alpha) of a blend value; s is the source in steps, d the
// destination pixel (its alpha already 255 on X8R8G8B8 targets).
inline int32_t Gpu_BlendFactor(uint32_t blend, const int32_t* s, uint32_t d, int k) {
  switch (static_cast<GpuBlend>(blend)) {
    case GpuBlend::Zero: return 0;
    case GpuBlend::One: return GPU_ONE;
    case GpuBlend::SrcColor: return s[k];
    case GpuBlend::InvSrcColor: return GPU_ONE - s[k];
    case GpuBlend::SrcAlpha: return s[3];
    case GpuBlend::InvSrcAlpha: return GPU_ONE - s[3];
    case GpuBlend::DestColor: return Gpu_Channel8(d, k);
    case GpuBlend::InvDestColor: return GPU_ONE - Gpu_Channel8(d, k);
  }
  return 0;
}

// Blends source s (four channels in steps, each within [0, GPU_ONE]) over the stored
// pixel d and returns the new stored pixel.
inline uint32_t Gpu_BlendPixel(uint32_t srcBlend, uint32_t dstBlend, const int32_t* s, uint32_t d,
                               bool opaqueTarget) {
  if (opaqueTarget) d |= 0xFF000000u;
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    int32_t fs = Gpu_BlendFactor(srcBlend, s, d, k);
    int32_t fd = Gpu_BlendFactor(dstBlend, s, d, k);
    out |= Gpu_BlendChannel(s[k], fs, (d >> (8 * k)) & 0xFF, fd) << (8 * k);
  }
  return opaqueTarget ? (out | 0xFF000000u) : out;
}
