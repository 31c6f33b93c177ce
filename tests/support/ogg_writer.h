// Ogg Vorbis files for fixtures and the sample game: PCM in, Ogg Vorbis out. The stream serial
// number and the quality are fixed by the caller, so the same PCM always gives the same bytes
// (with one version of the encoder library).
#pragma once

#include <cstdint>
#include <vector>

// pcm holds interleaved 16-bit frames of channels (1 or 2) at rate. Empty on failure.
std::vector<uint8_t> OggWriter_Encode(const std::vector<int16_t>& pcm, int channels, int rate, int serial = 1,
                                      float quality = 0.4f);
// The whole stream decoded straight with the decoder library (16-bit signed little-endian
// bytes), as a reference for the engine's readers. Empty when it is no Vorbis stream.
std::vector<uint8_t> OggWriter_Decode(const std::vector<uint8_t>& ogg);
