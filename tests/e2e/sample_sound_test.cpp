// The sample game's sound, played headless through the real frame loop with the sound thread
// running and the mix pulled by the test: the theme as its Ogg files decode, the chime within
// a frame of its command, the music lowered under the girl's line at dusk and back after it,
// and silence after the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound/sound_device.h"
#include "script/interpreter.h"
#include "sound/sound.h"
#include "storage/datafile.h"
#include "support/harness.h"
#include "support/sample_copy.h"
#include "support/ogg_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFramesPerPass = 750;  // 17 ms of 44.1 kHz

class SampleSoundThread : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = SampleGame_TempDir("e2e_sample_sound");
    // Without the movie library the title movie is left out and the story starts at once
    // (the movie has its own test: sample_movie_test.cpp).
    ASSERT_TRUE(SampleGame_Copy(dir_, kSampleWithoutMovieLibrary));
  }
  void TearDown() override {
    SampleGame_Remove(dir_);
  }
  // The mix of one pass, pulled once the thread has served what was asked so far.
  std::vector<int16_t> PullPass() {
    Sound_IsAnyVoicePlaying();
    std::vector<int16_t> mix(kFramesPerPass * 2, 0);
    if (PlatSound_RenderHeadless(mix.data(), kFramesPerPass) != SndResult::Ok) mix.clear();
    Sound_IsAnyVoicePlaying();  // the refills of what this pull reached
    return mix;
  }
  std::vector<uint8_t> Entry(const char* archive, const char* name) {
    DATAFILE* f = DataFile_OpenEntry(name, (dir_ / archive).string().c_str());
    std::vector<uint8_t> bytes;
    if (!f) return bytes;
    bytes.resize(DataFile_GetSize(f));
    if (!DataFile_ReadAll(f, bytes.data())) bytes.clear();
    DataFile_Close(f);
    return bytes;
  }

  fs::path dir_;
  CHarness h_;
};

std::vector<int16_t> Samples(const std::vector<uint8_t>& pcm) {
  std::vector<int16_t> s(pcm.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(pcm[i * 2] | pcm[i * 2 + 1] << 8);
  return s;
}

}  // namespace

TEST_F(SampleSoundThread, TheThemeTheChimeTheLineAndSilenceAfterTheEnd) {
  ASSERT_TRUE(h_.LoadFolder(dir_.string()));
  const std::vector<int16_t> intro = Samples(OggWriter_Decode(Entry("BGM.dat", "m01_intro.ogg")));
  ASSERT_FALSE(intro.empty());
  ASSERT_TRUE(h_.Start());

  // Up to the entrance only the theme plays: the mix is its intro sample for sample.
  std::vector<int16_t> mix;
  int chimePass = -1;
  for (int pass = 0; pass < 200 && chimePass < 0; ++pass) {
    h_.Run(1);
    if (h_.WaitState() == kWaitMotion) chimePass = pass;  // the chime's command ran in this pass
    const std::vector<int16_t> m = PullPass();
    ASSERT_FALSE(m.empty());
    mix.insert(mix.end(), m.begin(), m.end());
  }
  ASSERT_GE(chimePass, 0);
  const size_t beforeChime = mix.size() - kFramesPerPass * 2;
  ASSERT_GT(beforeChime, 44100u / 4 * 2) << "a quarter second of the theme alone";
  EXPECT_TRUE(std::equal(mix.begin(), mix.begin() + static_cast<long>(beforeChime), intro.begin()));
  // The chime starts within the frame of its command: the mix leaves the theme there.
  size_t first = beforeChime;
  while (first < mix.size() && mix[first] == intro[first]) ++first;
  EXPECT_LT(first, mix.size()) << "the chime sounds in the pass of its command";

  // The girl's line at dusk: the music, as it plays (the intro, then the loop part round and
  // round), dips to a third of its level under her voice and comes back after it. Its level in a
  // stretch of the mix is the mix's projection on the music there.
  const std::vector<int16_t> loop = Samples(OggWriter_Decode(Entry("BGM.dat", "m01_loop.ogg")));
  ASSERT_FALSE(loop.empty());
  auto music = [&](size_t i) { return i < intro.size() ? intro[i] : loop[(i - intro.size()) % loop.size()]; };
  size_t lineStart = 0, lineEnd = 0;
  for (int pass = 0; pass < 4000 && !h_.Ended() && lineEnd == 0; ++pass) {
    h_.Run(1);
    const size_t at = mix.size();
    const std::vector<int16_t> m = PullPass();
    ASSERT_FALSE(m.empty());
    mix.insert(mix.end(), m.begin(), m.end());
    const bool speaking = Sound_IsAnyVoicePlaying() == 1;
    if (speaking && lineStart == 0) lineStart = at;
    if (!speaking && lineStart != 0) lineEnd = at;
  }
  ASSERT_NE(lineStart, 0u) << "her line plays";
  ASSERT_NE(lineEnd, 0u) << "and ends";
  for (int pass = 0; pass < 80; ++pass) {  // a second and more after it
    h_.Run(1);
    const std::vector<int16_t> m = PullPass();
    mix.insert(mix.end(), m.begin(), m.end());
  }
  constexpr size_t kSecond = 44100 * 2;
  // The music's place in the mix, found where it plays alone, the second before her line: a
  // busy machine may have held its stream back on the way.
  const size_t alone = lineStart - kSecond;
  size_t place = 0;
  bool found = false;
  for (size_t k = 0; k < intro.size() + loop.size() && !found; k += 2) {
    size_t n = 0;
    while (n < 1024 && mix[alone + n] == music(k + n)) ++n;
    found = n == 1024;
    if (found) place = k;
  }
  ASSERT_TRUE(found) << "the music plays alone before her line";
  auto level = [&](size_t from, size_t to) {
    double mm = 0, xm = 0;
    for (size_t i = from; i < to; ++i) {
      const double m = music(place + (i - alone));
      mm += m * m;
      xm += mix[i] * m;
    }
    return mm > 0 ? xm / mm : 0.0;
  };
  const double before = level(alone, lineStart);
  const double during = level(lineStart + kSecond * 6 / 10, lineEnd - kSecond / 10);
  const double back = level(lineEnd + kSecond * 6 / 10, lineEnd + kSecond * 12 / 10);
  EXPECT_NEAR(before, 1.0, 0.02) << "the music at its own level before the line";
  EXPECT_NEAR(during / before, 1.0 / 3, 0.03) << "lowered under her voice";
  EXPECT_NEAR(back / before, 1.0, 0.02) << "and back up after it";

  // To the end; afterwards nothing sounds (the thread and its device are gone with the game).
  for (int pass = 0; pass < 1600 && !h_.Ended(); ++pass) {  // the mini-game corner waits 10 s
    h_.Run(1);
    PullPass();
  }
  ASSERT_TRUE(h_.Ended());
  std::vector<int16_t> after(kFramesPerPass * 2, 0);
  const SndResult r = PlatSound_RenderHeadless(after.data(), kFramesPerPass);
  EXPECT_TRUE(r == SndResult::NoDevice || std::all_of(after.begin(), after.end(), [](int16_t s) { return s == 0; }));
  EXPECT_FALSE(Sound_IsRunning());
}
