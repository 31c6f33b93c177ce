// The sound thread stepped on the test's own thread: the headless device, the virtual clock,
// the mix pulled in 10 ms steps with one thread step after each.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "ogg_fixture.h"
#include "platform/clock.h"
#include "platform/sound/sound_device.h"
#include "platform/thread.h"
#include "sound/sound_protocol.h"
#include "sound/sound_thread.h"
#include "core/bytes.h"

// A RIFF WAVE image: fmt (tag, channels, rate, bits) and data; extraFmt bytes are appended to
// the fmt chunk, and a chunk "junk" of junkBytes (odd sizes padded) precedes fmt.
inline std::vector<uint8_t> WavImage(const std::vector<uint8_t>& data, uint16_t tag, uint16_t channels, uint32_t rate,
                                     uint16_t bits, uint32_t junkBytes = 0, uint16_t extraFmt = 0) {
  std::vector<uint8_t> w;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { w.push_back(static_cast<uint8_t>(v)); w.push_back(static_cast<uint8_t>(v >> 8)); };
  auto tag4 = [&](const char* t) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(t[i])); };
  auto bytes = [&](const uint8_t* p, size_t n) {
    const size_t at = w.size();
    w.resize(at + n);
    if (n) std::memcpy(w.data() + at, p, n);
  };
  tag4("RIFF");
  // Holds the place of the RIFF size, which is known only once all chunks are written.
  put32(0);
  tag4("WAVE");
  if (junkBytes) {
    tag4("junk");
    put32(junkBytes);
    // The size field keeps the odd number while the chunk takes an even one: 3 junk bytes are
    // stored as 4.
    w.resize(w.size() + junkBytes + (junkBytes & 1), 0x5A);
  }
  tag4("fmt ");
  // Without extra bytes the chunk is 16 long; otherwise the 2-byte count is added too, so extraFmt
  // 2 gives 20.
  put32(16u + (extraFmt ? 2u + extraFmt : 0u));
  put16(tag);
  put16(channels);
  put32(rate);
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  put32(rate * align);
  put16(align);
  put16(bits);
  if (extraFmt) {
    put16(extraFmt);
    w.resize(w.size() + extraFmt, 0);
  }
  tag4("data");
  put32(static_cast<uint32_t>(data.size()));
  bytes(data.data(), data.size());
  // The RIFF size leaves out the tag and the size field themselves, hence the 8.
  Storage_PutLe32(w.data() + 4, static_cast<uint32_t>(w.size() - 8));
  return w;
}

inline std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& s) {
  std::vector<uint8_t> b(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) Storage_PutLe16(b.data() + i * 2, static_cast<uint16_t>(s[i]));
  return b;
}

// Stands in for the sound thread's loop. A test writes its files, sets ini_ if it needs one, calls
// StartThread, and then drives t_ with Serve and Pull. Tests that run a real thread skip
// StartThread and use only the events and the folder.
class SoundThreadFixture : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    PlatClock_SetVirtual(PLATCLOCK_VIRTUAL_START);
    Clock_Start();
    SoundClient.bgmLoaded = PlatEvent_Create(false, false, "ROVERUDid");
    SoundClient.voiceAnswer = PlatEvent_Create(false, false, "DSELVNew");
    SoundClient.effectLoaded = PlatEvent_Create(false, false, "DSESENew");
    SoundClient.infoAnswer = PlatEvent_Create(false, false, "DSEGETInfo");
    SoundClient.bgmIni = nullptr;
    PlatThread_CreateQueue();
    PLATMSG m;
    // Empties this thread's queue, so that no message from an earlier test reaches the first step.
    while (PlatThread_PeekMessage(&m)) {
    }
  }
  void TearDown() override {
    // t_ is set up only by StartThread, so a test that never called it has nothing to free.
    if (started_) SoundThread_Free(&t_);
    PlatEvent_Close(SoundClient.bgmLoaded);
    PlatEvent_Close(SoundClient.voiceAnswer);
    PlatEvent_Close(SoundClient.effectLoaded);
    PlatEvent_Close(SoundClient.infoAnswer);
    // SoundClient outlives the fixture; the reset drops the closed events and the pointer into
    // ini_.
    SoundClient = SOUNDCLIENT{};
    GameFolder::TearDown();
  }
  // Starts the thread's state after the files were written.
  void StartThread() {
    StartDataFiles();
    // The pointer refers to ini_'s own text, so ini_ must be set before this call and left alone
    // afterwards.
    SoundClient.bgmIni = ini_.empty() ? nullptr : ini_.c_str();
    ASSERT_TRUE(SoundThread_Init(&t_, 0));
    t_.maxWaitMs = 0;
    started_ = true;
  }
  // Only queues the message. Whatever wp or lp points to must live until a later step has handled
  // it.
  void Post(uint32_t msg, uintptr_t wp = 0, intptr_t lp = 0) {
    ASSERT_TRUE(PlatThread_PostMessage(PlatThread_CurrentId(), msg, wp, lp));
  }
  void Serve(uint32_t msg, uintptr_t wp = 0, intptr_t lp = 0) {
    Post(msg, wp, lp);
    SoundThread_Step(&t_);
  }
  void AdvanceMs(uint32_t ms) {
    PlatClock_AdvanceVirtual(ms);
    elapsed_ += ms;
    // Compares running totals, so a remainder carries over to the next call. With a frame of 16
    // ms, for example, steps of 10 ms would tick at 20, 40 and 50.
    while (ticked_ + kFrameMs <= elapsed_) {
      Clock_Tick();
      ticked_ += kFrameMs;
    }
  }
  // Pulls ms of the mix (10 ms at a time, a thread step after each).
  std::vector<int16_t> Pull(uint32_t ms) {
    std::vector<int16_t> out;
    // Works in whole steps, so 25 ms would give 30 ms of sound.
    for (uint32_t done = 0; done < ms; done += 10) {
      int16_t chunk[441 * 2];
      // An ASSERT macro cannot be used here, since it returns without a value.
      EXPECT_EQ(PlatSound_RenderHeadless(chunk, 441), SndResult::Ok);
      out.insert(out.end(), chunk, chunk + 882);
      // The clock moves after the mix was pulled and before the step, so the step sees both the
      // sound played and the time it took.
      AdvanceMs(10);
      SoundThread_Step(&t_);
    }
    return out;
  }
  // The reverse of Pcm16Bytes; an odd last byte is dropped.
  static std::vector<int16_t> Samples(const std::vector<uint8_t>& pcm) {
    std::vector<int16_t> s(pcm.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(Storage_GetLe16(pcm.data() + i * 2));
    return s;
  }

  SOUNDTHREAD t_;
  bool started_ = false;
  std::string ini_;
  uint32_t elapsed_ = 0;
  uint32_t ticked_ = 0;
};
