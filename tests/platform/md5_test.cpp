#include <gtest/gtest.h>

#include <algorithm>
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
  EXPECT_EQ(PlatMd5_ToHex(digest), std::string(32, '0'));

  PLATMD5 md5;
  ASSERT_TRUE(PlatMd5_Init(&md5));
  PlatMd5_Update(&md5, nullptr, 4);
  EXPECT_FALSE(PlatMd5_Final(&md5, digest));
  // The record can be used again after a finish.
  ASSERT_TRUE(PlatMd5_Init(&md5));
  PlatMd5_Update(&md5, "abc", 3);
  ASSERT_TRUE(PlatMd5_Final(&md5, digest));
  EXPECT_EQ(PlatMd5_ToHex(digest), "900150983cd24fb0d6963f7d28e17f72");

  // Update before Init is a failure too, and Final after Final reports it.
  PLATMD5 early;
  PlatMd5_Update(&early, "abc", 3);
  EXPECT_FALSE(PlatMd5_Final(&early, digest));
  EXPECT_FALSE(PlatMd5_Final(&md5, digest));
}

// Lengths around the 56-byte padding limit and the 64-byte block, whole and fed one byte at a
// time, and a long message in uneven pieces.
TEST(Md5, BlockAndPaddingEdges) {
  const struct { size_t n; const char* digest; } kAs[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
      {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
      {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
      {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
      {128, "e510683b3f5ffe4093d021808bc6ff70"},
  };
  for (const auto& c : kAs) {
    const std::string text(c.n, 'a');
    EXPECT_EQ(PlatMd5_HexOf(text.data(), text.size()), c.digest) << c.n;
    PLATMD5 md5;
    ASSERT_TRUE(PlatMd5_Init(&md5));
    for (char ch : text) PlatMd5_Update(&md5, &ch, 1);
    uint8_t digest[PLATMD5_DIGEST_SIZE];
    ASSERT_TRUE(PlatMd5_Final(&md5, digest));
    EXPECT_EQ(PlatMd5_ToHex(digest), c.digest) << c.n;
  }
  const std::string million(1000000, 'a');
  EXPECT_EQ(PlatMd5_HexOf(million.data(), million.size()), "7707d6ae4e027c70eea2a935c2296f21");
  PLATMD5 md5;
  ASSERT_TRUE(PlatMd5_Init(&md5));
  for (size_t i = 0, step = 7; i < million.size(); i += step, step = step % 997 + 61)
    PlatMd5_Update(&md5, million.data() + i, std::min(step, million.size() - i));
  uint8_t digest[PLATMD5_DIGEST_SIZE];
  ASSERT_TRUE(PlatMd5_Final(&md5, digest));
  EXPECT_EQ(PlatMd5_ToHex(digest), "7707d6ae4e027c70eea2a935c2296f21");
}
