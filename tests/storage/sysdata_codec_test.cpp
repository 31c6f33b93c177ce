#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/md5.h"
#include "storage/save_codec.h"
#include "storage/save_codec_keys.h"
#include "support/game_folder.h"

namespace {

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    v[i] = static_cast<uint8_t>(seed >> 16);
  }
  return v;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& plain, uint8_t seed) {
  std::vector<uint8_t> out(SaveCodec_EncodedSize(plain.size()));
  EXPECT_EQ(SaveCodec_EncodeWithSeed(plain.data(), out.data(), plain.size(), seed), out.size());
  return out;
}

// The decoded data, or an empty vector when decoding fails.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out(SaveCodec_DecodedSize(data.size()));
  const size_t n = out.empty() ? 0 : SaveCodec_Decode(data.data(), out.data(), data.size());
  out.resize(n);
  return out;
}

TEST(SaveCodec, Sizes) {
  const std::pair<size_t, size_t> encoded[] = {{0, 1}, {1, 274}, {256, 274}, {257, 547}, {10820, 43 * 273 + 1}};
  for (auto [n, size] : encoded) EXPECT_EQ(SaveCodec_EncodedSize(n), size) << n;
  const std::pair<size_t, size_t> decoded[] = {{1, 0}, {274, 256}, {547, 512}, {0, 0}, {273, 0}, {275, 0}};
  for (auto [length, n] : decoded) EXPECT_EQ(SaveCodec_DecodedSize(length), n) << length;
}

TEST(SaveCodec, RoundTripPadsTheLastBlock) {
  for (size_t n : {size_t{1}, size_t{255}, size_t{256}, size_t{257}, size_t{1000}, size_t{4096}}) {
    for (int seed : {0, 1, 0x5B, 0xA4, 255}) {
      SCOPED_TRACE(testing::Message() << n << " bytes, seed " << seed);
      const std::vector<uint8_t> plain = Pattern(n, static_cast<uint32_t>(n + seed));
      std::vector<uint8_t> decoded = Decode(Encode(plain, static_cast<uint8_t>(seed)));
      ASSERT_EQ(decoded.size(), (n + 255) / 256 * 256);
      EXPECT_TRUE(std::equal(plain.begin(), plain.end(), decoded.begin()));
      EXPECT_TRUE(std::all_of(decoded.begin() + n, decoded.end(), [](uint8_t b) { return b == 0; }));
    }
  }
  // The seed comes from the millisecond counter: two encodings of the same data differ, and
  // both decode.
  const std::vector<uint8_t> plain = Pattern(300, 7);
  std::vector<uint8_t> a(SaveCodec_EncodedSize(plain.size())), b(a.size());
  PlatClock_SetVirtual(0x1234);
  PlatClock_Select(PlatClockSource::Virtual);
  SaveCodec_Encode(plain.data(), a.data(), plain.size());
  PlatClock_AdvanceVirtual(1);
  SaveCodec_Encode(plain.data(), b.data(), plain.size());
  PlatClock_Select(PlatClockSource::FollowBackend);
  EXPECT_NE(a, b);
  EXPECT_EQ(Decode(a), Decode(b));
  EXPECT_NE(std::vector<uint8_t>(a.begin() + 1, a.begin() + 17), std::vector<uint8_t>(plain.begin(), plain.begin() + 16));
}

// The scrambled bytes of a fixed input and seed. Round trips cannot see a change of the key
// tables or of the block order; this can, and such a change would make every stored
// syssave.dat and syssvkw.dat unreadable.
TEST(SaveCodec, AFixedSeedGivesTheSameBytesAsEver) {
  std::vector<uint8_t> plain(512);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
  std::vector<uint8_t> out(SaveCodec_EncodedSize(plain.size()));
  ASSERT_EQ(SaveCodec_EncodeWithSeed(plain.data(), out.data(), plain.size(), 0x5A), out.size());
  EXPECT_EQ(PlatMd5_HexOf(out.data(), out.size()), "9a1302cf242281fcd74b2af4e91b8387");
  EXPECT_EQ(out[0], static_cast<uint8_t>(0x5A - kSaveCodecSeedOffset)) << "the seed leads the file";
}

TEST(SaveCodec, EveryAlteredByteIsDetected) {
  const std::vector<uint8_t> plain = Pattern(512, 99);
  const std::vector<uint8_t> good = Encode(plain, 0x37);
  ASSERT_EQ(good.size(), 547u);
  for (size_t i = 0; i < good.size(); ++i) {
    for (uint8_t delta : {uint8_t{1}, uint8_t{0x80}}) {
      std::vector<uint8_t> bad = good;
      bad[i] = static_cast<uint8_t>(bad[i] + delta);
      EXPECT_TRUE(Decode(bad).empty()) << "byte " << i << " + " << int(delta);
    }
  }
  // Lengths that are not 1 modulo 273 fail at once.
  for (size_t cut : {size_t{1}, size_t{272}, size_t{274}}) {
    EXPECT_TRUE(Decode(std::vector<uint8_t>(good.begin(), good.end() - static_cast<long>(cut))).empty()) << cut;
  }
  EXPECT_TRUE(Decode({0x42}).empty());  // no block: nothing to decode
}

// ---- Reading a scrambled file with its backup ----------------------------------------------

using SaveCodecFile = GameFolder;

std::string ReadFileValue(const std::string& path, bool* ok) {
  std::string got;
  *ok = SaveCodec_ReadFile(path.c_str(), [&got](const uint8_t* data, size_t size) {
    if (size < 4 || data[0] != 'V') return false;  // the caller's layout check
    got.assign(reinterpret_cast<const char*>(data), 4);
    return true;
  });
  return got;
}

TEST_F(SaveCodecFile, DamagedFileGivesWayToItsBackupAndIsKeptAside) {
  const std::string path = Path("data.dat");
  ASSERT_EQ(SaveCodec_WriteFile(path.c_str(), reinterpret_cast<const uint8_t*>("V001"), 4), 1);
  ASSERT_EQ(SaveCodec_WriteFile(path.c_str(), reinterpret_cast<const uint8_t*>("V002"), 4), 1);
  EXPECT_EQ(std::filesystem::file_size(root_ / "data.dat"), 274u);

  std::string damaged = ReadBack("data.dat");
  damaged[100] ^= 0x10;
  Write("data.dat", damaged);
  bool ok = false;
  EXPECT_EQ(ReadFileValue(path, &ok), "V001");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(Exists("data.dat"));
  EXPECT_EQ(ReadBack("data.dat.BAD"), damaged);

  // The next save cannot push the damaged copy over the good backup.
  ASSERT_EQ(SaveCodec_WriteFile(path.c_str(), reinterpret_cast<const uint8_t*>("V003"), 4), 1);
  EXPECT_EQ(ReadFileValue(path, &ok), "V003");
  EXPECT_EQ(ReadBack("data.dat.BAD"), damaged);
  std::filesystem::remove(root_ / "data.dat");
  EXPECT_EQ(ReadFileValue(path, &ok), "V001");  // the backup is still the good copy
}

TEST_F(SaveCodecFile, BothCopiesBadAreKeptAsideUnderFreeNames) {
  const std::string path = Path("data.dat");
  Write("data.dat", std::string(273, 'x'));              // wrong length
  Write("data.dat.BAK", std::string(274, 'y'));          // check bytes differ
  Write("data.dat.BAD", "an older damaged copy");
  bool ok = true;
  EXPECT_EQ(ReadFileValue(path, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadBack("data.dat.BAD"), "an older damaged copy");
  EXPECT_EQ(ReadBack("data.dat.BAD2"), std::string(273, 'x'));
  EXPECT_EQ(ReadBack("data.dat.BAK.BAD"), std::string(274, 'y'));
  EXPECT_FALSE(Exists("data.dat"));
  EXPECT_FALSE(Exists("data.dat.BAK"));

  // A file that decodes but that the caller refuses counts as damaged too.
  ASSERT_EQ(SaveCodec_WriteFile(path.c_str(), reinterpret_cast<const uint8_t*>("X001"), 4), 1);
  EXPECT_EQ(ReadFileValue(path, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Exists("data.dat.BAD3"));

  // Nothing there: nothing to keep aside.
  EXPECT_EQ(ReadFileValue(Path("none.dat"), &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_FALSE(Exists("none.dat.BAD"));
}

}  // namespace
