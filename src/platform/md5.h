// MD5 digests (the start-up data check compares them with digests built into the program).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An incremental digest. Init, any number of Update calls, then Final; the record may be
// initialised again afterwards. It owns a library context, so it is not copyable; the
// destructor releases a context that was never finished.
struct PLATMD5 {
  void* ctx = nullptr;
  bool failed = false;

  PLATMD5() = default;
  PLATMD5(const PLATMD5&) = delete;
  PLATMD5& operator=(const PLATMD5&) = delete;
  ~PLATMD5();
};

constexpr size_t PLATMD5_DIGEST_SIZE = 16;

bool PlatMd5_Init(PLATMD5* md5);
// Adds n bytes. A failure is remembered and reported by Final.
void PlatMd5_Update(PLATMD5* md5, const void* data, size_t n);
// Writes the 16-byte digest; false (digest zeroed) when any step failed or Init was not called.
bool PlatMd5_Final(PLATMD5* md5, uint8_t digest[PLATMD5_DIGEST_SIZE]);

// 32 lower-case hexadecimal digits of a digest.
std::string PlatMd5_ToHex(const uint8_t digest[PLATMD5_DIGEST_SIZE]);
// The digest of n bytes as 32 lower-case hexadecimal digits; empty when the digest failed.
std::string PlatMd5_HexOf(const void* data, size_t n);
