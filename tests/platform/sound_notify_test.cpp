// Position notifications, stopping and resuming, and the natural end of a play.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sound/sound_device.h"

namespace {

// These tests attach targets to byte offsets and to the stop marker, render by hand, and check
// which targets ran, in what order and where the cursor stood. Note builds targets that append to
// fired_, and Render pulls frames on the test's own thread, so that list can be read straight
// afterwards. Targets run after a mixing step of at most 441 frames has moved the cursor, so the
// cursor they see may lie past their offset.
constexpr uint32_t kRing = 1587600;  // nine seconds of 44.1 kHz 16-bit stereo

// The tests rely on the default format having 4-byte frames: their offsets are frame numbers times
// four.
SNDFORMAT Stereo16() { return SNDFORMAT{}; }

struct Fired {
  std::string name;
  uint32_t cursor;  // read from inside the target
};

class SoundNotify : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    device_ = PlatSound_CreateDevice();
    ASSERT_NE(device_, nullptr);
  }

  // The target keeps the address of the caller's pointer and follows it only when it fires, so
  // that variable must still exist then. Reading the position also proves that a target may call
  // back into its buffer.
  SNDNOTIFY Note(uint32_t offset, const std::string& name, CSndBuffer** buffer) {
    return {offset, [this, name, buffer] { fired_.push_back({name, (*buffer)->CurrentPosition()}); }};
  }

  void Render(uint32_t frames) {
    out_.assign(size_t{frames} * 2, 0);
    ASSERT_EQ(device_->Render(out_.data(), frames), SndResult::Ok);
  }

  std::unique_ptr<CSndDevice> device_;
  std::vector<Fired> fired_;
  std::vector<int16_t> out_;
};

TEST_F(SoundNotify, StreamRingFiresItsOffsetsInOrderOnEveryRound) {
  std::unique_ptr<CSndBuffer> ring;
  ASSERT_EQ(device_->CreateBuffer(Stereo16(), kRing, &ring), SndResult::Ok);
  CSndBuffer* raw = ring.get();
  ASSERT_EQ(ring->SetNotificationPositions({Note(176400, "seg1", &raw), Note(705600, "seg2", &raw),
                                            Note(1234800, "seg0", &raw), Note(1587596, "seg3", &raw),
                                            Note(SND_OFFSET_STOP, "stop", &raw)}),
            SndResult::Ok);
  ASSERT_EQ(ring->Play(true), SndResult::Ok);
  EXPECT_TRUE(fired_.empty());

  // Three rounds and a bit, pulled the way an output callback pulls.
  const uint32_t framesPerRound = kRing / 4;
  // Pulls of 1024 frames do not line up with the 441-frame steps. The loop ends at 1230848 frames,
  // 40148 into the fourth round, which is byte 160592 and just short of seg1 at 176400. Hence
  // exactly 12 notifications.
  for (uint32_t pulled = 0; pulled < 3 * framesPerRound + 40000; pulled += 1024) Render(1024);

  const std::vector<std::pair<std::string, uint32_t>> expected = {
      {"seg1", 176400}, {"seg2", 705600}, {"seg0", 1234800}, {"seg3", 1587596}};
  ASSERT_EQ(fired_.size(), 12u);
  for (size_t i = 0; i < fired_.size(); ++i) {
    const auto& [name, offset] = expected[i % 4];
    EXPECT_EQ(fired_[i].name, name) << i;
    // Fired after the cursor moved onto the offset, within one 10 ms step of it.
    const uint32_t past = (fired_[i].cursor + kRing - offset) % kRing;
    // Adding the ring size before the modulo handles a cursor that has wrapped: for seg3 at
    // 1587596, a cursor of 0 counts as 4 bytes past.
    EXPECT_LT(past, 441u * 4) << i << " " << name << " cursor " << fired_[i].cursor;
  }

  fired_.clear();
  ASSERT_EQ(ring->Stop(), SndResult::Ok);
  // Looping rounds never fired the stop target; only the explicit stop does.
  ASSERT_EQ(fired_.size(), 1u);
  EXPECT_EQ(fired_[0].name, "stop");
  ring->Stop();  // already stopped: nothing more
  Render(44100);
  EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(SoundNotify, NaturalEndFiresTheRemainingOffsetsThenStopAndRewinds) {
  std::unique_ptr<CSndBuffer> b;
  ASSERT_EQ(device_->CreateBuffer(Stereo16(), 4000, &b), SndResult::Ok);  // 1000 frames
  CSndBuffer* raw = b.get();
  // The list is deliberately out of order, because targets must fire by position. Offset 0 is
  // where the play begins, so it is not crossed and "first" never fires.
  ASSERT_EQ(b->SetNotificationPositions({Note(SND_OFFSET_STOP, "stop", &raw), Note(3996, "last", &raw),
                                         Note(0, "first", &raw), Note(2000, "middle", &raw)}),
            SndResult::Ok);
  b->Play(false);
  Render(2000);
  ASSERT_EQ(fired_.size(), 3u);
  EXPECT_EQ(fired_[0].name, "middle");
  EXPECT_EQ(fired_[1].name, "last");
  EXPECT_EQ(fired_[2].name, "stop");
  EXPECT_EQ(fired_[0].cursor, 4u * 882);  // the end of the 10 ms step that reached it
  EXPECT_EQ(fired_[1].cursor, 0u);        // the cursor reads 0 after the end
  EXPECT_EQ(fired_[2].cursor, 0u);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_EQ(b->CurrentPosition(), 0u);

  fired_.clear();
  // The natural end has already fired the stop target, so stopping an ended buffer must not fire
  // it again.
  b->Stop();
  EXPECT_TRUE(fired_.empty());
  b->Play(false);  // plays the whole buffer again
  // 600 frames pass the middle at frame 500 but stay short of the last frame, so one notification
  // is expected.
  Render(600);
  ASSERT_EQ(fired_.size(), 1u);
  EXPECT_EQ(fired_[0].name, "middle");
}

TEST_F(SoundNotify, StopThenPlayResumesAtTheSameCursor) {
  std::vector<int16_t> ramp(2 * 4000);
  // Each sample equals its index, so an output value tells the source position: frame 1000 starts
  // with 2000.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i);
  std::unique_ptr<CSndBuffer> b;
  ASSERT_EQ(device_->CreateBuffer(Stereo16(), 16000, &b), SndResult::Ok);
  SNDLOCK lock;
  ASSERT_EQ(b->Lock(0, 16000, &lock), SndResult::Ok);
  std::memcpy(lock.part1, ramp.data(), 16000);
  ASSERT_EQ(b->Unlock(lock), SndResult::Ok);
  CSndBuffer* raw = b.get();
  b->SetNotificationPositions({Note(SND_OFFSET_STOP, "stop", &raw)});

  b->Play(true);
  Render(1000);
  ASSERT_EQ(b->Stop(), SndResult::Ok);
  ASSERT_EQ(fired_.size(), 1u);
  EXPECT_EQ(fired_[0].cursor, 4000u);
  Render(500);  // stopped: silence, and the cursor stays
  EXPECT_EQ(out_[0], 0);
  EXPECT_EQ(b->CurrentPosition(), 4000u);
  b->Play(true);
  Render(3);
  EXPECT_EQ(out_[0], ramp[2000]);
  EXPECT_EQ(out_[5], ramp[2005]);

  // Moving the cursor while stopped is where the next play starts.
  b->Stop();
  ASSERT_EQ(b->SetCurrentPosition(400), SndResult::Ok);
  b->Play(false);
  Render(1);
  // Byte 400 is frame 100, whose left sample is 200.
  EXPECT_EQ(out_[0], ramp[200]);
}

TEST_F(SoundNotify, OffsetUnderTheStartingCursorFiresOnlyAfterARound) {
  std::unique_ptr<CSndBuffer> b;
  ASSERT_EQ(device_->CreateBuffer(Stereo16(), 4 * 2000, &b), SndResult::Ok);
  CSndBuffer* raw = b.get();
  b->SetNotificationPositions({Note(4 * 500, "at start", &raw)});
  b->SetCurrentPosition(4 * 500);
  b->Play(true);
  // From frame 500 of 2000, 1999 frames lead to frame 499. One more puts the cursor back on the
  // offset, and reaching it is enough to fire.
  Render(1999);
  EXPECT_TRUE(fired_.empty());
  Render(1);
  ASSERT_EQ(fired_.size(), 1u);
  EXPECT_EQ(fired_[0].cursor, 4u * 500);
}

TEST_F(SoundNotify, ShortLoopFiresEachOffsetOncePerStep) {
  std::unique_ptr<CSndBuffer> b;
  ASSERT_EQ(device_->CreateBuffer(Stereo16(), 4 * 100, &b), SndResult::Ok);
  CSndBuffer* raw = b.get();
  b->SetNotificationPositions({Note(4 * 50, "b", &raw), Note(4 * 10, "a", &raw)});
  b->Play(true);
  // The step covers 4.41 rounds, yet each offset is reported once, in ring order and not in list
  // order.
  Render(441);  // more than four rounds in one step
  ASSERT_EQ(fired_.size(), 2u);
  EXPECT_EQ(fired_[0].name, "a");
  EXPECT_EQ(fired_[1].name, "b");
}

TEST_F(SoundNotify, TargetMayStopOrDestroyItsBuffer) {
  std::unique_ptr<CSndBuffer> b;
  ASSERT_EQ(device_->CreateBuffer(Stereo16(), 4 * 1000, &b), SndResult::Ok);
  int stops = 0;
  // The first target stops its own buffer from inside the notification, which must in turn run the
  // stop target.
  b->SetNotificationPositions({{4 * 100, [&] { b->Stop(); }}, {SND_OFFSET_STOP, [&] { stops++; }}});
  b->Play(true);
  Render(441);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(b->IsPlaying());
  // The step was finished before the target ran, so the cursor stands at frame 441 and not at the
  // offset's frame 100.
  EXPECT_EQ(b->CurrentPosition(), 4u * 441);

  // Playing on from frame 441 crosses frame 600 in the next step. The target then destroys the
  // buffer whose list it belongs to, and the final render must cope with its absence.
  b->SetNotificationPositions({{4 * 600, [&] { b.reset(); }}});
  b->Play(true);
  Render(441);
  EXPECT_EQ(b, nullptr);
  Render(441);
}

TEST_F(SoundNotify, OffsetsOutsideTheBufferAreRefused) {
  std::unique_ptr<CSndBuffer> b;
  ASSERT_EQ(device_->CreateBuffer(Stereo16(), 400, &b), SndResult::Ok);
  int fired = 0;
  ASSERT_EQ(b->SetNotificationPositions({{396, [&] { fired++; }}}), SndResult::Ok);
  // Offset 400 equals the buffer size and is refused. One bad entry rejects the whole list,
  // including the valid offset 100.
  EXPECT_EQ(b->SetNotificationPositions({{100, [&] { fired += 10; }}, {400, [&] { fired += 10; }}}),
            SndResult::InvalidParam);
  b->Play(false);  // the old list stays
  Render(200);
  // An entry taken from the refused list would have added 10.
  EXPECT_EQ(fired, 1);
}

}  // namespace
