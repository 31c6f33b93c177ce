// MD5 as RFC 1321 defines it: 64-byte blocks, four rounds of sixteen steps, the message length
// in bits appended little-endian after the padding.
#include "platform/md5.h"

#include <cstring>

namespace {

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// The left rotation of each step, four per round.
constexpr uint32_t kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t Rotl(uint32_t v, uint32_t n) { return (v << n) | (v >> (32 - n)); }

uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void StoreLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Transform(uint32_t state[4], const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLe32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    uint32_t f;
    int k;
    switch (round) {
      case 0: f = (b & c) | (~b & d), k = i; break;
      case 1: f = (d & b) | (~d & c), k = (5 * i + 1) & 15; break;
      case 2: f = b ^ c ^ d, k = (3 * i + 5) & 15; break;
      default: f = c ^ (b | ~d), k = (7 * i) & 15; break;
    }
    const uint32_t next = b + Rotl(a + f + kSine[i] + x[k], kShift[round][i & 3]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void Absorb(PLATMD5* md5, const uint8_t* p, size_t n) {
  size_t used = static_cast<size_t>(md5->length & 63);
  md5->length += n;
  if (used) {
    const size_t take = n < 64 - used ? n : 64 - used;
    std::memcpy(md5->block + used, p, take);
    p += take, n -= take, used += take;
    if (used < 64) return;
    Transform(md5->state, md5->block);
  }
  for (; n >= 64; p += 64, n -= 64) Transform(md5->state, p);
  if (n) std::memcpy(md5->block, p, n);
}

}  // namespace

bool PlatMd5_Init(PLATMD5* md5) {
  if (!md5) return false;
  *md5 = PLATMD5{};
  md5->state[0] = 0x67452301;
  md5->state[1] = 0xefcdab89;
  md5->state[2] = 0x98badcfe;
  md5->state[3] = 0x10325476;
  md5->started = true;
  return true;
}

void PlatMd5_Update(PLATMD5* md5, const void* data, size_t n) {
  if (!md5 || n == 0) return;
  if (!md5->started || !data) {
    md5->failed = true;
    return;
  }
  Absorb(md5, static_cast<const uint8_t*>(data), n);
}

bool PlatMd5_Final(PLATMD5* md5, uint8_t digest[PLATMD5_DIGEST_SIZE]) {
  if (!digest) return false;
  std::memset(digest, 0, PLATMD5_DIGEST_SIZE);
  if (!md5) return false;
  const bool ok = md5->started && !md5->failed;
  if (ok) {
    const uint64_t bits = md5->length * 8;
    // 0x80, zeros up to 56 bytes into a block, then the length in bits.
    uint8_t pad[72] = {0x80};
    const size_t used = static_cast<size_t>(md5->length & 63);
    const size_t padBytes = (used < 56 ? 56 : 120) - used;
    for (int i = 0; i < 8; ++i) pad[padBytes + i] = static_cast<uint8_t>(bits >> (8 * i));
    Absorb(md5, pad, padBytes + 8);
    for (int i = 0; i < 4; ++i) StoreLe32(digest + 4 * i, md5->state[i]);
  }
  *md5 = PLATMD5{};
  return ok;
}

std::string PlatMd5_ToHex(const uint8_t digest[PLATMD5_DIGEST_SIZE]) {
  static const char kHex[] = "0123456789abcdef";
  std::string s(2 * PLATMD5_DIGEST_SIZE, '0');
  for (size_t i = 0; i < PLATMD5_DIGEST_SIZE; ++i) {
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
