// Conversion of compressed WAV clips (mu-law, A-law, IMA ADPCM, MS ADPCM) held in memory
// to 16-bit PCM of the same rate and channels, for the effect-clip loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SNDPCM16 {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  std::vector<int16_t> samples;  // interleaved frames
};

// Decodes the whole RIFF WAVE file image. Only the four compressed formats above are
// accepted, with one or two channels. On failure (any other format, a damaged file, no
// samples, more than a buffer can hold) returns false and leaves *out empty.
bool PlatSound_ConvertWavToPcm16(const uint8_t* image, size_t size, SNDPCM16* out);
