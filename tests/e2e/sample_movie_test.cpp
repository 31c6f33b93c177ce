// The sample game's title movie through the real frame loop on the virtual clock, with the
// project's movie library beside the game: the game opens with it full-screen, the script waits
// until its end, and a right click skips it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../tools/sample_movie.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "platform/clock.h"
#include "platform/sound/sound_device.h"
#include "script/interpreter.h"
#include "graphics/movie.h"
#include "sound/sound_thread.h"
#include "core/sys_settings.h"
#include "support/harness.h"
#include "support/sample_copy.h"

namespace fs = std::filesystem;

namespace {

class SampleMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = SampleGame_TempDir("e2e_sample_movie");
    ASSERT_TRUE(SampleGame_Copy(dir_));
  }
  void TearDown() override {
    SoundThread_SetDeviceFactory(nullptr);
    Movie_StopFullScreen();
    Gfx_Shutdown();
    GraphicDefs_Free();
    SampleGame_Remove(dir_);
  }
  void Start() {
    ASSERT_TRUE(h_.LoadFolder(dir_.string()));
    ASSERT_TRUE(h_.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
  }
  // PSNR of the centred movie picture on screen against painted picture n.
  static double Psnr(int n) {
    std::vector<uint32_t> screen(size_t{1280} * 720, 0);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(screen.data(), 0, 0, 1280, 720, 1280 * 4));
    const std::vector<uint32_t> want = sample_movie::Frame(n);
    const int x0 = (1280 - sample_movie::kWidth) / 2, y0 = (720 - sample_movie::kHeight) / 2;
    double se = 0;
    for (int y = 0; y < sample_movie::kHeight; ++y)
      for (int x = 0; x < sample_movie::kWidth; ++x) {
        const uint32_t a = screen[static_cast<size_t>(y0 + y) * 1280 + x0 + x];
        const uint32_t b = want[static_cast<size_t>(y) * sample_movie::kWidth + x];
        for (int sh : {0, 8, 16}) {
          const double d = static_cast<double>((a >> sh) & 0xFF) - static_cast<double>((b >> sh) & 0xFF);
          se += d * d;
        }
      }
    const double mse = se / (3.0 * sample_movie::kWidth * sample_movie::kHeight);
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
  }

  fs::path dir_;
  CHarness h_;
};

TEST_F(SampleMovie, TheGameOpensWithTheTitleMovieUntilItsEnd) {
  Start();
  ASSERT_TRUE(h_.RunUntil([&] { return h_.WaitState() == kWaitMovie; }, 10));
  const uint32_t began = PlatClock_GetTickCount();
  bool checked = false;
  while (h_.WaitState() == kWaitMovie && PlatClock_GetTickCount() - began < 6000) {
    h_.Run(1);
    // Two seconds in: the picture due then is on screen, centred.
    if (!checked && PlatClock_GetTickCount() - began >= 2000) {
      const uint32_t at = PlatClock_GetTickCount() - began;
      const int n = static_cast<int>(at * sample_movie::kFps / 1000);
      EXPECT_GT(Psnr(n), 35.0) << "picture " << n;
      checked = true;
    }
  }
  EXPECT_TRUE(checked);
  const uint32_t took = PlatClock_GetTickCount() - began;
  EXPECT_GE(took, 3950u);
  EXPECT_LE(took, 4200u);
  EXPECT_NE(h_.WaitState(), kWaitMovie);
  EXPECT_TRUE(Movie_IsFullScreenDone());
}

TEST_F(SampleMovie, ARightClickSkipsTheTitleMovie) {
  Start();
  ASSERT_TRUE(h_.RunUntil([&] { return h_.WaitState() == kWaitMovie; }, 10));
  const uint32_t began = PlatClock_GetTickCount();
  h_.RightClick(h_.Passes() + 20);
  ASSERT_TRUE(h_.RunUntil([&] { return h_.WaitState() != kWaitMovie; }, 40));
  EXPECT_LT(PlatClock_GetTickCount() - began, 1000u);
  EXPECT_TRUE(Movie_IsFullScreenDone());
}

// An audio system that takes its time: the sound thread's device comes a while after the game
// has started.
std::unique_ptr<CSndDevice> LateDevice() {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return PlatSound_CreateDevice();
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

TEST_F(SampleMovie, TheChordStartsWithThePictureEvenWhenTheSoundDeviceComesLate) {
  SoundThread_SetDeviceFactory(LateDevice);
  Start();
  ASSERT_TRUE(h_.RunUntil([&] { return h_.WaitState() == kWaitMovie; }, 10));
  // The movie's first fifth of a second, a pass of mix after each pass.
  constexpr uint32_t kPass = 750;
  std::vector<int16_t> mix;
  for (int pass = 0; pass < 12; ++pass) {
    h_.Run(1);
    std::vector<int16_t> m(2 * kPass);
    ASSERT_EQ(PlatSound_RenderHeadless(m.data(), kPass), SndResult::Ok);
    mix.insert(mix.end(), m.begin(), m.end());
  }
  const std::vector<int16_t> chord = sample_movie::Chord();
  const double want = Rms(chord, 0, mix.size());
  EXPECT_GT(Rms(mix, 0, 2 * kPass), want / 3) << "the chord sounds in the movie's first pass";
  EXPECT_GT(Rms(mix, 0, mix.size()), want * 0.6);
  EXPECT_LT(Rms(mix, 0, mix.size()), want * 1.6);
}

}  // namespace
