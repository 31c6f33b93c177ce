/*
 * Computes MD5 through OpenSSL's EVP interface. A record moves from Init through Update to Final,
 * and a failure on the way sticks in its failed flag until the next Init. Final frees the context
 * whatever the outcome, so another digest needs another Init.
 */
#include "platform/md5.h"

#include <openssl/evp.h>

#include <cstring>

namespace {
EVP_MD_CTX* Ctx(PLATMD5* md5) { return static_cast<EVP_MD_CTX*>(md5->ctx); }

void Release(PLATMD5* md5) {
  if (md5->ctx) EVP_MD_CTX_free(Ctx(md5));
  md5->ctx = nullptr;
}
}  // namespace

PLATMD5::~PLATMD5() { Release(this); }

bool PlatMd5_Init(PLATMD5* md5) {
  if (!md5) return false;
  // Frees a context left by a digest that was never finished; overwriting the pointer would leak
  // it.
  Release(md5);
  md5->failed = false;
  md5->ctx = EVP_MD_CTX_new();
  if (!md5->ctx || EVP_DigestInit_ex(Ctx(md5), EVP_md5(), nullptr) != 1) {
    Release(md5);
    md5->failed = true;
    return false;
  }
  return true;
}

void PlatMd5_Update(PLATMD5* md5, const void* data, size_t n) {
  // Zero bytes add nothing, so null data with n 0 is not a failure.
  if (!md5 || n == 0) return;
  if (!md5->ctx || !data || EVP_DigestUpdate(Ctx(md5), data, n) != 1) md5->failed = true;
}

bool PlatMd5_Final(PLATMD5* md5, uint8_t digest[PLATMD5_DIGEST_SIZE]) {
  if (!digest) return false;
  std::memset(digest, 0, PLATMD5_DIGEST_SIZE);
  if (!md5) return false;
  bool ok = md5->ctx && !md5->failed;
  if (ok) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The digest goes to a buffer of the library's largest size first and is copied on once its
    // length proves to be 16.
    ok = EVP_DigestFinal_ex(Ctx(md5), out, &len) == 1 && len == PLATMD5_DIGEST_SIZE;
    if (ok) std::memcpy(digest, out, PLATMD5_DIGEST_SIZE);
  }
  Release(md5);
  return ok;
}

std::string PlatMd5_ToHex(const uint8_t digest[PLATMD5_DIGEST_SIZE]) {
  static const char kHex[] = "0123456789abcdef";
  std::string s(2 * PLATMD5_DIGEST_SIZE, '0');
  for (size_t i = 0; i < PLATMD5_DIGEST_SIZE; ++i) {
    // High half first: byte 0xA7 gives "a7".
    s[2 * i] = kHex[digest[i] >> 4];
    s[2 * i + 1] = kHex[digest[i] & 15];
  }
  return s;
}

std::string PlatMd5_HexOf(const void* data, size_t n) {
  PLATMD5 md5;
  uint8_t digest[PLATMD5_DIGEST_SIZE];
  if (!PlatMd5_Init(&md5)) return std::string();
  PlatMd5_Update(&md5, data, n);
  if (!PlatMd5_Final(&md5, digest)) return std::string();
  return PlatMd5_ToHex(digest);
}
