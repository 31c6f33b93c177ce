// Decoding a 1280 x 720 full-colour image with alpha: EPA against the same pixels as a 32-bit
// BMP, and a memcpy of the decoded bytes as the yardstick. Throughput is bytes of output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "common/machine_context.h"
#include "graphics/image.h"
#include "graphics/image_epa.h"
#include "support/epa_writer.h"

namespace {

// Every buffer and throughput figure below uses this one size: 1280 * 720 * 4 = 3,686,400 bytes
// per picture.
constexpr int32_t kW = 1280, kH = 720;
constexpr size_t kOutBytes = size_t{kW} * kH * 4;

// A sprite-like picture: a soft-edged figure on a transparent ground, flat-shaded regions
// with slow gradients and outlines, and a patch of fine texture.
std::vector<uint32_t> Picture() {
  // Pixels start at zero, so those the loop skips outside the ellipse stay fully transparent with
  // black colour.
  std::vector<uint32_t> px(size_t{kW} * kH, 0);
  uint32_t seed = 1;
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const double ex = (x - 640) / 380.0, ey = (y - 420) / 440.0;
      const double r = std::sqrt(ex * ex + ey * ey);
      if (r >= 1.0) continue;
      // Only the outermost half percent of the radius is soft: r = 0.9975 gives alpha 127, and
      // anything up to 0.995 is opaque.
      const uint32_t alpha = r > 0.995 ? static_cast<uint32_t>((1.0 - r) / 0.005 * 255) : 255;
      uint32_t red, green, blue;
      const int32_t band = (y / 90 + x / 160) % 4;
      // Shade stays within 0 to 39, so no subtraction below drops under zero and no sum passes
      // 255. At x = 640, y = 420 the band is 0 and the shade 30, giving red 200, green 160, blue
      // 140.
      const uint32_t shade = static_cast<uint32_t>((x / 6 + y / 5) % 40);
      switch (band) {
        case 0: red = 230 - shade; green = 190 - shade; blue = 170 - shade; break;
        case 1: red = 60 + shade; green = 70 + shade; blue = 150; break;
        case 2: red = 250; green = 240 - shade / 2; blue = 235 - shade; break;
        default: red = 40; green = 30 + shade; blue = 35; break;
      }
      // x - y can fall to -719 and a negative remainder would always pass the < 2 test, so 2000
      // keeps the left side positive.
      if ((x + 2 * y) % 97 < 2 || (x - y + 2000) % 131 < 2) red = green = blue = 20;  // outlines
      if (x > 500 && x < 700 && y > 300 && y < 420) {  // textured patch
        // The seed starts at a fixed value and advances only inside the patch, so every run builds
        // the same picture.
        seed = seed * 1103515245u + 12345u;
        const uint32_t n = (seed >> 16) % 5;
        red = (red + n) & 0xFF;
        green = (green + n) & 0xFF;
      }
      px[size_t{static_cast<uint32_t>(y)} * kW + x] = alpha << 24 | red << 16 | green << 8 | blue;
    }
  }
  return px;
}

// Wraps the pixels in a 54-byte header, 14 for the file and 40 for the picture. Fields not put
// stay zero, which marks the data as uncompressed.
std::vector<uint8_t> Bmp32(const std::vector<uint32_t>& px) {
  std::vector<uint8_t> b(54 + kOutBytes);
  // Writes the low n bytes of v, least significant first, as BMP fields are stored.
  auto put = [&b](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(b.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, kW, 4);
  put(22, kH, 4);
  put(26, 1, 2);
  put(28, 32, 2);
  // A positive height means the bottom row comes first, so picture row 0 lands last, at 54 + 719 *
  // 5120. Rows of 32-bit pixels need no padding.
  for (int32_t y = 0; y < kH; ++y)
    std::memcpy(b.data() + 54 + size_t{static_cast<uint32_t>(kH - 1 - y)} * kW * 4,
                px.data() + size_t{static_cast<uint32_t>(y)} * kW, size_t{kW} * 4);
  return b;
}

struct Files {
  // Must stay the first member: members initialise in declaration order, and both encodings read
  // it.
  std::vector<uint32_t> pixels = Picture();
  std::vector<uint8_t> epa = EpaWriter_FromBgra(2, kW, kH, pixels);
  std::vector<uint8_t> bmp = Bmp32(pixels);
};

const Files& TheFiles() {
  static const Files files;
  // Built on the first call, which each benchmark makes before its timed loop.
  return files;
}

void BM_EpaDecodeBgra(benchmark::State& state) {
  const Files& f = TheFiles();
  std::vector<uint32_t> out(size_t{kW} * kH);
  for (auto _ : state) {
    if (Epa_DecodeBgra(f.epa.data(), f.epa.size(), out.data()) != EPA_OK) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Checked once after the loop, so the comparison is not timed.
  if (out != f.pixels) state.SkipWithError("decoded pixels differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kOutBytes);
  state.counters["compressed_bytes"] = static_cast<double>(f.epa.size());
}
BENCHMARK(BM_EpaDecodeBgra)->Unit(benchmark::kMicrosecond);

void BM_ImageDecodeEpa(benchmark::State& state) {
  const Files& f = TheFiles();
  int32_t w, h, bpp;
  for (auto _ : state) {
    uint32_t* px = Image_Decode(0, f.epa.data(), f.epa.size(), &w, &h, &bpp);
    benchmark::DoNotOptimize(px);
    // Released every pass, so this cost is part of the time, unlike in BM_EpaDecodeBgra, which
    // reuses one buffer.
    Image_Free(px);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kOutBytes);
}
BENCHMARK(BM_ImageDecodeEpa)->Unit(benchmark::kMicrosecond);

void BM_ImageDecodeBmp(benchmark::State& state) {
  const Files& f = TheFiles();
  int32_t w, h, bpp;
  for (auto _ : state) {
    uint32_t* px = Image_Decode(0, f.bmp.data(), f.bmp.size(), &w, &h, &bpp);
    benchmark::DoNotOptimize(px);
    Image_Free(px);
  }
  // Counts decoded bytes, not file size, so the rates compare directly across formats.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kOutBytes);
}
BENCHMARK(BM_ImageDecodeBmp)->Unit(benchmark::kMicrosecond);

// The yardstick: copying the decoded bytes once.
void BM_MemcpyOutput(benchmark::State& state) {
  const Files& f = TheFiles();
  std::vector<uint32_t> out(size_t{kW} * kH);
  for (auto _ : state) {
    std::memcpy(out.data(), f.pixels.data(), kOutBytes);
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kOutBytes);
}
BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMicrosecond);

}  // namespace

MORVA_BENCHMARK_MAIN()
