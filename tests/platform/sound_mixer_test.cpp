// The mixer's output, compared sample by sample, and the buffer calls around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

#include "platform/platform.h"
#include "platform/sound/sound_device.h"

namespace {

// Each mixer test fills PCM buffers with known samples, renders an exact number of frames without
// real time passing, and compares the interleaved 16-bit stereo output with values worked out in
// the test. SetUp makes a fresh headless device per fixture test; Make and Make16 load sources
// through a lock on it, and Render pulls output through the global headless call, which needs a
// living device. The remaining tests cover the rules for formats, ranges, locks, lifetimes and
// streaming. The last one builds its own device and renders on a second thread while the first
// changes buffers.
SNDFORMAT Pcm(uint32_t rate, uint16_t channels, uint16_t bits) {
  SNDFORMAT f;
  f.formatTag = SND_FORMAT_PCM;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  // The derived fields follow from the arguments even for formats that are refused: 24-bit stereo
  // gives 6 bytes a frame, so its 600-byte case is a whole number of frames and only the bit depth
  // is at fault.
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

class SoundMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend is chosen before the device is created, so that the device comes up headless and
    // can be rendered by hand.
    Plat_SelectBackend(PlatBackend::Headless);
    device_ = PlatSound_CreateDevice();
    ASSERT_NE(device_, nullptr);
  }

  // Creates the buffer and copies size bytes in under one lock. A failed creation is recorded as a
  // test failure and returns null before anything is dereferenced.
  std::unique_ptr<CSndBuffer> Make(const SNDFORMAT& f, const void* bytes, uint32_t size) {
    std::unique_ptr<CSndBuffer> b;
    EXPECT_EQ(device_->CreateBuffer(f, size, &b), SndResult::Ok);
    if (!b) return b;
    SNDLOCK lock;
    EXPECT_EQ(b->Lock(0, size, &lock), SndResult::Ok);
    // A lock from offset 0 over the whole buffer cannot wrap, so the first region takes all the
    // bytes.
    std::memcpy(lock.part1, bytes, size);
    EXPECT_EQ(b->Unlock(lock), SndResult::Ok);
    return b;
  }

  // The vector holds single samples, interleaved for stereo: 6000 values with two channels are
  // 3000 frames and 12000 bytes.
  std::unique_ptr<CSndBuffer> Make16(uint32_t rate, uint16_t channels, const std::vector<int16_t>& s) {
    return Make(Pcm(rate, channels, 16), s.data(), static_cast<uint32_t>(s.size() * 2));
  }

  std::vector<int16_t> Render(uint32_t frames) {
    // The non-zero fill makes frames the mixer failed to write differ from silence.
    std::vector<int16_t> out(size_t{frames} * 2, 0x5555);
    EXPECT_EQ(PlatSound_RenderHeadless(out.data(), frames), SndResult::Ok);
    return out;
  }

  std::unique_ptr<CSndDevice> device_;
};

TEST_F(SoundMixer, OutputFormatBufferAtFullVolumePassesThroughBitExact) {
  std::mt19937 rng(7);
  std::vector<int16_t> s(2 * 3000);
  // The fixed seed repeats the same noise in every run, and the cast keeps the low 16 bits, which
  // covers the whole signed range. The two extremes are then set by hand.
  for (int16_t& v : s) v = static_cast<int16_t>(rng());
  s[0] = -32768;
  s[1] = 32767;
  auto b = Make16(44100, 2, s);
  ASSERT_EQ(b->Play(false), SndResult::Ok);
  // An odd frame count crosses step boundaries at odd places.
  std::vector<int16_t> out = Render(3001);
  for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(out[i], s[i]) << "sample " << i;
  // The source has 3000 frames and 3001 were rendered, so samples 6000 and 6001 belong to the
  // first frame after the end, which must be silent.
  EXPECT_EQ(out[6000], 0);
  EXPECT_EQ(out[6001], 0);
  EXPECT_FALSE(b->IsPlaying());
}

TEST_F(SoundMixer, VolumeAndPanTable) {
  const int16_t in = 20000;
  // Attenuation is in hundredths of a decibel, hence the division by 2000: -600 gives 20000 *
  // 10^-0.3, about 10024. From -10000 downwards the result is taken as exact silence.
  auto expect = [&](int32_t att) {
    return att <= -10000 ? 0 : static_cast<int>(std::lround(in * std::pow(10.0, att / 2000.0)));
  };
  struct Case { int32_t volume, pan; };
  const Case cases[] = {
      {0, 0},     {-600, 0},      {-1200, 0},    {-10000, 0}, {-1, 0},     {-9999, 0},
      {0, -10000}, {0, 10000},     {0, -600},     {0, 600},    {-600, 600}, {-300, -9000},
      {-5000, 5000}, {-200, -10000},
  };
  for (const Case& c : cases) {
    auto b = Make16(44100, 1, std::vector<int16_t>(64, in));
    ASSERT_EQ(b->SetVolume(c.volume), SndResult::Ok);
    ASSERT_EQ(b->SetPan(c.pan), SndResult::Ok);
    EXPECT_EQ(b->Volume(), c.volume);
    EXPECT_EQ(b->Pan(), c.pan);
    b->Play(false);
    std::vector<int16_t> out = Render(64);
    // Pan only ever attenuates the far side and adds to the volume. Volume -600 with pan 600 gives
    // the left -1200 (about 5024) and the right -600 (about 10024). Volume -200 with pan -10000
    // takes the right to -10200, which counts as silence.
    const int left = expect(c.volume - std::max(c.pan, 0));
    const int right = expect(c.volume + std::min(c.pan, 0));
    for (int i = 0; i < 64; ++i) {
      // One unit of tolerance leaves room for the mixer to round its gain differently from the
      // floating-point formula here.
      ASSERT_NEAR(out[2 * i], left, 1) << c.volume << "/" << c.pan;
      ASSERT_NEAR(out[2 * i + 1], right, 1) << c.volume << "/" << c.pan;
    }
  }
}

TEST_F(SoundMixer, GainLandmarks) {
  // The buffer is constant and loops, so later renders can change volume and pan without caring
  // where the cursor stands.
  auto b = Make16(44100, 2, std::vector<int16_t>(2 * 16, 20000));
  b->SetVolume(-600);
  b->Play(true);
  std::vector<int16_t> out = Render(16);
  // -6 dB is half the amplitude within rounding (10^-0.3 = 0.5012).
  EXPECT_NEAR(out[0], 10000, 30);
  EXPECT_NEAR(out[1], 10000, 30);

  b->SetVolume(0);
  b->SetPan(SND_PAN_LEFT);  // the right side is silent, the left untouched
  out = Render(16);
  EXPECT_EQ(out[0], 20000);
  EXPECT_EQ(out[1], 0);
  b->SetPan(SND_PAN_RIGHT);
  out = Render(16);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 20000);
  // Centring the pan first means that the silence below can come from the volume alone.
  b->SetPan(0);
  b->SetVolume(SND_VOLUME_MIN);
  out = Render(16);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
}

TEST_F(SoundMixer, EightBitSamplesAreUnsignedAndMonoGoesToBothSides) {
  const uint8_t s[] = {0x00, 0x80, 0xFF, 0x01, 0x7F, 0x81};
  auto b = Make(Pcm(44100, 1, 8), s, sizeof s);
  b->Play(false);
  std::vector<int16_t> out = Render(7);
  // A byte becomes (value - 128) * 256: 0x00 gives -32768, 0xFF gives 127 * 256 = 32512 and 0x7F
  // gives -256. The seventh frame lies past the six source bytes and is silent.
  const int16_t expected[] = {-32768, 0, 32512, -32512, -256, 256, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
  }

  // In stereo the bytes alternate left and right, so 0x90 and 0x70 form the second frame: 16 * 256
  // = 4096 and -4096. The first buffer has already ended and adds nothing.
  const uint8_t st[] = {0x00, 0xFF, 0x90, 0x70};
  auto b2 = Make(Pcm(44100, 2, 8), st, sizeof st);
  b2->Play(false);
  out = Render(2);
  EXPECT_EQ(out[0], -32768);
  EXPECT_EQ(out[1], 32512);
  EXPECT_EQ(out[2], 4096);
  EXPECT_EQ(out[3], -4096);
}

TEST_F(SoundMixer, HalfRateSourceIsInterpolatedAndItsCursorMovesAtHalfSpeed) {
  std::vector<int16_t> s(1000);
  // Neighbouring values differ by 977 except where the modulo wraps, so an interpolation error
  // shows. The odd difference also tests rounding: between -10000 and -9023 the half-way value is
  // -10000 + 488 = -9512.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(static_cast<int>((i * 977) % 20001) - 10000);
  auto b = Make16(22050, 1, s);
  b->Play(false);
  std::vector<int16_t> out = Render(882);
  for (int j = 0; j < 882; ++j) {
    const int i = j / 2;
    // Odd output frames fall half-way between two source frames (rounded down).
    const int expected = (j % 2 == 0) ? s[i] : s[i] + static_cast<int>(std::floor((s[i + 1] - s[i]) / 2.0));
    ASSERT_EQ(out[2 * j], expected) << j;
    ASSERT_EQ(out[2 * j + 1], expected) << j;
  }
  // 882 output frames at half speed consume 441 source frames of 2 bytes each.
  EXPECT_EQ(b->CurrentPosition(), 441u * 2);

  // At the end of a non-looping play the last frame is held, not blended with silence.
  out = Render(2 * (1000 - 441) + 4);
  // 559 source frames remain, giving 1118 output frames. Frame 1116 is the last source frame
  // itself, 1117 is the half-way frame with no successor, and 1118 is the first silent one.
  const size_t last = 2 * (1000 - 441 - 1);
  EXPECT_EQ(out[2 * last], s[999]);
  EXPECT_EQ(out[2 * (last + 1)], s[999]);
  EXPECT_EQ(out[2 * (last + 2)], 0);
  EXPECT_FALSE(b->IsPlaying());
}

TEST_F(SoundMixer, LoopingHalfRateSourceBlendsItsLastFrameWithItsFirst) {
  const std::vector<int16_t> s = {1000, 2000, 3000, 4000};
  auto b = Make16(22050, 1, s);
  b->Play(true);
  std::vector<int16_t> out = Render(10);
  // Four source frames make eight output frames a lap. The eighth lies between 4000 and the first
  // frame's 1000, hence 2500, and the ninth starts the next lap.
  const int16_t expected[] = {1000, 1500, 2000, 2500, 3000, 3500, 4000, 2500, 1000, 1500};
  for (int j = 0; j < 10; ++j) EXPECT_EQ(out[2 * j], expected[j]) << j;
}

TEST_F(SoundMixer, OtherRatesKeepTime) {
  // One second of an 11,025 Hz and of a 48,000 Hz source take one second of output.
  for (uint32_t rate : {11025u, 48000u, 8000u}) {
    std::vector<int16_t> s(rate, 1000);
    auto b = Make16(rate, 1, s);
    b->Play(false);
    // Rendering stops 20 frames short of a second and then goes 20 past it, so the end may shift
    // by a few frames of rounding but not drift. A constant source interpolates to itself, so 1000
    // is expected at each rate.
    std::vector<int16_t> out = Render(44100 - 20);
    EXPECT_TRUE(b->IsPlaying()) << rate;
    EXPECT_EQ(out[2 * (44100 - 21)], 1000) << rate;
    out = Render(40);
    EXPECT_FALSE(b->IsPlaying()) << rate;
    EXPECT_EQ(out[78], 0) << rate;
  }
}

TEST_F(SoundMixer, TwoLoudBuffersClampToSixteenBits) {
  auto a = Make16(44100, 2, {30000, -30000, 20000, -20000, 100, -100});
  auto b = Make16(44100, 2, {30000, -30000, 12767, -12768, 200, -200});
  a->Play(false);
  b->Play(false);
  std::vector<int16_t> out = Render(3);
  // The sums 60000 and -60000 saturate instead of wrapping. 20000 + 12767 and -20000 - 12768 land
  // exactly on the limits, and 100 + 200 shows that sums in range are left alone.
  const int16_t expected[] = {32767, -32768, 32767, -32768, 300, -300};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST_F(SoundMixer, StoppedAndDestroyedBuffersAreSilent) {
  auto a = Make16(44100, 1, std::vector<int16_t>(100, 5000));
  a->Play(true);
  EXPECT_EQ(Render(4)[0], 5000);
  a->Stop();
  EXPECT_EQ(Render(4)[0], 0);
  a->Play(true);
  // The buffer is destroyed while still playing, so the next render must no longer mix it.
  a.reset();
  EXPECT_EQ(Render(4)[0], 0);
}

TEST_F(SoundMixer, RefusedFormatsAndSizes) {
  struct Case { SNDFORMAT format; uint32_t bytes; SndResult result; };
  SNDFORMAT tag2 = Pcm(44100, 2, 16);
  tag2.formatTag = 2;
  // Two 16-bit channels need 4 bytes a frame, so a block of 2 contradicts the other fields.
  SNDFORMAT badAlign = Pcm(44100, 2, 16);
  badAlign.blockAlign = 2;
  const Case cases[] = {
      {Pcm(44100, 2, 24), 600, SndResult::BadFormat},
      {Pcm(44100, 2, 32), 800, SndResult::BadFormat},
      {Pcm(44100, 3, 16), 600, SndResult::BadFormat},
      {Pcm(44100, 0, 16), 600, SndResult::BadFormat},
      {Pcm(0, 2, 16), 600, SndResult::BadFormat},
      {Pcm(99, 2, 16), 600, SndResult::BadFormat},
      {Pcm(200001, 2, 16), 600, SndResult::BadFormat},
      {tag2, 600, SndResult::BadFormat},
      {badAlign, 600, SndResult::BadFormat},
      {Pcm(44100, 2, 16), 0, SndResult::InvalidParam},
      {Pcm(44100, 2, 16), 3, SndResult::InvalidParam},
      {Pcm(44100, 2, 16), SND_BUFFER_MAX_BYTES + 1, SndResult::InvalidParam},
      {Pcm(100, 1, 8), 1, SndResult::Ok},
      {Pcm(200000, 2, 16), 4, SndResult::Ok},
      {Pcm(44100, 2, 16), 1587600, SndResult::Ok},
  };
  // The cases pin both edges of the rate range: 99 and 200001 are refused, 100 and 200000
  // accepted. A size must be above zero, a whole number of frames (3 bytes is not, with 4-byte
  // frames) and within the maximum.
  for (const Case& c : cases) {
    std::unique_ptr<CSndBuffer> b;
    EXPECT_EQ(device_->CreateBuffer(c.format, c.bytes, &b), c.result)
        << c.format.channels << "ch " << c.format.bitsPerSample << "bit " << c.format.samplesPerSec;
    // The out pointer must stay null on refusal, so callers can test either the result or the
    // pointer.
    EXPECT_EQ(b != nullptr, c.result == SndResult::Ok);
  }
}

TEST_F(SoundMixer, OutOfRangeSettingsAreRefusedAndKeepTheOldValue) {
  auto b = Make16(44100, 2, std::vector<int16_t>(8));
  EXPECT_EQ(b->Volume(), 0);
  EXPECT_EQ(b->SetVolume(-602), SndResult::Ok);
  // Volume can only attenuate, so anything above 0 is as invalid as anything below -10000.
  EXPECT_EQ(b->SetVolume(1), SndResult::InvalidParam);
  EXPECT_EQ(b->SetVolume(-10001), SndResult::InvalidParam);
  EXPECT_EQ(b->Volume(), -602);
  EXPECT_EQ(b->SetPan(-7), SndResult::Ok);
  EXPECT_EQ(b->SetPan(10001), SndResult::InvalidParam);
  EXPECT_EQ(b->SetPan(-10001), SndResult::InvalidParam);
  EXPECT_EQ(b->Pan(), -7);
  // Eight samples make 16 bytes, so position 16 is already one past the last valid byte.
  EXPECT_EQ(b->SetCurrentPosition(16), SndResult::InvalidParam);
  EXPECT_EQ(b->SetCurrentPosition(7), SndResult::Ok);
  EXPECT_EQ(b->CurrentPosition(), 4u);  // rounded down to its frame
}

TEST_F(SoundMixer, LockWrapsIntoTwoRegionsAndCommitsOnlyWhatWasWritten) {
  std::vector<uint8_t> init(100);
  // Each byte holds its own index, so a misplaced or unwanted write can be recognised below.
  for (int i = 0; i < 100; ++i) init[i] = static_cast<uint8_t>(i);
  auto b = Make(Pcm(44100, 1, 8), init.data(), 100);

  SNDLOCK lock;
  // 80 + 40 passes the end at 100: the first region covers bytes 80-99 and the second bytes 0-19.
  ASSERT_EQ(b->Lock(80, 40, &lock), SndResult::Ok);
  ASSERT_EQ(lock.bytes1, 20u);
  ASSERT_EQ(lock.bytes2, 20u);
  ASSERT_NE(lock.part2, nullptr);
  EXPECT_EQ(lock.part1[0], 80);  // the regions show the current contents
  EXPECT_EQ(lock.part2[0], 0);
  SNDLOCK second;
  EXPECT_EQ(b->Lock(0, 4, &second), SndResult::AlreadyLocked);
  std::memset(lock.part1, 0xAA, 20);
  std::memset(lock.part2, 0xBB, 20);
  // Unlock takes the byte counts it is handed as the amount written, so a caller may report less
  // than it locked.
  SNDLOCK written = lock;
  written.bytes2 = 10;  // only half of the second region was written
  ASSERT_EQ(b->Unlock(written), SndResult::Ok);
  EXPECT_EQ(b->Unlock(written), SndResult::NotLocked);

  ASSERT_EQ(b->Lock(0, 100, &lock), SndResult::Ok);
  EXPECT_EQ(lock.bytes2, 0u);
  EXPECT_EQ(lock.part2, nullptr);
  for (int i = 0; i < 100; ++i) {
    // Bytes 0-9 and 80-99 were committed. Bytes 10-19 were overwritten in the locked region but
    // not reported, so they keep their original values.
    const int expected = i < 10 ? 0xBB : i >= 80 ? 0xAA : i;
    EXPECT_EQ(lock.part1[i], expected) << i;
  }
  // Zero counts end the lock without committing anything.
  EXPECT_EQ(b->Unlock(SNDLOCK{lock.part1, 0, nullptr, 0}), SndResult::Ok);

  // The refused cases are an offset at the end, an empty range and two lengths beyond the buffer.
  // The lock structure still holds the earlier pointer, so the null check proves that a refusal
  // clears it.
  for (auto [offset, bytes] : {std::pair{100u, 1u}, {0u, 0u}, {0u, 101u}, {99u, 101u}}) {
    EXPECT_EQ(b->Lock(offset, bytes, &lock), SndResult::InvalidParam) << offset << "+" << bytes;
    EXPECT_EQ(lock.part1, nullptr);
  }
  EXPECT_EQ(b->Unlock(SNDLOCK{}), SndResult::NotLocked);
  ASSERT_EQ(b->Lock(10, 10, &lock), SndResult::Ok);
  SNDLOCK tooMuch = lock;
  // Reporting 11 bytes for a region of 10 must be refused.
  tooMuch.bytes1 = 11;
  EXPECT_EQ(b->Unlock(tooMuch), SndResult::InvalidParam);
}

TEST_F(SoundMixer, PrimaryCallsAreAcceptedAndRenderingIsHeadlessOnly) {
  EXPECT_TRUE(device_->IsHeadless());
  EXPECT_EQ(device_->SetCooperativeLevel(2), SndResult::Ok);
  EXPECT_EQ(device_->SetPrimaryFormat(Pcm(22050, 1, 8)), SndResult::Ok);
  EXPECT_FALSE(device_->IsPrimaryLost());
  std::vector<int16_t> out(2 * 10, 1);
  EXPECT_EQ(device_->Render(out.data(), 10), SndResult::Ok);
  // The array was filled with ones, so a zero shows that silence is written even when no buffer
  // plays.
  EXPECT_EQ(out[5], 0);
  device_.reset();
  EXPECT_EQ(PlatSound_RenderHeadless(out.data(), 10), SndResult::NoDevice);
}

TEST_F(SoundMixer, BufferOutlivingItsDeviceStaysUsable) {
  auto b = Make16(44100, 2, std::vector<int16_t>(8, 3));
  device_.reset();
  EXPECT_EQ(b->Play(true), SndResult::Ok);
  EXPECT_EQ(b->SetVolume(-100), SndResult::Ok);
  EXPECT_TRUE(b->IsPlaying());
  // Destroying the playing buffer here, after its device, is part of what is tested.
  b.reset();
}

// A ring of 100 frames used as a stream: positions count on across laps, what was played is
// silenced when clearing is on, and writes land only between the cursor and one lap ahead.
TEST_F(SoundMixer, StreamRingCountsLapsClearsWhatPlayedAndWritesOnlyAhead) {
  auto b = Make16(44100, 2, std::vector<int16_t>(200, 0));
  std::vector<int16_t> block(2 * 130);
  // Each sample is unique, so the output reveals which frame of the block it came from.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>(1000 + i);
  uint32_t landed = 0;
  ASSERT_EQ(b->WriteStream(0, block.data(), 100, &landed), SndResult::Ok);
  EXPECT_EQ(landed, 100u);
  ASSERT_EQ(b->SetClearPlayed(true), SndResult::Ok);
  ASSERT_EQ(b->Play(true), SndResult::Ok);
  std::vector<int16_t> out = Render(250);
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 200, out.begin())) << "the lap that was written";
  EXPECT_TRUE(std::all_of(out.begin() + 200, out.end(), [](int16_t v) { return v == 0; }))
      << "two laps of silence, not the written lap again";
  // 250 frames are two and a half laps: the stream count keeps the total, while the byte cursor
  // wraps to frame 50.
  EXPECT_EQ(b->PlayedFrames(), 250u);
  EXPECT_EQ(b->CurrentPosition(), 50u * 4);

  // Of stream frames 240-369, 240-249 lie behind the cursor (dropped), 250-349 land and
  // 350-369 lie more than a lap ahead.
  ASSERT_EQ(b->WriteStream(240, block.data(), 130, &landed), SndResult::Ok);
  // The write succeeds even though 30 of its 130 frames were dropped, so a caller must read the
  // landed count to learn how much was taken.
  EXPECT_EQ(landed, 100u);
  out = Render(100);
  EXPECT_EQ(out[0], block[2 * 10]) << "frame 250 holds the write's frame 10";
  EXPECT_EQ(out[2 * 99 + 1], block[2 * 109 + 1]) << "frame 349";
  EXPECT_EQ(b->PlayedFrames(), 350u);
  // Null writes silence; a cursor moved by hand keeps its lap.
  ASSERT_EQ(b->WriteStream(350, nullptr, 10, &landed), SndResult::Ok);
  EXPECT_EQ(landed, 10u);
  ASSERT_EQ(b->SetCurrentPosition(10 * 4), SndResult::Ok);
  // Frame 350 lies in the lap that began at 300, so moving the cursor to ring frame 10 gives 310.
  EXPECT_EQ(b->PlayedFrames(), 310u);
}

// Buffer calls from one thread while another renders (run under the thread sanitizer too).
TEST(SoundDeviceThreads, BufferCallsRaceTheMixerSafely) {
  Plat_SelectBackend(PlatBackend::Headless);
  auto device = PlatSound_CreateDevice();
  ASSERT_NE(device, nullptr);
  std::unique_ptr<CSndBuffer> ring;
  ASSERT_EQ(device->CreateBuffer(Pcm(44100, 2, 16), 4 * 4410, &ring), SndResult::Ok);
  // The counter is atomic because the targets run from Render, on the other thread.
  std::atomic<int> fired{0};
  ring->SetNotificationPositions({{0, [&] { fired++; }}, {8820, [&] { fired++; }}});
  ring->Play(true);

  std::atomic<bool> done{false};
  std::thread renderer([&] {
    std::vector<int16_t> out(2 * 1024);
    while (!done) device->Render(out.data(), 1024);
  });
  std::mt19937 rng(3);
  for (int i = 0; i < 2000; ++i) {
    SNDLOCK lock;
    // Offsets are arbitrary bytes, not frame starts. Those above 13640 run past the 17640-byte end
    // and yield a second region, so both lock shapes occur.
    if (ring->Lock(rng() % 17640, 4000, &lock) == SndResult::Ok) {
      std::memset(lock.part1, static_cast<int>(i), lock.bytes1);
      if (lock.part2) std::memset(lock.part2, static_cast<int>(i), lock.bytes2);
      ring->Unlock(lock);
    }
    // The modulo keeps both settings in their accepted ranges: 0 to -10000 for volume and -10000
    // to 10000 for pan.
    ring->SetVolume(-static_cast<int32_t>(rng() % 10001));
    ring->SetPan(static_cast<int32_t>(rng() % 20001) - 10000);
    (void)ring->CurrentPosition();
    if (i % 100 == 0) {
      ring->Stop();
      ring->Play(true);
    }
    // This buffer starts playing and is destroyed at the end of the same iteration, so creation
    // and destruction also race the renderer.
    std::unique_ptr<CSndBuffer> temp;
    device->CreateBuffer(Pcm(22050, 1, 8), 500, &temp);
    temp->Play(false);
  }
  // The renderer must be told to finish and be joined before the ring and device go, because its
  // loop uses the device.
  done = true;
  renderer.join();
  ring.reset();
  // The count depends on thread timing, so it is only reported, not checked.
  SUCCEED() << fired.load();
}

}  // namespace
