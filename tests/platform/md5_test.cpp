/*
 * Checks the MD5 functions against published digests, feeding each text both in one call and in
 * growing pieces, and then checks how misuse is reported. A record goes through Init, any number
 * of Updates and a Final. The raw digest is turned into text by PlatMd5_ToHex, so the comparisons
 * are between lower-case hex strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/md5.h"

namespace {
struct Vector { const char* text; const char* digest; };
// The test suite of RFC 1321.
const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};
}  // namespace

TEST(Md5, Rfc1321VectorsWholeAndInPieces) {
  for (const Vector& v : kRfc1321) {
    size_t n = std::strlen(v.text);
    EXPECT_EQ(PlatMd5_HexOf(v.text, n), v.digest) << '"' << v.text << '"';
    // Uneven pieces must give the same digest as one update.
    PLATMD5 md5;
    ASSERT_TRUE(PlatMd5_Init(&md5));
    // Pieces grow as 1, 3, 7, 15 and so on, the last one cut to what is left: 26 letters go in as
    // 1 + 3 + 7 + 15. The empty text gets no Update at all.
    for (size_t i = 0, step = 1; i < n; i += step, step = step * 2 + 1)
      PlatMd5_Update(&md5, v.text + i, std::min(step, n - i));
    uint8_t digest[PLATMD5_DIGEST_SIZE];
    ASSERT_TRUE(PlatMd5_Final(&md5, digest));
    EXPECT_EQ(PlatMd5_ToHex(digest), v.digest);
  }
}

TEST(Md5, MisuseIsReportedNotDigested) {
  uint8_t digest[PLATMD5_DIGEST_SIZE];
  PLATMD5 never;
  EXPECT_FALSE(PlatMd5_Final(&never, digest));  // no Init
  // The array was never initialised, so the failing Final itself must have written the 16 zero
  // bytes.
  EXPECT_EQ(PlatMd5_ToHex(digest), std::string(32, '0'));

  PLATMD5 md5;
  ASSERT_TRUE(PlatMd5_Init(&md5));
  // Update returns nothing here, so a null buffer with a length shows up only when Final fails.
  PlatMd5_Update(&md5, nullptr, 4);
  EXPECT_FALSE(PlatMd5_Final(&md5, digest));
  // The record can be used again after a finish.
  ASSERT_TRUE(PlatMd5_Init(&md5));
  PlatMd5_Update(&md5, "abc", 3);
  ASSERT_TRUE(PlatMd5_Final(&md5, digest));
  EXPECT_EQ(PlatMd5_ToHex(digest), "900150983cd24fb0d6963f7d28e17f72");

  PLATMD5 abandoned;  // released by its destructor without a Final
  ASSERT_TRUE(PlatMd5_Init(&abandoned));
}
