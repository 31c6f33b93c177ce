// Rasterisation of pre-transformed triangle strips and line lists (rules in gpu.h).
//
// Positions are snapped to 1/256 pixel. Each triangle's covered pixels are found row by
// row with exact integer edge arithmetic (walked without a division per row), giving one
// span per row; the two triangles of each pair in a strip are walked together so that a
// quad's halves can be shaded as one span. Attributes are planes
// in fixed point (24 fraction bits below a colour level or a texel) evaluated as
// base + dx * i + dy * j at pixel (i, j); stepping along a span adds dx, which gives the
// same integers as evaluating each pixel afresh. A span whose attributes are a constant
// colour and texture rows read one texel per pixel goes to a kernel that works on whole
// rows; a span of one texture stage with any other sampling, or with a colour changing
// along the row, is sampled into planes and blended by the steps kernels; every other span
// is shaded pixel by pixel.
#include "platform/gpu/gpu_raster.h"

#include "platform/gpu/gpu_bands.h"
#include "platform/gpu/gpu_fast.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::atomic<bool> g_fastPaths{true};
std::atomic<uint64_t> g_pathPixels[GPU_PATH_COUNT];

// Counted per thread and added to the shared counts once a band is drawn: an atomic add
// per span from several threads would cost more than the spans of a picture tile.
thread_local uint64_t t_pathPixels[GPU_PATH_COUNT];

inline void CountPath(GpuRasterPath path, size_t pixels) { t_pathPixels[path] += pixels; }

void PublishPathCounts() {
  for (int k = 0; k < GPU_PATH_COUNT; ++k) {
    if (!t_pathPixels[k]) continue;
    g_pathPixels[k].fetch_add(t_pathPixels[k], std::memory_order_relaxed);
    t_pathPixels[k] = 0;
  }
}

constexpr double kPlaneScale = 16777216.0;  // 2^24
constexpr int64_t kPlaneOne = int64_t{1} << 24;
constexpr int64_t kRound16 = int64_t{1} << 15;
constexpr double kMaxCoord = 2097152.0;          // positions beyond +-2^21 pixels are not drawn
constexpr double kMaxTexCoord = 65536.0;         // texture coordinates are limited to +-2^16
constexpr int64_t kMaxGradient = int64_t{1} << 44;
constexpr int64_t kMaxBase = int64_t{1} << 58;

enum SourceKind { SRC_NONE, SRC_TEXEL, SRC_DIFFUSE, SRC_MODULATE };

struct VERTEX {
  int64_t X, Y;  // 1/256 pixel
  uint32_t diffuse;
  float uv[GPU_STAGES][2];
};

struct PLANE {
  int64_t base = 0, dx = 0, dy = 0;
};

inline int64_t PlaneAt(const PLANE& p, int64_t i, int64_t j) { return p.base + p.dx * i + p.dy * j; }

struct PRIMITIVE {
  PLANE diffuse[4];
  PLANE s[GPU_STAGES], t[GPU_STAGES];  // texel position u * width - 0.5, v * height - 0.5
  bool minify[GPU_STAGES];
  bool aligned;  // constant colour along rows, one texel per pixel along x in every sampled stage
};

struct PIPELINE;
using GeneralSpanFn = void (*)(const PIPELINE&, const PRIMITIVE&, int64_t j, int64_t x0, int64_t x1);

struct PIPELINE {
  const GPUDRAWCONTEXT* ctx;
  int stageCount;      // fixed function: stages before the first disabled one
  uint8_t needMask;    // stages whose texture value is read
  uint8_t sampleMask;  // those with a texture bound
  bool selectable;     // one stage whose channels are each a texel, the colour or their product
  int rgbSource, alphaSource;
  GeneralSpanFn general;  // the pixel-by-pixel loop made for this draw's blend and stages
  int64_t rowLo, rowHi;   // the band of target rows this pass draws
};

int64_t ToFixed(double v, int64_t limit) {
  double t = v * kPlaneScale;
  if (!(t == t)) return 0;
  double lim = static_cast<double>(limit);
  if (t > lim) t = lim;
  if (t < -lim) t = -lim;
  return std::llround(t);
}

bool ReadVertex(const uint8_t* p, uint32_t sets, VERTEX* v) {
  float x, y;
  std::memcpy(&x, p, 4);
  std::memcpy(&y, p + 4, 4);
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxCoord || std::fabs(y) > kMaxCoord) return false;
  v->X = std::llround(static_cast<double>(x) * 256.0);
  v->Y = std::llround(static_cast<double>(y) * 256.0);
  std::memcpy(&v->diffuse, p + 16, 4);
  for (uint32_t k = 0; k < GPU_STAGES; ++k) {
    if (k < sets) {
      std::memcpy(v->uv[k], p + 24 + 8 * k, 8);
    } else {
      v->uv[k][0] = v->uv[k][1] = 0.0f;  // a coordinate pair the format lacks reads as 0
    }
  }
  return true;
}

double TexelPosition(float coord, int32_t size) {
  double c = coord;
  if (!(c == c)) c = 0;
  c = std::clamp(c, -kMaxTexCoord, kMaxTexCoord);
  return c * size - 0.5;
}

double DiffuseLevel(uint32_t argb, int k) { return static_cast<double>((argb >> (8 * k)) & 0xFF); }

// --- pipeline set-up

bool Reads(uint32_t op, uint32_t a1, uint32_t a2, uint32_t arg) {
  switch (static_cast<GpuTextureOp>(op)) {
    case GpuTextureOp::SelectArg1: return a1 == arg;
    case GpuTextureOp::SelectArg2: return a2 == arg;
    case GpuTextureOp::Modulate: return a1 == arg || a2 == arg;
    default: return false;
  }
}

int SourceOf(uint32_t op, uint32_t a1, uint32_t a2) {
  auto kind = [](uint32_t a) {  // at stage 0 the current colour is the diffuse colour
    return a == static_cast<uint32_t>(GpuTextureArg::Texture) ? SRC_TEXEL : SRC_DIFFUSE;
  };
  switch (static_cast<GpuTextureOp>(op)) {
    case GpuTextureOp::Disable: return SRC_DIFFUSE;
    case GpuTextureOp::SelectArg1: return kind(a1);
    case GpuTextureOp::SelectArg2: return kind(a2);
    case GpuTextureOp::Modulate: return kind(a1) != kind(a2) ? SRC_MODULATE : SRC_NONE;
  }
  return SRC_NONE;
}

GeneralSpanFn PickGeneral(const PIPELINE& pl);

PIPELINE BuildPipeline(const GPUDRAWCONTEXT& ctx) {
  PIPELINE pl{};
  pl.ctx = &ctx;
  const uint32_t tex = static_cast<uint32_t>(GpuTextureArg::Texture);
  if (ctx.shader) {
    pl.needMask = ctx.shader->texMask;
  } else {
    while (pl.stageCount < static_cast<int>(GPU_STAGES) &&
           ctx.stages[pl.stageCount].colorOp != static_cast<uint32_t>(GpuTextureOp::Disable)) {
      const GPUSTAGE& st = ctx.stages[pl.stageCount];
      if (Reads(st.colorOp, st.colorArg1, st.colorArg2, tex) || Reads(st.alphaOp, st.alphaArg1, st.alphaArg2, tex))
        pl.needMask |= static_cast<uint8_t>(1u << pl.stageCount);
      ++pl.stageCount;
    }
    if (pl.stageCount <= 1) {
      const GPUSTAGE& st = ctx.stages[0];
      pl.rgbSource = pl.stageCount == 0 ? SRC_DIFFUSE : SourceOf(st.colorOp, st.colorArg1, st.colorArg2);
      pl.alphaSource = pl.stageCount == 0 ? SRC_DIFFUSE : SourceOf(st.alphaOp, st.alphaArg1, st.alphaArg2);
      pl.selectable = pl.rgbSource != SRC_NONE && pl.alphaSource != SRC_NONE;
    }
  }
  for (uint32_t k = 0; k < GPU_STAGES; ++k)
    if ((pl.needMask & (1u << k)) && ctx.textures[k].pixels) pl.sampleMask |= static_cast<uint8_t>(1u << k);
  pl.general = PickGeneral(pl);
  return pl;
}

// --- shading

inline int32_t OpValue(uint32_t op, int32_t a1, int32_t a2) {
  switch (static_cast<GpuTextureOp>(op)) {
    case GpuTextureOp::SelectArg1: return a1;
    case GpuTextureOp::SelectArg2: return a2;
    case GpuTextureOp::Modulate: return Gpu_MulUnit(a1, a2);
    default: return a1;
  }
}

inline void Combine(const PIPELINE& pl, const int32_t* v0, const int32_t (*tex)[4], int32_t* out) {
  const GPUDRAWCONTEXT& c = *pl.ctx;
  if (c.shader) {
    GpuShader_Run(*c.shader, v0, tex, out);
    return;
  }
  int32_t cur[4] = {v0[0], v0[1], v0[2], v0[3]};
  for (int k = 0; k < pl.stageCount; ++k) {
    const GPUSTAGE& st = c.stages[k];
    auto arg = [&](uint32_t a, int ch) {
      switch (static_cast<GpuTextureArg>(a)) {
        case GpuTextureArg::Diffuse: return v0[ch];
        case GpuTextureArg::Current: return cur[ch];
        default: return tex[k][ch];
      }
    };
    int32_t next[4];
    for (int ch = 0; ch < 3; ++ch) next[ch] = OpValue(st.colorOp, arg(st.colorArg1, ch), arg(st.colorArg2, ch));
    next[3] = st.alphaOp == static_cast<uint32_t>(GpuTextureOp::Disable)
                  ? cur[3]
                  : OpValue(st.alphaOp, arg(st.alphaArg1, 3), arg(st.alphaArg2, 3));
    std::memcpy(cur, next, sizeof cur);
  }
  std::memcpy(out, cur, sizeof cur);
}

inline int64_t WrapIndex(int64_t i, int32_t n) {
  int64_t r = i % n;
  return r < 0 ? r + n : r;
}

// A stage's texture with its sampler decoded for one primitive.
struct SAMPLERVIEW {
  const uint32_t* pixels;
  int32_t width, height, pitch;
  bool linear, wrapU, wrapV;
};

SAMPLERVIEW MakeSampler(const GPUTEXVIEW& t, const GPUSAMPLER& smp, bool minify) {
  uint32_t filter = minify ? smp.minFilter : smp.magFilter;
  return SAMPLERVIEW{t.pixels, t.width, t.height, t.pitch, filter == static_cast<uint32_t>(GpuFilter::Linear),
                     smp.addressU == static_cast<uint32_t>(GpuAddress::Wrap),
                     smp.addressV == static_cast<uint32_t>(GpuAddress::Wrap)};
}

inline __attribute__((always_inline)) int64_t AddressX(const SAMPLERVIEW& t, int64_t x) {
  return t.wrapU ? WrapIndex(x, t.width) : std::clamp<int64_t>(x, 0, t.width - 1);
}
inline __attribute__((always_inline)) int64_t AddressY(const SAMPLERVIEW& t, int64_t y) {
  return t.wrapV ? WrapIndex(y, t.height) : std::clamp<int64_t>(y, 0, t.height - 1);
}

// Blue and red (or green and alpha) of a pixel 32 bits apart, so that one multiply
// weighs two channels.
inline uint64_t SpreadLow(uint32_t c) { return (c & 0xFFu) | (static_cast<uint64_t>(c & 0xFF0000u) << 16); }
inline uint64_t SpreadHigh(uint32_t c) { return SpreadLow(c >> 8); }

// s8, t8: texel position in 1/256 texel; out: the sample in steps.
inline __attribute__((always_inline)) void Sample(const SAMPLERVIEW& t, int64_t s8, int64_t t8, int32_t* out) {
  if (t.linear) {
    const int64_t x0 = s8 >> 8, y0 = t8 >> 8;
    const uint32_t fx = static_cast<uint32_t>(s8 & 255), fy = static_cast<uint32_t>(t8 & 255);
    const size_t xa = static_cast<size_t>(AddressX(t, x0)), xb = static_cast<size_t>(AddressX(t, x0 + 1));
    const uint32_t* ra = t.pixels + static_cast<size_t>(AddressY(t, y0)) * static_cast<size_t>(t.pitch);
    const uint32_t* rb = t.pixels + static_cast<size_t>(AddressY(t, y0 + 1)) * static_cast<size_t>(t.pitch);
    const uint32_t c00 = ra[xa], c10 = ra[xb], c01 = rb[xa], c11 = rb[xb];
    const uint64_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    // Each sum is at most 255 * 65536, so the two halves never carry into each other.
    const uint64_t lo = SpreadLow(c00) * w00 + SpreadLow(c10) * w10 + SpreadLow(c01) * w01 + SpreadLow(c11) * w11;
    const uint64_t hi = SpreadHigh(c00) * w00 + SpreadHigh(c10) * w10 + SpreadHigh(c01) * w01 + SpreadHigh(c11) * w11;
    out[0] = static_cast<int32_t>(((lo & 0xFFFFFFFFu) + 128) >> 8);
    out[1] = static_cast<int32_t>(((hi & 0xFFFFFFFFu) + 128) >> 8);
    out[2] = static_cast<int32_t>(((lo >> 32) + 128) >> 8);
    out[3] = static_cast<int32_t>(((hi >> 32) + 128) >> 8);
  } else {
    const uint32_t c = t.pixels[static_cast<size_t>(AddressY(t, (t8 + 128) >> 8)) * static_cast<size_t>(t.pitch) +
                                static_cast<size_t>(AddressX(t, (s8 + 128) >> 8))];
    for (int k = 0; k < 4; ++k) out[k] = Gpu_Channel8(c, k);
  }
}

inline int32_t DiffuseAt(const PLANE& p, int64_t i, int64_t j) {
  return Gpu_Clamp((PlaneAt(p, i, j) + kRound16) >> 16, 0, GPU_ONE);
}

void InitWhite(int32_t (*tex)[4]) {
  for (uint32_t k = 0; k < GPU_STAGES; ++k)
    for (int ch = 0; ch < 4; ++ch) tex[k][ch] = GPU_ONE;
}

// The blend with the factor pairs that most draws use written out; the same arithmetic
// as Gpu_BlendPixel.
enum { BLEND_ANY, BLEND_ALPHA, BLEND_COPY };
enum { COMBINE_ANY, COMBINE_MODULATE };

template <int kBlend>
inline __attribute__((always_inline)) uint32_t BlendT(const GPUDRAWCONTEXT& c, const int32_t* s, uint32_t d) {
  if constexpr (kBlend == BLEND_ALPHA) {
    const bool opaque = c.target.opaque;
    const int32_t inv = GPU_ONE - s[3];
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) out |= Gpu_BlendChannel(s[k], s[3], (d >> (8 * k)) & 0xFF, inv) << (8 * k);
    return out | (opaque ? 0xFF000000u : Gpu_BlendChannel(s[3], s[3], d >> 24, inv) << 24);
  } else if constexpr (kBlend == BLEND_COPY) {
    // (s * 65280 + 65280 * 128) / (65280 * 256)
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) out |= static_cast<uint32_t>((s[k] + 128) >> 8) << (8 * k);
    return c.target.opaque ? out | 0xFF000000u : out;
  } else {
    return Gpu_BlendPixel(c.srcBlend, c.dstBlend, s, d, c.target.opaque);
  }
}

template <int kBlend, int kCombine>
void ShadeSpanGeneral(const PIPELINE& pl, const PRIMITIVE& prim, int64_t j, int64_t x0, int64_t x1) {
  const GPUDRAWCONTEXT& c = *pl.ctx;
  uint32_t* row = c.target.pixels + static_cast<size_t>(j) * static_cast<size_t>(c.target.pitch);
  int64_t dv[4], S[GPU_STAGES] = {}, T[GPU_STAGES] = {};
  SAMPLERVIEW view[GPU_STAGES] = {};
  for (int k = 0; k < 4; ++k) dv[k] = PlaneAt(prim.diffuse[k], x0, j);
  for (uint32_t k = 0; k < GPU_STAGES; ++k) {
    if (!(pl.sampleMask & (1u << k))) continue;
    S[k] = PlaneAt(prim.s[k], x0, j);
    T[k] = PlaneAt(prim.t[k], x0, j);
    view[k] = MakeSampler(c.textures[k], c.samplers[k], prim.minify[k]);
  }
  int32_t tex[GPU_STAGES][4];
  InitWhite(tex);
  // Most draws have one colour along a row, often opaque white.
  const bool rowColour = !(prim.diffuse[0].dx | prim.diffuse[1].dx | prim.diffuse[2].dx | prim.diffuse[3].dx);
  int32_t v0[4];
  for (int k = 0; k < 4; ++k) v0[k] = Gpu_Clamp((dv[k] + kRound16) >> 16, 0, GPU_ONE);
  const bool white = rowColour && v0[0] == GPU_ONE && v0[1] == GPU_ONE && v0[2] == GPU_ONE && v0[3] == GPU_ONE;
  for (int64_t x = x0; x <= x1; ++x) {
    if (!rowColour) {
      for (int k = 0; k < 4; ++k) {
        v0[k] = Gpu_Clamp((dv[k] + kRound16) >> 16, 0, GPU_ONE);
        dv[k] += prim.diffuse[k].dx;
      }
    }
    int32_t s[4];
    if constexpr (kCombine == COMBINE_MODULATE) {
      // Stage 0 only; a white colour leaves the texel as it is.
      if (pl.sampleMask & 1) {
        Sample(view[0], (S[0] + kRound16) >> 16, (T[0] + kRound16) >> 16, tex[0]);
        S[0] += prim.s[0].dx;
        T[0] += prim.t[0].dx;
      }
      if (white) {
        for (int k = 0; k < 4; ++k) s[k] = tex[0][k];
      } else {
        for (int k = 0; k < 4; ++k) s[k] = Gpu_MulUnit(v0[k], tex[0][k]);
      }
    } else {
      for (uint32_t k = 0; k < GPU_STAGES; ++k) {
        if (!(pl.sampleMask & (1u << k))) continue;
        Sample(view[k], (S[k] + kRound16) >> 16, (T[k] + kRound16) >> 16, tex[k]);
        S[k] += prim.s[k].dx;
        T[k] += prim.t[k].dx;
      }
      Combine(pl, v0, tex, s);
    }
    row[x] = BlendT<kBlend>(c, s, row[x]);
  }
}

GeneralSpanFn PickGeneral(const PIPELINE& pl) {
  const GPUDRAWCONTEXT& c = *pl.ctx;
  int blend = BLEND_ANY;
  if (c.srcBlend == static_cast<uint32_t>(GpuBlend::SrcAlpha) && c.dstBlend == static_cast<uint32_t>(GpuBlend::InvSrcAlpha))
    blend = BLEND_ALPHA;
  else if (c.srcBlend == static_cast<uint32_t>(GpuBlend::One) && c.dstBlend == static_cast<uint32_t>(GpuBlend::Zero))
    blend = BLEND_COPY;
  // One stage modulating the vertex colour by the texture on every channel.
  bool modulate = !c.shader && pl.stageCount == 1 && pl.rgbSource == SRC_MODULATE && pl.alphaSource == SRC_MODULATE &&
                  c.stages[0].colorOp == static_cast<uint32_t>(GpuTextureOp::Modulate) &&
                  c.stages[0].alphaOp == static_cast<uint32_t>(GpuTextureOp::Modulate);
  static constexpr GeneralSpanFn kTable[3][2] = {
      {ShadeSpanGeneral<BLEND_ANY, COMBINE_ANY>, ShadeSpanGeneral<BLEND_ANY, COMBINE_MODULATE>},
      {ShadeSpanGeneral<BLEND_ALPHA, COMBINE_ANY>, ShadeSpanGeneral<BLEND_ALPHA, COMBINE_MODULATE>},
      {ShadeSpanGeneral<BLEND_COPY, COMBINE_ANY>, ShadeSpanGeneral<BLEND_COPY, COMBINE_MODULATE>},
  };
  return kTable[blend][modulate ? 1 : 0];
}

// A span whose sampled stages read consecutive texels of one row each, with one colour.
struct FASTSPAN {
  int32_t v0[4];
  const uint32_t* rows[GPU_STAGES];
};

void ShadeSpanAligned(const PIPELINE& pl, const FASTSPAN& f, uint32_t* dst, size_t n) {
  const GPUDRAWCONTEXT& c = *pl.ctx;
  int32_t tex[GPU_STAGES][4];
  InitWhite(tex);
  for (size_t i = 0; i < n; ++i) {
    for (uint32_t k = 0; k < GPU_STAGES; ++k) {
      if (!(pl.sampleMask & (1u << k))) continue;
      uint32_t texel = f.rows[k][i];
      for (int ch = 0; ch < 4; ++ch) tex[k][ch] = Gpu_Channel8(texel, ch);
    }
    int32_t s[4];
    Combine(pl, f.v0, tex, s);
    dst[i] = Gpu_BlendPixel(c.srcBlend, c.dstBlend, s, dst[i], c.target.opaque);
  }
}

// The source factors of the steps kernels for a one-stage pipeline whose channels are each
// a texel, the colour or their product (see gpu_fast.h); v the colour in steps.
GPUSTEPSOURCE StepSource(const PIPELINE& pl, const int32_t* v, bool textured) {
  GPUSTEPSOURCE src{};
  for (int ch = 0; ch < 4; ++ch) {
    const int kind = ch < 3 ? pl.rgbSource : pl.alphaSource;
    const uint32_t c = static_cast<uint32_t>(v[ch]);
    if (kind == SRC_DIFFUSE) src.f[ch] = c;
    else if (!textured) src.f[ch] = kind == SRC_TEXEL ? static_cast<uint32_t>(GPU_ONE) : c;  // white texture
    else src.m[ch] = kind == SRC_TEXEL ? static_cast<uint32_t>(GPU_ONE) : c;
  }
  return src;
}

// The whole-row kernels, when the colour is whole 8-bit values and the draw has a shape
// they cover. False when it has not.
bool ShadeSpanKernel(const PIPELINE& pl, const FASTSPAN& f, uint32_t* dst, size_t n) {
  const GPUDRAWCONTEXT& c = *pl.ctx;
  uint32_t p = 0;
  bool whole = true;
  for (int k = 0; k < 4; ++k) {
    if (f.v0[k] & 0xFF) whole = false;
    p |= static_cast<uint32_t>(f.v0[k] >> 8) << (8 * k);
  }
  const bool opaque = c.target.opaque;
  if (!whole) {
    if (c.shader || !pl.selectable) return false;
    GPUSTEPSOURCE src = StepSource(pl, f.v0, pl.sampleMask & 1);
    src.texels = (pl.sampleMask & 1) ? f.rows[0] : nullptr;
    GpuFast_StepsBlend(dst, src, n, opaque, c.srcBlend, c.dstBlend);
    CountPath(GPU_PATH_STEPS_ROW, n);
    return true;
  }
  const uint32_t one = static_cast<uint32_t>(GpuBlend::One), zero = static_cast<uint32_t>(GpuBlend::Zero);
  if (c.shader) {
    if (c.shader->kind == GpuShaderKind::LerpV0T0T1 && pl.sampleMask == 0x3 && c.srcBlend == one &&
        c.dstBlend == zero) {
      GpuFast_LerpCopy(dst, f.rows[0], f.rows[1], n, p, opaque);
      CountPath(GPU_PATH_LERP, n);
      return true;
    }
    return false;
  }
  if (!pl.selectable) return false;
  uint32_t mask = 0, fill = 0;
  const bool textured = pl.sampleMask & 1;
  for (int ch = 0; ch < 4; ++ch) {
    int kind = ch < 3 ? pl.rgbSource : pl.alphaSource;
    uint32_t sh = 8 * ch, level = (p >> sh) & 0xFF;
    if (kind == SRC_MODULATE) {
      if (level == 0) continue;  // texel * 0
      if (level != 255) {        // the product keeps its steps until the blend
        GPUSTEPSOURCE src = StepSource(pl, f.v0, textured);
        src.texels = textured ? f.rows[0] : nullptr;
        GpuFast_StepsBlend(dst, src, n, opaque, c.srcBlend, c.dstBlend);
        CountPath(GPU_PATH_STEPS_ROW, n);
        return true;
      }
      kind = SRC_TEXEL;          // texel * 1
    }
    if (kind == SRC_DIFFUSE) fill |= level << sh;
    else if (textured) mask |= 0xFFu << sh;
    else fill |= 0xFFu << sh;    // no texture: white
  }
  const uint32_t* texels = textured ? f.rows[0] : nullptr;
  if (c.srcBlend == static_cast<uint32_t>(GpuBlend::SrcAlpha) &&
      c.dstBlend == static_cast<uint32_t>(GpuBlend::InvSrcAlpha)) {
    GpuFast_SelectBlendAlpha(dst, texels, n, mask, fill, opaque);
  } else if (c.srcBlend == one && c.dstBlend == zero) {
    GpuFast_SelectCopy(dst, texels, n, mask, fill, opaque);
  } else {
    GpuFast_SelectBlend(dst, texels, n, mask, fill, opaque, c.srcBlend, c.dstBlend);
  }
  CountPath(GPU_PATH_SELECT, n);
  return true;
}

// Whether the span from x0 (n pixels) of row j reads whole texel rows with one colour; fills f.
bool PrepareFastSpan(const PIPELINE& pl, const PRIMITIVE& prim, int64_t j, int64_t x0, size_t n, FASTSPAN* f) {
  if (!prim.aligned || !g_fastPaths.load(std::memory_order_relaxed)) return false;
  const GPUDRAWCONTEXT& c = *pl.ctx;
  for (int k = 0; k < 4; ++k) f->v0[k] = DiffuseAt(prim.diffuse[k], x0, j);
  for (uint32_t k = 0; k < GPU_STAGES; ++k) {
    f->rows[k] = nullptr;
    if (!(pl.sampleMask & (1u << k))) continue;
    int64_t s8 = (PlaneAt(prim.s[k], x0, j) + kRound16) >> 16;
    int64_t t8 = (PlaneAt(prim.t[k], x0, j) + kRound16) >> 16;
    const GPUSAMPLER& smp = c.samplers[k];
    bool linear = (prim.minify[k] ? smp.minFilter : smp.magFilter) == static_cast<uint32_t>(GpuFilter::Linear);
    int64_t ix, iy;
    if (linear) {
      // Linear on texel centres weighs one texel fully: the same as point.
      if ((s8 & 255) || (t8 & 255)) return false;
      ix = s8 >> 8;
      iy = t8 >> 8;
    } else {
      ix = (s8 + 128) >> 8;
      iy = (t8 + 128) >> 8;
    }
    const GPUTEXVIEW& tv = c.textures[k];
    if (ix < 0 || ix + static_cast<int64_t>(n) > tv.width || iy < 0 || iy >= tv.height) return false;
    f->rows[k] = tv.pixels + static_cast<size_t>(iy) * static_cast<size_t>(tv.pitch) + static_cast<size_t>(ix);
  }
  return true;
}

void ShadeFastSpan(const PIPELINE& pl, const FASTSPAN& f, int64_t j, int64_t x0, size_t n) {
  const GPUDRAWCONTEXT& c = *pl.ctx;
  uint32_t* dst = c.target.pixels + static_cast<size_t>(j) * static_cast<size_t>(c.target.pitch) + static_cast<size_t>(x0);
  if (ShadeSpanKernel(pl, f, dst, n)) return;
  ShadeSpanAligned(pl, f, dst, n);
  CountPath(GPU_PATH_ALIGNED, n);
}

// Samples of one stage along a span into planes of steps (see gpu_fast.h): s, t the texel
// position planes' values at the first pixel, stepped by ds, dt; the same samples as
// Sample() pixel by pixel, with the addressing left out where a sample's texels all lie
// inside the texture.
template <bool kLinear>
void FetchSamples(const SAMPLERVIEW& v, int64_t s, int64_t t, int64_t ds, int64_t dt, size_t n, uint32_t* planes) {
  uint32_t* p0 = planes;
  uint32_t* p1 = planes + GPU_FAST_CHUNK;
  uint32_t* p2 = planes + 2 * GPU_FAST_CHUNK;
  uint32_t* p3 = planes + 3 * GPU_FAST_CHUNK;
  // Highest first texel index of a sample that stays inside, per axis.
  const uint64_t xLimit = static_cast<uint64_t>(kLinear ? v.width - 1 : v.width);
  const uint64_t yLimit = static_cast<uint64_t>(kLinear ? v.height - 1 : v.height);
  auto inside = [&](int64_t sAt, int64_t tAt) {
    const int64_t s8 = (sAt + kRound16) >> 16, t8 = (tAt + kRound16) >> 16;
    const int64_t x = kLinear ? s8 >> 8 : (s8 + 128) >> 8, y = kLinear ? t8 >> 8 : (t8 + 128) >> 8;
    return static_cast<uint64_t>(x) < xLimit && static_cast<uint64_t>(y) < yLimit;
  };
  // Blocks of 16: a sample's texel index moves one way along a span, so a block whose first
  // and last samples are inside is inside throughout.
  constexpr size_t kBlock = 16;
  for (size_t i = 0; i < n; i += kBlock) {
    const size_t m = std::min(kBlock, n - i);
    const int64_t last = static_cast<int64_t>(m) - 1;
    if (inside(s, t) && inside(s + ds * last, t + dt * last)) {
      GpuFast_FetchInside(v.pixels, static_cast<size_t>(v.pitch), kLinear, s, t, ds, dt, m, planes + i);
      s += ds * static_cast<int64_t>(m);
      t += dt * static_cast<int64_t>(m);
      continue;
    }
    for (size_t k = i; k < i + m; ++k, s += ds, t += dt) {
      int32_t out[4];
      Sample(v, (s + kRound16) >> 16, (t + kRound16) >> 16, out);
      p0[k] = static_cast<uint32_t>(out[0]);
      p1[k] = static_cast<uint32_t>(out[1]);
      p2[k] = static_cast<uint32_t>(out[2]);
      p3[k] = static_cast<uint32_t>(out[3]);
    }
  }
}

// The colour of each pixel of a span whose colour changes along the row, into planes of
// steps (B, G, R, A, GPU_FAST_CHUNK apart): the general path's DiffuseAt pixel by pixel.
void FillColourPlanes(const PRIMITIVE& prim, int64_t j, int64_t x0, size_t n, uint32_t* colours) {
  for (int k = 0; k < 4; ++k) {
    const int64_t step = prim.diffuse[k].dx;
    int64_t dv = PlaneAt(prim.diffuse[k], x0, j) + kRound16;
    uint32_t* out = colours + k * GPU_FAST_CHUNK;
    for (size_t i = 0; i < n; ++i, dv += step) out[i] = static_cast<uint32_t>(Gpu_Clamp(dv >> 16, 0, GPU_ONE));
  }
}

// Blends a span of a one-stage pipeline chunk by chunk through the steps kernels: into planes
// first, per chunk, the colour of each pixel (ramp: a colour changing along the row) and, when
// textured, stage 0's samples.
void BlendInChunks(const PIPELINE& pl, const PRIMITIVE& prim, int64_t j, int64_t x0, size_t n, GPUSTEPSOURCE src,
                   bool ramp) {
  const GPUDRAWCONTEXT& c = *pl.ctx;
  const bool textured = pl.sampleMask & 1;
  alignas(64) uint32_t colours[4 * GPU_FAST_CHUNK];
  alignas(64) uint32_t planes[4 * GPU_FAST_CHUNK];
  src.colours = ramp ? colours : nullptr;
  src.planes = textured ? planes : nullptr;
  SAMPLERVIEW view{};
  int64_t s = 0, t = 0, ds = 0, dt = 0;
  if (textured) {
    view = MakeSampler(c.textures[0], c.samplers[0], prim.minify[0]);
    s = PlaneAt(prim.s[0], x0, j);
    t = PlaneAt(prim.t[0], x0, j);
    ds = prim.s[0].dx;
    dt = prim.t[0].dx;
  }
  uint32_t* dst = c.target.pixels + static_cast<size_t>(j) * static_cast<size_t>(c.target.pitch) + static_cast<size_t>(x0);
  for (size_t done = 0; done < n;) {
    const size_t m = std::min(n - done, GPU_FAST_CHUNK);
    if (ramp) FillColourPlanes(prim, j, x0 + static_cast<int64_t>(done), m, colours);
    if (textured) {
      if (view.linear) FetchSamples<true>(view, s, t, ds, dt, m, planes);
      else FetchSamples<false>(view, s, t, ds, dt, m, planes);
      s += ds * static_cast<int64_t>(m);
      t += dt * static_cast<int64_t>(m);
    }
    GpuFast_StepsBlend(dst + done, src, m, c.target.opaque, c.srcBlend, c.dstBlend);
    done += m;
  }
}

// A span of a one-stage pipeline whose colour changes along the row (soft edges, ramps of
// alpha): each channel takes its multiplier or its fill from the per-pixel colours.
bool ShadeSpanRamp(const PIPELINE& pl, const PRIMITIVE& prim, int64_t j, int64_t x0, size_t n) {
  const bool textured = pl.sampleMask & 1;
  GPUSTEPSOURCE src{};
  for (int ch = 0; ch < 4; ++ch) {
    const int kind = ch < 3 ? pl.rgbSource : pl.alphaSource;
    if (kind == SRC_TEXEL) {
      (textured ? src.m : src.f)[ch] = static_cast<uint32_t>(GPU_ONE);  // no texture: white
    } else {
      src.colourTo[ch] = kind == SRC_MODULATE && textured ? GPU_FAST_COLOUR_M : GPU_FAST_COLOUR_F;
    }
  }
  BlendInChunks(pl, prim, j, x0, n, src, true);
  CountPath(GPU_PATH_STEPS_RAMP, n);
  return true;
}

// A span of a one-stage pipeline with one colour along the row and any texture stepping
// (scaled, rotated, waved): stage 0 sampled into planes, then one kernel call per chunk.
bool ShadeSpanSteps(const PIPELINE& pl, const PRIMITIVE& prim, int64_t j, int64_t x0, size_t n) {
  const GPUDRAWCONTEXT& c = *pl.ctx;
  if (c.shader || !pl.selectable || !g_fastPaths.load(std::memory_order_relaxed)) return false;
  if (prim.diffuse[0].dx | prim.diffuse[1].dx | prim.diffuse[2].dx | prim.diffuse[3].dx)
    return ShadeSpanRamp(pl, prim, j, x0, n);
  int32_t v[4];
  for (int k = 0; k < 4; ++k) v[k] = DiffuseAt(prim.diffuse[k], x0, j);
  const bool textured = pl.sampleMask & 1;
  GPUSTEPSOURCE src = StepSource(pl, v, textured);
  uint32_t* dst = c.target.pixels + static_cast<size_t>(j) * static_cast<size_t>(c.target.pitch) + static_cast<size_t>(x0);
  if (!textured) {
    GpuFast_StepsBlend(dst, src, n, c.target.opaque, c.srcBlend, c.dstBlend);
    CountPath(GPU_PATH_STEPS_ROW, n);
    return true;
  }
  BlendInChunks(pl, prim, j, x0, n, src, false);
  CountPath(GPU_PATH_STEPS_SAMPLED, n);
  return true;
}

void ShadeSpan(const PIPELINE& pl, const PRIMITIVE& prim, int64_t j, int64_t x0, int64_t x1) {
  FASTSPAN f;
  const size_t n = static_cast<size_t>(x1 - x0 + 1);
  if (PrepareFastSpan(pl, prim, j, x0, n, &f)) {
    ShadeFastSpan(pl, f, j, x0, n);
  } else if (!ShadeSpanSteps(pl, prim, j, x0, n)) {
    pl.general(pl, prim, j, x0, x1);
    CountPath(GPU_PATH_GENERAL, n);
  }
}

void DecideMinify(const PIPELINE& pl, PRIMITIVE* prim) {
  for (uint32_t k = 0; k < GPU_STAGES; ++k) {
    if (!(pl.sampleMask & (1u << k))) continue;
    double sx = static_cast<double>(prim->s[k].dx) / kPlaneScale, sy = static_cast<double>(prim->s[k].dy) / kPlaneScale;
    double tx = static_cast<double>(prim->t[k].dx) / kPlaneScale, ty = static_cast<double>(prim->t[k].dy) / kPlaneScale;
    prim->minify[k] = std::max(sx * sx + tx * tx, sy * sy + ty * ty) > 1.0;
  }
}

// --- triangles

PLANE TrianglePlane(const VERTEX* const* v, double det, const double* a) {
  double dX1 = static_cast<double>(v[1]->X - v[0]->X), dY1 = static_cast<double>(v[1]->Y - v[0]->Y);
  double dX2 = static_cast<double>(v[2]->X - v[0]->X), dY2 = static_cast<double>(v[2]->Y - v[0]->Y);
  double da1 = a[1] - a[0], da2 = a[2] - a[0];
  double gx = 256.0 * (da1 * dY2 - da2 * dY1) / det;
  double gy = 256.0 * (da2 * dX1 - da1 * dX2) / det;
  double base = a[0] - gx * (static_cast<double>(v[0]->X) / 256.0) - gy * (static_cast<double>(v[0]->Y) / 256.0);
  return PLANE{ToFixed(base, kMaxBase), ToFixed(gx, kMaxGradient), ToFixed(gy, kMaxGradient)};
}

// floor(n / d) for n advancing by a fixed step each row, without dividing per row.
struct FLOORWALK {
  int64_t q = 0, r = 0, d = 1, dq = 0, dr = 0;
  void Init(int64_t n, int64_t den, int64_t step) {
    d = den;
    q = Gpu_FloorDiv(n, d);
    r = n - q * d;
    dq = Gpu_FloorDiv(step, d);
    dr = step - dq * d;
  }
  void Next() {
    q += dq;
    r += dr;
    if (r >= d) {
      r -= d;
      ++q;
    }
  }
};

// One edge's limit on the covered columns of each row.
struct EDGEWALK {
  int kind;  // 1: lowest column, -1: highest column, 0: all of the row or none
  FLOORWALK w;
  int64_t c, dc, bias;  // kind 0: the row is covered while c >= bias
};

struct TRIANGLE {
  PRIMITIVE prim;
  EDGEWALK edges[3];
  int64_t rowLo, rowHi, colLo, colHi;
};

// Edge va -> vb: E(P) = A * (PX - Xa) + B * (PY - Ya), positive inside. A pixel centre on
// the edge counts for top edges (A == 0, B > 0) and left edges (A > 0). For pixel
// (i, j), PX = 256 i and PY = 256 j: 256 A i >= M(j) = bias - B * (256 j - Ya) + A * Xa.
void SetupEdge(const VERTEX* va, const VERTEX* vb, int64_t row, EDGEWALK* e) {
  const int64_t A = va->Y - vb->Y, B = vb->X - va->X;
  e->bias = (A > 0 || (A == 0 && B > 0)) ? 0 : 1;
  const int64_t c = B * (256 * row - va->Y);
  const int64_t M = e->bias - c + A * va->X;
  if (A > 0) {
    e->kind = 1;  // i >= ceil(M / 256A)
    e->w.Init(M + 256 * A - 1, 256 * A, -256 * B);
  } else if (A < 0) {
    e->kind = -1;  // i <= floor(M / 256A) = floor(-M / -256A)
    e->w.Init(-M, -256 * A, 256 * B);
  } else {
    e->kind = 0;
    e->c = c;
    e->dc = 256 * B;
  }
}

bool SetupTriangle(const PIPELINE& pl, const VERTEX& a, const VERTEX& b, const VERTEX& c, TRIANGLE* tri) {
  const VERTEX* v[3] = {&a, &b, &c};
  int64_t det = (v[1]->X - v[0]->X) * (v[2]->Y - v[0]->Y) - (v[2]->X - v[0]->X) * (v[1]->Y - v[0]->Y);
  if (det == 0) return false;
  if (det < 0) {
    std::swap(v[1], v[2]);
    det = -det;
  }
  const GPUTARGETVIEW& tg = pl.ctx->target;
  int64_t minX = std::min({v[0]->X, v[1]->X, v[2]->X}), maxX = std::max({v[0]->X, v[1]->X, v[2]->X});
  int64_t minY = std::min({v[0]->Y, v[1]->Y, v[2]->Y}), maxY = std::max({v[0]->Y, v[1]->Y, v[2]->Y});
  tri->colLo = std::max<int64_t>(Gpu_CeilDiv(minX, 256), 0);
  tri->colHi = std::min<int64_t>(Gpu_FloorDiv(maxX, 256), tg.width - 1);
  tri->rowLo = std::max<int64_t>(Gpu_CeilDiv(minY, 256), pl.rowLo);
  tri->rowHi = std::min<int64_t>(Gpu_FloorDiv(maxY, 256), pl.rowHi);
  if (tri->colLo > tri->colHi || tri->rowLo > tri->rowHi) return false;
  for (int e = 0; e < 3; ++e) SetupEdge(v[e], v[(e + 1) % 3], tri->rowLo, &tri->edges[e]);

  PRIMITIVE& prim = tri->prim;
  prim = PRIMITIVE{};
  const double fdet = static_cast<double>(det);
  bool colourConst = true;
  for (int k = 0; k < 4; ++k) {
    double lv[3] = {DiffuseLevel(v[0]->diffuse, k), DiffuseLevel(v[1]->diffuse, k), DiffuseLevel(v[2]->diffuse, k)};
    prim.diffuse[k] = TrianglePlane(v, fdet, lv);
    if (prim.diffuse[k].dx != 0) colourConst = false;
  }
  bool aligned = colourConst;
  for (uint32_t k = 0; k < GPU_STAGES; ++k) {
    if (!(pl.sampleMask & (1u << k))) continue;
    const GPUTEXVIEW& tv = pl.ctx->textures[k];
    double sv[3], tv3[3];
    for (int n = 0; n < 3; ++n) {
      sv[n] = TexelPosition(v[n]->uv[k][0], tv.width);
      tv3[n] = TexelPosition(v[n]->uv[k][1], tv.height);
    }
    prim.s[k] = TrianglePlane(v, fdet, sv);
    prim.t[k] = TrianglePlane(v, fdet, tv3);
    if (prim.s[k].dx != kPlaneOne || prim.t[k].dx != 0) aligned = false;
  }
  prim.aligned = aligned;
  DecideMinify(pl, &prim);
  return true;
}

// The covered columns of the triangle's next row (rows are walked in order from rowLo).
bool NextSpan(TRIANGLE& tri, int64_t* lo, int64_t* hi) {
  int64_t l = tri.colLo, h = tri.colHi;
  bool any = true;
  for (EDGEWALK& e : tri.edges) {
    if (e.kind > 0) {
      l = std::max(l, e.w.q);
      e.w.Next();
    } else if (e.kind < 0) {
      h = std::min(h, e.w.q);
      e.w.Next();
    } else {
      if (e.c < e.bias) any = false;
      e.c += e.dc;
    }
  }
  *lo = l;
  *hi = h;
  return any && l <= h;
}

// Two neighbouring spans of one row, both prepared for the row kernels, shaded by one
// kernel call when together they read on along the same texel rows with the same colour.
bool JoinSpans(const PIPELINE& pl, const FASTSPAN& fa, int64_t al, int64_t ah, const FASTSPAN& fb, int64_t bl,
               int64_t bh, int64_t j) {
  if (ah + 1 != bl) return false;
  const size_t na = static_cast<size_t>(ah - al + 1), nb = static_cast<size_t>(bh - bl + 1);
  if (std::memcmp(fa.v0, fb.v0, sizeof fa.v0) != 0) return false;
  for (uint32_t k = 0; k < GPU_STAGES; ++k)
    if ((pl.sampleMask & (1u << k)) && fb.rows[k] != fa.rows[k] + na) return false;
  ShadeFastSpan(pl, fa, j, al, na + nb);
  return true;
}

// One triangle's span of row j through the row kernels when prepared, else the others.
void ShadePrepared(const PIPELINE& pl, const PRIMITIVE& prim, bool prepared, const FASTSPAN& f, int64_t j, int64_t x0,
                   int64_t x1) {
  const size_t n = static_cast<size_t>(x1 - x0 + 1);
  if (prepared) {
    ShadeFastSpan(pl, f, j, x0, n);
  } else if (!ShadeSpanSteps(pl, prim, j, x0, n)) {
    pl.general(pl, prim, j, x0, x1);
    CountPath(GPU_PATH_GENERAL, n);
  }
}

// Draws a triangle, or two consecutive ones of a strip row by row together, so the two
// halves of a quad can be shaded as one span. Each pixel sees the first triangle before
// the second, as when they are drawn one after the other.
void DrawTriangles(const PIPELINE& pl, TRIANGLE* a, TRIANGLE* b) {
  int64_t j0 = a->rowLo, j1 = a->rowHi;
  if (b) {
    j0 = std::min(j0, b->rowLo);
    j1 = std::max(j1, b->rowHi);
  }
  for (int64_t j = j0; j <= j1; ++j) {
    int64_t al = 0, ah = -1, bl = 0, bh = -1;
    bool ha = j >= a->rowLo && j <= a->rowHi && NextSpan(*a, &al, &ah);
    bool hb = b && j >= b->rowLo && j <= b->rowHi && NextSpan(*b, &bl, &bh);
    FASTSPAN fa, fb;
    const bool pa = ha && PrepareFastSpan(pl, a->prim, j, al, static_cast<size_t>(ah - al + 1), &fa);
    const bool pb = hb && PrepareFastSpan(pl, b->prim, j, bl, static_cast<size_t>(bh - bl + 1), &fb);
    if (pa && pb && (JoinSpans(pl, fa, al, ah, fb, bl, bh, j) || JoinSpans(pl, fb, bl, bh, fa, al, ah, j))) continue;
    if (ha) ShadePrepared(pl, a->prim, pa, fa, j, al, ah);
    if (hb) ShadePrepared(pl, b->prim, pb, fb, j, bl, bh);
  }
}

// --- lines

using int128 = __int128;

inline int64_t FloorDiv128(int128 n, int128 d) {
  int128 q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return static_cast<int64_t>(q);
}

// num / den <= r for den >= 0 (den 0: infinite).
inline bool RatioAtMost(int128 num, int128 den, int128 r) { return den != 0 && num <= r * den; }
inline bool RatioAbove(int128 num, int128 den, int128 r) { return den == 0 || num > r * den; }

void DrawLine(const PIPELINE& pl, const VERTEX& p0, const VERTEX& p1) {
  int64_t dx = p1.X - p0.X, dy = p1.Y - p0.Y;
  if (dx == 0 && dy == 0) return;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  // Work along u, the major axis turned to run forwards; w is the minor axis.
  const int64_t sign = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int64_t U0 = sign * (xMajor ? p0.X : p0.Y), U1 = sign * (xMajor ? p1.X : p1.Y);
  const int64_t W0 = xMajor ? p0.Y : p0.X, W1 = xMajor ? p1.Y : p1.X;
  const int128 D = U1 - U0, E = W1 - W0;  // D > 0, |E| <= D

  // Attributes as planes over the pixel grid, varying along the major axis only.
  PRIMITIVE prim{};
  auto linePlane = [&](double a0, double a1) {
    double g = (a1 - a0) * 256.0 / static_cast<double>(D);  // per step of u
    double base = a0 - g * (static_cast<double>(U0) / 256.0);
    PLANE p;
    p.base = ToFixed(base, kMaxBase);
    int64_t step = ToFixed(g * static_cast<double>(sign), kMaxGradient);
    (xMajor ? p.dx : p.dy) = step;
    return p;
  };
  for (int k = 0; k < 4; ++k) prim.diffuse[k] = linePlane(DiffuseLevel(p0.diffuse, k), DiffuseLevel(p1.diffuse, k));
  for (uint32_t k = 0; k < GPU_STAGES; ++k) {
    if (!(pl.sampleMask & (1u << k))) continue;
    const GPUTEXVIEW& tv = pl.ctx->textures[k];
    prim.s[k] = linePlane(TexelPosition(p0.uv[k][0], tv.width), TexelPosition(p1.uv[k][0], tv.width));
    prim.t[k] = linePlane(TexelPosition(p0.uv[k][1], tv.height), TexelPosition(p1.uv[k][1], tv.height));
  }
  prim.aligned = false;
  DecideMinify(pl, &prim);

  const GPUTARGETVIEW& tg = pl.ctx->target;
  const int64_t a0 = Gpu_CeilDiv(U0 - 128, 256), a1 = Gpu_FloorDiv(U1 + 128, 256);
  const int64_t majorSize = xMajor ? tg.width : tg.height;
  const int64_t minorSize = xMajor ? tg.height : tg.width;
  for (int64_t a = a0; a <= a1; ++a) {
    const int64_t major = sign * a;
    if (major < 0 || major >= majorSize) continue;
    // Minor position where the line crosses the pixel's centre line, times D.
    const int128 nw = int128{W0} * D + E * (int128{256} * a - U0);
    // A crossing exactly half way between two pixel centres goes to the upper (or left) one.
    const int64_t b = -FloorDiv128(128 * D - nw, 256 * D);
    if (b < 0 || b >= minorSize) continue;
    const int128 deltaD = nw - int128{256} * b * D;  // in (-128 D, 128 D]
    // Distance along u from the centre line to where the line leaves the diamond:
    // min((128 - delta) / (1 + m), (128 + delta) / (1 - m)), m = E / D.
    const int128 n1 = 128 * D - deltaD, d1 = D + E;
    const int128 n2 = 128 * D + deltaD, d2 = D - E;
    const int128 lo = U0 - int128{256} * a, hi = U1 - int128{256} * a;
    bool exitsBeforeEnd = RatioAtMost(n1, d1, hi) || RatioAtMost(n2, d2, hi);
    bool exitsAfterStart = RatioAbove(n1, d1, lo) && RatioAbove(n2, d2, lo);
    if (!exitsBeforeEnd || !exitsAfterStart) continue;
    const int64_t i = xMajor ? major : b, j = xMajor ? b : major;
    if (j < pl.rowLo || j > pl.rowHi) continue;
    ShadeSpan(pl, prim, j, i, i);
  }
}

}  // namespace

namespace {

// One pass over the draw for the target rows rowLo..rowHi.
void DrawBand(const GPUDRAWCONTEXT& ctx, GpuPrimitive type, uint32_t primitiveCount, const uint8_t* vertices,
              uint32_t stride, int64_t rowLo, int64_t rowHi) {
  PIPELINE pl = BuildPipeline(ctx);
  pl.rowLo = rowLo;
  pl.rowHi = rowHi;
  if (type == GpuPrimitive::TriangleStrip) {
    VERTEX v[3];
    bool ok[3];
    ok[0] = ReadVertex(vertices, ctx.texCoordSets, &v[0]);
    ok[1] = ReadVertex(vertices + stride, ctx.texCoordSets, &v[1]);
    TRIANGLE tri[2];
    int pending = 0;
    for (uint32_t t = 0; t < primitiveCount; ++t) {
      int slot = (t + 2) % 3;
      ok[slot] = ReadVertex(vertices + (static_cast<size_t>(t) + 2) * stride, ctx.texCoordSets, &v[slot]);
      if (!ok[0] || !ok[1] || !ok[2] || !SetupTriangle(pl, v[t % 3], v[(t + 1) % 3], v[slot], &tri[pending])) continue;
      if (++pending == 2) {
        DrawTriangles(pl, &tri[0], &tri[1]);
        pending = 0;
      }
    }
    if (pending == 1) DrawTriangles(pl, &tri[0], nullptr);
  } else if (type == GpuPrimitive::LineList) {
    for (uint32_t l = 0; l < primitiveCount; ++l) {
      VERTEX a, b;
      const size_t first = 2 * static_cast<size_t>(l);
      if (ReadVertex(vertices + first * stride, ctx.texCoordSets, &a) &&
          ReadVertex(vertices + (first + 1) * stride, ctx.texCoordSets, &b))
        DrawLine(pl, a, b);
    }
  }
}

// Draws smaller than this many pixels (by their bounds) stay on the calling thread: handing
// out the bands costs more than a picture tile takes to draw.
constexpr int64_t kBandMinPixels = 96 * 1024;
std::atomic<int64_t> g_bandMinPixels{kBandMinPixels};
constexpr int64_t kBandMinRows = 16;

struct BANDJOB {
  const GPUDRAWCONTEXT* ctx;
  GpuPrimitive type;
  uint32_t primitiveCount;
  const uint8_t* vertices;
  uint32_t stride;
  int64_t rowLo, rows;
  int bands;
};

void DrawBandJob(void* param, int k) {
  const BANDJOB& b = *static_cast<const BANDJOB*>(param);
  const int64_t lo = b.rowLo + b.rows * k / b.bands, hi = b.rowLo + b.rows * (k + 1) / b.bands - 1;
  if (lo <= hi) DrawBand(*b.ctx, b.type, b.primitiveCount, b.vertices, b.stride, lo, hi);
  PublishPathCounts();
}

// The target rows and columns the draw's vertices span (clipped), for splitting it.
bool DrawBounds(const GPUDRAWCONTEXT& ctx, GpuPrimitive type, uint32_t primitiveCount, const uint8_t* vertices,
                uint32_t stride, int64_t* rowLo, int64_t* rowHi, int64_t* cols) {
  const size_t n = type == GpuPrimitive::TriangleStrip ? static_cast<size_t>(primitiveCount) + 2
                                                         : 2 * static_cast<size_t>(primitiveCount);
  double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
  for (size_t i = 0; i < n; ++i) {
    float x, y;
    std::memcpy(&x, vertices + i * stride, 4);
    std::memcpy(&y, vertices + i * stride + 4, 4);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    x0 = std::min<double>(x0, x), x1 = std::max<double>(x1, x);
    y0 = std::min<double>(y0, y), y1 = std::max<double>(y1, y);
  }
  if (x0 > x1) return false;
  *rowLo = static_cast<int64_t>(std::clamp(std::floor(y0), 0.0, static_cast<double>(ctx.target.height - 1)));
  *rowHi = static_cast<int64_t>(std::clamp(std::ceil(y1), 0.0, static_cast<double>(ctx.target.height - 1)));
  *cols = static_cast<int64_t>(std::clamp(std::ceil(x1), 0.0, static_cast<double>(ctx.target.width))) -
          static_cast<int64_t>(std::clamp(std::floor(x0), 0.0, static_cast<double>(ctx.target.width)));
  return true;
}

bool ReadsTarget(const GPUDRAWCONTEXT& ctx) {
  for (const GPUTEXVIEW& t : ctx.textures)
    if (t.pixels && t.pixels == ctx.target.pixels) return true;
  return false;
}

// Draws recorded since the last flush, all into one target.
struct PENDINGDRAW {
  GPUDRAWCONTEXT ctx;
  GpuPrimitive type;
  uint32_t primitiveCount, stride;
  size_t offset;  // of the vertices in the queue's bytes
  int64_t rowLo, rowHi, pixels;
  GPUKEEP keep;
};

// A queue flushes by itself past these many draws or vertex bytes, so memory stays small
// when nothing reads the target for a long time.
constexpr size_t kQueueMaxDraws = 2048;
constexpr size_t kQueueMaxBytes = size_t{4} << 20;

struct FRAMEJOB {
  const PENDINGDRAW* draws;
  size_t count;
  const uint8_t* bytes;
  int64_t rowLo, rows;
  int bands;
};

void DrawFrameBandJob(void* param, int k) {
  const FRAMEJOB& f = *static_cast<const FRAMEJOB*>(param);
  const int64_t lo = f.rowLo + f.rows * k / f.bands, hi = f.rowLo + f.rows * (k + 1) / f.bands - 1;
  for (size_t i = 0; i < f.count; ++i) {
    const PENDINGDRAW& d = f.draws[i];
    const int64_t a = std::max(lo, d.rowLo), b = std::min(hi, d.rowHi);
    if (a <= b) DrawBand(d.ctx, d.type, d.primitiveCount, f.bytes + d.offset, d.stride, a, b);
  }
  PublishPathCounts();
}

}  // namespace

struct GPUDRAWQUEUE {
  std::vector<PENDINGDRAW> draws;
  std::vector<uint8_t> bytes;
  bool flushing = false;
};

void GpuRaster_Flush(GpuCore& core) {
  GPUDRAWQUEUE* q = core.queue.get();
  if (!q || q->draws.empty() || q->flushing) return;
  q->flushing = true;
  int64_t rowLo = q->draws[0].rowLo, rowHi = q->draws[0].rowHi, pixels = 0;
  for (const PENDINGDRAW& d : q->draws) {
    rowLo = std::min(rowLo, d.rowLo);
    rowHi = std::max(rowHi, d.rowHi);
    pixels += d.pixels;
  }
  const int64_t rows = rowHi - rowLo + 1;
  const int threads = GpuBands_Threads();
  const int64_t minPixels = g_bandMinPixels.load(std::memory_order_relaxed);
  // A few bands a thread, so that a thread whose rows hold less work takes another.
  const int bands = static_cast<int>(std::min<int64_t>(int64_t{threads} * 3, minPixels > 0 ? rows / kBandMinRows : rows));
  FRAMEJOB job{q->draws.data(), q->draws.size(), q->bytes.data(), rowLo, rows, 1};
  if (threads > 1 && bands > 1 && pixels >= minPixels) {
    job.bands = bands;
    GpuBands_Run(bands, DrawFrameBandJob, &job);
  } else {
    DrawFrameBandJob(&job, 0);
  }
  // Releasing what the draws kept may end resources, which take the lock again.
  q->draws.clear();
  q->bytes.clear();
  q->flushing = false;
}

void GpuRaster_Record(GpuCore& core, const GPUDRAWCONTEXT& ctx, GpuPrimitive type, uint32_t primitiveCount,
                      const uint8_t* vertices, uint32_t stride, GPUKEEP&& keep) {
  if (!ctx.target.pixels || ctx.target.width <= 0 || ctx.target.height <= 0) return;
  if (!core.queue) core.queue = std::make_shared<GPUDRAWQUEUE>();
  GPUDRAWQUEUE& q = *core.queue;
  const bool readsTarget = ReadsTarget(ctx);
  if (!q.draws.empty() && (readsTarget || q.draws[0].ctx.target.pixels != ctx.target.pixels ||
                           q.draws.size() >= kQueueMaxDraws || q.bytes.size() >= kQueueMaxBytes))
    GpuRaster_Flush(core);
  if (readsTarget) {
    GpuRaster_Draw(ctx, type, primitiveCount, vertices, stride);
    return;
  }
  const size_t n = type == GpuPrimitive::TriangleStrip ? static_cast<size_t>(primitiveCount) + 2
                                                         : 2 * static_cast<size_t>(primitiveCount);
  PENDINGDRAW d{ctx, type, primitiveCount, stride, q.bytes.size(), 0, ctx.target.height - 1, 0, std::move(keep)};
  int64_t cols = ctx.target.width;
  if (!DrawBounds(ctx, type, primitiveCount, vertices, stride, &d.rowLo, &d.rowHi, &cols)) {
    d.rowLo = 0;
    d.rowHi = ctx.target.height - 1;
    cols = ctx.target.width;
  }
  d.pixels = (d.rowHi - d.rowLo + 1) * cols;
  // The last vertex may end at its own size rather than at the stride.
  const size_t last = std::min<size_t>(stride, 24 + 8 * static_cast<size_t>(ctx.texCoordSets));
  q.bytes.insert(q.bytes.end(), vertices, vertices + (n - 1) * stride + last);
  q.draws.push_back(std::move(d));
}

void GpuRaster_Draw(const GPUDRAWCONTEXT& ctx, GpuPrimitive type, uint32_t primitiveCount, const uint8_t* vertices,
                    uint32_t stride) {
  if (!ctx.target.pixels || ctx.target.width <= 0 || ctx.target.height <= 0) return;
  const int64_t lastRow = ctx.target.height - 1;
  int64_t rowLo = 0, rowHi = lastRow, cols = 0;
  // A draw that samples its own target reads pixels it may already have written, so it is
  // drawn in one pass: in bands, what it read would depend on which band came first.
  const int threads = ReadsTarget(ctx) ? 1 : GpuBands_Threads();
  if (threads > 1 && DrawBounds(ctx, type, primitiveCount, vertices, stride, &rowLo, &rowHi, &cols)) {
    const int64_t rows = rowHi - rowLo + 1;
    const int64_t minPixels = g_bandMinPixels.load(std::memory_order_relaxed);
    const int bands = static_cast<int>(std::min<int64_t>(threads, minPixels > 0 ? rows / kBandMinRows : rows));
    if (bands > 1 && rows * cols >= minPixels) {
      // Every pixel lies in one band and sees the draw's primitives in order, as in one
      // pass; the rows outside the bounds hold nothing of the draw.
      BANDJOB job{&ctx, type, primitiveCount, vertices, stride, rowLo, rows, bands};
      GpuBands_Run(bands, DrawBandJob, &job);
      return;
    }
  }
  DrawBand(ctx, type, primitiveCount, vertices, stride, 0, lastRow);
  PublishPathCounts();
}

void GpuRaster_SetFastPaths(bool enabled) { g_fastPaths.store(enabled); }

void GpuRaster_SetBandMinPixels(int64_t pixels) { g_bandMinPixels.store(pixels < 0 ? kBandMinPixels : pixels); }

void GpuRaster_PathPixels(uint64_t* out) {
  for (int k = 0; k < GPU_PATH_COUNT; ++k) out[k] = g_pathPixels[k].load(std::memory_order_relaxed);
}

void GpuRaster_ResetPathPixels() {
  for (auto& c : g_pathPixels) c.store(0, std::memory_order_relaxed);
}

const char* GpuRaster_PathName(int path) {
  static const char* const kNames[GPU_PATH_COUNT] = {"select", "lerp",    "steps-row", "steps-sampled",
                                                     "steps-ramp", "aligned", "general"};
  return path >= 0 && path < GPU_PATH_COUNT ? kNames[path] : "?";
}
bool GpuRaster_FastPaths() { return g_fastPaths.load(); }
