// The sample game's title movie, painted and synthesised here: 4 s at 15 pictures a second,
// 640 x 360. A sun rises from behind a hill into a sky turning from night blue to morning,
// over a held chord. The pictures are smooth shapes (they survive lossy coding well) and every
// picture is computed from its number alone, so a test can paint the picture due at any time.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "sample_art.h"
#include "sample_sound.h"

namespace sample_movie {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFps = 15;
constexpr int kFrames = 60;  // 4 s
constexpr int kRate = 44100;
constexpr const char* kName = "title.webm";

// Picture n (0 to kFrames - 1), 32-bit B, G, R, A (alpha 255), rows top-down.
inline std::vector<uint32_t> Frame(int n) {
  using namespace sample_art;
  const float t = static_cast<float>(n) / static_cast<float>(kFrames - 1);  // 0..1
  const RGBA skyTop = Mix(Rgb(14, 20, 60), Rgb(90, 150, 220), t);
  const RGBA skyLow = Mix(Rgb(40, 40, 90), Rgb(250, 200, 150), t);
  Canvas c(kWidth, kHeight, skyLow);
  c.Fill(0, 0, kWidth - 1, kHeight - 1, [](float, float) { return -1.0f; },
         [&](float, float y) { return Mix(skyTop, skyLow, std::clamp(y / 260.0f, 0.0f, 1.0f)); });
  const float sunY = 330.0f - 190.0f * t;
  c.Fill(0, 0, kWidth - 1, kHeight - 1, Circle(400.0f, sunY, 46.0f), Mix(Rgb(255, 120, 60), Rgb(255, 236, 170), t));
  auto hill = [](float x) { return 270.0f + 26.0f * std::sin(x / 90.0f) + 10.0f * std::sin(x / 37.0f + 1.0f); };
  c.Fill(0, 0, kWidth - 1, kHeight - 1, [&](float x, float y) { return hill(x) - y; },
         Mix(Rgb(20, 40, 30), Rgb(70, 140, 60), t));
  std::vector<uint32_t> px = c.Pixels();
  for (uint32_t& p : px) p |= 0xFF000000u;
  return px;
}

// The chord: C major, spread over the first two seconds and dying away by the end.
inline std::vector<int16_t> Chord() {
  std::vector<sample_sound::NOTE> notes = {
      {0.0, 4.0, 48, 0.5f, -0.3f}, {0.4, 3.6, 55, 0.4f, 0.3f}, {0.8, 3.2, 60, 0.4f, -0.1f},
      {1.2, 2.8, 64, 0.35f, 0.2f}, {1.6, 2.4, 67, 0.3f, 0.0f}};
  return sample_sound::Render(notes, 4.0);
}

}  // namespace sample_movie
