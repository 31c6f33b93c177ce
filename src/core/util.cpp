/*
 * Does small calculations on rectangles, texture sizes, angles and bytes, and draws random
 * numbers. The public functions do not call one another and need no set-up. Rectangle and tiling
 * results go out through pointers that may be null, while the corner and text functions change the
 * caller's memory in place.
 */
#include "core/util.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "morva_config.h"
#include "platform/clock.h"
#include "platform/crt.h"

namespace {
// Atomic so that concurrent draws each take a different count; relaxed order is enough because no
// other data is published through it.
std::atomic<uint32_t> RandomCalls{1};

// ceil(size / content) in 64 bits; sizes of zero or less give no tiles.
int64_t TilesFor(int32_t size, int32_t content) {
  return size <= 0 ? 0 : (static_cast<int64_t>(size) + content - 1) / content;
}
}  // namespace

bool Util_IntersectRects(const IRECT& a, const IRECT& b, IRECT* out) {
  if (!(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom))
    return false;
  if (out) {
    // Built in a local first, because writing out field by field would spoil an input that out
    // aliases.
    const IRECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    *out = r;
  }
  return true;
}

bool Util_UnionRects(const IRECT& a, const IRECT& b, IRECT* out) {
  const IRECT r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  if (out) *out = r;
  return true;
}

uint32_t Util_Random(uint32_t n) {
  const uint32_t t = PlatClock_GetTickCount() & 0xFFFFu;  // read before the generator advances
  const uint32_t r = static_cast<uint32_t>(Crt_Rand());
  const uint32_t k = RandomCalls.fetch_add(1, std::memory_order_relaxed);
  // n = 0 has no range to draw from; answer 0 rather than divide by zero.
  return n == 0 ? 0 : (t + r + k) % n;
}

void Util_TestHook_ResetRandom() { RandomCalls.store(1, std::memory_order_relaxed); }

int32_t Util_ChooseTextureTiling(uint32_t flags, int32_t width, int32_t height, int32_t* across,
                                 int32_t* down) {
  const bool noBorder = (flags & kTileNoBorder) != 0;
  const int32_t border = noBorder ? 0 : 2;

  if (flags & kTileSingleTexture) {
    // The longer side decides: 300 x 200 with the border needs 302, so the edge doubles from 32 up
    // to 512.
    const int64_t need = std::max<int64_t>(static_cast<int64_t>(width) + border,
                                           static_cast<int64_t>(height) + border);
    // No texture can be larger than 2^30; stopping there keeps the doubling finite.
    int32_t edge = 32;
    while (edge < need && edge < (1 << 30)) edge *= 2;
    if (across) *across = 1;
    if (down) *down = 1;
    return edge;
  }

  struct CHOICE {
    int32_t edge;
    int32_t across;
    int32_t down;
    uint32_t cost;
  };
  auto evaluate = [&](int32_t edge, uint32_t weight) {
    // The border takes a pixel on each side, so a 256 tile carries 254 pixels of image and a 32
    // tile only 30.
    const int32_t content = edge - border;
    const int64_t x = TilesFor(width, content), y = TilesFor(height, content);
    // Costs are unsigned 32-bit products, as the rule is defined.
    const uint32_t cost = static_cast<uint32_t>(x) * static_cast<uint32_t>(y) * weight;
    return CHOICE{edge, static_cast<int32_t>(x), static_cast<int32_t>(y), cost};
  };

  CHOICE winner;
  if (width >= 256 - border && height >= 256 - border) {
    winner = evaluate(256, 65536);
  } else {
    // Weights grow more slowly than tile area, so a larger tile wins once it replaces enough small
    // ones. For 100 x 40 with the border: 32 needs 4 x 2 tiles (32768), 64 needs 2 x 1 (24576),
    // 128 one (32768) and 256 one (65536), so 64 wins. A zero width or height makes every cost 0,
    // and the ties then lead to 256.
    const CHOICE c32 = evaluate(32, 4096), c64 = evaluate(64, 12288);
    const CHOICE c128 = evaluate(128, 32768), c256 = evaluate(256, 65536);
    // Ties go to the larger edge at every comparison.
    const CHOICE small = c32.cost < c64.cost ? c32 : c64;
    const CHOICE large = c128.cost < c256.cost ? c128 : c256;
    winner = small.cost < large.cost ? small : large;
  }
  if (across) *across = winner.across;
  if (down) *down = winner.down;
  return winner.edge;
}

float Util_AngleBetween(float cx, float cy, float tx, float ty) {
  // Single precision throughout, with the single-precision values of pi and 2 pi.
  constexpr float kPi = 3.1415925f;
  constexpr float kTwoPi = 6.2831850f;
  // acos covers only half a turn, so the sign of the y difference picks the other half. With
  // centre (10, 0) and target (10, 10) the start lies at 180 degrees and the target at 90; the
  // difference of -90 becomes 270. The centre must differ from both points, or the zero radius
  // gives NaN.
  float a1 = std::acos(-cx / std::sqrt(cx * cx + cy * cy));
  if (cy > 0.0f) a1 = kTwoPi - a1;
  const float dx = tx - cx, dy = ty - cy;
  float a2 = std::acos(dx / std::sqrt(dx * dx + dy * dy));
  if (cy > ty) a2 = kTwoPi - a2;
  float degrees = (a2 - a1) * 180.0f / kPi;
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees;
}

void Util_InterpolateCorners(const CORNERRECT& source, CORNERRECT* target) {
  const float w = source.right - source.left, h = source.bottom - source.top;
  // Each fraction is 0 at the source's left or top edge and 1 at the opposite one, and leaves that
  // range when the target reaches outside. The source needs a width and height other than zero.
  const float s0 = (target->left - source.left) / w, s1 = (target->right - source.left) / w;
  const float t0 = (target->top - source.top) / h, t1 = (target->bottom - source.top) / h;
  auto lerp = [](float p, float q, float k) { return p + (q - p) * k; };
  auto at = [&](float s, float t) {
    return lerp(lerp(source.topLeft, source.topRight, s),
                lerp(source.bottomLeft, source.bottomRight, s), t);
  };
  // Computed before any write, so target may be the source itself.
  const float tl = at(s0, t0), tr = at(s1, t0), bl = at(s0, t1), br = at(s1, t1);
  target->topLeft = tl;
  target->topRight = tr;
  target->bottomLeft = bl;
  target->bottomRight = br;
}

void Util_DescrambleText(uint8_t* image, size_t size, uint8_t start) {
  uint8_t key = start;
  for (size_t i = 0; i < size; ++i) {
    image[i] ^= key;
    // The key wraps at 256 and depends on the byte's position, so a piece taken from the middle
    // needs the key its first byte had, not start.
    key = static_cast<uint8_t>(key + MorvaConfig::kTextScrambleStep);
  }
}
