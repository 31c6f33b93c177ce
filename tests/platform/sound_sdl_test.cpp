// The real backend: opens the default output through SDL (or SDL's dummy driver on a
// machine without sound), plays a short quiet tone and closes again; an output that cannot be
// opened is reported in one line of the program's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/sound/sound_device.h"
#include "support/scoped_env.h"

TEST(SoundSdl, RealBackendPlaysAToneAndCloses) {
  Plat_SelectBackend(PlatBackend::Real);
  SNDDEVICEOPTIONS options;
  options.allowDummyDriver = true;
  options.framesPerCallback = 512;
  SndResult result = SndResult::NoDevice;
  std::unique_ptr<CSndDevice> device = PlatSound_CreateDevice(options, &result);
  ASSERT_EQ(result, SndResult::Ok);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->IsHeadless());
  int16_t scratch[4];
  EXPECT_EQ(device->Render(scratch, 2), SndResult::WrongBackend);

  // A quarter second of 440 Hz at 22,050 Hz mono, quiet, looping.
  const uint32_t frames = 22050 / 4;
  SNDFORMAT format;
  format.channels = 1;
  format.samplesPerSec = 22050;
  format.blockAlign = 2;
  format.avgBytesPerSec = 44100;
  std::unique_ptr<CSndBuffer> tone;
  ASSERT_EQ(device->CreateBuffer(format, frames * 2, &tone), SndResult::Ok);
  SNDLOCK lock;
  ASSERT_EQ(tone->Lock(0, frames * 2, &lock), SndResult::Ok);
  auto* s = reinterpret_cast<int16_t*>(lock.part1);
  for (uint32_t i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(3000 * std::sin(2 * M_PI * 440 * i / 22050.0));
  ASSERT_EQ(tone->Unlock(lock), SndResult::Ok);
  tone->SetVolume(-1200);
  std::atomic<int> rounds{0};
  tone->SetNotificationPositions({{0, [&] { rounds++; }}});
  ASSERT_EQ(tone->Play(true), SndResult::Ok);

  // The output callback pulls in real time: wait (bounded) for the tone to go round once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (rounds.load() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(rounds.load(), 1);
  tone->Stop();
  device.reset();
  tone.reset();

  // A second device opens after the first has closed.
  device = PlatSound_CreateDevice(options, &result);
  EXPECT_EQ(result, SndResult::Ok);
}

// ALSA asked for an output that does not exist (as on a machine without a sound card): its own
// diagnostics stay quiet, one line says that the game plays without sound, and the dummy
// driver takes over.
TEST(SoundSdl, NoOutputIsToldInOneLineWithoutTheDriversOwn) {
  Plat_SelectBackend(PlatBackend::Real);
  CScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  CScopedEnv device("AUDIODEV", "morva_no_such_output");
  SNDDEVICEOPTIONS options;
  options.allowDummyDriver = true;
  SndResult result = SndResult::NoDevice;
  ::testing::internal::CaptureStderr();
  std::unique_ptr<CSndDevice> dummy = PlatSound_CreateDevice(options, &result);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, SndResult::Ok);
  EXPECT_NE(dummy, nullptr);
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
  EXPECT_NE(said.find("sound: no audio output could be opened"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  dummy.reset();
  Plat_SelectBackend(PlatBackend::Headless);
}

namespace {
// Plays a short looping buffer on device and waits (bounded) for it to come round once.
bool PlaysInRealTime(CSndDevice& device) {
  SNDFORMAT format;  // 44,100 Hz 16-bit stereo
  std::unique_ptr<CSndBuffer> buffer;
  if (device.CreateBuffer(format, 4410 * format.blockAlign, &buffer) != SndResult::Ok) return false;
  std::atomic<int> rounds{0};
  buffer->SetNotificationPositions({{0, [&] { rounds++; }}});
  if (buffer->Play(true) != SndResult::Ok) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (rounds.load() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  buffer->Stop();
  return rounds.load() > 0;
}
}  // namespace

// Without an output the sound thread's fallback says so once, and every device made until the
// audio's last stop plays to nothing in real time: buffers advance and notify as on a card.
TEST(SoundSdl, WithoutAnOutputDevicesPlayToNothingInTime) {
  Plat_SelectBackend(PlatBackend::Real);
  CScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  CScopedEnv device("AUDIODEV", "morva_no_such_output");
  ASSERT_TRUE(PlatSound_StartAudio());
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(PlatSound_FallBackToDummyDriver());
  SNDDEVICEOPTIONS options;
  options.allowDummyDriver = true;
  SndResult result = SndResult::NoDevice;
  std::unique_ptr<CSndDevice> first = PlatSound_CreateDevice(options, &result);
  EXPECT_EQ(result, SndResult::Ok);
  std::unique_ptr<CSndDevice> second = PlatSound_CreateDevice(options, &result);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first->IsHeadless());
  int16_t scratch[4];
  EXPECT_EQ(first->Render(scratch, 2), SndResult::WrongBackend);
  EXPECT_TRUE(PlaysInRealTime(*first));
  first.reset();  // stops its pacing; the other plays on
  EXPECT_TRUE(PlaysInRealTime(*second));
  second.reset();
  PlatSound_StopAudio();
  Plat_SelectBackend(PlatBackend::Headless);
}
