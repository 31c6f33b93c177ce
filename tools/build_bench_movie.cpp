// Makes the movie of the decoding benchmark: 10 s of 1280 x 720 at 30 pictures a second (a
// moving colour field with detail, so the decoder has real work) with a tone, as WebM.
// Usage: build_bench_movie <output file>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "movie_encode.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: build_bench_movie <output file>\n");
    return 2;
  }
  constexpr int kW = 1280, kH = 720, kFps = 30, kFrames = 300, kRate = 44100;
  auto frame = [](int n) {
    std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t r = static_cast<uint32_t>(x + 4 * n) & 0xFF;
        const uint32_t g = static_cast<uint32_t>(y + 2 * n) & 0xFF;
        const uint32_t b = static_cast<uint32_t>(128 + 127 * std::sin((x * y + 50 * n) * 0.0007)) & 0xFF;
        px[static_cast<size_t>(y) * kW + x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    return px;
  };
  std::vector<int16_t> pcm(static_cast<size_t>(kRate) * 10 * 2);
  for (size_t i = 0; i < pcm.size() / 2; ++i)
    pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(6000 * std::sin(6.2831853 * 330.0 * i / kRate));
  std::string error;
  const std::vector<uint8_t> webm = movie_encode::EncodeWebm(kW, kH, kFps, kFrames, frame, pcm, kRate, &error);
  if (webm.empty()) {
    std::fprintf(stderr, "build_bench_movie: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(webm.data()), static_cast<std::streamsize>(webm.size()));
  return out ? 0 : 1;
}
