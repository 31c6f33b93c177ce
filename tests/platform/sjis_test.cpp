#include <gtest/gtest.h>

#include "platform/sjis.h"

TEST(Sjis, RoundTripIncludingExtensions) {
  struct Case { const char* sjis; const char* utf8; };
  const Case cases[] = {
      {"\x82\xA0", "\xE3\x81\x82"},                     // hiragana a
      {"ABC", "ABC"},
      {"\xB1", "\xEF\xBD\xB1"},                         // half-width katakana a
      {"\x87\x40", "\xE2\x91\xA0"},                     // NEC row 13: circled digit one
      {"\xFA\x40", "\xE2\x85\xB0"},                     // IBM extension: small roman numeral one
      {"\x83\x5C", "\xE3\x82\xBD"},                     // katakana so: trail byte is a backslash
      {"\x88\xEA\x82\xCC\x41", "\xE4\xB8\x80\xE3\x81\xAE" "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlatText_SjisToUtf8(c.sjis), c.utf8) << c.sjis;
    EXPECT_EQ(PlatText_Utf8ToSjis(c.utf8), c.sjis) << c.utf8;
  }
}

TEST(Sjis, UnmappedBytesAreReplacedNotDropped) {
  EXPECT_EQ(PlatText_SjisToUtf8("A\x81 B"), "A\xEF\xBF\xBD B");  // 0x20 cannot be a trail byte
  EXPECT_EQ(PlatText_SjisToUtf8("A\x82"), "A\xEF\xBF\xBD");
  EXPECT_EQ(PlatText_Utf8ToSjis("\xF0\x9F\x98\x80" "A"), "?A");  // an emoji has no CP932 form
}

TEST(Sjis, CharacterCodes) {
  EXPECT_EQ(PlatText_SjisCodeToUnicode(0x82A0), U'\u3042');
  EXPECT_EQ(PlatText_SjisCodeToUnicode(0x41), U'A');
  EXPECT_EQ(PlatText_SjisCodeToUnicode(0xB1), U'\uFF71');
  EXPECT_EQ(PlatText_SjisCodeToUnicode(0x8740), U'\u2460');
  EXPECT_EQ(PlatText_SjisCodeToUnicode(0xF040), 0u);  // user-defined area
  EXPECT_EQ(PlatText_SjisCodeToUnicode(0x82), 0u);    // a lead byte alone
  EXPECT_EQ(PlatText_SjisCodeToUnicode(0x4141), 0u);  // not a lead byte
}

TEST(Sjis, UpperCaseTouchesAsciiLettersOnly) {
  // The trail byte of 0x8361 ('a' as trail) and of 0x835C (backslash) must survive.
  EXPECT_EQ(PlatText_UpperSjisCopy("bg\\\x83\x61x.epa"), "BG\\\x83\x61X.EPA");
  EXPECT_EQ(PlatText_UpperSjisCopy("\x83\x5Cz"), "\x83\x5CZ");
}
