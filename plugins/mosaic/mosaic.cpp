// A screen-effect plug-in: a mosaic. Over the first half of the duration the picture last
// shown breaks into ever larger blocks; over the second half the new scene comes back from
// blocks that shrink to single pixels. Works on heap pictures (source, work and output
// buffers); the screen size comes from the engine through AdvInfo.
#include <cstdint>
#include <cstring>

#include "graphics/effect_plugin_api.h"

namespace {

constexpr int32_t kLargestBlock = 48;

struct MOSAIC {
  EFFECTSCREENINFO screen = {0, 0, EFFECT_GAME_WIDTH, EFFECT_GAME_HEIGHT, 0, 0};
  const uint8_t* source = nullptr;
  const uint8_t* work = nullptr;
  uint32_t duration = 0;
};
MOSAIC g_mosaic;

// Every block of size x size pixels of from takes the average colour of its pixels.
void Pixelate(const uint8_t* from, uint8_t* to, int32_t width, int32_t height, int32_t size) {
  if (size == 1) {  // blocks of one pixel: the picture itself, opaque (the ends of the effect)
    for (int32_t y = 0; y < height; ++y) {
      const size_t row = static_cast<size_t>(y) * EFFECT_BUFFER_PITCH;
      for (int32_t x = 0; x < width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, from + row + static_cast<size_t>(x) * 4, 4);
        pixel |= 0xFF000000u;
        std::memcpy(to + row + static_cast<size_t>(x) * 4, &pixel, 4);
      }
    }
    return;
  }
  for (int32_t by = 0; by < height; by += size) {
    const int32_t bh = by + size > height ? height - by : size;
    for (int32_t bx = 0; bx < width; bx += size) {
      const int32_t bw = bx + size > width ? width - bx : size;
      uint32_t sum[3] = {0, 0, 0};
      for (int32_t y = by; y < by + bh; ++y) {
        const uint8_t* p = from + static_cast<size_t>(y) * EFFECT_BUFFER_PITCH + static_cast<size_t>(bx) * 4;
        for (int32_t x = 0; x < bw; ++x, p += 4) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      const uint32_t n = static_cast<uint32_t>(bw * bh);
      const uint32_t pixel = 0xFF000000u | ((sum[2] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 | ((sum[0] + n / 2) / n);
      for (int32_t y = by; y < by + bh; ++y) {
        uint32_t* q = reinterpret_cast<uint32_t*>(to + static_cast<size_t>(y) * EFFECT_BUFFER_PITCH) + bx;
        for (int32_t x = 0; x < bw; ++x) q[x] = pixel;
      }
    }
  }
}

}  // namespace

extern "C" {

uint32_t GetDllVersion(void) { return EFFECT_API_VERSION; }

uint32_t GetCaps(void) { return EFFECT_SOURCE_BUFFER | EFFECT_WORK_BUFFER | EFFECT_OUTPUT_BUFFER; }

uint32_t SetMode(uint32_t source, uint32_t work, uint32_t output) {
  if (source == EFFECT_SOURCE_BUFFER && work == EFFECT_WORK_BUFFER && output == EFFECT_OUTPUT_BUFFER) return 0;
  return output;
}

uint32_t AdvInfo(uint32_t request, void* data) {
  if (request == 0) return EFFECT_INFO_SCREEN;
  if (request == EFFECT_INFO_SCREEN && data) std::memcpy(&g_mosaic.screen, data, sizeof g_mosaic.screen);
  return 0;
}

uint32_t Start(void* source, void* work, uint32_t duration) {
  if (!source || !work) return 1;
  g_mosaic.source = static_cast<const uint8_t*>(source);
  g_mosaic.work = static_cast<const uint8_t*>(work);
  g_mosaic.duration = duration;
  return 0;
}

uint32_t DrawFrame(void* output, uint32_t elapsed) {
  if (!output || !g_mosaic.source || elapsed >= g_mosaic.duration) return 1;
  int32_t width = g_mosaic.screen.gameWidth, height = g_mosaic.screen.gameHeight;
  if (width <= 0 || width > EFFECT_GAME_WIDTH) width = EFFECT_GAME_WIDTH;
  if (height <= 0 || height > EFFECT_GAME_HEIGHT) height = EFFECT_GAME_HEIGHT;
  const uint32_t half = g_mosaic.duration / 2;
  const bool second = elapsed >= half;
  // 0 at either end of the duration, 1 at its middle.
  const uint64_t part = second ? g_mosaic.duration - elapsed : elapsed;
  const uint64_t span = second ? g_mosaic.duration - half : (half ? half : 1);
  const int32_t size = 1 + static_cast<int32_t>((kLargestBlock - 1) * part / span);
  Pixelate(second ? g_mosaic.work : g_mosaic.source, static_cast<uint8_t*>(output), width, height, size);
  return 0;
}

uint32_t End(void) {
  g_mosaic.source = g_mosaic.work = nullptr;
  return 0;
}

}  // extern "C"
