// The sample game's music as the build packed it into BGM.dat: BGM.ini names its three parts,
// and COggReader reads back what the builder synthesised and encoded.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../tools/sample_sound.h"
#include "ogg_fixture.h"
#include "sound/ogg_file.h"
#include "storage/def_reader.h"

namespace {

// Checks the built archive twice, first as stored bytes and then as decoded sound. The test copies
// BGM.dat into its own game folder, takes the part names and loop count from section M01, and
// compares each entry with a fresh encode. The same three encodes are then decoded directly and
// joined into the stream that COggReader has to deliver.
class SampleMusicTest : public GameFolder {};

TEST_F(SampleMusicTest, BuiltMusicReadsBackAsEncoded) {
  const std::filesystem::path built = std::filesystem::path(MORVA_BINARY_DIR) / "game" / "BGM.dat";
  ASSERT_TRUE(std::filesystem::exists(built)) << "the sample game is built with the tests";
  std::filesystem::copy_file(built, root_ / "BGM.dat");
  StartDataFiles();

  const std::string ini = Open("BGM.ini", "BGM.dat");
  char body[1024];
  ASSERT_TRUE(Def_FindSection(ini.c_str(), "M01", body, sizeof body));
  BGMDEF def;
  ASSERT_EQ(Def_ReadBgmDef(body, &def), 1);
  ASSERT_EQ(def.isOgg, 1);
  // The expected stream below takes its number of loop passes from this count, and a negative one
  // would leave the loop part out.
  ASSERT_GE(def.loopCount, 0);

  // The archive holds exactly what the encoder makes of the synthesised parts.
  const std::vector<uint8_t> parts[3] = {
      OggWriter_Encode(sample_sound::MusicIntro(), 2, 44100, sample_sound::kIntroSerial, sample_sound::kMusicQuality),
      OggWriter_Encode(sample_sound::MusicLoop(), 2, 44100, sample_sound::kLoopSerial, sample_sound::kMusicQuality),
      OggWriter_Encode(sample_sound::MusicOutro(), 2, 44100, sample_sound::kOutroSerial, sample_sound::kMusicQuality)};
  const char* names[3] = {def.oggIntroSrc, def.oggLoopSrc, def.oggOutroSrc};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Open(std::string("bgm\\") + names[i], "BGM.dat") == std::string(parts[i].begin(), parts[i].end()))
        << names[i];

  COggReader r;
  ASSERT_TRUE(r.Open(Path(std::string("bgm\\") + names[0]).c_str(), Path(std::string("bgm\\") + names[1]).c_str(),
                     Path(std::string("bgm\\") + names[2]).c_str(), "BGM.dat"));
  r.SetLoopCount(def.loopCount);
  EXPECT_EQ(r.Channels(), 2);
  EXPECT_EQ(r.Rate(), 44100);
  // The length counts the loop part once, whatever loopCount says.
  EXPECT_EQ(r.LengthMs(), 4000 + 8000 + 3000);

  const std::vector<uint8_t> intro = OggWriter_Decode(parts[0]);
  const std::vector<uint8_t> loop = OggWriter_Decode(parts[1]);
  const std::vector<uint8_t> outro = OggWriter_Decode(parts[2]);
  std::vector<uint8_t> want = intro;
  // loopCount counts repeats after the first pass, so 2 puts the loop part in three times.
  for (int i = 0; i <= def.loopCount; ++i) want.insert(want.end(), loop.begin(), loop.end());
  want.insert(want.end(), outro.begin(), outro.end());
  // One second more than the music (44100 frames of 4 bytes), to read past the end.
  std::vector<uint8_t> got(want.size() + 176400);
  uint32_t sound = 0;
  // Reads three seconds at a time, with the last request cut to what is left of the buffer.
  for (size_t at = 0; at < got.size(); at += 529200)
    sound += r.Read(got.data() + at, static_cast<uint32_t>(std::min<size_t>(529200, got.size() - at)));
  EXPECT_EQ(sound, want.size());
  // Grown only after the byte count was compared with the music's own size; the added second is
  // expected to be zeros.
  want.resize(got.size(), 0);
  EXPECT_TRUE(got == want);
}

}  // namespace
