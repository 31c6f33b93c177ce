// Ogg fixtures for the sound tests: tones and sweeps encoded in the test, placed loose or in
// an archive of a temporary game folder, and their direct decodes as references.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive_writer.h"
#include "support/game_folder.h"
#include "support/ogg_writer.h"

// A sweep from f0 to f1 Hz over seconds (a steady tone when they are equal); the right channel
// of a stereo sweep is a fifth above the left one.
inline std::vector<int16_t> Sweep(int rate, int channels, double seconds, double f0, double f1) {
  const size_t frames = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
  double phase[2] = {0, 0};
  for (size_t i = 0; i < frames; ++i) {
    const double f = f0 + (f1 - f0) * static_cast<double>(i) / static_cast<double>(frames);
    for (int c = 0; c < channels; ++c) {
      phase[c] += 6.283185307179586 * f * (c ? 1.5 : 1.0) / rate;
      pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(std::lround(12000.0 * std::sin(phase[c])));
    }
  }
  return pcm;
}

struct OGGFIXTURE {
  std::vector<uint8_t> ogg;
  std::vector<uint8_t> pcm;  // the direct decode
};

inline OGGFIXTURE MakeOgg(int rate, int channels, double seconds, double f0, double f1, int serial = 7) {
  OGGFIXTURE f;
  f.ogg = OggWriter_Encode(Sweep(rate, channels, seconds, f0, f1), channels, rate, serial);
  f.pcm = OggWriter_Decode(f.ogg);
  return f;
}

inline std::vector<uint8_t> Concat(std::initializer_list<const std::vector<uint8_t>*> parts) {
  std::vector<uint8_t> out;
  for (const auto* p : parts) out.insert(out.end(), p->begin(), p->end());
  return out;
}
