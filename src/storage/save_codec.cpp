/*
 * Scrambles plain bytes by adding entries of two key tables, undoes that by subtracting them, and
 * ties both to whole-file reads and writes. A one-byte running index picks the keys: it starts at
 * the seed and advances by the sum of each row's plain bytes, so both directions must go through
 * the rows in the same order. The decoder stops at the first check byte that differs. A failed
 * allocation is reported like any other failed read or write.
 */
#include "storage/save_codec.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "storage/file_write.h"
#include "storage/save_codec_keys.h"

namespace {

constexpr size_t kRows = 16;
constexpr size_t kColumns = 16;
static_assert(kRows * kColumns == kSaveCodecBlock);
static_assert(kRows * (kColumns + 1) + 1 == kSaveCodecBlockEncoded);
// The highest index is 255 + 15 = 270, the last key. Rows need no check of their own, as there are
// as many rows as columns.
static_assert(255 + kColumns - 1 < kSaveCodecKeyLength);

}  // namespace

size_t SaveCodec_EncodedSize(size_t n) {
  // Rounds up to whole blocks and adds the seed byte: 1 plain byte gives 274, 257 give 547, and 0
  // gives just the seed.
  return (n + kSaveCodecBlock - 1) / kSaveCodecBlock * kSaveCodecBlockEncoded + 1;
}

size_t SaveCodec_DecodedSize(size_t length) {
  // A length of 274 gives 256. A lone seed byte passes this test but has no blocks, so the result
  // is still 0 and SaveCodec_Decode fails.
  if (length % kSaveCodecBlockEncoded != 1) return 0;
  return length / kSaveCodecBlockEncoded * kSaveCodecBlock;
}

size_t SaveCodec_Encode(const uint8_t* plain, uint8_t* out, size_t n) {
  return SaveCodec_EncodeWithSeed(plain, out, n, static_cast<uint8_t>(PlatClock_GetTickCount()));
}

size_t SaveCodec_EncodeWithSeed(const uint8_t* plain, uint8_t* out, size_t n, uint8_t seed) {
  uint8_t* o = out;
  *o++ = static_cast<uint8_t>(seed - kSaveCodecSeedOffset);
  uint8_t index = seed;
  for (size_t block = 0; block < n; block += kSaveCodecBlock) {
    // The last block is padded with zeros.
    uint8_t data[kSaveCodecBlock] = {};
    // Copies just what is left in the last block, so plain is not read past n.
    std::memcpy(data, plain + block, n - block < kSaveCodecBlock ? n - block : kSaveCodecBlock);
    uint8_t blockSum = 0;
    for (size_t r = 0; r < kRows; ++r) {
      const uint8_t* row = data + r * kColumns;
      uint8_t rowSum = 0;
      for (size_t c = 0; c < kColumns; ++c) {
        *o++ = static_cast<uint8_t>(row[c] + SaveCodec_ColKey[index + c] + SaveCodec_RowKey[index + r]);
        rowSum = static_cast<uint8_t>(rowSum + row[c]);
      }
      *o++ = static_cast<uint8_t>(rowSum + SaveCodec_ColKey[index + r]);
      // Moves on after the row's check byte, which still uses the old index. The cast wraps it
      // within the key tables: 250 plus a row sum of 10 becomes 4.
      index = static_cast<uint8_t>(index + rowSum);
      blockSum = static_cast<uint8_t>(blockSum + rowSum);
    }
    *o++ = blockSum;
  }
  return static_cast<size_t>(o - out);
}

size_t SaveCodec_Decode(const uint8_t* data, uint8_t* out, size_t length) {
  const size_t plainSize = SaveCodec_DecodedSize(length);
  if (plainSize == 0) return 0;
  const uint8_t* p = data;
  uint8_t index = static_cast<uint8_t>(*p++ + kSaveCodecSeedOffset);
  for (size_t block = 0; block < plainSize; block += kSaveCodecBlock) {
    uint8_t blockSum = 0;
    for (size_t r = 0; r < kRows; ++r) {
      uint8_t* row = out + block + r * kColumns;
      uint8_t rowSum = 0;
      for (size_t c = 0; c < kColumns; ++c) {
        // Arithmetic modulo 256 undoes the encoder exactly: 200 with keys adding up to 100 was
        // stored as 44, and 44 - 100 wraps back to 200.
        row[c] = static_cast<uint8_t>(*p++ - SaveCodec_ColKey[index + c] - SaveCodec_RowKey[index + r]);
        rowSum = static_cast<uint8_t>(rowSum + row[c]);
      }
      if (*p++ != static_cast<uint8_t>(rowSum + SaveCodec_ColKey[index + r])) return 0;
      index = static_cast<uint8_t>(index + rowSum);
      blockSum = static_cast<uint8_t>(blockSum + rowSum);
    }
    if (*p++ != blockSum) return 0;
  }
  return plainSize;
}


bool SaveCodec_ReadFile(const char* path, const std::function<bool(const uint8_t* data, size_t size)>& accept) {
  if (!path || !accept) return false;
  std::vector<uint8_t> plain;
  return File_ReadWithBackup(path, [&](const uint8_t* bytes, size_t size) {
    try {
      // Sized afresh for each copy tried, since the backup may differ in length.
      plain.resize(SaveCodec_DecodedSize(size));
    } catch (const std::bad_alloc&) {
      return false;
    }
    const size_t n = SaveCodec_Decode(bytes, plain.data(), size);
    // The size passed on includes the zero padding, so accept has to find the real length from the
    // data itself.
    return n != 0 && accept(plain.data(), n);
  });
}

int SaveCodec_WriteFile(const char* path, const uint8_t* plain, size_t n) {
  std::vector<uint8_t> encoded;
  try {
    encoded.resize(SaveCodec_EncodedSize(n));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const size_t length = SaveCodec_Encode(plain, encoded.data(), n);
  return File_SafeWrite(path, encoded.data(), length);
}
