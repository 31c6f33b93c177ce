// Canvases and the integer blend kernels.
#include "graphics/canvas.h"

#include <cstddef>
#include <cstdlib>

namespace {

// Blends a rectangle of 32-bit pixels onto another in integer arithmetic, and allocates and frees
// canvases. The public kernels are thin wrappers around Run, which walks the rows, turns source
// alpha and opacity into a weight, and calls Channel for each of the three colour bytes. The
// kernel kind is a template parameter, so the formula is chosen at compile time and not per pixel.
enum class Kernel { Normal, Multiply, Screen, Dodge, Invert, Add, Subtract };

// One channel of the target given the source channel s, target channel d and the weight a
// (for Dodge, the already divided source term t).
template <Kernel K>
inline uint32_t Channel(uint32_t s, uint32_t d, uint32_t a) {
  if constexpr (K == Kernel::Normal) {
    // The shift divides by 256, so results land slightly low: an opaque white source at full
    // opacity has a = 254 and gives 253 over black.
    return ((s * a) >> 8) + ((d * (255 - a)) >> 8);
  } else if constexpr (K == Kernel::Multiply) {
    return (d * (255 - (((255 - s) * a) >> 8))) >> 8;
  } else if constexpr (K == Kernel::Screen) {
    return 255 - (((255 - d) * (255 - ((s * a) >> 8))) >> 8);
  } else if constexpr (K == Kernel::Dodge) {
    const uint32_t t = s * a / 255;
    // Returns before the division below, whose divisor would be zero. Otherwise s = 128, a = 255,
    // d = 100 gives t = 128 and 25500 / 127 = 200.
    if (t == 255) return 255;
    const uint32_t v = d * 255 / (255 - t);
    return v > 255 ? 255 : v;
  } else if constexpr (K == Kernel::Invert) {
    // With a = 254, d = 200 becomes (200 + 55 * 254) >> 8 = 55.
    return ((d * (255 - a)) + ((255 - d) * a)) >> 8;
  } else if constexpr (K == Kernel::Add) {
    const uint32_t v = d + ((s * a) >> 8);
    return v > 255 ? 255 : v;
  } else {
    const uint32_t v = (s * a) >> 8;
    // The values are unsigned, so the comparison keeps a larger source term from wrapping round.
    return d > v ? d - v : 0;
  }
}

template <Kernel K>
void Run(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width, int32_t height,
         int32_t targetPitch, const uint32_t* source, int32_t sourceX, int32_t sourceY,
         int32_t sourcePitch, int32_t opacity) {
  if (!target || !source || width <= 0 || height <= 0) return;
  const uint32_t o = opacity < 0 ? 0u : opacity > 255 ? 255u : static_cast<uint32_t>(opacity);
  // Dodge addresses rows in whole pixels (pitch / 4); the others in bytes.
  ptrdiff_t tStep, sStep;
  if constexpr (K == Kernel::Dodge) {
    // A pitch of 1030 bytes steps 1028 here.
    tStep = static_cast<ptrdiff_t>(targetPitch / 4) * 4;
    sStep = static_cast<ptrdiff_t>(sourcePitch / 4) * 4;
  } else {
    tStep = targetPitch;
    sStep = sourcePitch;
  }
  auto* tBase = reinterpret_cast<uint8_t*>(target) + tStep * targetY;
  auto* sBase = reinterpret_cast<const uint8_t*>(source) + sStep * sourceY;
  for (int32_t row = 0; row < height; ++row) {
    uint32_t* t = reinterpret_cast<uint32_t*>(tBase + tStep * row) + targetX;
    const uint32_t* s = reinterpret_cast<const uint32_t*>(sBase + sStep * row) + sourceX;
    for (int32_t i = 0; i < width; ++i) {
      const uint32_t sp = s[i], dp = t[i];
      const uint32_t sa = sp >> 24;
      uint32_t a;
      if constexpr (K == Kernel::Dodge) {
        // Dividing by 255 lets full alpha at full opacity stay 255; the shift used by the other
        // kinds tops out at 254.
        a = sa * o / 255;
        if (a > 255) a = 255;
      } else {
        a = (sa * o) >> 8;
      }
      // Starts with full alpha; the loop fills only the three bytes below it.
      uint32_t out = 0xFF000000u;
      for (int sh = 0; sh <= 16; sh += 8)
        out |= Channel<K>((sp >> sh) & 0xFF, (dp >> sh) & 0xFF, a) << sh;
      t[i] = out;
    }
  }
}

}  // namespace

CANVAS* Canvas_Create(int32_t x, int32_t y, int32_t width, int32_t height) {
  auto* canvas = static_cast<CANVAS*>(std::calloc(1, sizeof(CANVAS)));
  if (!canvas) return nullptr;
  canvas->x = x;
  canvas->y = y;
  canvas->width = width;
  canvas->height = height;
  // Sizes past what a signed 32-bit byte count can address get no pixel block.
  if (width > 0 && height > 0 && int64_t{width} * height <= INT32_MAX / 4) {
    canvas->pixels = static_cast<uint32_t*>(std::calloc(
        static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(uint32_t)));
  }
  return canvas;
}

void Canvas_Free(CANVAS* canvas) {
  if (!canvas) return;
  std::free(canvas->pixels);
  std::free(canvas);
}

#define MORVA_DEFINE_KERNEL(name, kind)                                                       \
  void name(uint32_t* target, int32_t targetX, int32_t targetY, int32_t width, int32_t height, \
            int32_t targetPitch, const uint32_t* source, int32_t sourceX, int32_t sourceY,     \
            int32_t sourcePitch, int32_t opacity) {                                           \
    Run<Kernel::kind>(target, targetX, targetY, width, height, targetPitch, source, sourceX,   \
                      sourceY, sourcePitch, opacity);                                         \
  }
MORVA_DEFINE_KERNEL(Blend_Normal, Normal)
MORVA_DEFINE_KERNEL(Blend_Multiply, Multiply)
MORVA_DEFINE_KERNEL(Blend_Screen, Screen)
MORVA_DEFINE_KERNEL(Blend_Dodge, Dodge)
MORVA_DEFINE_KERNEL(Blend_Invert, Invert)
MORVA_DEFINE_KERNEL(Blend_Add, Add)
MORVA_DEFINE_KERNEL(Blend_Subtract, Subtract)
#undef MORVA_DEFINE_KERNEL
