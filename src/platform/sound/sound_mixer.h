// Internals of the sound device: the state of one buffer (a voice) and the mixer that
// sums the playing voices. Only the sound device's own files include this.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/sound_device.h"

// Gain of an attenuation in hundredths of a decibel, in 1/32768 units:
// round(32768 * 10^(a / 2000)); 0 at -10000 and below, exactly 32768 at 0 and above.
int32_t SndMix_GainQ15(int32_t attenuation);

class CSndVoice {
 public:
  // Everything below is guarded by lock.
  mutable std::mutex lock;

  SNDFORMAT format;
  uint32_t bytes = 0;   // size as created
  uint32_t frames = 0;  // whole frames in it (a trailing partial frame is never played)
  // calloc'ed: 16-bit silence is zero, and pages of a buffer not yet written stay unmapped.
  std::unique_ptr<uint8_t, void (*)(void*)> data{nullptr, std::free};

  // Lock/Unlock go through a scratch copy so the mixer never reads bytes being written.
  bool locked = false;
  uint32_t lockOffset = 0;
  uint32_t lockBytes1 = 0;
  uint32_t lockBytes2 = 0;
  std::vector<uint8_t> scratch;

  bool playing = false;
  bool looping = false;
  bool clearPlayed = false;  // a stream's ring: each frame is silenced once played
  uint64_t position = 0;  // frames in 32.32 fixed point, integer part below frames
  uint64_t played = 0;    // the stream position: every frame the cursor moved, laps included
  uint64_t step = 0;      // source frames per output frame, 32.32
  int32_t volume = 0;
  int32_t pan = 0;
  int32_t gainLeft = 32768;
  int32_t gainRight = 32768;
  std::vector<SNDNOTIFY> notes;

  void UpdateGains();
};

// One notification that a mix step (or a Stop) decided to fire.
struct SNDPENDING {
  uint64_t order = 0;  // distance the cursor travelled to reach it; ties keep list order
  std::function<void()> target;
};

class CSndMixer {
 public:
  CSndMixer();

  void Attach(const std::shared_ptr<CSndVoice>& voice);
  // Removes the voice; when this returns no notification of it is running or will run.
  void Detach(const std::shared_ptr<CSndVoice>& voice);

  // Mixes frames of output in steps of at most kStepFrames, firing notifications after
  // each step. dest holds 2 * frames samples.
  void Render(int16_t* dest, uint32_t frames);

  // Runs targets in order while holding the dispatch lock (used by Stop).
  void Fire(std::vector<SNDPENDING>& pending);

  // The attached voices' settings, in the order they were attached.
  std::vector<SNDBUFFERSTATE> States() const;

  static constexpr uint32_t kStepFrames = 441;

 private:
  void MixStep(int16_t* dest, uint32_t frames);

  // Held across a whole step and its notifications, and by Detach, so a voice's targets
  // never run after it is gone. Recursive: a target may stop or destroy a buffer.
  std::recursive_mutex dispatch_;
  mutable std::mutex voicesLock_;  // taken inside dispatch_, never the other way round
  std::vector<std::shared_ptr<CSndVoice>> voices_;
  std::vector<int32_t> accumulator_;
  std::vector<SNDPENDING> pending_;
};

// Mixes up to frames output frames of a playing voice into acc (interleaved stereo) and
// advances it. Appends the notifications it reached, ordered, to pending. The caller holds
// voice.lock.
void SndMix_Voice(CSndVoice& voice, int32_t* acc, uint32_t frames, std::vector<SNDPENDING>* pending);
