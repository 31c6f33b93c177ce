// The movies' sound ring on the sound thread's headless device, driven as the movie library
// drives it (a quarter second kept queued, topped up after every 10 ms of mix) and compared with
// the source sample by sample: a writer that stops for longer than the ring is heard as silence,
// never as a lap of old sound, and when it comes back its sound is again where the clock is.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/movie_internal.h"
#include "platform/platform.h"
#include "platform/sound/sound_device.h"
#include "sound/sound_thread.h"

namespace {

constexpr uint32_t kStep = 441;      // 10 ms of mix
constexpr uint32_t kAhead = 11025;   // what the library keeps queued

// Frame k of the source: a pair no other frame has, never silent.
int16_t Left(uint64_t k) { return static_cast<int16_t>(1 + k % 30000); }
int16_t Right(uint64_t k) { return static_cast<int16_t>(1 + k / 30000); }

class MovieSoundRing : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    ASSERT_TRUE(SoundThread_Init(&thread_, 0));
    sound_ = Movie_OpenSound(nullptr);
    ASSERT_NE(sound_, nullptr);
  }
  void TearDown() override {
    Movie_CloseSound(sound_);
    SoundThread_Free(&thread_);
  }
  // The library's top-up: source frames from next_ on until a quarter second is queued.
  void TopUp() {
    while (Movie_QueuedSound(sound_) < kAhead) {
      std::vector<int16_t> chunk(2 * 1024);
      for (uint32_t i = 0; i < 1024; ++i) {
        chunk[2 * i] = Left(next_ + i);
        chunk[2 * i + 1] = Right(next_ + i);
      }
      const uint32_t took = Movie_WriteSound(sound_, chunk.data(), 1024);
      ASSERT_GT(took, 0u);
      next_ += took;
    }
  }
  // ms of mix, 10 ms at a time, with the writer topping up after each step unless it stalls.
  void Play(uint32_t ms, bool writer) {
    for (uint32_t done = 0; done < ms; done += 10) {
      int16_t chunk[2 * kStep];
      ASSERT_EQ(PlatSound_RenderHeadless(chunk, kStep), SndResult::Ok);
      mix_.insert(mix_.end(), chunk, chunk + 2 * kStep);
      if (writer) TopUp();
    }
  }

  SOUNDTHREAD thread_;
  FILMSOUND* sound_ = nullptr;
  uint64_t next_ = 0;
  std::vector<int16_t> mix_;
};

TEST_F(MovieSoundRing, AStallLongerThanTheRingIsSilenceAndTheSoundResumesWithTheClock) {
  TopUp();
  Movie_PlaySound(sound_, 1);
  Play(1000, true);
  const uint64_t queuedUpTo = next_;  // the stall begins with this much handed in
  Play(1500, false);  // the main thread stalls for a second and a half
  Play(1000, true);

  // Sample by sample: the source frame of its own time up to what was queued, silence from
  // there until the first top-up after the stall (the writer's sound of that time is dropped),
  // then the source frame of its own time again. Nothing sounds twice, nothing sounds late.
  const size_t resumed = 44100 * 5 / 2 + kStep;
  ASSERT_EQ(mix_.size(), size_t{2} * 44100 * 7 / 2);
  ASSERT_GE(queuedUpTo, 44100u + kAhead);
  for (size_t k = 0; k < mix_.size() / 2; ++k) {
    const bool silent = k >= queuedUpTo && k < resumed;
    ASSERT_EQ(mix_[2 * k], silent ? 0 : Left(k)) << "frame " << k;
    ASSERT_EQ(mix_[2 * k + 1], silent ? 0 : Right(k)) << "frame " << k;
  }

  // A seek's flush silences what was queued at once.
  Movie_FlushSound(sound_);
  EXPECT_EQ(Movie_QueuedSound(sound_), 0u);
  mix_.clear();
  Play(300, false);
  for (int16_t v : mix_) ASSERT_EQ(v, 0);
}

}  // namespace
