// The block scrambler's fixed keys, kept in one place (save_codec_keys.cpp).
#pragma once

#include <cstdint>

// Indexes run from 0 to 270: a running index of 0-255 plus a column or row of 0-15.
inline constexpr int kSaveCodecKeyLength = 271;
extern const uint8_t SaveCodec_ColKey[kSaveCodecKeyLength];
extern const uint8_t SaveCodec_RowKey[kSaveCodecKeyLength];
// The first byte of a scrambled file is the seed minus this offset.
inline constexpr uint8_t kSaveCodecSeedOffset = 0x5B;
