// The block scrambler of the system data and the play data. The plain data is cut into blocks
// of 256 bytes (the last one zero-padded), each written as 16 rows of 16 scrambled bytes, each
// row followed by a check byte, and a block check byte after the 16 rows: 273 bytes a block.
// One seed byte leads the file. The check bytes let the reader tell a damaged file from a good
// one; the scramble itself only keeps the data from being read or edited by eye.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

inline constexpr size_t kSaveCodecBlock = 256;
inline constexpr size_t kSaveCodecBlockEncoded = 273;

// ((n + 255) / 256) * 273 + 1.
size_t SaveCodec_EncodedSize(size_t n);
// The plain length a scrambled form of length bytes decodes to: 256 per block; 0 when the
// length is not 1 modulo 273.
size_t SaveCodec_DecodedSize(size_t length);
// Scrambles n plain bytes into out, which holds SaveCodec_EncodedSize(n) bytes; the seed is
// the low byte of the millisecond counter. Returns the length written.
size_t SaveCodec_Encode(const uint8_t* plain, uint8_t* out, size_t n);
// The same with a given seed (for tests that need fixed bytes).
size_t SaveCodec_EncodeWithSeed(const uint8_t* plain, uint8_t* out, size_t n, uint8_t seed);
// Unscrambles length bytes into out, which holds SaveCodec_DecodedSize(length) bytes. Returns
// the plain length (a multiple of 256), or 0 when the length is not 1 modulo 273 or any check
// byte differs (out may then hold part of the data).
size_t SaveCodec_Decode(const uint8_t* data, uint8_t* out, size_t length);

// Reads the scrambled file at path through File_ReadWithBackup (the backup and the setting
// aside of damaged copies as that says) and hands the decoded data to accept, which checks its
// layout and takes what it needs. True when a copy was accepted.
bool SaveCodec_ReadFile(const char* path, const std::function<bool(const uint8_t* data, size_t size)>& accept);
// Scrambles n plain bytes and writes them to path with the backup-guarded writer; 1 or 0.
int SaveCodec_WriteFile(const char* path, const uint8_t* plain, size_t n);
