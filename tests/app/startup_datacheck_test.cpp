// The start-up data check: digests of the first 8,192 bytes of five files, found the way every
// data file is, compared exactly; and the build's digests against the sample game it builds.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "app/app_startup.h"
#include "app/data_check.h"
#include "morva_config.h"
#include "platform/md5.h"
#include "startup_fixture.h"
#include "support/archive_writer.h"

namespace {

std::vector<uint8_t> Filled(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

std::string Md5(const std::vector<uint8_t>& bytes, size_t n) { return PlatMd5_HexOf(bytes.data(), n); }

class DataCheck : public StartupTest {
 protected:
  // Five files: GAME.ini and graphic.bin loose (graphic.bin longer than what is hashed),
  // BGM.ini inside BGM.dat, which archive.ini lists, SE.dat empty.
  void SetUp() override {
    StartupTest::SetUp();
    gameIni_ = Filled(300, 1);
    bgmIni_ = Filled(40, 2);
    graphic_ = Filled(10000, 3);
    bgmDat_ = ArchiveWriter().Add("BGM.ini", bgmIni_).Build();
    Write("GAME.ini", gameIni_);
    Write("BGM.dat", bgmDat_);
    Write("SE.dat", {});
    Write("graphic.bin", graphic_);
    Write("archive.ini", {'f', 'i', 'l', 'e', ' ', '=', ' ', 'B', 'G', 'M', '.', 'd', 'a', 't', '\n'});
    App_OpenDataFiles();
    expected_ = {Md5(gameIni_, gameIni_.size()), Md5(bgmIni_, bgmIni_.size()), Md5(bgmDat_, bgmDat_.size()), Md5({}, 0),
                 Md5(graphic_, kDataCheckBytes)};
  }
  bool Check() {
    const char* e[kDataCheckFiles];
    for (int i = 0; i < kDataCheckFiles; ++i) e[i] = expected_[i].c_str();
    return App_CheckDataFilesAgainst(e);
  }

  std::vector<uint8_t> gameIni_, bgmIni_, graphic_, bgmDat_;
  std::vector<std::string> expected_;
};

}  // namespace

TEST_F(DataCheck, FilesFoundLooseOrInAListedArchivePass) {
  EXPECT_EQ(expected_[3], "d41d8cd98f00b204e9800998ecf8427e") << "an empty file has the empty digest";
  EXPECT_TRUE(Check());
}

TEST_F(DataCheck, OnlyTheFirst8192BytesCount) {
  graphic_[9000] ^= 0xFF;
  Write("graphic.bin", graphic_);
  EXPECT_TRUE(Check()) << "a change past the hashed part";
  graphic_[8191] ^= 0xFF;
  Write("graphic.bin", graphic_);
  EXPECT_FALSE(Check());
}

TEST_F(DataCheck, AnyDifferenceFails) {
  struct CASE {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"a byte of a short file",
       [this] {
         gameIni_[299] ^= 1;
         Write("GAME.ini", gameIni_);
       }},
      {"a file one byte longer",
       [this] {
         gameIni_.push_back(0);
         Write("GAME.ini", gameIni_);
       }},
      {"a missing file", [this] { std::filesystem::remove(folder_ / "SE.dat"); }},
      {"a digest in capitals",
       [this] {
         for (char& c : expected_[0]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
       }},
      {"a digest cut short", [this] { expected_[4].pop_back(); }},
  };
  const std::vector<uint8_t> gameIni = gameIni_;
  const std::vector<std::string> expected = expected_;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    gameIni_ = gameIni;
    expected_ = expected;
    Write("GAME.ini", gameIni_);
    Write("SE.dat", {});
    ASSERT_TRUE(Check());
    c.change();
    EXPECT_FALSE(Check());
  }
}

// The digests the build carries are the sample game's: a change to the sample game's data
// that is not carried into cmake/Settings.cmake fails here (and the game would not start).
// BGM.dat holds Ogg Vorbis encoded at build time: its bytes carry the encoder library's version
// string and are those of Debian 12's libvorbis (1.3.7); another version gives other bytes.
TEST_F(StartupTest, TheBuildsDigestsMatchTheSampleGame) {
  CopySampleGame();
  App_OpenDataFiles();
  const char* const expected[kDataCheckFiles] = {MorvaConfig::kDigestGameIni, MorvaConfig::kDigestBgmIni,
                                                 MorvaConfig::kDigestBgmDat, MorvaConfig::kDigestSeDat,
                                                 MorvaConfig::kDigestGraphic};
  for (int i = 0; i < kDataCheckFiles; ++i)
    EXPECT_EQ(App_DataFileDigest(kDataCheckNames[i]), expected[i])
        << kDataCheckNames[i]
        << (i == 2 ? " (its music is encoded by the libvorbis installed here; the digest was taken with "
                     "Debian 12's libvorbis 1.3.7, whose version string the encoded bytes carry)"
                   : "");
  EXPECT_TRUE(App_CheckDataFiles());
}
